/*
 * Builds a form page as a list of positioned texts and renders it either as plain grid lines or as
 * an ESC/P byte stream. Every placement method turns its column into pontos and goes through
 * coloca, which drops lines outside the page and empty texts, and strips accents unless
 * mantemAcentos was set before the call. textosDaLinha orders a line's texts by start for both
 * renderings, so a later text on the same spot overwrites an earlier one.
 */
#include "notas/FormularioTexto.h"

#include <algorithm>

// Normal falls out of the switch to PontosColuna, so one normal character is exactly one grid
// column wide.
int larguraCaractere(FonteFormulario fonte) {
  switch (fonte) {
  case FonteFormulario::Comp17:
    return 7;
  case FonteFormulario::Comp20:
    return 6;
  case FonteFormulario::Normal:
    break;
  }
  return PontosColuna;
}

QString SemAcentos(const QString &texto) {
  // NFKD splits a letter such as "ã" into "a" plus a combining mark, and the loop below skips such
  // marks.
  const QString decomposto = texto.normalized(QString::NormalizationForm_KD);
  QString resultado;
  resultado.reserve(decomposto.size());
  // Walks code points rather than UTF-16 units, so a character outside the BMP becomes a single
  // "?".
  for (const char32_t u : decomposto.toUcs4()) {
    if (QChar::category(u) == QChar::Mark_NonSpacing)
      continue;
    // Tabs and line breaks become spaces so a text never moves the print head to a tab stop or
    // another line.
    if (u == u'\t')
      resultado += u' ';
    else if (u >= 0x20 && u < 0x7F)
      resultado += QChar(u);
    else if (u == u'º' || u == u'°')
      resultado += u'o';
    else if (u == u'ª')
      resultado += u'a';
    else if (u == u'–' || u == u'—')
      resultado += u'-';
    else if (u == u'“' || u == u'”')
      resultado += u'"';
    else if (u == u'‘' || u == u'’')
      resultado += u'\'';
    else if (u == u'\r' || u == u'\n')
      resultado += u' ';
    else
      resultado += u'?';
  }
  return resultado;
}

FormularioTexto::FormularioTexto(int linhas, int colunas, QString titulo)
    : m_linhas(linhas), m_colunas(colunas), m_titulo(std::move(titulo)) {}

void FormularioTexto::coloca(int linha, int inicio, const QString &texto, FonteFormulario fonte) {
  if (linha < 1 || linha > m_linhas)
    return;
  const QString limpo = m_mantemAcentos ? QString(texto).replace(u'\t', u' ') : SemAcentos(texto);
  if (limpo.isEmpty())
    return;
  // A negative start, e.g. from ImpD with a long text ending in column 1, is pulled back to the
  // left edge.
  m_textos.append({linha, std::max(0, inicio), limpo, fonte});
}

void FormularioTexto::Caixa(int linha1, int coluna1, int linha2, int coluna2, const QString &titulo) {
  m_caixas.append({linha1, coluna1, linha2, coluna2, titulo});
}

void FormularioTexto::Imp(int linha, int coluna, const QString &texto) {
  // Column 1 is ponto 0; column 5 is 40.
  coloca(linha, (coluna - 1) * PontosColuna, texto, FonteFormulario::Normal);
}

void FormularioTexto::ImpF(int linha, int coluna, const QString &texto, FonteFormulario fonte) {
  coloca(linha, (coluna - 1) * PontosColuna, texto, fonte);
}

void FormularioTexto::ImpD(int linha, int coluna, const QString &texto, FonteFormulario fonte) {
  // The width is taken from the cleaned text that coloca will store. The right edge of column c is
  // c×10: "123,45" in Normal at column 20 starts at 200−60 = 140, i.e. in column 15.
  const int largura = int((m_mantemAcentos ? texto : SemAcentos(texto)).size()) * larguraCaractere(fonte);
  coloca(linha, coluna * PontosColuna - largura, texto, fonte);
}

void FormularioTexto::ImpC(int linha, int coluna, const QString &texto, FonteFormulario fonte) {
  // The centre of column c is c×10−5: "ABC" in Normal at column 10 starts at 100−5−15 = 80 and
  // ends at 110, centred on 95.
  const int largura = int((m_mantemAcentos ? texto : SemAcentos(texto)).size()) * larguraCaractere(fonte);
  coloca(linha, coluna * PontosColuna - PontosColuna / 2 - largura / 2, texto, fonte);
}

void FormularioTexto::ImpNoEspaco(int linha, int primeira, int ultima, const QString &texto, Alinhamento alinhamento) {
  QString limpo = m_mantemAcentos ? texto : SemAcentos(texto);
  const int espaco = (ultima - primeira + 1) * PontosColuna;
  FonteFormulario fonte = FonteFormulario::Comp20;
  // Normal, then Comp17; when neither fits the font stays Comp20. Columns 1 to 10 give 100 pontos:
  // 13 characters take 130 in Normal and 91 in Comp17, so Comp17; 17 characters take 119 even
  // then, so Comp20.
  for (const FonteFormulario tentativa : {FonteFormulario::Normal, FonteFormulario::Comp17})
    if (int(limpo.size()) * larguraCaractere(tentativa) <= espaco) {
      fonte = tentativa;
      break;
    }
  // Cuts to what Comp20 holds, 100/6 = 16 characters in the example; a text that already fits is
  // left whole.
  limpo.truncate(espaco / larguraCaractere(fonte));
  if (alinhamento == Alinhamento::Direita)
    ImpD(linha, ultima, limpo, fonte);
  else
    ImpF(linha, primeira, limpo, fonte);
}

QList<TextoFormulario> FormularioTexto::textosDaLinha(int linha) const {
  QList<TextoFormulario> lista;
  for (const auto &t : m_textos)
    if (t.linha == linha)
      lista << t;
  // The stable sort keeps placement order among texts with the same start, so the one placed later
  // overwrites in comoTexto.
  std::stable_sort(lista.begin(), lista.end(),
                   [](const TextoFormulario &a, const TextoFormulario &b) { return a.inicio < b.inicio; });
  return lista;
}

QStringList FormularioTexto::comoTexto() const {
  QStringList linhas;
  for (int l = 1; l <= m_linhas; ++l) {
    QString linha;
    for (const auto &t : textosDaLinha(l)) {
      // Pads to the text's 0-based column, then overwrites as many characters as it has: "ABCDE"
      // at column 1 then "xy" at column 3 gives "ABxyE".
      const int coluna = t.inicio / PontosColuna;
      if (linha.size() < coluna)
        linha += QString(coluna - linha.size(), u' ');
      linha = linha.left(coluna) + t.texto + linha.mid(coluna + t.texto.size());
    }
    while (linha.endsWith(u' '))
      linha.chop(1);
    linhas << linha;
  }
  return linhas;
}

QByteArray FormularioTexto::escP() const {
  QByteArray bytes;
  bytes += "\x1b@"; // reset
  bytes += "\x1b"
           "0"; // 1/8 inch line spacing
  bytes += "\x1b"
           "C" +
           QByteArray(1, char(m_linhas)); // page length in lines
  bytes += "\x1bM\x12";                   // 12 cpi, not compressed
  // atual lives across lines, so a font command goes out only when a text's font differs from the
  // previous text's, wherever it is.
  FonteFormulario atual = FonteFormulario::Normal;
  for (int l = 1; l <= m_linhas; ++l) {
    for (const auto &t : textosDaLinha(l)) {
      if (t.fonte != atual) {
        switch (t.fonte) {
        case FonteFormulario::Normal:
          bytes += "\x1bM\x12";
          break;
        case FonteFormulario::Comp17:
          bytes += "\x1bP\x0f"; // 10 cpi compressed
          break;
        case FonteFormulario::Comp20:
          bytes += "\x1bM\x0f"; // 12 cpi compressed
          break;
        }
        atual = t.fonte;
      }
      // Pontos are 1/120 inch and ESC $ counts 1/60, so halve, rounding odd values up: 151 gives
      // 76. The value goes low byte first: 600 pontos give 300, bytes 44 and 1.
      const int posicao = (t.inicio + 1) / 2; // 1/60 inch
      bytes += "\x1b$";
      bytes += char(posicao % 256);
      bytes += char(posicao / 256);
      bytes += t.texto.toLatin1();
    }
    bytes += l < m_linhas ? "\r\n" : "\r\x0c"; // the last line ends with the form feed to the next form
  }
  return bytes;
}
