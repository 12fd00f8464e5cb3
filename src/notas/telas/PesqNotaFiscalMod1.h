// The search of model-1 notas by number, participant, company and type, opened by the entry screen.
#pragma once

#include "notas/telas/DialogoPesquisaNotas.h"

#include <memory>

namespace Ui {
class TfrmPesqNotaFiscalMod1;
}

class TfrmPesqNotaFiscalMod1 : public DialogoPesquisaNotas {
  Q_OBJECT
public:
  // Lists the model-1 notas at once, sorted by the participant's name.
  explicit TfrmPesqNotaFiscalMod1(const QSqlDatabase &banco, QWidget *parent = nullptr);
  ~TfrmPesqNotaFiscalMod1() override;

protected:
  FiltroPesquisaNotas filtro() const override;

private:
  std::unique_ptr<Ui::TfrmPesqNotaFiscalMod1> ui;
};
