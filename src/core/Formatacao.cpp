/*
 * Writes numbers through masks, and dates and times through Qt format strings. A MascaraNumero
 * reads a mask once into prefix, suffix, minimum integer digits, minimum and maximum decimals and
 * a grouping flag; formata rounds the value and builds the text from those fields. The
 * FormataNumero overloads turn their value into a Decimal and either reuse a MascaraNumero or
 * build one per call.
 */
#include "core/Formatacao.h"

#include <QLocale>
#include <array>

namespace {

bool ehDigitoMascara(QChar c) { return c == u'0' || c == u'#'; }

} // namespace

// Prefix and suffix are whatever lies before the first and after the last 0, # or point: "R$ 0.00"
// has prefix "R$ ", and "0.00%" has suffix "%".
MascaraNumero::MascaraNumero(QStringView mascara) {
  qsizetype inicio = 0;
  while (inicio < mascara.size() && !ehDigitoMascara(mascara[inicio]) && mascara[inicio] != u'.')
    ++inicio;
  qsizetype fim = mascara.size();
  while (fim > inicio && !ehDigitoMascara(mascara[fim - 1]) && mascara[fim - 1] != u'.')
    --fim;
  m_prefixo = mascara.left(inicio).toString();
  m_sufixo = mascara.mid(fim).toString();
  bool decimais = false;
  for (QChar c : mascara.mid(inicio, fim - inicio)) {
    if (c == u'.') {
      decimais = true;
    } else if (c == u',') {
      m_agrupa = true;
    } else if (decimais) {
      ++m_maximoCasas;
      if (c == u'0')
        m_minimoCasas = m_maximoCasas;
    } else if (c == u'0') {
      ++m_minimoInteiros;
    }
  }
}

QString MascaraNumero::formata(const Decimal &valor) const {
  const Decimal arredondado = valor.arredondado(m_maximoCasas, Arredondamento::MeioAfastandoDoZero);
  const bool negativo = arredondado.mantissa < 0;
  // Negating as -(m + 1) + 1 in unsigned arithmetic keeps the most negative mantissa from
  // overflowing.
  quint64 absoluto = negativo ? quint64(-(arredondado.mantissa + 1)) + 1 : quint64(arredondado.mantissa);
  // The digits from the last one: first the decimals, then the integer part (at least one digit).
  std::array<char16_t, 24> digitos{};
  int n = 0;
  do {
    digitos[size_t(n++)] = char16_t(u'0' + absoluto % 10);
    absoluto /= 10;
  } while (absoluto != 0 && n < int(digitos.size()));
  const int casasGuardadas = qMin(m_maximoCasas, int(digitos.size()) - 1);
  // Pads with zeros until there is one more digit than decimals: mantissa 5 with two decimals
  // becomes "5", "0", "0", with integer part 0.
  while (n <= casasGuardadas)
    digitos[size_t(n++)] = u'0';
  int primeiraCasa = 0; // decimal zeros at the end beyond the mask's minimum are not written
  while (casasGuardadas - primeiraCasa > m_minimoCasas && digitos[size_t(primeiraCasa)] == u'0')
    ++primeiraCasa;
  int inteiros = n - casasGuardadas;
  // A lone 0 integer digit is dropped when the mask requires no integer 0, so "#.##" writes 0,5 as
  // ",5".
  if (inteiros == 1 && digitos[size_t(casasGuardadas)] == u'0' && m_minimoInteiros == 0)
    inteiros = 0;
  const int zeros = qMax(0, m_minimoInteiros - inteiros);
  const int largura = zeros + inteiros;

  QString texto;
  texto.reserve(1 + m_prefixo.size() + largura + largura / 3 + 1 + casasGuardadas + m_sufixo.size());
  if (negativo)
    texto += u'-';
  texto += m_prefixo;
  for (int i = 0; i < largura; ++i) {
    // A point goes before each digit that leaves a multiple of three digits to its right: 1234567
    // gives "1.234.567".
    if (m_agrupa && i > 0 && (largura - i) % 3 == 0)
      texto += u'.';
    texto += i < zeros ? u'0' : QChar(digitos[size_t(casasGuardadas + (largura - 1 - i))]);
  }
  if (casasGuardadas > primeiraCasa) {
    texto += u',';
    for (int i = casasGuardadas - 1; i >= primeiraCasa; --i)
      texto += QChar(digitos[size_t(i)]);
  }
  texto += m_sufixo;
  return texto;
}

QString FormataNumero(const Decimal &valor, const MascaraNumero &mascara) { return mascara.formata(valor); }

QString FormataNumero(Dinheiro valor, const MascaraNumero &mascara) { return mascara.formata(valor.decimal()); }

QString FormataNumero(qint64 valor, const MascaraNumero &mascara) { return mascara.formata(Decimal{valor, 0}); }

QString FormataNumero(const Decimal &valor, QStringView mascara) { return MascaraNumero(mascara).formata(valor); }

QString FormataNumero(Dinheiro valor, QStringView mascara) { return FormataNumero(valor.decimal(), mascara); }

QString FormataNumero(qint64 valor, QStringView mascara) { return FormataNumero(Decimal{valor, 0}, mascara); }

QString FormataNumero(int valor, QStringView mascara) { return FormataNumero(Decimal{valor, 0}, mascara); }

QString FormataNumero(double valor, QStringView mascara) {
  const auto decimal = Decimal::deDouble(valor);
  return FormataNumero(decimal.value_or(Decimal{}), mascara);
}

// The C locale keeps the text the same whatever the system's language.
QString FormataData(const QDate &data, QStringView mascara) { return QLocale::c().toString(data, mascara); }

QString FormataHora(const QTime &hora, QStringView mascara) { return QLocale::c().toString(hora, mascara); }

QString FormataDataHora(const QDateTime &momento, QStringView mascara) {
  return QLocale::c().toString(momento, mascara);
}
