/*
 * List dialog that builds a SELECT from a PedidoLista and requeries a QSqlQueryModel on every
 * change to cNome. The answer is the Cod of the current row. The constructor runs the first query
 * with empty text and, only if it succeeds, sizes the columns and the window once; later queries
 * reuse the widths kept in m_larguras. Key filters on the field and the grid give Enter, Escape
 * and Page Down their meaning. AbreLista and pesquisaEmpresa wrap the dialog for callers.
 */
#include "core/telas/Lista.h"

#include "core/Dados.h"
#include "core/Dialeto.h"
#include "core/Texto.h"
#include "core/telas/Grades.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TeclasPesquisa.h"
#include "ui_Lista.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Pixel widths: the initial first (code) column, the window's extra width beyond its columns, and
// the cap on any one column.
constexpr int LarguraPrimeiraColuna = 30;
constexpr int MargemJanela = 35;
constexpr int LarguraMaximaColuna = 400;

// A null value or one whose text is empty means "no filter"; a numeric 0 is not empty, because its
// text is "0".
bool vazio(const QVariant &valor) { return valor.isNull() || valor.toString().isEmpty(); }

bool ehEnter(const QKeyEvent *tecla) { return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter; }

} // namespace

TformLista::TformLista(const QSqlDatabase &banco, PedidoLista pedido, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TformLista>()), m_banco(banco), m_pedido(std::move(pedido)) {
  ui->setupUi(this);
  setWindowTitle(QStringLiteral("Listagem por ") + TituloColuna(m_pedido.ordem));
  ui->grdLista->setModel(&m_modelo);
  ui->cNome->installEventFilter(this);
  ui->grdLista->installEventFilter(this);
  teclasPesquisa(this, ui->grdLista);
  connect(ui->cNome, &QLineEdit::textChanged, this, &TformLista::cNomeChange);
  connect(ui->btnRefazer, &QAbstractButton::clicked, this, &TformLista::btnRefazerClick);
  connect(ui->grdLista, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  // A failed first query shows its error and leaves m_valida false, so AbreLista returns without
  // showing the dialog.
  m_valida = abreConsulta(QString());
  if (m_valida)
    ajustaLargura();
  ui->cNome->setFocus();
}

TformLista::~TformLista() = default;

bool TformLista::abreConsulta(const QString &texto) {
  const Dialeto &motor = dialeto(m_banco);
  // The start typed, case and accents ignored.
  const CondicaoBusca busca = motor.inicioSemCaixa(m_pedido.ordem, QStringLiteral("padrao"), texto, true);
  QString sql = QStringLiteral("SELECT ") + m_pedido.colunas + QStringLiteral(" FROM ") + m_pedido.tabela;
  // "WHERE 1 = 1" lets every later filter be appended with AND.
  sql += texto.isEmpty() ? QStringLiteral(" WHERE 1 = 1") : QStringLiteral(" WHERE ") + busca.condicao;
  // For the CFOP table, filtro is a whole condition and valorFiltro is ignored. For other tables,
  // filtro names a column compared with :valor, e.g. filtro "EmpresaID" with valorFiltro 3 adds "
  // AND EmpresaID = :valor" bound to 3.
  const bool cfop = m_pedido.tabela.trimmed().compare(u"CFOP", Qt::CaseInsensitive) == 0;
  const bool usaValor = !cfop && !vazio(m_pedido.valorFiltro);
  if (cfop && !m_pedido.filtro.trimmed().isEmpty())
    sql += QStringLiteral(" AND (") + m_pedido.filtro + u')';
  else if (usaValor)
    sql += QStringLiteral(" AND ") + m_pedido.filtro + QStringLiteral(" = :valor");
  // The second filter is independent of the first and also applies to CFOP.
  const bool usaValor2 = !vazio(m_pedido.valorFiltro2);
  if (usaValor2)
    sql += QStringLiteral(" AND ") + m_pedido.colunaFiltro2 + QStringLiteral(" = :valor2");
  if (!m_pedido.ordem.trimmed().isEmpty()) // names as a dictionary orders them; numbers are not affected
    sql += QStringLiteral(" ORDER BY ") + motor.ordemAlfabetica(m_pedido.ordem);

  QSqlQuery consulta(m_banco);
  // A failed prepare skips the binds and exec, and its error is shown below.
  bool ok = consulta.prepare(sql);
  if (ok && !texto.isEmpty())
    consulta.bindValue(busca.nome, busca.valor);
  if (ok && usaValor)
    consulta.bindValue(QStringLiteral(":valor"), m_pedido.valorFiltro);
  if (ok && usaValor2)
    consulta.bindValue(QStringLiteral(":valor2"), m_pedido.valorFiltro2);
  ok = ok && consulta.exec();
  // On failure the model keeps its previous rows, so typing that breaks the query leaves the last
  // good list on screen.
  if (!ok) {
    Mensagem(consulta.lastError().text(), QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  m_modelo.setQuery(std::move(consulta));
  // All rows are fetched so that lblTot shows the real total, not only the first batch.
  while (m_modelo.canFetchMore())
    m_modelo.fetchMore();
  // A new query resets the headers, so the captions are applied again each time.
  TitulaColunas(m_modelo);
  // Saved widths are reapplied only when the column count still matches the one they were measured
  // on.
  if (m_larguras.size() == m_modelo.columnCount())
    for (int coluna = 0; coluna < m_larguras.size(); ++coluna)
      ui->grdLista->setColumnWidth(coluna, m_larguras[coluna]);
  ui->grdLista->setColumnHidden(0, !m_pedido.primeiraColunaVisivel);
  // The first column gets its initial width only before ajustaLargura has stored any widths.
  if (m_pedido.primeiraColunaVisivel && m_larguras.isEmpty())
    ui->grdLista->setColumnWidth(0, LarguraPrimeiraColuna);
  ui->lblTot->setText(QString::number(m_modelo.rowCount()));
  if (m_modelo.rowCount() > 0) {
    // In the first row, column 1 is chosen when column 0 is hidden and a second column exists, so
    // the current cell is visible.
    const int coluna = m_pedido.primeiraColunaVisivel || m_modelo.columnCount() < 2 ? 0 : 1;
    ui->grdLista->setCurrentIndex(m_modelo.index(0, coluna));
  }
  return true;
}

void TformLista::ajustaLargura() {
  auto *grade = ui->grdLista;
  // The window width is the margin plus the visible columns, capped at the primary screen's
  // available width. For example, columns 30, 60 and 250 give 35+30+60+250 = 375. The height is
  // unchanged.
  int largura = MargemJanela;
  m_larguras.clear();
  for (int coluna = 0; coluna < m_modelo.columnCount(); ++coluna) {
    grade->resizeColumnToContents(coluna);
    // The code column is narrow, but never narrower than its caption and its codes.
    const int minima = coluna == 0 && m_pedido.primeiraColunaVisivel ? LarguraPrimeiraColuna : 0;
    // A column sized 520 to its contents is cut to 400; the visible code column is never below 30.
    grade->setColumnWidth(coluna, qBound(minima, grade->columnWidth(coluna), LarguraMaximaColuna));
    // Hidden columns are stored too, so that index i in m_larguras is always column i.
    m_larguras << grade->columnWidth(coluna);
    if (!grade->isColumnHidden(coluna))
      largura += grade->columnWidth(coluna);
  }
  if (const QScreen *tela = QGuiApplication::primaryScreen())
    largura = qMin(largura, tela->availableGeometry().width());
  resize(largura, height());
}

void TformLista::cNomeChange() { abreConsulta(ui->cNome->text()); }

void TformLista::btnRefazerClick() {
  // Clearing a non-empty field emits textChanged, which requeries with empty text and brings back
  // the full list.
  ui->cNome->clear();
  ui->cNome->setFocus();
}

bool TformLista::eventFilter(QObject *objeto, QEvent *evento) {
  // Events other than key presses on the field or the grid go to the default handling.
  if (evento->type() != QEvent::KeyPress || (objeto != ui->cNome && objeto != ui->grdLista))
    return QDialog::eventFilter(objeto, evento);
  const auto *tecla = static_cast<QKeyEvent *>(evento);
  if (objeto == ui->cNome) {
    if (ehEnter(tecla)) {
      accept();
      return true;
    }
    if (tecla->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    if (tecla->key() == Qt::Key_PageDown) {
      ui->grdLista->setFocus();
      return true;
    }
  } else {
    // From the grid, Escape goes back to the field instead of closing the dialog; only Escape in
    // the field rejects.
    if (ehEnter(tecla)) {
      accept();
      return true;
    }
    if (tecla->key() == Qt::Key_Escape) {
      ui->cNome->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

QString TformLista::resultado() const {
  const int linha = ui->grdLista->currentIndex().row();
  if (linha < 0 || linha >= m_modelo.rowCount())
    return {};
  // The value is read from the column named Cod in the row's record; without such a column the
  // text is empty.
  return m_modelo.record(linha).value(QStringLiteral("Cod")).toString();
}

QString AbreLista(const QSqlDatabase &banco, const QString &colunas, const QString &tabela, const QString &ordem,
                  const QString &filtro, const QVariant &valorFiltro, const QString &colunaFiltro2,
                  const QVariant &valorFiltro2, bool primeiraColunaVisivel) {
  TformLista tela(banco,
                  {colunas, tabela, ordem, filtro, valorFiltro, colunaFiltro2, valorFiltro2, primeiraColunaVisivel});
  if (!tela.valida())
    return {};
  tela.exec();
  return tela.resultado();
}

void pesquisaEmpresa(QComboBox *lista, TdmDados &dados) {
  // Cod is EmpresaID, ordered by RazaoSocial, with no filters and the code column visible.
  const QString codigo = AbreLista(dados.conPrincipal, QStringLiteral("EmpresaID AS Cod, RazaoSocial AS Nome"),
                                   QStringLiteral("Empresas"), QStringLiteral("RazaoSocial"), {}, {}, {}, {}, true);
  if (codigo.isEmpty())
    return;
  // The combo index is set to the matching row number of qrPesqEmpresa, so the combo must list the
  // companies in that query's order. With no match the combo is unchanged; with several matches
  // the last one wins.
  for (int linha = 0; linha < dados.qrPesqEmpresa.rowCount(); ++linha)
    if (dados.qrPesqEmpresa.record(linha).value(QStringLiteral("EmpresaID")).toString() == codigo)
      lista->setCurrentIndex(linha);
}
