// The search dialog of the cupons fiscais: filters by the printer's serial number, COO, customer and company,
// each searching again as it changes; the grid sorts by a clicked title; Enter or a double click chooses.
#pragma once

#include "core/telas/CargaGradual.h"
#include "ecf/CupomFiscal.h"
#include "ecf/PesquisaCupons.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <memory>
#include <optional>

namespace Ui {
class TfrmPesqCupomFiscal;
}

class TfrmPesqCupomFiscal : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPesqCupomFiscal(const QSqlDatabase &banco, QWidget *parent = nullptr);
  ~TfrmPesqCupomFiscal() override;

  // The sort field: "CF.COO" at first, then the field of the last clicked title.
  QString Ordem() const { return m_ordem; }
  // The cupom of the grid's current row; nullopt when the result is empty.
  std::optional<ChaveCupom> chave() const;
  const QSqlQueryModel &resultado() const { return m_resultado; }

public slots:
  void btPesquisaClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  FiltroPesquisaCupons filtro() const;

  std::unique_ptr<Ui::TfrmPesqCupomFiscal> ui;
  QSqlDatabase m_banco;
  QString m_ordem = OrdemInicialPesquisaCupons;
  QSqlQueryModel m_resultado;
  CargaGradual m_carga{m_resultado, this};
};
