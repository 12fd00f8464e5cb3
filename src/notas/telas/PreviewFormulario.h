// The preview window of a nota's form, drawn by notas/impressao/DesenhoFormulario, with its printing choices
// (the dot-matrix queue of the parameters, or any Qt printer).
#pragma once

#include "notas/FormularioTexto.h"

#include <QDialog>
#include <QRectF>
#include <functional>

class QPushButton;
class QScrollArea;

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
