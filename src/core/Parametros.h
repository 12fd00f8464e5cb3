// The switches of the one row of table Parametros that the screens follow, read and written in one place.
#pragma once

#include <QSqlDatabase>
#include <QString>

struct Parametros {
  bool repetirDados = false;    // a new nota repeats the previous one's company, series and dates
  bool cadastraProduto = false; // a product code not found on a nota offers the product register
  bool buscaCep = false;        // leaving a changed CEP looks the address up
  bool cadCliente = false;      // a CPF or CNPJ not found on a nota offers the participant register
  bool operator==(const Parametros &) const = default;
};

// What reading the row gave: the switches (all off when there is no row or it could not be read) and the
// database's text on failure.
struct LeituraParametros {
  Parametros parametros;
  QString erro;
  bool ok() const { return erro.isEmpty(); }
};
LeituraParametros leParametros(const QSqlDatabase &banco);

// Writes the switches into the row; the database's text on failure, empty on success.
QString gravaParametros(const QSqlDatabase &banco, const Parametros &parametros);
