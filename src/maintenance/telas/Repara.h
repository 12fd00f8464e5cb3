// The screen that compacts and repairs Dados.db; the backup screen runs it silently before each backup.
#pragma once

#include "core/Dados.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmRepara;
}

class TfrmRepara : public QDialog {
  Q_OBJECT
public:
  explicit TfrmRepara(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmRepara() override;

  // Shows the screen modally; the caller has closed every other window.
  static void abre(TdmDados &dados, QWidget *parent = nullptr);

  bool MostraOk = true; // show the success message

  // Closes the database, repairs it, reports, opens it again and closes the screen; true when the
  // database was replaced by its compacted copy.
  bool repara();

public slots:
  void btnReparaClick();

protected:
  void reject() override;

private:
  void moveGauge(int de, int para);

  std::unique_ptr<Ui::TfrmRepara> ui;
  TdmDados &m_dados;
  bool m_trabalhando = false;
};
