/*
 * Tests the internet check against local servers and a proxy that never answers connection
 * requests. It covers VerificaInternet, VerificaConectividade, leTempoLimiteInternet reading
 * Internet/TempoLimite from a per-test config file, and the TfrmVerificaInternet waiting dialog.
 * The proxy is application-wide, so init deletes the config and resets the proxy before every
 * test, and cleanupTestCase resets it once more. Without that, a timeout or proxy set by one test
 * would reach the next. Tests that need a stalled connection call usaProxy before running the
 * check, so every request the check makes goes through the held proxy.
 */
#include "ServidorHttpTeste.h"
#include "Testes.h"
#include "core/Configuracao.h"
#include "internet/Internet.h"
#include "internet/telas/VerificaInternet.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

class TesteVerificaInternet : public QObject {
  Q_OBJECT

  QTemporaryDir pasta;
  // The temporary folder lives as long as the test object, so every test sees the same path, and
  // init removes the file between tests.
  QString config() const { return pasta.filePath(QStringLiteral("Quarela.conf")); }
  void tempoLimite(const QString &segundos) {
    // The value is written as text, so rows such as "0,5" or "abc" reach the reader exactly as
    // given.
    abreIni(config())->setValue(QStringLiteral("Internet/TempoLimite"), segundos);
  }
  // A proxy that holds every connection request unanswered: the check stays waiting.
  static void usaProxy(const ServidorHttpTeste &proxy) {
    // The proxy applies to the whole application, so it also governs the sockets the check opens;
    // init and cleanupTestCase undo it.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.porta()));
  }

private slots:
  void init() {
    QFile::remove(config());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  }
  void cleanupTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }

  // A port that accepts the TCP connection counts as reachable even though no HTTP reply ever
  // comes. The pending-connection check below confirms the connection really reached the server.
  void portaAbertaOuFechada() {
    QTcpServer aberto;
    QVERIFY(aberto.listen(QHostAddress::LocalHost));
    QTcpServer fechado;
    QVERIFY(fechado.listen(QHostAddress::LocalHost));
    // Listening and then closing gives a local port number that is free, so connecting to it is
    // refused rather than left waiting.
    const quint16 portaFechada = fechado.serverPort();
    fechado.close();
    // Three seconds bounds each call here; a refused port or an empty host is expected to fail
    // well within it.
    tempoLimite(QStringLiteral("3"));

    QVERIFY(VerificaInternet(QStringLiteral("http://127.0.0.1:%1/site").arg(aberto.serverPort()), config()));
    QVERIFY(aberto.hasPendingConnections() || aberto.waitForNewConnection(1000));
    QVERIFY(!VerificaInternet(QStringLiteral("http://127.0.0.1:%1").arg(portaFechada), config()));
    // A URL with no host is expected to fail and return, not to wait.
    QVERIFY(!VerificaInternet(QStringLiteral("http://"), config()));
    // A site that does not answer is told apart from the user stopping the wait (below).
    QCOMPARE(VerificaConectividade(QStringLiteral("http://127.0.0.1:%1").arg(portaFechada), config()),
             Conectividade::SemResposta);
  }

  // The proxy holds the CONNECT, so with a 0.3 s limit the check must give up on its own. The
  // 10-second bound only catches a hang. The single request for "site.teste:443" shows that an
  // https URL goes out as one CONNECT to port 443, with no retry.
  void tempoLimiteEsgotado() {
    ServidorHttpTeste proxy;
    proxy.seguraConnects();
    usaProxy(proxy);
    tempoLimite(QStringLiteral("0.3"));
    QElapsedTimer relogio;
    relogio.start();

    QVERIFY(!VerificaInternet(QStringLiteral("https://site.teste"), config()));

    QVERIFY(relogio.elapsed() < 10000);
    QCOMPARE(proxy.pedidos().size(), 1);
    QCOMPARE(proxy.pedidos()[0].alvo, QByteArray("site.teste:443"));
  }

  // Absent, zero, negative and non-numeric values all fall back to 5000 ms, and a comma works as
  // the decimal separator: "0,5" gives 500.
  void tempoLimitePadrao_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("milissegundos");
    QTest::newRow("ausente") << QString() << 5000;
    QTest::newRow("segundos") << "2" << 2000;
    QTest::newRow("fração com vírgula") << "0,5" << 500;
    QTest::newRow("zero") << "0" << 5000;
    QTest::newRow("negativo") << "-3" << 5000;
    QTest::newRow("texto") << "abc" << 5000;
  }
  void tempoLimitePadrao() {
    QFETCH(QString, valor);
    QFETCH(int, milissegundos);
    // A null value leaves the key out of the file entirely, which is not the same as writing an
    // empty string.
    if (!valor.isNull())
      tempoLimite(valor);
    QCOMPARE(leTempoLimiteInternet(config()), milissegundos);
  }

  // The cancel link starts hidden and shows only after the dialog opens, so QTRY_VERIFY polls the
  // event loop until it does. Enter and Leave events turn the underline on and off.
  void janelaDeEspera() {
    ServidorHttpTeste proxy;
    proxy.seguraConnects();
    usaProxy(proxy);
    TfrmVerificaInternet tela(QStringLiteral("http://site.teste"), 5000);
    auto *aviso = tela.findChild<QLabel *>(QStringLiteral("lblAviso"));
    auto *cancelar = tela.findChild<QLabel *>(QStringLiteral("lblCancelar"));
    QVERIFY(aviso && cancelar && tela.findChild<QLabel *>(QStringLiteral("imgConectando")));
    QCOMPARE(aviso->text(), QStringLiteral("Verificando conectividade com o site..."));
    QCOMPARE(cancelar->text(), QStringLiteral("Clique aqui  para cancelar verificação"));
    QVERIFY(tela.windowFlags() & Qt::FramelessWindowHint);

    QVERIFY(cancelar->isHidden());
    tela.open();
    QTRY_VERIFY(cancelar->isVisible());
    QVERIFY(!cancelar->font().underline());
    QEvent entra(QEvent::Enter);
    QApplication::sendEvent(cancelar, &entra);
    QVERIFY(cancelar->font().underline());
    QEvent sai(QEvent::Leave);
    QApplication::sendEvent(cancelar, &sai);
    QVERIFY(!cancelar->font().underline());
    // Rejecting closes the dialog while the held proxy still exists; tela is destroyed before
    // proxy at scope end.
    tela.reject();
  }

  // The link closes the dialog with Cancel; the connection that succeeds afterwards changes nothing.
  void cancelarIgnoraRespostaTardia() {
    ServidorHttpTeste proxy;
    proxy.seguraConnects();
    usaProxy(proxy);
    TfrmVerificaInternet tela(QStringLiteral("http://site.teste"), 5000);
    QSignalSpy fechamentos(&tela, &QDialog::finished);
    tela.open();
    auto *cancelar = tela.findChild<QLabel *>(QStringLiteral("lblCancelar"));
    // The test waits both for the link and for the proxy to receive the CONNECT, so the click
    // lands while the check is still in flight.
    QTRY_VERIFY(cancelar->isVisible() && proxy.pedidos().size() == 1);

    QTest::mouseClick(cancelar, Qt::LeftButton);
    QCOMPARE(tela.result(), int(QDialog::Rejected));
    QVERIFY(!tela.isVisible());
    // Cancelling is kept apart from a site that gave no answer: semResposta stays false.
    QVERIFY(!tela.semResposta());
    // Releasing the held CONNECTs lets the connection succeed late. The 300 ms wait runs the event
    // loop so that any late result would arrive, yet finished must still have fired only once.
    proxy.liberaConnects();
    QTest::qWait(300);

    QCOMPARE(fechamentos.size(), 1);
    QCOMPARE(tela.result(), int(QDialog::Rejected));
  }
};

QUARELA_TESTE(TesteVerificaInternet)
#include "tst_verificainternet.moc"
