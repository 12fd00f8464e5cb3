// The tax codes programmed in one fiscal printer of a company.
#pragma once

#include "core/Dados.h"
#include "registers/Empresas.h"

#include <QDialog>
#include <QStandardItemModel>
#include <memory>

namespace Ui {
class TfrmAliqECF;
}

// Both keys are fixed for the dialog's life.
class TfrmAliqECF : public QDialog {
  Q_OBJECT
public:
  TfrmAliqECF(TdmDados &dados, int empresaID, int ecfEmpresaID, const QString &nroSerie, QWidget *parent = nullptr);
  ~TfrmAliqECF() override;

public slots:
  void btnIncluirClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void carrega();
  void excluiAtual();

  std::unique_ptr<Ui::TfrmAliqECF> ui;
  // Held by reference, so the data module must outlive the dialog.
  TdmDados &m_dados;
  int m_empresa;
  int m_ecf;
  // Kept in the same order as the rows of m_modelo.
  QList<TributacaoECF> m_tributacoes;
  QStandardItemModel m_modelo;
};
