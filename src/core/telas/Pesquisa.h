// The incremental search dialog: the user types the start of a value and picks one row of a table.
#pragma once

#include "core/telas/CargaGradual.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <memory>

namespace Ui {
class TfrmPesquisa;
}

// What the calling screen asks for. Columns, table, order and the searched column are SQL written by the
// calling code (SQLite's: text is joined with ||, not +) and go into the statement as they stand; the text
// the user types is always a bound value.
struct PedidoPesquisa {
  QString titulo;         // window caption
  QString rotulo;         // caption of the label above the entry
  QString colunas;        // select list, e.g. "MunicipioID, (Nome || ' - ' || UF) AS Cidade"
  QString tabela;         // FROM part
  QString ordem;          // ORDER BY part
  QString colunaRetorno;  // column whose value of the chosen row is returned
  QString colunaPesquisa; // column compared with the typed text
  QString operador;       // the comparison; with LIKE the text matches the start of the column
  int largura = 500;      // window size in pixels
  int altura = 400;
  bool primeiraColunaVisivel = true;
  QString colunaDobrada; // with LIKE: the folded copy of the searched column, searched as a range of its index
};

class TfrmPesquisa : public QDialog {
  Q_OBJECT
public:
  // Lists the table, its first page at once; on a database error its text is shown and valida() is false.
  TfrmPesquisa(const QSqlDatabase &banco, PedidoPesquisa pedido, QWidget *parent = nullptr);
  ~TfrmPesquisa() override;

  bool valida() const { return m_valida; }
  // After OK, the returned column of the current row (empty when the list is empty); otherwise "0".
  QString resultado() const;

private slots:
  void txtPesquisaChange();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  bool abreConsulta(const QString &texto);

  std::unique_ptr<Ui::TfrmPesquisa> ui;
  QSqlDatabase m_banco;
  PedidoPesquisa m_pedido;
  QSqlQueryModel m_modelo;
  CargaGradual m_carga;
  QList<int> m_larguras; // column widths kept across searches
  bool m_valida = false;
};

// Shows the search dialog modally and returns the returned column of the chosen row as text, or "0"
// when the user gave up (callers take 0 as no choice).
QString AbrePesquisa(const QSqlDatabase &banco, const QString &titulo, const QString &rotulo, const QString &colunas,
                     const QString &tabela, const QString &ordem, const QString &colunaRetorno,
                     const QString &colunaPesquisa, const QString &operador, int largura, int altura,
                     bool primeiraColunaVisivel, const QString &colunaDobrada = {});

// "Pesquisa de Cidades": the municipalities by name, "Nome - UF" in alphabetical order, the entry captioned
// `rotulo`; the code of the one chosen, or 0 when the user gave up.
int PesquisaMunicipio(const QSqlDatabase &banco, const QString &rotulo = QStringLiteral("Cidade"));
