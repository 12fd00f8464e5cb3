/*
 * Spells an amount of money in upper-case Portuguese words. ExtensoCentena turns one group of
 * three digits into words. ValorPorExtenso writes the rounded absolute amount as fixed-width text,
 * spells its billions, millions, thousands, units and cents groups through ExtensoCentena, then
 * joins them with the group names, "REAL"/"REAIS" and "CENTAVO"/"CENTAVOS".
 */
#include "core/Extenso.h"

#include <array>

namespace {
const std::array<const char *, 9> centenas = {"CEM",        "DUZENTOS",   "TREZENTOS",  "QUATROCENTOS", "QUINHENTOS",
                                              "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};
const std::array<const char *, 10> dezADezenove = {"DEZ",    "ONZE",      "DOZE",      "TREZE",   "QUATORZE",
                                                   "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
const std::array<const char *, 8> dezenas = {"VINTE",    "TRINTA",  "QUARENTA", "CINQUENTA",
                                             "SESSENTA", "SETENTA", "OITENTA",  "NOVENTA"};
const std::array<const char *, 9> unidades = {"UM", "DOIS", "TRES", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE"};

// A missing or non-digit character counts as 0, so an odd group never indexes past the word
// tables.
int digito(const QString &texto, int posicao) {
  return posicao < texto.size() && texto[posicao].isDigit() ? texto[posicao].digitValue() : 0;
}
} // namespace

QString ExtensoCentena(const QString &grupo) {
  // Shorter groups are padded on the left, so "5" is read as "005".
  const QString g = grupo.rightJustified(3, u'0');
  const int c = digito(g, 0);
  const int d = digito(g, 1);
  const int u = digito(g, 2);
  QString texto;
  if (c > 0)
    texto = (c == 1 && g > QStringLiteral("100")) ? QStringLiteral("CENTO") : QString::fromLatin1(centenas[c - 1]);
  // Ten to nineteen are single words and end the group: "215" gives "DUZENTOS E QUINZE".
  if (d == 1) {
    if (!texto.isEmpty())
      texto += QStringLiteral(" E ");
    texto += QString::fromLatin1(dezADezenove[u]);
    return texto;
  }
  if (d > 0 && !texto.isEmpty())
    texto += QStringLiteral(" E ");
  if (d > 1)
    texto += QString::fromLatin1(dezenas[d - 2]);
  if (u > 0) {
    if (!texto.isEmpty())
      texto += QStringLiteral(" E ");
    texto += QString::fromLatin1(unidades[u - 1]);
  }
  return texto;
}

QString ValorPorExtenso(Dinheiro valor) {
  // Everything is decided on the amount written with two decimals.
  const Dinheiro absoluto = valor.absoluto().arredondado(2, Arredondamento::MeioAfastandoDoZero);
  // Twelve integer digits form four groups starting at 0, 3, 6 and 9; the character at 12 is
  // skipped and the cents are at 13 and 14. For example, 1500,25 yields integer digits
  // "000000001500" and cents "25".
  const QString texto = absoluto.paraTexto(2).rightJustified(15, u'0').right(15);
  const QString bilhoes = ExtensoCentena(texto.mid(0, 3));
  const QString milhoes = ExtensoCentena(texto.mid(3, 3));
  const QString milhares = ExtensoCentena(texto.mid(6, 3));
  const QString unidadesGrupo = ExtensoCentena(texto.mid(9, 3));
  const QString centavos = ExtensoCentena(QStringLiteral("0") + texto.mid(13, 2));
  const qint64 inteiro = absoluto.bruto() / Dinheiro::Escala;
  const bool temCentavos = absoluto.bruto() % Dinheiro::Escala != 0;

  QString resultado = bilhoes;
  if (texto.mid(0, 3) == QStringLiteral("001"))
    resultado += QStringLiteral(" BILHAO");
  else if (!bilhoes.isEmpty())
    resultado += QStringLiteral(" BILHOES");
  if (!milhoes.isEmpty()) {
    if (!resultado.isEmpty())
      resultado += QStringLiteral(", ");
    resultado +=
        milhoes + (texto.mid(3, 3) == QStringLiteral("001") ? QStringLiteral(" MILHAO") : QStringLiteral(" MILHOES"));
  }
  if (!milhares.isEmpty()) {
    if (!resultado.isEmpty())
      resultado += QStringLiteral(", ");
    resultado += milhares + QStringLiteral(" MIL");
  }
  if (!unidadesGrupo.isEmpty()) {
    if (!resultado.isEmpty())
      resultado += temCentavos ? QStringLiteral(", ") : QStringLiteral(" E ");
    resultado += unidadesGrupo;
  }
  // When the last six integer digits are all zero the currency takes "DE": 2.000.000 gives "DOIS
  // MILHOES DE REAIS".
  if (texto.mid(6, 6) == QStringLiteral("000000"))
    resultado += QStringLiteral(" DE REAIS");
  else if (inteiro == 1)
    resultado += QStringLiteral(" REAL");
  else
    resultado += QStringLiteral(" REAIS");
  // An integer part of zero also passes through the "DE REAIS" branch; clearing it leaves only the
  // cents, so 0,01 gives "UM CENTAVO".
  if (inteiro == 0)
    resultado.clear();
  if (!centavos.isEmpty()) {
    if (!resultado.isEmpty())
      resultado += QStringLiteral(" E ");
    resultado +=
        centavos + (centavos == QStringLiteral("UM") ? QStringLiteral(" CENTAVO") : QStringLiteral(" CENTAVOS"));
  }
  // With neither integer part nor cents the text would be empty, so an amount that is zero after
  // rounding is written "ZERO".
  if (absoluto.ehZero())
    resultado = QStringLiteral("ZERO");
  return resultado;
}
