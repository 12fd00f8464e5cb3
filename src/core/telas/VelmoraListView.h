// A list control in report style with grid lines, optional zebra rows and sorting by a click on a
// column title; one sort state (last column, direction) is shared by every such list of the program.
#pragma once

#include <QColor>
#include <QTreeWidget>

class TVelmoraListView : public QTreeWidget {
  Q_OBJECT
  Q_PROPERTY(bool Zebrado READ Zebrado WRITE setZebrado)
  Q_PROPERTY(QColor CorZebrar READ CorZebrar WRITE setCorZebrar)
public:
  enum class Marca { Nenhuma, Ascendente, Descendente };

  // Creating a list resets the shared sort state: no column sorted, ascending.
  explicit TVelmoraListView(QWidget *parent = nullptr);

  bool Zebrado() const { return m_zebrado; }
  void setZebrado(bool zebrado);
  QColor CorZebrar() const { return m_corZebrar; }
  void setCorZebrar(const QColor &cor);

  // The mark shown at the right of a column title.
  Marca marca(int coluna) const { return coluna == m_colunaMarcada ? m_marca : Marca::Nenhuma; }

public slots:
  // Sorts `lista` (this list when null) by the column with the current direction; marks and the
  // remembered column stay as they are.
  void OrdenaColuna(TVelmoraListView *lista, int coluna);
  // What a click on a column title does: reverses the direction when the column is the last sorted
  // one, otherwise remembers it and keeps the direction; marks the title and sorts.
  void ColumnClick(int coluna);

protected:
  void drawRow(QPainter *pintor, const QStyleOptionViewItem &opcoes, const QModelIndex &indice) const override;

private:
  void ordena(int coluna, bool ascendente);

  bool m_zebrado = false;
  QColor m_corZebrar{233, 254, 236};
  int m_colunaMarcada = -1;
  Marca m_marca = Marca::Nenhuma;
};
