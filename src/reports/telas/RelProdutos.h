// The products report screen: the company and the order.
#pragma once

#include "reports/RelatoriosCadastros.h"
#include "reports/telas/TelaRelatorio.h"

class TfrmRelProdutos : public TelaRelatorio {
  Q_OBJECT
public:
  explicit TfrmRelProdutos(TdmDados &dados, QWidget *parent = nullptr);

  QComboBox *lkEmpresa;
  QComboBox *cbOrdem;

  // Chooses the company whose products are listed (the product register's current one).
  void escolheEmpresa(int empresa);

protected:
  std::optional<DocumentoRelatorio> montaRelatorio() override;
};

// Opens the products report in the main window's area that holds `origem` (a screen there), with `empresa`
// chosen when it is not 0.
void AbreRelatorioProdutos(TdmDados &dados, QWidget *origem, int empresa);
// Opens the participants report the same way.
void AbreRelatorioPessoas(TdmDados &dados, QWidget *origem);
