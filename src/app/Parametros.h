// The parameters screen: the database folder, the Parametros row and the proxy of velmora.conf.
#pragma once

#include <QDialog>
#include <memory>

class TdmDados;

namespace Ui {
class TformParametros;
}

class TformParametros : public QDialog {
  Q_OBJECT
public:
  explicit TformParametros(TdmDados &dados, QWidget *parent = nullptr);
  ~TformParametros() override;

private slots:
  void btnBancoClick();
  void ckProxyClick(bool marcado);
  // Ticking the CEP lookup with no postal-code service configured says why nothing will be looked up.
  void ckBuscaCepClick(bool marcado);
  void btnOKClick();
  void btnAplicarClick();

private:
  // Writes the three places; false (after the database's message) when the row was refused.
  bool grava();

  std::unique_ptr<Ui::TformParametros> ui;
  TdmDados &m_dados;
};
