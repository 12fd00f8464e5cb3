/*
 * Draws a FormularioTexto with a QPainter at a given resolution. Form lines and columns become
 * device units through LinhasPorPolegada, PontosColuna and PontosPorPolegada. The optional grid
 * goes down first, then the rounded boxes with their titles, then every text one character at a
 * time in a fixed-width cell. tamanhoFormulario gives the form's size in inches, which
 * desenhaPaginaFormulario uses to shrink the form onto a page.
 */
#include "notas/impressao/DesenhoFormulario.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

// Falls back to the system's fixed font when the requested one does not resolve to fixed pitch.
QFont fonteFormulario() {
  QFont fonte(QStringLiteral("Courier New"));
  fonte.setStyleHint(QFont::TypeWriter);
  fonte.setFixedPitch(true);
  if (!QFontInfo(fonte).fixedPitch())
    fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  return fonte;
}

} // namespace

// The width starts at the declared columns and grows to take in any text ending beyond them.
QSizeF tamanhoFormulario(const FormularioTexto &formulario) {
  int largura = formulario.colunas() * PontosColuna;
  for (const auto &t : formulario.textos())
    largura = std::max(largura, t.fim());
  return {double(largura) / PontosPorPolegada, double(formulario.linhas()) / LinhasPorPolegada};
}

void desenhaFormulario(QPainter &pintor, const FormularioTexto &formulario, QPointF origem, double dpiX, double dpiY,
                       bool grade) {
  pintor.save();
  const double alturaLinha = dpiY / LinhasPorPolegada;
  const double larguraColuna = dpiX * PontosColuna / PontosPorPolegada;
  if (grade) {
    // Faint guides every 5 lines and 10 columns, so that a position can be read off the screen.
    pintor.setPen(QPen(QColor(0xdd, 0xe6, 0xf0), 0));
    for (int l = 0; l <= formulario.linhas(); l += 5)
      pintor.drawLine(QPointF(origem.x(), origem.y() + l * alturaLinha),
                      QPointF(origem.x() + formulario.colunas() * larguraColuna, origem.y() + l * alturaLinha));
    for (int c = 0; c <= formulario.colunas(); c += 10)
      pintor.drawLine(QPointF(origem.x() + c * larguraColuna, origem.y()),
                      QPointF(origem.x() + c * larguraColuna, origem.y() + formulario.linhas() * alturaLinha));
  }
  QFont titulos = fonteFormulario();
  titulos.setPixelSize(std::max(4, int(alturaLinha * 0.42)));
  for (const auto &caixa : formulario.caixas()) {
    const QRectF area(origem.x() + (caixa.coluna1 - 1) * larguraColuna, origem.y() + (caixa.linha1 - 1) * alturaLinha,
                      (caixa.coluna2 - caixa.coluna1 + 1) * larguraColuna,
                      (caixa.linha2 - caixa.linha1 + 1) * alturaLinha + alturaLinha * 0.25);
    pintor.setPen(QPen(Qt::black, std::max(1.0, dpiX / 150)));
    pintor.drawRoundedRect(area, larguraColuna * 0.4, larguraColuna * 0.4);
    if (!caixa.titulo.isEmpty()) {
      pintor.setFont(titulos);
      pintor.drawText(area.adjusted(larguraColuna * 0.4, alturaLinha * 0.05, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      caixa.titulo);
    }
  }
  pintor.setPen(Qt::black);
  QFont fonte = fonteFormulario();
  for (const auto &texto : formulario.textos()) {
    const double largura = dpiX * larguraCaractere(texto.fonte) / PontosPorPolegada;
    // A monospaced letter is about 0.6 of its height wide; the line's height bounds it.
    fonte.setPixelSize(std::max(4, int(std::min(largura / 0.6, alturaLinha * 1.1))));
    pintor.setFont(fonte);
    const QFontMetricsF medidas(fonte);
    // Line n's area ends at n line heights. The baseline sits above that by the font's descent and
    // a small margin.
    const double base = origem.y() + texto.linha * alturaLinha - medidas.descent() - alturaLinha * 0.08;
    double x = origem.x() + dpiX * texto.inicio / PontosPorPolegada;
    // Each character is centred in a cell of the form's pitch, so spacing follows the form no
    // matter the font's own advance.
    for (const QChar c : texto.texto) {
      const double avanco = medidas.horizontalAdvance(c);
      pintor.drawText(QPointF(x + (largura - avanco) / 2, base), QString(c));
      x += largura;
    }
  }
  pintor.restore();
}

void desenhaPaginaFormulario(QPagedPaintDevice &dispositivo, const FormularioTexto &formulario) {
  QPainter pintor(&dispositivo);
  const QRectF area = dispositivo.pageLayout().paintRectPixels(dispositivo.logicalDpiX());
  const QSizeF polegadas = tamanhoFormulario(formulario);
  double dpiX = dispositivo.logicalDpiX();
  double dpiY = dispositivo.logicalDpiY();
  // Reduced to fit when the page is smaller than the form.
  const double escala =
      std::min({1.0, area.width() / (polegadas.width() * dpiX), area.height() / (polegadas.height() * dpiY)});
  desenhaFormulario(pintor, formulario, QPointF(0, 0), dpiX * escala, dpiY * escala);
}
