// The search dialog of the ECF documents: filters by the printer's serial number, COO, kind and company, each
// searching again as it changes (Delete in the kind empties it); the grid sorts by a clicked title; Enter or a
// double click chooses.
#pragma once

#include "core/Dados.h"
#include "core/telas/CargaGradual.h"
#include "ecf/DocumentosECF.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <memory>
#include <optional>

namespace Ui {
class TfrmPesqDocECF;
}

class TfrmPesqDocECF : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPesqDocECF(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmPesqDocECF() override;

  // The sort field: "DCF.COO" at first, then the field of the last clicked title.
  QString Ordem() const { return m_ordem; }
  // The document of the grid's current row; nullopt when the result is empty.
  std::optional<ChaveDocumentoECF> chave() const;
  const QSqlQueryModel &resultado() const { return m_resultado; }

public slots:
  void btPesquisaClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  FiltroPesquisaDocumentosECF filtro() const;

  std::unique_ptr<Ui::TfrmPesqDocECF> ui;
  QSqlDatabase m_banco;
  QString m_ordem = OrdemInicialPesquisaDocumentosECF;
  QSqlQueryModel m_resultado;
  CargaGradual m_carga{m_resultado, this};
};
