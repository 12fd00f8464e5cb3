// The text form drawn on a page without the screens: a nota's form written to a PDF file (QPdfWriter, Qt Gui
// only) and read back word by word with pdftotext -bbox.
#include "FixturasNotas.h"
#include "Testes.h"
#include "notas/ImpressaoNota.h"
#include "notas/impressao/DesenhoFormulario.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

struct Palavra {
  QString texto;
  QRectF area; // in points from the page's top left corner
};

// The words of the PDF's pages with their boxes; empty when pdftotext cannot read it.
QList<Palavra> palavrasPdf(const QString &arquivo) {
  QProcess processo;
  processo.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")});
  if (!processo.waitForFinished(30000) || processo.exitCode() != 0)
    return {};
  static const QRegularExpression forma(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  QList<Palavra> palavras;
  const QString html = QString::fromUtf8(processo.readAllStandardOutput());
  for (auto achado = forma.globalMatch(html); achado.hasNext();) {
    const auto m = achado.next();
    palavras.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  return palavras;
}

// Writes the form on one A4 page with the margins given, as the screens print it.
bool gravaPdf(const FormularioTexto &formulario, double margemMm, const QString &arquivo) {
  QPdfWriter pdf(arquivo);
  pdf.setResolution(600);
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                QMarginsF(margemMm, margemMm, margemMm, margemMm), QPageLayout::Millimeter));
  desenhaPaginaFormulario(pdf, formulario);
  return QFileInfo(arquivo).size() > 0;
}

constexpr double PontosPorMm = 72 / 25.4;
constexpr double LarguraA4 = 210 * PontosPorMm;
constexpr double AlturaA4 = 297 * PontosPorMm;

} // namespace

class TesteDesenhoFormulario : public QObject {
  Q_OBJECT
private slots:
  // The A4 copy fits inside margins of 6.35 mm and is drawn full size: line 80 (the receipt stub's sentence)
  // sits 80/8 inch below the margin, column 2 starts 1/12 inch right of it.
  void copiaEmTamanhoReal() {
    QTemporaryDir pasta;
    DocumentoNota d = documentoValido(45);
    const EmpresaCopia empresa{QStringLiteral("Distribuidora Ltda"), {}, {}, {}, {}, {}};
    const QString arquivo = pasta.filePath(QStringLiteral("copia.pdf"));
    QVERIFY(gravaPdf(CopiaNotaA4(d, empresa, {}), 6.35, arquivo));
    const QList<Palavra> palavras = palavrasPdf(arquivo);
    QVERIFY2(!palavras.isEmpty(), "pdftotext (poppler-utils) não leu o PDF");
    const auto recebemos =
        std::find_if(palavras.cbegin(), palavras.cend(), [](const Palavra &p) { return p.texto == u"RECEBEMOS"; });
    QVERIFY(recebemos != palavras.cend());
    const double margem = 6.35 * PontosPorMm;
    QVERIFY2(qAbs(recebemos->area.bottom() - (margem + 80 * 72 / 8.0)) < 4,
             qPrintable(QString::number(recebemos->area.bottom())));
    QVERIFY2(qAbs(recebemos->area.left() - (margem + 72 / 12.0)) < 2,
             qPrintable(QString::number(recebemos->area.left())));
    QVERIFY(
        std::any_of(palavras.cbegin(), palavras.cend(), [](const Palavra &p) { return p.texto == u"Distribuidora"; }));
  }

  // Installation B's form (96 columns by 92 lines, 8 × 11.5 inches) is larger than an A4 page inside margins of
  // 10 mm: it is reduced to fit, so its first and last lines are on the page and every word is inside the margins.
  void formularioMaiorReduzido() {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("b.pdf"));
    QVERIFY(gravaPdf(LayoutB(documentoValido(45), {}), 10, arquivo));
    const QList<Palavra> palavras = palavrasPdf(arquivo);
    QVERIFY2(!palavras.isEmpty(), "pdftotext (poppler-utils) não leu o PDF");
    const double margem = 10 * PontosPorMm;
    const QRectF areaUtil(margem - 1, margem - 1, LarguraA4 - 2 * margem + 2, AlturaA4 - 2 * margem + 2);
    QList<double> numeros; // the nota's number, printed on the first line and on the last
    for (const Palavra &p : palavras) {
      QVERIFY2(areaUtil.contains(p.area), qPrintable(p.texto));
      if (p.texto == u"000045")
        numeros << p.area.bottom();
    }
    QCOMPARE(numeros.size(), 2);
    // From line 5 to line 92 at 8 lines per inch, reduced as much as the narrower of the page's two sides asks
    // (96 columns at 12 per inch, 92 lines at 8 per inch).
    const double reducao = qMin((LarguraA4 - 2 * margem) / (96 * 72 / 12.0), (AlturaA4 - 2 * margem) / (92 * 72 / 8.0));
    QVERIFY(reducao < 1);
    QVERIFY2(qAbs((numeros[1] - numeros[0]) - 87 * 72 / 8.0 * reducao) < 2,
             qPrintable(QString::number(numeros[1] - numeros[0])));
  }
};

QUARELA_TESTE(TesteDesenhoFormulario)
#include "tst_desenhoformulario.moc"
