/*
 * Checks typed field text in two stages. textoDigitavel only bounds the length and the allowed
 * characters, so incomplete input can stand while the user types. formaFinal runs once the field
 * is left: it matches a separated or a digits-only pattern, checks that the value is a real date,
 * month, time, phone or number, and rewrites it in one fixed form. A text that is empty or has no
 * digit gives an empty form, not a refusal. mensagemCampoInvalido builds the text shown when
 * formaFinal refuses.
 */
#include "core/RegrasCampo.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace {

// These are the three kinds that share the amount rules and use `casas`.
bool numerico(TipoCampo tipo) {
  return tipo == TipoCampo::Dinheiro || tipo == TipoCampo::Quantidade || tipo == TipoCampo::Taxa;
}

QString digitosDe(QStringView texto) {
  QString digitos;
  for (const QChar c : texto)
    if (c >= u'0' && c <= u'9')
      digitos += c;
  return digitos;
}

bool soDigitosESeparadores(QStringView texto, QStringView separadores) {
  for (const QChar c : texto)
    if (!(c >= u'0' && c <= u'9') && !separadores.contains(c))
      return false;
  return true;
}

// Integer part: up to 15 digits, plain or grouped by points in threes.
const QRegularExpression &numeroFinal() {
  // Group 1 is the integer part and group 4 the decimals after the comma. Both may be empty, so a
  // lone comma also matches and is refused later. In grouped form "1.234.567" matches but
  // "1234.567" does not.
  static const QRegularExpression forma(QStringLiteral("^([0-9]{1,15}|[0-9]{1,3}(\\.[0-9]{3}){1,4})?(,([0-9]*))?$"));
  return forma;
}

std::optional<QString> numeroFinal(QStringView texto, int casas) {
  const QString limpo = texto.trimmed().toString();
  if (limpo.isEmpty())
    return QString();
  const QRegularExpressionMatch achado = numeroFinal().match(limpo);
  // Having more decimals than `casas` refuses the text. With casas 0 any decimal digit refuses it,
  // yet "12," passes and becomes "12".
  if (!achado.hasMatch() || achado.captured(4).size() > casas)
    return std::nullopt;
  // The integer part is kept as typed, points included, so "1.234,50" comes back unchanged. With
  // casas 2, ",5" has an empty integer part and becomes "0,5".
  QString inteiro = achado.captured(1);
  const QString decimais = achado.captured(4);
  if (inteiro.isEmpty() && decimais.isEmpty())
    return std::nullopt; // a comma alone
  if (inteiro.isEmpty())
    inteiro = QStringLiteral("0");
  return decimais.isEmpty() ? inteiro : inteiro + u',' + decimais;
}

std::optional<QString> dataFinal(QStringView texto) {
  const QString limpo = texto.trimmed().toString();
  // A text with no digit, such as the bare mask's separators, counts as an empty field.
  if (digitosDe(limpo).isEmpty())
    return QString();
  static const QRegularExpression separada(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
  // The digits-only form must be exactly eight digits: "13052024" gives day 13, month 5 and year
  // 2024.
  static const QRegularExpression digitos(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{4})$"));
  QRegularExpressionMatch achado = separada.match(limpo);
  if (!achado.hasMatch())
    achado = digitos.match(limpo);
  if (!achado.hasMatch())
    return std::nullopt;
  const QDate data(achado.captured(3).toInt(), achado.captured(2).toInt(), achado.captured(1).toInt());
  // QDate rejects impossible days, so "31/02/2024" is refused, and "1/2/2024" comes back padded as
  // "01/02/2024".
  if (!data.isValid())
    return std::nullopt;
  return data.toString(QStringLiteral("dd/MM/yyyy"));
}

std::optional<QString> mesAnoFinal(QStringView texto) {
  const QString limpo = texto.trimmed().toString();
  if (digitosDe(limpo).isEmpty())
    return QString();
  static const QRegularExpression separada(QStringLiteral("^([0-9]{1,2})/([0-9]{4})$"));
  static const QRegularExpression digitos(QStringLiteral("^([0-9]{2})([0-9]{4})$"));
  QRegularExpressionMatch achado = separada.match(limpo);
  if (!achado.hasMatch())
    achado = digitos.match(limpo);
  if (!achado.hasMatch())
    return std::nullopt;
  // Day 1 only lets QDate check the month: "13/2026" is refused, and "3/2026" becomes "03/2026".
  const QDate primeiro(achado.captured(2).toInt(), achado.captured(1).toInt(), 1);
  if (!primeiro.isValid())
    return std::nullopt;
  return primeiro.toString(QStringLiteral("MM/yyyy"));
}

std::optional<QString> horaFinal(QStringView texto) {
  QString limpo = texto.trimmed().toString();
  if (limpo.endsWith(u':'))
    limpo.chop(1); // the seconds left blank in the mask
  if (digitosDe(limpo).isEmpty())
    return QString();
  static const QRegularExpression separada(QStringLiteral("^([0-9]{1,2}):([0-9]{2})(:([0-9]{2}))?$"));
  // The digits-only form takes four or six digits. The optional seconds land in group 4, as in the
  // separated form, and an absent group reads as 0, so "1430" becomes "14:30:00".
  static const QRegularExpression digitos(QStringLiteral("^([0-9]{2})([0-9]{2})(([0-9]{2}))?$"));
  QRegularExpressionMatch achado = separada.match(limpo);
  if (!achado.hasMatch())
    achado = digitos.match(limpo);
  if (!achado.hasMatch())
    return std::nullopt;
  const QTime hora(achado.captured(1).toInt(), achado.captured(2).toInt(), achado.captured(4).toInt());
  // QTime refuses hour 24 or minute 60, so "24:00" is refused.
  if (!hora.isValid())
    return std::nullopt;
  return hora.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QString> telefoneFinal(QStringView texto, bool nota) {
  const QString digitos = digitosDe(texto);
  // Separators are checked over the whole text before the digits are counted, so a letter refuses
  // the text even when no digit is present.
  if (!soDigitosESeparadores(texto, u"()- "))
    return std::nullopt;
  if (digitos.isEmpty())
    return QString();
  // For "11987654321" the DDD is "(11)", giving "(11) 98765-4321", or "(11)98765-4321" for the
  // nota so that it fits 14 characters. Ten digits give "(11) 8765-4321", which is also 14
  // characters.
  const QString ddd = u'(' + digitos.left(2) + u')';
  if (digitos.size() == 10)
    return ddd + u' ' + digitos.mid(2, 4) + u'-' + digitos.mid(6);
  if (digitos.size() == 11)
    return ddd + (nota ? QString() : QStringLiteral(" ")) + digitos.mid(2, 5) + u'-' + digitos.mid(7);
  // Any count other than 10 or 11 digits is refused, a DDD alone included.
  return std::nullopt;
}

} // namespace

bool textoDigitavel(TipoCampo tipo, QStringView texto, int casas) {
  switch (tipo) {
  case TipoCampo::Dinheiro:
  case TipoCampo::Quantidade:
  case TipoCampo::Taxa: {
    // While typing, points may sit anywhere, with up to 20 digits and points together, since the
    // grouping is only checked by formaFinal.
    static const QRegularExpression forma(QStringLiteral("^[0-9.]{0,20}(,([0-9]*))?$"));
    const QRegularExpressionMatch achado = forma.match(texto.toString());
    // With casas 0 a bare comma is refused while typing, since the decimals check alone would let
    // it through.
    return achado.hasMatch() && achado.captured(2).size() <= casas && (casas > 0 || !texto.contains(u','));
  }
  case TipoCampo::Data:
    return texto.size() <= 10 && soDigitosESeparadores(texto, u"/ ");
  case TipoCampo::MesAno:
    return texto.size() <= 7 && soDigitosESeparadores(texto, u"/ ");
  case TipoCampo::Hora:
    return texto.size() <= 8 && soDigitosESeparadores(texto, u": ");
  case TipoCampo::Telefone:
  case TipoCampo::TelefoneNota:
    // Up to 11 digits are allowed, the most a phone accepted by formaFinal has.
    return soDigitosESeparadores(texto, u"()- ") && digitosDe(texto).size() <= 11;
  }
  return false;
}

std::optional<QString> formaFinal(TipoCampo tipo, QStringView texto, int casas) {
  if (numerico(tipo))
    return numeroFinal(texto, casas);
  switch (tipo) {
  case TipoCampo::Data:
    return dataFinal(texto);
  case TipoCampo::MesAno:
    return mesAnoFinal(texto);
  case TipoCampo::Hora:
    return horaFinal(texto);
  case TipoCampo::Telefone:
    return telefoneFinal(texto, false);
  case TipoCampo::TelefoneNota:
    return telefoneFinal(texto, true);
  default:
    return std::nullopt;
  }
}

QString mensagemCampoInvalido(TipoCampo tipo, const QString &nome, int casas) {
  const QString campo = QStringLiteral("\"") + nome + QStringLiteral("\"");
  switch (tipo) {
  case TipoCampo::Data:
    return QStringLiteral("A data informada no campo ") + campo + QStringLiteral(" é inválida: digite dd/mm/aaaa.");
  case TipoCampo::MesAno:
    return QStringLiteral("O mês informado no campo ") + campo + QStringLiteral(" é inválido: digite mm/aaaa.");
  case TipoCampo::Hora:
    return QStringLiteral("A hora informada no campo ") + campo + QStringLiteral(" é inválida: digite hh:mm:ss.");
  case TipoCampo::Telefone:
  case TipoCampo::TelefoneNota:
    return QStringLiteral("O telefone informado no campo ") + campo +
           QStringLiteral(" é inválido: digite o DDD e o número, 10 ou 11 dígitos.");
  default:
    break;
  }
  // Only the amount kinds reach this point. For example, casas 3 reads "com até 3 casas decimais".
  const QString decimais = casas == 0   ? QStringLiteral("sem casas decimais")
                           : casas == 1 ? QStringLiteral("com até 1 casa decimal")
                                        : QStringLiteral("com até %1 casas decimais").arg(casas);
  return QStringLiteral("O valor informado no campo ") + campo + QStringLiteral(" é inválido: digite um número ") +
         decimais + QStringLiteral(", com a vírgula decimal.");
}
