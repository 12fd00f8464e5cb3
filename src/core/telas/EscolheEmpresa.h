// The company chooser: a grid on the shared company list; moving in it moves the current company.
#pragma once

#include "core/Dados.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmEscolheEmpresa;
}
class QIdentityProxyModel;

class TfrmEscolheEmpresa : public QDialog {
  Q_OBJECT
public:
  // The chosen company is dados.qrPesqEmpresa's current row, moved as the user moves in the grid
  // (whether or not the dialog is confirmed).
  explicit TfrmEscolheEmpresa(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmEscolheEmpresa() override;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void mostraEmpresaAtual();
  void arrumaColunas();

  std::unique_ptr<Ui::TfrmEscolheEmpresa> ui;
  TdmDados &m_dados;
  QIdentityProxyModel *m_empresas;
  bool m_sincronizando = false;
};
