// The screen that writes the REDF file of model 1/1A (inclusion, cancellation, retification) or of model 2.
#pragma once

#include "core/Dados.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmGeraREDF;
}

class TfrmGeraREDF : public QDialog {
  Q_OBJECT
public:
  // `modelo` is 1 ("REDF - Mod. 1") or 2 ("REDF - Mod. 2").
  TfrmGeraREDF(TdmDados &dados, int modelo, QWidget *parent = nullptr);
  ~TfrmGeraREDF() override;

  const int Modelo;

  // Writes the model-1 file of the kind 'I', 'C' or 'R' (with the chosen nota numbers).
  void GeraREDFModelo1(char tipo, const QList<int> &selecionadas = {});
  void GeraREDFModelo2();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;
  void keyPressEvent(QKeyEvent *evento) override;

private slots:
  void btnGerarClick();

private:
  // F2 in the company list: the list dialog of the companies by name.
  void lkEmpresaF2();
  void gera(int modelo, char tipo, const QList<int> &notas);

  std::unique_ptr<Ui::TfrmGeraREDF> ui;
  TdmDados &m_dados;
};
