/*
 * Drives the company registration screen, its printer (ECF) page, the company search dialog and
 * the tax-rate dialog of a printer through simulated keys and clicks, then checks the stored rows
 * with SQL. Each test slot builds a fresh database with inicia(), seeds it through the empresa()
 * and impressora() builders or raw executa() statements, and opens the screen with abre(). The
 * messages shown, and the answers given to them, are read through a RespostasTeste that lives for
 * that slot. cleanup() drops the database after each slot, so no state passes between tests.
 * ServidorCEP answers the postal-code lookups on the local host, so a test can count them and
 * choose the reply.
 */
#include "Construtores.h"
#include "DadosTeste.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "core/Texto.h"
#include "core/telas/CampoData.h"
#include "registers/telas/AliqECF.h"
#include "registers/telas/CadEmpresas.h"
#include "registers/telas/PesqEmpresas.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

// Registers Icone with the meta-type system so QTest::addColumn<Icone> and QFETCH can carry it
// inside the QVariant cells of a data table.
Q_DECLARE_METATYPE(Icone)

namespace {

// Municipality codes used as the data of the city combo boxes; the messages below show SaoPaulo
// under the state SP and Maceio under AL. The tests rely on 0 matching no city, which leaves the
// city empty.
constexpr int SaoPaulo = 3550308;
constexpr int Maceio = 2704302;

// Looks a child widget up by object name and type; a missing or renamed control stops the whole
// run with qFatal instead of failing later on a null pointer, so every name passed here must exist
// in the screen's widget tree.
template <class T> T *campo(QWidget &tela, const char *nome) {
  auto *c = tela.findChild<T *>(QLatin1String(nome));
  if (!c)
    qFatal("controle %s ausente", nome);
  return c;
}

// Shorthand for the many line-edit lookups; it keeps the same fatal check.
QLineEdit *edit(QWidget &tela, const char *nome) { return campo<QLineEdit>(tela, nome); }

// Gives the field the focus and types the text, accented letters included.
void digitaNoCampo(QWidget *w, const QString &texto) {
  w->setFocus();
  digitaTexto(w, texto);
}

// findData gives -1 when no item carries valor, and setCurrentIndex(-1) leaves the box with no
// selection, so escolhe(lista, 0) clears the city.
void escolhe(QComboBox *lista, const QVariant &valor) { lista->setCurrentIndex(lista->findData(valor)); }

// A small web server for the postal-code service: answers every GET with the same body and counts the
// connections it saw.
class ServidorCEP : public QObject {
public:
  // Starts listening at construction on a port the system picks; porta() reports it, and 0 there
  // means listen failed, which buscaCEP checks before building the configuration.
  explicit ServidorCEP(QByteArray corpo) : m_corpo(std::move(corpo)) {
    m_servidor.listen(QHostAddress::LocalHost);
    connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
      // Drained in a loop because one newConnection signal can stand for several pending sockets.
      while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
        // Counted per accepted socket, before any bytes arrive, so a test can prove that not even
        // a connection was tried.
        ++conexoes;
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          // A request can arrive over several readyRead signals, so its bytes are collected per
          // socket until the blank line ending the headers shows up; only then is it counted and
          // answered.
          m_pedidos[s] += s->readAll();
          if (!m_pedidos[s].contains("\r\n\r\n"))
            return;
          ++pedidos;
          // The reply carries the fixed body with an exact Content-Length and Connection: close,
          // so the client reads it whole; an empty body still gets a 200 with length 0, which is
          // how the unknown-CEP row answers.
          s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n"
                   "Content-Length: " +
                   QByteArray::number(m_corpo.size()) + "\r\n\r\n" + m_corpo);
          s->disconnectFromHost();
        });
        // deleteLater runs after the slot returns, so the socket is not destroyed inside its own
        // signal.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  quint16 porta() const { return m_servidor.serverPort(); }
  // Public counters read by buscaCEP: conexoes for sockets accepted, pedidos for complete requests
  // answered.
  int conexoes = 0;
  int pedidos = 0;

private:
  QTcpServer m_servidor;
  QByteArray m_corpo;
  // Partial request bytes, keyed by socket.
  QHash<QTcpSocket *, QByteArray> m_pedidos;
};

} // namespace

// Test class run by QTest; the private slots are the test cases, and each one owns its database
// through d from inicia() until cleanup().
class TesteTelaEmpresas : public QObject {
  Q_OBJECT

  std::unique_ptr<DadosTeste> d;

  // Creates a fresh test database from the given configuration text and records a failure if it
  // could not be prepared; the default holds only the [Dados] section, while buscaCEP adds a [CEP]
  // section pointing at its ServidorCEP.
  void inicia(const QByteArray &configuracao = "[Dados]\nUtilizaPL=0\n") {
    d = std::make_unique<DadosTeste>(configuracao);
    QVERIFY(d->ok());
  }
  // Runs a setup statement; on failure the message joins the database's last error and the SQL so
  // the failing seed is visible in the log.
  void executa(const QString &sql) { QVERIFY2(d->executa(sql), qPrintable(d->ultimoErro() + u' ' + sql)); }
  // Reads the first column of the first row; a failed query or an empty result gives an empty
  // QVariant, which callers see as null, 0 or an empty string, so a missing row reads like a NULL
  // column.
  QVariant valor(const QString &sql) {
    QSqlQuery q(d->dados().conPrincipal);
    if (!q.exec(sql) || !q.next())
      return {};
    return q.value(0);
  }
  // Seeds a company with the street "Rua Digitada", district "Centro" and by default the SaoPaulo
  // city; buscaCEP compares against exactly these values to prove a lookup did or did not
  // overwrite them. An empty razao keeps the builder's own name, which codigoDigitado expects as
  // "Empresa 1" and "Empresa 2".
  void empresa(int codigo, const QString &razao = {}, int municipio = SaoPaulo) {
    ConstrutorEmpresa construtor =
        umaEmpresa(codigo).endereco(QStringLiteral("Rua Digitada"), std::nullopt, QStringLiteral("Centro"));
    if (!razao.isEmpty())
      construtor.razaoSocial(razao);
    const QString erro = construtor.municipio(municipio).grava(d->dados().conPrincipal);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
  }
  // Seeds printer ecf of company empresa with user 1, software time 09:10:11 and mode T;
  // impressoraRecusada expects exactly these values back, as "109:10:11-", to prove a refused
  // change wrote nothing.
  void impressora(int empresa, int ecf, const QString &serie) {
    const QString erro = umECF(empresa, ecf)
                             .serie(serie)
                             .usuario(1)
                             .horaSoftwareBasico(QTime(9, 10, 11))
                             .modoOperacao(QStringLiteral("T"))
                             .grava(d->dados().conPrincipal);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
  }
  // Waits for the screen to become the active window, since focus checks and key clicks depend on
  // it; a window that never activates only logs a warning, leaving the later checks to fail.
  std::unique_ptr<TfrmCadEmpresas> abre() {
    auto tela = std::make_unique<TfrmCadEmpresas>(d->dados());
    tela->show();
    if (!QTest::qWaitForWindowActive(tela.get()))
      qWarning("janela não ativa");
    return tela;
  }
  static QToolButton *botao(QWidget &tela, const char *nome) { return campo<QToolButton>(tela, nome); }
  // The save tests switch here first to show that a refused save returns to the tabDados page.
  static void paginaECFs(QWidget &tela) {
    auto *abas = campo<QTabWidget>(tela, "pgcEmpresa");
    abas->setCurrentWidget(campo<QWidget>(tela, "tabECFs"));
  }
  // Picks the first printer kind and fills the serial number and user, the least the "+" button
  // needs; the other printer inputs are left as the test sets them.
  static void preencheECF(QWidget &tela, const QString &serie, const QString &usuario) {
    campo<QComboBox>(tela, "lkECF")->setCurrentIndex(0);
    edit(tela, "txtNroSerie")->setText(serie);
    edit(tela, "txtUsuario")->setText(usuario);
  }
  // Row count of a table; tabela is always a literal here, placed into the SQL as is.
  int quantas(const char *tabela) {
    return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
  }

private slots:
  // Drops the database after every slot, so each test starts empty and must seed its own rows.
  void cleanup() { d.reset(); }

  // On an empty database only btNovo is enabled; a new company gets code 1, Simples Nacional
  // checked and the focus on the company name. The save stores CNPJ and phone punctuated, emits
  // alterado exactly once for Cadastro::Empresa and refreshes the shared search list, after which
  // change and delete become enabled.
  void primeiraEmpresa() {
    inicia();
    RespostasTeste respostas;
    auto tela = abre();
    QVERIFY(botao(*tela, "btNovo")->isEnabled());
    QVERIFY(!botao(*tela, "btAltera")->isEnabled());
    QVERIFY(!botao(*tela, "btExclui")->isEnabled());
    QVERIFY(!botao(*tela, "btPrimeiro")->isEnabled());
    botao(*tela, "btNovo")->click();
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(edit(*tela, "txtCodigo")->text(), QStringLiteral("1"));
    QVERIFY(campo<QCheckBox>(*tela, "chkSimplesNacional")->isChecked());
    QCOMPARE(QApplication::focusWidget(), edit(*tela, "txtRazaoSocial"));
    digitaNoCampo(edit(*tela, "txtRazaoSocial"), QString::fromUtf8("Açougue São Jorge"));
    QTest::keyClicks(edit(*tela, "txtCNPJ"), QStringLiteral("11222333000181"));
    QTest::keyClicks(edit(*tela, "txtTelefone"), QStringLiteral("11987654321"));
    escolhe(campo<QComboBox>(*tela, "lkMunicipio"), SaoPaulo);
    // The spy starts just before the save so only the save's signal is counted.
    QSignalSpy alteracoes(&d->dados(), &TdmDados::alterado);
    botao(*tela, "btGrava")->click();
    QCOMPARE(respostas.textos(), QStringList());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    // Expected: code 1, the typed name, the punctuated CNPJ and phone, SaoPaulo's code, the flag 1
    // and "nulo" from COALESCE for the CEP never typed.
    QCOMPARE(
        valor(QStringLiteral("SELECT EmpresaID || '|' || RazaoSocial || '|' || CNPJ || '|' || Telefone || '|' || "
                             "MunicipioID || '|' || SimplesNacional || '|' || COALESCE(CEP, 'nulo') FROM Empresas"))
            .toString(),
        QString::fromUtf8("1|Açougue São Jorge|11.222.333/0001-81|(11) 98765-4321|3550308|1|nulo"));
    QCOMPARE(alteracoes.size(), 1);
    QCOMPARE(alteracoes[0][0].value<Cadastro>(), Cadastro::Empresa);
    QCOMPARE(d->dados().qrPesqEmpresa.rowCount(), 1);
    QVERIFY(botao(*tela, "btAltera")->isEnabled());
    QVERIFY(botao(*tela, "btExclui")->isEnabled());
  }

  // The CNPJ field takes letters in its first 12 places, typed in any case, and keeps them in upper case; its
  // last two places stay digits.
  void cnpjComLetrasDigitado() {
    inicia();
    RespostasTeste respostas;
    auto tela = abre();
    botao(*tela, "btNovo")->click();
    digitaNoCampo(edit(*tela, "txtRazaoSocial"), QStringLiteral("Nova Ltda"));
    QLineEdit *cnpj = edit(*tela, "txtCNPJ");
    cnpj->setFocus();
    // Cursor at 0 so typing fills the mask from its first place.
    cnpj->setCursorPosition(0);
    // Worked through: 1,2,a,b,c,3,4,5,0,1,d,e fill the twelve free places in upper case, X and Y
    // are refused at the two digit places, and 3,5 fill them, giving 12.ABC.345/01DE-35.
    QTest::keyClicks(cnpj, QStringLiteral("12abc34501deXY35"));
    QCOMPARE(cnpj->text(), QStringLiteral("12.ABC.345/01DE-35"));
    escolhe(campo<QComboBox>(*tela, "lkMunicipio"), SaoPaulo);
    botao(*tela, "btGrava")->click();
    QCOMPARE(respostas.textos(), QStringList());
    QCOMPARE(valor(QStringLiteral("SELECT CNPJ FROM Empresas")).toString(), QStringLiteral("12.ABC.345/01DE-35"));

    // Changing the last digit from 5 to 6 makes the check digits wrong; leaving with Tab reports
    // it and keeps the focus on the field.
    botao(*tela, "btAltera")->click();
    cnpj->setFocus();
    cnpj->selectAll();
    // Backspace over the whole selection empties the masked text before retyping.
    QTest::keyClick(cnpj, Qt::Key_Backspace);
    cnpj->setCursorPosition(0);
    QTest::keyClicks(cnpj, QStringLiteral("12ABC34501DE36"));
    QTest::keyClick(cnpj, Qt::Key_Tab);
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Este CNPJ está incorreto!")});
    QCOMPARE(QApplication::focusWidget(), cnpj);
  }

  // Each row leaves one required field empty or gives a bad CNPJ: missing fields expect the Aviso
  // icon, a CNPJ failing its check digits or holding only 10 digits expects Erro, all titled
  // Atenção, and foco names the field that must get the cursor.
  void gravarRecusado_data() {
    QTest::addColumn<QString>("razao");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<int>("municipio");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<Icone>("icone");
    QTest::addColumn<QString>("foco");
    QTest::newRow("sem razão social") << QString() << "11222333000181" << SaoPaulo
                                      << QString::fromUtf8("O campo \"Razão Social\" é de preenchimento obrigatório!")
                                      << Icone::Aviso << "txtRazaoSocial";
    QTest::newRow("sem CNPJ") << "Loja" << QString() << SaoPaulo
                              << QString::fromUtf8("O campo \"CNPJ\" é de preenchimento obrigatório!") << Icone::Aviso
                              << "txtCNPJ";
    QTest::newRow("sem cidade") << "Loja"
                                << "11222333000181" << 0
                                << QString::fromUtf8("O campo \"Cidade\" é de preenchimento obrigatório!")
                                << Icone::Aviso << "lkMunicipio";
    QTest::newRow("CNPJ errado") << "Loja"
                                 << "11222333000182" << SaoPaulo << QString::fromUtf8("Este CNPJ está incorreto!")
                                 << Icone::Erro << "txtCNPJ";
    QTest::newRow("CNPJ incompleto") << "Loja"
                                     << "1122233300" << SaoPaulo << QString::fromUtf8("Este CNPJ está incorreto!")
                                     << Icone::Erro << "txtCNPJ";
  }
  // Saves with Ctrl+Return from txtFantasia while the printer page is showing, to check that the
  // refusal switches back to the data page, puts the focus on the offending field, stays in
  // Inserindo and stores no row.
  void gravarRecusado() {
    QFETCH(QString, razao);
    QFETCH(QString, cnpj);
    QFETCH(int, municipio);
    QFETCH(QString, mensagem);
    QFETCH(Icone, icone);
    QFETCH(QString, foco);
    inicia();
    RespostasTeste respostas;
    auto tela = abre();
    botao(*tela, "btNovo")->click();
    edit(*tela, "txtRazaoSocial")->setText(razao);
    edit(*tela, "txtCNPJ")->setText(cnpj);
    // In the sem cidade row municipio is 0, which matches no item, so the city stays unselected.
    escolhe(campo<QComboBox>(*tela, "lkMunicipio"), municipio);
    campo<QLineEdit>(*tela, "txtFantasia")->setFocus();
    paginaECFs(*tela);
    QTest::keyClick(edit(*tela, "txtFantasia"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QCOMPARE(respostas.mensagens()[0].titulo, QString::fromUtf8("Atenção"));
    QCOMPARE(respostas.mensagens()[0].icone, icone);
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QCOMPARE(campo<QTabWidget>(*tela, "pgcEmpresa")->currentWidget()->objectName(), QStringLiteral("tabDados"));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(quantas("Empresas"), 0);
  }

  // Opens on the last company, Empresa 2. A new row proposes 3; typing the existing code 1 and
  // leaving switches to editing company 1 without a message, replaces the half-typed name and
  // moves the focus to the name. After cancel, code 40 is free, so it stays and the save stores
  // company 40, which becomes the last one and leaves btProximo disabled.
  void codigoDigitado() {
    inicia();
    empresa(1);
    empresa(2);
    RespostasTeste respostas;
    auto tela = abre();
    QCOMPARE(edit(*tela, "txtRazaoSocial")->text(), QStringLiteral("Empresa 2"));
    // An existing code typed in a new row opens that company for editing.
    botao(*tela, "btNovo")->click();
    QCOMPARE(edit(*tela, "txtCodigo")->text(), QStringLiteral("3"));
    QTest::keyClicks(edit(*tela, "txtRazaoSocial"), QStringLiteral("Abandonada"));
    auto *codigo = edit(*tela, "txtCodigo");
    codigo->setFocus();
    codigo->selectAll();
    QTest::keyClicks(codigo, QStringLiteral("1"));
    QTest::keyClick(codigo, Qt::Key_Tab);
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QCOMPARE(tela->empresaAtual(), 1);
    QCOMPARE(edit(*tela, "txtRazaoSocial")->text(), QStringLiteral("Empresa 1"));
    QCOMPARE(QApplication::focusWidget(), edit(*tela, "txtRazaoSocial"));
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(quantas("Empresas"), 2);
    botao(*tela, "btCancela")->click();

    // A code that no company has stays and becomes the new company's code.
    botao(*tela, "btNovo")->click();
    codigo->setFocus();
    codigo->selectAll();
    QTest::keyClicks(codigo, QStringLiteral("40"));
    QTest::keyClick(codigo, Qt::Key_Tab);
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    edit(*tela, "txtRazaoSocial")->setText(QStringLiteral("Quarenta"));
    edit(*tela, "txtCNPJ")->setText(QStringLiteral("04252011000110"));
    escolhe(campo<QComboBox>(*tela, "lkMunicipio"), Maceio);
    botao(*tela, "btGrava")->click();
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(valor(QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE EmpresaID = 40")).toString(),
             QStringLiteral("Quarenta"));
    QCOMPARE(tela->empresaAtual(), 40);
    QVERIFY(!botao(*tela, "btProximo")->isEnabled());
  }

  // The message names the state of the chosen city in quotes, empty when no city is chosen; a
  // registration without digits, ISENTO here, passes even with no city, and the number valid for
  // SP is refused for Maceio's AL.
  void inscricaoEstadual_data() {
    QTest::addColumn<int>("municipio");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem cidade") << 0 << "110.042.490.114" << QString::fromUtf8("Inscrição Estadual inválida para \"\"");
    QTest::newRow("sem cidade, sem dígitos") << 0 << "ISENTO" << QString();
    QTest::newRow("SP válida") << SaoPaulo << "110.042.490.114" << QString();
    QTest::newRow("de SP em AL") << Maceio << "110.042.490.114"
                                 << QString::fromUtf8("Inscrição Estadual inválida para \"AL\"");
  }
  // Leaving the field with Tab runs the check: a pass moves the focus on to txtInscMun, a refusal
  // keeps it on the field with the title Inconsistências, and Ctrl+Return then shows the same
  // message again and saves nothing.
  void inscricaoEstadual() {
    QFETCH(int, municipio);
    QFETCH(QString, ie);
    QFETCH(QString, mensagem);
    inicia();
    RespostasTeste respostas;
    auto tela = abre();
    botao(*tela, "btNovo")->click();
    escolhe(campo<QComboBox>(*tela, "lkMunicipio"), municipio);
    auto *inscricao = edit(*tela, "txtInscEst");
    inscricao->setFocus();
    QTest::keyClicks(inscricao, ie);
    QTest::keyClick(inscricao, Qt::Key_Tab);
    if (mensagem.isEmpty()) {
      QVERIFY(respostas.mensagens().isEmpty());
      QCOMPARE(QApplication::focusWidget(), edit(*tela, "txtInscMun"));
      return;
    }
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QCOMPARE(respostas.mensagens()[0].titulo, QString::fromUtf8("Inconsistências"));
    QCOMPARE(respostas.mensagens()[0].icone, Icone::Aviso);
    QCOMPARE(QApplication::focusWidget(), inscricao);
    // Saving does not get past the field either.
    respostas.limpa();
    QTest::keyClick(inscricao, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
  }

  // The number is a whole number: "s/n" is not dropped silently; leaving the field says to leave it blank, and
  // the save says it again.
  void numeroSemNumero() {
    inicia();
    RespostasTeste respostas;
    auto tela = abre();
    botao(*tela, "btNovo")->click();
    edit(*tela, "txtRazaoSocial")->setText(QStringLiteral("Loja"));
    edit(*tela, "txtCNPJ")->setText(QStringLiteral("11.222.333/0001-81"));
    escolhe(campo<QComboBox>(*tela, "lkMunicipio"), SaoPaulo);
    auto *numero = edit(*tela, "txtNumero");
    numero->setFocus();
    // The field takes the letters as typed; the check runs only on leaving.
    QTest::keyClicks(numero, QStringLiteral("s/n"));
    QCOMPARE(numero->text(), QStringLiteral("s/n"));
    QTest::keyClick(numero, Qt::Key_Tab);
    const QString mensagem = QString::fromUtf8("O campo \"N.º\" aceita apenas números. Para um endereço sem número "
                                               "(s/n), deixe-o em branco.");
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QCOMPARE(QApplication::focusWidget(), numero);
    // Moving away for ActiveWindowFocusReason does not count as leaving the field, so no message
    // appears here; the second one can only come from the save, which also brings the focus back.
    edit(*tela, "txtBairro")->setFocus(Qt::ActiveWindowFocusReason);
    QTest::keyClick(edit(*tela, "txtBairro"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(respostas.textos(), (QStringList{mensagem, mensagem}));
    QCOMPARE(QApplication::focusWidget(), numero);
    QCOMPARE(quantas("Empresas"), 0);
    // Clearing the number is the accepted way to say s/n: the save then adds no message, stores
    // one row and leaves Numero NULL.
    numero->clear();
    QTest::keyClick(numero, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(respostas.mensagens().size(), 2);
    QCOMPARE(quantas("Empresas"), 1);
    QVERIFY(valor(QStringLiteral("SELECT Numero FROM Empresas")).isNull());
  }

  // Each row gives the BuscaCep parameter, the CEP typed, the body ServidorCEP returns as street,
  // district, city and state separated by commas, whether a request is expected, and the city,
  // street and district expected afterwards. Switched off or with only 7 digits nothing is asked
  // and the seeded address stays, even though the body names Maceió; an empty body leaves the
  // address but ends with no city; a known CEP replaces all three.
  void buscaCEP_data() {
    QTest::addColumn<bool>("buscaCep");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("consulta");
    QTest::addColumn<int>("municipio");
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<QString>("bairro");
    QTest::newRow("BuscaCep desligado") << false << "01310100" << QByteArray("Avenida Paulista,Bela Vista,Maceió,AL,")
                                        << false << SaoPaulo << "Rua Digitada"
                                        << "Centro";
    QTest::newRow("7 dígitos") << true << "0131010" << QByteArray("Avenida Paulista,Bela Vista,Maceió,AL,") << false
                               << SaoPaulo << "Rua Digitada"
                               << "Centro";
    QTest::newRow("CEP desconhecido") << true << "01310100" << QByteArray() << true << 0 << "Rua Digitada"
                                      << "Centro";
    QTest::newRow("CEP conhecido") << true << "57020000" << QByteArray("Rua do Comércio,Centro Histórico,Maceió,AL,")
                                   << true << Maceio << QString::fromUtf8("Rua do Comércio")
                                   << QString::fromUtf8("Centro Histórico");
  }
  void buscaCEP() {
    QFETCH(bool, buscaCep);
    QFETCH(QString, cep);
    QFETCH(QByteArray, resposta);
    QFETCH(bool, consulta);
    QFETCH(int, municipio);
    QFETCH(QString, endereco);
    QFETCH(QString, bairro);
    ServidorCEP servidor(resposta);
    QVERIFY(servidor.porta() != 0);
    // The [CEP] section points the lookup service at ServidorCEP's port on the local host.
    inicia(QStringLiteral("[Dados]\nUtilizaPL=0\n[CEP]\nServico=http://127.0.0.1:%1\nUsuario=loja\nSenha=segredo\n")
               .arg(servidor.porta())
               .toUtf8());
    // atualizaParametros follows the update so the switch is in effect before the screen opens.
    executa(QStringLiteral("UPDATE Parametros SET BuscaCep = %1").arg(buscaCep ? 1 : 0));
    d->dados().atualizaParametros();
    empresa(1);
    RespostasTeste respostas;
    auto tela = abre();
    auto *campoCep = edit(*tela, "txtCEP");
    campoCep->setFocus();
    // Typing into the browsed company's CEP starts its change, checked right after as Editando.
    campoCep->setCursorPosition(0);
    QTest::keyClicks(campoCep, cep);
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QTest::keyClick(campoCep, Qt::Key_Tab);
    // pedidos counts only complete requests; when no lookup is expected, conexoes must also be 0,
    // so not even a connection is allowed.
    QCOMPARE(servidor.pedidos > 0, consulta);
    if (!consulta)
      QCOMPARE(servidor.conexoes, 0);
    QVERIFY(respostas.mensagens().isEmpty());
    auto *lista = campo<QComboBox>(*tela, "lkMunicipio");
    // A currentIndex of -1 is compared as city 0.
    QCOMPARE(lista->currentIndex() < 0 ? 0 : lista->currentData().toInt(), municipio);
    QCOMPARE(edit(*tela, "txtEndereco")->text(), endereco);
    QCOMPARE(edit(*tela, "txtBairro")->text(), bairro);
    if (consulta && municipio != 0)
      QCOMPARE(tela->focusWidget(), edit(*tela, "txtNumero")); // the focus when the screen is active again
    // The mask punctuation is stripped before comparing with the digits typed.
    QCOMPARE(SomenteNumeros(campoCep->text()), cep);
  }

  // Every field check runs again at save, from whatever field the save starts: a registration that was
  // right for the city chosen when it was typed, or whose field was left without its check (the focus
  // taken by another window), is refused, with the cursor put on it and nothing saved.
  void checagensAoGravar_data() {
    QTest::addColumn<int>("municipioAoDigitar");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<int>("municipioAoGravar");
    QTest::addColumn<bool>("saiSemChecar");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("foco");
    const QString inconsistencias = QString::fromUtf8("Inconsistências");
    // Rows: an invalid SP registration whose check was skipped, saved from txtFantasia; a valid SP
    // registration checked on Tab and then made invalid by switching to Maceio before saving from
    // txtBairro; and the first case again, saved from txtNroSerie on the printer page.
    QTest::newRow("IE de SP, gravada do nome")
        << SaoPaulo << "123456789012" << SaoPaulo << true << "txtFantasia"
        << QString::fromUtf8("Inscrição Estadual inválida para \"SP\"") << inconsistencias << "txtInscEst";
    QTest::newRow("cidade trocada depois")
        << SaoPaulo << "110.042.490.114" << Maceio << false << "txtBairro"
        << QString::fromUtf8("Inscrição Estadual inválida para \"AL\"") << inconsistencias << "txtInscEst";
    QTest::newRow("gravada da página dos ECFs")
        << SaoPaulo << "123456789012" << SaoPaulo << true << "txtNroSerie"
        << QString::fromUtf8("Inscrição Estadual inválida para \"SP\"") << inconsistencias << "txtInscEst";
  }
  // The registration is typed under the first city, then left either without its check or with
  // Tab; the city is set to its save-time value and Ctrl+Return is pressed on destino, away from
  // the registration field.
  void checagensAoGravar() {
    QFETCH(int, municipioAoDigitar);
    QFETCH(QString, ie);
    QFETCH(int, municipioAoGravar);
    QFETCH(bool, saiSemChecar);
    QFETCH(QString, origem);
    QFETCH(QString, mensagem);
    QFETCH(QString, titulo);
    QFETCH(QString, foco);
    inicia();
    RespostasTeste respostas;
    auto tela = abre();
    botao(*tela, "btNovo")->click();
    edit(*tela, "txtRazaoSocial")->setText(QStringLiteral("Loja"));
    edit(*tela, "txtCNPJ")->setText(QStringLiteral("11222333000181"));
    escolhe(campo<QComboBox>(*tela, "lkMunicipio"), municipioAoDigitar);
    auto *inscricao = edit(*tela, "txtInscEst");
    inscricao->setFocus();
    QTest::keyClicks(inscricao, ie);
    auto *destino = edit(*tela, origem.toLatin1().constData());
    if (saiSemChecar) {
      // Another window takes the focus: the field is not left for another field, and is not checked.
      edit(*tela, "txtFantasia")->setFocus(Qt::ActiveWindowFocusReason);
      // txtNroSerie lives on the printer page, which must be shown before that input can take the
      // focus.
      if (destino->objectName() == u"txtNroSerie")
        paginaECFs(*tela);
      destino->setFocus(Qt::MouseFocusReason);
    } else {
      // Here the check does run on leaving, and passes for the SP city.
      QTest::keyClick(inscricao, Qt::Key_Tab);
      destino->setFocus(Qt::MouseFocusReason);
    }
    // Neither path has shown a message yet, so the one checked below comes from the save.
    QVERIFY(respostas.mensagens().isEmpty());
    // In the second row this late change of city is what makes the already checked registration
    // wrong.
    escolhe(campo<QComboBox>(*tela, "lkMunicipio"), municipioAoGravar);
    QTest::keyClick(destino, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QCOMPARE(respostas.mensagens()[0].titulo, titulo);
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QCOMPARE(campo<QTabWidget>(*tela, "pgcEmpresa")->currentWidget()->objectName(), QStringLiteral("tabDados"));
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(quantas("Empresas"), 0);
  }

  // The telephone takes 10 or 11 digits, typed bare or punctuated, and is kept in one of the two forms,
  // its digits never moved; anything else is refused naming the field, at leaving and at saving.
  void telefone_data() {
    // Worked: the 10 digits 1131234567 become (11) 3123-4567 and 11 digits become (11) 98765-4321;
    // the 8 digits of the sem DDD row, with an empty gravado, are refused.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("fixo em dígitos") << "1131234567"
                                     << "(11) 3123-4567";
    QTest::newRow("fixo pontuado") << "(11) 3123-4567"
                                   << "(11) 3123-4567";
    QTest::newRow("celular em dígitos") << "11987654321"
                                        << "(11) 98765-4321";
    QTest::newRow("celular pontuado") << "(11) 98765-4321"
                                      << "(11) 98765-4321";
    QTest::newRow("sem DDD") << "31234567" << QString();
  }
  void telefone() {
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    inicia();
    RespostasTeste respostas;
    auto tela = abre();
    botao(*tela, "btNovo")->click();
    edit(*tela, "txtRazaoSocial")->setText(QStringLiteral("Loja"));
    edit(*tela, "txtCNPJ")->setText(QStringLiteral("11222333000181"));
    escolhe(campo<QComboBox>(*tela, "lkMunicipio"), SaoPaulo);
    auto *fone = edit(*tela, "txtTelefone");
    fone->setFocus();
    QTest::keyClicks(fone, digitado);
    // The field shows the text as typed until it is left.
    QCOMPARE(fone->text(), digitado);
    QTest::keyClick(fone, Qt::Key_Tab);
    if (gravado.isEmpty()) {
      const QString mensagem = QString::fromUtf8("O telefone informado no campo \"Telefone\" é inválido: digite o DDD "
                                                 "e o número, 10 ou 11 dígitos.");
      QCOMPARE(respostas.textos(), QStringList{mensagem});
      QCOMPARE(QApplication::focusWidget(), fone);
      // As with the number, moving away for ActiveWindowFocusReason skips the check, so the second
      // message can only come from the save.
      edit(*tela, "txtCNPJ")->setFocus(Qt::ActiveWindowFocusReason);
      QTest::keyClick(edit(*tela, "txtCNPJ"), Qt::Key_Return, Qt::ControlModifier);
      QCOMPARE(respostas.textos(), (QStringList{mensagem, mensagem}));
      QCOMPARE(QApplication::focusWidget(), fone);
      QCOMPARE(quantas("Empresas"), 0);
      return;
    }
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(fone->text(), gravado);
    // Saving from txtCNPJ checks the phone again; the formatted text passes and is stored
    // unchanged.
    QTest::keyClick(edit(*tela, "txtCNPJ"), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(valor(QStringLiteral("SELECT Telefone FROM Empresas")).toString(), gravado);
  }

  // The dates of the printer page take typed digits, may stay blank, keep the arrows, and open their
  // calendar (F4) on today; the times are typed as digits too.
  void datasEHorasDoECF() {
    inicia();
    empresa(1);
    RespostasTeste respostas;
    auto tela = abre();
    paginaECFs(*tela);
    preencheECF(*tela, QStringLiteral("BE0009"), QStringLiteral("1"));
    auto *dataSB = campo<CampoData>(*tela, "dtDataSB");
    dataSB->setFocus();
    // Typed as ddmmyyyy: 03052022 becomes 3 May 2022.
    QTest::keyClicks(dataSB, QStringLiteral("03052022"));
    QCOMPARE(dataSB->date(), QDate(2022, 5, 3));
    // Up then Down neither move the focus to another field nor leave the date changed.
    QTest::keyClick(dataSB, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), dataSB);
    QTest::keyClick(dataSB, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), dataSB);
    QCOMPARE(dataSB->date(), QDate(2022, 5, 3));
    auto *hora = edit(*tela, "mskHora");
    hora->setFocus();
    hora->setCursorPosition(0);
    // 101500 fills the time mask as 10:15:00.
    QTest::keyClicks(hora, QStringLiteral("101500"));
    auto *dataCad = campo<CampoData>(*tela, "dtDataCadUsuario");
    dataCad->setFocus();
    // F4 on a blank date opens the calendar popup, which must show the current month and year even
    // though the field holds no date.
    QTest::keyClick(dataCad, Qt::Key_F4);
    auto *calendario =
        QApplication::activePopupWidget() ? QApplication::activePopupWidget()->findChild<QCalendarWidget *>() : nullptr;
    QVERIFY(calendario);
    QCOMPARE(calendario->monthShown(), QDate::currentDate().month());
    QCOMPARE(calendario->yearShown(), QDate::currentDate().year());
    // Escape closes the popup without picking, so the date stays invalid and is stored as NULL,
    // read back as "vazia" by COALESCE.
    QTest::keyClick(calendario, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(!dataCad->date().isValid());
    campo<QPushButton>(*tela, "btnIncECF")->click();
    QCOMPARE(respostas.textos(), QStringList());
    QCOMPARE(valor(QStringLiteral("SELECT DataSB || '|' || HoraSB || '|' || COALESCE(DataCadastroUsuario, 'vazia') "
                                  "FROM ECFsEmpresas"))
                 .toString(),
             QStringLiteral("2022-05-03|10:15:00|vazia"));
  }

  // Each row breaks one input of an otherwise complete printer: user 00 counts as empty, 25:00:00
  // and 10:75:00 are out of range and 12:3 is incomplete; foco names the input that must get the
  // cursor.
  void impressoraRecusada_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("horaSB");
    QTest::addColumn<QString>("horaCad");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::newRow("usuário 0") << "00" << QString() << QString()
                               << QString::fromUtf8("O campo Usuário é de preenchimento obrigatório!") << "txtUsuario";
    QTest::newRow("hora SB inválida") << "01"
                                      << "25:00:00" << QString() << QString::fromUtf8("Hora inválida!") << "mskHora";
    QTest::newRow("hora SB pela metade") << "01"
                                         << "12:3" << QString() << QString::fromUtf8("Hora inválida!") << "mskHora";
    QTest::newRow("hora do usuário inválida")
        << "01" << QString() << "10:75:00" << QString::fromUtf8("Hora inválida!") << "mskHoraCadUsuario";
  }
  // The serial BE0001 matches the seeded printer, so an accepted click would change it; the
  // unchanged "109:10:11-" and the single row prove the refusal wrote nothing.
  void impressoraRecusada() {
    QFETCH(QString, usuario);
    QFETCH(QString, horaSB);
    QFETCH(QString, horaCad);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    inicia();
    empresa(1);
    impressora(1, 1, QStringLiteral("BE0001"));
    RespostasTeste respostas;
    auto tela = abre();
    paginaECFs(*tela);
    preencheECF(*tela, QStringLiteral("BE0001"), usuario);
    edit(*tela, "mskHora")->setText(horaSB);
    edit(*tela, "mskHoraCadUsuario")->setText(horaCad);
    campo<QPushButton>(*tela, "btnIncECF")->click();
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QCOMPARE(respostas.mensagens()[0].titulo, QString::fromUtf8("Atenção"));
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QCOMPARE(valor(QStringLiteral("SELECT NroUsuario || HoraSB || COALESCE(HoraCadastroUsuario, '-') FROM "
                                  "ECFsEmpresas"))
                 .toString(),
             QStringLiteral("109:10:11-"));
    QCOMPARE(quantas("ECFsEmpresas"), 1);
  }

  void impressoraIncluidaEAlterada() {
    inicia();
    empresa(1);
    impressora(1, 1, QStringLiteral("BE0001"));
    // The shared lists are refreshed after the seeding and before the screen opens, which then
    // shows the seeded printer in its grid and enables the tax-rate menu.
    d->dados().atualizaListas();
    d->dados().posicionaEmpresa(0);
    RespostasTeste respostas;
    auto tela = abre();
    auto *grade = campo<QTableView>(*tela, "RzDBGrid1");
    QCOMPARE(grade->model()->rowCount(), 1);
    QVERIFY(tela->findChild<QAction *>(QStringLiteral("mnuAliquotas"))->isEnabled());
    paginaECFs(*tela);

    // The serial number of a listed printer changes that printer.
    preencheECF(*tela, QStringLiteral("BE0001"), QStringLiteral("2"));
    // rbArredondamento is expected back as mode A, replacing the seeded T.
    campo<QRadioButton>(*tela, "rbArredondamento")->setChecked(true);
    edit(*tela, "txtTipoECF")->setText(QStringLiteral("ECF-IF"));
    campo<CampoData>(*tela, "dtDataSB")->setDate(QDate(2022, 5, 3));
    campo<QPushButton>(*tela, "btnIncECF")->click();
    QVERIFY(respostas.mensagens().isEmpty());
    // Still one row: the same serial updated the printer rather than adding one; HoraSB in the
    // expected text is the seeded 09:10:11.
    QCOMPARE(quantas("ECFsEmpresas"), 1);
    QCOMPARE(
        valor(QStringLiteral("SELECT NroUsuario || '|' || ModoOperacao || '|' || TipoECF || '|' || DataSB || '|' || "
                             "HoraSB FROM ECFsEmpresas"))
            .toString(),
        QStringLiteral("2|A|ECF-IF|2022-05-03|09:10:11"));
    // The inputs are cleared and the focus goes back to the first.
    QCOMPARE(campo<QComboBox>(*tela, "lkECF")->currentIndex(), -1);
    QVERIFY(edit(*tela, "txtNroSerie")->text().isEmpty());
    QVERIFY(edit(*tela, "txtTipoECF")->text().isEmpty());
    QVERIFY(!campo<CampoData>(*tela, "dtDataSB")->date().isValid());
    QCOMPARE(QApplication::focusWidget(), campo<QComboBox>(*tela, "lkECF"));

    // A new serial number adds the company's next printer, and the shared lists follow.
    const int antes = d->dados().qrPesqECFsEmpresa.rowCount();
    QSignalSpy alteracoes(&d->dados(), &TdmDados::alterado);
    preencheECF(*tela, QStringLiteral("BE0002"), QStringLiteral("1"));
    // rbTruncamento stores T; the second printer of company 1 gets ECFEmpresaID 2, giving
    // 2T08:00:00 with the user time.
    campo<QRadioButton>(*tela, "rbTruncamento")->setChecked(true);
    edit(*tela, "mskHoraCadUsuario")->setText(QStringLiteral("08:00:00"));
    campo<QPushButton>(*tela, "btnIncECF")->click();
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(valor(QStringLiteral("SELECT ECFEmpresaID || ModoOperacao || HoraCadastroUsuario FROM ECFsEmpresas "
                                  "WHERE NroSerie = 'BE0002'"))
                 .toString(),
             QStringLiteral("2T08:00:00"));
    QCOMPARE(grade->model()->rowCount(), 2);
    QCOMPARE(alteracoes.size(), 1);
    QCOMPARE(alteracoes[0][0].value<Cadastro>(), Cadastro::ECF);
    QCOMPARE(d->dados().qrPesqECFsEmpresa.rowCount(), antes + 1);

    // A double click loads a printer into the inputs.
    emit grade->doubleClicked(grade->model()->index(1, 2));
    QCOMPARE(edit(*tela, "txtNroSerie")->text(), QStringLiteral("BE0002"));
    QCOMPARE(edit(*tela, "txtUsuario")->text(), QStringLiteral("01"));
    QCOMPARE(edit(*tela, "mskHoraCadUsuario")->text(), QStringLiteral("08:00:00"));
    QVERIFY(campo<QRadioButton>(*tela, "rbTruncamento")->isChecked());
    QVERIFY(!campo<CampoData>(*tela, "dtDataSB")->date().isValid());
    QCOMPARE(campo<QComboBox>(*tela, "lkECF")->currentIndex(), 0);
  }

  // A printer date that does not exist is refused by "+" too, naming the field, and no printer is stored.
  void dataImpossivelNaoGravaImpressora() {
    inicia();
    empresa(1);
    RespostasTeste respostas;
    auto tela = abre();
    paginaECFs(*tela);
    preencheECF(*tela, QStringLiteral("BE0009"), QStringLiteral("1"));
    // 29/02/2027 does not exist because 2027 is not a leap year; the text is set directly instead
    // of typed.
    campo<CampoData>(*tela, "dtDataCadUsuario")->setText(QStringLiteral("29022027"));
    campo<QPushButton>(*tela, "btnIncECF")->click();
    QCOMPARE(
        respostas.textos(),
        QStringList{QStringLiteral("A data informada no campo \"Data Cad. Usuário\" é inválida: digite dd/mm/aaaa.")});
    QCOMPARE(QApplication::focusWidget(), campo<CampoData>(*tela, "dtDataCadUsuario"));
    QCOMPARE(quantas("ECFsEmpresas"), 0);
  }

  // A printer cannot be added while the company is still being inserted: the click is refused with
  // a message, no row is stored and the tax-rate menu stays disabled.
  void impressoraDeEmpresaNaoGravada() {
    inicia();
    RespostasTeste respostas;
    auto tela = abre();
    botao(*tela, "btNovo")->click();
    paginaECFs(*tela);
    preencheECF(*tela, QStringLiteral("BE0001"), QStringLiteral("1"));
    campo<QPushButton>(*tela, "btnIncECF")->click();
    QCOMPARE(respostas.textos(), QStringList{QString::fromUtf8("É necessário gravar a empresa antes de cadastrar os "
                                                               "seus ECFs!")});
    QCOMPARE(quantas("ECFsEmpresas"), 0);
    QVERIFY(!tela->findChild<QAction *>(QStringLiteral("mnuAliquotas"))->isEnabled());
  }

  void excluiImpressora() {
    inicia();
    empresa(1);
    impressora(1, 1, QStringLiteral("COMCUPOM"));
    impressora(1, 2, QStringLiteral("LIVRE"));
    // A fiscal coupon on printer 1 makes COMCUPOM undeletable; LIVRE has none.
    executa(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO) VALUES (1, 1, 10)"));
    RespostasTeste respostas;
    auto tela = abre();
    paginaECFs(*tela);
    auto *grade = campo<QTableView>(*tela, "RzDBGrid1");
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 0));
    // Yes answers the confirmation, whose default is No, so the refusal that follows comes from
    // the coupon check.
    respostas.responde(BotaoSim);
    QTest::keyClick(grade, Qt::Key_Delete);
    QCOMPARE(respostas.textos(),
             (QStringList{QStringLiteral("Deseja remover o ECF \"COMCUPOM\" ?"),
                          QString::fromUtf8("Já existem lançamentos para esta máquina e ela não pode ser excluída!")}));
    QCOMPARE(respostas.mensagens()[0].titulo, QString::fromUtf8("Exclusão de Produtos"));
    QCOMPARE(respostas.mensagens()[0].padrao, BotaoNao);
    QCOMPARE(respostas.mensagens()[1].titulo, QString::fromUtf8("Atenção"));
    QCOMPARE(respostas.mensagens()[1].icone, Icone::Aviso);
    QCOMPARE(quantas("ECFsEmpresas"), 2);

    respostas.limpa();
    grade->setCurrentIndex(grade->model()->index(1, 0));
    QTest::keyClick(grade, Qt::Key_Delete); // the default answer is No
    QCOMPARE(quantas("ECFsEmpresas"), 2);
    respostas.responde(BotaoSim);
    QTest::keyClick(grade, Qt::Key_Delete);
    // Two confirmations since limpa, the No and the Yes, and no error: the deletion went through.
    QCOMPARE(respostas.mensagens().size(), 2);
    QCOMPARE(valor(QStringLiteral("SELECT group_concat(NroSerie) FROM ECFsEmpresas")).toString(),
             QStringLiteral("COMCUPOM"));
    QCOMPARE(grade->model()->rowCount(), 1);
    // Deleting a printer leaves the company browsing and in place.
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(quantas("Empresas"), 1);
  }

  void excluiEmpresa() {
    inicia();
    empresa(1, QStringLiteral("Com Nota"));
    empresa(2, QStringLiteral("Sem Nota"));
    // A fiscal note on company 1 blocks its deletion.
    executa(QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie) "
                           "VALUES (1, 1, 1, 1, 0)"));
    RespostasTeste respostas;
    auto tela = abre();
    // btPrimeiro goes to company 1, "Com Nota", the one with the note.
    botao(*tela, "btPrimeiro")->click();
    respostas.responde(BotaoSim);
    botao(*tela, "btExclui")->click();
    QCOMPARE(respostas.textos(),
             (QStringList{QString::fromUtf8("Confirma exclusão de Com Nota?"),
                          QString::fromUtf8("Não foi possível excluir esta empresa pois existem documentos fiscais que "
                                            "foram lançados para ela!")}));
    QCOMPARE(respostas.mensagens()[0].titulo, QString::fromUtf8("Exclusão de Empresa"));
    QCOMPARE(respostas.mensagens()[0].padrao, BotaoNao);
    QCOMPARE(respostas.mensagens()[1].titulo, QStringLiteral("Erro"));
    QCOMPARE(quantas("Empresas"), 2);
    // The refused deletion keeps company 1 current.
    QCOMPARE(tela->empresaAtual(), 1);

    // Deleting the last company moves back to company 1, now the only one, so btUltimo is disabled
    // and the shared search list holds one row.
    botao(*tela, "btUltimo")->click();
    respostas.responde(BotaoSim);
    botao(*tela, "btExclui")->click();
    QCOMPARE(quantas("Empresas"), 1);
    QCOMPARE(d->dados().qrPesqEmpresa.rowCount(), 1);
    QCOMPARE(tela->empresaAtual(), 1);
    QVERIFY(!botao(*tela, "btUltimo")->isEnabled());
  }

  // Changing the code of a company that has a printer fails in the database with a FOREIGN KEY
  // error; the message is titled Erro, the screen stays in Editando with the typed txtFantasia
  // text, and the stored Fantasia stays NULL, so nothing of the change was written.
  void erroDoBancoMantemEdicao() {
    inicia();
    empresa(1);
    impressora(1, 1, QStringLiteral("BE0001"));
    RespostasTeste respostas;
    auto tela = abre();
    botao(*tela, "btAltera")->click();
    auto *codigo = edit(*tela, "txtCodigo");
    codigo->setText(QStringLiteral("7"));
    edit(*tela, "txtFantasia")->setText(QStringLiteral("Nova fantasia"));
    botao(*tela, "btGrava")->click();
    QCOMPARE(respostas.mensagens().size(), 1);
    QVERIFY(respostas.textos()[0].contains(QLatin1String("FOREIGN KEY")));
    QCOMPARE(respostas.mensagens()[0].titulo, QStringLiteral("Erro"));
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QCOMPARE(edit(*tela, "txtFantasia")->text(), QStringLiteral("Nova fantasia"));
    QVERIFY(valor(QStringLiteral("SELECT Fantasia FROM Empresas WHERE EmpresaID = 1")).isNull());
  }

  void teclasDosCampos() {
    inicia();
    RespostasTeste respostas;
    auto tela = abre();
    botao(*tela, "btNovo")->click();
    auto *razao = edit(*tela, "txtRazaoSocial");
    QTest::keyClicks(razao, QStringLiteral("Mercearia"));
    // Return on a field moves to the next one, here from the name to txtFantasia.
    QTest::keyClick(razao, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), edit(*tela, "txtFantasia"));
    edit(*tela, "txtCNPJ")->setText(QStringLiteral("11222333000181"));
    escolhe(campo<QComboBox>(*tela, "lkMunicipio"), SaoPaulo);
    auto *inscMun = edit(*tela, "txtInscMun");
    inscMun->setFocus();
    QTest::keyClicks(inscMun, QStringLiteral("12345"));
    // Keypad Enter on txtInscMun while inserting saves the company.
    QTest::keyClick(inscMun, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(valor(QStringLiteral("SELECT InscMunicipal FROM Empresas")).toString(), QStringLiteral("12345"));
    // While browsing, Enter there only moves on.
    inscMun->setFocus();
    QTest::keyClick(inscMun, Qt::Key_Return);
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    // While browsing, the field after txtInscMun is chkSimplesNacional.
    QCOMPARE(QApplication::focusWidget(), campo<QCheckBox>(*tela, "chkSimplesNacional"));
    // Typing into a browsed company starts its change.
    QTest::keyClicks(edit(*tela, "txtFantasia"), QStringLiteral("M"));
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
  }

  void logotipo() {
    inicia();
    empresa(1);
    RespostasTeste respostas;
    auto tela = abre();
    // An 8 by 4 red bitmap saved in the test folder; its bytes are read back so the stored column
    // can be compared byte for byte.
    const QString arquivo = d->pasta() + QStringLiteral("/logo.bmp");
    QImage figura(8, 4, QImage::Format_RGB32);
    figura.fill(Qt::red);
    QVERIFY(figura.save(arquivo, "BMP"));
    QFile lido(arquivo);
    QVERIFY(lido.open(QIODevice::ReadOnly));
    const QByteArray bytes = lido.readAll();

    // The file dialog is answered with this path; the filter it was opened with must start with
    // the jpg and bmp entry.
    respostas.respondeArquivo(arquivo);
    campo<QPushButton>(*tela, "btnEscolheLogotipo")->click();
    QCOMPARE(respostas.pedidosArquivo().size(), 1);
    QVERIFY(respostas.pedidosArquivo()[0].filtro.startsWith(QLatin1String("Todas (*.jpg *.bmp)")));
    // Choosing a picture alone starts the change.
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    QVERIFY(!campo<QLabel>(*tela, "imgLogotipo")->pixmap().isNull());
    botao(*tela, "btGrava")->click();
    // The file is stored as read, byte for byte.
    QCOMPARE(valor(QStringLiteral("SELECT Logotipo FROM Empresas")).toByteArray(), bytes);

    // A file that is not a picture is refused and changes nothing.
    const QString texto = d->pasta() + QStringLiteral("/nao.jpg");
    QFile falso(texto);
    QVERIFY(falso.open(QIODevice::WriteOnly));
    falso.write("isto não é uma figura");
    falso.close();
    respostas.respondeArquivo(texto);
    campo<QPushButton>(*tela, "btnEscolheLogotipo")->click();
    // One message in total: the refusal, since the first choice showed none.
    QCOMPARE(respostas.mensagens().size(), 1);
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);

    // Delete on the picture clears it only while editing.
    auto *imagem = campo<QLabel>(*tela, "imgLogotipo");
    imagem->setFocus();
    // Delete while browsing leaves the picture; after btAltera it clears it, and the save then
    // stores NULL.
    QTest::keyClick(imagem, Qt::Key_Delete);
    QVERIFY(!imagem->pixmap().isNull());
    botao(*tela, "btAltera")->click();
    imagem->setFocus();
    QTest::keyClick(imagem, Qt::Key_Delete);
    QVERIFY(imagem->pixmap().isNull());
    botao(*tela, "btGrava")->click();
    QVERIFY(valor(QStringLiteral("SELECT Logotipo FROM Empresas")).isNull());
  }

  void procurar() {
    inicia();
    empresa(1, QStringLiteral("Zebu"));
    empresa(2, QStringLiteral("d'Ávila 100%"), Maceio);
    empresa(3, QStringLiteral("Dávila"));
    auto tela = abre();
    // The screen opens on the last company, 3.
    QCOMPARE(tela->empresaAtual(), 3);
    bool achou = false;
    // F3 opens the search as a modal dialog whose event loop blocks keyClick; the zero-time timer
    // runs inside that loop, finds the dialog and drives it, and achou proves it ran.
    QTimer::singleShot(0, this, [&] {
      auto *pesquisa = qobject_cast<TfrmPesqEmpresas *>(QApplication::activeModalWidget());
      if (!pesquisa)
        return;
      achou = true;
      // A failed QCOMPARE returns from the lambda early; the guard then rejects the still-visible
      // dialog so the modal loop ends and the failure is reported instead of the test hanging.
      const auto fecha = qScopeGuard([pesquisa] {
        if (pesquisa->isVisible())
          pesquisa->reject();
      });
      QCOMPARE(pesquisa->windowTitle(), QStringLiteral("Pesquisa de Empresas"));
      QCOMPARE(pesquisa->quantidade(), 3);
      // D'á matches only d'Ávila 100%, not Dávila: case is ignored, accented letters included,
      // while the apostrophe must match.
      digitaNoCampo(campo<QLineEdit>(*pesquisa, "txtRazaoSocial"), QString::fromUtf8("D'á"));
      QCOMPARE(pesquisa->quantidade(), 1);
      auto *grade = campo<QTableView>(*pesquisa, "grdEmpresas");
      // PageDown from the filter moves the focus into the grid, and Return there picks the
      // selected company.
      QTest::keyClick(campo<QLineEdit>(*pesquisa, "txtRazaoSocial"), Qt::Key_PageDown);
      QCOMPARE(pesquisa->focusWidget(), grade);
      QTest::keyClick(grade, Qt::Key_Return);
    });
    QTest::keyClick(edit(*tela, "txtRazaoSocial"), Qt::Key_F3);
    QVERIFY(achou);
    QCOMPARE(tela->empresaAtual(), 2);
    QCOMPARE(edit(*tela, "txtRazaoSocial")->text(), QString::fromUtf8("d'Ávila 100%"));
  }

  void pesquisaFiltraEOrdena() {
    inicia();
    empresa(1, QStringLiteral("Bravo"));
    empresa(2, QStringLiteral("Alfa"), Maceio);
    empresa(3, QStringLiteral("Charlie"));
    TfrmPesqEmpresas pesquisa(d->dados());
    pesquisa.show();
    auto *grade = campo<QTableView>(pesquisa, "grdEmpresas");
    QCOMPARE(grade->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Razão Social"));
    // Sorted by name at start, so Alfa, company 2, is the first choice.
    QCOMPARE(pesquisa.empresaEscolhida(), 2);
    escolhe(campo<QComboBox>(pesquisa, "lkCidade"), SaoPaulo);
    // Only companies 1 and 3 are in SaoPaulo; Bravo, company 1, sorts first.
    QCOMPARE(pesquisa.quantidade(), 2);
    QCOMPARE(pesquisa.empresaEscolhida(), 1);
    // Typing code 3 narrows the list to Charlie.
    QTest::keyClicks(campo<QLineEdit>(pesquisa, "txtCodigo"), QStringLiteral("3"));
    QCOMPARE(pesquisa.quantidade(), 1);
    QCOMPARE(pesquisa.empresaEscolhida(), 3);
    campo<QLineEdit>(pesquisa, "txtCodigo")->clear();
    // Both filters are cleared before the order is changed.
    escolhe(campo<QComboBox>(pesquisa, "lkCidade"), 0);
    // A click on the title of "Código" orders by code.
    const int x = grade->horizontalHeader()->sectionViewportPosition(0) + 5;
    QTest::mouseClick(grade->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    QCOMPARE(pesquisa.empresaEscolhida(), 1);
    // btFechar must close the dialog by rejecting it, exactly once.
    QSignalSpy fechou(&pesquisa, &QDialog::rejected);
    campo<QToolButton>(pesquisa, "btFechar")->click();
    QCOMPARE(fechou.size(), 1);
  }

  void aliquotas() {
    inicia();
    empresa(1);
    impressora(1, 1, QStringLiteral("BE0001"));
    // Tax 01T0700 at rate 7 is seeded and used by a coupon item, so its deletion is refused later.
    executa(QStringLiteral("INSERT INTO TributacaoECFsEmpresas VALUES (1, 1, '01T0700', 7)"));
    executa(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO) VALUES (1, 1, 10)"));
    executa(QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, Tributacao) "
                           "VALUES (1, 1, 10, 1, '01T0700')"));
    RespostasTeste respostas;
    TfrmAliqECF dialogo(d->dados(), 1, 1, QStringLiteral("BE0001"));
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    QCOMPARE(dialogo.windowTitle(), QString::fromUtf8("Cadastro de Alíquotas do ECF"));
    QCOMPARE(campo<QLineEdit>(dialogo, "txtNroSerie")->text(), QStringLiteral("BE0001"));
    auto *grade = campo<QTableView>(dialogo, "grdAliquotas");
    QCOMPARE(grade->model()->rowCount(), 1);
    // The rate column shows 7 as 7,00%, with a comma.
    QCOMPARE(grade->model()->index(0, 1).data().toString(), QStringLiteral("7,00%"));

    auto *codigo = campo<QLineEdit>(dialogo, "txtTributacao");
    // Adding with an empty code is refused naming Tributação.
    campo<QPushButton>(dialogo, "btnIncluir")->click();
    QCOMPARE(respostas.textos(), QStringList{QString::fromUtf8("O campo Tributação é de preenchimento obrigatório!")});
    respostas.limpa();
    codigo->setFocus();
    // home moves the cursor to the start of the masked input so the typing fills it from the first
    // place.
    codigo->home(false);
    // Typed in lower case, the code is stored as 02T1800.
    QTest::keyClicks(codigo, QStringLiteral("02t1800"));
    campo<QDoubleSpinBox>(dialogo, "txtAliquota")->setValue(18);
    campo<QPushButton>(dialogo, "btnIncluir")->click();
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(
        valor(QStringLiteral("SELECT Aliquota FROM TributacaoECFsEmpresas WHERE Tributacao = '02T1800'")).toDouble(),
        18.0);
    QCOMPARE(grade->model()->rowCount(), 2);
    // After the add the code input is empty and has the focus for the next entry.
    QVERIFY(codigo->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), codigo);

    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 0));
    respostas.responde(BotaoSim);
    // Yes to the confirmation; the refusal follows because a coupon item uses 01T0700.
    QTest::keyClick(grade, Qt::Key_Delete);
    QCOMPARE(
        respostas.textos(),
        (QStringList{QStringLiteral("Deseja remover a Alíquota \"01T0700\" ?"),
                     QString::fromUtf8("Já existem lançamentos para esta tributação e ela não pode ser excluída!")}));
    QCOMPARE(respostas.mensagens()[0].titulo, QString::fromUtf8("Exclusão de Tributação do ECF"));
    grade->setCurrentIndex(grade->model()->index(1, 0));
    respostas.responde(BotaoSim);
    // The second row has no coupon items and goes, leaving one row in the table and in the grid.
    QTest::keyClick(grade, Qt::Key_Delete);
    QCOMPARE(quantas("TributacaoECFsEmpresas"), 1);
    QCOMPARE(grade->model()->rowCount(), 1);
  }
};

QUARELA_TESTE(TesteTelaEmpresas)
#include "tst_telaempresas.moc"
