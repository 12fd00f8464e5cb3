#include "core/Validacao.h"

bool ValidaCPF(const QString &) { return false; }
bool ValidaCNPJ(const QString &) { return false; }
bool ValidaIE(const QString &, const QString &) { return false; }
