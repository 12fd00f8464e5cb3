/*
 * Sets up a QTreeWidget as a flat report list with clickable column titles. A custom header draws
 * an up or down image beside the marked column. drawRow paints zebra rows and grid lines.
 * ColumnClick sorts the top-level rows by locale-aware, case-insensitive text. The remembered
 * column and direction live in one static state that every list reads and writes, and each new
 * list resets it; a click on one list therefore changes the direction the next click on another
 * list starts from.
 */
#include "core/telas/VelmoraListView.h"

#include <QCollator>
#include <QHeaderView>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace {

// The sort state shared by every list of the program.
struct EstadoOrdenacao {
  // -1 means no column sorted yet, so the first click on any column keeps the direction it finds.
  int ultimaColuna = -1;
  bool ascendente = true;
};

EstadoOrdenacao &estado() {
  // A function-local static, created on first use and shared by every list.
  static EstadoOrdenacao estadoPrograma;
  return estadoPrograma;
}

// The size both mark images are drawn at, also used to place them in the title.
const QSize TamanhoMarca(9, 10);

// Renders the SVG resource onto a transparent pixmap of TamanhoMarca; a resource that does not
// load leaves the pixmap transparent.
QPixmap desenhaMarca(const QString &recurso) {
  QPixmap imagem(TamanhoMarca);
  imagem.fill(Qt::transparent);
  QSvgRenderer desenho(recurso);
  QPainter pintor(&imagem);
  desenho.render(&pintor);
  return imagem;
}

// "CIMA" marks a descending column, "BAIXO" an ascending one.
const QPixmap &imagemMarca(TVelmoraListView::Marca marca) {
  // Each image is rendered once, on the first title painted with a mark.
  static const QPixmap cima = desenhaMarca(QStringLiteral(":/imagens/CIMA.svg"));
  static const QPixmap baixo = desenhaMarca(QStringLiteral(":/imagens/BAIXO.svg"));
  return marca == TVelmoraListView::Marca::Descendente ? cima : baixo;
}

// The column titles, with the sort mark at the right of the sorted one.
class CabecalhoVelmora : public QHeaderView {
public:
  explicit CabecalhoVelmora(TVelmoraListView *lista) : QHeaderView(Qt::Horizontal, lista), m_lista(lista) {}

protected:
  // The mark is drawn after the section itself, 4 pixels in from its right edge and centred
  // vertically. A section at x 0, 100 wide and 20 high, puts the image's corner at (86, 4).
  void paintSection(QPainter *pintor, const QRect &area, int secao) const override {
    pintor->save(); // the style leaves a clip behind
    QHeaderView::paintSection(pintor, area, secao);
    pintor->restore();
    const auto marca = m_lista->marca(secao);
    if (marca == TVelmoraListView::Marca::Nenhuma)
      return;
    const QPoint canto(area.right() - TamanhoMarca.width() - 4, area.center().y() - TamanhoMarca.height() / 2);
    pintor->drawPixmap(canto, imagemMarca(marca));
  }

private:
  TVelmoraListView *m_lista;
};

} // namespace

TVelmoraListView::TVelmoraListView(QWidget *parent) : QTreeWidget(parent) {
  auto *cabecalho = new CabecalhoVelmora(this);
  setHeader(cabecalho);
  cabecalho->setStretchLastSection(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSortingEnabled(false); // the list sorts itself; this also turns clicks off, so they go back on below
  cabecalho->setSortIndicatorShown(false);
  cabecalho->setSectionsClickable(true);
  // Every new list resets the program-wide state, so after that the next click on any list starts
  // ascending.
  estado() = EstadoOrdenacao{};
  connect(cabecalho, &QHeaderView::sectionClicked, this, &TVelmoraListView::ColumnClick);
}

void TVelmoraListView::setZebrado(bool zebrado) {
  // Each setter repaints the viewport so the change shows at once.
  m_zebrado = zebrado;
  viewport()->update();
}

void TVelmoraListView::setCorZebrar(const QColor &cor) {
  m_corZebrar = cor;
  viewport()->update();
}

void TVelmoraListView::ColumnClick(int coluna) {
  auto &ordem = estado();
  // Only a repeated column index toggles. For example: column 2 gives ascending, column 2 again
  // gives descending, and column 0 stays descending.
  if (coluna == ordem.ultimaColuna)
    ordem.ascendente = !ordem.ascendente;
  else
    ordem.ultimaColuna = coluna;
  m_colunaMarcada = coluna;
  m_marca = ordem.ascendente ? Marca::Ascendente : Marca::Descendente;
  // Repaints the titles so the mark moves to the clicked column.
  header()->viewport()->update();
  ordena(coluna, ordem.ascendente);
  // The first selected row, or the current row when none is selected, is brought back into view
  // after the rows move.
  QTreeWidgetItem *selecionado = selectedItems().value(0, currentItem());
  if (selecionado)
    scrollToItem(selecionado);
  setFocus();
}

void TVelmoraListView::OrdenaColuna(TVelmoraListView *lista, int coluna) {
  (lista ? lista : this)->ordena(coluna, estado().ascendente);
}

void TVelmoraListView::ordena(int coluna, bool ascendente) {
  // A column outside the list's range leaves it unsorted.
  if (coluna < 0 || coluna >= columnCount())
    return;
  QCollator colacao{QLocale()};
  colacao.setCaseSensitivity(Qt::CaseInsensitive);
  const QList<QTreeWidgetItem *> selecionados = selectedItems();
  QTreeWidgetItem *atual = currentItem();
  // Taking the rows out of the tree loses the selection and the current row, so both are saved
  // first and restored after the rows go back in.
  QList<QTreeWidgetItem *> linhas = invisibleRootItem()->takeChildren();
  // stable_sort keeps rows with equal text in their previous order, so sorting by one column and
  // then by another keeps the first order within ties.
  std::stable_sort(linhas.begin(), linhas.end(), [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
    const int comparacao = colacao.compare(a->text(coluna), b->text(coluna));
    return ascendente ? comparacao < 0 : comparacao > 0;
  });
  addTopLevelItems(linhas);
  if (atual)
    setCurrentItem(atual, coluna, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem *item : selecionados)
    item->setSelected(true);
}

void TVelmoraListView::drawRow(QPainter *pintor, const QStyleOptionViewItem &opcoes, const QModelIndex &indice) const {
  // Stripes are painted under the row: even rows in the zebra colour, odd rows white.
  if (m_zebrado)
    pintor->fillRect(opcoes.rect, indice.row() % 2 == 0 ? m_corZebrar : QColor(Qt::white));
  QTreeWidget::drawRow(pintor, opcoes, indice);
  pintor->save();
  // Grid lines use the palette's midlight colour made 10% darker: a line along each row's bottom,
  // and one at the right edge of each visible column.
  pintor->setPen(palette().color(QPalette::Midlight).darker(110));
  const QRect &linha = opcoes.rect;
  pintor->drawLine(linha.left(), linha.bottom(), linha.right(), linha.bottom());
  for (int secao = 0; secao < header()->count(); ++secao) {
    if (header()->isSectionHidden(secao))
      continue;
    const int x = header()->sectionViewportPosition(secao) + header()->sectionSize(secao) - 1;
    pintor->drawLine(x, linha.top(), x, linha.bottom());
  }
  pintor->restore();
}
