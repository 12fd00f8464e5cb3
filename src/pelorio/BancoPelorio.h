// The link to Pelorio's database (Access or Firebird), read at start-up for the customer number.
#pragma once

#include "core/Configuracao.h"
#include "core/Dados.h"

// What reading Pelorio's database gave.
struct LinkPelorio {
  bool ok = true;
  QString detalhe; // on failure, what went wrong or what to install (never a password)
};

// Opens Pelorio's database as its configuration says, read only, and closes it again.
// - "Firebird": the system's Firebird client (Qt's QIBASE driver) connects to Servidor/Porta and the database
//   Caminho with Pelorio's login, role and UTF8; "SELECT * FROM Controle" gives the first row's ClienteID
//   (0 when the table is empty). The Windows search for fbclient.dll beside the program has no counterpart: the
//   client library installed with the system is used.
// - "MSAccess": only when the workgroup file vmpl32.dll is in `pastaSistema` and Dados.mdb is in Caminho;
//   Controle is read with mdbtools' mdb-export (which needs neither the workgroup file nor the login).
//   Otherwise nothing is opened.
// - Anything else: no link.
LinkPelorio abreBancoPelorio(const ConfigPelorio &config, const Segredos &segredos, const QString &pastaSistema,
                             qint16 *clienteID);
