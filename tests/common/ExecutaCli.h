// Runs the built quarela-cli with the arguments given and collects what it printed.
#pragma once

#include <QStringList>

struct SaidaCli {
  int codigo = -1; // exit status
  QString saida;   // standard output
  QString erro;    // standard error
};

SaidaCli executaCli(const QStringList &argumentos);
