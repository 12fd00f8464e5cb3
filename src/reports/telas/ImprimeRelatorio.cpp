/*
 * Shows a report in a print preview dialog or sends it to the default printer. Both paths set the
 * A4 layout with preparaPagina and then paint through DesenhoRelatorio. The preview repaints on
 * each paintRequested signal, and can print from its own toolbar.
 */
#include "reports/telas/ImprimeRelatorio.h"

#include "reports/impressao/DesenhoRelatorio.h"

#include <QAction>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTimer>

void visualizaRelatorio(const DocumentoRelatorio &documento, QWidget *pai) {
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(documento.nomeDocumento);
  DesenhoRelatorio::preparaPagina(impressora);
  QPrintPreviewDialog previa(&impressora, pai);
  previa.setObjectName(QStringLiteral("previaRelatorio"));
  previa.setWindowTitle(documento.nomeDocumento);
  const DesenhoRelatorio desenho(documento);
  QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, &previa,
                   [&desenho](QPrinter *destino) { desenho.desenha(*destino); });
  // Maximised, and over the whole screen even without a window manager to maximise it; the page fitted to
  // the width once the dialog has set its own zoom on showing.
  if (const QScreen *tela = pai ? pai->screen() : QGuiApplication::primaryScreen())
    previa.setGeometry(tela->availableGeometry());
  previa.setWindowState(Qt::WindowMaximized);
  // A zero timeout runs once exec() has started and the dialog has shown and set its zoom. It uses
  // the dialog's fit-width action if found by that name, and otherwise the preview widget
  // directly.
  QTimer::singleShot(0, &previa, [&previa] {
    if (auto *larguraPagina = previa.findChild<QAction *>(QStringLiteral("fitWidthAction")))
      larguraPagina->trigger();
    else if (auto *vista = previa.findChild<QPrintPreviewWidget *>())
      vista->fitToWidth();
  });
  previa.exec();
}

bool imprimeRelatorio(const DocumentoRelatorio &documento, QString *erro) {
  // Stops with a reason before any drawing when no default printer is known.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    if (erro)
      *erro = QStringLiteral("Não há impressora padrão instalada para imprimir o relatório.");
    return false;
  }
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(documento.nomeDocumento);
  DesenhoRelatorio::preparaPagina(impressora);
  if (!DesenhoRelatorio(documento).desenha(impressora)) {
    if (erro)
      *erro = QStringLiteral("Não foi possível imprimir o relatório na impressora %1.").arg(impressora.printerName());
    return false;
  }
  return true;
}
