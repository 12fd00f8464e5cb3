/*
 * Reads and writes the four switches of table Parametros through the given connection. On read,
 * each stored integer becomes a bool, and any nonzero value is on. On write, each bool becomes 0
 * or 1.
 */
#include "core/Parametros.h"

#include <QSqlError>
#include <QSqlQuery>

LeituraParametros leParametros(const QSqlDatabase &banco) {
  LeituraParametros leitura;
  QSqlQuery consulta(banco);
  if (!consulta.exec(QStringLiteral("SELECT RepetirDados, CadastraProduto, BuscaCep, CadCliente FROM Parametros"))) {
    leitura.erro = consulta.lastError().text();
    return leitura;
  }
  if (!consulta.next())
    return leitura; // no row: every switch off
  Parametros &p = leitura.parametros;
  // Only the first row returned is read, and a stored 2 or -1 also reads as on.
  p.repetirDados = consulta.value(0).toInt() != 0;
  p.cadastraProduto = consulta.value(1).toInt() != 0;
  p.buscaCep = consulta.value(2).toInt() != 0;
  p.cadCliente = consulta.value(3).toInt() != 0;
  return leitura;
}

QString gravaParametros(const QSqlDatabase &banco, const Parametros &parametros) {
  QSqlQuery consulta(banco);
  // The UPDATE has no WHERE, so it sets every row. With no row it changes nothing and still
  // reports success.
  consulta.prepare(QStringLiteral("UPDATE Parametros SET RepetirDados = :repetir, CadastraProduto = :produto, "
                                  "BuscaCep = :cep, CadCliente = :cliente"));
  consulta.bindValue(QStringLiteral(":repetir"), int(parametros.repetirDados));
  consulta.bindValue(QStringLiteral(":produto"), int(parametros.cadastraProduto));
  consulta.bindValue(QStringLiteral(":cep"), int(parametros.buscaCep));
  consulta.bindValue(QStringLiteral(":cliente"), int(parametros.cadCliente));
  if (!consulta.exec())
    return consulta.lastError().text();
  return {};
}
