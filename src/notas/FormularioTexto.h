// A pre-printed continuous form as a page of text: N lines × 96 columns at 12 characters per inch and 8 lines per
// inch, texts placed by line and column in the normal font (12 cpi) or compressed (17 or 20 cpi), accents
// dropped. The same page is drawn on the preview and on any printer, or sent raw as ESC/P to an Epson-compatible
// dot-matrix printer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

enum class FonteFormulario { Normal, Comp17, Comp20 };

// Horizontal positions are in 1/120 inch ("pontos"): a column of the grid is 10, a character of the compressed
// fonts 7 (17 cpi) or 6 (20 cpi).
inline constexpr int PontosPorPolegada = 120;
inline constexpr int PontosColuna = 10;
inline constexpr int LinhasPorPolegada = 8;
int larguraCaractere(FonteFormulario fonte);

// One text on the page: its line (1-based), where its first character starts and its font.
struct TextoFormulario {
  int linha = 0;
  int inicio = 0; // pontos from the left edge of column 1
  QString texto;  // already without accents
  FonteFormulario fonte = FonteFormulario::Normal;
  // The 1-based column of the grid where the text starts (for a compressed text, the column its start falls in).
  int coluna() const { return inicio / PontosColuna + 1; }
  int fim() const { return inicio + int(texto.size()) * larguraCaractere(fonte); }
  bool operator==(const TextoFormulario &) const = default;
};

// A box drawn around grid cells (lines and columns inclusive, 1-based) on graphic pages, with a small title in
// its top left corner; the dot-matrix stream ignores boxes (its paper has them printed).
struct CaixaFormulario {
  int linha1 = 0;
  int coluna1 = 0;
  int linha2 = 0;
  int coluna2 = 0;
  QString titulo;
  bool operator==(const CaixaFormulario &) const = default;
};

// The text with accented letters written without accents ("Ação" gives "Acao", "º" gives "o") and every other
// character outside printable ASCII as "?".
QString SemAcentos(const QString &texto);

class FormularioTexto {
public:
  explicit FormularioTexto(int linhas, int colunas = 96, QString titulo = {});

  int linhas() const { return m_linhas; }
  int colunas() const { return m_colunas; }
  const QString &titulo() const { return m_titulo; }

  // Text starting at the column.
  void Imp(int linha, int coluna, const QString &texto);
  // Same, in the font given.
  void ImpF(int linha, int coluna, const QString &texto, FonteFormulario fonte);
  // Right-aligned: the text ends at the right edge of the column.
  void ImpD(int linha, int coluna, const QString &texto, FonteFormulario fonte = FonteFormulario::Normal);
  // Centred on the column.
  void ImpC(int linha, int coluna, const QString &texto, FonteFormulario fonte = FonteFormulario::Normal);
  // A field with its room on the form, columns `primeira` to `ultima` (both included), left-aligned at the first
  // or right-aligned ending at the last: in the normal font when it fits, else compressed (17 cpi, then 20 cpi),
  // else compressed 20 cpi and cut to the room. It never runs into the field beside it.
  enum class Alinhamento { Esquerda, Direita };
  void ImpNoEspaco(int linha, int primeira, int ultima, const QString &texto,
                   Alinhamento alinhamento = Alinhamento::Esquerda);

  // A box around the cells; the title keeps its accents (it is only drawn, never sent to the dot-matrix printer).
  void Caixa(int linha1, int coluna1, int linha2, int coluna2, const QString &titulo = {});
  const QList<CaixaFormulario> &caixas() const { return m_caixas; }
  // Whether texts keep their accents (graphic pages only); the dot-matrix forms drop them.
  void mantemAcentos(bool manter) { m_mantemAcentos = manter; }

  // The texts in the order placed. An empty text or a line outside the page is not kept.
  const QList<TextoFormulario> &textos() const { return m_textos; }
  // The texts of one line, left to right.
  QList<TextoFormulario> textosDaLinha(int linha) const;
  // The page as plain lines of the grid (compressed texts counted one character a column): for tests and
  // for reading the page back.
  QStringList comoTexto() const;

  // The page as ESC/P for an Epson-compatible printer: reset, 1/8 inch line spacing, page length of the form,
  // every line with its texts at absolute positions (ESC $, in 1/60 inch) and their fonts; the last line ends
  // with a form feed instead of a line feed.
  QByteArray escP() const;

private:
  void coloca(int linha, int inicio, const QString &texto, FonteFormulario fonte);

  int m_linhas;
  int m_colunas;
  QString m_titulo;
  QList<TextoFormulario> m_textos;
  QList<CaixaFormulario> m_caixas;
  bool m_mantemAcentos = false;
};
