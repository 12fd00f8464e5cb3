// quarela-cli importar-ibpt: the official IBPT table of a state into TabelaIBPT.
#pragma once

#include <QStringList>

int comandoImportarIBPT(const QStringList &args);
