// The link to Pelorio's database: Firebird against a real local server, Access through mdbtools.
#include "BancoTeste.h"
#include "InterlocutorTeste.h"
#include "Testes.h"
#include "core/BancoDados.h"
#include "core/Configuracao.h"
#include "core/Dados.h"
#include "pelorio/BancoPelorio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A failed QVERIFY here returns only from this helper: the failure is recorded, and the calling
// test goes on without the file.
void escreve(const QString &arquivo, const QByteArray &conteudo) {
  QFile f(arquivo);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(conteudo);
}

// The script that runs the tests' Firebird server and creates their databases.
QString scriptFirebird() { return QStringLiteral(QUARELA_FONTES "/scripts/firebird-teste.sh"); }

// The folder of this run's server, started by CTest's fixture `firebird` (firebird.inicia) before this test.
QString pastaFirebird() { return qEnvironmentVariable("QUARELA_FIREBIRD_TESTE"); }

// Runs the script; the login goes through standard input, never the command line.
bool executaScript(const QStringList &argumentos, const QByteArray &entrada, QString *saida, QString *erro) {
  // The script's path comes from the source tree, so the test depends on the scripts folder being
  // present next to the tests.
  QProcess processo;
  processo.start(scriptFirebird(), argumentos);
  if (!processo.waitForStarted()) {
    *erro = processo.errorString();
    return false;
  }
  // The login and any other input go in first, then the channel is closed so the script's reads
  // from standard input reach their end.
  processo.write(entrada);
  processo.closeWriteChannel();
  // 120000 ms is the two minutes named in the message. On timeout the process is killed and waited
  // for before returning.
  if (!processo.waitForFinished(120000)) {
    processo.kill();
    processo.waitForFinished();
    *erro = QStringLiteral("o script não terminou em 2 minutos");
    return false;
  }
  *saida = QString::fromLocal8Bit(processo.readAllStandardOutput()).trimmed();
  *erro = QString::fromLocal8Bit(processo.readAllStandardError()).trimmed();
  // Success needs both a normal exit and code 0. Standard output, trimmed, carries the script's
  // answer, such as the database path after "cria".
  return processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
}

// PATH changed for one test and put back afterwards.
class CaminhoExecutaveis {
public:
  // Saves the current PATH and replaces it. The destructor puts the saved value back when the
  // test's scope ends, even after a failed check. Copying is deleted so the restore happens once.
  explicit CaminhoExecutaveis(const QByteArray &novo) : m_antigo(qgetenv("PATH")) { qputenv("PATH", novo); }
  ~CaminhoExecutaveis() { qputenv("PATH", m_antigo); }
  CaminhoExecutaveis(const CaminhoExecutaveis &) = delete;
  CaminhoExecutaveis &operator=(const CaminhoExecutaveis &) = delete;

private:
  QByteArray m_antigo;
};

// The customer number written into the test database by the script's "cria" (third line of its
// input), and expected back from abreBancoPelorio and the start-up.
constexpr qint16 ClienteTeste = 4321;

} // namespace

// initTestCase creates one Firebird database on the server of this run, named after the process
// id. The Firebird tests read it through abreBancoPelorio or the whole start-up, and
// cleanupTestCase removes it. The Access tests only use temporary folders and a narrowed PATH.
class TesteBancoPelorio : public QObject {
  Q_OBJECT

  QString m_nomeBanco = QStringLiteral("quarela-teste-%1").arg(QCoreApplication::applicationPid());
  QString m_banco; // the server's path of the test database
  QString m_porta; // the port of this run's server
  QTemporaryDir m_pasta;
  Segredos m_segredos; // the settings' defaults: Pelorio's own login and role

  // Fields in order: database kind, host, port and the server's path of the database, all taken
  // from initTestCase.
  ConfigPelorio firebird() const { return {QStringLiteral("Firebird"), QStringLiteral("127.0.0.1"), m_porta, m_banco}; }

  // Quarela.conf, Dados.db and Pelorio.conf of a start-up that reads Pelorio's database.
  struct Inicio {
    QTemporaryDir programa;
    QTemporaryDir pelorio;
    // The second member is the program's settings file, which prepara writes through
    // arquivoConfigPrograma.
    Caminhos caminhos() const {
      return {programa.path(), programa.filePath(QStringLiteral("Quarela.conf")),
              programa.filePath(QStringLiteral("velmora.conf")), QString(), programa.path()};
    }
    bool prepara(const QByteArray &pelorioConf, const QByteArray &configExtra) {
      QString erro;
      // Dados.db must exist before the start-up reads the settings. A failure here makes prepara
      // false without writing either file.
      if (!criaBanco(programa.filePath(QStringLiteral("Dados.db")), &erro))
        return false;
      escreve(pelorio.filePath(QStringLiteral("Pelorio.conf")), pelorioConf);
      // configExtra is appended after the [Pelorio] section, so its keys, such as SenhaFirebird,
      // are read as part of that section.
      escreve(caminhos().arquivoConfigPrograma, "[Dados]\nUtilizaPL=1\nCaminho=" + programa.path().toUtf8() +
                                                    "\n[Pelorio]\nExe=" + pelorio.path().toUtf8() + "\n" + configExtra);
      return true;
    }
  };

private slots:
  void initTestCase() {
    QVERIFY(m_pasta.isValid());
    // The server's folder comes only from the environment, so running the binary directly fails
    // here with the hint.
    QVERIFY2(!pastaFirebird().isEmpty(), "QUARELA_FIREBIRD_TESTE não definida: rode pelo CTest, que inicia o servidor");
    QFile arquivoPorta(pastaFirebird() + QStringLiteral("/porta"));
    QVERIFY2(arquivoPorta.open(QIODevice::ReadOnly), "o servidor Firebird de teste não foi iniciado (firebird.inicia)");
    // The port is the content of the "porta" file in the server's folder, trimmed of its newline.
    m_porta = QString::fromLatin1(arquivoPorta.readAll().trimmed());
    // The file named here does not exist, so the secrets hold the settings' defaults.
    m_segredos = leSegredos(m_pasta.filePath(QStringLiteral("ausente.conf")));
    QString saida;
    QString erro;
    // The script reads the user, the password and the customer number, one per line.
    const QByteArray entrada = m_segredos.usuarioFirebirdPelorio.toUtf8() + '\n' +
                               m_segredos.senhaFirebirdPelorio.toUtf8() + '\n' + QByteArray::number(ClienteTeste) +
                               '\n';
    const bool ok = executaScript({QStringLiteral("cria"), pastaFirebird(), m_nomeBanco}, entrada, &saida, &erro);
    QVERIFY2(ok, qPrintable(QStringLiteral("O servidor Firebird de teste não pôde ser preparado (%1): %2")
                                .arg(scriptFirebird(), erro)));
    // The script prints the server's path of the created database; an empty answer fails the test
    // case.
    m_banco = saida;
    QVERIFY(!m_banco.isEmpty());
  }

  void cleanupTestCase() {
    // When creation failed there is nothing to remove.
    if (m_banco.isEmpty())
      return;
    QString saida;
    QString erro;
    QVERIFY2(executaScript({QStringLiteral("remove"), pastaFirebird(), m_nomeBanco}, {}, &saida, &erro),
             qPrintable(erro));
  }

  void firebirdLeClienteDaPrimeiraLinha() {
    // The number must match the value the script stored at creation.
    qint16 cliente = 0;
    const LinkPelorio link = abreBancoPelorio(firebird(), m_segredos, m_pasta.path(), &cliente);
    QVERIFY2(link.ok, qPrintable(link.detalhe));
    QCOMPARE(cliente, ClienteTeste);
    // Each reading opens and closes its own connection: a second one gives the same.
    cliente = 0;
    // cliente is reset to 0 first so the comparison proves the second reading wrote it again.
    QVERIFY(abreBancoPelorio(firebird(), m_segredos, m_pasta.path(), &cliente).ok);
    QCOMPARE(cliente, ClienteTeste);
  }

  void firebirdFalhas_data() {
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("senha");
    // An empty port, path or password keeps the working value. An empty detail only requires some
    // non-empty detail; a non-empty one must match exactly.
    QTest::addColumn<QString>("detalhe");
    // An empty port: the one of this run's server.
    QTest::newRow("senha errada") << ""
                                  << ""
                                  << "errada-1234"
                                  << "";
    QTest::newRow("banco inexistente") << ""
                                       << "/var/lib/firebird/3.0/data/nao-existe.fdb"
                                       << ""
                                       << "";
    // Port 1 has no server listening, so the connection itself fails.
    QTest::newRow("porta sem servidor") << "1"
                                        << ""
                                        << ""
                                        << "";
    QTest::newRow("porta não numérica") << "30a0"
                                        << ""
                                        << ""
                                        << "A porta do servidor Firebird não é válida: 30a0";
  }
  void firebirdFalhas() {
    QFETCH(QString, porta);
    QFETCH(QString, caminho);
    QFETCH(QString, senha);
    QFETCH(QString, detalhe);
    ConfigPelorio config = firebird();
    if (!porta.isEmpty())
      config.porta = porta;
    if (!caminho.isEmpty())
      config.caminho = caminho;
    Segredos segredos = m_segredos;
    if (!senha.isEmpty())
      segredos.senhaFirebirdPelorio = senha;
    // 7 is a sentinel: a failed link must leave the customer number untouched.
    qint16 cliente = 7;
    const LinkPelorio link = abreBancoPelorio(config, segredos, m_pasta.path(), &cliente);
    QVERIFY(!link.ok);
    QCOMPARE(cliente, qint16(7));
    QVERIFY(!link.detalhe.isEmpty());
    if (!detalhe.isEmpty())
      QCOMPARE(link.detalhe, detalhe);
    // Whichever password was used, the default or "errada-1234", must not appear in the detail.
    QVERIFY(!link.detalhe.contains(segredos.senhaFirebirdPelorio));
  }

  // The whole start-up: the customer number read, or the message and the end of the program.
  void inicioComFirebird_data() {
    QTest::addColumn<QByteArray>("configExtra");
    QTest::addColumn<bool>("ok");
    QTest::newRow("login padrão") << QByteArray() << true;
    // The wrong password overrides the default through the [Pelorio] section, so authentication
    // fails.
    QTest::newRow("senha errada nos ajustes") << QByteArray("SenhaFirebird=outra-senha-9\n") << false;
  }
  void inicioComFirebird() {
    QFETCH(QByteArray, configExtra);
    QFETCH(bool, ok);
    Inicio inicio;
    QVERIFY(inicio.prepara("[Dados]\nBanco=Firebird\nServidor=127.0.0.1\nPorta=" + m_porta.toUtf8() +
                               "\nCaminho=" + m_banco.toUtf8() + "\n",
                           configExtra));
    InterlocutorTeste respostas;
    TdmDados dados(inicio.caminhos());
    // The callback answers false to every path question. InterlocutorTeste records any message
    // shown; none is expected, because failure comes back as the Recusa of the result.
    const auto partida = dados.iniciar([](TCaminho) { return false; }, respostas);
    QCOMPARE(partida.ok(), ok);
    QCOMPARE(respostas.mensagens().size(), 0);
    if (ok) {
      QCOMPARE(dados.ClienteID, ClienteTeste);
    } else {
      // ClienteID stays 0 when the start-up is refused.
      QCOMPARE(dados.ClienteID, qint16(0));
      const Recusa &mensagem = partida.recusa();
      QVERIFY(mensagem.mensagem.startsWith(QStringLiteral("Erro ao autenticar o banco de dados do Pelorio!")));
      QCOMPARE(mensagem.titulo, QStringLiteral("Erro"));
      QCOMPARE(mensagem.icone, Icone::Erro);
      // Neither the message nor the detail may carry the password from the settings.
      QVERIFY(!mensagem.mensagem.contains(QStringLiteral("outra-senha-9")));
      QVERIFY(!mensagem.detalhe.contains(QStringLiteral("outra-senha-9")));
    }
  }

  // Without the workgroup file or the database nothing is opened: with no mdb-export on the PATH, an attempt
  // would fail.
  void accessSemArquivosNaoTenta_data() {
    // "grupo" puts vmpl32.dll in the folder passed as third argument; "banco" puts Dados.mdb in
    // the Pelorio folder.
    QTest::addColumn<bool>("grupo");
    QTest::addColumn<bool>("banco");
    QTest::newRow("nenhum") << false << false;
    QTest::newRow("só vmpl32.dll") << true << false;
    QTest::newRow("só Dados.mdb") << false << true;
  }
  void accessSemArquivosNaoTenta() {
    QFETCH(bool, grupo);
    QFETCH(bool, banco);
    QTemporaryDir sistema;
    QTemporaryDir pelorio;
    if (grupo)
      escreve(sistema.filePath(QStringLiteral("vmpl32.dll")), "x");
    if (banco)
      escreve(pelorio.filePath(QStringLiteral("Dados.mdb")), "x");
    // PATH is narrowed to a folder without mdb-export, so any attempt would fail. An ok result
    // with no detail therefore shows that nothing was tried.
    CaminhoExecutaveis semPrograma(m_pasta.path().toUtf8());
    qint16 cliente = 3;
    const LinkPelorio link =
        abreBancoPelorio({QStringLiteral("MSAccess"), {}, {}, pelorio.path()}, m_segredos, sistema.path(), &cliente);
    QVERIFY(link.ok);
    QVERIFY(link.detalhe.isEmpty());
    // The sentinel 3 proves no customer number was read.
    QCOMPARE(cliente, qint16(3));
  }

  void accessSemMdbtools() {
    QTemporaryDir sistema;
    QTemporaryDir pelorio;
    escreve(sistema.filePath(QStringLiteral("vmpl32.dll")), "x");
    escreve(pelorio.filePath(QStringLiteral("Dados.mdb")), "x");
    // Both files exist, so an attempt is made. Without mdb-export on the PATH it fails, and the
    // detail names mdbtools.
    CaminhoExecutaveis semPrograma(m_pasta.path().toUtf8());
    qint16 cliente = 0;
    const LinkPelorio link =
        abreBancoPelorio({QStringLiteral("MSAccess"), {}, {}, pelorio.path()}, m_segredos, sistema.path(), &cliente);
    QVERIFY(!link.ok);
    QVERIFY2(link.detalhe.contains(QStringLiteral("mdbtools")), qPrintable(link.detalhe));
  }

  // A file that is no Access database: mdb-export fails and the start-up ends with the message.
  void accessArquivoInvalido() {
    // This test needs the real mdb-export, unlike the two before it.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty(),
             "mdb-export não encontrado: instale o pacote mdbtools (./test.sh o instala)");
    Inicio inicio;
    escreve(inicio.programa.filePath(QStringLiteral("vmpl32.dll")), "x");
    // 4096 bytes of 'z' form no Access file, so mdb-export fails on it.
    escreve(inicio.pelorio.filePath(QStringLiteral("Dados.mdb")), QByteArray(4096, 'z'));
    QVERIFY(inicio.prepara("[Dados]\nBanco=MSAccess\nCaminho=" + inicio.pelorio.path().toUtf8() + "\n", {}));
    InterlocutorTeste respostas;
    TdmDados dados(inicio.caminhos());
    const auto partida = dados.iniciar([](TCaminho) { return false; }, respostas);
    // The refusal comes back in the result; no message goes through the interlocutor.
    QVERIFY(!partida);
    QVERIFY(respostas.mensagens().isEmpty());
    QVERIFY(partida.recusa().mensagem.startsWith(QStringLiteral("Erro ao autenticar o banco de dados do Pelorio!")));
  }

  void outroBancoSemLink() {
    qint16 cliente = 5;
    // Only exact kind names open a link: an empty kind, "Oracle" and "firebird " (lower case,
    // trailing space) are all left alone. Since port 1 has no server, any attempt would have
    // failed, so link.ok together with the untouched 5 shows none was made.
    for (const QString &banco : {QString(), QStringLiteral("Oracle"), QStringLiteral("firebird ")}) {
      const LinkPelorio link = abreBancoPelorio({banco, QStringLiteral("127.0.0.1"), QStringLiteral("1"), m_banco},
                                                m_segredos, m_pasta.path(), &cliente);
      QVERIFY2(link.ok, qPrintable(banco));
    }
    QCOMPARE(cliente, qint16(5));
  }
};

QUARELA_TESTE(TesteBancoPelorio)
#include "tst_bancopelorio.moc"
