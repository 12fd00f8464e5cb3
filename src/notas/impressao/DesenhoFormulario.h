// The text form on paper and on screen: drawing the grid's texts (and boxes) with a monospaced font, each
// character on its own cell so that the page lines up with the pre-printed boxes. Qt Gui only: the same drawing
// serves the preview window, any printer and a PDF file.
#pragma once

#include "notas/FormularioTexto.h"

#include <QPointF>
#include <QSizeF>

class QPagedPaintDevice;
class QPainter;

// Draws the page with its top left corner at `origem` (device pixels), at `dpiX` × `dpiY` pixels per inch.
void desenhaFormulario(QPainter &pintor, const FormularioTexto &formulario, QPointF origem, double dpiX, double dpiY,
                       bool grade = false);
// The page's size in inches: its widest text or 96 columns (the larger), by its lines at 8 per inch.
QSizeF tamanhoFormulario(const FormularioTexto &formulario);
// Draws the form as one page of the device (a printer, a PDF file), scaled down to fit when the printable area
// is smaller.
void desenhaPaginaFormulario(QPagedPaintDevice &dispositivo, const FormularioTexto &formulario);
