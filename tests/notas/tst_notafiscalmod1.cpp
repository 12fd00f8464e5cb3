/*
 * Qt Test suite that drives the Model 1 nota fiscal entry screen through its widgets, looked up by
 * object name. Each test seeds a fresh database with companies, participants, products or stored
 * notas, opens the screen, types into fields, clicks buttons or sends keys. It then checks the
 * screen state, the focused field, the messages recorded by the canned-response helper, and the
 * rows written to the database. prepara must run first in each test, because it builds the
 * database that abre, grava and valor use. Data-driven tests pair a _data function with QFETCH
 * rows, mostly over the installation profile, which the first company's CNPJ selects.
 */
#include "Construtores.h"
#include "DadosTeste.h"
#include "FixturasNotas.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "TelaNotaTeste.h"
#include "Testes.h"
#include "core/FuncoesBanco.h"
#include "core/Texto.h"
#include "notas/telas/NotaFiscalMod1.h"
#include "registers/telas/CadPessoas.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

// Lets QTest::addColumn<PerfilInstalacao> and QFETCH carry the enum in the QVariant-based test
// data tables.
Q_DECLARE_METATYPE(PerfilInstalacao)

namespace {

// CnpjA and CnpjB are written by prepara as the two special installation CNPJs; CnpjOutra matches
// neither, so a company with it runs as the ordinary installation.
const QString CnpjA = QStringLiteral("11.444.777/0001-61");
const QString CnpjB = QStringLiteral("45.723.174/0001-10");
const QString CnpjOutra = QStringLiteral("11.222.333/0001-81");

// Any profile other than A or B falls through to CnpjOutra, so the default PerfilInstalacao::Outra
// always yields an installation that is neither special one.
QString cnpjDoPerfil(PerfilInstalacao perfil) {
  return perfil == PerfilInstalacao::A ? CnpjA : perfil == PerfilInstalacao::B ? CnpjB : CnpjOutra;
}

} // namespace

// The fixture base is a private base, as is the default for a class, so its helpers (abre,
// preenche, gravar, valor, tela, respostas) are reachable only from inside this class. Q_OBJECT
// lets QtTest find the private slots as test functions.
class TesteNotaFiscalMod1 : public QObject, TelaNotaTeste<TfrmNotaFiscalMod1> {
  Q_OBJECT

  // A database whose first company decides the installation; natures 101 (saída) and 201 (entrada).
  void prepara(PerfilInstalacao perfil = PerfilInstalacao::Outra, const QList<int> &empresas = {1}) {
    // The INI text switches UtilizaPL off and names both special CNPJs, so the profile then
    // depends only on the CNPJ given to the first company below.
    base = std::make_unique<DadosTeste>("[Dados]\nUtilizaPL=0\n[Instalacao]\nCnpjEspecialA=" + CnpjA.toUtf8() +
                                        "\nCnpjEspecialB=" + CnpjB.toUtf8() + "\n");
    // A failing QVERIFY here returns only from prepara; QtTest has already recorded the failure,
    // but the calling test function keeps running.
    QVERIFY(base->ok());
    // Only the first id in the list gets the profile's CNPJ; the others get a fixed third CNPJ, so
    // extra companies never change the installation. An empty list, as in semEmpresa, writes no
    // company at all.
    for (int empresa : empresas) {
      QCOMPARE(umaEmpresa(empresa)
                   .cnpj(empresa == empresas.first() ? cnpjDoPerfil(perfil) : QStringLiteral("34.028.316/0001-03"))
                   .simplesNacional(false)
                   .grava(base->dados().conPrincipal),
               QString());
    }
    // The session CNPJ is set to the profile's as well, which still happens when no company row
    // was written.
    base->dados().CNPJ = cnpjDoPerfil(perfil);
    // The '5.102' / 'Venda' pair is the CFOP that items typed by preencheItem use: typed as 5102,
    // it comes back as 5.102 in itemAtualizaTotais.
    preparaBase(QStringLiteral("('5.102', 'Venda')"));
  }

  // Stores a whole document straight through gravaNota, bypassing the screen, and fails the test
  // with the database's error text when the write is refused.
  void grava(const DocumentoNota &documento) {
    QString erro;
    QVERIFY2(gravaNota(base->dados().conPrincipal, documento, std::nullopt, &erro), qPrintable(erro));
  }

  // Types an item through the entry row and adds it.
  void incluiItem(const QString &quantidade, const QString &valorUnit, const QString &icms = {},
                  const QString &reducao = {}) {
    preencheItem(quantidade, valorUnit, icms, reducao);
    // btnIncProd is the "+" button; a refusal does not stop the helper, it only shows up as a
    // message in respostas and as an unchanged item count.
    bt("btnIncProd")->click();
  }

  // Types an item through the entry row, without adding it.
  void preencheItem(const QString &quantidade, const QString &valorUnit, const QString &icms = {},
                    const QString &reducao = {}) {
    // The code, description and CFOP are always the same, so tests that add several items through
    // this helper differ only in quantity, price and rates.
    preenche("txtCodProd", QStringLiteral("X1"));
    preenche("txtDescProd", QStringLiteral("Parafuso"));
    preenche("txtCFOP", QStringLiteral("5102"));
    auto *st = tela->findChild<QComboBox *>(QStringLiteral("cbST"));
    // The situation combo is chosen by its item data "000", not by its visible text; findData
    // gives -1 when absent, which would clear the selection.
    st->setCurrentIndex(st->findData(QStringLiteral("000")));
    preenche("txtUnidProd", QStringLiteral("UN"));
    preenche("txtQtdeProd", quantidade);
    preenche("txtVlUnitProd", valorUnit);
    // ICMS and reduction are typed only when given, so otherwise those fields keep whatever the
    // entry row already holds.
    if (!icms.isEmpty())
      preenche("txtPercICMSProd", icms);
    if (!reducao.isEmpty())
      preenche("txtPercRedICMS", reducao);
  }

  // A new nota of company 1, series 1, with one item and a complete recipient, ready to be saved.
  void novaNotaCompleta(const QString &emissao = QStringLiteral("05032024")) {
    // The series is typed first because leaving it makes the screen propose the number: 000001 on
    // an empty database (numeroPropostoAposGravar).
    bt("btNovo")->click();
    preenche("txtSerie", QStringLiteral("1"));
    // Dates are typed as eight bare digits, ddmmyyyy; the default is 05/03/2024, used for both
    // emission and exit.
    preenche("dtDataEmissao", emissao);
    preenche("dtDataSaida", emissao);
    // UF is typed in lower case on purpose; the screen upper-cases it when the field is left
    // (checked in checksDeGravacaoEmOrdem).
    for (auto [nome, texto] :
         {std::pair{"txtNome", "Casa Lar Ltda"}, std::pair{"txtEndereco", "Rua Um"}, std::pair{"txtNumero", "10"},
          std::pair{"txtBairro", "Centro"}, std::pair{"txtMunicipio", "Campinas"}, std::pair{"txtUF", "sp"}})
      preenche(nome, QString::fromLatin1(texto));
    // One item of 2 × 10 gives a product total of 20,00, stored raw as 200000 (the invoice value
    // checked in faturaAutomaticaNaInstalacaoA).
    incluiItem(QStringLiteral("2"), QStringLiteral("10"));
  }

private slots:
  // QtTest calls cleanup after every test function and after every data row, so each run starts
  // from limpa's reset state.
  void cleanup() { limpa(); }

  // Saving walks its checks in order: each failure shows its message, focuses its field and keeps the edit.
  void checksDeGravacaoEmOrdem() {
    prepara();
    abre();
    bt("btNovo")->click();
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    // A new record enters Inserindo with the focus on the series, the field that drives the number
    // proposal.
    QCOMPARE(focado(), QStringLiteral("txtSerie"));
    preenche("txtSerie", QStringLiteral("1"));
    // Leaving the series proposes the number zero-padded to six digits: with no stored nota the
    // first one is 1, shown as 000001.
    QCOMPARE(txt("txtNotaFiscal")->text(), QStringLiteral("000001"));

    // Each refusal is met and then fixed, so every fill moves the save to the next check; the
    // order of these steps is the order the screen checks in.
    recusaGravar(QStringLiteral("O campo Data da Emissão é de preenchimento obrigatório!"),
                 QStringLiteral("dtDataEmissao"));
    preenche("dtDataEmissao", QStringLiteral("30092007"));
    recusaGravar(QStringLiteral("O campo Data da Saída/Entrada é de preenchimento obrigatório!"),
                 QStringLiteral("dtDataSaida"));
    preenche("dtDataSaida", QStringLiteral("30092007"));
    // 30/09/2007 passes both required-date checks but is refused as earlier than 01/10/2007 on the
    // default profile; 01/10/2007 is the first date accepted.
    recusaGravar(QStringLiteral("Não é possível lançar notas anteriores a 01/10/2007!"),
                 QStringLiteral("dtDataEmissao"));
    QCOMPARE(respostas->mensagens().first().icone, Icone::Erro);
    preenche("dtDataEmissao", QStringLiteral("01102007"));
    // The product check comes before every recipient field, so the item has to be added before the
    // CEP and name checks can be reached.
    recusaGravar(QStringLiteral("Não é possível cadastrar uma Nota Fiscal sem produtos!"), {});
    incluiItem(QStringLiteral("2"), QStringLiteral("10"));
    QCOMPARE(tela->documento().itens.size(), 1);
    // "0131" is an incomplete CEP and is refused; the 8-digit form with its dash is accepted and
    // stored exactly as typed.
    preenche("txtCEP", QStringLiteral("0131"));
    recusaGravar(QStringLiteral("O campo CEP não está preenchido corretamente!"), {});
    preenche("txtCEP", QStringLiteral("01310-100"));
    recusaGravar(QStringLiteral("O campo Nome do Destinatário é de preenchimento obrigatório!"),
                 QStringLiteral("txtNome"));
    preenche("txtNome", QStringLiteral("Casa Lar Ltda"));
    recusaGravar(QStringLiteral("O campo Endereço do Destinatário é de preenchimento obrigatório!"),
                 QStringLiteral("txtEndereco"));
    for (auto [nome, texto] : {std::pair{"txtEndereco", "Rua Um"}, std::pair{"txtNumero", "10"},
                               std::pair{"txtBairro", "Centro"}, std::pair{"txtMunicipio", "Campinas"}})
      preenche(nome, QString::fromLatin1(texto));
    recusaGravar(QStringLiteral("O campo UF do Destinatário é de preenchimento obrigatório!"), QStringLiteral("txtUF"));
    preenche("txtUF", QStringLiteral("sp"));
    QCOMPARE(txt("txtUF")->text(), QStringLiteral("SP"));

    // Freight: empty passes the range check but not the required field; 3 fails the range; 0 passes both.
    preenche("txtFrete", QString());
    recusaGravar(QStringLiteral("O campo Modalidade do Frete é de preenchimento obrigatório!"),
                 QStringLiteral("txtFrete"));
    // 3 is outside the range the message allows; 0 is accepted and stored, as the query below
    // shows ("0|…").
    preenche("txtFrete", QStringLiteral("3"));
    recusaGravar(
        QStringLiteral("O campo Modalidade do Frete só pode conter os valores 1 - \"Frete por conta do emitente\" "
                       "ou 2 - \"Frete por conta do destinatário\"."),
        {});
    preenche("txtFrete", QStringLiteral("0"));
    // gravar returns an empty string when the save succeeds, and the screen goes back to browsing.
    QCOMPARE(gravar(), QString());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    // Dates are stored in ISO form: 01/10/2007 typed as 01102007 reads back as 2007-10-01.
    QCOMPARE(valor(QStringLiteral("SELECT ModalidadeFrete || '|' || DataEmissao || '|' || UF || '|' || CEP "
                                  "FROM NotasFiscais WHERE NotaFiscalID = 1 AND Serie = 1"))
                 .toString(),
             QStringLiteral("0|2007-10-01|SP|01310-100"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ItensNotaFiscal WHERE NotaFiscalID = 1")).toInt(), 1);
    // notaAtual holds the key of the saved nota, so the screen stays on the record just written.
    QCOMPARE(tela->notaAtual()->notaFiscalID, 1);
  }

  // Money, quantity and rate fields take only a number with the decimal comma: letters never enter, a
  // typed point is the comma, and a value that is no number is refused when the field is left, naming it.
  void valoresDigitados() {
    prepara();
    abre();
    bt("btNovo")->click();
    // "ab5.00": the letters never enter and the point becomes the comma, leaving 5,00, and the
    // document's freight is updated at once.
    preenche("txtValorFrete", QStringLiteral("ab5.00"));
    QCOMPARE(txt("txtValorFrete")->text(), QStringLiteral("5,00"));
    QCOMPARE(tela->documento().nota.frete.value_or(Dinheiro()),
             *Dinheiro::deTexto(u"5", Arredondamento::MeioAfastandoDoZero));
    // With no items the nota total is the freight alone, 5,00.
    QCOMPARE(txt("txtTotalNota")->text(), QStringLiteral("5,00"));
    preenche("txtQtdeProd", QStringLiteral("abc"));
    QCOMPARE(txt("txtQtdeProd")->text(), QString());
    // Quantity takes three decimals: 9.877 becomes 9,877 with no message.
    preenche("txtQtdeProd", QStringLiteral("9.877"));
    QCOMPARE(txt("txtQtdeProd")->text(), QStringLiteral("9,877"));
    QCOMPARE(respostas->textos(), QStringList());
    // A lone comma is no number: leaving the field names its label ("ICMS") and its 2 decimal
    // places, and the focus stays in it.
    preenche("txtPercICMSProd", QStringLiteral(","));
    QCOMPARE(respostas->textos(),
             QStringList{QString::fromUtf8("O valor informado no campo \"ICMS\" é inválido: digite um número com "
                                           "até 2 casas decimais, com a vírgula decimal.")});
    QCOMPARE(focado(), QStringLiteral("txtPercICMSProd"));
    preenche("txtPercICMSProd", QStringLiteral("18"));
    QCOMPARE(txt("txtPercICMSProd")->text(), QStringLiteral("18"));
    respostas->limpa();
    // The insurance field allows 4 decimals, so its message names 4, against 2 for ICMS.
    preenche("txtValorSeguro", QStringLiteral(","));
    QCOMPARE(respostas->textos(),
             QStringList{QString::fromUtf8("O valor informado no campo \"VALOR DO SEGURO\" é inválido: digite um "
                                           "número com até 4 casas decimais, com a vírgula decimal.")});
    QCOMPARE(focado(), QStringLiteral("txtValorSeguro"));
    // A value that reaches "+" without leaving its field is refused there, naming the field.
    respostas->limpa();
    preenche("txtValorSeguro", QStringLiteral("1"));
    preenche("txtCodProd", QStringLiteral("P1"));
    // setText skips the leave check, so only the "+" handler can refuse this quantity; it names
    // QUANTID. and adds no item.
    txt("txtQtdeProd")->setText(QStringLiteral(","));
    bt("btnIncProd")->click();
    QCOMPARE(respostas->textos().size(), 1);
    QVERIFY(respostas->textos().first().startsWith(
        QString::fromUtf8("O valor informado no campo \"QUANTID.\" é inválido")));
    QCOMPARE(tela->documento().itens.size(), 0);
  }

  // The telephone, dates and time of the nota are typed as digits; the telephone takes the 14-character form.
  void foneDataEHoraDigitados() {
    prepara();
    abre();
    novaNotaCompleta();
    preenche("txtFrete", QStringLiteral("1"));
    // Eleven digits become the 14-character form: area code in parentheses, five digits, dash,
    // four digits.
    preenche("txtFone", QStringLiteral("11987654321"));
    QCOMPARE(txt("txtFone")->text(), QStringLiteral("(11)98765-4321"));
    // "1430" becomes 14:30:00, with the seconds filled with zero, and the document gets QTime(14,
    // 30).
    preenche("dtHoraSaida", QStringLiteral("1430"));
    QCOMPARE(txt("dtHoraSaida")->text(), QStringLiteral("14:30:00"));
    QCOMPARE(tela->documento().nota.horaSaida, QTime(14, 30));
    // 31/02/2024 is no real date, so leaving the field refuses it in the dd/mm/aaaa message and
    // keeps the focus there.
    preenche("dtDataSaida", QStringLiteral("31022024"));
    QCOMPARE(respostas->textos(),
             QStringList{QString::fromUtf8("A data informada no campo \"DATA DA SAÍDA/ENTRADA\" é inválida: digite "
                                           "dd/mm/aaaa.")});
    QCOMPARE(focado(), QStringLiteral("dtDataSaida"));
    // Left without its check (another window took the focus), the date is still checked at save.
    txt("txtNome")->setFocus(Qt::ActiveWindowFocusReason);
    respostas->limpa();
    // The save returns the same message as the leave check, puts the focus back on the date and
    // stays in Inserindo.
    QCOMPARE(gravar(), QString::fromUtf8("A data informada no campo \"DATA DA SAÍDA/ENTRADA\" é inválida: digite "
                                         "dd/mm/aaaa."));
    QCOMPARE(focado(), QStringLiteral("dtDataSaida"));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    preenche("dtDataSaida", QStringLiteral("06032024"));
    QCOMPARE(gravar(), QString());
    // The phone is stored as shown, the time as hh:mm:ss and the date in ISO form.
    QCOMPARE(
        valor(QStringLiteral("SELECT Telefone || '|' || HoraSaida || '|' || DataSaida FROM NotasFiscais")).toString(),
        QStringLiteral("(11)98765-4321|14:30:00|2024-03-06"));
  }

  // Without a company the first check stops the save.
  void semEmpresa() {
    // An empty company list writes no company row, and the company check runs before the series
    // and the dates.
    prepara(PerfilInstalacao::Outra, {});
    abre();
    bt("btNovo")->click();
    QCOMPARE(gravar(), QStringLiteral("Selecione a empresa desta Nota Fiscal!"));
    QCOMPARE(focado(), QStringLiteral("btnEscolheEmpresa"));
    QCOMPARE(bt("btnEscolheEmpresa")->text(), QStringLiteral("Clique aqui para selecionar a empresa"));
  }

  // Only installation A may save a nota dated before 01/10/2007; B and the other installation
  // refuse it.
  void dataAnteriorPorPerfil_data() {
    QTest::addColumn<PerfilInstalacao>("perfil");
    QTest::addColumn<bool>("grava");
    QTest::newRow("A") << PerfilInstalacao::A << true;
    QTest::newRow("B") << PerfilInstalacao::B << false;
    QTest::newRow("other") << PerfilInstalacao::Outra << false;
  }
  // A nota dated 30/09/2007 is saved only on installation A.
  void dataAnteriorPorPerfil() {
    QFETCH(PerfilInstalacao, perfil);
    QFETCH(bool, grava);
    prepara(perfil);
    abre();
    novaNotaCompleta(QStringLiteral("30092007"));
    // Whether the save was accepted is checked twice: by gravar's text and by the row count in
    // NotasFiscais.
    QCOMPARE(gravar(), grava ? QString() : QStringLiteral("Não é possível lançar notas anteriores a 01/10/2007!"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM NotasFiscais")).toInt(), grava ? 1 : 0);
  }

  // tipo 1 is saída and 0 is entrada; nature 101 has Tipo 2 and 201 has Tipo 1. For example, saída
  // (1) + 1 = 2 matches 101, while 201 is refused.
  void naturezaDoTipo_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("natureza");
    QTest::addColumn<bool>("valida");
    QTest::newRow("saída, nature of type 2") << 1 << 101 << true;
    QTest::newRow("saída, nature of type 1") << 1 << 201 << false;
    QTest::newRow("entrada, nature of type 1") << 0 << 201 << true;
    QTest::newRow("entrada, nature of type 2") << 0 << 101 << false;
  }
  // A nota needs a nature whose Tipo is the nota's Tipo plus 1.
  void naturezaDoTipo() {
    QFETCH(int, tipo);
    QFETCH(int, natureza);
    QFETCH(bool, valida);
    prepara();
    // The invalid pairs are written straight through gravaNota, so the nature check is met only
    // when the screen saves, not when it opens.
    DocumentoNota documento = documentoValido(7);
    documento.nota.tipo = tipo;
    documento.nota.contabilID = natureza;
    grava(documento);
    abre();
    // The direction radio shows the stored type: rbEntrada is checked only for tipo 0.
    QCOMPARE(tela->findChild<QRadioButton *>(QStringLiteral("rbEntrada"))->isChecked(), tipo == 0);
    bt("btAltera")->click();
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    // On refusal the focus goes to the nature lookup and the screen keeps editing; on success it
    // returns to browsing.
    QCOMPARE(gravar(), valida ? QString() : QStringLiteral("Natureza da operação inválida!"));
    if (!valida)
      QCOMPARE(focado(), QStringLiteral("lkContabil"));
    QCOMPARE(tela->estado(), valida ? EstadoRegistro::Navegando : EstadoRegistro::Editando);
  }

  // A cancelled nota shows the banner and needs a reason of at least 15 characters to be saved again.
  void canceladaPedeMotivo() {
    prepara();
    DocumentoNota documento = documentoValido(3);
    documento.nota.cancelada = true;
    // A reason shorter than 15 characters can still be stored through gravaNota; only the screen's
    // save enforces the length.
    documento.nota.motivoCancelamento = QStringLiteral("erro");
    grava(documento);
    abre();
    QVERIFY(tela->findChild<QLabel *>(QStringLiteral("plCancelada"))->isVisible());
    QCOMPARE(tela->findChild<QLabel *>(QStringLiteral("plCancelada"))->text(), QStringLiteral("CANCELADA"));
    bt("btAltera")->click();
    // "  nota errada  " is 15 characters with its spaces but 11 without them, so the spaces are
    // trimmed before the length is counted.
    preenche("txtMotivoCancelamento", QStringLiteral("  nota errada  "));
    QCOMPARE(gravar(), QStringLiteral("Campo Motivo do Cancelamento deve conter no mínimo 15 caracteres!"));
    QCOMPARE(focado(), QStringLiteral("txtMotivoCancelamento"));
    // "nota emitida errada" has 19 characters and is saved exactly as typed.
    preenche("txtMotivoCancelamento", QStringLiteral("nota emitida errada"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT MotivoCancelamento FROM NotasFiscais")).toString(),
             QStringLiteral("nota emitida errada"));

    // A nota not cancelled hides the banner.
    grava(documentoValido(4));
    // Reopening shows the highest-numbered stored nota (as navegacaoEComandos shows), here 4,
    // which is not cancelled.
    tela.reset();
    abre();
    QVERIFY(!tela->findChild<QLabel *>(QStringLiteral("plCancelada"))->isVisible());
  }

  // All three profiles copy company, series and nature; only B replaces the copied dates with
  // today's date.
  void repetirDados_data() {
    QTest::addColumn<PerfilInstalacao>("perfil");
    QTest::addColumn<bool>("hoje");
    QTest::newRow("other") << PerfilInstalacao::Outra << false;
    QTest::newRow("A") << PerfilInstalacao::A << false;
    QTest::newRow("B") << PerfilInstalacao::B << true;
  }
  // With RepetirDados a new nota takes the shown nota's company, series, nature and dates (today on B)
  // and the next number of that company and series.
  void repetirDados() {
    QFETCH(PerfilInstalacao, perfil);
    QFETCH(bool, hoje);
    // Companies 1 and 3 exist; company 1 sets the profile, and the shown nota belongs to company
    // 3.
    prepara(perfil, {1, 3});
    QVERIFY(base->executa(QStringLiteral("UPDATE Parametros SET RepetirDados = 1")));
    DocumentoNota anterior = documentoValido(41);
    anterior.nota.empresaID = 3;
    anterior.nota.serie = 2;
    grava(anterior);
    abre();
    // The screen opens on the only stored nota, 41 of company 3, series 2.
    QCOMPARE(tela->notaAtual()->notaFiscalID, 41);
    bt("btNovo")->click();
    const NotaFiscal &nova = tela->documento().nota;
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(nova.empresaID, 3);
    QCOMPARE(nova.serie, 2);
    QCOMPARE(nova.contabilID, std::optional(101));
    // The proposed number agrees with ProximoNumeroNF called with the same company and series, and
    // is 41 + 1 = 42.
    QCOMPARE(nova.notaFiscalID, *ProximoNumeroNF(base->dados().conPrincipal, 3, 1, 2, 0));
    QCOMPARE(nova.notaFiscalID, 42);
    QCOMPARE(nova.dataEmissao, hoje ? QDate::currentDate() : anterior.nota.dataEmissao);
    QCOMPARE(nova.dataSaida, hoje ? QDate::currentDate() : anterior.nota.dataSaida);
    QCOMPARE(txt("dtDataEmissao")->text(), nova.dataEmissao.toString(QStringLiteral("dd/MM/yyyy")));
    // The company button shows id and name, "3 - Empresa 3", proving the company was copied to the
    // screen and not only to the document.
    QCOMPARE(bt("btnEscolheEmpresa")->text(), QStringLiteral("3 - Empresa 3"));
    QCOMPARE(focado(), QStringLiteral("txtSerie"));
  }

  // Typing the number of a stored nota abandons the new one and opens that nota for editing.
  void numeroExistenteAbreNota() {
    prepara();
    DocumentoNota existente = documentoValido(5);
    existente.nota.razaoSocial = QStringLiteral("Loja Existente");
    grava(existente);
    abre();
    bt("btNovo")->click();
    preenche("txtSerie", QStringLiteral("1"));
    // With nota 5 stored in series 1, leaving the series proposes 000006.
    QCOMPARE(txt("txtNotaFiscal")->text(), QStringLiteral("000006"));
    preenche("txtNome", QStringLiteral("Outro"));
    // Typing 5, a stored number, drops the name typed for the new nota and loads nota 5 in
    // Editando, without asking anything.
    preenche("txtNotaFiscal", QStringLiteral("5"));
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QCOMPARE(tela->notaAtual(), std::optional(existente.nota.chave()));
    QCOMPARE(txt("txtNome")->text(), QStringLiteral("Loja Existente"));
    QCOMPARE(focado(), QStringLiteral("txtNome"));
    QVERIFY(respostas->mensagens().isEmpty());
  }

  // Valid CPF and CNPJ are stored punctuated; a wrong or 13-digit entry is kept as typed, with its
  // message. Lower-case letters in a CNPJ are upper-cased.
  void documentoDigitado_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("CPF as bare digits") << "52998224725"
                                        << "529.982.247-25" << QString();
    QTest::newRow("CNPJ as bare digits") << "11444777000161"
                                         << "11.444.777/0001-61" << QString();
    QTest::newRow("wrong CPF") << "52998224724"
                               << "52998224724"
                               << "Este CPF está incorreto!";
    QTest::newRow("wrong CNPJ") << "11444777000162"
                                << "11444777000162"
                                << "Este CNPJ está incorreto!";
    QTest::newRow("13 digits") << "1234567890123"
                               << "1234567890123"
                               << "O número digitado não é CNPJ nem CPF!";
    QTest::newRow("CNPJ with letters typed in lower case") << "12.abc.345/01de-35"
                                                           << "12.ABC.345/01DE-35" << QString();
    QTest::newRow("wrong CNPJ with letters") << "12ABC34501DE36"
                                             << "12ABC34501DE36"
                                             << "Este CNPJ está incorreto!";
  }
  // A valid document is stored with its punctuation and fills the recipient from the participant with that
  // text; a wrong one keeps the digits, shows its message and keeps the focus.
  void documentoDigitado() {
    QFETCH(QString, digitado);
    QFETCH(QString, guardado);
    QFETCH(QString, mensagem);
    prepara();
    // Participant 1 holds the CPF row's document and participant 2 the lettered CNPJ's, so only
    // those two rows can fill the recipient.
    QCOMPARE(umParticipante(1)
                 .nome(QStringLiteral("Ana Souza"))
                 .documento(QStringLiteral("529.982.247-25"), QStringLiteral("ISENTO"))
                 .endereco(QStringLiteral("Rua Dois"), 22, QStringLiteral("Vila"))
                 .municipio(SaoPauloIBGE)
                 .cep(QStringLiteral("01310100"))
                 .grava(base->dados().conPrincipal),
             QString());
    QCOMPARE(umParticipante(2)
                 .nome(QStringLiteral("Nova Ltda"))
                 .documento(QStringLiteral("12.ABC.345/01DE-35"), QStringLiteral("ISENTO"))
                 .endereco(QStringLiteral("Rua Tres"), 3, QStringLiteral("Centro"))
                 .municipio(SaoPauloIBGE)
                 .cep(QStringLiteral("01310100"))
                 .grava(base->dados().conPrincipal),
             QString());
    abre();
    bt("btNovo")->click();
    preenche("txtCNPJCPF", digitado);
    QCOMPARE(respostas->textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(tela->documento().nota.cnpjCpf, guardado);
    QCOMPARE(txt("txtCNPJCPF")->text(), guardado);
    if (!mensagem.isEmpty())
      QCOMPARE(focado(), QStringLiteral("txtCNPJCPF"));
    // The recipient is filled only when the stored text equals a participant's document: the
    // bare-digit CNPJ row is valid but matches no participant, so its name stays empty.
    const bool achado = guardado == u"529.982.247-25";
    const bool comLetras = guardado == u"12.ABC.345/01DE-35";
    QCOMPARE(tela->documento().nota.razaoSocial, achado      ? QStringLiteral("Ana Souza")
                                                 : comLetras ? QStringLiteral("Nova Ltda")
                                                             : QString());
    if (achado) {
      QCOMPARE(tela->documento().nota.numero, std::optional(22));
      // The participant's CEP is stored as 01310100 and reaches the nota with its dash, as
      // 01310-100.
      QCOMPARE(tela->documento().nota.cep, QStringLiteral("01310-100"));
      QCOMPARE(txt("txtNome")->text(), QStringLiteral("Ana Souza"));
    }

    // The carrier's document is checked the same way.
    respostas->limpa();
    // Messages are cleared first, so the carrier field's result is checked on its own; it stores
    // the same text as the recipient field.
    preenche("txtCNPJCPFTransp", digitado);
    QCOMPARE(tela->documento().nota.cnpjTransp, guardado);
  }

  // With CadCliente, an unknown document opens the participant register with the name and document typed.
  void cadClienteAbreCadastro() {
    prepara();
    // CadCliente is switched on directly in Parametros, before the screen opens.
    QVERIFY(base->executa(QStringLiteral("UPDATE Parametros SET CadCliente = 1")));
    abre();
    bt("btNovo")->click();
    preenche("txtNome", QStringLiteral("Novo Cliente"));
    QString nome, documento;
    bool aberta = false;
    // Registers a handler for the participant register window that the next entry opens; the
    // handler records its state and fields, then cancels and closes it so control returns to the
    // nota screen.
    quandoAbrir<TfrmCadPessoas>(
        [&](TfrmCadPessoas *cadastro) {
          aberta = cadastro->estado() == EstadoRegistro::Inserindo;
          nome = cadastro->findChild<QLineEdit *>(QStringLiteral("txtNome"))->text();
          documento = cadastro->findChild<QLineEdit *>(QStringLiteral("txtCNPJCPF"))->text();
          cadastro->btCancelaClick();
          cadastro->close();
        },
        50);
    // The CPF is valid but matches no participant, which triggers the warning and the register
    // window.
    preenche("txtCNPJCPF", QStringLiteral("52998224725"));
    QVERIFY(aberta);
    QCOMPARE(respostas->textos().value(0), QStringLiteral("Cliente/Fornecedor não encontrado!"));
    QCOMPARE(respostas->mensagens().value(0).titulo, QStringLiteral("Aviso"));
    QCOMPARE(nome, QStringLiteral("Novo Cliente"));
    // Only the digits are compared, because the register may show the document punctuated.
    QCOMPARE(SomenteNumeros(documento), QStringLiteral("52998224725"));
    // The name typed before the lookup is kept, and the nota stays in insertion.
    QCOMPARE(tela->documento().nota.razaoSocial, QStringLiteral("Novo Cliente"));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
  }

  // Esc while editing asks; Yes drops the changes and stays open; Esc again closes the screen.
  void escCancelaEDepoisFecha() {
    prepara();
    grava(documentoValido(9));
    abre();
    // Typing on a stored nota starts editing by itself, without btAltera.
    preenche("txtNome", QStringLiteral("Mudado"), false);
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    // Queues Yes as the answer to the next question the screen asks.
    respostas->responde(BotaoSim);
    QTest::keyClick(txt("txtNome"), Qt::Key_Escape);
    QCOMPARE(respostas->textos(), QStringList{QStringLiteral("Deseja cancelar a edição do lançamento?")});
    QCOMPARE(respostas->mensagens().first().titulo, QStringLiteral("Sair"));
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QVERIFY(tela->isVisible());
    // Yes restores the stored values in the fields; the database was never written.
    QCOMPARE(txt("txtNome")->text(), QStringLiteral("Casa Lar Ltda"));
    QCOMPARE(valor(QStringLiteral("SELECT RazaoSocial FROM NotasFiscais")).toString(), QStringLiteral("Casa Lar Ltda"));
    // In browsing, Esc closes the screen at once.
    QTest::keyClick(txt("txtNome"), Qt::Key_Escape);
    QVERIFY(!tela->isVisible());
  }

  // An item typed in the entry row updates the tax fields and the totals; Cancelar drops it.
  void itemAtualizaTotais() {
    prepara();
    abre();
    bt("btNovo")->click();
    preenche("txtSerie", QStringLiteral("1"));
    // 10 × 12,3456 = 123,456, stored raw as 1234560 (four decimal places). 18% of it is 22,22208,
    // stored as 222221; the fields show 123,46 and 22,22.
    incluiItem(QStringLiteral("10"), QStringLiteral("12,3456"), QStringLiteral("18"));
    QCOMPARE(respostas->textos(), QStringList());
    const DocumentoNota &d = tela->documento();
    QCOMPARE(d.itens.size(), 1);
    // The CFOP typed as 5102 is stored with its point, as 5.102.
    QCOMPARE(d.itens[0].cfop, QStringLiteral("5.102"));
    QCOMPARE(d.nota.baseICMS, std::optional(Dinheiro::deBruto(1234560)));
    QCOMPARE(d.nota.valorICMS, std::optional(Dinheiro::deBruto(222221)));
    QCOMPARE(txt("txtVrProd")->text(), QStringLiteral("123,46"));
    QCOMPARE(txt("txtBaseICMS")->text(), QStringLiteral("123,46"));
    QCOMPARE(txt("txtValorICMS")->text(), QStringLiteral("22,22"));
    QVERIFY(txt("txtCodProd")->text().isEmpty());
    QCOMPARE(focado(), QStringLiteral("txtCodProd"));
    preenche("txtValorFrete", QStringLiteral("10"));
    // The nota total is the products plus the freight: 123,456 + 10 = 133,456, shown as 133,46.
    QCOMPARE(txt("txtTotalNota")->text(), QStringLiteral("133,46"));

    // Cancelar drops the unsaved item from the document, and ItensNotaFiscal stays empty.
    bt("btCancela")->click();
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QVERIFY(tela->documento().itens.isEmpty());
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ItensNotaFiscal")).toInt(), 0);
  }

  // When the database refuses the nota, its text is shown and the nota with its items stays pending.
  void gravacaoRecusadaMantemPendente() {
    prepara();
    // An SQLite trigger makes every item insert fail with the text 'item recusado'.
    QVERIFY(base->executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON ItensNotaFiscal "
                                         "BEGIN SELECT RAISE(ABORT, 'item recusado'); END")));
    abre();
    novaNotaCompleta();
    QVERIFY(gravar().contains(QStringLiteral("item recusado")));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(tela->documento().itens.size(), 1);
    // Not even the nota row is left after the refusal, while the screen keeps the nota and its
    // item in insertion.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM NotasFiscais")).toInt(), 0);
    QVERIFY(base->executa(QStringLiteral("DROP TRIGGER recusa")));
    // Once the trigger is dropped, the same pending nota saves with its one item.
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ItensNotaFiscal")).toInt(), 1);
  }

  // Deleting asks and removes the nota with its items and invoice.
  void exclusaoRemoveItensEFatura() {
    prepara();
    DocumentoNota documento = documentoValido(12);
    // An invoice of 20 reais is attached, so the deletion has to empty FaturasNotaFiscal as well.
    documento.fatura = FaturaNota{};
    documento.fatura->valor = Dinheiro::deReais(20);
    grava(documento);
    abre();
    // Queues Yes for the deletion question.
    respostas->responde(BotaoSim);
    bt("btExclui")->click();
    QCOMPARE(respostas->textos(), QStringList{QStringLiteral("Deseja remover esta Nota Fiscal?")});
    for (const char *tabela : {"NotasFiscais", "ItensNotaFiscal", "FaturasNotaFiscal"})
      QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)).toInt(), 0);
    // With nothing left to show there is no current nota, and the buttons fall back to those of an
    // empty screen.
    QVERIFY(!tela->notaAtual());
    QVERIFY(!bt("btAltera")->isEnabled());
    QVERIFY(bt("btNovo")->isEnabled());
  }

  void perfilDaInstalacao_data() {
    QTest::addColumn<PerfilInstalacao>("perfil");
    QTest::newRow("A") << PerfilInstalacao::A;
    QTest::newRow("B") << PerfilInstalacao::B;
    QTest::newRow("other") << PerfilInstalacao::Outra;
  }
  // Print button, invoice section, nature lookup and Simples combo follow the installation; 16 items at most
  // on A and B.
  void perfilDaInstalacao() {
    QFETCH(PerfilInstalacao, perfil);
    prepara(perfil);
    grava(documentoValido(1));
    abre();
    // A and B are the special installations; the other one is ordinary.
    const bool especial = perfil != PerfilInstalacao::Outra;
    // The print button is always visible but enabled only on A and B; the invoice box shows and
    // the nature lookup locks on the same condition.
    QCOMPARE(bt("btImprime")->isEnabled(), especial);
    QVERIFY(bt("btImprime")->isVisible());
    QCOMPARE(tela->findChild<QWidget *>(QStringLiteral("gbFatura"))->isVisible(), especial);
    QCOMPARE(tela->findChild<QComboBox *>(QStringLiteral("lkContabil"))->isEnabled(), !especial);
    QCOMPARE(tela->windowTitle(), QStringLiteral("Lançamento de Notas Fiscais - Modelo 1"));

    bt("btAltera")->click();
    // documentoValido(1) holds one item, so adding 2 to 16 brings the nota to exactly 16 items.
    for (int i = 2; i <= 16; ++i)
      incluiItem(QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(tela->documento().itens.size(), 16);
    QVERIFY(respostas->textos().isEmpty());
    // The 17th item is refused with a message on A and B, and accepted on the other installation.
    incluiItem(QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(tela->documento().itens.size(), especial ? 16 : 17);
    QCOMPARE(respostas->textos(),
             especial ? QStringList{QStringLiteral("Não é possível inserir mais do que 16 itens na nota fiscal")}
                      : QStringList());
  }
  // The buttons follow the state and the index; Ctrl+arrows move through the stored notas.
  void navegacaoEComandos() {
    prepara();
    abre();
    // Lists the enabled buttons in a fixed order joined by spaces, so a single string compare
    // checks all twelve buttons at once.
    const auto ativos = [this] {
      QStringList lista;
      for (const char *nome : {"btNovo", "btAltera", "btExclui", "btPesquisa", "btImprime", "btGrava", "btCancela",
                               "btPrimeiro", "btAnterior", "btProximo", "btUltimo", "btFechar"})
        if (bt(nome)->isEnabled())
          lista << QLatin1String(nome);
      return lista.join(u' ');
    };
    QCOMPARE(ativos(), QStringLiteral("btNovo btPesquisa btFechar"));
    // Resetting the screen makes the next abre load the notas written below.
    tela.reset();
    for (int numero : {1, 2, 3})
      grava(documentoValido(numero));
    abre();
    // The screen opens on the highest number, 3, so only the moves back (first, previous) are
    // enabled.
    QCOMPARE(tela->notaAtual()->notaFiscalID, 3);
    QCOMPARE(ativos(), QStringLiteral("btNovo btAltera btExclui btPesquisa btPrimeiro btAnterior btFechar"));
    // Ctrl+Up jumps to the first nota and Ctrl+Right moves to the next one.
    QTest::keyClick(txt("txtNome"), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(tela->notaAtual()->notaFiscalID, 1);
    QCOMPARE(txt("txtNotaFiscal")->text(), QStringLiteral("000001"));
    QCOMPARE(ativos(), QStringLiteral("btNovo btAltera btExclui btPesquisa btProximo btUltimo btFechar"));
    QTest::keyClick(txt("txtNome"), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(tela->notaAtual()->notaFiscalID, 2);
    bt("btAltera")->click();
    // While editing only Grava and Cancela stay enabled; navigation is locked.
    QCOMPARE(ativos(), QStringLiteral("btGrava btCancela"));
  }

  // Showing a stored nota's additional data and tax authority's text is no typing: the nota stays in browsing.
  void textosDaNotaNaoAbremEdicao() {
    prepara();
    for (int numero : {1, 2}) {
      DocumentoNota documento = documentoValido(numero);
      documento.nota.infoComplementares = QStringLiteral("Pedido %1").arg(numero);
      documento.nota.infoFisco = QStringLiteral("Fisco %1").arg(numero);
      grava(documento);
    }
    abre();
    auto *adicionais = tela->findChild<QPlainTextEdit *>(QStringLiteral("memDadosAdicionais"));
    auto *fisco = tela->findChild<QPlainTextEdit *>(QStringLiteral("memFisco"));
    // The loop starts on nota 2, the one opened, and Ctrl+Up then moves to nota 1. Each shown text
    // must leave the screen in browsing with Grava disabled.
    for (int numero : {2, 1}) {
      QCOMPARE(tela->notaAtual()->notaFiscalID, numero);
      QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
      QVERIFY(!bt("btGrava")->isEnabled());
      QCOMPARE(adicionais->toPlainText(), QStringLiteral("Pedido %1").arg(numero));
      QCOMPARE(fisco->toPlainText(), QStringLiteral("Fisco %1").arg(numero));
      QTest::keyClick(txt("txtNome"), Qt::Key_Up, Qt::ControlModifier);
    }
    // Typing in the text does start editing, and the text is saved.
    adicionais->setFocus();
    // The cursor is moved to the end so the typed text is appended after "Pedido 1".
    adicionais->moveCursor(QTextCursor::End);
    QTest::keyClicks(adicionais, QStringLiteral(" urgente"));
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    bt("btGrava")->click();
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QSqlQuery q(base->dados().conPrincipal);
    // Read with its own query, so the saved text is checked in the database and not only in the
    // widget.
    QVERIFY(q.exec(QStringLiteral("SELECT InfoComplementares FROM NotasFiscais WHERE NotaFiscalID = 1")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Pedido 1 urgente"));
  }

  // "Procurar" moves to the nota chosen in the search dialog.
  void pesquisaPosiciona() {
    prepara();
    for (int numero : {1, 2, 3})
      grava(documentoValido(numero));
    abre();
    quandoAbrir<QDialog>(
        [](QDialog *pesquisa) {
          auto *grade = pesquisa->findChild<QTableView *>();
          const QAbstractItemModel *modelo = grade->model();
          for (int linha = 0; linha < modelo->rowCount(); ++linha)
            for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
              if (modelo->headerData(coluna, Qt::Horizontal).toString().contains(QStringLiteral("Nota")) &&
                  modelo->index(linha, coluna).data().toInt() == 2)
                grade->setCurrentIndex(modelo->index(linha, 0));
          pesquisa->accept();
        },
        50);
    bt("btPesquisa")->click();
    QCOMPARE(tela->notaAtual()->notaFiscalID, 2);
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
  }

  // Delete in the grid asks and removes the item; a double click takes it back into the entry row.
  void itensDaGrade() {
    prepara();
    DocumentoNota documento = documentoValido(8);
    // The second item is worth 15,00, and the nota's first item 20,00, so the products total
    // 35,00. The 1,50 is the IPI that stays after the deletion.
    documento.itens << item(2, 3, "5,00", 0, 0, "1,50");
    grava(documento);
    abre();
    auto *grade = tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
    QCOMPARE(grade->rowCount(), 2);
    QCOMPARE(txt("txtVrProd")->text(), QStringLiteral("35,00"));
    // Every value shows whole on one line (the CFOP was cut and wrapped as "5." over "102").
    QVERIFY(!grade->wordWrap());
    // Column 1 is left out of the check; every other cell must fit its text plus 6 pixels.
    for (int coluna = 0; coluna < grade->columnCount(); ++coluna)
      if (coluna != 1)
        for (int linha = 0; linha < grade->rowCount(); ++linha)
          QVERIFY2(grade->columnWidth(coluna) >=
                       grade->fontMetrics().horizontalAdvance(grade->item(linha, coluna)->text()) + 6,
                   qPrintable(grade->item(linha, coluna)->text()));
    grade->setFocus();
    grade->setCurrentCell(0, 0);
    // Yes is queued; the question's default button is No, so the deletion needs an explicit
    // answer.
    respostas->responde(BotaoSim);
    QTest::keyClick(grade, Qt::Key_Delete);
    QCOMPARE(respostas->textos(), QStringList{QStringLiteral("Deseja remover o produto \"Produto 1\" ?")});
    QCOMPARE(respostas->mensagens().first().padrao, BotaoNao);
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QCOMPARE(grade->rowCount(), 1);
    QCOMPARE(txt("txtVrProd")->text(), QStringLiteral("15,00"));
    // Only the second item is left: the ICMS base falls to zero and the IPI is 1,50 (raw 15000).
    QCOMPARE(tela->documento().nota.baseICMS, std::optional(Dinheiro()));
    QCOMPARE(tela->documento().nota.valorIPI, std::optional(Dinheiro::deBruto(15000)));

    // Emitting the signal stands in for the double click: the row leaves the grid for the entry
    // row, so the grid and the products total are empty.
    emit grade->cellDoubleClicked(0, 0);
    QCOMPARE(grade->rowCount(), 0);
    QCOMPARE(txt("txtCodProd")->text(), QStringLiteral("P2"));
    QCOMPARE(txt("txtVlUnitProd")->text(), QStringLiteral("5,0000"));
    QCOMPARE(txt("txtVrProd")->text(), QStringLiteral("0,00"));
    // Added again, the item keeps its IPI and is renumbered to sequence 1.
    bt("btnIncProd")->click();
    QCOMPARE(tela->documento().itens.size(), 1);
    QCOMPARE(tela->documento().itens[0].valorIPI, Dinheiro::deBruto(15000));
    QCOMPARE(tela->documento().itens[0].sequencia, 1);
  }

  // The proposed CFOP depends on the recipient's UF and on the product's situation, as each row
  // pairs them.
  void produtoPropoeCFOP_data() {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("st");
    QTest::addColumn<QString>("cfop");
    QTest::newRow("SP, 060") << "SP"
                             << "060"
                             << "5.405";
    QTest::newRow("MG, 060") << "MG"
                             << "060"
                             << "6.404";
    QTest::newRow("SP, 000") << "SP"
                             << "000"
                             << "5.102";
  }
  // Leaving the product code fills the entry row from the company's product, with a CFOP by state and situation
  // that the item is then added with.
  void produtoPropoeCFOP() {
    QFETCH(QString, uf);
    QFETCH(QString, st);
    QFETCH(QString, cfop);
    prepara();
    // Product P9 of company 1 has a price stored raw as 25000, which the entry row shows as
    // 2,5000.
    QCOMPARE(umProduto(1, 1)
                 .codigo(QStringLiteral("P9"))
                 .descricao(QStringLiteral("Porca"))
                 .unidade(QStringLiteral("CX"))
                 .situacaoTributaria(st)
                 .ncm(QStringLiteral("12345678"))
                 .preco(Dinheiro::deBruto(25000))
                 .grava(base->dados().conPrincipal),
             QString());
    abre();
    bt("btNovo")->click();
    preenche("txtSerie", QStringLiteral("1"));
    // UF is typed before the product code because the proposed CFOP depends on it.
    preenche("txtUF", uf);
    preenche("txtCodProd", QStringLiteral("P9"));
    QCOMPARE(txt("txtDescProd")->text(), QStringLiteral("Porca"));
    QCOMPARE(txt("txtCFOP")->text(), cfop);
    QCOMPARE(txt("txtNCM")->text(), QStringLiteral("12345678"));
    QCOMPARE(txt("txtUnidProd")->text(), QStringLiteral("CX"));
    QCOMPARE(tela->findChild<QComboBox *>(QStringLiteral("cbST"))->currentData().toString(), st);
    QCOMPARE(txt("txtVlUnitProd")->text(), QStringLiteral("2,5000"));
    // The proposed CFOP is one the item can be added with.
    preenche("txtQtdeProd", QStringLiteral("1"));
    bt("btnIncProd")->click();
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(tela->documento().itens.size(), 1);
    QCOMPARE(tela->documento().itens[0].cfop, cfop);
    // An unknown code clears the description and shows no message.
    preenche("txtCodProd", QStringLiteral("NAOEXISTE"));
    QVERIFY(txt("txtDescProd")->text().isEmpty());
    QVERIFY(respostas->mensagens().isEmpty());
  }

  // Copying the same cupom twice appends its items twice with free sequence numbers, and the nota saves.
  void copiaDoECFDuasVezes() {
    prepara();
    QCOMPARE(umECF(1, 1).grava(base->dados().conPrincipal), QString());
    // Cupom COO 77 of ECF 1 holds one product: quantity 2, Valor 100000 (10,00) and a unit
    // discount of 10000 (1,00).
    QVERIFY(base->executa(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, DataEmissao, "
                                         "Cancelada) VALUES (1, 1, 77, '2024-03-05', 0)")));
    QVERIFY(base->executa(
        QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, Codigo, Descricao, Unidade, "
                       "Quantidade, Valor, DescontoUnitario, Tributacao, ModoOperacao, Cancelado) VALUES "
                       "(1, 1, 77, 1, 'C1', 'Item 1', 'UN', 2, 100000, 10000, 'F1', 'A', 0)")));
    grava(documentoValido(4));
    abre();
    for (int vez = 0; vez < 2; ++vez) {
      // Each run types COO 77 into the copy dialog and confirms it; copiaProdutosECF is called
      // directly, not through a button.
      quandoAbrir<QDialog>(
          [](QDialog *copia) {
            auto *coo = copia->findChild<QLineEdit *>(QStringLiteral("txtCOO"));
            coo->setText(QStringLiteral("77"));
            copia->findChild<QPushButton *>(QStringLiteral("btnGravar"))->click();
          },
          50);
      tela->copiaProdutosECF();
    }
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    // The nota's own item plus one copy per run gives 3 items.
    QCOMPARE(tela->documento().itens.size(), 3);
    // 20,00 + 2 × 2 × (10,00 − 1,00) = 56,00. The copies store the discounted unit value 90000
    // with sequences 2 and 3, after the stored item's 1.
    QCOMPARE(txt("txtVrProd")->text(), QStringLiteral("56,00"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT group_concat(Sequencia || ':' || Valor, ' ') FROM "
                                  "(SELECT * FROM ItensNotaFiscal ORDER BY Sequencia)"))
                 .toString(),
             QStringLiteral("1:100000 2:90000 3:90000"));
  }

  // Installation B replaces the additional data by the situation totals when saving.
  void totaisSituacaoNaInstalacaoB() {
    prepara(PerfilInstalacao::B);
    DocumentoNota documento = documentoValido(6);
    // Items with situations 060 and 040 are added to the 000 item of documentoValido; the expected
    // text has lines for 000 and 060 only.
    documento.itens << item(2, 1, "3,25", 0, 0, "0", "060") << item(3, 1, "9,00", 0, 0, "0", "040");
    grava(documento);
    abre();
    bt("btAltera")->click();
    // The free text typed here is replaced by the totals when saving.
    tela->findChild<QPlainTextEdit *>(QStringLiteral("memDadosAdicionais"))->setPlainText(QStringLiteral("livre"));
    QCOMPARE(gravar(), QString());
    const QString esperado = QStringLiteral("Total da Sit. Tributária 000: 20,00\nTotal da Sit. Tributária 060: 3,25");
    // Carriage returns are removed before comparing, so the check does not depend on the stored
    // line ending.
    QCOMPARE(valor(QStringLiteral("SELECT InfoComplementares FROM NotasFiscais")).toString().replace(u'\r', QString()),
             esperado);
    QCOMPARE(tela->findChild<QPlainTextEdit *>(QStringLiteral("memDadosAdicionais"))->toPlainText().remove(u'\r'),
             esperado);
  }

  // On installation A the invoice follows the nota: number, emission date, value and the customer's code.
  void faturaAutomaticaNaInstalacaoA() {
    prepara(PerfilInstalacao::A);
    QCOMPARE(umParticipante(7)
                 .nome(QStringLiteral("Ana Souza"))
                 .documento(QStringLiteral("529.982.247-25"))
                 .endereco(QStringLiteral("Rua Dois"), 22, QStringLiteral("Vila"))
                 .municipio(SaoPauloIBGE)
                 .grava(base->dados().conPrincipal),
             QString());
    abre();
    novaNotaCompleta(QStringLiteral("05032024"));
    // The CPF fills the recipient from participant 7, which gives the invoice its customer code.
    preenche("txtCNPJCPF", QStringLiteral("52998224725"));
    QCOMPARE(txt("txtNotaFiscal")->text(), QStringLiteral("000001"));
    // Number and emission date change after the proposal; the invoice gets the final values, 15
    // and 2024-03-06, and the item total 20,00 (raw 200000).
    preenche("txtNotaFiscal", QStringLiteral("15"));
    preenche("dtDataEmissao", QStringLiteral("06032024"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT NFFatura || '|' || Emissao || '|' || Valor || '|' || CodCli "
                                  "FROM FaturasNotaFiscal WHERE NotaFiscalID = 15"))
                 .toString(),
             QStringLiteral("15|2024-03-06|200000|7"));
    QCOMPARE(valor(QStringLiteral("SELECT QuantVolumes FROM NotasFiscais")).toInt(), 2);
    // The amount in words is filled for the saved nota.
    QVERIFY(!tela->findChild<QLabel *>(QStringLiteral("lblValorExtenso"))->text().isEmpty());
  }

  // A number typed by the user survives leaving the series again, also when saving from there.
  void numeroDigitadoNaoETrocado() {
    prepara();
    abre();
    novaNotaCompleta();
    preenche("txtNotaFiscal", QStringLiteral("123"));
    // Ctrl+Return saves while the focus is back on the series, and the typed 123 is stored instead
    // of a proposed number.
    txt("txtSerie")->setFocus();
    QTest::keyClick(txt("txtSerie"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(valor(QStringLiteral("SELECT NotaFiscalID FROM NotasFiscais")).toInt(), 123);
  }

  // After a save, a new nota in the same series gets the next number when the series is left.
  void numeroPropostoAposGravar() {
    prepara();
    abre();
    novaNotaCompleta();
    QCOMPARE(txt("txtNotaFiscal")->text(), QStringLiteral("000001"));
    QCOMPARE(gravar(), QString());
    novaNotaCompleta();
    // After saving nota 1, the next proposal in the same series is 000002.
    QCOMPARE(txt("txtNotaFiscal")->text(), QStringLiteral("000002"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT group_concat(NotaFiscalID) FROM NotasFiscais")).toString(),
             QStringLiteral("1,2"));
  }

  // Ctrl+Enter inside the document field runs its check before saving: a valid CPF is stored punctuated,
  // a wrong one stops the save.
  void ctrlEnterNoDocumento() {
    prepara();
    grava(documentoValido(2));
    abre();
    // Types a wrong CPF into the stored nota without leaving the field, so only Ctrl+Return can
    // run the document check.
    preenche("txtCNPJCPF", QStringLiteral("52998224724"), false);
    QTest::keyClick(txt("txtCNPJCPF"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(respostas->textos(), QStringList{QStringLiteral("Este CPF está incorreto!")});
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QCOMPARE(focado(), QStringLiteral("txtCNPJCPF"));
    // The stored nota has no document, and the refused save leaves it that way.
    QVERIFY(valor(QStringLiteral("SELECT CNPJCPF FROM NotasFiscais")).isNull());

    respostas->limpa();
    preenche("txtCNPJCPF", QStringLiteral("52998224725"), false);
    QTest::keyClick(txt("txtCNPJCPF"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    // The valid CPF reaches the database punctuated.
    QCOMPARE(valor(QStringLiteral("SELECT CNPJCPF FROM NotasFiscais")).toString(), QStringLiteral("529.982.247-25"));
  }

  // Page Down inside the products panel goes to the services, and the form scrolls to show them.
  void pageDownVaiAosServicos() {
    prepara();
    abre();
    // The window size puts the services section below the viewport, so the scroll can be checked.
    tela->resize(1000, 560);
    bt("btNovo")->click();
    txt("txtDescProd")->setFocus();
    auto *area = tela->findChild<QScrollArea *>(QStringLiteral("scrNota"));
    // A field counts as visible only when its whole rectangle, mapped into the viewport, lies
    // inside it.
    const auto visivel = [area](QWidget *campo) {
      return area->viewport()->rect().contains(QRect(campo->mapTo(area->viewport(), QPoint(0, 0)), campo->size()));
    };
    QVERIFY(visivel(txt("txtDescProd")));
    QVERIFY(!visivel(txt("txtVrServ")));
    QTest::keyClick(txt("txtDescProd"), Qt::Key_PageDown);
    QCOMPARE(focado(), QStringLiteral("txtVrServ"));
    QVERIFY(visivel(txt("txtVrServ")));
  }

  // Enter on "+" adds the item; the entry row then starts empty but for the situation and the unit, and the grid
  // is shown from its first column.
  void enterNoMaisIncluiItem() {
    prepara();
    abre();
    tela->resize(900, 600);
    bt("btNovo")->click();
    preenche("txtSerie", QStringLiteral("1"));
    auto *grade = tela->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
    preencheItem(QStringLiteral("2"), QStringLiteral("10"));
    auto *st = tela->findChild<QComboBox *>(QStringLiteral("cbST"));
    // The grid is scrolled fully to the right first, so the return to column 0 after the addition
    // can be seen.
    grade->horizontalScrollBar()->setValue(grade->horizontalScrollBar()->maximum());
    QVERIFY(grade->horizontalScrollBar()->value() > 0);
    bt("btnIncProd")->setFocus();
    respostas->limpa();
    // Return on the focused "+" button adds the item just as a click would.
    QTest::keyClick(bt("btnIncProd"), Qt::Key_Return);
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(tela->documento().itens.size(), 1);
    QCOMPARE(tela->documento().itens[0].st, QStringLiteral("000"));
    QCOMPARE(tela->documento().itens[0].unidade, QStringLiteral("UN"));
    QCOMPARE(focado(), QStringLiteral("txtCodProd"));
    QCOMPARE(st->currentData().toString(), QStringLiteral("000"));
    QCOMPARE(txt("txtUnidProd")->text(), QStringLiteral("UN"));
    QCOMPARE(txt("txtDescProd")->text(), QString());
    QCOMPARE(grade->horizontalScrollBar()->value(), 0);
    // The next item of the same kind keeps the unit and the situation typed for the one before.
    preenche("txtCodProd", QStringLiteral("X2"));
    preenche("txtDescProd", QStringLiteral("Porca"));
    preenche("txtCFOP", QStringLiteral("5102"));
    preenche("txtQtdeProd", QStringLiteral("1"));
    preenche("txtVlUnitProd", QStringLiteral("1"));
    bt("btnIncProd")->click();
    QCOMPARE(respostas->textos(), QStringList());
    QCOMPARE(tela->documento().itens.size(), 2);
    QCOMPARE(tela->documento().itens[1].st, QStringLiteral("000"));
    QCOMPARE(tela->documento().itens[1].unidade, QStringLiteral("UN"));
  }

  // The recipient's state registration is checked by the recipient's state when left and when saving.
  void inscricaoEstadualDoDestinatario() {
    prepara();
    abre();
    novaNotaCompleta();
    respostas->limpa();
    // "1000" is refused as a registration for SP when the field is left, and the focus stays in
    // it.
    preenche("txtInscEstadual", QStringLiteral("1000"));
    QCOMPARE(respostas->textos(),
             QStringList{QStringLiteral("Inscrição Estadual do Destinatário inválida para \"SP\"!")});
    QCOMPARE(focado(), QStringLiteral("txtInscEstadual"));
    respostas->limpa();
    preenche("txtInscEstadual", QStringLiteral("110.042.490.114"));
    QCOMPARE(respostas->textos(), QStringList());
    // The recipient moved to Alagoas: the save refuses the registration of São Paulo.
    txt("txtUF")->setFocus(Qt::MouseFocusReason);
    // UF is changed to AL and the focus then moves by mouse, so the registration typed for SP is
    // not checked again until the save.
    preenche("txtUF", QStringLiteral("AL"), false);
    txt("txtNome")->setFocus(Qt::MouseFocusReason);
    respostas->limpa();
    recusaGravar(QStringLiteral("Inscrição Estadual do Destinatário inválida para \"AL\"!"),
                 QStringLiteral("txtInscEstadual"));
    // ISENTO is accepted for AL and stored as typed.
    preenche("txtInscEstadual", QStringLiteral("ISENTO"));
    QCOMPARE(gravar(), QString());
    QCOMPARE(valor(QStringLiteral("SELECT UF || '|' || InscEstDest FROM NotasFiscais")).toString(),
             QStringLiteral("AL|ISENTO"));
  }
};

// The test class is declared in this .cpp, so the moc output for its Q_OBJECT is included at the
// end.
QUARELA_TESTE(TesteNotaFiscalMod1)
#include "tst_notafiscalmod1.moc"
