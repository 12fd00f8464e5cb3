// The chooser of the notas of a retification file: the period's uncancelled model-1 notas with check boxes.
#pragma once

#include "core/Dados.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <memory>

namespace Ui {
class TfrmEscolheNFRetificacao;
}

class TfrmEscolheNFRetificacao : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEscolheNFRetificacao(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmEscolheNFRetificacao() override;

  int Empresa = 0;
  QDate DataIni;
  QDate DataFim;
  QList<int> Selecionados; // the checked nota numbers, in the list's order, once confirmed

  // Fills the list for Empresa, DataIni and DataFim; false after showing the database's error.
  bool MontaLista();
  void LimpaLista();
  int quantidadeNotas() const;

private slots:
  void btnConfirmaClick();

private:
  std::unique_ptr<Ui::TfrmEscolheNFRetificacao> ui;
  TdmDados &m_dados;
};
