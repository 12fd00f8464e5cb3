// The participants report screen: the municipalities where participants live, each with a check box.
#pragma once

#include "reports/RelatoriosCadastros.h"
#include "reports/telas/TelaRelatorio.h"

class QCheckBox;
class TVelmoraListView;

class TFrmRelPessoas : public TelaRelatorio {
  Q_OBJECT
public:
  explicit TFrmRelPessoas(TdmDados &dados, QWidget *parent = nullptr);

  TVelmoraListView *LvMunicipios;
  QCheckBox *CheckBox1;

  // The codes of the checked municipalities, in the list's order.
  QList<int> municipiosMarcados() const;

protected:
  std::optional<DocumentoRelatorio> montaRelatorio() override;
};
