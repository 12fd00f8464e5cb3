// The modal screen that writes the month's file for Pelorio: period, company, "&Gerar Arquivo".
#pragma once

#include "core/Dados.h"
#include "core/telas/CampoData.h"

#include <QDialog>

class QComboBox;
class QToolButton;

class TfrmExportaPelorio : public QDialog {
  Q_OBJECT
public:
  explicit TfrmExportaPelorio(TdmDados &dados, QWidget *parent = nullptr);

  // Opens the screen modally; it is freed when closed.
  static void abre(TdmDados &dados, QWidget *parent);

  CampoData *dtPeriodo;
  QComboBox *lkEmpresa;
  QToolButton *btnGerar;
  QToolButton *btnSair;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void btnGerarClick();
  void lkEmpresaF2();

  TdmDados &m_dados;
};
