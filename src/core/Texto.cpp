/*
 * Text helpers that work character by character, with no state beyond constant tables. They cover
 * digit extraction, fixed-width and model formatting, LIKE pattern building, and a reversible byte
 * scrambling of short texts.
 */
#include "core/Texto.h"

namespace {
constexpr unsigned char SegundaChave = 0x5C;

struct ClasseAcento {
  QStringView letras;
  QStringView classe;
};

// Each entry pairs every upper- and lower-case form of a vowel or C, accented or not, with the
// bracket class that replaces it. Only upper-case forms are listed inside the class.
const ClasseAcento classes[] = {
    {u"AÁÀÂÄÃaáàâäã", u"[AÁÀÂÄÃ]"}, {u"EÉÈÊËeéèêë", u"[EÉÈÊË]"}, {u"IÍÌÎÏiíìîï", u"[IÍÌÎÏ]"},
    {u"OÓÒÔÖÕoóòôöõ", u"[OÓÒÔÖÕ]"}, {u"UÚÙÛÜuúùûü", u"[UÚÙÛÜ]"}, {u"CÇcç", u"[CÇ]"},
};

QString embaralha(const QString &texto, unsigned char primeiraChave) {
  // The text is cut to 255 characters and taken as Latin-1, so a character outside Latin-1 does
  // not come back. Bytes at even places are XORed with the first key and bytes at odd places with
  // SegundaChave. Applying the same keys twice restores the bytes, which is why decoding calls
  // this same function.
  QByteArray bytes = texto.left(255).toLatin1();
  for (qsizetype i = 0; i < bytes.size(); ++i)
    bytes[i] = char(static_cast<unsigned char>(bytes[i]) ^ (i % 2 == 0 ? primeiraChave : SegundaChave));
  return QString::fromLatin1(bytes);
}
} // namespace

QString SomenteNumeros(const QString &texto) {
  QString digitos;
  for (QChar c : texto)
    if (c >= u'0' && c <= u'9')
      digitos += c;
  return digitos;
}

QString ExtraiNumeros(const QString &texto) {
  const QString digitos = SomenteNumeros(texto);
  return digitos.isEmpty() ? QStringLiteral("0") : digitos;
}

QString FormataDigitos(const QString &digitos, QStringView modelo) {
  QString saida;
  int i = 0;
  for (const QChar c : modelo) {
    if (i >= digitos.size())
      break;
    // A model character other than 9 is copied only while digits remain, so "123" in "99999-999"
    // gives "123" with no dash.
    saida += c == u'9' ? digitos[i++] : c;
  }
  return saida;
}

QString FormataCampo(const QString &texto, const QString &tipo, int largura) {
  if (tipo == u"A")
    return texto.left(largura).leftJustified(largura, u' ');
  if (tipo == u"N")
    return SomenteNumeros(texto).left(largura).rightJustified(largura, u'0');
  return {};
}

QString EscapaLike(const QString &texto) {
  QString saida;
  saida.reserve(texto.size());
  for (QChar c : texto) {
    if (c == u'%' || c == u'_' || c == u'[' || c == u'\\')
      saida += u'\\';
    saida += c;
  }
  return saida;
}

QString InicioLiteral(const QString &texto) { return EscapaLike(texto) + u'%'; }

QString MascaraAcentos(const QString &texto) {
  QString padrao;
  for (QChar c : texto) {
    bool trocado = false;
    for (const auto &classe : classes) {
      if (classe.letras.contains(c)) {
        padrao += classe.classe;
        trocado = true;
        break;
      }
    }
    if (!trocado)
      padrao += c;
  }
  return padrao;
}

QString CodificaTexto(const QString &texto) { return embaralha(texto, ChaveCodificacao); }

QString DecodificaTexto(const QString &texto, unsigned char primeiraChave) { return embaralha(texto, primeiraChave); }
