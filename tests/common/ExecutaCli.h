// Runs the built quarela-cli with the arguments given and collects what it printed.
#pragma once

#include <QStringList>

class QProcess;

struct SaidaCli {
  int codigo = -1; // exit status
  QString saida;   // standard output
  QString erro;    // standard error
};

SaidaCli executaCli(const QStringList &argumentos);
// Sets `processo` up to run quarela-cli as executaCli does, for a test that starts (and stops) it itself.
void preparaCli(QProcess &processo, const QStringList &argumentos);
