// The company search: the list narrows as the user types parts of a company's data.
#pragma once

#include "core/Dados.h"

#include "core/telas/CargaGradual.h"

#include <QDialog>
#include <QSqlQueryModel>
#include <memory>

namespace Ui {
class TfrmPesqEmpresas;
}

class TfrmPesqEmpresas : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPesqEmpresas(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmPesqEmpresas() override;

  // The EmpresaID of the grid's current row; 0 when the list is empty.
  int empresaEscolhida() const;
  // The number of companies listed.
  int quantidade() const { return m_modelo.rowCount(); }

public slots:
  void pesquisa();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  std::unique_ptr<Ui::TfrmPesqEmpresas> ui;
  TdmDados &m_dados;
  QSqlQueryModel m_modelo;
  CargaGradual m_carga{m_modelo, this}; // the results after the first page, read while the dialog stays free
  QString m_ordem = QStringLiteral("RazaoSocial");
};
