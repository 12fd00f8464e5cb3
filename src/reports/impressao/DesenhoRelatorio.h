// The drawing of a banded report (DocumentoRelatorio) on A4 portrait pages with 6.35 mm margins: the page
// header (title, subtitle, the section's fields, "Folha: n / m" counted within the section, column titles),
// the inner groups' headers, the detail lines, the section's totals and the footer (the rights notice, a line,
// "Data da Impressão"). The same drawing serves the preview, the printer and the PDF file; it needs Qt Gui
// only (the screens drive the printer).
#pragma once

#include "reports/Relatorio.h"

#include <QList>

class QPagedPaintDevice;

class DesenhoRelatorio {
public:
  // What one page holds: its section, its number within the section and the bands drawn on it.
  struct Banda {
    enum class Tipo { CabecalhoGrupo, Detalhe, Totais } tipo;
    int grupo = 0;
    int linha = 0;
  };
  struct Pagina {
    int secao = 0;
    int folha = 1;
    int totalFolhas = 1;
    QList<Banda> bandas;
  };

  explicit DesenhoRelatorio(const DocumentoRelatorio &documento);

  // A4 portrait with the report's margins.
  static void preparaPagina(QPagedPaintDevice &dispositivo);
  // The pages the report takes (every section starts a page).
  QList<Pagina> paginas() const;
  // Draws every page on the device, already laid out by preparaPagina; false when the device cannot be
  // painted on (a printer that does not answer, a file that cannot be written).
  bool desenha(QPagedPaintDevice &dispositivo) const;

private:
  const DocumentoRelatorio &m_doc;
};

// Writes the report as a PDF file, all or nothing (a temporary file renamed at the end); false with the reason.
bool gravaPdfRelatorio(const DocumentoRelatorio &documento, const QString &arquivo, QString *erro);
