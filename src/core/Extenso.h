// Amounts in words, as printed on invoices: upper case, without accents.
#pragma once

#include "core/Dinheiro.h"

#include <QString>

// The words of one group of three digits ("215" gives "DUZENTOS E QUINZE"; "000" gives "").
QString ExtensoCentena(const QString &grupo);
// The amount in words: 1500,25 gives "UM MIL, QUINHENTOS REAIS E VINTE E CINCO CENTAVOS".
// Amounts are written up to 999.999.999.999,99; the sign is ignored.
QString ValorPorExtenso(Dinheiro valor);
