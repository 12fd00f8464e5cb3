// The link to Pelorio's database (Access or Firebird), read at start-up for the customer number.
#pragma once

#include "core/Configuracao.h"
#include "core/Dados.h"

// Opens Pelorio's database as its configuration says and reads Controle.ClienteID into `clienteID`;
// false when the link fails. Reading Pelorio's database is not available yet: no link is opened
// and `clienteID` stays as it is.
bool abreBancoPelorio(const ConfigPelorio &config, const Segredos &segredos, qint16 *clienteID);
