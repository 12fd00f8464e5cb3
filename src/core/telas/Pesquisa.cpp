/*
 * Builds and reruns the search dialog's query as the user types, shows the rows in a grid and
 * returns one column of the chosen row. The constructor sets up the widgets and key handling, then
 * runs a first query with empty text; that query's success is what valida() reports. Each later
 * change of the entry text reruns abreConsulta. abreConsulta picks one of three WHERE forms, binds
 * the typed text, hands the query to the model and to the gradual loader, and measures the column
 * widths only once. AbrePesquisa wraps construction, exec and resultado; PesquisaMunicipio is one
 * fixed call of it.
 */
#include "core/telas/Pesquisa.h"

#include "core/Busca.h"
#include "core/Texto.h"
#include "core/telas/Grades.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TeclasPesquisa.h"
#include "ui_Pesquisa.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Caps a column's measured width, so that one long text cannot make its column wider than 400
// pixels.
constexpr int LarguraMaximaColuna = 400;

// Both the main Return key and the keypad Enter count.
bool ehEnter(const QKeyEvent *tecla) { return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter; }

} // namespace

TfrmPesquisa::TfrmPesquisa(const QSqlDatabase &banco, PedidoPesquisa pedido, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmPesquisa>()), m_banco(banco), m_pedido(std::move(pedido)),
      m_carga(m_modelo, this) {
  ui->setupUi(this);
  resize(m_pedido.largura, m_pedido.altura);
  ui->lblPesquisa->setText(m_pedido.rotulo);
  setWindowTitle(m_pedido.titulo);
  QFont negrito = ui->grdPesquisa->horizontalHeader()->font();
  negrito.setBold(true);
  ui->grdPesquisa->horizontalHeader()->setFont(negrito);
  ui->grdPesquisa->setModel(&m_modelo);
  // With both filters, Enter and Esc close the dialog from either the entry or the grid;
  // teclasPesquisa then adds Up and Down from the entry.
  ui->txtPesquisa->installEventFilter(this);
  ui->grdPesquisa->installEventFilter(this);
  teclasPesquisa(this, ui->grdPesquisa);
  connect(ui->txtPesquisa, &QLineEdit::textChanged, this, &TfrmPesquisa::txtPesquisaChange);
  connect(ui->grdPesquisa, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  connect(ui->btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
  // Empty text adds no WHERE, so the first listing is the whole table; AbrePesquisa checks the
  // result before calling exec.
  m_valida = abreConsulta(QString());
  ui->txtPesquisa->setFocus();
}

TfrmPesquisa::~TfrmPesquisa() = default;

bool TfrmPesquisa::abreConsulta(const QString &texto) {
  // The operator is trimmed and compared with case ignored, so " like " also selects the
  // start-of-text forms.
  const bool like = m_pedido.operador.trimmed().compare(u"LIKE", Qt::CaseInsensitive) == 0;
  QString sql = QStringLiteral("SELECT ") + m_pedido.colunas + QStringLiteral(" FROM ") + m_pedido.tabela;
  // The range over the folded column is used only with LIKE and a folded column given.
  const bool faixa = like && !m_pedido.colunaDobrada.isEmpty();
  // Both conditions are built on every call; the branches below choose at most one of them, and
  // make the same choice again when binding.
  const FaixaBusca busca = faixaBusca(m_pedido.colunaDobrada, QStringLiteral("texto"), texto);
  // Without a folded copy: the dialect's match of the start, case ignored.
  const CondicaoBusca inicio = dialeto(m_banco).inicioSemCaixa(m_pedido.colunaPesquisa, QStringLiteral("texto"), texto);
  // With empty text no branch applies and every row is listed.
  if (!texto.isEmpty() && faixa) {
    sql += QStringLiteral(" WHERE ") + busca.condicao;
  } else if (!texto.isEmpty() && like) {
    sql += QStringLiteral(" WHERE ") + inicio.condicao;
  } else if (!texto.isEmpty()) {
    // Any other operator compares the column with the bound text. For example, with "Nome" and
    // ">=" this gives " WHERE Nome >= :texto", and the bound value is the text with '%' appended.
    sql += QStringLiteral(" WHERE ") + m_pedido.colunaPesquisa + u' ' + m_pedido.operador + QStringLiteral(" :texto");
  }
  if (!m_pedido.ordem.trimmed().isEmpty())
    sql += QStringLiteral(" ORDER BY ") + m_pedido.ordem;

  QSqlQuery consulta(m_banco);
  // completaCopiasBusca runs on the same query object before the statement is prepared, and only
  // when the folded range is in use.
  if (faixa)
    completaCopiasBusca(consulta, m_pedido.tabela);
  // A failed prepare skips binding and exec; its error text is shown below.
  bool ok = consulta.prepare(sql);
  if (ok && !texto.isEmpty() && faixa) {
    consulta.bindValue(busca.nomeInicio, busca.inicio);
    consulta.bindValue(busca.nomeFim, busca.fim);
  } else if (ok && !texto.isEmpty() && like) {
    consulta.bindValue(inicio.nome, inicio.valor);
  } else if (ok && !texto.isEmpty()) {
    consulta.bindValue(QStringLiteral(":texto"), texto + u'%');
  }
  // The short-circuit keeps exec from running after a failed prepare.
  ok = ok && consulta.exec();
  if (!ok) {
    // On failure the model keeps its previous rows. The false result is recorded only by the
    // constructor; text changes ignore it.
    Mensagem(consulta.lastError().text(), QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  // The model takes the query; the loader was built over m_modelo, so it is started only after the
  // new query is in place.
  m_modelo.setQuery(std::move(consulta));
  m_carga.inicia();
  TitulaColunas(m_modelo);
  auto *grade = ui->grdPesquisa;
  // Widths are measured on the first successful listing only, so later, narrower results keep the
  // same layout. For example, content measured at 550 pixels is stored as 400.
  if (m_larguras.isEmpty()) {
    for (int coluna = 0; coluna < m_modelo.columnCount(); ++coluna) {
      grade->resizeColumnToContents(coluna);
      m_larguras << qMin(grade->columnWidth(coluna), LarguraMaximaColuna);
    }
  }
  // The loop is bounded by both the stored widths and the current column count.
  for (int coluna = 0; coluna < m_larguras.size() && coluna < m_modelo.columnCount(); ++coluna)
    grade->setColumnWidth(coluna, m_larguras[coluna]);
  // Column 0 is hidden when the request asks for it, as PesquisaMunicipio does with its code
  // column.
  grade->setColumnHidden(0, !m_pedido.primeiraColunaVisivel);
  if (m_modelo.rowCount() > 0) {
    // The cursor goes on the first row, in column 1 when column 0 is hidden and a second column
    // exists, so that it sits on a visible cell.
    const int coluna = m_pedido.primeiraColunaVisivel || m_modelo.columnCount() < 2 ? 0 : 1;
    grade->setCurrentIndex(m_modelo.index(0, coluna));
  }
  return true;
}

void TfrmPesquisa::txtPesquisaChange() { abreConsulta(ui->txtPesquisa->text()); }

// Only key presses on the entry or the grid are handled here; everything else goes to QDialog.
bool TfrmPesquisa::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() != QEvent::KeyPress || (objeto != ui->txtPesquisa && objeto != ui->grdPesquisa))
    return QDialog::eventFilter(objeto, evento);
  const auto *tecla = static_cast<QKeyEvent *>(evento);
  if (ehEnter(tecla)) {
    accept();
    return true;
  }
  if (tecla->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  // Ctrl+Delete in the grid is swallowed.
  if (objeto == ui->grdPesquisa && tecla->key() == Qt::Key_Delete && (tecla->modifiers() & Qt::ControlModifier))
    return true;
  return QDialog::eventFilter(objeto, evento);
}

// A dialog closed without OK gives "0", which callers take as no choice.
QString TfrmPesquisa::resultado() const {
  if (result() != QDialog::Accepted)
    return QStringLiteral("0");
  const int linha = ui->grdPesquisa->currentIndex().row();
  // When there is no current row, the result is empty rather than "0".
  if (linha < 0 || linha >= m_modelo.rowCount())
    return {};
  // Only the text after the last dot names the record field, so "m.MunicipioID" is looked up as
  // "MunicipioID".
  const QString coluna = m_pedido.colunaRetorno.section(u'.', -1).trimmed();
  return m_modelo.record(linha).value(coluna).toString();
}

QString AbrePesquisa(const QSqlDatabase &banco, const QString &titulo, const QString &rotulo, const QString &colunas,
                     const QString &tabela, const QString &ordem, const QString &colunaRetorno,
                     const QString &colunaPesquisa, const QString &operador, int largura, int altura,
                     bool primeiraColunaVisivel, const QString &colunaDobrada) {
  TfrmPesquisa tela(banco, {titulo, rotulo, colunas, tabela, ordem, colunaRetorno, colunaPesquisa, operador, largura,
                            altura, primeiraColunaVisivel, colunaDobrada});
  // When the first query failed, the dialog is never shown and the result is "0".
  if (!tela.valida())
    return QStringLiteral("0");
  tela.exec();
  return tela.resultado();
}

int PesquisaMunicipio(const QSqlDatabase &banco, const QString &rotulo) {
  // toInt turns both "0" and an empty result into 0.
  return AbrePesquisa(banco, QStringLiteral("Pesquisa de Cidades"), rotulo,
                      QStringLiteral("MunicipioID, (Nome || ' - ' || UF) AS Cidade"), QStringLiteral("Municipios"),
                      QStringLiteral("NomeOrdem, UF"), QStringLiteral("MunicipioID"), QStringLiteral("Nome"),
                      QStringLiteral("LIKE"), 430, 253, false, QStringLiteral("NomeBusca"))
      .toInt();
}
