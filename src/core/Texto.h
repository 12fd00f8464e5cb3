// Text helpers shared by the screens and the file writers.
#pragma once

#include <QString>

// The characters "0" to "9" of the text, in order; empty when there are none.
QString SomenteNumeros(const QString &texto);
// As SomenteNumeros, but "0" when there are none.
QString ExtraiNumeros(const QString &texto);
// The digits put into a model where each "9" takes the next digit ("99999-999" gives a CEP); stops where
// the digits end, and digits beyond the model are dropped.
QString FormataDigitos(const QString &digitos, QStringView modelo);
// Fixed-width field: kind "A" cuts and pads with blanks on the right; kind "N" keeps the digits,
// cuts them to the first `largura` and pads with zeros on the left; any other kind gives "".
QString FormataCampo(const QString &texto, const QString &tipo, int largura);
// The text as part of a LIKE pattern written with `ESCAPE '\'`: "%", "_", "[" and "\" match themselves,
// so "10%" gives "10\%".
QString EscapaLike(const QString &texto);
// The LIKE pattern (with `ESCAPE '\'`) of every text that starts with `texto` taken literally: "a_b" gives "a\_b%".
QString InicioLiteral(const QString &texto);
// A LIKE pattern that matches the text with or without accents: "São" gives "S[AÁÀÂÄÃ][OÓÒÔÖÕ]".
QString MascaraAcentos(const QString &texto);

// The fixed first key of CodificaTexto; DecodificaTexto is always called with it.
inline constexpr unsigned char ChaveCodificacao = 0xA7;
// Scrambles a short text (at most 255 single-byte characters) for a configuration file.
QString CodificaTexto(const QString &texto);
// The inverse of CodificaTexto when given its first key.
QString DecodificaTexto(const QString &texto, unsigned char primeiraChave);
