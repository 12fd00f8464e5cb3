// The text form on paper and on screen: drawing the grid's texts (and boxes) with a monospaced font, each
// character on its own cell so that the page lines up with the pre-printed boxes; and the preview window of a
// nota's form with its printing choices (the dot-matrix queue of the parameters, or any Qt printer).
#pragma once

#include "notas/FormularioTexto.h"

#include <QDialog>
#include <QRectF>
#include <functional>

class QPainter;
class QPrinter;
class QPushButton;
class QScrollArea;

// Draws the page with its top left corner at `origem` (device pixels), at `dpiX` × `dpiY` pixels per inch.
void desenhaFormulario(QPainter &pintor, const FormularioTexto &formulario, QPointF origem, double dpiX, double dpiY,
                       bool grade = false);
// The page's size in inches: its widest text or 96 columns (the larger), by its lines at 8 per inch.
QSizeF tamanhoFormulario(const FormularioTexto &formulario);
// Prints the page on a Qt printer (one page, scaled down to fit when the printable area is smaller).
void imprimeFormulario(QPrinter &impressora, const FormularioTexto &formulario);

class TfrmPreviewFormulario : public QDialog {
  Q_OBJECT
public:
  // `fila` is the dot-matrix queue of the parameters (empty: none set); `envia` hands the raw bytes to it.
  using EnviaFila = std::function<bool(const QByteArray &bytes, const QString &fila, QString *erro)>;
  TfrmPreviewFormulario(const FormularioTexto &formulario, QString fila, QWidget *parent = nullptr,
                        EnviaFila envia = {});
  const FormularioTexto &formulario() const { return m_formulario; }

private slots:
  void btnMatricialClick();
  void btnImprimirClick();

private:
  FormularioTexto m_formulario;
  QString m_fila;
  EnviaFila m_envia;
};
