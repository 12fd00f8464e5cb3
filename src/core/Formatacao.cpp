#include "core/Formatacao.h"

#include <QLocale>

namespace {

bool ehDigitoMascara(QChar c) { return c == u'0' || c == u'#'; }

struct MascaraNumerica {
  QString prefixo;
  QString sufixo;
  int minimoInteiros = 0;
  int minimoCasas = 0;
  int maximoCasas = 0;
  bool agrupa = false;
};

MascaraNumerica interpreta(QStringView mascara) {
  MascaraNumerica m;
  qsizetype inicio = 0;
  while (inicio < mascara.size() && !ehDigitoMascara(mascara[inicio]) && mascara[inicio] != u'.')
    ++inicio;
  qsizetype fim = mascara.size();
  while (fim > inicio && !ehDigitoMascara(mascara[fim - 1]) && mascara[fim - 1] != u'.')
    --fim;
  m.prefixo = mascara.left(inicio).toString();
  m.sufixo = mascara.mid(fim).toString();
  bool decimais = false;
  for (QChar c : mascara.mid(inicio, fim - inicio)) {
    if (c == u'.') {
      decimais = true;
    } else if (c == u',') {
      m.agrupa = true;
    } else if (decimais) {
      ++m.maximoCasas;
      if (c == u'0')
        m.minimoCasas = m.maximoCasas;
    } else if (c == u'0') {
      ++m.minimoInteiros;
    }
  }
  return m;
}

QString agrupaMilhares(const QString &inteiros) {
  QString resultado;
  const auto n = inteiros.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0)
      resultado += u'.';
    resultado += inteiros[i];
  }
  return resultado;
}

} // namespace

QString FormataNumero(const Decimal &valor, QStringView mascara) {
  const auto m = interpreta(mascara);
  const Decimal arredondado = valor.arredondado(m.maximoCasas, Arredondamento::MeioAfastandoDoZero);
  const bool negativo = arredondado.mantissa < 0;
  const quint64 absoluto = negativo ? quint64(-(arredondado.mantissa + 1)) + 1 : quint64(arredondado.mantissa);
  QString digitos = QString::number(absoluto);
  if (digitos.size() <= m.maximoCasas)
    digitos = QString(m.maximoCasas - digitos.size() + 1, u'0') + digitos;
  QString inteiros = digitos.left(digitos.size() - m.maximoCasas);
  QString casas = digitos.right(m.maximoCasas);
  while (casas.size() > m.minimoCasas && casas.endsWith(u'0'))
    casas.chop(1);
  if (inteiros == QStringLiteral("0") && m.minimoInteiros == 0)
    inteiros.clear();
  if (inteiros.size() < m.minimoInteiros)
    inteiros = QString(m.minimoInteiros - inteiros.size(), u'0') + inteiros;
  if (m.agrupa)
    inteiros = agrupaMilhares(inteiros);
  QString texto = m.prefixo + inteiros;
  if (!casas.isEmpty())
    texto += u',' + casas;
  texto += m.sufixo;
  return negativo ? u'-' + texto : texto;
}

QString FormataNumero(Dinheiro valor, QStringView mascara) { return FormataNumero(valor.decimal(), mascara); }

QString FormataNumero(qint64 valor, QStringView mascara) { return FormataNumero(Decimal{valor, 0}, mascara); }

QString FormataNumero(int valor, QStringView mascara) { return FormataNumero(Decimal{valor, 0}, mascara); }

QString FormataNumero(double valor, QStringView mascara) {
  const auto decimal = Decimal::deDouble(valor);
  return FormataNumero(decimal.value_or(Decimal{}), mascara);
}

QString FormataData(const QDate &data, QStringView mascara) { return QLocale::c().toString(data, mascara); }

QString FormataHora(const QTime &hora, QStringView mascara) { return QLocale::c().toString(hora, mascara); }

QString FormataDataHora(const QDateTime &momento, QStringView mascara) {
  return QLocale::c().toString(momento, mascara);
}
