/*
 * Decides whether the live database may be archived, returning an empty string when it may or a
 * sentence for the user naming the file or folder. It opens a uniquely named connection with the
 * default engine's driver and runs its quick integrity check, mapping each outcome to a message.
 * It closes and removes that connection, and only when nothing was wrong runs the table check,
 * which opens a connection of its own.
 */
#include "maintenance/ConfereBanco.h"

#include "core/BancoDados.h"
#include "core/Dialeto.h"
#include "maintenance/BackupBanco.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace {

QString naoEDoQuarela(const QString &pasta) {
  return QStringLiteral("A pasta %1 não contém um banco de dados do Quarela. O backup não foi feito.")
      .arg(QDir::toNativeSeparators(pasta));
}

} // namespace

QString confereBancoParaBackup(const QString &caminhoBanco) {
  const QString arquivo = QDir(caminhoBanco).filePath(QString::fromLatin1(NomeArquivoBanco));
  const QString mostrado = QDir::toNativeSeparators(arquivo);
  if (!QFileInfo(arquivo).isFile())
    return QStringLiteral("O arquivo %1 não existe.").arg(mostrado);

  // A UUID makes the name unique, so this connection never collides with the program's own.
  const QString nome = QStringLiteral("confere-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QString problema;
  {
    const Dialeto &motor = dialetoPadrao();
    QSqlDatabase banco = QSqlDatabase::addDatabase(motor.driver(), nome);
    banco.setDatabaseName(arquivo);
    if (!banco.open()) {
      problema = QStringLiteral("O banco de dados %1 não pôde ser aberto. O backup não foi feito.\n%2")
                     .arg(mostrado, banco.lastError().text());
    } else {
      // The quicker check: the structure of every page, not every index's rows.
      const Integridade integridade = motor.confereIntegridade(banco, false);
      switch (integridade.situacao) {
      case Integridade::Integro:
        break;
      // A file that is not a database at all gets the same message as one lacking this program's
      // tables.
      case Integridade::NaoEBanco:
        problema = naoEDoQuarela(caminhoBanco);
        break;
      case Integridade::Ilegivel:
        problema = QStringLiteral("O banco de dados %1 não pôde ser lido. O backup não foi feito.\n%2")
                       .arg(mostrado, integridade.texto);
        break;
      case Integridade::Danificado:
        problema = QStringLiteral("O banco de dados %1 está danificado e o backup não foi feito. Repare o banco "
                                  "de dados ou restaure um backup anterior.\n%2")
                       .arg(mostrado, integridade.texto);
        break;
      }
    }
    // Closed inside the block so the handle is gone before removeDatabase releases the name.
    banco.close();
  }
  QSqlDatabase::removeDatabase(nome);
  // Skipped once a problem is found, so the first reason is the one reported.
  if (problema.isEmpty() && !BancoDoQuarela(arquivo))
    problema = naoEDoQuarela(caminhoBanco);
  return problema;
}
