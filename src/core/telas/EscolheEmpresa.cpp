/*
 * Company chooser that shows m_dados.qrPesqEmpresa through a proxy that renames two column
 * headers. It keeps the grid's current row and the data module's current company in step in both
 * directions. Moving in the grid calls posicionaEmpresa. empresaAtualMudou and a model reset call
 * mostraEmpresaAtual, which moves the grid while m_sincronizando is set so the move is not sent
 * back. Enter, a double click and the confirm button only close the dialog, because the choice is
 * already made by moving.
 */
#include "core/telas/EscolheEmpresa.h"

#include "ui_EscolheEmpresa.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QSqlRecord>

namespace {

// The shared company list with the grid's own column titles.
class TitulosEmpresas : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // Only horizontal display-role headers are renamed: EmpresaID to "Código" and RazaoSocial to
  // "Razão Social"; every other header passes through unchanged.
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override {
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole) {
      const QString campo = sourceModel()->headerData(secao, orientacao, papel).toString();
      if (campo == u"EmpresaID")
        return QStringLiteral("Código");
      if (campo == u"RazaoSocial")
        return QStringLiteral("Razão Social");
    }
    return QIdentityProxyModel::headerData(secao, orientacao, papel);
  }
};

} // namespace

TfrmEscolheEmpresa::TfrmEscolheEmpresa(TdmDados &dados, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmEscolheEmpresa>()), m_dados(dados),
      m_empresas(new TitulosEmpresas(this)) {
  ui->setupUi(this);
  // The query belongs to m_dados, held by reference, so the data module must outlive this dialog.
  m_empresas->setSourceModel(&m_dados.qrPesqEmpresa);
  ui->grdEmpresas->setModel(m_empresas);
  arrumaColunas();
  mostraEmpresaAtual();
  ui->grdEmpresas->installEventFilter(this);

  // This is connected after the first mostraEmpresaAtual, so opening the dialog never repositions
  // the company.
  connect(ui->grdEmpresas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &atual) {
            // Skipping the row that is already current avoids a round trip through
            // posicionaEmpresa and empresaAtualMudou.
            if (!m_sincronizando && atual.isValid() && atual.row() != m_dados.linhaEmpresa())
              m_dados.posicionaEmpresa(atual.row());
          });
  connect(&m_dados, &TdmDados::empresaAtualMudou, this, &TfrmEscolheEmpresa::mostraEmpresaAtual);
  // A requery may change both the columns and the current row, so both are set again.
  connect(m_empresas, &QAbstractItemModel::modelReset, this, [this] {
    arrumaColunas();
    mostraEmpresaAtual();
  });
  connect(ui->grdEmpresas, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  connect(ui->btnConfirma, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(ui->btnCancela, &QAbstractButton::clicked, this, &QDialog::reject);
}

TfrmEscolheEmpresa::~TfrmEscolheEmpresa() = default;

// Columns are found by name in the query's record. A name that is missing gives -1, which no
// column equals, so only the other named column stays visible.
void TfrmEscolheEmpresa::arrumaColunas() {
  const QSqlRecord campos = m_dados.qrPesqEmpresa.record();
  const int codigo = campos.indexOf(QStringLiteral("EmpresaID"));
  const int razao = campos.indexOf(QStringLiteral("RazaoSocial"));
  auto *grade = ui->grdEmpresas;
  for (int coluna = 0; coluna < m_empresas->columnCount(); ++coluna)
    grade->setColumnHidden(coluna, coluna != codigo && coluna != razao);
  if (codigo >= 0)
    grade->setColumnWidth(codigo, 70);
}

void TfrmEscolheEmpresa::mostraEmpresaAtual() {
  const int linha = m_dados.linhaEmpresa();
  // Without a RazaoSocial column, qMax puts the current cell in column 0.
  const int coluna = m_dados.qrPesqEmpresa.record().indexOf(QStringLiteral("RazaoSocial"));
  m_sincronizando = true;
  // A row out of range, such as -1 when no company is current, leaves the grid's current cell as
  // it was.
  if (linha >= 0 && linha < m_empresas->rowCount())
    ui->grdEmpresas->setCurrentIndex(m_empresas->index(linha, qMax(coluna, 0)));
  m_sincronizando = false;
}

bool TfrmEscolheEmpresa::eventFilter(QObject *objeto, QEvent *evento) {
  // Enter on the grid is handled here, before the view uses it, so it closes the dialog with the
  // current row.
  if (objeto == ui->grdEmpresas && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}
