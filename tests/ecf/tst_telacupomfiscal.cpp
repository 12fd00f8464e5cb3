/*
 * Drives the cupom fiscal screen the way a user does, by typing into named fields, pressing keys
 * and clicking buttons. It checks both the document the screen holds and the rows saved to
 * CuponsFiscais, ProdutosCF and FormasPagtoCF. Each test calls prepara first, which builds the
 * data (companies, printers, the tax code, the RepetirDados parameter), and then usually abre,
 * because the screen is built from that data. RespostasTeste records each message box shown and
 * answers the ones a test has queued, so refusals are read as text. cleanup tears everything down
 * after every test.
 */
#include "Construtores.h"
#include "DadosTeste.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "core/telas/EscolheEmpresa.h"
#include "ecf/CupomFiscal.h"
#include "ecf/telas/CupomFiscal.h"
#include "ecf/telas/PesqCupomFiscal.h"
#include "registers/telas/PesqProdutos.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>

class TesteTelaCupomFiscal : public QObject {
  Q_OBJECT

  std::unique_ptr<DadosTeste> base;
  // Collects the texts of the messages the screen shows and supplies the queued answers; recreated
  // by prepara after the data.
  std::unique_ptr<RespostasTeste> respostas;
  // Recreated by abre and destroyed before anything else in cleanup.
  std::unique_ptr<TfrmCupomFiscal> tela;

  // Company 1 (and 2 when asked) with printer 1 in mode "A", printer 2 in mode "T" and the tax code T18 on
  // printer 1.
  void prepara(bool duasEmpresas = false, bool repetir = false) {
    // A fresh data set for each test; every other fixture is rebuilt on top of it.
    base = std::make_unique<DadosTeste>();
    QVERIFY(base->ok());
    // The builders' grava returns an empty string on success and the error text otherwise, so
    // comparing with QString() shows the error when it fails.
    for (int empresa : duasEmpresas ? QList<int>{1, 2} : QList<int>{1})
      QCOMPARE(umaEmpresa(empresa)
                   .simplesNacional(false)
                   .endereco(QStringLiteral("Rua X"), 5, QStringLiteral("Centro"))
                   .grava(base->dados().conPrincipal),
               QString());
    QCOMPARE(umECF(1, 1).tributacao(QStringLiteral("T18"), 18).grava(base->dados().conPrincipal), QString());
    // Printer 2 gets another model, the series the search test expects and mode "T", which makes
    // its totals differ from printer 1's.
    QCOMPARE(umECF(1, 2)
                 .modelo(2)
                 .serie(QStringLiteral("DR0002"))
                 .modoOperacao(QStringLiteral("T"))
                 .grava(base->dados().conPrincipal),
             QString());
    // RepetirDados decides whether New copies the previous cupom's company, printer and date;
    // novoRepeteOuEscolhe changes it again while the screen is open.
    QVERIFY(base->executa(QStringLiteral("UPDATE Parametros SET RepetirDados = %1").arg(repetir ? 1 : 0)));
    // The data object is told of the company change and reloads its lists, so a screen opened
    // afterwards sees the rows written above.
    base->dados().notificaAlteracao(Cadastro::Empresa);
    base->dados().atualizaListas();
    respostas = std::make_unique<RespostasTeste>();
  }

  void abre() {
    tela = std::make_unique<TfrmCupomFiscal>(base->dados());
    tela->show();
    tela->activateWindow();
    // Key presses go to the focused widget, so typing must wait until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
  }

  // Widgets are found by object name; a name that does not exist yields a null pointer.
  QLineEdit *txt(const char *nome) { return tela->findChild<QLineEdit *>(QLatin1String(nome)); }
  QPushButton *bt(const char *nome) { return tela->findChild<QPushButton *>(QLatin1String(nome)); }
  QComboBox *lk(const char *nome) { return tela->findChild<QComboBox *>(QLatin1String(nome)); }
  // Empty when nothing has focus; tests follow focus moves by these names.
  QString focado() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
  // First column of the first row, or an invalid QVariant when the query fails or returns no row.
  QVariant valor(const QString &sql) {
    QSqlQuery q(base->dados().conPrincipal);
    if (!q.exec(sql) || !q.next())
      return {};
    return q.value(0);
  }

  // Replaces a field's text by typing, then leaves it with Tab.
  void preenche(const char *nome, const QString &texto, bool sai = true) {
    QLineEdit *campo = txt(nome);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    // A masked field keeps its mask after the backspace, so the cursor goes back to the start for
    // the typed digits to fill the mask from its first position.
    if (!campo->inputMask().isEmpty())
      campo->setCursorPosition(0);
    digita(campo, texto);
    // Leaving with Tab runs the field's exit handling, such as formatting the CPF or recomputing
    // the item total; sai set to false skips it.
    if (sai)
      QTest::keyClick(campo, Qt::Key_Tab);
  }
  void escolhe(const char *lista, const QVariant &dado) {
    QComboBox *combo = lk(lista);
    const int indice = combo->findData(dado);
    QVERIFY(indice >= 0);
    combo->setCurrentIndex(indice);
    // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so it is
    // emitted by hand to run the screen's handling of a chosen entry.
    emit combo->activated(indice);
  }

  // New cupom of company 1 on the printer given, dated 13/05/2024, with the COO given.
  void novoCupom(int ecf, const QString &coo) {
    // With RepetirDados off and a single company, New picks company 1 without asking, which the
    // next check confirms.
    bt("btNovo")->click();
    QCOMPARE(tela->documento().cupom.empresaID, 1);
    escolhe("lkECF", ecf);
    // The date goes into the masked field as ddMMyyyy digits.
    preenche("dtDataEmissao", QStringLiteral("13052024"));
    preenche("txtCOO", coo);
  }

  void incluiItem(const QString &quantidade, const QString &unitario, const QString &tributacao = QStringLiteral("F1"),
                  const QString &descricao = QStringLiteral("Arroz")) {
    // Fields are filled in screen order with Tab between them; the tax code defaults to "F1".
    preenche("txtCodProd", QStringLiteral("A1"));
    preenche("txtDesc", descricao);
    preenche("txtUnidade", QStringLiteral("UN"));
    preenche("txtQtde", quantidade);
    preenche("txtVlUnit", unitario);
    escolhe("cbTributacao", tributacao);
    bt("btnInclui")->click();
  }

  void incluiPagamento(const QString &forma, const QString &quanto) {
    preenche("txtFormaPgto", forma);
    preenche("txtValorPgto", quanto);
    bt("btnIncFormaPgto")->click();
  }

  QString gravar() {
    // Cleared first, so the result holds only the messages of this save; an empty string means the
    // save showed none, which every accepted save here expects.
    respostas->limpa();
    bt("btGrava")->click();
    return respostas->textos().join(u'|');
  }

  // The keys reach the control that has the focus, as the user's do.
  void teclaNoFoco(Qt::Key tecla) {
    QTest::qWait(10); // a list entered opens once the focus has settled
    QWidget *foco = QApplication::focusWidget();
    QVERIFY(foco);
    QTest::keyClick(foco, tecla);
  }
  void digitaNoFoco(const QString &texto) {
    QWidget *foco = QApplication::focusWidget();
    QVERIFY(foco);
    digita(foco, texto);
  }
  void escolheEmpresa(int empresa) {
    // Registered before the click: when the chooser opens, it positions the data's company list on
    // the row with the wanted EmpresaID and accepts, and the screen then takes that company.
    quandoAbrir<TfrmEscolheEmpresa>([this, empresa](TfrmEscolheEmpresa *d) {
      for (int linha = 0; linha < base->dados().qrPesqEmpresa.rowCount(); ++linha)
        if (base->dados().qrPesqEmpresa.record(linha).value(QStringLiteral("EmpresaID")).toInt() == empresa)
          base->dados().posicionaEmpresa(linha);
      d->accept();
    });
    bt("btnEscolheEmpresa")->click();
    QCOMPARE(tela->documento().cupom.empresaID, empresa);
    // The dialog took activation, so it is given back before more keys are sent.
    tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
  }

private slots:
  void cleanup() {
    // The screen goes first, then the recorder, then the data it was built from: the reverse of
    // their creation.
    tela.reset();
    respostas.reset();
    base.reset();
  }

  // 3 × 0,333 is 1,00 on a printer in mode "A" and 0,99 in mode "T"; each item keeps the mode it was typed
  // with even when the printer's mode changes later.
  void totalPeloModoDoECF() {
    prepara();
    abre();
    novoCupom(1, QStringLiteral("7"));
    preenche("txtQtde", QStringLiteral("3"));
    preenche("txtVlUnit", QStringLiteral("0,333"));
    // 3 × 0,333 = 0,999, shown as 1,00 on printer 1 in mode "A".
    QCOMPARE(txt("txtTotal")->text(), QStringLiteral("1,00"));
    escolhe("lkECF", 2);
    // Switching to printer 2 recomputes the line being typed to 0,99.
    QCOMPARE(txt("txtTotal")->text(), QStringLiteral("0,99"));
    incluiItem(QStringLiteral("3"), QStringLiteral("0,333"));
    escolhe("lkECF", 1);
    incluiItem(QStringLiteral("3"), QStringLiteral("0,333"));
    // Each item stores the mode of the printer chosen when it was included.
    QCOMPARE(tela->documento().itens.size(), 2);
    QCOMPARE(tela->documento().itens[0].modoOperacao, QStringLiteral("T"));
    QCOMPARE(tela->documento().itens[1].modoOperacao, QStringLiteral("A"));
    // 0,99 of the first item plus 1,00 of the second.
    QCOMPARE(tela->findChild<QLabel *>(QStringLiteral("lblTotalNota"))->text(), QStringLiteral("1,99"));
    QCOMPARE(gravar(), QString());
    // After the save, every printer is set to mode "A"; the reopened screen must still show the
    // stored items' own totals.
    QVERIFY(base->executa(QStringLiteral("UPDATE ECFsEmpresas SET ModoOperacao = 'A'")));
    tela->btUltimoClick();
    tela.reset();
    abre();
    auto *grade = tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
    // Column 7 is the item total: row 0 kept mode "T" and still shows 0,99.
    QCOMPARE(grade->item(0, 7)->text(), QStringLiteral("0,99"));
    QCOMPARE(grade->item(1, 7)->text(), QStringLiteral("1,00"));
  }

  // A whole cupom typed and saved: header, CPF customer formatted, items with a gap after a removal,
  // payments, discount and surcharge.
  void cupomCompleto() {
    prepara();
    abre();
    novoCupom(1, QStringLiteral("12"));
    preenche("dtHoraEmissao", QStringLiteral("143005"));
    preenche("txtCCF", QStringLiteral("3"));
    preenche("txtNome", QStringLiteral("José"));
    preenche("txtCNPJCPF", QStringLiteral("12345678909"));
    // The CPF's 11 digits are formatted on leaving the field and are stored formatted.
    QCOMPARE(txt("txtCNPJCPF")->text(), QStringLiteral("123.456.789-09"));
    incluiItem(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("T18"), QStringLiteral("Um"));
    incluiItem(QStringLiteral("2"), QStringLiteral("1,5"), QStringLiteral("F1"), QStringLiteral("Dois"));
    incluiItem(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("I1"), QStringLiteral("Três"));
    // Delete on the second item, answered Yes: a gap in the numbers.
    auto *grade = tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
    grade->setFocus();
    grade->setCurrentCell(1, 0);
    respostas->limpa();
    respostas->responde(BotaoSim);
    QTest::keyClick(grade, Qt::Key_Delete);
    QCOMPARE(respostas->textos(), QStringList{QStringLiteral("Deseja remover o produto \"Dois\" ?")});
    // Item 2 was removed, so this one is numbered 4, not 2: numbers are not reused.
    incluiItem(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("F1"), QStringLiteral("Quatro"));
    preenche("txtDesconto", QStringLiteral("1"));
    preenche("txtAcrescimo", QStringLiteral("0,5"));
    // The remaining items give 10 + 4 + 1 = 15; minus the discount of 1, plus the surcharge of
    // 0,50, the total is 14,50.
    QCOMPARE(tela->findChild<QLabel *>(QStringLiteral("lblTotalNota"))->text(), QStringLiteral("14,50"));
    incluiPagamento(QStringLiteral("Dinheiro"), QStringLiteral("14,5"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    // The stored sequences and tax codes, in sequence order, show the gap left at 2.
    QCOMPARE(valor(QStringLiteral("SELECT group_concat(Sequencia || ':' || Tributacao, ' ') FROM "
                                  "(SELECT * FROM ProdutosCF ORDER BY Sequencia)"))
                 .toString(),
             QStringLiteral("1:T18 3:I1 4:F1"));
    // Money columns hold value × 10000, so the discount of 1 is stored as 10000; the time keeps
    // the seconds typed.
    QCOMPARE(valor(QStringLiteral("SELECT CNPJCPF || ' ' || HoraEmissao || ' ' || CCF || ' ' || Desconto || ' ' || "
                                  "ContabilID || ' ' || Cancelada FROM CuponsFiscais"))
                 .toString(),
             QStringLiteral("123.456.789-09 14:30:05 3 10000 101 0"));
    // 14,50 × 10000 = 145000.
    QCOMPARE(valor(QStringLiteral("SELECT FormaPagto || ' ' || Valor FROM FormasPagtoCF")).toString(),
             QStringLiteral("Dinheiro 145000"));
  }

  // 0 counts as empty: an item of quantity or value 0, a payment of 0 and a COO of 0 are refused.
  void zeroContaComoVazio() {
    prepara();
    abre();
    novoCupom(1, QStringLiteral("0"));
    incluiItem(QStringLiteral("1"), QStringLiteral("1"));
    // The COO is checked when an item is included, before the item itself; the closing check on
    // empty lists shows this item was not added.
    QCOMPARE(respostas->textos().value(0), QStringLiteral("O campo COO é de preenchimento obrigatório!"));
    preenche("txtCOO", QStringLiteral("8"));
    respostas->limpa();
    incluiItem(QStringLiteral("0"), QStringLiteral("1"));
    QCOMPARE(respostas->textos(),
             QStringList{QStringLiteral("O campo Quantidade do Produto é de preenchimento obrigatório!")});
    // After the refusal, the focus goes back to the offending field.
    QCOMPARE(focado(), QStringLiteral("txtQtde"));
    respostas->limpa();
    // "0,000", with the three decimals the field shows, still counts as zero.
    incluiItem(QStringLiteral("1"), QStringLiteral("0,000"));
    QCOMPARE(respostas->textos(),
             QStringList{QStringLiteral("O campo Valor do Produto é de preenchimento obrigatório!")});
    respostas->limpa();
    incluiPagamento(QStringLiteral("Dinheiro"), QStringLiteral("0"));
    QCOMPARE(respostas->textos(),
             QStringList{QStringLiteral("O campo Valor do Pagamento é de preenchimento obrigatório!")});
    QVERIFY(tela->documento().itens.isEmpty() && tela->documento().pagamentos.isEmpty());
    // With COO 0 typed again, the save itself refuses it and nothing is stored.
    preenche("txtCOO", QStringLiteral("0"));
    QCOMPARE(gravar(), QStringLiteral("O campo COO é de preenchimento obrigatório!"));
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM CuponsFiscais")).toInt(), 0);
  }

  // The checks of saving in their order, with the 01/10/2007 limit.
  void gravacaoRecusada() {
    prepara();
    abre();
    bt("btNovo")->click();
    // The printer is the first check of the save.
    QCOMPARE(gravar(), QStringLiteral("O campo ECF é de preenchimento obrigatório!"));
    escolhe("lkECF", 1);
    QCOMPARE(txt("txtCOO")->text(), QStringLiteral("000001")); // the printer's next COO, proposed
    // Cleared so that the date checks are met before the COO check and their order can be seen.
    preenche("txtCOO", QString());
    QCOMPARE(gravar(), QStringLiteral("O campo Data da Emissão é de preenchimento obrigatório!"));
    preenche("dtDataEmissao", QStringLiteral("30092007"));
    // 30/09/2007 is one day before the limit and is refused with an error icon; the limit day
    // itself is accepted below.
    QCOMPARE(gravar(), QStringLiteral("Não é possível lançar cupons anteriores a 01/10/2007!"));
    QCOMPARE(respostas->mensagens().first().icone, Icone::Erro);
    QCOMPARE(focado(), QStringLiteral("dtDataEmissao"));
    preenche("dtDataEmissao", QStringLiteral("01102007"));
    // With the date accepted, the empty COO is the next refusal.
    QCOMPARE(gravar(), QStringLiteral("O campo COO é de preenchimento obrigatório!"));
    preenche("txtCOO", QStringLiteral("1"));
    QCOMPARE(gravar(), QString());
    // The date is stored as ISO text.
    QCOMPARE(valor(QStringLiteral("SELECT DataEmissao FROM CuponsFiscais")).toString(), QStringLiteral("2007-10-01"));
  }

  // A save the database refuses keeps every pending change on the screen, still being edited, and names the
  // database's reason; once the cause is gone, saving again stores it all.
  void gravacaoFalhaGuardaTudo() {
    prepara();
    abre();
    novoCupom(1, QStringLiteral("5"));
    preenche("txtNome", QStringLiteral("Maria"));
    incluiItem(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("T18"));
    incluiPagamento(QStringLiteral("Cartão"), QStringLiteral("6"));
    // A snapshot of the whole document, compared after the failed save.
    const DocumentoCupom antes = tela->documento();
    // The printer's tax code goes away meanwhile (another window of the program).
    QVERIFY(base->executa(QStringLiteral("DELETE FROM TributacaoECFsEmpresas")));
    const QString mensagem = gravar();
    // The message starts with the screen's own text and carries SQLite's reason.
    QVERIFY2(mensagem.startsWith(QStringLiteral("Ocorreu um erro na gravação do Cupom Fiscal!")), qPrintable(mensagem));
    QVERIFY2(mensagem.contains(QStringLiteral("FOREIGN KEY constraint failed")), qPrintable(mensagem));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(tela->documento(), antes);
    QCOMPARE(txt("txtNome")->text(), QStringLiteral("Maria"));
    // No cupom row is left by the failed save.
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM CuponsFiscais")).toInt(), 0);
    // Restores the tax code row with the values prepara gave it.
    QVERIFY(base->executa(QStringLiteral("INSERT INTO TributacaoECFsEmpresas VALUES (1, 1, 'T18', 18)")));
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ProdutosCF")).toInt(), 1);
  }

  // Typing the COO of a stored cupom opens it for changing instead of a duplicate.
  void cooGravadoAbreOCupom() {
    prepara();
    DocumentoCupom gravado;
    gravado.cupom.empresaID = 1;
    gravado.cupom.ecfEmpresaID = 1;
    gravado.cupom.coo = 30;
    gravado.cupom.razaoSocial = QStringLiteral("Guardado");
    incluiPagamentoCupom(gravado, {0, QStringLiteral("Dinheiro"), Dinheiro::deReais(3)});
    QString erro;
    // std::nullopt as the previous key makes this an insert.
    QVERIFY2(gravaCupom(base->dados().conPrincipal, gravado, std::nullopt, &erro), qPrintable(erro));
    DocumentoCupom outro;
    outro.cupom.empresaID = 1;
    outro.cupom.ecfEmpresaID = 1;
    outro.cupom.coo = 31;
    QVERIFY(gravaCupom(base->dados().conPrincipal, outro, std::nullopt, &erro));
    abre();
    // The screen opens on COO 31, the other cupom, so loading COO 30 below comes from the typed
    // COO alone.
    QCOMPARE(tela->cupomAtual(), std::optional(ChaveCupom{1, 1, 31}));
    novoCupom(1, QStringLiteral("30"));
    QCOMPARE(tela->cupomAtual(), std::optional(ChaveCupom{1, 1, 30}));
    // Leaving the COO field with a key that is already stored loads that cupom for editing instead
    // of keeping a new one.
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QCOMPARE(txt("txtNome")->text(), QStringLiteral("Guardado"));
    // The focus moves past the key fields to the customer's name.
    QCOMPARE(focado(), QStringLiteral("txtNome"));
    QCOMPARE(tela->documento().pagamentos.size(), 1);
  }

  // Deleting asks, then takes the items and payments with the cupom.
  void excluiComItensEPagamentos() {
    prepara();
    DocumentoCupom gravado;
    gravado.cupom.empresaID = 1;
    gravado.cupom.ecfEmpresaID = 1;
    gravado.cupom.coo = 30;
    ProdutoCupom item;
    item.descricao = QStringLiteral("x");
    item.quantidade = 1;
    incluiItemCupom(gravado, item);
    incluiPagamentoCupom(gravado, {0, QStringLiteral("Dinheiro"), Dinheiro::deReais(3)});
    QString erro;
    QVERIFY(gravaCupom(base->dados().conPrincipal, gravado, std::nullopt, &erro));
    abre();
    respostas->responde(BotaoSim);
    // The screen opened on the only stored cupom, so the delete targets it; the queued Yes answers
    // the confirmation.
    bt("btExclui")->click();
    QCOMPARE(respostas->textos(), QStringList{QStringLiteral("Deseja remover este Cupom Fiscal?")});
    // The sum of the three tables' counts; zero means the items and the payment went with the
    // cupom.
    QCOMPARE(valor(QStringLiteral("SELECT (SELECT count(*) FROM CuponsFiscais) + (SELECT count(*) FROM ProdutosCF) "
                                  "+ (SELECT count(*) FROM FormasPagtoCF)"))
                 .toInt(),
             0);
    QVERIFY(!tela->cupomAtual());
    // With no cupom left, the delete button is disabled.
    QVERIFY(!bt("btExclui")->isEnabled());
  }

  // With RepetirDados, New repeats the company, printer and date and proposes the next COO; with several
  // companies and nothing to repeat, the chooser opens at once.
  void novoRepeteOuEscolhe() {
    // Two companies, with RepetirDados on.
    prepara(true, true);
    DocumentoCupom gravado;
    gravado.cupom.empresaID = 1;
    gravado.cupom.ecfEmpresaID = 2;
    gravado.cupom.coo = 41;
    gravado.cupom.dataEmissao = QDate(2024, 1, 2);
    QString erro;
    QVERIFY(gravaCupom(base->dados().conPrincipal, gravado, std::nullopt, &erro));
    abre();
    bt("btNovo")->click();
    // Company 1 and printer 2 come from the stored cupom; the COO is 41 + 1 = 42.
    QCOMPARE(tela->documento().cupom.chave(), (ChaveCupom{1, 2, 42}));
    QCOMPARE(txt("dtDataEmissao")->text(), QStringLiteral("02/01/2024"));
    QCOMPARE(lk("lkECF")->currentData().toInt(), 2);
    // Cancel drops the new cupom so that New can be tried again.
    tela->btCancelaClick();
    // The parameter is read again at New, without reopening the screen.
    QVERIFY(base->executa(QStringLiteral("UPDATE Parametros SET RepetirDados = 0")));
    bool abriu = false;
    quandoAbrir<TfrmEscolheEmpresa>([&abriu](TfrmEscolheEmpresa *d) {
      abriu = true;
      // Rejecting the chooser leaves the new cupom without a company.
      d->reject();
    });
    bt("btNovo")->click();
    QVERIFY(abriu);
    QCOMPARE(tela->documento().cupom.empresaID, 0);
    incluiItem(QStringLiteral("1"), QStringLiteral("1"));
    // Without a company, including an item is refused, and this is the last message shown.
    QCOMPARE(respostas->textos().last(), QStringLiteral("Selecione a empresa desta Nota Fiscal!"));
  }

  // A double click brings a line back into the inputs (it leaves the list; "+" adds it again under a new
  // number); Delete on a payment asks first; F2 in the description searches the cupom's company's products
  // and fills the description only; Esc asks before dropping the cupom.
  void linhasVoltamAEntrada() {
    prepara();
    // A product of company 1 for the F2 search; the dialog must list exactly this one.
    QCOMPARE(umProduto(1, 1)
                 .codigo(QStringLiteral("P-9"))
                 .descricao(QStringLiteral("Macarrão"))
                 .unidade(QStringLiteral("PC"))
                 .grava(base->dados().conPrincipal),
             QString());
    abre();
    novoCupom(1, QStringLiteral("3"));
    incluiItem(QStringLiteral("2"), QStringLiteral("1,25"), QStringLiteral("T18"), QStringLiteral("Um"));
    incluiItem(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("F1"), QStringLiteral("Dois"));
    auto *grade = tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
    // Emitted directly, so the handler runs as for a real double click on row 0.
    emit grade->cellDoubleClicked(0, 0);
    // The line leaves the list while it sits in the inputs.
    QCOMPARE(tela->documento().itens.size(), 1);
    QCOMPARE(txt("txtDesc")->text(), QStringLiteral("Um"));
    // Quantity and unit value come back with three decimals and the total with two: 2 × 1,25 =
    // 2,50.
    QCOMPARE(txt("txtQtde")->text(), QStringLiteral("2,000"));
    QCOMPARE(txt("txtVlUnit")->text(), QStringLiteral("1,250"));
    QCOMPARE(txt("txtTotal")->text(), QStringLiteral("2,50"));
    QCOMPARE(lk("cbTributacao")->currentData().toString(), QStringLiteral("T18"));
    bt("btnInclui")->click();
    // Numbers 1 and 2 were already given, so the re-added line gets 3.
    QCOMPARE(tela->documento().itens.last().sequencia, 3);
    QCOMPARE(tela->documento().itens.last().descricao, QStringLiteral("Um"));

    incluiPagamento(QStringLiteral("Cheque"), QStringLiteral("6,5"));
    auto *pagamentos = tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid2"));
    pagamentos->setFocus();
    pagamentos->setCurrentCell(0, 0);
    respostas->limpa();
    QTest::keyClick(pagamentos, Qt::Key_Delete); // answered with its default, No
    QCOMPARE(respostas->textos(), QStringList{QStringLiteral("Deseja remover a forma de pagamento \"Cheque\" ?")});
    QCOMPARE(respostas->mensagens().first().titulo, QStringLiteral("Exclusão de Forma de Pagamento"));
    // No answer was queued, so the default No keeps the payment.
    QCOMPARE(tela->documento().pagamentos.size(), 1);

    bool fixa = false;
    quandoAbrir<TfrmPesqProdutos>([&fixa](TfrmPesqProdutos *d) {
      auto *empresa = d->findChild<QLineEdit *>(QStringLiteral("txtEmpresa"));
      // The dialog's company field holds 1 and is disabled, so the search stays on the cupom's
      // company, and it lists only the one product.
      fixa = empresa && !empresa->isEnabled() && empresa->text() == u"1" && d->qrPesquisa.rowCount() == 1;
      d->accept();
    });
    txt("txtDesc")->setFocus();
    QTest::keyClick(txt("txtDesc"), Qt::Key_F2);
    QVERIFY(fixa);
    QCOMPARE(txt("txtDesc")->text(), QStringLiteral("Macarrão"));
    // F2 fills only the description; the code field stays empty.
    QVERIFY(txt("txtCodProd")->text().isEmpty());

    respostas->limpa();
    respostas->responde(BotaoSim);
    // Esc in a field asks first; Yes drops the unsaved cupom and returns to browsing.
    QTest::keyClick(txt("txtDesc"), Qt::Key_Escape);
    QCOMPARE(respostas->textos(), QStringList{QStringLiteral("Deseja cancelar a edição do lançamento?")});
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM CuponsFiscais")).toInt(), 0);
  }

  // A whole cupom typed with Enter only: every field moves on, "+" adds the item and the payment, an empty
  // item code goes on to the discount and an empty payment saves.
  void cupomSoComEnter() {
    prepara();
    abre();
    bt("btNovo")->click();
    // New puts the focus on lkContabil, the first field in the Enter order.
    QCOMPARE(focado(), QStringLiteral("lkContabil"));
    teclaNoFoco(Qt::Key_Return);
    QCOMPARE(focado(), QStringLiteral("lkECF"));
    teclaNoFoco(Qt::Key_Down); // the first printer
    QCOMPARE(lk("lkECF")->currentData().toInt(), 1);
    teclaNoFoco(Qt::Key_Return);
    // Enter on the printer proposes its next COO, 000001, since it has no cupom yet.
    QCOMPARE(txt("txtCOO")->text(), QStringLiteral("000001"));
    // The fields in the order Enter visits them, with the text to type in each; an empty text
    // means Enter alone on that field.
    const std::pair<const char *, QString> campos[] = {{"dtDataEmissao", QStringLiteral("13052024")},
                                                       {"dtHoraEmissao", QStringLiteral("143005")},
                                                       {"txtGNF", QString()},
                                                       {"txtCCF", QStringLiteral("9")},
                                                       {"txtCOO", QStringLiteral("301")},
                                                       {"txtNome", QStringLiteral("Cliente 99")},
                                                       {"txtCNPJCPF", QStringLiteral("12345678909")},
                                                       {"txtEndereco", QStringLiteral("Rua A")},
                                                       {"txtNumero", QStringLiteral("5")},
                                                       {"txtInscEstadual", QString()},
                                                       {"txtCodProd", QStringLiteral("A1")},
                                                       {"txtDesc", QStringLiteral("Arroz")},
                                                       {"txtUnidade", QStringLiteral("UN")},
                                                       {"txtQtde", QStringLiteral("2")},
                                                       {"txtVlUnit", QStringLiteral("3")},
                                                       {"txtDescUnit", QString()},
                                                       {"txtAcrescUnit", QString()}};
    for (const auto &[campo, texto] : campos) {
      // Each field must hold the focus before it is typed into, so a skipped or reordered field
      // fails right there.
      QCOMPARE(focado(), QString::fromLatin1(campo));
      digitaNoFoco(texto);
      teclaNoFoco(Qt::Key_Return);
    }
    // The tax code's list opens on entering; a letter picks in it and Enter chooses and moves on to "+".
    QCOMPARE(focado(), QStringLiteral("cbTributacao"));
    QTRY_VERIFY(lk("cbTributacao")->view()->isVisible());
    digitaNoFoco(QStringLiteral("I"));
    teclaNoFoco(Qt::Key_Return);
    QCOMPARE(lk("cbTributacao")->currentData().toString(), QStringLiteral("I1"));
    QCOMPARE(focado(), QStringLiteral("btnInclui"));
    teclaNoFoco(Qt::Key_Return);
    QCOMPARE(tela->documento().itens.size(), 1);
    // After "+", the focus returns to the item code for the next item.
    QCOMPARE(focado(), QStringLiteral("txtCodProd"));
    // Enter on an empty item code skips the rest of the item and goes to the discount.
    teclaNoFoco(Qt::Key_Return);
    QCOMPARE(focado(), QStringLiteral("txtDesconto"));
    teclaNoFoco(Qt::Key_Return);
    QCOMPARE(focado(), QStringLiteral("txtAcrescimo"));
    teclaNoFoco(Qt::Key_Return);
    QCOMPARE(focado(), QStringLiteral("txtFormaPgto"));
    digitaNoFoco(QStringLiteral("Dinheiro"));
    teclaNoFoco(Qt::Key_Return);
    QCOMPARE(focado(), QStringLiteral("txtValorPgto"));
    digitaNoFoco(QStringLiteral("6"));
    teclaNoFoco(Qt::Key_Return);
    QCOMPARE(focado(), QStringLiteral("btnIncFormaPgto"));
    teclaNoFoco(Qt::Key_Return);
    QCOMPARE(tela->documento().pagamentos.size(), 1);
    QCOMPARE(focado(), QStringLiteral("txtFormaPgto"));
    respostas->limpa();
    // Enter on an empty payment form saves the cupom, with no message, and returns to browsing.
    teclaNoFoco(Qt::Key_Return);
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    // The CPF is saved formatted and the date as ISO text.
    QCOMPARE(valor(QStringLiteral("SELECT COO || ' ' || CCF || ' ' || RazaoSocial || ' ' || CNPJCPF || ' ' || "
                                  "Endereco || ' ' || Numero || ' ' || DataEmissao || ' ' || HoraEmissao "
                                  "FROM CuponsFiscais"))
                 .toString(),
             QStringLiteral("301 9 Cliente 99 123.456.789-09 Rua A 5 2024-05-13 14:30:05"));
    // The quantity is stored as a real, 2.0, and the value × 10000, so 3 becomes 30000.
    QCOMPARE(valor(QStringLiteral("SELECT Codigo || ' ' || Descricao || ' ' || Unidade || ' ' || Quantidade || ' ' || "
                                  "Valor || ' ' || Tributacao FROM ProdutosCF"))
                 .toString(),
             QStringLiteral("A1 Arroz UN 2.0 30000 I1"));
    QCOMPARE(valor(QStringLiteral("SELECT FormaPagto || ' ' || Valor FROM FormasPagtoCF")).toString(),
             QStringLiteral("Dinheiro 60000"));
  }

  // Changing a new cupom's company or printer proposes that printer's next COO (a COO the user typed stays);
  // a COO already stored for the printer is refused at save with a message naming it, and the cupom stays.
  void cooPropostoPelaImpressora() {
    prepara(true, true);
    // Printer 1 of company 2, so that company has a printer to choose.
    QCOMPARE(umECF(2, 1).serie(QStringLiteral("BE0009")).grava(base->dados().conPrincipal), QString());
    QString erro;
    // Stores (1,2,41) and (2,1,42), both dated 02/01/2024.
    for (const ChaveCupom &chave : {ChaveCupom{1, 2, 41}, ChaveCupom{2, 1, 42}}) {
      DocumentoCupom d;
      d.cupom.empresaID = chave.empresaID;
      d.cupom.ecfEmpresaID = chave.ecfEmpresaID;
      d.cupom.coo = chave.coo;
      d.cupom.dataEmissao = QDate(2024, 1, 2);
      QVERIFY2(gravaCupom(base->dados().conPrincipal, d, std::nullopt, &erro), qPrintable(erro));
    }
    abre();
    tela->btPrimeiroClick();
    // The first cupom in browsing order is (1,2,41).
    QCOMPARE(tela->cupomAtual(), std::optional(ChaveCupom{1, 2, 41}));
    bt("btNovo")->click(); // repeats company 1, printer 2
    QCOMPARE(tela->documento().cupom.chave(), (ChaveCupom{1, 2, 42}));
    escolheEmpresa(2);
    // Changing the company clears the printer and the COO, even with RepetirDados on.
    QCOMPARE(tela->documento().cupom.chave(), (ChaveCupom{2, 0, 0}));
    QVERIFY(txt("txtCOO")->text().isEmpty());
    escolhe("lkECF", 1);
    // Printer 1 of company 2 last stored COO 42, so 43 is proposed and shown padded to six digits.
    QCOMPARE(tela->documento().cupom.chave(), (ChaveCupom{2, 1, 43}));
    QCOMPARE(txt("txtCOO")->text(), QStringLiteral("000043"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM CuponsFiscais WHERE EmpresaID = 2 AND COO = 43")).toInt(), 1);

    // A typed COO stays when the printer changes; the save finds it taken on the new printer.
    bt("btNovo")->click();
    // RepetirDados carries company 2 and printer 1 over; the COO is 43 + 1.
    QCOMPARE(tela->documento().cupom.chave(), (ChaveCupom{2, 1, 44}));
    escolheEmpresa(1);
    escolhe("lkECF", 1);
    // Printer 1 of company 1 has no cupom, so 000001 is proposed.
    QCOMPARE(txt("txtCOO")->text(), QStringLiteral("000001"));
    preenche("txtCOO", QStringLiteral("41"));
    preenche("txtNome", QStringLiteral("Maria"));
    incluiItem(QStringLiteral("1"), QStringLiteral("2"));
    incluiPagamento(QStringLiteral("Pix"), QStringLiteral("2"));
    // The printer changes after the COO was typed, and the typed 41 stays instead of a proposal.
    escolhe("lkECF", 2);
    QCOMPARE(tela->documento().cupom.chave(), (ChaveCupom{1, 2, 41}));
    const DocumentoCupom antes = tela->documento();
    // The taken key is found before writing, and the message names the COO padded to six digits.
    QCOMPARE(gravar(), QStringLiteral("Já existe um Cupom Fiscal com o COO 000041 neste ECF!\n\n"
                                      "Informe o COO deste cupom."));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(tela->documento(), antes);
    QCOMPARE(focado(), QStringLiteral("txtCOO"));
    // Only the three stored cupons; the refused one was not written.
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM CuponsFiscais")).toInt(), 3);
    preenche("txtCOO", QStringLiteral("45"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT RazaoSocial FROM CuponsFiscais WHERE EmpresaID = 1 AND ECFEmpresaID = 2 "
                                  "AND COO = 45"))
                 .toString(),
             QStringLiteral("Maria"));
  }

  // "+" of the items empties the item's entry only: a payment being typed stays.
  void maisDoItemGuardaPagamento() {
    prepara();
    abre();
    novoCupom(1, QStringLiteral("5"));
    preenche("txtFormaPgto", QStringLiteral("Cartão"));
    preenche("txtValorPgto", QStringLiteral("7,5"));
    // Read after leaving the field, so the later comparison does not depend on how the field
    // formats the value.
    const QString valorPagamento = txt("txtValorPgto")->text();
    incluiItem(QStringLiteral("1"), QStringLiteral("2"));
    QCOMPARE(tela->documento().itens.size(), 1);
    for (const char *campo : {"txtCodProd", "txtDesc", "txtUnidade", "txtQtde", "txtVlUnit", "txtTotal"})
      QVERIFY2(txt(campo)->text().isEmpty(), campo);
    QCOMPARE(txt("txtFormaPgto")->text(), QStringLiteral("Cartão"));
    QCOMPARE(txt("txtValorPgto")->text(), valorPagamento);
    bt("btnIncFormaPgto")->click();
    QCOMPARE(tela->documento().pagamentos.size(), 1);
    // 7,5 becomes 750 cents.
    QCOMPARE(tela->documento().pagamentos.first().valor, Dinheiro::deCentavos(750));
  }

  // The search dialog: filters as typed, the chosen row's key.
  void pesquisa() {
    prepara();
    QString erro;
    for (int coo : {3, 4}) {
      DocumentoCupom d;
      d.cupom.empresaID = 1;
      // COO 3 on printer 1 for Ana, COO 4 on printer 2 for Bruno.
      d.cupom.ecfEmpresaID = coo == 3 ? 1 : 2;
      d.cupom.coo = coo;
      d.cupom.razaoSocial = coo == 3 ? QStringLiteral("Ana") : QStringLiteral("Bruno");
      QVERIFY(gravaCupom(base->dados().conPrincipal, d, std::nullopt, &erro));
    }
    TfrmPesqCupomFiscal dialogo(base->dados().conPrincipal);
    // With empty filters, both cupons are listed.
    QCOMPARE(dialogo.resultado().rowCount(), 2);
    auto *cliente = dialogo.findChild<QLineEdit *>(QStringLiteral("txtRazao"));
    // The filter applies as the text is typed, with no button, and "br" matches "Bruno" regardless
    // of case.
    digita(cliente, QStringLiteral("br"));
    QCOMPARE(dialogo.resultado().rowCount(), 1);
    // With a single row, chave gives that row's key.
    QCOMPARE(dialogo.chave(), std::optional(ChaveCupom{1, 2, 4}));
    // Each result row carries its printer's series.
    QCOMPARE(dialogo.resultado().record(0).value(QStringLiteral("NroSerie")).toString(), QStringLiteral("DR0002"));
    // The added letter leaves no matching name, so chave is empty.
    digita(cliente, QStringLiteral("x"));
    QCOMPARE(dialogo.chave(), std::nullopt);
  }
};

QUARELA_TESTE(TesteTelaCupomFiscal)
#include "tst_telacupomfiscal.moc"
