// Numbers and dates written by the masks of the screens, reports and files
// ("###,###,###,###0.00", "000000000000.00", "0.00%", "dd/MM/yyyy", ...).
#pragma once

#include "core/Dinheiro.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Mask rules: each 0 is a digit that is always written, each # a digit written only when needed;
// the point marks the decimals and is written as a comma; a comma in the mask groups thousands
// with points; the value is rounded half away from zero to the mask's decimals; a negative value
// gets a leading minus; more integer digits than the mask has are all kept; any other character
// before or after the digits ("R$", "%") is written as it stands (no multiplication by 100).
// A numeric mask read once, for a mask written many times (the files' fixed masks).
class MascaraNumero {
public:
  explicit MascaraNumero(QStringView mascara);
  QString formata(const Decimal &valor) const;

private:
  QString m_prefixo;
  QString m_sufixo;
  int m_minimoInteiros = 0;
  int m_minimoCasas = 0;
  int m_maximoCasas = 0;
  bool m_agrupa = false;
};

QString FormataNumero(const Decimal &valor, const MascaraNumero &mascara);
QString FormataNumero(Dinheiro valor, const MascaraNumero &mascara);
QString FormataNumero(qint64 valor, const MascaraNumero &mascara);
QString FormataNumero(const Decimal &valor, QStringView mascara);
QString FormataNumero(Dinheiro valor, QStringView mascara);
QString FormataNumero(qint64 valor, QStringView mascara);
QString FormataNumero(int valor, QStringView mascara);
// A floating value is taken by its shortest decimal form (0.1 is 0,1, not 0,1000000000000000055).
QString FormataNumero(double valor, QStringView mascara);

// Date and time masks: dd, MM, yy, yyyy, hh or HH (24 hours), mm, ss and literal separators.
QString FormataData(const QDate &data, QStringView mascara);
QString FormataHora(const QTime &hora, QStringView mascara);
QString FormataDataHora(const QDateTime &momento, QStringView mascara);
