// The screen that writes the ECF electronic files of one printer of a company for each day of a period.
#pragma once

#include "core/Dados.h"
#include "ecf/ArquivoECF.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmGeraECF;
}

class TfrmGeraECF : public QDialog {
  Q_OBJECT
public:
  explicit TfrmGeraECF(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmGeraECF() override;

  // Checks the period and the key, asks for the folder, then writes and signs the files of the chosen company,
  // printer and period.
  void GeraArquivoECF();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;
  void keyPressEvent(QKeyEvent *evento) override;

private slots:
  void btnGerarClick();

private:
  // F2: the list dialog of the companies by name.
  void lkEmpresaF2();
  void empresaEscolhida(int linha);
  PedidoECF pedidoDaTela() const;

  std::unique_ptr<Ui::TfrmGeraECF> ui;
  TdmDados &m_dados;
};
