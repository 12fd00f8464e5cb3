// The product search dialog: live filters by company, description and code over every company's products.
#pragma once

#include "core/Dados.h"
#include "registers/Produtos.h"

#include "core/telas/CargaGradual.h"

#include <QDialog>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <memory>

namespace Ui {
class TfrmPesqProdutos;
}

class TfrmPesqProdutos : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPesqProdutos(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmPesqProdutos() override;

  // Sets the company filter; with `fixa` the filter cannot be changed (a document searches its own company).
  void defineEmpresa(int empresa, bool fixa);
  // The ORDER BY column of the search ("Descricao" at first; a click on a column title changes it).
  QString Ordem() const { return m_ordem; }

  // The result of the last search; after OK the chosen row is the grid's current row.
  QSqlQueryModel qrPesquisa;
  CargaGradual m_carga{qrPesquisa, this}; // the results after the first page, read while the dialog stays free
  // The chosen row (EmpresaID, ProdutoID, Codigo, Descricao, Unidade, STID); empty when there is none.
  QSqlRecord produtoEscolhido() const;

public slots:
  void btPesquisaClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void ordenaPor(int coluna);
  void arrumaGrade();

  std::unique_ptr<Ui::TfrmPesqProdutos> ui;
  TdmDados &m_dados;
  QString m_ordem = QStringLiteral("Descricao");
};
