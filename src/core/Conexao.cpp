/*
 * Opens a named connection with the engine's driver and lets the dialect prepare it, and closes
 * connections by name. abreConexao first drops any connection already under that name, so names
 * can be reused; without `cria` it refuses a path that is not an existing file.
 */
#include "core/Conexao.h"

#include "core/Dialeto.h"

#include <QFileInfo>
#include <QSqlError>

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
  const Dialeto &motor = dialetoPadrao();
  QSqlDatabase banco = QSqlDatabase::addDatabase(motor.driver(), nomeConexao);
  banco.setDatabaseName(arquivo);
  if (!cria) {
    if (!QFileInfo(arquivo).isFile())
      return falha(banco, erro, QStringLiteral("O arquivo %1 não existe.").arg(arquivo));
  }
  if (!banco.open())
    return falha(banco, erro, banco.lastError().text());
  QString texto;
  if (!motor.preparaConexao(banco, &texto))
    return falha(banco, erro, texto);
  return banco;
}

void fechaConexao(const QString &nomeConexao) {
  {
    QSqlDatabase banco = QSqlDatabase::database(nomeConexao, false);
    banco.close();
  }
  QSqlDatabase::removeDatabase(nomeConexao);
}
