#include "maintenance/ConfereBanco.h"

#include "core/BancoDados.h"
#include "maintenance/BackupBanco.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace {

constexpr auto ErroNaoEBanco = "26"; // SQLITE_NOTADB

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

  const QString nome = QStringLiteral("confere-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QString problema;
  {
    QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    banco.setDatabaseName(arquivo);
    QSqlQuery consulta(banco);
    if (!banco.open()) {
      problema = QStringLiteral("O banco de dados %1 não pôde ser aberto. O backup não foi feito.\n%2")
                     .arg(mostrado, banco.lastError().text());
    } else if (!consulta.exec(QStringLiteral("PRAGMA quick_check"))) {
      problema = consulta.lastError().nativeErrorCode() == QLatin1String(ErroNaoEBanco)
                     ? naoEDoQuarela(caminhoBanco)
                     : QStringLiteral("O banco de dados %1 não pôde ser lido. O backup não foi feito.\n%2")
                           .arg(mostrado, consulta.lastError().text());
    } else {
      QStringList resultado;
      while (consulta.next())
        resultado << consulta.value(0).toString();
      if (resultado != QStringList{QStringLiteral("ok")})
        problema = QStringLiteral("O banco de dados %1 está danificado e o backup não foi feito. Repare o banco "
                                  "de dados ou restaure um backup anterior.\n%2")
                       .arg(mostrado, resultado.join(u'\n'));
    }
    consulta.finish();
    banco.close();
  }
  QSqlDatabase::removeDatabase(nome);
  if (problema.isEmpty() && !BancoDoQuarela(arquivo))
    problema = naoEDoQuarela(caminhoBanco);
  return problema;
}
