// Picks the dialect of a connection by the driver that opened it.
#include "core/Dialeto.h"

#include "core/DialetoSQLite.h"

const Dialeto &dialetoPadrao() {
  static const DialetoSQLite sqlite;
  return sqlite;
}

const Dialeto &dialeto(const QSqlDatabase &banco) {
  // SQLite is the one engine today; another one answers here by its driver's name.
  Q_UNUSED(banco);
  return dialetoPadrao();
}

const Dialeto &dialeto(const QSqlQuery &consulta) {
  Q_UNUSED(consulta);
  return dialetoPadrao();
}
