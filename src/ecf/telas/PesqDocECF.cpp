/*
 * The ECF document search dialog, working like the cupom search but with a kind filter. The kind
 * combo is filled from the data module's document types, whose query is refreshed first if it has
 * not run. Each filter change, title click or button press runs btPesquisaClick, which asks
 * pesquisaDocumentosECF for a query and resets the grid. Every child's keys pass through
 * eventFilter: Delete empties the kind, Page Down jumps to the grid and Enter in the grid accepts.
 */
#include "ecf/telas/PesqDocECF.h"

#include "core/telas/Campos.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TeclasPesquisa.h"
#include "ui_PesqDocECF.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QSqlRecord>

TfrmPesqDocECF::TfrmPesqDocECF(TdmDados &dados, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmPesqDocECF>()), m_banco(dados.conPrincipal) {
  ui->setupUi(this);
  ui->txtCOO->setValidator(new QIntValidator(0, 999999999, ui->txtCOO));
  // If the types query is not active, atualizaListas runs before its rows are read.
  if (!dados.qrPesqTiposDocumento.query().isActive())
    dados.atualizaListas();
  for (int i = 0; i < dados.qrPesqTiposDocumento.rowCount(); ++i) {
    const QSqlRecord r = dados.qrPesqTiposDocumento.record(i);
    // DescTipo is shown and Sigla is kept as item data; filtro sends the Sigla.
    ui->lkTipoDocumento->addItem(r.value(QStringLiteral("DescTipo")).toString(), r.value(QStringLiteral("Sigla")));
  }
  // No kind is chosen at first, so the first search has no kind filter.
  ui->lkTipoDocumento->setCurrentIndex(-1);
  larguraMinima(ui->lkTipoDocumento, 24);
  ui->DBGrid1->setModel(&m_resultado);
  ui->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui->DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
  // The sort becomes the clicked column's field name in the record, not the title shown.
  connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    m_ordem = m_resultado.record().fieldName(coluna);
    btPesquisaClick();
  });
  connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  connect(ui->btPesquisa, &QPushButton::clicked, this, &TfrmPesqDocECF::btPesquisaClick);
  connect(ui->btFechar, &QPushButton::clicked, this, &QDialog::reject);
  // Each keystroke in a text filter runs a new search.
  for (QLineEdit *filtro : {ui->txtNroSerie, ui->txtCOO, ui->txtEmpresa})
    connect(filtro, &QLineEdit::textChanged, this, &TfrmPesqDocECF::btPesquisaClick);
  // Clearing the kind to -1 also fires this signal, so Delete searches again.
  connect(ui->lkTipoDocumento, &QComboBox::currentIndexChanged, this, &TfrmPesqDocECF::btPesquisaClick);
  // No button is default, so Enter in a filter presses no button of its own accord.
  for (auto *botao : findChildren<QPushButton *>()) {
    botao->setAutoDefault(false);
    botao->setDefault(false);
  }
  for (auto *filho : findChildren<QWidget *>())
    filho->installEventFilter(this);
  teclasPesquisa(this, ui->DBGrid1);
  // The first search runs with empty filters and the initial sort.
  btPesquisaClick();
}

TfrmPesqDocECF::~TfrmPesqDocECF() = default;

FiltroPesquisaDocumentosECF TfrmPesqDocECF::filtro() const {
  bool ok = false;
  // An empty COO fails toInt and sends no COO filter, while "0" filters on COO 0.
  const int coo = ui->txtCOO->text().toInt(&ok);
  return {ui->txtNroSerie->text(), ok ? std::optional(coo) : std::nullopt,
          ui->lkTipoDocumento->currentIndex() < 0 ? QString() : ui->lkTipoDocumento->currentData().toString(),
          ui->txtEmpresa->text()};
}

void TfrmPesqDocECF::btPesquisaClick() {
  QSqlQuery consulta(m_banco);
  QString erro;
  // On failure the message shows and the grid keeps its previous result.
  if (!pesquisaDocumentosECF(m_banco, filtro(), m_ordem, consulta, &erro)) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  m_resultado.setQuery(std::move(consulta));
  m_carga.inicia();
  const QStringList titulos{QStringLiteral("Nro. Série"), QStringLiteral("COO"), QStringLiteral("Empresa"),
                            QStringLiteral("Tipo do Documento")};
  // Only the first four columns get titles; columns from ColunasVisiveisPesquisaDocumentosECF on
  // are hidden but still in each record.
  for (int coluna = 0; coluna < m_resultado.columnCount(); ++coluna) {
    if (coluna < titulos.size())
      m_resultado.setHeaderData(coluna, Qt::Horizontal, titulos[coluna]);
    ui->DBGrid1->setColumnHidden(coluna, coluna >= ColunasVisiveisPesquisaDocumentosECF);
  }
  // Every title and value shows whole (the serial, the COO, the kind); the company's name as far as 260 points.
  for (int coluna = 0; coluna < ColunasVisiveisPesquisaDocumentosECF && coluna < m_resultado.columnCount(); ++coluna)
    ui->DBGrid1->resizeColumnToContents(coluna);
  // Example: with a title hint of 80, a 400-wide company column becomes 260 and a 150-wide one
  // stays 150. The check keeps this from running on a result with fewer than three columns.
  if (m_resultado.columnCount() > 2)
    ui->DBGrid1->setColumnWidth(
        2, qBound(ui->DBGrid1->horizontalHeader()->sectionSizeHint(2), ui->DBGrid1->columnWidth(2), 260));
  // The first row is made current, so Enter or chave has a row at once.
  if (m_resultado.rowCount() > 0)
    ui->DBGrid1->setCurrentIndex(m_resultado.index(0, 0));
}

std::optional<ChaveDocumentoECF> TfrmPesqDocECF::chave() const {
  // An invalid current index gives row -1, which returns nullopt.
  const int linha = ui->DBGrid1->currentIndex().row();
  if (linha < 0 || linha >= m_resultado.rowCount())
    return std::nullopt;
  const QSqlRecord r = m_resultado.record(linha);
  return ChaveDocumentoECF{r.value(QStringLiteral("EmpresaID")).toInt(),
                           r.value(QStringLiteral("ECFEmpresaID")).toInt(), r.value(QStringLiteral("COO")).toInt()};
}

bool TfrmPesqDocECF::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() == QEvent::KeyPress) {
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    // Delete empties the kind filter instead of editing the combo.
    if (tecla->key() == Qt::Key_Delete && objeto == ui->lkTipoDocumento) {
      ui->lkTipoDocumento->setCurrentIndex(-1);
      return true;
    }
    // Page Down from any child but the grid moves the focus there.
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
