/*
 * Lays a banded report out on A4 pages and paints it, with one drawing unit equal to a tenth of a
 * millimetre. paginas() measures the sections, groups, detail lines and totals with the same
 * height helpers that Pintor uses to draw them, and decides which bands go on which page. It also
 * numbers each page within its section. desenha() scales the painter to the device's resolution
 * and has Pintor draw each page's header, bands and footer in the order paginas() chose.
 * gravaPdfRelatorio drives the same drawing into a PDF written through a QSaveFile.
 */
#include "reports/impressao/DesenhoRelatorio.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

namespace {

// The drawing's unit is a tenth of a millimetre.
constexpr double MargemMm = 6.35;
// Band heights in drawing units: AlturaTitulo 70 is 7 mm, and AlturaDetalhe 44 is 4.4 mm.
constexpr double AlturaTitulo = 70;
constexpr double AlturaLinhaTexto = 48;
constexpr double AlturaDetalhe = 44;
constexpr double Folga = 20;
constexpr double AlturaRodape = 70;
constexpr double Recuo = 8; // space between a cell's edge and its text

// The size is in drawing units, so it scales with the painter: a pixel size of 30 gives text about
// 3 mm high on any device.
QFont fonte(double altura, bool negrito = false, bool italico = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(qRound(altura));
  f.setBold(negrito);
  f.setItalic(italico);
  return f;
}
// Each font is built on first use and then shared through its function-local static.
const QFont &fonteTitulo() {
  static const QFont f = fonte(44, true);
  return f;
}
const QFont &fonteNormal() {
  static const QFont f = fonte(30);
  return f;
}
const QFont &fonteNegrito() {
  static const QFont f = fonte(30, true);
  return f;
}
const QFont &fonteMiuda() {
  static const QFont f = fonte(24);
  return f;
}
const QFont &fonteMiudaNegrito() {
  static const QFont f = fonte(24, true);
  return f;
}
const QFont &fonteRodape() {
  static const QFont f = fonte(26, false, true);
  return f;
}

// Vertical alignment is always centred; Esquerda, and any value the switch does not list, come out
// left-aligned.
Qt::Alignment alinhamento(Alinhamento a) {
  switch (a) {
  case Alinhamento::Centro:
    return Qt::AlignHCenter | Qt::AlignVCenter;
  case Alinhamento::Direita:
    return Qt::AlignRight | Qt::AlignVCenter;
  case Alinhamento::Esquerda:
    break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// The page's printable area in drawing units.
QSizeF areaUtil(const QPagedPaintDevice &dispositivo) {
  // The device's paint rect in millimetres, times 10, gives its size in drawing units.
  const QRectF mm = dispositivo.pageLayout().paintRect(QPageLayout::Millimeter);
  return {mm.width() * 10, mm.height() * 10};
}

// The same page geometry that preparaPagina sets, computed without a device, so paginas() can lay
// out before any device exists.
QSizeF areaA4() {
  QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(MargemMm, MargemMm, MargemMm, MargemMm),
                     QPageLayout::Millimeter);
  const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
  return {mm.width() * 10, mm.height() * 10};
}

// An empty field list takes no height, matching cabecalho, which then skips drawing the fields.
double alturaCampos(const QList<CampoRelatorio> &campos) { return campos.isEmpty() ? 0 : AlturaLinhaTexto; }

// The page header's height: title, subtitle, the section's fields and (unless the groups carry them) the
// column titles with their rule.
double alturaCabecalho(const DocumentoRelatorio &doc, const SecaoRelatorio &secao) {
  // Each step mirrors Pintor::cabecalho. For example, with a subtitle, fields and column titles
  // the height is 70 + 48 + 48 + 20 + 48 + 10 = 244.
  double altura = AlturaTitulo;
  if (!doc.subtitulo.isEmpty())
    altura += AlturaLinhaTexto;
  altura += alturaCampos(secao.campos) + Folga;
  if (!doc.colunasNosGrupos)
    altura += AlturaLinhaTexto + Folga / 2;
  return altura;
}

double alturaCabecalhoGrupo(const GrupoRelatorio &grupo) {
  // This mirrors the CabecalhoGrupo band in Pintor::pagina. With header fields it is 48 + 48 + 10
  // = 106; without them it is 58.
  return alturaCampos(grupo.cabecalho) + AlturaLinhaTexto + Folga / 2;
}

double alturaTotais() { return Folga + AlturaLinhaTexto; }

const QFont &fonteCelula(const DocumentoRelatorio &doc, bool negrito) {
  if (doc.letraMiuda)
    return negrito ? fonteMiudaNegrito() : fonteMiuda();
  return negrito ? fonteNegrito() : fonteNormal();
}

// Each column's left edge and width on a line `largura` wide, by the columns' shares.
QList<QPair<double, double>> colunasDaLinha(const DocumentoRelatorio &doc, double largura) {
  int soma = 0;
  for (const ColunaRelatorio &c : doc.colunas)
    soma += qMax(c.largura, 1);
  QList<QPair<double, double>> colunas;
  double x = 0;
  for (const ColunaRelatorio &c : doc.colunas) {
    const double w = soma > 0 ? largura * qMax(c.largura, 1) / soma : 0;
    colunas.append({x, w});
    x += w;
  }
  return colunas;
}

// The distance between two lines of a wrapped cell.
double passoLinha(const QFont &f) { return QFontMetricsF(f).lineSpacing(); }

// Lays a cell's text out in lines of `largura` (at word boundaries, or anywhere in a word longer than a line);
// the number of lines.
int quebra(QTextLayout &layout, double largura, Qt::Alignment alinhamento) {
  // Only the horizontal part of the alignment applies to the lines, and they are stacked one line
  // spacing apart from y 0. The count is at least 1.
  QTextOption opcao(alinhamento & Qt::AlignHorizontal_Mask);
  opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opcao);
  const double passo = passoLinha(layout.font());
  int linhas = 0;
  layout.beginLayout();
  for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
    linha.setLineWidth(largura);
    linha.setPosition(QPointF(0, linhas * passo));
    ++linhas;
  }
  layout.endLayout();
  return qMax(linhas, 1);
}

// A detail line's height: one line, or as many as its longest wrapped text needs.
double alturaDetalhe(const DocumentoRelatorio &doc, const QList<QPair<double, double>> &colunas,
                     const QStringList &textos) {
  if (!doc.quebraTexto)
    return AlturaDetalhe;
  const QFont &f = fonteCelula(doc, false);
  int linhas = 1;
  for (int i = 0; i < colunas.size(); ++i) {
    QTextLayout layout(textos.value(i), f);
    linhas = qMax(linhas, quebra(layout, colunas[i].second - 2 * Recuo, alinhamento(doc.colunas[i].alinhamento)));
  }
  return AlturaDetalhe + (linhas - 1) * passoLinha(f);
}

// Draws one page at a time, keeping references to the painter and the document, so it must not
// outlive either. Column edges are computed once from the printable width.
class Pintor {
public:
  Pintor(QPainter &p, const DocumentoRelatorio &doc, double largura, double altura)
      : m_p(p), m_doc(doc), m_largura(largura), m_altura(altura), m_colunas(colunasDaLinha(doc, largura)) {}

  void texto(const QRectF &area, const QString &t, Qt::Alignment a, const QFont &f) {
    m_p.setFont(f);
    const QFontMetricsF fm(f);
    // Always a single line: text wider than the area is cut at the right with an ellipsis.
    m_p.drawText(area, a | Qt::TextSingleLine, fm.elidedText(t, Qt::ElideRight, area.width()));
  }

  // Full-width rule at y. Its thickness is in drawing units, so 3 is 0.3 mm.
  void linha(double y, double espessura = 3) {
    m_p.setPen(QPen(Qt::black, espessura));
    m_p.drawLine(QPointF(0, y), QPointF(m_largura, y));
  }

  void celulas(double y, const QStringList &textos, const QFont &f) {
    for (int i = 0; i < m_colunas.size(); ++i) {
      // Each cell is inset by Recuo on both sides and is AlturaDetalhe tall, with its text centred
      // vertically.
      const QRectF area(m_colunas[i].first + Recuo, y, m_colunas[i].second - 2 * Recuo, AlturaDetalhe);
      texto(area, textos.value(i), alinhamento(m_doc.colunas[i].alinhamento), f);
    }
  }

  const QFont &fonteCelula(bool negrito) const { return ::fonteCelula(m_doc, negrito); }

  // A detail line whose texts wrap within their cells; its height. The first line sits where a single one would.
  double celulasQuebradas(double y, const QStringList &textos) {
    const QFont &f = fonteCelula(false);
    // Offsets the first line by (44 − spacing) / 2, so a one-line cell lines up with the unwrapped
    // celulas().
    const double topo = y + (AlturaDetalhe - passoLinha(f)) / 2;
    for (int i = 0; i < m_colunas.size(); ++i) {
      QTextLayout layout(textos.value(i), f);
      quebra(layout, m_colunas[i].second - 2 * Recuo, alinhamento(m_doc.colunas[i].alinhamento));
      // The pen is reset because linha() may have left a thick pen, and QTextLayout::draw paints
      // with the current pen.
      m_p.setPen(Qt::black);
      layout.draw(&m_p, QPointF(m_colunas[i].first + Recuo, topo));
    }
    // The height comes from alturaDetalhe, so y advances exactly as much as paginas() reserved for
    // this line.
    return alturaDetalhe(m_doc, m_colunas, textos);
  }

  void titulosColunas(double y) {
    QStringList titulos;
    for (const ColunaRelatorio &c : m_doc.colunas)
      titulos.append(c.titulo);
    celulas(y, titulos, fonteCelula(true));
    // The rule sits at the bottom of the titles line; callers add the 48 + 10 advance.
    linha(y + AlturaLinhaTexto, 4);
  }

  // "Empresa: X    CNPJ: Y": each caption in bold followed by its value, the pairs one after the other.
  void campos(double y, const QList<CampoRelatorio> &lista) {
    double x = 0;
    for (const CampoRelatorio &campo : lista) {
      // The caption takes its own width plus Recuo. The value is capped at what is left of the
      // line, never below 0. Each pair then leaves a 60-unit (6 mm) gap before the next.
      const double wLegenda = QFontMetricsF(fonteNegrito()).horizontalAdvance(campo.first) + Recuo;
      texto(QRectF(x, y, wLegenda, AlturaLinhaTexto), campo.first, Qt::AlignLeft | Qt::AlignVCenter, fonteNegrito());
      x += wLegenda + Recuo;
      const double wValor =
          qMin(QFontMetricsF(fonteNormal()).horizontalAdvance(campo.second) + Recuo, qMax(m_largura - x, 0.0));
      texto(QRectF(x, y, wValor, AlturaLinhaTexto), campo.second, Qt::AlignLeft | Qt::AlignVCenter, fonteNormal());
      x += wValor + 60;
    }
  }

  // Returns the y where the bands start. It must equal alturaCabecalho, or bands would overrun
  // what paginas() planned.
  double cabecalho(const DesenhoRelatorio::Pagina &pagina) {
    const SecaoRelatorio &secao = m_doc.secoes[pagina.secao];
    double y = 0;
    // The page number takes the right fifth of the line, so the title leaves a fifth on both sides
    // and stays centred.
    if (m_doc.mostraFolha)
      texto(QRectF(m_largura * 0.8, y, m_largura * 0.2, AlturaTitulo),
            QStringLiteral("Folha: %1 / %2").arg(pagina.folha).arg(pagina.totalFolhas),
            Qt::AlignRight | Qt::AlignVCenter, fonteNormal());
    // Centred on the page, clear of the page number.
    const double margemTitulo = m_doc.mostraFolha ? m_largura * 0.2 : 0;
    texto(QRectF(margemTitulo, y, m_largura - 2 * margemTitulo, AlturaTitulo), m_doc.titulo, Qt::AlignCenter,
          fonteTitulo());
    y += AlturaTitulo;
    if (!m_doc.subtitulo.isEmpty()) {
      texto(QRectF(0, y, m_largura, AlturaLinhaTexto), m_doc.subtitulo, Qt::AlignCenter, fonteNegrito());
      y += AlturaLinhaTexto;
    }
    if (!secao.campos.isEmpty()) {
      campos(y, secao.campos);
      y += AlturaLinhaTexto;
    }
    // The rule sits in the middle of the Folga gap that follows the header lines.
    linha(y + Folga / 2);
    y += Folga;
    if (!m_doc.colunasNosGrupos) {
      titulosColunas(y);
      y += AlturaLinhaTexto + Folga / 2;
    }
    return y;
  }

  void rodape() {
    // The footer fills the last AlturaRodape of the page, the space paginas() keeps free through
    // its limite. The print date goes on the left half and the rights notice on the right half.
    const double y = m_altura - AlturaRodape;
    linha(y + Folga / 2);
    texto(QRectF(0, y + Folga, m_largura / 2, AlturaLinhaTexto), textoDataImpressao(m_doc.dataImpressao),
          Qt::AlignLeft | Qt::AlignVCenter, fonteNormal());
    texto(QRectF(m_largura / 2, y + Folga, m_largura / 2, AlturaLinhaTexto), avisoDireitosRelatorio(),
          Qt::AlignRight | Qt::AlignVCenter, fonteRodape());
  }

  void pagina(const DesenhoRelatorio::Pagina &pagina) {
    const SecaoRelatorio &secao = m_doc.secoes[pagina.secao];
    // Bands are drawn in the order paginas() listed them. Each advances y by the height the layout
    // counted for it.
    double y = cabecalho(pagina);
    for (const DesenhoRelatorio::Banda &banda : pagina.bandas) {
      switch (banda.tipo) {
      case DesenhoRelatorio::Banda::Tipo::CabecalhoGrupo: {
        const GrupoRelatorio &grupo = secao.grupos[banda.grupo];
        if (!grupo.cabecalho.isEmpty()) {
          campos(y, grupo.cabecalho);
          y += AlturaLinhaTexto;
        }
        titulosColunas(y);
        y += AlturaLinhaTexto + Folga / 2;
        break;
      }
      case DesenhoRelatorio::Banda::Tipo::Detalhe:
        if (m_doc.quebraTexto) {
          y += celulasQuebradas(y, secao.grupos[banda.grupo].linhas[banda.linha]);
        } else {
          celulas(y, secao.grupos[banda.grupo].linhas[banda.linha], fonteCelula(false));
          y += AlturaDetalhe;
        }
        // A hairline (0.1 mm) at the bottom edge of each detail line, adding no height.
        if (m_doc.linhaAposDetalhe)
          linha(y, 1);
        break;
      case DesenhoRelatorio::Banda::Tipo::Totais:
        linha(y + Folga / 2);
        // The rule sits halfway into the Folga gap, and the bold totals row starts below the whole
        // gap, matching alturaTotais.
        celulas(y + Folga, secao.totais, fonteCelula(true));
        y += alturaTotais();
        break;
      }
    }
    rodape();
  }

private:
  QPainter &m_p;
  const DocumentoRelatorio &m_doc;
  double m_largura;
  double m_altura;
  QList<QPair<double, double>> m_colunas;
};

} // namespace

// Keeps a reference, so the document must outlive this object and any call to desenha().
DesenhoRelatorio::DesenhoRelatorio(const DocumentoRelatorio &documento) : m_doc(documento) {}

void DesenhoRelatorio::preparaPagina(QPagedPaintDevice &dispositivo) {
  dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(MargemMm, MargemMm, MargemMm, MargemMm), QPageLayout::Millimeter));
}

QList<DesenhoRelatorio::Pagina> DesenhoRelatorio::paginas() const {
  // Bands may reach the top of the footer, AlturaRodape above the bottom of the printable area.
  const double limite = areaA4().height() - AlturaRodape;
  const QList<QPair<double, double>> colunas = colunasDaLinha(m_doc, areaA4().width());
  QList<Pagina> lista;
  for (int s = 0; s < m_doc.secoes.size(); ++s) {
    const SecaoRelatorio &secao = m_doc.secoes[s];
    const double topo = alturaCabecalho(m_doc, secao);
    // Each section starts its own page, and its sheets are counted from this index.
    const qsizetype primeira = lista.size();
    double y = 0;
    auto novaPagina = [&] {
      Pagina p;
      p.secao = s;
      // The sheet number within the section: the section's first page is 1. Each new page puts y
      // back below the header.
      p.folha = static_cast<int>(lista.size() - primeira) + 1;
      lista.append(p);
      y = topo;
    };
    novaPagina();
    for (int g = 0; g < secao.grupos.size(); ++g) {
      const GrupoRelatorio &grupo = secao.grupos[g];
      if (m_doc.colunasNosGrupos) {
        const double cabecalhoGrupo = alturaCabecalhoGrupo(grupo);
        double inteiro = cabecalhoGrupo;
        for (const QStringList &linha : grupo.linhas)
          inteiro += alturaDetalhe(m_doc, colunas, linha);
        // A group is kept on one page when it fits on one; otherwise it starts where at least a line fits.
        const bool cabeInteiro = topo + inteiro <= limite;
        // For example, with limite 2773: a 500-tall group with y at 2400 fits whole on a fresh
        // page, so it moves to one. A group taller than a page moves only when its header plus one
        // 44 line no longer fit.
        if ((cabeInteiro && y + inteiro > limite) || y + cabecalhoGrupo + AlturaDetalhe > limite)
          novaPagina();
        lista.last().bandas.append({Banda::Tipo::CabecalhoGrupo, g, 0});
        y += cabecalhoGrupo;
      }
      for (int l = 0; l < grupo.linhas.size(); ++l) {
        const double altura = alturaDetalhe(m_doc, colunas, grupo.linhas[l]);
        // A line that does not fit goes to a new page. When groups carry the columns, the group's
        // header is repeated above it there.
        if (y + altura > limite) {
          novaPagina();
          if (m_doc.colunasNosGrupos) {
            lista.last().bandas.append({Banda::Tipo::CabecalhoGrupo, g, 0});
            y += alturaCabecalhoGrupo(grupo);
          }
        }
        lista.last().bandas.append({Banda::Tipo::Detalhe, g, l});
        y += altura;
      }
    }
    if (!secao.totais.isEmpty()) {
      // The totals move to a new page when their 68 units do not fit. Their band's group and line
      // stay 0 because Pintor ignores them for totals.
      if (y + alturaTotais() > limite)
        novaPagina();
      lista.last().bandas.append({Banda::Tipo::Totais, 0, 0});
      y += alturaTotais();
    }
    // The section's page count is only known once its layout ends, so it is written into every
    // page of the section afterwards.
    const int total = static_cast<int>(lista.size() - primeira);
    for (qsizetype i = primeira; i < lista.size(); ++i)
      lista[i].totalFolhas = total;
  }
  return lista;
}

bool DesenhoRelatorio::desenha(QPagedPaintDevice &dispositivo) const {
  QPainter p;
  if (!p.begin(&dispositivo))
    return false;
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Converts tenths of a millimetre to device pixels: at 600 dpi, one unit is 600 / 254 ≈ 2.36
  // pixels.
  const double escala = dispositivo.logicalDpiX() / 254.0;
  p.scale(escala, escala);
  const QSizeF area = areaUtil(dispositivo);
  Pintor pintor(p, m_doc, area.width(), area.height());
  const QList<Pagina> lista = paginas();
  for (qsizetype i = 0; i < lista.size(); ++i) {
    // The device begins on a page, so only later pages need newPage(). If that fails, the painter
    // is ended before returning false.
    if (i > 0 && !dispositivo.newPage()) {
      p.end();
      return false;
    }
    pintor.pagina(lista[i]);
  }
  return p.end();
}

bool gravaPdfRelatorio(const DocumentoRelatorio &documento, const QString &arquivo, QString *erro) {
  // QSaveFile writes to a temporary file. Only commit() replaces the target, so a failure leaves
  // an existing file untouched.
  QSaveFile saida(arquivo);
  if (!saida.open(QIODevice::WriteOnly)) {
    if (erro)
      *erro = saida.errorString();
    return false;
  }
  {
    // The writer's scope ends before commit(), so it is gone before the file is put in place.
    QPdfWriter pdf(&saida);
    pdf.setTitle(documento.nomeDocumento);
    pdf.setCreator(QStringLiteral("Quarela"));
    // At 600 dpi, desenha's scale comes to 600 / 254.
    pdf.setResolution(600);
    DesenhoRelatorio::preparaPagina(pdf);
    if (!DesenhoRelatorio(documento).desenha(pdf)) {
      // After cancelWriting(), the write is abandoned, so the target file is not replaced.
      saida.cancelWriting();
      if (erro)
        *erro = QStringLiteral("Não foi possível desenhar o relatório.");
      return false;
    }
  }
  if (!saida.commit()) {
    if (erro)
      *erro = saida.errorString();
    return false;
  }
  return true;
}
