/*
 * Tests ConsultaCEP against a local ServidorHttpTeste, configured through a conf file in a
 * temporary folder. Each slot calls configura to write the service address, login and time limits,
 * then calls ConsultaCEP with a CEP. It checks the returned TEndereco, the request the server
 * recorded, and the messages RespostasTeste collected. An answer is one comma-separated line of
 * five parts, and its first part may carry a prefix before "|". init and cleanupTestCase reset the
 * application proxy, so a proxy set in one slot does not reach the next.
 */
#include "RespostasTeste.h"
#include "ServidorHttpTeste.h"
#include "Testes.h"
#include "core/Configuracao.h"
#include "core/Texto.h"
#include "internet/telas/ConsultaCEP.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {
// Text of the single error message expected when the service answers with an HTTP error or does
// not answer.
const QString ErroServico =
    QStringLiteral("Ocorreu um erro no serviço de consultas de CEP. Tente novamente mais tarde.");

// Same order as the five parts of the service's answer, so one list comparison checks the whole
// address.
QStringList textos(const TEndereco &e) { return {e.logradouro, e.bairro, e.cidade, e.uf, e.complemento}; }
} // namespace

class TesteConsultaCEP : public QObject {
  Q_OBJECT

  QTemporaryDir pasta;
  QString config() const { return pasta.filePath(QStringLiteral("Quarela.conf")); }

  // The limit is written as text, so "0,5" with a decimal comma can be tried; Internet/TempoLimite
  // is written too, at 3.
  void configura(const QString &servico, const QString &usuario = QStringLiteral("loja"),
                 const QString &senha = QStringLiteral("segredo-123"), const QString &tempo = QStringLiteral("3")) {
    auto ini = abreIni(config());
    ini->setValue(QStringLiteral("CEP/Servico"), servico);
    ini->setValue(QStringLiteral("CEP/Usuario"), usuario);
    ini->setValue(QStringLiteral("CEP/Senha"), senha);
    ini->setValue(QStringLiteral("CEP/TempoLimite"), tempo);
    ini->setValue(QStringLiteral("Internet/TempoLimite"), QStringLiteral("3"));
  }

private slots:
  void init() {
    QFile::remove(config());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  }
  void cleanupTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }

  void respostaDoServico_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<bool>("mensagemDeErro");
    QTest::addColumn<bool>("informaTamanho");
    // Five empty strings: a refused answer returns an empty address.
    const QStringList vazio(5);
    // The part before the first "|" is dropped and each part is trimmed: " Rua das Flores "
    // becomes "Rua das Flores".
    QTest::newRow("cinco partes, logradouro depois da barra")
        << 200 << QByteArray("0| Rua das Flores , Centro ,São Paulo, SP ,x\r\n")
        << QStringList{"Rua das Flores", "Centro", "São Paulo", "SP", "x"} << false << true;
    QTest::newRow("sem barra, o logradouro inteiro")
        << 200 << QByteArray("Avenida Brasil,Farol,Maceió,AL,")
        << QStringList{"Avenida Brasil", "Farol", "Maceió", "AL", ""} << false << true;
    QTest::newRow("só a primeira barra conta")
        << 200 << QByteArray("1|Travessa|B,Centro,Santos,SP,y")
        << QStringList{"Travessa|B", "Centro", "Santos", "SP", "y"} << false << true;
    // Bytes that are not UTF-8 are read as Latin-1, so 0xE3 becomes "ã".
    QTest::newRow("Latin-1") << 200
                             << QByteArray("Rua S\xe3o Jo\xe3o,Pra\xe7"
                                           "a,Cama\xe7"
                                           "ari,SP,z")
                             << QStringList{"Rua São João", "Praça", "Camaçari", "SP", "z"} << false << true;
    // 300 characters are cut to 255.
    QTest::newRow("cada texto até 255 caracteres")
        << 200 << QByteArray(300, 'R') + ",B,C,SP,E" << QStringList{QString(255, u'R'), "B", "C", "SP", "E"} << false
        << true;
    // Exactly five parts are accepted; four or six give an empty address and, by the last column's
    // flag, no message.
    QTest::newRow("quatro partes") << 200 << QByteArray("Rua A,Centro,Santos,SP") << vazio << false << true;
    QTest::newRow("seis partes") << 200 << QByteArray("Rua A,Centro,Santos,SP,x,y") << vazio << false << true;
    QTest::newRow("vazia") << 200 << QByteArray() << vazio << false << true;
    // Control bytes and 0xFF in the answer give an empty address without a message.
    QTest::newRow("bytes que não são texto")
        << 200 << QByteArray("\x00\x01\xff\xfe,\x02,c,d,e", 12) << vazio << false << true;
    // A megabyte answer is rejected whether or not its length is announced.
    QTest::newRow("um megabyte") << 200 << QByteArray("Rua A,Centro,Santos,SP,") + QByteArray(1 << 20, 'x') << vazio
                                 << false << true;
    QTest::newRow("um megabyte sem Content-Length")
        << 200 << QByteArray("Rua A,Centro,Santos,SP,") + QByteArray(1 << 20, 'x') << vazio << false << false;
    // An error status gives an empty address and the error message even when the body would parse.
    QTest::newRow("HTTP 500") << 500 << QByteArray("Rua A,Centro,Santos,SP,x") << vazio << true << true;
    QTest::newRow("HTTP 404") << 404 << QByteArray() << vazio << true << true;
  }
  void respostaDoServico() {
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QStringList, esperado);
    QFETCH(bool, mensagemDeErro);
    QFETCH(bool, informaTamanho);
    ServidorHttpTeste servidor;
    servidor.respondeCom(status, corpo, informaTamanho);
    std::optional<Qt::CursorShape> cursorDuranteConsulta;
    // Records the override cursor at the moment the request arrives, proving the wait cursor is on
    // during the query; the check after the call proves it was removed.
    servidor.aoReceber([&](const ServidorHttpTeste::Pedido &) {
      if (const QCursor *cursor = QGuiApplication::overrideCursor())
        cursorDuranteConsulta = cursor->shape();
    });
    configura(servidor.endereco());
    RespostasTeste respostas;

    const TEndereco endereco = ConsultaCEP(config(), QStringLiteral("57020-050"));

    QCOMPARE(textos(endereco), esperado);
    QCOMPARE(servidor.pedidos().size(), 1);
    QCOMPARE(cursorDuranteConsulta, std::optional(Qt::WaitCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
    if (mensagemDeErro) {
      QCOMPARE(respostas.mensagens().size(), 1);
      QCOMPARE(respostas.mensagens()[0].texto, ErroServico);
      QCOMPARE(respostas.mensagens()[0].titulo, QStringLiteral("Erro"));
      QCOMPARE(respostas.mensagens()[0].icone, Icone::Erro);
    } else {
      QVERIFY(respostas.mensagens().isEmpty());
    }
  }

  // Every typed value stays one value of the query, whatever characters it holds.
  void pedidoLevaAgenteEConsulta() {
    ServidorHttpTeste servidor;
    servidor.respondeCom(200, "Rua A,Centro,Santos,SP,x");
    // Holds "+", "&", "=", a space, "#", "%" and "ç", so any encoding slip would split or change
    // the value.
    const QString senha = QStringLiteral("a+b&senha=c #%ç");
    configura(servidor.endereco() + QStringLiteral("/cepws/"), QStringLiteral("loja 1&x=y"), senha);
    RespostasTeste respostas;

    QCOMPARE(ConsultaCEP(config(), QStringLiteral("01310-100")).logradouro, QStringLiteral("Rua A"));

    QCOMPARE(servidor.pedidos().size(), 1);
    const ServidorHttpTeste::Pedido pedido = servidor.pedidos()[0];
    QCOMPARE(pedido.metodo, QByteArray("GET"));
    QCOMPARE(pedido.cabecalhos.value("user-agent"), QByteArray("Velmora Sistemas"));
    // The path is the configured one with the service's fixed path appended after it.
    const qsizetype interrogacao = pedido.alvo.indexOf('?');
    QCOMPARE(pedido.alvo.left(interrogacao), QByteArray("/cepws/site/webservice.php/ws/cep"));
    // Surrounded by "&", so cep is neither the first nor the last item.
    QVERIFY(pedido.alvo.contains("&cep=01310-100&"));
    QVERIFY(!pedido.alvo.contains('+')); // a service reads a bare "+" as a blank
    // Decoding with QUrlQuery must give back each original value, in this order.
    const QUrlQuery consulta(QString::fromLatin1(pedido.alvo.mid(interrogacao + 1)));
    using Item = QPair<QString, QString>;
    const QList<Item> esperado{
        {"httpmethod", "obterlogradouroauth"}, {"cep", "01310-100"}, {"usuario", "loja 1&x=y"}, {"senha", senha}};
    QCOMPARE(consulta.queryItems(QUrl::FullyDecoded), esperado);
    QVERIFY(respostas.mensagens().isEmpty());
  }

  void servicoQueNaoResponde() {
    ServidorHttpTeste servidor;
    servidor.naoResponde();
    // A half-second limit with a decimal comma; the 10-second bound leaves room for slow machines
    // while still catching a wait with no limit.
    configura(servidor.endereco(), QStringLiteral("loja"), QStringLiteral("segredo-123"), QStringLiteral("0,5"));
    RespostasTeste respostas;
    QElapsedTimer relogio;
    relogio.start();

    const TEndereco endereco = ConsultaCEP(config(), QStringLiteral("57020-050"));

    QVERIFY(relogio.elapsed() < 10000);
    QVERIFY(endereco.vazio());
    QCOMPARE(respostas.textos(), QStringList{ErroServico});
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  // The proxy of velmora.conf carries the request; its login goes in Proxy-Authorization.
  void atravesDoProxyComLogin() {
    ServidorHttpTeste proxy;
    // The password holds ":" and "@", which the Basic credentials must carry as they are.
    proxy.exigeLoginProxy("joao", "s3nh@:x");
    proxy.respondeCom(200, "Rua do Proxy,Centro,Maceió,AL,x");
    const QString comum = pasta.filePath(QStringLiteral("velmora.conf"));
    {
      auto ini = abreIni(comum);
      ini->setValue(QStringLiteral("Proxy/Servidor"), QStringLiteral("127.0.0.1"));
      ini->setValue(QStringLiteral("Proxy/Porta"), QString::number(proxy.porta()));
      // The proxy login is stored encoded with CodificaTexto, the form in which the configuration
      // is read.
      ini->setValue(QStringLiteral("Proxy/Usuario"), CodificaTexto(QStringLiteral("joao")));
      ini->setValue(QStringLiteral("Proxy/Senha"), CodificaTexto(QStringLiteral("s3nh@:x")));
    }
    ConfiguraProxy(comum);
    // The service host is only named; the answer comes from the proxy server.
    configura(QStringLiteral("http://cep.servico.teste"));
    RespostasTeste respostas;

    const TEndereco endereco = ConsultaCEP(config(), QStringLiteral("57020-050"));

    QCOMPARE(textos(endereco), (QStringList{"Rua do Proxy", "Centro", "Maceió", "AL", "x"}));
    QVERIFY(respostas.mensagens().isEmpty());
    // Basic login: the base64 of "user:password".
    const QByteArray login = "Basic " + QByteArray("joao:s3nh@:x").toBase64();
    bool conectou = false;
    bool consultou = false;
    // Only requests carrying the right login count; the test needs both a CONNECT tunnel to port
    // 80 and a GET with the absolute address and the agent header.
    for (const auto &pedido : proxy.pedidos()) {
      if (pedido.cabecalhos.value("proxy-authorization") != login)
        continue;
      conectou |= pedido.metodo == "CONNECT" && pedido.alvo == "cep.servico.teste:80";
      consultou |= pedido.metodo == "GET" &&
                   pedido.alvo.startsWith("http://cep.servico.teste/site/webservice.php/ws/cep?httpmethod=") &&
                   pedido.cabecalhos.value("user-agent") == "Velmora Sistemas";
    }
    QVERIFY(conectou);
    QVERIFY(consultou);
  }

  void semServicoNadaAcontece() {
    // An empty service address means no request, no message and no wait cursor.
    configura(QString());
    RespostasTeste respostas;
    QVERIFY(ConsultaCEP(config(), QStringLiteral("57020-050")).vazio());
    QVERIFY(respostas.mensagens().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  // The connectivity check fails first: nothing is asked and nothing is shown.
  void servicoForaDoAr() {
    // Listening and then closing yields a local port where nothing answers.
    QTcpServer fechado;
    QVERIFY(fechado.listen(QHostAddress::LocalHost));
    const quint16 porta = fechado.serverPort();
    fechado.close();
    configura(QStringLiteral("http://127.0.0.1:%1").arg(porta));
    RespostasTeste respostas;
    QVERIFY(ConsultaCEP(config(), QStringLiteral("57020-050")).vazio());
    QVERIFY(respostas.mensagens().isEmpty());
  }
};

QUARELA_TESTE(TesteConsultaCEP)
#include "tst_consultacep.moc"
