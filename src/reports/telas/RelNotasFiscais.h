// The notas fiscais report screen: model, period, company, cancelled only and order.
#pragma once

#include "reports/RelatorioNotas.h"
#include "reports/telas/TelaRelatorio.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class TfrmRelNotasFiscais : public TelaRelatorio {
  Q_OBJECT
public:
  explicit TfrmRelNotasFiscais(TdmDados &dados, QWidget *parent = nullptr);

  // Holds rbModelo1, rbModelo2 and rbTodas, one of them checked.
  QGroupBox *rgNotaFiscal;
  QRadioButton *rbModelo1;
  QRadioButton *rbModelo2;
  QRadioButton *rbTodas;
  CampoData *dtIni;
  CampoData *dtFim;
  QComboBox *lkEmpresa;
  QCheckBox *ckCanceladas;
  // Holds rbEmissao and rbNotaFiscal; rbEmissao is checked at first.
  QGroupBox *rgOrdem;
  QRadioButton *rbEmissao;
  QRadioButton *rbNotaFiscal;

  // The current choices, read afresh from the controls on each call.
  FiltroNotas filtro() const;

protected:
  std::optional<DocumentoRelatorio> montaRelatorio() override;
};
