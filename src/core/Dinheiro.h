// Exact amounts: ten-thousandths of a real in 64 bits, with the rounding named at every use.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

enum class Arredondamento {
  MeioParaPar,         // half to even (banker's rounding)
  MeioAfastandoDoZero, // half away from zero
  Truncar,             // toward zero
};

// An exact decimal number: mantissa × 10^-casas. Quantities and rates typed by the user
// (stored as floating point) become a Decimal through their shortest decimal form.
struct Decimal {
  qint64 mantissa = 0;
  int casas = 0;

  static std::optional<Decimal> deDouble(double valor);
  // "1.234,5678", "-12,5", "7": decimal comma, optional thousands points.
  static std::optional<Decimal> deTexto(QStringView texto);

  // The value with exactly `casasNovas` decimals, rounded by `modo`.
  Decimal arredondado(int casasNovas, Arredondamento modo) const;
  bool negativo() const { return mantissa < 0; }
};

class Dinheiro {
public:
  static constexpr qint64 Escala = 10000;

  constexpr Dinheiro() = default;
  static constexpr Dinheiro deBruto(qint64 decimosMilesimos) { return Dinheiro(decimosMilesimos); }
  static constexpr Dinheiro deCentavos(qint64 centavos) { return Dinheiro(centavos * 100); }
  static constexpr Dinheiro deReais(qint64 reais) { return Dinheiro(reais * Escala); }
  // More than four decimals are rounded by `modo`; nullopt when the text is not a number or too large.
  static std::optional<Dinheiro> deDecimal(const Decimal &valor, Arredondamento modo);
  static std::optional<Dinheiro> deTexto(QStringView texto, Arredondamento modo);
  // The only way from a double: its shortest decimal form, rounded to four decimals by `modo`.
  static std::optional<Dinheiro> deDouble(double valor, Arredondamento modo);

  constexpr qint64 bruto() const { return m_bruto; }
  Decimal decimal() const { return {m_bruto, 4}; }

  // The amount rounded to `casas` decimals (0 to 4).
  Dinheiro arredondado(int casas, Arredondamento modo) const;
  // amount × factor, rounded once to `casas` decimals.
  Dinheiro vezes(const Decimal &fator, int casas, Arredondamento modo) const;
  // amount × rate / 100, rounded once to `casas` decimals (18 means 18 %).
  Dinheiro percentual(const Decimal &taxa, int casas, Arredondamento modo) const;

  // Plain text with a decimal comma and `casas` decimals (0 to 4), no thousands points: "-1234,50".
  QString paraTexto(int casas) const;

  constexpr bool ehZero() const { return m_bruto == 0; }
  constexpr Dinheiro absoluto() const { return Dinheiro(m_bruto < 0 ? -m_bruto : m_bruto); }

  constexpr Dinheiro operator-() const { return Dinheiro(-m_bruto); }
  constexpr Dinheiro operator+(Dinheiro outro) const { return Dinheiro(m_bruto + outro.m_bruto); }
  constexpr Dinheiro operator-(Dinheiro outro) const { return Dinheiro(m_bruto - outro.m_bruto); }
  constexpr Dinheiro &operator+=(Dinheiro outro) {
    m_bruto += outro.m_bruto;
    return *this;
  }
  constexpr Dinheiro &operator-=(Dinheiro outro) {
    m_bruto -= outro.m_bruto;
    return *this;
  }
  constexpr auto operator<=>(const Dinheiro &) const = default;

private:
  constexpr explicit Dinheiro(qint64 bruto) : m_bruto(bruto) {}
  qint64 m_bruto = 0;
};

// Integer division of numerator by a positive divisor, rounded by `modo`.
qint64 divideArredondando(__int128 numerador, __int128 divisor, Arredondamento modo);
