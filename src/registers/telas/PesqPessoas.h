// The participant search: live filters over the participant table; the caller reads the chosen row.
#pragma once

#include "core/Dados.h"

#include "core/telas/CargaGradual.h"

#include <QDialog>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <memory>

namespace Ui {
class TfrmPesqPessoas;
}

class TfrmPesqPessoas : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPesqPessoas(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmPesqPessoas() override;

  // The result of the search. After OK the caller reads its current row (registroAtual): every column of
  // Pessoas plus Cidade ("name - UF"), Municipio and UF.
  QSqlQueryModel qrPesquisa;
  CargaGradual m_carga{qrPesquisa, this}; // the results after the first page, read while the dialog stays free
  // The ORDER BY of the search: "P.Nome" at first, then the field of the grid title last clicked.
  QString Ordem = QStringLiteral("P.Nome");

  // The grid's current row; an empty record when the grid is empty.
  QSqlRecord registroAtual() const;

public slots:
  // Runs the search with the filters as they stand.
  void btPesquisaClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void DBGrid1TitleClick(int coluna);
  void arrumaGrade();

  std::unique_ptr<Ui::TfrmPesqPessoas> ui;
  TdmDados &m_dados;
  bool m_largurasPostas = false;
};
