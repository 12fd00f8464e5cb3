// quarela-cli relatorio: the reports as PDF files without the screens (notas, participantes, produtos, cupons,
// documentos).
#pragma once

#include <QStringList>

// Arguments after "relatorio"; returns the exit status. Needs a QGuiApplication (the pages are painted).
int comandoRelatorio(const QStringList &argumentos);
