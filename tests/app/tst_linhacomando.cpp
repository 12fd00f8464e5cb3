// The program's own options: --help and --version answer on standard output without starting the window.
#include "Testes.h"
#include "Versao.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class TesteLinhaComando : public QObject {
  Q_OBJECT

  struct Saida {
    int codigo = -1;
    QString saida;
    QString erro;
  };

  // No display at all (a window would need one), and a home of its own: a start would write its settings there.
  static Saida executa(const QString &opcao, const QTemporaryDir &casa) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char *variavel : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
      ambiente.remove(QString::fromLatin1(variavel));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("HOME"), casa.path());
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.start(QStringLiteral(QUARELA_BINARIOS "/quarela"), {opcao});
    if (!processo.waitForFinished(30000)) {
      processo.kill();
      processo.waitForFinished();
    }
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            QString::fromUtf8(processo.readAllStandardOutput()), QString::fromUtf8(processo.readAllStandardError())};
  }

private slots:
  void opcoes_data() {
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("inicio");
    QTest::newRow("--help") << "--help"
                            << "Uso: quarela [--help | --version]\n";
    QTest::newRow("-h") << "-h"
                        << "Uso: quarela [--help | --version]\n";
    QTest::newRow("--version") << "--version" << QStringLiteral("quarela " QUARELA_VERSAO "\n");
  }
  void opcoes() {
    QFETCH(QString, opcao);
    QFETCH(QString, inicio);
    QTemporaryDir casa;
    QVERIFY(casa.isValid());
    const Saida r = executa(opcao, casa);
    QCOMPARE(r.erro, QString());
    QCOMPARE(r.codigo, 0);
    QVERIFY2(r.saida.startsWith(inicio), qPrintable(r.saida));
    if (opcao == u"--version")
      QCOMPARE(r.saida, inicio);
    // Nothing of a start happened: no settings, no database.
    QCOMPARE(QDir(casa.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }
};

QUARELA_TESTE(TesteLinhaComando)
#include "tst_linhacomando.moc"
