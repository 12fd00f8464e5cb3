// The rules of the typed field kinds, without widgets: what a field of each kind may hold while it is
// typed, the form its value takes once the field is left, and the message that names a refused field.
#pragma once

#include <QString>
#include <optional>

enum class TipoCampo {
  Dinheiro,     // an amount: digits, thousands grouped by points or not, the decimal comma
  Quantidade,   // a quantity, written as an amount
  Taxa,         // a rate in per cent, written as an amount
  Data,         // "dd/mm/aaaa"; digits only ("13052024") is enough
  MesAno,       // a month, "mm/aaaa"; digits only ("102026") is enough
  Hora,         // "hh:mm:ss"; digits only ("143000") is enough, "hhmm" takes 00 seconds
  Telefone,     // 10 or 11 digits, kept as "(99) 9999-9999" or "(99) 99999-9999"
  TelefoneNota, // the nota's 14-character column: "(99) 9999-9999" or "(99)99999-9999"
};

// Whether the text may stand in the field while the user types (incomplete forms included); `casas` is
// the count of decimals a number may have.
bool textoDigitavel(TipoCampo tipo, QStringView texto, int casas = 0);

// The field's text once it is left: the form it is shown and kept in (empty for an empty field), or
// nullopt when the text is no value of its kind.
std::optional<QString> formaFinal(TipoCampo tipo, QStringView texto, int casas = 0);

// The message shown when the field called `nome` is refused.
QString mensagemCampoInvalido(TipoCampo tipo, const QString &nome, int casas = 0);
