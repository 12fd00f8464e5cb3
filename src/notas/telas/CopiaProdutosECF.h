// The small dialog that copies the items of a cupom fiscal, by its COO, into the nota being edited.
#pragma once

#include "notas/NotaFiscal.h"

#include <QDialog>
#include <QSqlDatabase>
#include <memory>

namespace Ui {
class TfrmCopiaProdutosECF;
}

class TfrmCopiaProdutosECF : public QDialog {
  Q_OBJECT
public:
  // `documento` is the nota being edited: its company chooses the cupons, its item list receives the copy.
  TfrmCopiaProdutosECF(const QSqlDatabase &banco, DocumentoNota &documento, QWidget *parent = nullptr);
  ~TfrmCopiaProdutosECF() override;

  // How many items the last Gravar appended.
  int copiados() const { return m_copiados; }

public slots:
  void btnGravarClick();

private:
  std::unique_ptr<Ui::TfrmCopiaProdutosECF> ui;
  QSqlDatabase m_banco;
  DocumentoNota &m_documento;
  int m_copiados = 0;
};
