#include "ExecutaCli.h"

#include <QProcess>

SaidaCli executaCli(const QStringList &argumentos) {
  QProcess processo;
  processo.start(QStringLiteral(QUARELA_BINARIOS "/quarela-cli"), argumentos);
  processo.waitForFinished(60000);
  return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
          QString::fromUtf8(processo.readAllStandardError())};
}
