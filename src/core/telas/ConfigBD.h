// The screen on which the user names the database folder or Pelorio's folder.
#pragma once

#include "core/Dados.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TformConfigBD;
}

class TformConfigBD : public QDialog {
  Q_OBJECT
public:
  // `arquivoConfig` is Quarela.conf, read on show and written on confirm.
  TformConfigBD(TCaminho parametro, QString arquivoConfig, QWidget *parent = nullptr);
  ~TformConfigBD() override;

  // Shows the screen modally; false when it was cancelled.
  static bool abre(TCaminho parametro, const QString &arquivoConfig);

private slots:
  void btProcuraClick();
  void btOkClick();
  void btnNaoUsoPLClick();

private:
  std::unique_ptr<Ui::TformConfigBD> ui;
  TCaminho Parametro;
  QString m_arquivoConfig;
};
