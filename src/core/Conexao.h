// Connections to Dados.db, readied by the dialect of its engine (core/Dialeto.h): for SQLite foreign keys on,
// rollback journal, the connection's own SQL functions.
#pragma once

#include <QSqlDatabase>
#include <QString>

// Opens (or, with `cria`, creates) the database file under the connection name given. On failure the
// returned connection is not open and `erro` holds the database's text.
QSqlDatabase abreConexao(const QString &arquivo, const QString &nomeConexao, QString *erro, bool cria = false);
// Closes and forgets the connection of that name.
void fechaConexao(const QString &nomeConexao);
