#include "ExecutaCli.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

void preparaCli(QProcess &processo, const QStringList &argumentos) {
  // The tool reads Quarela.conf from the user's configuration folder: it gets a home of its own, never the
  // developer's.
  static const QTemporaryDir casa;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("HOME"), casa.path());
  ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.filePath(QStringLiteral(".config")));
  ambiente.insert(QStringLiteral("XDG_DATA_HOME"), casa.filePath(QStringLiteral(".local/share")));
  // A session's runtime folder, as a desktop login has (the reports' painting looks for one).
  static const QTemporaryDir execucao;
  ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), execucao.path());
  processo.setProcessEnvironment(ambiente);
  processo.setProgram(QStringLiteral(QUARELA_BINARIOS "/quarela-cli"));
  processo.setArguments(argumentos);
}

SaidaCli executaCli(const QStringList &argumentos) {
  QProcess processo;
  preparaCli(processo, argumentos);
  processo.start();
  processo.waitForFinished(60000);
  return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
          QString::fromUtf8(processo.readAllStandardError())};
}
