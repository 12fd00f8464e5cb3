/*
 * The cupom search dialog over a database handle. Each filter change, title click or button press
 * runs btPesquisaClick. It asks pesquisaCupons for a query with the current filters and sort,
 * gives it to the grid's model, starts the gradual load and resets titles, hidden columns and
 * widths. Every child's keys pass through eventFilter: Page Down jumps to the grid and Enter in
 * the grid accepts. chave then reads the chosen row's keys.
 */
#include "ecf/telas/PesqCupomFiscal.h"

#include "core/telas/Mensagem.h"
#include "core/telas/TeclasPesquisa.h"
#include "ui_PesqCupomFiscal.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QSqlRecord>

TfrmPesqCupomFiscal::TfrmPesqCupomFiscal(const QSqlDatabase &banco, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmPesqCupomFiscal>()), m_banco(banco) {
  ui->setupUi(this);
  // At most nine digits, so a typed COO always fits in an int.
  ui->txtCOO->setValidator(new QIntValidator(0, 999999999, ui->txtCOO));
  ui->DBGrid1->setModel(&m_resultado);
  ui->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui->DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
  ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
  connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    // The sort becomes the clicked column's field name in the record, not the title shown.
    m_ordem = m_resultado.record().fieldName(coluna);
    btPesquisaClick();
  });
  connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  connect(ui->btPesquisa, &QPushButton::clicked, this, &TfrmPesqCupomFiscal::btPesquisaClick);
  connect(ui->btFechar, &QPushButton::clicked, this, &QDialog::reject);
  // Each keystroke in a filter runs a new search.
  for (QLineEdit *filtro : {ui->txtNroSerie, ui->txtCOO, ui->txtRazao, ui->txtEmpresa})
    connect(filtro, &QLineEdit::textChanged, this, &TfrmPesqCupomFiscal::btPesquisaClick);
  // No button is default, so Enter in a filter presses no button of its own accord.
  for (auto *botao : findChildren<QPushButton *>()) {
    botao->setAutoDefault(false);
    botao->setDefault(false);
  }
  // Every child that exists now gets the filter, including the grid.
  for (auto *filho : findChildren<QWidget *>())
    filho->installEventFilter(this);
  teclasPesquisa(this, ui->DBGrid1);
  // The first search runs with empty filters and the initial sort.
  btPesquisaClick();
}

TfrmPesqCupomFiscal::~TfrmPesqCupomFiscal() = default;

FiltroPesquisaCupons TfrmPesqCupomFiscal::filtro() const {
  bool ok = false;
  // An empty COO fails toInt and sends no COO filter, while "0" filters on COO 0.
  const int coo = ui->txtCOO->text().toInt(&ok);
  return {ui->txtNroSerie->text(), ok ? std::optional(coo) : std::nullopt, ui->txtRazao->text(),
          ui->txtEmpresa->text()};
}

void TfrmPesqCupomFiscal::btPesquisaClick() {
  QSqlQuery consulta(m_banco);
  QString erro;
  // On failure the message shows and the grid keeps its previous result.
  if (!pesquisaCupons(m_banco, filtro(), m_ordem, consulta, &erro)) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  m_resultado.setQuery(std::move(consulta));
  m_carga.inicia();
  const QStringList titulos{QStringLiteral("Nro. Série"), QStringLiteral("COO"), QStringLiteral("Cliente"),
                            QStringLiteral("Empresa")};
  for (int coluna = 0; coluna < m_resultado.columnCount(); ++coluna) {
    // Only the first four columns get titles; columns from ColunasVisiveisPesquisaCupons on are
    // hidden but still in each record.
    if (coluna < titulos.size())
      m_resultado.setHeaderData(coluna, Qt::Horizontal, titulos[coluna]);
    ui->DBGrid1->setColumnHidden(coluna, coluna >= ColunasVisiveisPesquisaCupons);
  }
  // The serial and the COO show whole; the customer as far as a third of the grid; the company takes the rest.
  for (int coluna = 0; coluna < 3 && coluna < m_resultado.columnCount(); ++coluna)
    ui->DBGrid1->resizeColumnToContents(coluna);
  // Example: with a 600-wide grid the cap is max(160, 200) = 200, so a 300-wide customer column
  // becomes 200, while a 120-wide one stays 120 unless the title needs more.
  ui->DBGrid1->setColumnWidth(2, qBound(ui->DBGrid1->horizontalHeader()->sectionSizeHint(2),
                                        ui->DBGrid1->columnWidth(2), qMax(160, ui->DBGrid1->width() / 3)));
  // The first row is made current, so Enter or chave has a row at once.
  if (m_resultado.rowCount() > 0)
    ui->DBGrid1->setCurrentIndex(m_resultado.index(0, 0));
}

std::optional<ChaveCupom> TfrmPesqCupomFiscal::chave() const {
  // An invalid current index gives row -1, which returns nullopt.
  const int linha = ui->DBGrid1->currentIndex().row();
  if (linha < 0 || linha >= m_resultado.rowCount())
    return std::nullopt;
  const QSqlRecord r = m_resultado.record(linha);
  return ChaveCupom{r.value(QStringLiteral("EmpresaID")).toInt(), r.value(QStringLiteral("ECFEmpresaID")).toInt(),
                    r.value(QStringLiteral("COO")).toInt()};
}

bool TfrmPesqCupomFiscal::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() == QEvent::KeyPress) {
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    // Page Down from any child but the grid moves the focus there; inside the grid it pages as
    // usual.
    if (tecla->key() == Qt::Key_PageDown && objeto != ui->DBGrid1) {
      ui->DBGrid1->setFocus();
      return true;
    }
    // Only Enter in the grid chooses; elsewhere it goes on to the widget.
    if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && objeto == ui->DBGrid1) {
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}
