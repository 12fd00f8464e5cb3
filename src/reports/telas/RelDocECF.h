// The ECF documents report screen: period, company and kind of document (Delete empties the kind).
#pragma once

#include "reports/RelatoriosECF.h"
#include "reports/telas/TelaRelatorio.h"

class TfrmRelDocECF : public TelaRelatorio {
  Q_OBJECT
public:
  explicit TfrmRelDocECF(TdmDados &dados, QWidget *parent = nullptr);

  CampoData *dtIni;
  CampoData *dtFim;
  QComboBox *lkEmpresa;
  QComboBox *lkTipoDocumento;

  // The Sigla of the kind chosen; empty for every kind.
  QString tipoEscolhido() const;

protected:
  std::optional<DocumentoRelatorio> montaRelatorio() override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;
};
