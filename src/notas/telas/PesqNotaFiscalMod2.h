// The search of model-2 notas by company, participant and number, opened by the entry screen.
#pragma once

#include "notas/telas/DialogoPesquisaNotas.h"

#include <memory>

namespace Ui {
class TfrmPesqNotaFiscalMod2;
}

class TfrmPesqNotaFiscalMod2 : public DialogoPesquisaNotas {
  Q_OBJECT
public:
  // Lists the model-2 notas at once, sorted by the participant's name.
  explicit TfrmPesqNotaFiscalMod2(const QSqlDatabase &banco, QWidget *parent = nullptr);
  ~TfrmPesqNotaFiscalMod2() override;

protected:
  FiltroPesquisaNotas filtro() const override;

private:
  std::unique_ptr<Ui::TfrmPesqNotaFiscalMod2> ui;
};
