// Check digits of CPF, CNPJ and state registrations (Inscrição Estadual).
#pragma once

#include <QString>

// `cpf`: exactly 11 digits (punctuation already removed); true when both check digits are right.
bool ValidaCPF(const QString &cpf);
// `cnpj`: exactly 14 digits (punctuation already removed); true when both check digits are right.
bool ValidaCNPJ(const QString &cnpj);
// `ie` as typed (any punctuation), `uf` the state in upper case. True when the registration is
// valid for that state, or when it holds no digit at all (an empty registration passes).
bool ValidaIE(const QString &ie, const QString &uf);
