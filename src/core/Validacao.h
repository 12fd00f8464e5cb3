// Check digits of CPF, CNPJ and state registrations (Inscrição Estadual).
#pragma once

#include <QString>

// `cpf`: exactly 11 digits (punctuation already removed); true when both check digits are right.
bool ValidaCPF(const QString &cpf);
// `cnpj`: exactly 14 characters (punctuation already removed), the first 12 digits or letters "A" to "Z"
// (lower case taken as upper), the last two digits; true when both check digits are right. Each character
// counts as its character code minus 48 ("0" to "9" keep their value, "A" is 17, "Z" 42), so a CNPJ of
// digits only is checked as it always was.
bool ValidaCNPJ(const QString &cnpj);
// `ie` as typed (any punctuation), `uf` the state in upper case. True when the registration is
// valid for that state, or when it holds no digit at all (an empty registration passes). In São Paulo a
// registration starting with "P" is a rural producer's ("P-0MMMSSSSD.R/NNN"): only its ninth digit checks.
bool ValidaIE(const QString &ie, const QString &uf);

// The characters of a typed CPF or CNPJ that count: the digits "0" to "9" and the letters, in upper case;
// punctuation, blanks and anything else are dropped ("12.abc.345/01de-35" gives "12ABC34501DE35").
QString CaracteresDocumento(const QString &texto);
// 11 digits as a CPF ("999.999.999-99"), 14 characters as a CNPJ ("12.ABC.345/01DE-35"); any other text
// unchanged.
QString FormataDocumento(const QString &caracteres);

// A company's stored CNPJ as a screen shows it, punctuated, its letters kept ("12.ABC.345/01DE-35"); an
// incomplete number is punctuated as far as its digits go.
QString MostraCNPJ(const QString &cnpj);

// A stored CPF or CNPJ as a file receives it, without punctuation. A CNPJ with letters (the form
// "NN.NNN.NNN/NNNN-99", punctuated or not, N a digit or letter) keeps them, in upper case: its digits alone
// would be another company's number. Any other value gives its digits only (SomenteNumeros), so a numeric
// CPF or CNPJ is written as it always was.
QString DocumentoArquivo(const QString &texto);

// What a typed CPF or CNPJ field holds. A value with a letter is a CNPJ; one of digits only is a CPF with
// 11 of them and a CNPJ with 14. A text without any digit holds no document (Vazio, no characters).
enum class EspecieDocumento { Vazio, CPF, CNPJ, CPFIncorreto, CNPJIncorreto, Outro };
struct DocumentoFiscal {
  EspecieDocumento especie = EspecieDocumento::Vazio;
  QString caracteres; // CaracteresDocumento of the text
  QString formatado;  // FormataDocumento of the characters when valid; empty otherwise
  bool valido() const { return especie == EspecieDocumento::CPF || especie == EspecieDocumento::CNPJ; }
  // "Este CPF está incorreto!", "Este CNPJ está incorreto!" or "O número digitado não é CNPJ nem CPF!";
  // empty for a valid or empty document.
  QString mensagem() const;
};
DocumentoFiscal ClassificaDocumento(const QString &texto);
