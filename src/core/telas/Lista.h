// The list dialog: the rows of a table in the order of one column, searched by the start of that column
// without regard to accents; the row current when it closes is the answer.
#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QVariant>
#include <memory>

namespace Ui {
class TformLista;
}

// What the calling screen asks for. Columns, table, order and the filter columns are SQL written by the
// calling code (SQLite's: text is joined with ||, not +) and go into the statement as they stand; the
// select list must name one column Cod. The filter values are raw values, always bound; an empty value
// means no filter. For the table CFOP the filter is instead a whole condition written by the calling code.
struct PedidoLista {
  QString colunas; // e.g. "EmpresaID AS Cod, RazaoSocial AS Nome"
  QString tabela;
  QString ordem; // ORDER BY part, and the column the typed text is compared with
  QString filtro;
  QVariant valorFiltro;
  QString colunaFiltro2;
  QVariant valorFiltro2;
  bool primeiraColunaVisivel = true;
};

class TformLista : public QDialog {
  Q_OBJECT
public:
  // Lists the rows at once; on a database error its text is shown and valida() is false.
  TformLista(const QSqlDatabase &banco, PedidoLista pedido, QWidget *parent = nullptr);
  ~TformLista() override;

  bool valida() const { return m_valida; }
  // The Cod of the current row however the dialog was closed; empty when the list is empty.
  QString resultado() const;

private slots:
  void cNomeChange();
  void btnRefazerClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  bool abreConsulta(const QString &texto);
  void ajustaLargura();

  std::unique_ptr<Ui::TformLista> ui;
  QSqlDatabase m_banco;
  PedidoLista m_pedido;
  QSqlQueryModel m_modelo;
  QList<int> m_larguras; // column widths kept across searches
  bool m_valida = false;
};

// Shows the list dialog modally and returns the Cod of the row current when it closed.
QString AbreLista(const QSqlDatabase &banco, const QString &colunas, const QString &tabela, const QString &ordem,
                  const QString &filtro, const QVariant &valorFiltro, const QString &colunaFiltro2,
                  const QVariant &valorFiltro2, bool primeiraColunaVisivel);

class QComboBox;
class TdmDados;
// F2 on a company list bound to the shared company list: the list dialog of the companies by name; the company
// returned becomes the chosen one of `lista`.
void pesquisaEmpresa(QComboBox *lista, TdmDados &dados);
