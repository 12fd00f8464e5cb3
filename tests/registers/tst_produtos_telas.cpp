/*
 * Widget tests for the product register window and the product search dialog. They drive both
 * through simulated keys and clicks, then check the widgets and the rows read back over the main
 * connection. TesteCadProdutos builds a fresh database for each test with prepara, then opens the
 * window with abre, and cleanup destroys the window before the database. Modal dialogs are handled
 * by callbacks registered with quandoAbrir before the action that opens them. Message boxes are
 * captured and answered by a RespostasTeste instance that lives for the rest of the test.
 * TestePesqProdutos checks the search dialog's filters, ordering and choice against its own small
 * database.
 */
#include "Construtores.h"
#include "DadosTeste.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "registers/telas/CadProdutos.h"
#include "registers/telas/PesqProdutos.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

// Lets Cadastro values travel inside QVariant, which the QSignalSpy checks need when they compare
// a spied argument with QVariant::fromValue(Cadastro::Produto).
Q_DECLARE_METATYPE(Cadastro)

namespace {

// prepara writes CnpjA and CnpjB into the installation configuration as the two special CNPJs.
// codigoAutomatico shows that a first company with either of them gets automatic numeric codes,
// while CnpjOutra gets none.
const QString CnpjA = QStringLiteral("11.444.777/0001-61");
const QString CnpjB = QStringLiteral("45.723.174/0001-10");
const QString CnpjOutra = QStringLiteral("11.222.333/0001-81");

} // namespace

// Tests for the product register window. Each test rebuilds the database with prepara, opens the
// window with abre and works through the helpers below, which find widgets by object name.
class TesteCadProdutos : public QObject {
  Q_OBJECT

  std::unique_ptr<DadosTeste> base;
  // Declared after base, so the window is destroyed first even without cleanup; it is built from
  // base->dados() and must not outlive it.
  std::unique_ptr<TfrmCadProdutos> tela;

  // Companies 1 and 2 (the first one's CNPJ decides the installation) and products "empresa:codigo",
  // described "Produto <codigo>" and numbered in each company from 1.
  void prepara(const QStringList &produtos, const QString &cnpjPrimeira = CnpjOutra) {
    // DadosTeste is given INI-style configuration text, which places CnpjA and CnpjB under the
    // installation section.
    base = std::make_unique<DadosTeste>("[Dados]\nUtilizaPL=0\n[Instalacao]\nCnpjEspecialA=" + CnpjA.toUtf8() +
                                        "\nCnpjEspecialB=" + CnpjB.toUtf8() + "\n");
    QVERIFY(base->ok());
    // Each grava is expected to return an empty string; any other text fails the comparison and is
    // shown as the failure message.
    QCOMPARE(umaEmpresa(1).cnpj(cnpjPrimeira).grava(base->dados().conPrincipal), QString());
    QCOMPARE(umaEmpresa(2)
                 .cnpj(QStringLiteral("34.028.316/0001-03"))
                 .simplesNacional(false)
                 .grava(base->dados().conPrincipal),
             QString());
    // Per-company counter that gives product numbers: {"1:A","1:B","2:C"} becomes keys (1,1),
    // (1,2) and (2,1).
    QHash<int, int> numeros;
    for (const QString &p : produtos) {
      // The text before the first colon is the company; section(u':', 1) keeps everything after it
      // as the code, so a code may itself contain colons.
      const int empresa = p.section(u':', 0, 0).toInt();
      QCOMPARE(umProduto(empresa, ++numeros[empresa]).codigo(p.section(u':', 1)).grava(base->dados().conPrincipal),
               QString());
    }
    // The CNPJ is set and both notifications are sent only after every row is written, so anything
    // that reacts to them sees the complete data.
    base->dados().CNPJ = cnpjPrimeira;
    base->dados().notificaAlteracao(Cadastro::Empresa);
    base->dados().notificaAlteracao(Cadastro::Produto);
  }

  // Pass false to leave the window unfocused; codigoRepetidoRecusadoAoGravar does this so that no
  // field is left before saving.
  void abre(bool ativa = true) {
    tela = std::make_unique<TfrmCadProdutos>(base->dados());
    tela->show();
    if (ativa) {
      tela->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    }
  }

  // findChild returns null when no child has that name, and the tests use the result without
  // checking it.
  QLineEdit *txt(const char *nome) { return tela->findChild<QLineEdit *>(QLatin1String(nome)); }
  QToolButton *bt(const char *nome) { return tela->findChild<QToolButton *>(QLatin1String(nome)); }
  // Returns an invalid QVariant when the query fails or yields no row, so callers then get an
  // empty string, 0 or false from the conversions.
  QVariant valor(const QString &sql) {
    QSqlQuery q(base->dados().conPrincipal);
    if (!q.exec(sql) || !q.next())
      return {};
    return q.value(0);
  }
  // Counts products of all companies together, not only the current one.
  int quantos() { return valor(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(); }
  // Ctrl+Return is the save shortcut the tests use from any field; afterwards the window is
  // expected back in Navegando, or still editing when validation refuses.
  void ctrlEnter(QWidget *campo) { QTest::keyClick(campo, Qt::Key_Return, Qt::ControlModifier); }
  // Buttons are listed in this fixed order, so expected lists must follow it rather than the
  // toolbar layout.
  QStringList ativos() {
    QStringList lista;
    for (const char *nome : {"btNovo", "btAltera", "btExclui", "btPesquisa", "btImprime", "btGrava", "btCancela",
                             "btPrimeiro", "btAnterior", "btUltimo", "btProximo", "btFechar"})
      if (bt(nome)->isEnabled())
        lista << QLatin1String(nome);
    return lista;
  }

private slots:
  // Qt Test runs this after every test function; the window goes before the data module it refers
  // to.
  void cleanup() {
    tela.reset();
    base.reset();
  }

  // With no products, only Novo and Fechar are enabled and typing cannot start an edit. With
  // products, the window opens on the last one (2:B), so Primeiro and Anterior are enabled but
  // Ultimo and Proximo are not.
  void comandosSegundoOsProdutos() {
    prepara({});
    abre();
    QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de Produtos"));
    QCOMPARE(ativos(), (QStringList{"btNovo", "btFechar"}));
    // Typing with nothing stored changes nothing.
    digita(txt("txtDescricao"), QStringLiteral("x"));
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(txt("txtDescricao")->text(), QString());
    // The window is destroyed before prepara replaces base, because it still refers to the old
    // data module.
    tela.reset();

    prepara({"1:A", "2:B"});
    abre();
    QCOMPARE(txt("txtDescricao")->text(), QStringLiteral("Produto B"));
    QCOMPARE(tela->findChild<QLabel *>(QStringLiteral("DBText2"))->text(), QStringLiteral("Empresa 2"));
    QCOMPARE(ativos(), (QStringList{"btNovo", "btAltera", "btExclui", "btPesquisa", "btImprime", "btPrimeiro",
                                    "btAnterior", "btFechar"}));
    bt("btPrimeiro")->click();
    QCOMPARE(txt("txtCodigo")->text(), QStringLiteral("A"));
  }

  // The first product of a company gets 1, and a code of another company is no obstacle.
  void incluiPrimeiroProdutoDaEmpresa() {
    prepara({"1:A", "1:B", "1:C"});
    abre();
    // Captures every message shown while it exists; this test expects none.
    RespostasTeste respostas;
    QSignalSpy alteracoes(&base->dados(), &TdmDados::alterado);
    // Row count of the search query before the insert, so growth by exactly one can be checked
    // after saving.
    const int listados = base->dados().qrPesqProdutos.rowCount();
    bt("btNovo")->click();
    QCOMPARE(QApplication::focusWidget(), txt("txtEmpresa"));
    QCOMPARE(txt("txtDescricao")->text(), QString());
    digita(txt("txtEmpresa"), QStringLiteral("2"));
    QCOMPARE(tela->findChild<QLabel *>(QStringLiteral("DBText2"))->text(), QStringLiteral("Empresa 2"));
    QTest::keyClick(txt("txtEmpresa"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), txt("txtCodigo"));
    // Company 2 has no products yet, so leaving its field assigns number 1; products of company 1
    // do not affect it.
    QCOMPARE(tela->produtoAtual(), (ChaveProduto{2, 1}));
    digita(txt("txtCodigo"), QStringLiteral("A"));
    QTest::keyClick(txt("txtCodigo"), Qt::Key_Tab);
    // Tab out of the code field keeps the insert going, because code A exists only in company 1.
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    digita(txt("txtDescricao"), QStringLiteral("Parafuso sextavado"));
    QTest::keyClick(txt("txtDescricao"), Qt::Key_Return);
    digita(txt("txtUnidade"), QStringLiteral("PC"));
    QTest::keyClick(txt("txtUnidade"), Qt::Key_Return);
    auto *st = tela->findChild<QComboBox *>(QStringLiteral("lkST"));
    QCOMPARE(QApplication::focusWidget(), st);
    // Down changes the combo's selection without moving focus. The chosen text is kept to compare
    // with STID || ' - ' || description read back from the database.
    QTest::keyClick(st, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), st);
    const QString escolhida = st->currentText();
    QTest::keyClick(st, Qt::Key_Return);
    // Typed with a dot, the value is shown with a decimal comma. It is stored as 123456,
    // ten-thousandths of 12.3456, and shown rounded to 12,35 after saving.
    digita(txt("neValorUnit"), QStringLiteral("12.3456"));
    QCOMPARE(txt("neValorUnit")->text(), QStringLiteral("12,3456"));
    QTest::keyClick(txt("neValorUnit"), Qt::Key_Return);
    digita(txt("txtNCM"), QStringLiteral("73181500"));
    // Enter in the NCM field saves the product: no message appears and the window returns to
    // Navegando.
    QTest::keyClick(txt("txtNCM"), Qt::Key_Return);

    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(valor(QStringLiteral("SELECT Codigo || '|' || Descricao || '|' || Unidade || '|' || STID || ' - ' || "
                                  "(SELECT Descricao FROM ST WHERE ST.STID = P.STID) || '|' || ValorUnit || '|' || NCM "
                                  "FROM Produtos P WHERE EmpresaID = 2 AND ProdutoID = 1"))
                 .toString(),
             QStringLiteral("A|Parafuso sextavado|PC|") + escolhida + QStringLiteral("|123456|73181500"));
    // Four rows: the three products of company 1 plus the new one of company 2.
    QCOMPARE(quantos(), 4);
    QCOMPARE(txt("neValorUnit")->text(), QStringLiteral("12,35"));
    QCOMPARE(tela->produtoAtual(), (ChaveProduto{2, 1}));
    QCOMPARE(base->dados().qrPesqProdutos.rowCount(), listados + 1);
    QVERIFY(alteracoes.contains(QVariantList{QVariant::fromValue(Cadastro::Produto)}));
  }

  // Company 9 does not exist, and an empty company is refused in the same way. The gravando rows
  // try saving with Ctrl+Enter instead of leaving the field.
  void empresaNaoCadastrada_data() {
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<bool>("gravando");
    QTest::newRow("código inexistente, Tab") << "9" << false;
    QTest::newRow("código inexistente, Ctrl+Enter") << "9" << true;
    QTest::newRow("vazia, Tab") << "" << false;
  }
  void empresaNaoCadastrada() {
    QFETCH(QString, empresa);
    QFETCH(bool, gravando);
    prepara({"1:A"});
    abre();
    RespostasTeste respostas;
    bt("btNovo")->click();
    digita(txt("txtEmpresa"), empresa);
    if (gravando)
      ctrlEnter(txt("txtEmpresa"));
    else
      QTest::keyClick(txt("txtEmpresa"), Qt::Key_Tab);
    // In every row the warning appears once, focus goes back to the company field with the typed
    // text kept, the insert continues and no row is added.
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Empresa não cadastrada!")});
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Aviso"));
    QCOMPARE(QApplication::focusWidget(), txt("txtEmpresa"));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(txt("txtEmpresa")->text(), empresa);
    QCOMPARE(quantos(), 1);
  }

  // An existing code of the company typed during an insert opens that product instead, saying so, with nothing
  // of its description selected (what is typed next must not rename it unawares).
  void codigoExistenteAbreOProduto() {
    // Lower-case "b" finds the stored "B" of company 1, so the code lookup ignores case; company
    // 2's C plays no part.
    prepara({"1:A", "1:B", "2:C"});
    abre();
    RespostasTeste respostas;
    bt("btNovo")->click();
    digita(txt("txtEmpresa"), QStringLiteral("1"));
    QTest::keyClick(txt("txtEmpresa"), Qt::Key_Tab);
    digita(txt("txtCodigo"), QStringLiteral("b"));
    QTest::keyClick(txt("txtCodigo"), Qt::Key_Return);
    QCOMPARE(respostas.textos(),
             QStringList{QStringLiteral("Produto B já cadastrado: exibindo o cadastro existente.")});
    // Pending events are processed before the selection is checked, so focus handling that is
    // queued after the message has already run.
    QCoreApplication::processEvents();
    QVERIFY(!txt("txtDescricao")->hasSelectedText());
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QCOMPARE(tela->produtoAtual(), (ChaveProduto{1, 2}));
    QCOMPARE(txt("txtDescricao")->text(), QStringLiteral("Produto B"));
    QCOMPARE(txt("txtCodigo")->text(), QStringLiteral("B"));
    QCOMPARE(QApplication::focusWidget(), txt("txtDescricao"));
    // The text is selected explicitly so that "Broca" replaces the description; saving updates
    // product (1,2) and the count stays at 3.
    txt("txtDescricao")->selectAll();
    digita(txt("txtDescricao"), QStringLiteral("Broca"));
    ctrlEnter(txt("txtDescricao"));
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(quantos(), 3);
    QCOMPARE(valor(QStringLiteral("SELECT Descricao FROM Produtos WHERE EmpresaID = 1 AND ProdutoID = 2")).toString(),
             QStringLiteral("Broca"));
  }

  // With the window in the background no field is left, so saving checks the code itself.
  void codigoRepetidoRecusadoAoGravar_data() {
    // Lower-case "a" on an insert clashes with A; changing B to A clashes with the other product;
    // keeping B is accepted because a product's own row does not count as a repeat.
    QTest::addColumn<bool>("inclusao");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("recusa");
    QTest::newRow("inclusão com código da empresa") << true << "a" << true;
    QTest::newRow("alteração para o código de outro") << false << "A" << true;
    QTest::newRow("alteração mantendo o próprio código") << false << "B" << false;
  }
  void codigoRepetidoRecusadoAoGravar() {
    QFETCH(bool, inclusao);
    QFETCH(QString, codigo);
    QFETCH(bool, recusa);
    prepara({"1:A", "1:B"});
    abre(false);
    // A separate window is made active, so the register window never holds the application focus
    // and the field-exit checks do not run.
    QWidget frente;
    frente.show();
    frente.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frente));
    RespostasTeste respostas;
    bt(inclusao ? "btNovo" : "btAltera")->click();
    if (inclusao)
      digita(txt("txtEmpresa"), QStringLiteral("1"));
    // Cleared first, because an edit starts with the stored code B in the field.
    txt("txtCodigo")->clear();
    digita(txt("txtCodigo"), codigo);
    // setText fills the description without any keystrokes in that field.
    txt("txtDescricao")->setText(QStringLiteral("Outro"));
    bt("btGrava")->click();
    if (!recusa) {
      QVERIFY(respostas.mensagens().isEmpty());
      QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
      return;
    }
    // On refusal, tela->focusWidget() is checked instead of the application focus, which belongs
    // to the other window; nothing named 'Outro' reaches the database.
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Codigo já cadastrado anteriormente para essa empresa!")});
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Atenção"));
    QCOMPARE(tela->focusWidget(), txt("txtCodigo"));
    QVERIFY(tela->editando());
    QCOMPARE(quantos(), 2);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM Produtos WHERE Descricao = 'Outro'")).toInt(), 0);
  }

  void descricaoObrigatoria_data() {
    QTest::addColumn<QString>("descricao");
    // A description of spaces only is refused like an empty one.
    QTest::newRow("vazia") << "";
    QTest::newRow("só espaços") << "   ";
  }
  void descricaoObrigatoria() {
    QFETCH(QString, descricao);
    prepara({});
    abre();
    RespostasTeste respostas;
    bt("btNovo")->click();
    digita(txt("txtEmpresa"), QStringLiteral("1"));
    QTest::keyClick(txt("txtEmpresa"), Qt::Key_Tab);
    digita(txt("txtCodigo"), QStringLiteral("N1"));
    QTest::keyClick(txt("txtCodigo"), Qt::Key_Tab);
    digita(txt("txtDescricao"), descricao);
    QTest::keyClick(txt("txtDescricao"), Qt::Key_Tab);
    // The save starts from the unit field, yet validation moves focus back to the description and
    // keeps the typed code N1.
    ctrlEnter(txt("txtUnidade"));
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Digite uma descrição para o produto!")});
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Atenção"));
    QCOMPARE(QApplication::focusWidget(), txt("txtDescricao"));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(txt("txtCodigo")->text(), QStringLiteral("N1"));
    QCOMPARE(quantos(), 0);
  }

  // The code is how documents find a product: saving without one is refused, for a new product and for a
  // stored one whose code was erased, from whatever field the save starts.
  void codigoObrigatorio_data() {
    // Covers a new product and a stored product whose code is erased.
    QTest::addColumn<bool>("novo");
    QTest::newRow("novo") << true;
    QTest::newRow("alterado") << false;
  }
  void codigoObrigatorio() {
    QFETCH(bool, novo);
    prepara({"1:A"});
    abre();
    RespostasTeste respostas;
    if (novo) {
      bt("btNovo")->click();
      digita(txt("txtEmpresa"), QStringLiteral("1"));
      QTest::keyClick(txt("txtEmpresa"), Qt::Key_Tab);
      digita(txt("txtDescricao"), QStringLiteral("Sem código"));
    } else {
      // Deleting the stored code on its own puts the window into Editando without pressing Altera.
      txt("txtCodigo")->setFocus();
      txt("txtCodigo")->selectAll();
      QTest::keyClick(txt("txtCodigo"), Qt::Key_Delete);
      QCOMPARE(tela->estado(), EstadoRegistro::Editando);
      txt("txtDescricao")->setFocus();
    }
    // The save starts from the description field, so refusal does not depend on leaving the code
    // field.
    ctrlEnter(txt("txtDescricao"));
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("O campo Código é de preenchimento obrigatório!")});
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Atenção"));
    QCOMPARE(QApplication::focusWidget(), txt("txtCodigo"));
    QVERIFY(tela->editando());
    QCOMPARE(quantos(), 1);
    QCOMPARE(valor(QStringLiteral("SELECT Codigo FROM Produtos")).toString(), QStringLiteral("A"));
  }

  // Only the two special installations number codes; the third row expects an empty code field.
  void codigoAutomatico_data() {
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("instalação A") << CnpjA << "11";
    QTest::newRow("instalação B") << CnpjB << "11";
    QTest::newRow("outra instalação") << CnpjOutra << "";
  }
  void codigoAutomatico() {
    QFETCH(QString, cnpj);
    QFETCH(QString, codigo);
    // For the special installations the code becomes 11: it follows the largest numeric code of
    // company 1 (10). X is not numeric and 50 belongs to company 2, so neither counts. The new key
    // is (1,4) because company 1 already has three products.
    prepara({"1:9", "1:10", "1:X", "2:50"}, cnpj);
    abre();
    RespostasTeste respostas;
    bt("btNovo")->click();
    digita(txt("txtEmpresa"), QStringLiteral("1"));
    QTest::keyClick(txt("txtEmpresa"), Qt::Key_Tab);
    QCOMPARE(txt("txtCodigo")->text(), codigo);
    QCOMPARE(tela->produtoAtual(), (ChaveProduto{1, 4}));
    txt("txtDescricao")->setFocus();
    digita(txt("txtDescricao"), QStringLiteral("Novo"));
    ctrlEnter(txt("txtDescricao"));
    if (codigo.isEmpty()) {
      // Where codes are not numbered the user types one: a product without a code is not saved.
      QCOMPARE(respostas.textos(), QStringList{QStringLiteral("O campo Código é de preenchimento obrigatório!")});
      QCOMPARE(QApplication::focusWidget(), txt("txtCodigo"));
      QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
      QCOMPARE(quantos(), 4);
      return;
    }
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(valor(QStringLiteral("SELECT COALESCE(Codigo, '') FROM Produtos WHERE EmpresaID = 1 AND ProdutoID = 4"))
                 .toString(),
             codigo);

    // A code typed over the automatic one stays when the company is left again.
    bt("btNovo")->click();
    digita(txt("txtEmpresa"), QStringLiteral("1"));
    QTest::keyClick(txt("txtEmpresa"), Qt::Key_Tab);
    // After 11 is saved, the next automatic code is 12.
    QCOMPARE(txt("txtCodigo")->text(), QStringLiteral("12"));
    txt("txtCodigo")->selectAll();
    digita(txt("txtCodigo"), QStringLiteral("777"));
    // Backtab returns to the company field and Tab leaves it again; the typed 777 survives and the
    // automatic code is not applied a second time.
    QTest::keyClick(txt("txtCodigo"), Qt::Key_Backtab);
    QTest::keyClick(txt("txtEmpresa"), Qt::Key_Tab);
    QCOMPARE(txt("txtCodigo")->text(), QStringLiteral("777"));
  }

  // A code from the document is kept as it is, even in installation A; without one, installation A
  // falls back to the automatic code 11.
  void lancamento_data() {
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("codigoDocumento");
    QTest::addColumn<QString>("codigoGravado");
    QTest::newRow("código do documento") << CnpjOutra << "NOVO7"
                                         << "NOVO7";
    QTest::newRow("código do documento na instalação A") << CnpjA << "NOVO7"
                                                         << "NOVO7";
    QTest::newRow("instalação A sem código") << CnpjA << ""
                                             << "11";
  }
  // CadastraProdutoLancamento opens a second register as a dialog for company 1, with the code
  // filled in and focus on the description. It returns the product that was saved. The register
  // already open in the main window shows the new product afterwards.
  void lancamento() {
    QFETCH(QString, cnpj);
    QFETCH(QString, codigoDocumento);
    QFETCH(QString, codigoGravado);
    prepara({"1:10", "1:A", "2:Z"}, cnpj);
    abre(); // the register already open in the main window follows what the dialog saves
    QCOMPARE(tela->produtoAtual(), (ChaveProduto{2, 1}));
    RespostasTeste respostas;
    QString empresa, codigo, foco, titulo;
    EstadoRegistro estado = EstadoRegistro::Navegando;
    bool ativa = false;
    // The callback is registered before the call that opens the dialog. It only records values,
    // because the assertions run after CadastraProdutoLancamento returns.
    quandoAbrir<TfrmCadProdutos>([&](TfrmCadProdutos *dialogo) {
      ativa = QTest::qWaitForWindowActive(dialogo);
      estado = dialogo->estado();
      titulo = dialogo->windowTitle();
      empresa = dialogo->findChild<QLineEdit *>(QStringLiteral("txtEmpresa"))->text();
      codigo = dialogo->findChild<QLineEdit *>(QStringLiteral("txtCodigo"))->text();
      foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
      auto *descricao = dialogo->findChild<QLineEdit *>(QStringLiteral("txtDescricao"));
      digita(descricao, QStringLiteral("Cimento"));
      QTest::keyClick(descricao, Qt::Key_Return, Qt::ControlModifier);
      // Cancelling first matters if the save was refused: alteracaoFocaDescricaoENaoFechaEditando
      // shows that closing is refused while editing.
      if (dialogo->editando())
        dialogo->btCancelaClick();
      dialogo->btFecharClick();
    });
    const std::optional<Produto> gravado = CadastraProdutoLancamento(base->dados(), 1, codigoDocumento);
    QVERIFY(ativa);
    QCOMPARE(estado, EstadoRegistro::Inserindo);
    QCOMPARE(titulo, QStringLiteral("Cadastro de Produtos"));
    QCOMPARE(empresa, QStringLiteral("1"));
    QCOMPARE(codigo, codigoGravado);
    QCOMPARE(foco, QStringLiteral("txtDescricao"));
    QVERIFY(respostas.mensagens().isEmpty());
    QVERIFY(gravado);
    // Number 3, since company 1 already held products 1 and 2.
    QCOMPARE(gravado->chave(), (ChaveProduto{1, 3}));
    QCOMPARE(gravado->codigo, codigoGravado);
    QCOMPARE(
        valor(QStringLiteral("SELECT Codigo || '/' || Descricao FROM Produtos WHERE EmpresaID = 1 AND ProdutoID = 3"))
            .toString(),
        codigoGravado + QStringLiteral("/Cimento"));

    // Saving in the dialog does not move the main window; one step back from (2,1) reaches the new
    // product (1,3), which shows the saved description.
    QCOMPARE(tela->produtoAtual(), (ChaveProduto{2, 1}));
    bt("btAnterior")->click();
    QCOMPARE(tela->produtoAtual(), (ChaveProduto{1, 3}));
    QCOMPARE(txt("txtDescricao")->text(), QStringLiteral("Cimento"));
  }

  // Closing the dialog without saving makes CadastraProdutoLancamento return an empty optional and
  // adds no row.
  void lancamentoFechadoSemGravar() {
    prepara({"1:A"});
    RespostasTeste respostas;
    // No main window is opened here; the dialog works on its own.
    quandoAbrir<TfrmCadProdutos>([](TfrmCadProdutos *dialogo) {
      dialogo->btCancelaClick();
      dialogo->btFecharClick();
    });
    QVERIFY(!CadastraProdutoLancamento(base->dados(), 1, QStringLiteral("B")));
    QCOMPARE(quantos(), 1);
  }

  void exclusao() {
    prepara({"1:A", "1:B"});
    abre();
    RespostasTeste respostas;
    QSignalSpy alteracoes(&base->dados(), &TdmDados::alterado);
    // The answer is set before the click that asks the question; first No, then Sim.
    respostas.responde(BotaoNao);
    bt("btExclui")->click();
    // The question names the current product, B, the last one opened. Answering No deletes nothing
    // and emits no change signal.
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Confirma exclusão de Produto B?")});
    const PedidoMensagem &pergunta = respostas.mensagens().first();
    QCOMPARE(pergunta.titulo, QStringLiteral("Exclusão de Produtos"));
    QCOMPARE(pergunta.icone, Icone::Pergunta);
    QCOMPARE(pergunta.botoes, BotaoSim | BotaoNao);
    QCOMPARE(pergunta.padrao, BotaoNao);
    QCOMPARE(quantos(), 2);
    QVERIFY(alteracoes.isEmpty());

    respostas.responde(BotaoSim);
    bt("btExclui")->click();
    // After the delete, the window moves to the remaining product (1,1). With a single product,
    // every navigation button is disabled.
    QCOMPARE(quantos(), 1);
    QCOMPARE(tela->produtoAtual(), (ChaveProduto{1, 1}));
    QCOMPARE(base->dados().qrPesqProdutos.rowCount(), 1);
    QCOMPARE(alteracoes.size(), 1);
    QCOMPARE(ativos(), (QStringList{"btNovo", "btAltera", "btExclui", "btPesquisa", "btImprime", "btFechar"}));
  }

  // Altera puts focus on the description, and close() is refused with a message while an edit is
  // pending.
  void alteracaoFocaDescricaoENaoFechaEditando() {
    prepara({"1:A"});
    abre();
    RespostasTeste respostas;
    bt("btAltera")->click();
    QCOMPARE(QApplication::focusWidget(), txt("txtDescricao"));
    QVERIFY(!tela->close());
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("É necessário salvar o cadastro antes de fechar!!")});
    QVERIFY(tela->isVisible());
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
  }

  // A change elsewhere keeps the exact stored price; a new price is stored to the ten-thousandth.
  void valorUnitario() {
    prepara({"1:A"});
    // The raw update runs before abre, so the window reads 123456 and shows it rounded as 12,35.
    QSqlQuery(QStringLiteral("UPDATE Produtos SET ValorUnit = 123456"), base->dados().conPrincipal);
    abre();
    QCOMPARE(txt("neValorUnit")->text(), QStringLiteral("12,35"));
    // Editing another field saves the exact stored 123456, not the rounded 12,35 shown on screen.
    digita(txt("txtUnidade"), QStringLiteral("KG"));
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    ctrlEnter(txt("txtUnidade"));
    QCOMPARE(valor(QStringLiteral("SELECT ValorUnit || Unidade FROM Produtos")).toString(), QStringLiteral("123456KG"));
    txt("neValorUnit")->setFocus();
    txt("neValorUnit")->selectAll();
    // Letters are dropped as they are typed, leaving 1,5, which is stored as 15000
    // ten-thousandths.
    digita(txt("neValorUnit"), QStringLiteral("1a.5x"));
    QCOMPARE(txt("neValorUnit")->text(), QStringLiteral("1,5"));
    ctrlEnter(txt("neValorUnit"));
    QCOMPARE(valor(QStringLiteral("SELECT ValorUnit FROM Produtos")).toLongLong(), 15000);
    bt("btAltera")->click();
    txt("neValorUnit")->setFocus();
    txt("neValorUnit")->selectAll();
    // A cleared price is saved as NULL rather than 0.
    QTest::keyClick(txt("neValorUnit"), Qt::Key_Delete);
    ctrlEnter(txt("neValorUnit"));
    QVERIFY(valor(QStringLiteral("SELECT ValorUnit IS NULL FROM Produtos")).toBool());
  }

  // A product moved to another company takes that company's next number.
  void mudaDeEmpresa() {
    // Z is (1,1) and Y is (2,1); moving Z to company 2 makes it (2,2), and company 1 is left with
    // no products.
    prepara({"1:Z", "2:Y"});
    abre();
    // The window opens on the last product, Y, so it goes back to Z first.
    bt("btPrimeiro")->click();
    RespostasTeste respostas;
    txt("txtEmpresa")->setFocus();
    txt("txtEmpresa")->selectAll();
    digita(txt("txtEmpresa"), QStringLiteral("2"));
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QTest::keyClick(txt("txtEmpresa"), Qt::Key_Tab);
    // Ctrl+Enter from the code field saves without any message, and the window follows the product
    // to its new key.
    ctrlEnter(txt("txtCodigo"));
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(valor(QStringLiteral("SELECT group_concat(EmpresaID || ':' || ProdutoID || ':' || Codigo, ' ') FROM "
                                  "(SELECT * FROM Produtos ORDER BY EmpresaID, ProdutoID)"))
                 .toString(),
             QStringLiteral("2:1:Y 2:2:Z"));
    QCOMPARE(tela->produtoAtual(), (ChaveProduto{2, 2}));
  }

  void f2PesquisaEmpresa() {
    prepara({"1:A"});
    abre();
    QString titulo;
    // F2 in the company field opens the company search; the callback types a filter and Enter
    // chooses the match, which starts an edit with company 2.
    quandoAbrir<QDialog>([&titulo](QDialog *pesquisa) {
      titulo = pesquisa->windowTitle();
      auto *entrada = pesquisa->findChild<QLineEdit *>(QStringLiteral("txtPesquisa"));
      digita(entrada, QStringLiteral("empresa 2"));
      QTest::keyClick(entrada, Qt::Key_Return);
    });
    txt("txtEmpresa")->setFocus();
    QTest::keyClick(txt("txtEmpresa"), Qt::Key_F2);
    QCOMPARE(titulo, QStringLiteral("Pesquisa de Empresas"));
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QCOMPARE(txt("txtEmpresa")->text(), QStringLiteral("2"));
    QCOMPARE(tela->findChild<QLabel *>(QStringLiteral("DBText2"))->text(), QStringLiteral("Empresa 2"));
  }

  void procurarMoveParaOEscolhido() {
    prepara({"1:A", "1:B", "2:B", "2:C"});
    abre();
    QString titulo;
    // The filters are typed only while all four products are listed. Company 2 and code "b" leave
    // 2:B. PageDown moves from the field into the grid, and Return chooses that row, (2,1).
    quandoAbrir<TfrmPesqProdutos>([&titulo](TfrmPesqProdutos *pesquisa) {
      titulo = pesquisa->windowTitle();
      auto *grade = pesquisa->findChild<QTableView *>(QStringLiteral("DBGrid1"));
      if (pesquisa->qrPesquisa.rowCount() == 4) {
        digita(pesquisa->findChild<QLineEdit *>(QStringLiteral("txtEmpresa")), QStringLiteral("2"));
        digita(pesquisa->findChild<QLineEdit *>(QStringLiteral("txtCodigo")), QStringLiteral("b"));
      }
      QTest::keyClick(pesquisa->findChild<QLineEdit *>(QStringLiteral("txtCodigo")), Qt::Key_PageDown);
      QTest::keyClick(grade, Qt::Key_Return);
    });
    bt("btPesquisa")->click();
    QCOMPARE(titulo, QStringLiteral("Pesquisa de Produtos"));
    QCOMPARE(tela->produtoAtual(), (ChaveProduto{2, 1}));
    QCOMPARE(txt("txtDescricao")->text(), QStringLiteral("Produto B"));
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
  }
};

QUARELA_TESTE(TesteCadProdutos)

class TestePesqProdutos : public QObject {
  Q_OBJECT

private slots:
  // Three products are inserted directly. Two share the description "Caixa d'água", one in each
  // company, and one is "Caixa dagua" without the apostrophe.
  void filtrosOrdemEEscolha() {
    DadosTeste base;
    QVERIFY(base.ok());
    QCOMPARE(umaEmpresa(1).razaoSocial(QStringLiteral("Um")).simplesNacional(false).grava(base.dados().conPrincipal),
             QString());
    QCOMPARE(umaEmpresa(2)
                 .razaoSocial(QStringLiteral("Dois"))
                 .cnpj(QStringLiteral("34.028.316/0001-03"))
                 .simplesNacional(false)
                 .grava(base.dados().conPrincipal),
             QString());
    // The apostrophe is doubled inside the SQL literals; STID is NULL for A1.
    QVERIFY(base.executa(
        QStringLiteral("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo, Descricao, Unidade, STID) VALUES "
                       "(1, 1, 'Z9', 'Caixa d''água', 'UN', '000'), (1, 2, 'A1', 'Caixa dagua', 'CX', NULL), "
                       "(2, 1, 'M5', 'Caixa d''água', 'UN', '060')")));
    TfrmPesqProdutos pesquisa(base.dados());
    // Before any search, the list is ordered by Descricao.
    QCOMPARE(pesquisa.Ordem(), QStringLiteral("Descricao"));
    auto *grade = pesquisa.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    auto *descricao = pesquisa.findChild<QLineEdit *>(QStringLiteral("txtDescricao"));
    // The click fills the list with all three products, because no filter is set yet.
    pesquisa.btPesquisaClick();
    QCOMPARE(pesquisa.qrPesquisa.rowCount(), 3);
    QStringList visiveis;
    // Only four columns are visible; other fields, such as EmpresaID and STID, are loaded but
    // hidden.
    for (int c = 0; c < pesquisa.qrPesquisa.columnCount(); ++c)
      if (!grade->isColumnHidden(c))
        visiveis << pesquisa.qrPesquisa.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(visiveis, (QStringList{"Empresa", "Código", "Produto", "Unidade"}));

    // Setting the text refilters without a click. Lower-case "caixa d'" matches both "Caixa
    // d'água" rows but not "Caixa dagua", so the match ignores case and the quote in the filter is
    // handled.
    descricao->setText(QStringLiteral("caixa d'"));
    QCOMPARE(pesquisa.qrPesquisa.rowCount(), 2);
    // defineEmpresa(2, true) locks the company field and leaves one row; defineEmpresa(0, false)
    // removes that restriction again.
    pesquisa.defineEmpresa(2, true);
    QVERIFY(!pesquisa.findChild<QLineEdit *>(QStringLiteral("txtEmpresa"))->isEnabled());
    QCOMPARE(pesquisa.qrPesquisa.rowCount(), 1);
    pesquisa.defineEmpresa(0, false);
    descricao->clear();

    // The header signal is emitted directly. Sorting by Codigo puts A1 first, ahead of M5 and Z9.
    grade->horizontalHeader()->sectionClicked(pesquisa.qrPesquisa.record().indexOf(QStringLiteral("Codigo")));
    QCOMPARE(pesquisa.Ordem(), QStringLiteral("Codigo"));
    QCOMPARE(pesquisa.qrPesquisa.record(0).value(QStringLiteral("Codigo")).toString(), QStringLiteral("A1"));

    pesquisa.show();
    QVERIFY(QTest::qWaitForWindowActive(&pesquisa));
    descricao->setFocus();
    // PageDown moves from the description into the grid, Down goes from A1 to M5, and Return
    // accepts the dialog with M5 as the choice.
    QTest::keyClick(descricao, Qt::Key_PageDown);
    QCOMPARE(QApplication::focusWidget(), grade);
    QTest::keyClick(grade, Qt::Key_Down);
    QTest::keyClick(grade, Qt::Key_Return);
    QCOMPARE(pesquisa.result(), int(QDialog::Accepted));
    // The chosen record also carries hidden fields: M5 is company 2, product 1, with STID 060.
    const QSqlRecord escolhido = pesquisa.produtoEscolhido();
    QCOMPARE(escolhido.value(QStringLiteral("EmpresaID")).toInt(), 2);
    QCOMPARE(escolhido.value(QStringLiteral("ProdutoID")).toInt(), 1);
    QCOMPARE(escolhido.value(QStringLiteral("Descricao")).toString(), QStringLiteral("Caixa d'água"));
    QCOMPARE(escolhido.value(QStringLiteral("Unidade")).toString(), QStringLiteral("UN"));
    QCOMPARE(escolhido.value(QStringLiteral("STID")).toString(), QStringLiteral("060"));
  }
};

QUARELA_TESTE(TestePesqProdutos)
#include "tst_produtos_telas.moc"
