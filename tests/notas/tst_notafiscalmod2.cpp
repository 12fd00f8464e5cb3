#include "Construtores.h"
#include "TelaNotaTeste.h"
#include "Testes.h"
#include "app/BarraGrupos.h"
#include "app/Principal.h"
#include "notas/telas/NotaFiscalMod2.h"
#include "redf/ArquivoREDF.h"
#include "registers/telas/PesqPessoas.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

const QString CnpjA = QStringLiteral("11.444.777/0001-61");

} // namespace

class TesteNotaFiscalMod2 : public QObject, TelaNotaTeste<TfrmNotaFiscalMod2> {
  Q_OBJECT

  // One company outside the Simples; natures 101 (saída) and 201 (entrada); products P1 (situation 000) and
  // P60 (situation 060). With `instalacaoA` the company is installation A's own.
  void prepara(bool instalacaoA = false) {
    base = std::make_unique<DadosTeste>("[Dados]\nUtilizaPL=0\n[Instalacao]\nCnpjEspecialA=" + CnpjA.toUtf8() + "\n");
    QVERIFY(base->ok());
    const QString cnpj = instalacaoA ? CnpjA : QStringLiteral("11.222.333/0001-81");
    QCOMPARE(umaEmpresa(1)
                 .razaoSocial(QStringLiteral("Loja Um"))
                 .cnpj(cnpj)
                 .simplesNacional(false)
                 .grava(base->dados().conPrincipal),
             QString());
    QCOMPARE(umProduto(1, 1)
                 .codigo(QStringLiteral("P1"))
                 .descricao(QStringLiteral("Caderno"))
                 .situacaoTributaria(QStringLiteral("000"))
                 .grava(base->dados().conPrincipal),
             QString());
    QCOMPARE(umProduto(1, 2)
                 .codigo(QStringLiteral("P60"))
                 .descricao(QStringLiteral("Refrigerante"))
                 .situacaoTributaria(QStringLiteral("060"))
                 .grava(base->dados().conPrincipal),
             QString());
    base->dados().CNPJ = cnpj;
    preparaBase(QStringLiteral("('5.102', 'Venda'), ('6.102', 'Venda'), ('5.405', 'Venda ST'), ('6.404', 'Venda ST')"));
  }

  // A stored model-2 nota of company 1 with one item of 1 × 10,00.
  void gravaNota(int numero, int serie, int subSerie, const QString &nome = QStringLiteral("Cliente")) {
    DocumentoNota d;
    d.nota.modelo = 2;
    d.nota.empresaID = 1;
    d.nota.notaFiscalID = numero;
    d.nota.serie = serie;
    d.nota.subSerie = subSerie;
    d.nota.dataEmissao = QDate(2024, 3, 5);
    d.nota.razaoSocial = nome;
    ItemNota i;
    i.sequencia = 1;
    i.descricao = QStringLiteral("Caderno");
    i.cfop = QStringLiteral("5.102");
    i.quantidade = 1;
    i.valor = Dinheiro::deReais(10);
    i.tipoReceita = 1;
    d.itens << i;
    QString erro;
    QVERIFY2(::gravaNota(base->dados().conPrincipal, d, std::nullopt, &erro), qPrintable(erro));
  }

  QComboBox *cb(const char *nome) { return tela->findChild<QComboBox *>(QLatin1String(nome)); }
  QString total() { return tela->findChild<QLabel *>(QStringLiteral("lblTotalNota"))->text(); }
  // Chooses a series from the keyboard (as a user would pick it in the list) and leaves the combo.
  void escolheSerie(int serie) {
    QComboBox *combo = cb("cbSerie");
    combo->setFocus();
    const int alvo = combo->findData(serie);
    while (combo->currentIndex() != alvo)
      QTest::keyClick(combo, combo->currentIndex() < alvo ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(combo, Qt::Key_Tab);
  }

  void escolhe(const char *nome, int dado) {
    QComboBox *combo = cb(nome);
    combo->setCurrentIndex(combo->findData(dado));
  }

  // Types an item through the entry row and adds it.
  void incluiItem(const QString &quantidade, const QString &valorUnit, const QString &codigo = QStringLiteral("P1")) {
    preenche("txtQtde", quantidade);
    preenche("txtCodProd", codigo);
    preenche("txtVlUnit", valorUnit);
    bt("btnInclui")->click();
  }

private slots:
  void cleanup() { limpa(); }

  // Série Única hides the sub-series and numbers the nota when the combo is left; series D numbers it only
  // when the sub-series is left, with that sub-series' next number.
  void numeracaoPorSerie() {
    prepara();
    gravaNota(7, SerieUnica, 0);
    gravaNota(4, SerieD, 2);
    abre();
    bt("btNovo")->click();
    QCOMPARE(focado(), QStringLiteral("cbSerie"));
    QCOMPARE(tela->documento().nota.serie, int(SerieD));
    QVERIFY(txt("txtSubSerie")->isVisible());

    escolheSerie(SerieUnica);
    QVERIFY(!txt("txtSubSerie")->isVisible());
    QCOMPARE(tela->documento().nota.subSerie, 0);
    QCOMPARE(tela->documento().nota.notaFiscalID, 8);
    QCOMPARE(txt("txtNotaFiscal")->text(), QStringLiteral("000008"));

    escolheSerie(SerieD);
    QVERIFY(txt("txtSubSerie")->isVisible());
    QCOMPARE(tela->documento().nota.notaFiscalID, 8); // leaving series D proposes nothing
    preenche("txtSubSerie", QStringLiteral("2"));
    QCOMPARE(tela->documento().nota.notaFiscalID, 5);
    preenche("txtSubSerie", QStringLiteral("3"));
    QCOMPARE(tela->documento().nota.notaFiscalID, 1);
    QCOMPARE(respostas->textos(), QStringList());
  }

  // Typing a number: a stored one opens that nota for editing; a new one starts a fresh nota with it and
  // drops what was typed before.
  void numeroDigitado() {
    prepara();
    gravaNota(3, SerieUnica, 0, QStringLiteral("Maria"));
    abre();
    bt("btNovo")->click();
    escolheSerie(SerieUnica);
    QCOMPARE(tela->documento().nota.notaFiscalID, 4);
    preenche("txtNome", QStringLiteral("Joana"));
    preenche("txtNotaFiscal", QStringLiteral("9"));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(tela->documento().nota.notaFiscalID, 9);
    QCOMPARE(tela->documento().nota.serie, int(SerieUnica));
    QCOMPARE(tela->documento().nota.empresaID, 1);
    QCOMPARE(tela->documento().nota.razaoSocial, QString());
    QCOMPARE(txt("txtNome")->text(), QString());

    preenche("txtNotaFiscal", QStringLiteral("3"));
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QCOMPARE(tela->notaAtual()->notaFiscalID, 3);
    QCOMPARE(txt("txtNome")->text(), QStringLiteral("Maria"));
    QCOMPARE(focado(), QStringLiteral("txtNome"));
    QCOMPARE(tela->documento().itens.size(), 1);
  }

  // The product proposes its revenue type and CFOP from its situation and the recipient's state; the CFOP
  // table has no 6.405, so a "060" product sold out of the state takes 6.404.
  void propostaDoProduto_data() {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("receita");
    QTest::addColumn<QString>("cfop");
    QTest::newRow("060 sem UF") << QString() << "P60" << 3 << "5.405";
    QTest::newRow("060 RJ") << "RJ"
                            << "P60" << 3 << "6.404";
    QTest::newRow("060 SP") << "SP"
                            << "P60" << 3 << "5.405";
    QTest::newRow("000 RJ") << "RJ"
                            << "P1" << 1 << "6.102";
    QTest::newRow("000 sem UF") << QString() << "P1" << 1 << "5.102";
  }
  void propostaDoProduto() {
    QFETCH(QString, uf);
    QFETCH(QString, codigo);
    QFETCH(int, receita);
    QFETCH(QString, cfop);
    prepara();
    abre();
    bt("btNovo")->click();
    escolheSerie(SerieUnica);
    if (!uf.isEmpty())
      preenche("txtUF", uf.toLower());
    preenche("txtCodProd", codigo);
    QCOMPARE(txt("txtDesc")->text(), codigo == u"P60" ? QStringLiteral("Refrigerante") : QStringLiteral("Caderno"));
    QCOMPARE(cb("cbTipoReceita")->currentData().toInt(), receita);
    QCOMPARE(txt("txtCFOP")->text(), cfop);
    // The proposed CFOP passes the item's check: the item goes in with them.
    preenche("txtQtde", QStringLiteral("1"));
    preenche("txtVlUnit", QStringLiteral("2"));
    bt("btnInclui")->click();
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(tela->documento().itens.size(), 1);
    QCOMPARE(tela->documento().itens[0].cfop, cfop);
    QCOMPARE(tela->documento().itens[0].tipoReceita.value_or(0), receita);
    QCOMPARE(tela->documento().itens[0].codigo, QString()); // the code only looks the product up
  }

  // Item totals are to the cent and the nota's total is their sum less the discount.
  void totalDaNota() {
    prepara();
    abre();
    bt("btNovo")->click();
    escolheSerie(SerieUnica);
    incluiItem(QStringLiteral("2"), QStringLiteral("50"));
    QCOMPARE(total(), QStringLiteral("TOTAL: 100,00"));
    QCOMPARE(focado(), QStringLiteral("txtQtde"));
    QCOMPARE(txt("txtDesc")->text(), QString());
    preenche("txtDesconto", QStringLiteral("10"));
    QCOMPARE(total(), QStringLiteral("TOTAL: 90,00"));

    // 1,5 × 0,15 = 0,225 is shown 0,22 (half to even); two of them make 0,44, not 0,45.
    preenche("txtDesconto", QString());
    tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"))->setCurrentCell(0, 0);
    respostas->responde(BotaoSim);
    QTest::keyClick(tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1")), Qt::Key_Delete);
    QCOMPARE(tela->documento().itens.size(), 0);
    QCOMPARE(total(), QStringLiteral("TOTAL: 0,00"));
    preenche("txtQtde", QStringLiteral("1,5"));
    preenche("txtVlUnit", QStringLiteral("0,15"));
    QCOMPARE(txt("txtTotal")->text(), QStringLiteral("0,22"));
    incluiItem(QStringLiteral("1,5"), QStringLiteral("0,15"));
    incluiItem(QStringLiteral("1,5"), QStringLiteral("0,15"));
    QCOMPARE(tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"))->item(1, 6)->text(), QStringLiteral("0,22"));
    QCOMPARE(total(), QStringLiteral("TOTAL: 0,44"));
  }

  // Adding an item: its checks in order, each with its message and field.
  void checksDoItem() {
    prepara();
    QVERIFY(base->executa(QStringLiteral("UPDATE Empresas SET SimplesNacional = 1")));
    base->dados().notificaAlteracao(Cadastro::Empresa);
    base->dados().atualizaListas();
    abre();
    bt("btNovo")->click();
    QVERIFY(cb("cbSimples")->isEnabled());
    const auto falha = [this](const QString &mensagem, const char *campo) {
      respostas->limpa();
      bt("btnInclui")->click();
      QCOMPARE(respostas->textos(), QStringList{mensagem});
      QCOMPARE(focado(), QLatin1String(campo));
      QCOMPARE(tela->documento().itens.size(), 0);
    };
    falha(QStringLiteral("O campo Número da Nota Fiscal é de preenchimento obrigatório!"), "txtNotaFiscal");
    preenche("txtNotaFiscal", QStringLiteral("1"));
    falha(QStringLiteral("O campo Quantidade do Produto é de preenchimento obrigatório!"), "txtQtde");
    preenche("txtQtde", QStringLiteral("1"));
    falha(QStringLiteral("O campo Descrição do Produto é de preenchimento obrigatório!"), "txtDesc");
    preenche("txtDesc", QStringLiteral("Lápis"));
    falha(QStringLiteral("O campo Valor do Produto é de preenchimento obrigatório!"), "txtVlUnit");
    preenche("txtVlUnit", QStringLiteral("3"));
    falha(QStringLiteral("O campo Receita é de preenchimento obrigatório!"), "cbTipoReceita");
    escolhe("cbTipoReceita", 2);
    preenche("txtCFOP", QStringLiteral("1102"));
    falha(QStringLiteral("O CFOP informado é inválido!"), "txtCFOP");
    preenche("txtCFOP", QStringLiteral("5102"));
    falha(QStringLiteral("O campo Simples é de preenchimento obrigatório!"), "cbSimples");
    cb("cbSimples")->setCurrentIndex(0);
    respostas->limpa();
    bt("btnInclui")->click();
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(tela->documento().itens.size(), 1);
    QCOMPARE(tela->documento().itens[0].simplesID, cb("cbSimples")->itemData(0).toInt());
  }

  // Saving: the checks in their order; then nota and items are stored with model 2.
  void checksDeGravacao() {
    prepara();
    abre();
    bt("btNovo")->click();
    preenche("dtDataEmissao", QString());
    recusaGravar(QStringLiteral("O campo Data da Emissão é de preenchimento obrigatório!"),
                 QStringLiteral("dtDataEmissao"));
    preenche("dtDataEmissao", QStringLiteral("30092007"));
    recusaGravar(QStringLiteral("Não é possível lançar notas anteriores a 01/10/2007!"),
                 QStringLiteral("dtDataEmissao"));
    QCOMPARE(respostas->mensagens().first().icone, Icone::Erro);
    preenche("dtDataEmissao", QStringLiteral("05032024"));
    preenche("txtCEP", QStringLiteral("0131"));
    recusaGravar(QStringLiteral("O campo CEP não está preenchido corretamente!"), {});
    preenche("txtCEP", QStringLiteral("01310100"));
    recusaGravar(QStringLiteral("O campo Número da Nota Fiscal é de preenchimento obrigatório!"),
                 QStringLiteral("txtNotaFiscal"));
    preenche("txtSubSerie", QStringLiteral("0"));
    QCOMPARE(tela->documento().nota.notaFiscalID, 1);
    recusaGravar(QStringLiteral("O campo SubSérie é de preenchimento obrigatório!"), QStringLiteral("txtSubSerie"));
    preenche("txtSubSerie", QStringLiteral("1"));
    QCOMPARE(tela->documento().nota.notaFiscalID, 1);
    recusaGravar(QStringLiteral("É necessário incluir os produtos da Nota Fiscal!"), {});
    incluiItem(QStringLiteral("2"), QStringLiteral("5"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(valor(QStringLiteral("SELECT Modelo || '|' || Serie || '|' || SubSerie || '|' || Tipo || '|' || "
                                  "ContabilID || '|' || DataEmissao || '|' || CEP FROM NotasFiscais"))
                 .toString(),
             QStringLiteral("2|1|1|1|101|2024-03-05|01310-100"));
    QCOMPARE(valor(QStringLiteral("SELECT Quantidade || '|' || Valor || '|' || CFOPID || '|' || TipoReceita || '|' "
                                  "|| SimplesID || '|' || Sequencia || '|' || Modelo FROM ItensNotaFiscal"))
                 .toString(),
             QStringLiteral("2.0|50000|5.102|1|0|1|2"));
    QCOMPARE(tela->notaAtual()->notaFiscalID, 1);
  }

  // A refused save keeps every pending change, items included, names the database's reason and saves once
  // the cause is gone; deleting the nota takes its items in the same step.
  void gravacaoRecusadaEExclusao() {
    prepara();
    QVERIFY(base->executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON ItensNotaFiscal "
                                         "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END")));
    abre();
    bt("btNovo")->click();
    escolheSerie(SerieUnica);
    preenche("dtDataEmissao", QStringLiteral("05032024"));
    preenche("txtNome", QStringLiteral("Joana"));
    incluiItem(QStringLiteral("1"), QStringLiteral("7"));
    incluiItem(QStringLiteral("2"), QStringLiteral("3"));
    const DocumentoNota digitado = tela->documento();
    const QString mensagem = gravar();
    QVERIFY2(mensagem.startsWith(QStringLiteral("Ocorreu um erro na gravação da Nota Fiscal!")), qPrintable(mensagem));
    QVERIFY2(mensagem.contains(QStringLiteral("disco cheio")), qPrintable(mensagem));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(tela->documento(), digitado);
    QCOMPARE(txt("txtNome")->text(), QStringLiteral("Joana"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM NotasFiscais")).toInt(), 0);

    QVERIFY(base->executa(QStringLiteral("DROP TRIGGER recusa")));
    QCOMPARE(gravar(), QString());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ItensNotaFiscal WHERE Modelo = 2")).toInt(), 2);

    respostas->responde(BotaoSim);
    bt("btExclui")->click();
    QCOMPARE(respostas->textos().value(0), QStringLiteral("Deseja remover esta Nota Fiscal?"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM NotasFiscais")).toInt(), 0);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ItensNotaFiscal")).toInt(), 0);
  }

  // On installation A a model-2 nota whose recipient is chosen with F2 gets no invoice row: its REDF file
  // says the nota has no parcel (20.36 "00") and has no record 22.
  void instalacaoASemFatura() {
    prepara(true);
    QCOMPARE(base->dados().perfil(), PerfilInstalacao::A);
    QCOMPARE(umParticipante(4)
                 .nome(QStringLiteral("Maria Souza"))
                 .endereco(QStringLiteral("Rua B"), 15, QStringLiteral("Centro"))
                 .municipio(SaoPauloIBGE)
                 .cep(QStringLiteral("01310-100"))
                 .documento(QStringLiteral("111.444.777-35"), QStringLiteral("ISENTO"))
                 .grava(base->dados().conPrincipal),
             QString());
    abre();
    bt("btNovo")->click();
    escolheSerie(SerieUnica);
    preenche("dtDataEmissao", QStringLiteral("05032024"));
    quandoAbrir<TfrmPesqPessoas>(
        [](TfrmPesqPessoas *pesquisa) {
          auto *grade = pesquisa->findChild<QTableView *>();
          grade->setCurrentIndex(grade->model()->index(0, 0));
          pesquisa->accept();
        },
        50);
    txt("txtNome")->setFocus();
    QTest::keyClick(txt("txtNome"), Qt::Key_F2);
    QCOMPARE(tela->documento().nota.razaoSocial, QStringLiteral("Maria Souza"));
    QVERIFY(!tela->documento().fatura);
    tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    respostas->limpa();
    incluiItem(QStringLiteral("2"), QStringLiteral("1,50"));
    QCOMPARE(respostas->textos().join(u'/'), QString());
    QCOMPARE(gravar(), QString());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM FaturasNotaFiscal")).toInt(), 0);

    PedidoREDF pedido;
    pedido.modelo = 2;
    pedido.empresa = 1;
    pedido.inicio = QDate(2024, 3, 1);
    pedido.fim = QDate(2024, 3, 31);
    pedido.hoje = QDate(2024, 4, 10);
    pedido.instalacaoA = true;
    ArquivoREDF arquivo(base->dados().conPrincipal, pedido);
    QVERIFY(arquivo.seleciona());
    QTemporaryDir pasta;
    QCOMPARE(arquivo.grava(pasta.filePath(QStringLiteral("REDF.txt"))), ResultadoREDF::Sucesso);
    QFile gerado(pasta.filePath(QStringLiteral("REDF.txt")));
    QVERIFY(gerado.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(gerado.readAll().mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(linhas.size(), 4);
    QVERIFY2(linhas[1].startsWith(QStringLiteral("20|3|0|")), qPrintable(linhas[1]));
    QVERIFY2(linhas[1].endsWith(QStringLiteral("|2|||00")), qPrintable(linhas[1]));
    QVERIFY2(linhas[2].startsWith(QStringLiteral("21|001|")), qPrintable(linhas[2]));
    QVERIFY2(linhas[3].startsWith(QStringLiteral("90|00001|00001|00000|")), qPrintable(linhas[3]));
  }

  // The recipient's state registration is checked by the recipient's state on every exit of the field and
  // again when the nota is saved; empty and "ISENTO" pass. Going from it to the state, on which it depends,
  // is let through, and the save refuses until both agree.
  void inscricaoEstadualDoDestinatario() {
    prepara();
    abre();
    bt("btNovo")->click();
    escolheSerie(SerieUnica);
    preenche("dtDataEmissao", QStringLiteral("05032024"));
    incluiItem(QStringLiteral("1"), QStringLiteral("10"));
    preenche("txtUF", QStringLiteral("SP"));
    const QString invalidaSP = QStringLiteral("Inscrição Estadual do Destinatário inválida para \"SP\"!");
    respostas->limpa();
    preenche("txtInscEstadual", QStringLiteral("1000"));
    QCOMPARE(respostas->textos(), QStringList{invalidaSP});
    QCOMPARE(focado(), QStringLiteral("txtInscEstadual"));
    respostas->limpa();
    QTest::keyClick(txt("txtInscEstadual"), Qt::Key_Tab);
    QCOMPARE(respostas->textos(), QStringList{invalidaSP});
    QCOMPARE(focado(), QStringLiteral("txtInscEstadual"));
    for (const QString &aceita : {QString(), QStringLiteral("ISENTO"), QStringLiteral("110.042.490.114")}) {
      respostas->limpa();
      preenche("txtInscEstadual", aceita);
      QVERIFY2(respostas->textos().isEmpty(), qPrintable(aceita));
    }

    preenche("txtInscEstadual", QStringLiteral("1000"), false);
    respostas->limpa();
    txt("txtUF")->setFocus(Qt::MouseFocusReason);
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(focado(), QStringLiteral("txtUF"));
    recusaGravar(invalidaSP, QStringLiteral("txtInscEstadual"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM NotasFiscais")).toInt(), 0);
    preenche("txtInscEstadual", QStringLiteral("110.042.490.114"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT InscEstDest FROM NotasFiscais")).toString(),
             QStringLiteral("110.042.490.114"));
  }

  // The unit price takes four decimals, as its column keeps them; the item's total is to the cent.
  void valorUnitarioComQuatroCasas() {
    prepara();
    abre();
    bt("btNovo")->click();
    escolheSerie(SerieUnica);
    respostas->limpa();
    incluiItem(QStringLiteral("3"), QStringLiteral("0,3333"));
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(tela->documento().itens.size(), 1);
    QCOMPARE(tela->documento().itens[0].valor,
             *Dinheiro::deTexto(QStringLiteral("0,3333"), Arredondamento::MeioParaPar));
    auto *grade = tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
    QCOMPARE(grade->item(0, 5)->text(), QStringLiteral("0,3333"));
    QCOMPARE(grade->item(0, 6)->text(), QStringLiteral("1,00"));
    // Brought back into the entry row, the price keeps its four decimals.
    grade->setCurrentCell(0, 0);
    emit grade->cellDoubleClicked(0, 0);
    QCOMPARE(txt("txtVlUnit")->text(), QStringLiteral("0,3333"));
  }

  // Enter on "+" adds the item, as Space and a click do; the grid is then shown from its first column.
  void enterNoMaisIncluiItem() {
    prepara();
    abre();
    bt("btNovo")->click();
    escolheSerie(SerieUnica);
    preenche("txtQtde", QStringLiteral("2"));
    preenche("txtCodProd", QStringLiteral("P1"));
    preenche("txtVlUnit", QStringLiteral("5"));
    auto *grade = tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
    grade->horizontalScrollBar()->setValue(grade->horizontalScrollBar()->maximum());
    bt("btnInclui")->setFocus();
    respostas->limpa();
    QTest::keyClick(bt("btnInclui"), Qt::Key_Return);
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(tela->documento().itens.size(), 1);
    QCOMPARE(focado(), QStringLiteral("txtQtde"));
    QCOMPARE(grade->horizontalScrollBar()->value(), 0);
  }

  // At 1024x768 the screen opens in the main window's area with room for several items in its list.
  void listaDeItensNaTela() {
    prepara();
    TfrmPrincipal principal(base->dados());
    principal.resize(1024, 768);
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    principal.barraGrupos()->item(QStringLiteral("Lançamentos"), QStringLiteral("NF - Mod. 2"))->click();
    QMdiSubWindow *janela = principal.areaTrabalho()->activeSubWindow();
    QVERIFY(janela);
    QVERIFY(principal.areaTrabalho()->viewport()->rect().contains(janela->geometry()));
    auto *grade = janela->widget()->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
    QVERIFY(grade);
    const int linhas = grade->viewport()->height() / grade->verticalHeader()->defaultSectionSize();
    QVERIFY2(linhas >= 6, qPrintable(QString::number(linhas)));
    // The grid is whole inside the window, not below its edge.
    const QRect naJanela(grade->mapTo(janela, QPoint(0, 0)), grade->size());
    QVERIFY(janela->rect().contains(naJanela));
    // The item's description has the widest entry of its row, room for some twenty characters.
    auto *descricao = janela->widget()->findChild<QLineEdit *>(QStringLiteral("txtDesc"));
    QVERIFY2(descricao->width() >= descricao->fontMetrics().horizontalAdvance(QString(20, u'M')) * 3 / 4,
             qPrintable(QString::number(descricao->width())));
    for (const char *outro : {"txtQtde", "txtCodProd", "txtVlUnit", "txtTotal"})
      QVERIFY(janela->widget()->findChild<QLineEdit *>(QLatin1String(outro))->width() < descricao->width());
  }

  // With RepetirDados a new nota takes the shown nota's company, series, sub-series and date, and the next
  // number of that series.
  void repeteDados() {
    prepara();
    QVERIFY(base->executa(QStringLiteral("UPDATE Parametros SET RepetirDados = 1")));
    gravaNota(4, SerieD, 2);
    abre();
    QCOMPARE(tela->notaAtual()->notaFiscalID, 4);
    bt("btNovo")->click();
    const NotaFiscal &n = tela->documento().nota;
    QCOMPARE(n.chave(), (ChaveNota{5, 1, 2, SerieD, 2}));
    QCOMPARE(n.dataEmissao, QDate(2024, 3, 5));
    QCOMPARE(txt("txtSubSerie")->text(), QStringLiteral("2"));
  }
};

QUARELA_TESTE(TesteNotaFiscalMod2)
#include "tst_notafiscalmod2.moc"
