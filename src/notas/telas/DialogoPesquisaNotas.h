// What the two nota search dialogs share: searching as the filters change, sorting by a clicked title,
// choosing with Enter or a double click in the grid, Page Down to the grid.
#pragma once

#include "notas/NotaFiscal.h"
#include "notas/PesquisaNotas.h"

#include "core/telas/CargaGradual.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <optional>

class QAbstractButton;
class QTableView;

class DialogoPesquisaNotas : public QDialog {
  Q_OBJECT
public:
  // The sort field (Ordem): "NF.RazaoSocial" at first, then the field of the last clicked title.
  QString Ordem() const { return m_ordem; }
  // The nota of the current row; nullopt when the result is empty.
  std::optional<ChaveNota> chave() const;
  // The grid's rows as the dialog shows them (its model).
  const QSqlQueryModel &resultado() const { return m_resultado; }

public slots:
  // Runs the search with the filters as they are now.
  void btPesquisaClick();

protected:
  DialogoPesquisaNotas(const QSqlDatabase &banco, int modelo, QWidget *parent);
  // Called by the dialog once its .ui is set up: the grid and the buttons, then a first search.
  void liga(QTableView *grade, QAbstractButton *pesquisa, QAbstractButton *fechar);
  virtual FiltroPesquisaNotas filtro() const = 0;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void tituloClicado(int coluna);

  QSqlDatabase m_banco;
  int m_modeloNota;
  QString m_ordem = OrdemInicialPesquisaNotas;
  QSqlQueryModel m_resultado;
  CargaGradual m_carga{m_resultado, this}; // the results after the first page, read while the dialog stays free
  QTableView *m_grade = nullptr;
};
