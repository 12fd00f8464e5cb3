/*
 * Drives the ECF documents screen through its widgets as a user would, on a fresh test database
 * per test, and checks both the screen's state and the rows it writes to DocumentosECF. Each test
 * calls prepara to build the data and the answer recorder, then abre to show the screen. Helpers
 * find widgets by object name, type into them with key clicks, pick combo items by their data, and
 * click the save button while collecting the messages shown. cleanup destroys the screen before
 * the answers and the database, so the screen never outlives the data module it was built on.
 */
#include "Construtores.h"
#include "DadosTeste.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "core/telas/EscolheEmpresa.h"
#include "ecf/DocumentosECF.h"
#include "ecf/telas/DocumentosECF.h"
#include "ecf/telas/PesqDocECF.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

class TesteTelaDocumentosECF : public QObject {
  Q_OBJECT

  std::unique_ptr<DadosTeste> base;
  // Holds the replies queued with responde and the messages read back through textos and
  // mensagens; gravar clears it before each save so only that save's messages come back.
  std::unique_ptr<RespostasTeste> respostas;
  // Built by abre on the data module of base, so cleanup must reset it before base.
  std::unique_ptr<TfrmDocumentosECF> tela;

  // Company 1 (and 2 when asked) with `ecfs` printers.
  void prepara(int ecfs = 2, bool duasEmpresas = false) {
    // Replaces any earlier database, so each test starts with no documents.
    base = std::make_unique<DadosTeste>();
    QVERIFY(base->ok());
    for (int empresa : duasEmpresas ? QList<int>{1, 2} : QList<int>{1})
      QCOMPARE(umaEmpresa(empresa).simplesNacional(false).grava(base->dados().conPrincipal), QString());
    // Serial numbers follow the printer number: printer 2 gets "BE000%1" with 2, that is BE0002.
    for (int ecf = 1; ecf <= ecfs; ++ecf)
      QCOMPARE(umECF(1, ecf).serie(QStringLiteral("BE000%1").arg(ecf)).grava(base->dados().conPrincipal), QString());
    QVERIFY(base->executa(QStringLiteral("UPDATE Parametros SET RepetirDados = 0")));
    // Runs after the inserts above so the data module's lists are rebuilt from them before abre
    // builds the screen.
    base->dados().notificaAlteracao(Cadastro::Empresa);
    base->dados().atualizaListas();
    respostas = std::make_unique<RespostasTeste>();
  }

  void abre() {
    tela = std::make_unique<TfrmDocumentosECF>(base->dados());
    tela->show();
    tela->activateWindow();
    // Waits for activation so later key clicks and focus checks act on this window.
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
  }

  QLineEdit *txt(const char *nome) { return tela->findChild<QLineEdit *>(QLatin1String(nome)); }
  QPushButton *bt(const char *nome) { return tela->findChild<QPushButton *>(QLatin1String(nome)); }
  QComboBox *lk(const char *nome) { return tela->findChild<QComboBox *>(QLatin1String(nome)); }
  // Object name of the application's focus widget, or an empty string when nothing has focus.
  QString focado() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
  // First column of the first row, or an invalid QVariant when the query fails or returns no row;
  // toInt then reads it as 0.
  QVariant valor(const QString &sql) {
    QSqlQuery q(base->dados().conPrincipal);
    if (!q.exec(sql) || !q.next())
      return {};
    return q.value(0);
  }
  int documentos() { return valor(QStringLiteral("SELECT count(*) FROM DocumentosECF")).toInt(); }

  // Select all and Backspace clear the field; for a masked field the cursor goes back to 0 so the
  // typing fills the mask from its start. With sai, Tab leaves the field so its leave handling
  // runs, which is what pads txtCRZ.
  void preenche(const char *nome, const QString &texto, bool sai = true) {
    QLineEdit *campo = txt(nome);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    if (!campo->inputMask().isEmpty())
      campo->setCursorPosition(0);
    digita(campo, texto);
    if (sai)
      QTest::keyClick(campo, Qt::Key_Tab);
  }
  // Picks by item data, not text, and fails the test when no item carries that data;
  // setCurrentIndex fires the combo's change signals as a user pick would.
  void escolhe(const char *lista, const QVariant &dado) {
    QComboBox *combo = lk(lista);
    const int indice = combo->findData(dado);
    QVERIFY(indice >= 0);
    combo->setCurrentIndex(indice);
  }
  // A new document of company 1 on printer 1 of the kind given.
  void novo(const char *tipo, const QString &coo = {}) {
    // The COO is typed after the printer is chosen, since a stored COO is looked up for that
    // printer (see cooGravadoAbreDocumento).
    bt("btNovo")->click();
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(tela->documento().empresaID, 1);
    escolhe("lkECF", 1);
    escolhe("lkTipoDocumento", QString::fromLatin1(tipo));
    preenche("dtFinal", QStringLiteral("14052024"));
    preenche("dtHoraFinal", QStringLiteral("000509"));
    if (!coo.isEmpty())
      preenche("txtCOO", coo);
  }
  // Returns the texts of every message the save raised, joined by |; an empty string means the
  // save showed nothing.
  QString gravar() {
    respostas->limpa();
    bt("btGrava")->click();
    return respostas->textos().join(u'|');
  }
  // Tells which fields the current document kind has enabled.
  bool aberto(const char *nome) { return tela->findChild<QWidget *>(QLatin1String(nome))->isEnabled(); }

private slots:
  // Runs after each test, in the order screen, answers, database.
  void cleanup() {
    tela.reset();
    respostas.reset();
    base.reset();
  }

  // A redução Z opens its fields and closes GNF, GRG and CDC; the relatório gerencial closes them again and
  // opens GNF and GRG, without clearing what was typed; the document is stored with every typed value.
  void camposPeloTipo() {
    prepara();
    abre();
    novo("RZ", QStringLiteral("120"));
    for (const char *campo : {"dtMovimento", "txtCRZ", "txtCRO", "txtTotalGeral", "txtVendaBruta", "txtCancelamento"})
      QVERIFY2(aberto(campo), campo);
    for (const char *campo : {"txtGNF", "txtGRG", "txtCDC"})
      QVERIFY2(!aberto(campo), campo);
    preenche("dtMovimento", QStringLiteral("13052024"));
    preenche("txtCRZ", QStringLiteral("33"));
    // CRZ is shown zero-padded to six digits: 33 becomes 000033.
    QCOMPARE(txt("txtCRZ")->text(), QStringLiteral("000033"));
    preenche("txtTotalGeral", QStringLiteral("1234567,8"));
    // Comma is the decimal mark and dots group thousands: 1234567,8 is shown as 1.234.567,80.
    QCOMPARE(txt("txtTotalGeral")->text(), QStringLiteral("1.234.567,80"));
    // Switching kind keeps the typed CRZ and total; both are stored below although their fields
    // are now closed.
    escolhe("lkTipoDocumento", QStringLiteral("RG"));
    for (const char *campo : {"dtMovimento", "txtCRZ", "txtCRO", "txtTotalGeral", "txtCDC"})
      QVERIFY2(!aberto(campo), campo);
    QVERIFY(aberto("txtGNF") && aberto("txtGRG"));
    QCOMPARE(txt("txtCRZ")->text(), QStringLiteral("000033"));
    preenche("txtGRG", QStringLiteral("4"));
    QCOMPARE(gravar(), QString());
    // TotalGeral 12345678000 is 1.234.567,80 with four implied decimals; the typed 14052024 and
    // 000509 come back as 2024-05-14 and 00:05:09.
    QCOMPARE(valor(QStringLiteral("SELECT Denominacao || ' ' || CRZ || ' ' || GRG || ' ' || TotalGeral || ' ' || "
                                  "DataMovimento || ' ' || DataFinal || ' ' || HoraFinal FROM DocumentosECF"))
                 .toString(),
             QStringLiteral("RG 33 4 12345678000 2024-05-13 2024-05-14 00:05:09"));
    // Showing a stored document opens its kind's fields.
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QVERIFY(aberto("txtGRG") && !aberto("txtCRZ"));
  }

  // Typing the COO of a stored document of the same company and printer opens that one for changing.
  void cooGravadoAbreDocumento() {
    prepara();
    // Stored through gravaDocumentoECF on printer 1; the second row, printer 2 with COO 60, goes
    // in by plain SQL.
    DocumentoECF z;
    z.empresaID = 1;
    z.ecfEmpresaID = 1;
    z.coo = 50;
    z.denominacao = QStringLiteral("RZ");
    z.crz = 9;
    QString erro;
    QVERIFY2(gravaDocumentoECF(base->dados().conPrincipal, z, std::nullopt, &erro), qPrintable(erro));
    QVERIFY(
        base->executa(QStringLiteral("INSERT INTO DocumentosECF (EmpresaID, ECFEmpresaID, COO) VALUES (1, 2, 60)")));
    abre();
    // COO 50 on printer 1 loads the stored row: the state moves to editing, CRZ 9 comes from the
    // database, and CRZ opens because the stored kind is RZ although LX was picked.
    novo("LX", QStringLiteral("50"));
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QCOMPARE(tela->documentoAtual(), std::optional(ChaveDocumentoECF{1, 1, 50}));
    QCOMPARE(tela->documento().crz, std::optional(9));
    QCOMPARE(focado(), QStringLiteral("txtCOO"));
    QVERIFY(aberto("txtCRZ"));
    // The same COO on another printer is another document.
    bt("btCancela")->click();
    // COO 60 is stored only for printer 2, so on printer 1 this stays an insertion and the save
    // adds a third row.
    novo("LX", QStringLiteral("60"));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(gravar(), QString());
    QCOMPARE(documentos(), 3);
  }

  // New takes the only company, and its printer when it has only one.
  void novoComUmaEmpresa_data() {
    // esperado is the printer id new preselects: 1 with a single printer, 0 with two, when the
    // combo shows index -1.
    QTest::addColumn<int>("ecfs");
    QTest::addColumn<int>("esperado");
    QTest::newRow("um ECF") << 1 << 1;
    QTest::newRow("dois ECFs") << 2 << 0;
  }
  void novoComUmaEmpresa() {
    QFETCH(int, ecfs);
    QFETCH(int, esperado);
    prepara(ecfs);
    abre();
    bt("btNovo")->click();
    QCOMPARE(tela->documento().empresaID, 1);
    QCOMPARE(tela->documento().ecfEmpresaID, esperado);
    QCOMPARE(lk("lkECF")->currentIndex(), esperado ? 0 : -1);
    QCOMPARE(bt("btnEscolheEmpresa")->text(), QStringLiteral("Empresa 1"));
    // Focus lands on the printer list whether or not a printer was preselected.
    QCOMPARE(focado(), QStringLiteral("lkECF"));
  }

  void novoComDuasEmpresasAbreEscolha() {
    prepara(1, true);
    abre();
    bool abriu = false;
    // The company chooser is rejected as soon as it opens, leaving the new document with company
    // 0.
    quandoAbrir<TfrmEscolheEmpresa>([&abriu](TfrmEscolheEmpresa *d) {
      abriu = true;
      d->reject();
    });
    bt("btNovo")->click();
    QVERIFY(abriu);
    // Focus returns to the screen after the dialog closes, before typing into it.
    tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    QCOMPARE(tela->documento().empresaID, 0);
    // Without a company the database refuses the document; the edit goes on with what was typed.
    escolhe("lkTipoDocumento", QStringLiteral("LX"));
    preenche("txtCOO", QStringLiteral("7"));
    // Only the start of the message is checked.
    QVERIFY(gravar().startsWith(QStringLiteral("Ocorreu um erro na gravação do Documento!")));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    // The typed 7 stays in the field, padded to 000007.
    QCOMPARE(txt("txtCOO")->text(), QStringLiteral("000007"));
    QCOMPARE(documentos(), 0);
  }

  // Enter in GNF saves a leitura X (or memória fiscal) and moves on from a relatório gerencial; Enter in the
  // ICMS cancellation saves a redução Z.
  void enterNoGNFEnoCancelamento() {
    prepara();
    abre();
    novo("LX", QStringLiteral("10"));
    // sai is false so focus stays in GNF and Return, not Tab, is what leaves it.
    preenche("txtGNF", QStringLiteral("3"), false);
    respostas->limpa();
    QTest::keyClick(txt("txtGNF"), Qt::Key_Return);
    // The save raised no message.
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(valor(QStringLiteral("SELECT Denominacao || ' ' || GNF FROM DocumentosECF")).toString(),
             QStringLiteral("LX 3"));

    novo("RG", QStringLiteral("11"));
    txt("txtCOO")->setFocus();
    QTest::keyClick(txt("txtCOO"), Qt::Key_Return); // every other field moves on with Enter
    QCOMPARE(focado(), QStringLiteral("txtGNF"));
    preenche("txtGNF", QStringLiteral("4"), false);
    QTest::keyClick(txt("txtGNF"), Qt::Key_Return);
    // For RG, Return in GNF moves focus to GRG instead of saving.
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(focado(), QStringLiteral("txtGRG"));

    // The unsaved RG with COO 11 is turned into an RZ before saving.
    escolhe("lkTipoDocumento", QStringLiteral("RZ"));
    preenche("txtCancelamento", QStringLiteral("1,5"), false);
    QTest::keyClick(txt("txtCancelamento"), Qt::Key_Return);
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    // 1,5 is stored as 15000, four implied decimals as with the total.
    QCOMPARE(valor(QStringLiteral("SELECT CancelamentoICMS FROM DocumentosECF WHERE COO = 11")).toInt(), 15000);
    // While browsing Enter in the cancellation does nothing.
    txt("txtCancelamento")->setFocus();
    QTest::keyClick(txt("txtCancelamento"), Qt::Key_Return);
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(focado(), QStringLiteral("txtCancelamento"));
  }

  // A COO of 0 counts as empty: the save is refused and the edit goes on.
  void cooZeroRecusado_data() {
    QTest::addColumn<QString>("coo");
    QTest::newRow("vazio") << QString();
    QTest::newRow("zero") << QStringLiteral("0");
  }
  void cooZeroRecusado() {
    QFETCH(QString, coo);
    prepara();
    abre();
    // No COO is typed here; each row then types an empty string or 0.
    novo("LX");
    preenche("txtCOO", coo);
    QCOMPARE(gravar(), QStringLiteral("O campo COO é de preenchimento obrigatório!"));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    // Focus goes back to the COO field after the refusal.
    QCOMPARE(focado(), QStringLiteral("txtCOO"));
    QCOMPARE(documentos(), 0);
  }

  // Changing a document's COO replaces it; Delete asks and removes it; the toolbar then needs a document.
  void alteraEExclui() {
    prepara();
    abre();
    // With no document shown, change, delete and search start disabled.
    QVERIFY(!bt("btAltera")->isEnabled() && !bt("btExclui")->isEnabled() && !bt("btPesquisa")->isEnabled());
    novo("MF", QStringLiteral("5"));
    QCOMPARE(gravar(), QString());
    QVERIFY(bt("btAltera")->isEnabled() && bt("btPesquisa")->isEnabled());
    bt("btAltera")->click();
    // Changing the COO from 5 to 6 leaves one row holding 6 instead of adding one.
    preenche("txtCOO", QStringLiteral("6"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT group_concat(COO) FROM DocumentosECF")).toString(), QStringLiteral("6"));
    respostas->limpa();
    // Answered No, the first delete keeps the row; answered Yes, the second removes it.
    respostas->responde(BotaoNao);
    bt("btExclui")->click();
    QCOMPARE(documentos(), 1);
    respostas->responde(BotaoSim);
    bt("btExclui")->click();
    QCOMPARE(respostas->mensagens().last().titulo, QStringLiteral("Exclusão de Documentos"));
    QCOMPARE(respostas->textos().last(), QStringLiteral("Deseja remover este Documento ?"));
    QCOMPARE(documentos(), 0);
    // With the table empty again, change and delete are disabled.
    QVERIFY(!bt("btAltera")->isEnabled() && !bt("btExclui")->isEnabled());
  }

  // A COO already stored for the printer chosen after it was typed is refused at save with a message naming it;
  // the document stays as typed, with the cursor on "COO".
  void cooOcupadoRecusado() {
    prepara();
    // An LX with COO 7 on printer 2; the RZ below is typed with COO 7 while printer 1 is chosen,
    // so no stored document opens then.
    QCOMPARE(umDocumentoECF(1, 2, 7).tipo(QStringLiteral("LX")).grava(base->dados().conPrincipal), QString());
    abre();
    novo("RZ", QStringLiteral("7"));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    preenche("txtCRZ", QStringLiteral("12"));
    // Moving to printer 2 after the COO makes the key clash, which only the save detects.
    escolhe("lkECF", 2);
    const DocumentoECF antes = tela->documento();
    QCOMPARE(antes.chave(), (ChaveDocumentoECF{1, 2, 7}));
    QCOMPARE(gravar(), QStringLiteral("Já existe um Documento com o COO 000007 neste ECF!\n\n"
                                      "Informe o COO deste documento."));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    // The screen's document equals the one taken before the save, CRZ 12 included.
    QCOMPARE(tela->documento(), antes);
    QCOMPARE(focado(), QStringLiteral("txtCOO"));
    QCOMPARE(documentos(), 1);
    preenche("txtCOO", QStringLiteral("8"));
    QCOMPARE(gravar(), QString());
    // The retyped COO 8 is saved on printer 2 with the CRZ typed before the refusal.
    QCOMPARE(valor(QStringLiteral("SELECT CRZ FROM DocumentosECF WHERE ECFEmpresaID = 2 AND COO = 8")).toInt(), 12);
  }

  // The search by kind lists only that kind; Delete in the kind lists every kind again; OK moves the screen.
  void pesquisaPorTipo() {
    prepara();
    // Company 1, printer 1: COO 1 and 3 as RZ, COO 2 as LX.
    for (const auto &[coo, tipo] : {std::pair{1, "RZ"}, std::pair{2, "LX"}, std::pair{3, "RZ"}})
      QCOMPARE(umDocumentoECF(1, 1, coo).tipo(QLatin1String(tipo)).grava(base->dados().conPrincipal), QString());
    TfrmPesqDocECF dialogo(base->dados());
    // With no kind chosen the search lists all three.
    QCOMPARE(dialogo.resultado().rowCount(), 3);
    auto *tipo = dialogo.findChild<QComboBox *>(QStringLiteral("lkTipoDocumento"));
    tipo->setCurrentIndex(tipo->findData(QStringLiteral("LX")));
    QCOMPARE(dialogo.resultado().rowCount(), 1);
    // The single LX row, COO 2, becomes the dialog's current key.
    QCOMPARE(dialogo.chave(), std::optional(ChaveDocumentoECF{1, 1, 2}));
    QCOMPARE(dialogo.resultado().record(0).value(QStringLiteral("TipoDocumento")).toString(),
             QStringLiteral("Leitura X"));
    tipo->setFocus();
    // Delete clears the kind to index -1 and the list widens back to all three.
    QTest::keyClick(tipo, Qt::Key_Delete);
    QCOMPARE(tipo->currentIndex(), -1);
    QCOMPARE(dialogo.resultado().rowCount(), 3);

    abre();
    // The dialog opened by btPesquisa is given COO 3 and accepted, so the screen moves to that RZ
    // and opens its fields.
    quandoAbrir<TfrmPesqDocECF>([](TfrmPesqDocECF *d) {
      auto *coo = d->findChild<QLineEdit *>(QStringLiteral("txtCOO"));
      digita(coo, QStringLiteral("3"));
      d->accept();
    });
    bt("btPesquisa")->click();
    QCOMPARE(tela->documentoAtual(), std::optional(ChaveDocumentoECF{1, 1, 3}));
    QVERIFY(aberto("txtCRZ"));
  }
};

QUARELA_TESTE(TesteTelaDocumentosECF)
#include "tst_teladocumentosecf.moc"
