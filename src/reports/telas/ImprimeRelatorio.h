// Showing a report on screen and sending it to a printer: the preview window and the default printer, both
// painted by the report's drawing (reports/impressao/DesenhoRelatorio).
#pragma once

#include "reports/Relatorio.h"

#include <QString>

class QWidget;

// The preview window, maximised with the page fitted to its width; it prints from its own toolbar.
void visualizaRelatorio(const DocumentoRelatorio &documento, QWidget *pai);
// Sends the report to the default printer; false with the reason when there is none or it fails.
bool imprimeRelatorio(const DocumentoRelatorio &documento, QString *erro);
