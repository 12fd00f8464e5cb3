/*
 * Keeps exact decimal arithmetic: text and doubles are parsed by parseDigitos into a Decimal, and
 * Dinheiro::deDecimal scales that to ten-thousandths. Every rounding goes through
 * divideArredondando on 128-bit intermediates, whether to fewer decimals, of a product or of a
 * percentage. A product is therefore rounded once before it is narrowed to 64 bits.
 */
#include "core/Dinheiro.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

__int128 potencia10(int n) {
  __int128 r = 1;
  for (int i = 0; i < n; ++i)
    r *= 10;
  return r;
}

constexpr int MaxCasas = 18;

std::optional<qint64> cabeEm64(__int128 v) {
  if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
    return std::nullopt;
  return static_cast<qint64>(v);
}

// Parses "[-]digits[sep digits]" where sep is the decimal separator given.
std::optional<Decimal> parseDigitos(QStringView texto, QChar separador, bool aceitaMilhar) {
  texto = texto.trimmed();
  if (texto.isEmpty())
    return std::nullopt;
  bool negativo = false;
  if (texto.front() == u'-' || texto.front() == u'+') {
    negativo = texto.front() == u'-';
    texto = texto.mid(1);
  }
  __int128 mantissa = 0;
  int casas = 0;
  bool depoisSeparador = false;
  bool algumDigito = false;
  for (QChar c : texto) {
    // isDigit accepts digits of other scripts, so the code point is limited to ASCII.
    if (c.isDigit() && c.unicode() < 128) {
      algumDigito = true;
      const __int128 proxima = mantissa * 10 + (c.unicode() - u'0');
      const bool estoura = proxima > std::numeric_limits<qint64>::max();
      if (depoisSeparador) {
        // Decimals beyond what we keep are dropped; they are noise far below a ten-thousandth.
        if (estoura || casas == MaxCasas)
          continue;
        ++casas;
      } else if (estoura) {
        // An integer part past the qint64 range rejects the whole text.
        return std::nullopt;
      }
      mantissa = proxima;
    } else if (c == separador && !depoisSeparador) {
      depoisSeparador = true;
    } else if (aceitaMilhar && c == u'.' && !depoisSeparador) {
      continue;
    } else {
      return std::nullopt;
    }
  }
  if (!algumDigito)
    return std::nullopt;
  return Decimal{static_cast<qint64>(negativo ? -mantissa : mantissa), casas};
}

} // namespace

// Rounds the absolute value so both signs behave alike. 25/10 gives 3 half away from zero and 2
// half to even, and -25/10 gives -3 and -2; Truncar gives 2 and -2.
qint64 divideArredondando(__int128 numerador, __int128 divisor, Arredondamento modo) {
  Q_ASSERT(divisor > 0);
  const bool negativo = numerador < 0;
  const __int128 absNum = negativo ? -numerador : numerador;
  __int128 quociente = absNum / divisor;
  const __int128 resto = absNum % divisor;
  switch (modo) {
  case Arredondamento::Truncar:
    break;
  case Arredondamento::MeioAfastandoDoZero:
    if (resto * 2 >= divisor)
      ++quociente;
    break;
  case Arredondamento::MeioParaPar:
    if (resto * 2 > divisor || (resto * 2 == divisor && (quociente % 2) == 1))
      ++quociente;
    break;
  }
  return static_cast<qint64>(negativo ? -quociente : quociente);
}

std::optional<Decimal> Decimal::deDouble(double valor) {
  if (!std::isfinite(valor) || std::fabs(valor) >= 1e17)
    return std::nullopt;
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // 0.1 becomes "0.1"; a text longer than the buffer fails.
  const auto [fim, erro] = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::fixed);
  if (erro != std::errc())
    return std::nullopt;
  const auto texto = QString::fromLatin1(buffer, fim - buffer);
  return parseDigitos(texto, u'.', false);
}

std::optional<Decimal> Decimal::deTexto(QStringView texto) { return parseDigitos(texto, u',', true); }

Decimal Decimal::arredondado(int casasNovas, Arredondamento modo) const {
  // Adding decimals multiplies exactly, and removing them rounds: 1.25 (125, 2) to one decimal
  // half to even gives 12, that is 1.2.
  if (casasNovas >= casas)
    return {static_cast<qint64>(mantissa * potencia10(casasNovas - casas)), casasNovas};
  return {divideArredondando(mantissa, potencia10(casas - casasNovas), modo), casasNovas};
}

std::optional<Dinheiro> Dinheiro::deDecimal(const Decimal &valor, Arredondamento modo) {
  __int128 bruto;
  // Four or fewer decimals scale up exactly, and more are rounded once: 12.34567 half away from
  // zero becomes 123457, that is 12.3457.
  if (valor.casas <= 4) {
    bruto = static_cast<__int128>(valor.mantissa) * potencia10(4 - valor.casas);
  } else {
    bruto = divideArredondando(valor.mantissa, potencia10(valor.casas - 4), modo);
  }
  const auto cabe = cabeEm64(bruto);
  if (!cabe)
    return std::nullopt;
  return Dinheiro(*cabe);
}

std::optional<Dinheiro> Dinheiro::deTexto(QStringView texto, Arredondamento modo) {
  const auto decimal = Decimal::deTexto(texto);
  if (!decimal)
    return std::nullopt;
  return deDecimal(*decimal, modo);
}

std::optional<Dinheiro> Dinheiro::deDouble(double valor, Arredondamento modo) {
  const auto decimal = Decimal::deDouble(valor);
  if (!decimal)
    return std::nullopt;
  return deDecimal(*decimal, modo);
}

Dinheiro Dinheiro::arredondado(int casas, Arredondamento modo) const {
  Q_ASSERT(casas >= 0 && casas <= 4);
  const auto passo = static_cast<qint64>(potencia10(4 - casas));
  // Rounds to a multiple of 10^(4-casas): 1.2345 (12345) to 2 decimals half away from zero divides
  // by 100, gives 123 and stores 12300.
  return Dinheiro(divideArredondando(m_bruto, passo, modo) * passo);
}

Dinheiro Dinheiro::vezes(const Decimal &fator, int casas, Arredondamento modo) const {
  Q_ASSERT(casas >= 0 && casas <= 4);
  // m_bruto × mantissa is in units of 10^-(4 + fator.casas); bring it to 10^-casas once.
  const __int128 produto = static_cast<__int128>(m_bruto) * fator.mantissa;
  // For example, 10 reais (100000) × 1.5 (15, 1) to 2 decimals gives produto 1500000 and excesso
  // 3. Dividing by 1000 gives 1500 cents, and times 100 gives 150000.
  const int excesso = 4 + fator.casas - casas;
  const qint64 passo = static_cast<qint64>(potencia10(4 - casas));
  if (excesso >= 0)
    return Dinheiro(divideArredondando(produto, potencia10(excesso), modo) * passo);
  return Dinheiro(static_cast<qint64>(produto * potencia10(-excesso)) * passo);
}

Dinheiro Dinheiro::percentual(const Decimal &taxa, int casas, Arredondamento modo) const {
  // Two more decimals divide the rate by 100, so 18 becomes 0.18.
  return vezes(Decimal{taxa.mantissa, taxa.casas + 2}, casas, modo);
}

QString Dinheiro::paraTexto(int casas) const {
  Q_ASSERT(casas >= 0 && casas <= 4);
  const qint64 valor = arredondado(casas, Arredondamento::MeioAfastandoDoZero).bruto();
  // Negating valor + 1 keeps the most negative qint64 from overflowing before the cast.
  const quint64 absoluto = valor < 0 ? quint64(-(valor + 1)) + 1 : quint64(valor);
  QString texto = QString::number(absoluto / Escala);
  if (casas > 0) {
    // The fraction is padded to four digits and then cut, so 5000 with casas 2 gives "50".
    const auto fracao = QStringLiteral("%1").arg(absoluto % Escala, 4, 10, QLatin1Char('0'));
    texto += u',' + fracao.left(casas);
  }
  return (valor < 0 ? QStringLiteral("-") : QString()) + texto;
}
