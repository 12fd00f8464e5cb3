// The child screen that writes the Contmatic file of a company's model-1 notas in a range of days.
#pragma once

#include "core/Dados.h"
#include "core/telas/CampoData.h"

#include <QWidget>

class QComboBox;
class QToolButton;

class TfrmGeraContmatic : public QWidget {
  Q_OBJECT
public:
  explicit TfrmGeraContmatic(TdmDados &dados, QWidget *parent = nullptr);

  QComboBox *lkEmpresa;
  CampoData *dtIni;
  CampoData *dtFim;
  QToolButton *btnGerar;
  QToolButton *btnSair;

protected:
  void keyPressEvent(QKeyEvent *evento) override;

private:
  void btnGerarClick();

  TdmDados &m_dados;
};
