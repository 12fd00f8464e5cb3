#include "core/Conexao.h"

#include "core/FuncoesSQLite.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {
QSqlDatabase falha(QSqlDatabase banco, QString *erro, const QString &texto) {
  if (erro)
    *erro = texto;
  banco.close();
  return banco;
}
} // namespace

QSqlDatabase abreConexao(const QString &arquivo, const QString &nomeConexao, QString *erro, bool cria) {
  if (QSqlDatabase::contains(nomeConexao))
    fechaConexao(nomeConexao);
  QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeConexao);
  banco.setDatabaseName(arquivo);
  if (!cria) {
    if (!QFileInfo(arquivo).isFile())
      return falha(banco, erro, QStringLiteral("O arquivo %1 não existe.").arg(arquivo));
  }
  if (!banco.open())
    return falha(banco, erro, banco.lastError().text());
  const QVariant handle = banco.driver()->handle();
  auto *sqlite = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
  if (!sqlite || !registraFuncoesSQLite(sqlite))
    return falha(banco, erro, QStringLiteral("Não foi possível registrar as funções da conexão."));
  QSqlQuery pragma(banco);
  for (const auto *comando : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = DELETE"}) {
    if (!pragma.exec(QString::fromLatin1(comando)))
      return falha(banco, erro, pragma.lastError().text());
  }
  // A file that is not a database only shows itself on the first read.
  if (!pragma.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
    return falha(banco, erro, pragma.lastError().text());
  return banco;
}

void fechaConexao(const QString &nomeConexao) {
  {
    QSqlDatabase banco = QSqlDatabase::database(nomeConexao, false);
    banco.close();
  }
  QSqlDatabase::removeDatabase(nomeConexao);
}
