#include "ApoioAtualizacao.h"
#include "BancoTeste.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "updates/ArquivoZip.h"
#include "updates/Atualizacao.h"
#include "updates/telas/ChecarVersao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray le(const QString &arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}
bool grava(const QString &arquivo, const QByteArray &dados) {
  QDir().mkpath(QFileInfo(arquivo).path());
  QFile f(arquivo);
  return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}
QStringList conteudo(const QString &pasta) {
  QStringList nomes;
  for (const QFileInfo &f :
       QDir(pasta).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
    nomes << f.fileName() + (f.isDir() ? QStringLiteral("/") : QString());
  return nomes;
}
} // namespace

class TesteAtualizacao : public QObject {
  Q_OBJECT

private slots:
  void versoes_data() {
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("sinal");
    QTest::newRow("mais nova") << "5.2.2.0"
                               << "5.2.2.1" << -1;
    QTest::newRow("igual, com fim de linha e texto") << "5.2.2.0"
                                                     << "versão 5.2.2.0" << 0;
    QTest::newRow("mais algarismos é mais nova") << "5.2.2.0"
                                                 << "5.2.10.0" << -1;
    QTest::newRow("9.9.9.9 é mais nova que 10.0") << "10.0"
                                                  << "9.9.9.9" << -1;
    QTest::newRow("mais antiga") << "5.2.2.0"
                                 << "5.1.9.9" << 1;
    QTest::newRow("vazia") << "5.2.2.0"
                           << "" << 1;
    QTest::newRow("além de 64 bits") << "5.2.2.0"
                                     << "99999999999999999999999" << -1;
  }
  void versoes() {
    QFETCH(QString, programa);
    QFETCH(QString, site);
    QFETCH(int, sinal);
    const int resultado = comparaVersoes(programa, site);
    QCOMPARE(resultado < 0 ? -1 : resultado > 0 ? 1 : 0, sinal);
    QCOMPARE(primeiraLinha("5.2.3.0\r\noutra linha"), QStringLiteral("5.2.3.0"));
  }

  void hostsEEnderecos() {
    ParametrosAtualizacao p;
    p.site = QStringLiteral("https://site.exemplo");
    p.espelho = QStringLiteral("https://espelho.exemplo/");
    QCOMPARE(urlVersao(p).toString(), QStringLiteral("https://site.exemplo/pub/quarela/versao.txt"));
    for (const auto &[cliente, host] : {std::pair{7, "https://espelho.exemplo"}, std::pair{8, "https://site.exemplo"},
                                        std::pair{0, "https://site.exemplo"}}) {
      p.clienteID = cliente;
      QCOMPARE(hostDownload(p), QString::fromLatin1(host));
    }
    QCOMPARE(urlDownload(p).path(), QStringLiteral("/pub/quarela/Quarela.zip"));
    QCOMPARE(urlAssinatura(urlDownload(p)).path(), QStringLiteral("/pub/quarela/Quarela.zip.sig"));
    QVERIFY(enderecoSeguro(QUrl(QStringLiteral("https://a.b/x"))));
    QVERIFY(!enderecoSeguro(QUrl(QStringLiteral("http://a.b/x"))));
    QVERIFY(!enderecoSeguro(QUrl(QStringLiteral("file:///etc/passwd"))));
    // The program's own values.
    const ParametrosAtualizacao padrao = parametrosPadrao(QStringLiteral("/nao/existe/Quarela.conf"), 3);
    QVERIFY(enderecoSeguro(QUrl(padrao.site)) && enderecoSeguro(QUrl(padrao.espelho)));
    QCOMPARE(padrao.clienteID, 3);
    QVERIFY(!padrao.versaoPrograma.isEmpty());
  }

  void assinaturas() {
    const QByteArray dados("o arquivo da atualização");
    for (const bool rsa : {false, true}) {
      const ParDeChaves par = geraChaves(rsa);
      const QByteArray assinatura = assina(dados, par.privadaPem);
      QVERIFY(assinaturaValida(dados, assinatura, par.publicaPem));
      QVERIFY(!assinaturaValida(dados + "x", assinatura, par.publicaPem));
      QVERIFY(!assinaturaValida(dados, assinatura, geraChaves(rsa).publicaPem));
      QVERIFY(!assinaturaValida(dados, QByteArray(), par.publicaPem));
    }
    // The built-in key is a real Ed25519 public key: a signature by another key fails against it.
    const ParDeChaves outra = geraChaves();
    QVERIFY(!assinaturaValida(dados, assina(dados, outra.privadaPem), QByteArray(ChavePublicaAtualizacao)));
  }

  void textosDoProgresso() {
    QCOMPARE(textoBaixando(2048, 10 * 1024), QStringLiteral("Baixando 2 kb de 10 kb"));
    QCOMPARE(textoTempoRestante(500, 1000, 10000), QStringLiteral("Tempo Restante : 00:00:10"));
    QCOMPARE(textoTempoRestante(0, 1000, 10000), QStringLiteral("Aguarde alguns instantes"));
    QCOMPARE(textoTempoRestante(1, 1000000, 3600000), QStringLiteral("Aguarde alguns instantes")); // over a day
    QCOMPARE(textoConectando(QUrl(QStringLiteral("https://espelho.exemplo:8443//pub"))),
             QStringLiteral("Conectando ao site espelho.exemplo..."));
  }

  void instalaSubstituiEGuardaOAnterior() {
    QTemporaryDir pasta;
    const QString exe = pasta.filePath(QStringLiteral("quarela"));
    QVERIFY(grava(exe, "programa antigo"));
    QVERIFY(grava(pasta.filePath(QStringLiteral("quarela.ant")), "mais antigo ainda"));
    QVERIFY(grava(pasta.filePath(QStringLiteral("leiame.txt")), "antigo"));
    const QByteArray zip = montaZip({{QStringLiteral("quarela"), "programa novo", true, 0100755},
                                     {QStringLiteral("leiame.txt"), "novo", false},
                                     {QStringLiteral("traducoes/"), {}, false, 040755},
                                     {QStringLiteral("traducoes/pt_BR.qm"), QByteArray(5000, 'q')}});
    QString erro;
    QVERIFY2(instalaAtualizacao(zip, pasta.path(), exe, &erro), qPrintable(erro));
    QCOMPARE(le(exe), QByteArray("programa novo"));
    QVERIFY(QFileInfo(exe).isExecutable());
    QCOMPARE(le(pasta.filePath(QStringLiteral("quarela.ant"))), QByteArray("programa antigo"));
    QCOMPARE(le(pasta.filePath(QStringLiteral("leiame.txt"))), QByteArray("novo"));
    QCOMPARE(le(pasta.filePath(QStringLiteral("traducoes/pt_BR.qm"))), QByteArray(5000, 'q'));
    QCOMPARE(conteudo(pasta.path()), (QStringList{"leiame.txt", "quarela", "quarela.ant", "traducoes/"}));
  }

  void arquivoRecusadoNaoTocaEmNada_data() {
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("motivo");
    const EntradaZipTeste programa{QStringLiteral("quarela"), "programa novo"};
    QTest::newRow("..") << montaZip({programa, {QStringLiteral("../fora.txt"), "x"}}) << "sairia da pasta";
    QTest::newRow("no meio") << montaZip({programa, {QStringLiteral("a/../../fora.txt"), "x"}}) << "sairia da pasta";
    QTest::newRow("absoluto") << montaZip({programa, {QStringLiteral("/etc/fora"), "x"}}) << "sairia da pasta";
    QTest::newRow("barra invertida") << montaZip({programa, {QStringLiteral("..\\fora"), "x"}}) << "sairia da pasta";
    QTest::newRow("atalho") << montaZip({programa, {QStringLiteral("atalho"), "/etc/passwd", false, 0120777}})
                            << "atalho";
    QTest::newRow("sem o programa") << montaZip({{QStringLiteral("leiame.txt"), "x"}}) << "não contém o programa";
    QByteArray danificado = montaZip({programa, {QStringLiteral("leiame.txt"), "novo", false}});
    danificado[danificado.indexOf("novo")] = 'N';
    QTest::newRow("CRC") << danificado << "danificado";
    QTest::newRow("cortado") << montaZip({programa}).left(40) << "danificado";
    QTest::newRow("não é ZIP") << QByteArray("<html>erro</html>") << "danificado";
  }
  void arquivoRecusadoNaoTocaEmNada() {
    QFETCH(QByteArray, zip);
    QFETCH(QString, motivo);
    QTemporaryDir base;
    const QString pasta = base.filePath(QStringLiteral("programa"));
    const QString exe = pasta + QStringLiteral("/quarela");
    QVERIFY(grava(exe, "programa antigo"));
    QVERIFY(grava(pasta + QStringLiteral("/leiame.txt"), "antigo"));
    QString erro;
    QVERIFY(!instalaAtualizacao(zip, pasta, exe, &erro));
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    QCOMPARE(conteudo(pasta), (QStringList{"leiame.txt", "quarela"}));
    QCOMPARE(le(exe), QByteArray("programa antigo"));
    QCOMPARE(conteudo(base.path()), QStringList{"programa/"});
  }

  void trocaQueFalhaPoeTudoDeVolta() {
    QTemporaryDir pasta;
    const QString exe = pasta.filePath(QStringLiteral("quarela"));
    QVERIFY(grava(exe, "programa antigo"));
    QVERIFY(grava(pasta.filePath(QStringLiteral("leiame.txt")), "antigo"));
    // "dados" is a file where the archive wants a folder: the swap fails after the first files moved.
    QVERIFY(grava(pasta.filePath(QStringLiteral("dados")), "um arquivo"));
    const QByteArray zip = montaZip({{QStringLiteral("quarela"), "programa novo"},
                                     {QStringLiteral("leiame.txt"), "novo"},
                                     {QStringLiteral("dados/tabela.csv"), "1;2"}});
    QString erro;
    QVERIFY(!instalaAtualizacao(zip, pasta.path(), exe, &erro));
    QVERIFY(!erro.isEmpty());
    QCOMPARE(le(exe), QByteArray("programa antigo"));
    QCOMPARE(le(pasta.filePath(QStringLiteral("leiame.txt"))), QByteArray("antigo"));
    QCOMPARE(conteudo(pasta.path()), (QStringList{"dados", "leiame.txt", "quarela"}));
  }
};

// The whole check against HTTPS servers on this machine: the maker's site and the mirror.
class TesteProcuraNovaVersao : public QObject {
  Q_OBJECT

  std::unique_ptr<BancoTeste> banco;
  std::unique_ptr<ServidorHttpsTeste> site;
  std::unique_ptr<ServidorHttpsTeste> espelho;
  std::unique_ptr<QTemporaryDir> programa;
  ParDeChaves chaves;
  QByteArray zip;

  ParametrosAtualizacao parametros(int cliente = 0) {
    ParametrosAtualizacao p;
    p.site = site->endereco();
    p.espelho = espelho->endereco();
    p.clienteID = cliente;
    p.versaoPrograma = QStringLiteral("5.2.2.0");
    p.chavePublicaPem = chaves.publicaPem;
    p.pastaPrograma = programa->path();
    p.executavel = programa->filePath(QStringLiteral("quarela"));
    return p;
  }
  void publica(ServidorHttpsTeste &servidor, const QByteArray &arquivo, const QByteArray &assinatura) {
    servidor.publica("/pub/quarela/Quarela.zip", arquivo);
    servidor.publica("/pub/quarela/Quarela.zip.sig", assinatura);
  }
  QString dataSite() { return banco->valor(QStringLiteral("SELECT DataSite FROM Parametros")).toString(); }
  QString daquiA25Dias() const { return QDate::currentDate().addDays(25).toString(Qt::ISODate); }

private slots:
  void init() {
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->ok());
    QVERIFY(banco->executa(QStringLiteral("UPDATE Parametros SET DataSite = '2020-01-01'")));
    site = std::make_unique<ServidorHttpsTeste>();
    espelho = std::make_unique<ServidorHttpsTeste>();
    programa = std::make_unique<QTemporaryDir>();
    QVERIFY(grava(programa->filePath(QStringLiteral("quarela")), "programa antigo"));
    chaves = geraChaves();
    zip = montaZip({{QStringLiteral("quarela"), "programa novo", true, 0100755}});
    site->publica("/pub/quarela/versao.txt", "5.2.3.0\r\n");
    publica(*site, zip, assina(zip, chaves.privadaPem));
    publica(*espelho, zip, assina(zip, chaves.privadaPem));
  }

  void novaVersaoAceitaBaixaDoHostDoCliente() {
    for (const int cliente : {8, 7}) {
      init();
      RespostasTeste respostas;
      respostas.responde(BotaoSim);
      int gravados = 0;
      const auto resultado = ProcuraNovaVersao(parametros(cliente), false, banco->banco(), [&] { ++gravados; });
      QVERIFY2(resultado == ResultadoAtualizacao::Instalada, qPrintable(respostas.textos().join(u'|')));
      QCOMPARE(respostas.textos(), QStringList{"Existe uma nova versão disponível. Deseja atualizar agora?"});
      QCOMPARE(le(programa->filePath(QStringLiteral("quarela"))), QByteArray("programa novo"));
      QCOMPARE(le(programa->filePath(QStringLiteral("quarela.ant"))), QByteArray("programa antigo"));
      QCOMPARE(conteudo(programa->path()), (QStringList{"quarela", "quarela.ant"}));
      QCOMPARE(dataSite(), daquiA25Dias());
      QCOMPARE(gravados, 1);
      // "versao.txt" always from the site; the archive from the mirror for an odd customer.
      ServidorHttpsTeste &host = cliente % 2 ? *espelho : *site;
      QCOMPARE(site->pedidos().first().alvo, QByteArray("/pub/quarela/versao.txt"));
      QCOMPARE(host.pedidos().at(host.pedidos().size() - 2).alvo, QByteArray("/pub/quarela/Quarela.zip"));
      const auto &cabecalhos = host.pedidos().at(host.pedidos().size() - 2).cabecalhos;
      QCOMPARE(cabecalhos.value("user-agent"), QByteArray("Mozilla/5.0 (compatible; Web Update)"));
      QCOMPARE(cabecalhos.value("accept"), QByteArray("text/html, */*"));
      QCOMPARE(cabecalhos.value("accept-charset"), QByteArray("ISO-8859-1"));
      QCOMPARE((cliente % 2 ? *site : *espelho).pedidos().size(), cliente % 2 ? 1 : 0);
    }
  }

  void recusadaOuAtualizadaSoAdiaAChecagem_data() {
    QTest::addColumn<QByteArray>("versaoSite");
    QTest::addColumn<bool>("comMensagens");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<int>("resultado");
    QTest::newRow("recusada") << QByteArray("5.2.3.0") << true
                              << QStringList{"Existe uma nova versão disponível. Deseja atualizar agora?"}
                              << int(ResultadoAtualizacao::Recusada);
    QTest::newRow("igual, pelo menu") << QByteArray("5.2.2.0\n") << true
                                      << QStringList{"A sua versão do Quarela está atualizada!"}
                                      << int(ResultadoAtualizacao::Atualizada);
    QTest::newRow("igual, ao iniciar") << QByteArray("5.2.2.0") << false << QStringList{}
                                       << int(ResultadoAtualizacao::Atualizada);
  }
  void recusadaOuAtualizadaSoAdiaAChecagem() {
    QFETCH(QByteArray, versaoSite);
    QFETCH(bool, comMensagens);
    QFETCH(QStringList, mensagens);
    QFETCH(int, resultado);
    site->publica("/pub/quarela/versao.txt", versaoSite);
    RespostasTeste respostas;
    respostas.responde(BotaoNao);
    QCOMPARE(int(ProcuraNovaVersao(parametros(), comMensagens, banco->banco(), {})), resultado);
    QCOMPARE(respostas.textos(), mensagens);
    QCOMPARE(dataSite(), daquiA25Dias());
    QCOMPARE(site->pedidos().size(), 1); // nothing downloaded
    QCOMPARE(le(programa->filePath(QStringLiteral("quarela"))), QByteArray("programa antigo"));
  }

  void programaDoSistemaSoAvisa() {
    // A program folder this user cannot write (here: a path that is no folder, as root writes anywhere).
    ParametrosAtualizacao p = parametros();
    p.pastaPrograma = p.executavel;
    RespostasTeste respostas;
    QCOMPARE(int(ProcuraNovaVersao(p, false, banco->banco(), {})), int(ResultadoAtualizacao::PeloSistema));
    QCOMPARE(respostas.mensagens().size(), 1);
    QVERIFY(respostas.textos().first().startsWith(
        QStringLiteral("Existe uma nova versão do Quarela disponível (5.2.3.0)")));
    QVERIFY(respostas.textos().first().contains(QStringLiteral("gerenciador de pacotes")));
    QCOMPARE(site->pedidos().size(), 1);
    QCOMPARE(le(p.executavel), QByteArray("programa antigo"));
    QCOMPARE(dataSite(), daquiA25Dias());
  }

  void falhasNaoSubstituemNada_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("assinatura de outra chave") << "outra chave";
    QTest::newRow("arquivo alterado") << "alterado";
    QTest::newRow("sem assinatura") << "sem assinatura";
    QTest::newRow("entrada com ..") << "..";
  }
  void falhasNaoSubstituemNada() {
    QFETCH(QString, caso);
    if (caso == u"outra chave") {
      publica(*site, zip, assina(zip, geraChaves().privadaPem));
    } else if (caso == u"alterado") {
      const QByteArray outro = montaZip({{QStringLiteral("quarela"), "programa trocado"}});
      publica(*site, outro, assina(zip, chaves.privadaPem));
    } else if (caso == u"sem assinatura") {
      site->publica("/pub/quarela/Quarela.zip.sig", "nada", 404);
    } else {
      const QByteArray fora =
          montaZip({{QStringLiteral("quarela"), "programa novo"}, {QStringLiteral("../fora.txt"), "x"}});
      publica(*site, fora, assina(fora, chaves.privadaPem));
    }
    RespostasTeste respostas;
    respostas.responde(BotaoSim);
    QCOMPARE(int(ProcuraNovaVersao(parametros(), true, banco->banco(), {})), int(ResultadoAtualizacao::FalhaDownload));
    QCOMPARE(respostas.mensagens().size(), 2);
    QVERIFY2(respostas.textos().last().startsWith(
                 QStringLiteral("Não foi possível atualizar o programa. Nada foi substituído.")),
             qPrintable(respostas.textos().last()));
    QCOMPARE(conteudo(programa->path()), QStringList{"quarela"});
    QCOMPARE(le(programa->filePath(QStringLiteral("quarela"))), QByteArray("programa antigo"));
    QCOMPARE(conteudo(QFileInfo(programa->path()).path()).filter(QStringLiteral("fora")), QStringList{});
    QCOMPARE(dataSite(), daquiA25Dias());
  }

  void semConexaoOuSemRespostaDeixaAData() {
    QTcpServer fechado;
    QVERIFY(fechado.listen(QHostAddress::LocalHost));
    const quint16 porta = fechado.serverPort();
    fechado.close();
    // A site that does not answer (a closed port): the start-up check says nothing, the menu's says why nothing
    // happens; neither moves the date.
    for (const bool peloMenu : {false, true}) {
      RespostasTeste respostas;
      ParametrosAtualizacao p = parametros();
      p.site = QStringLiteral("https://127.0.0.1:%1").arg(porta);
      QCOMPARE(int(ProcuraNovaVersao(p, peloMenu, banco->banco(), {})), int(ResultadoAtualizacao::SemConexao));
      QCOMPARE(respostas.textos(), peloMenu ? QStringList{TextoSiteInacessivel(p.site)} : QStringList{});
      if (peloMenu) {
        QVERIFY(
            respostas.textos().first().contains(QStringLiteral("Não foi possível acessar o site https://127.0.0.1")));
        QCOMPARE(respostas.mensagens().first().icone, Icone::Aviso);
      }
    }
    const QString falhou = QStringLiteral("O sistema não conseguiu checar novas versões! Tente novamente mais tarde ou "
                                          "verifique as configurações do Proxy!");
    for (const bool semHttps : {false, true}) {
      RespostasTeste respostas;
      ParametrosAtualizacao p = parametros();
      site->publica("/pub/quarela/versao.txt", "erro", semHttps ? 200 : 500);
      if (semHttps) // a site given as HTTP is refused before any request
        p.site.replace(QStringLiteral("https:"), QStringLiteral("http:"));
      QCOMPARE(int(ProcuraNovaVersao(p, false, banco->banco(), {})), int(ResultadoAtualizacao::FalhaConsulta));
      QCOMPARE(respostas.textos(), QStringList{falhou});
    }
    QCOMPARE(site->pedidos().size(), 1);
    QCOMPARE(dataSite(), QStringLiteral("2020-01-01"));
  }
};

QUARELA_TESTE(TesteAtualizacao)
QUARELA_TESTE(TesteProcuraNovaVersao)
#include "tst_novaversao.moc"
