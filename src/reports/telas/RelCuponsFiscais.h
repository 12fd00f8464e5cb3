// The cupons fiscais report screen: period, company and cancelled only.
#pragma once

#include "reports/RelatoriosECF.h"
#include "reports/telas/TelaRelatorio.h"

class QCheckBox;

class TfrmRelCuponsFiscais : public TelaRelatorio {
  Q_OBJECT
public:
  explicit TfrmRelCuponsFiscais(TdmDados &dados, QWidget *parent = nullptr);

  CampoData *dtIni;
  CampoData *dtFim;
  QComboBox *lkEmpresa;
  QCheckBox *ckCanceladas;

protected:
  std::optional<DocumentoRelatorio> montaRelatorio() override;
};
