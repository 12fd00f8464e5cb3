/*
 * Lets the user pick a product from a grid filtered by company number, description and code. Every
 * filter change, the search button and a click on a column title run btPesquisaClick. That call
 * fills qrPesquisa through PesquisaProdutos in the order m_ordem, starts the gradual reading of
 * the rest and shows only the company, code, description and unit columns. No search runs on
 * construction, but defineEmpresa starts the first one by setting the company field. Enter or a
 * double click accepts, and the caller reads produtoEscolhido.
 */
#include "registers/telas/PesqProdutos.h"

#include "core/telas/Mensagem.h"
#include "core/telas/TeclasPesquisa.h"
#include "ui_PesqProdutos.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

TfrmPesqProdutos::TfrmPesqProdutos(TdmDados &dados, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmPesqProdutos>()), m_dados(dados) {
  ui->setupUi(this);
  // Up to nine digits or nothing, so a present company always converts to an int and an empty
  // field means any company.
  ui->txtEmpresa->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ui->txtEmpresa));
  ui->DBGrid1->setModel(&qrPesquisa);
  ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
  ui->DBGrid1->verticalHeader()->hide();
  for (QWidget *filtro : {static_cast<QWidget *>(ui->txtEmpresa), static_cast<QWidget *>(ui->txtDescricao),
                          static_cast<QWidget *>(ui->txtCodigo), static_cast<QWidget *>(ui->DBGrid1),
                          static_cast<QWidget *>(ui->btPesquisa), static_cast<QWidget *>(ui->btFechar)})
    filtro->installEventFilter(this);
  teclasPesquisa(this, ui->DBGrid1);
  for (QLineEdit *filtro : {ui->txtEmpresa, ui->txtDescricao, ui->txtCodigo})
    connect(filtro, &QLineEdit::textChanged, this, &TfrmPesqProdutos::btPesquisaClick);
  connect(ui->btPesquisa, &QAbstractButton::clicked, this, &TfrmPesqProdutos::btPesquisaClick);
  connect(ui->btFechar, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmPesqProdutos::ordenaPor);
}

TfrmPesqProdutos::~TfrmPesqProdutos() = default;

void TfrmPesqProdutos::defineEmpresa(int empresa, bool fixa) {
  // A company of 0 or less clears the field, and setText fires textChanged, which runs a search.
  ui->txtEmpresa->setText(empresa > 0 ? QString::number(empresa) : QString());
  ui->txtEmpresa->setEnabled(!fixa);
}

void TfrmPesqProdutos::btPesquisaClick() {
  FiltroProdutos filtro;
  bool numero = false;
  // toInt fails on an empty field, which leaves filtro.empresa unset.
  const int empresa = ui->txtEmpresa->text().toInt(&numero);
  if (numero)
    filtro.empresa = empresa;
  filtro.descricao = ui->txtDescricao->text();
  filtro.codigo = ui->txtCodigo->text();
  filtro.ordem = m_ordem;
  if (QString erro; !PesquisaProdutos(m_dados.conPrincipal, filtro, qrPesquisa, &erro)) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  m_carga.inicia();
  arrumaGrade();
}

void TfrmPesqProdutos::arrumaGrade() {
  static const std::pair<const char *, const char *> titulos[] = {
      {"EmpresaID", "Empresa"}, {"Codigo", "Código"}, {"Descricao", "Produto"}, {"Unidade", "Unidade"}};
  const QSqlRecord campos = qrPesquisa.record();
  // Every column starts hidden and only the four titled ones are shown, so the other fields stay
  // readable through produtoEscolhido.
  for (int coluna = 0; coluna < campos.count(); ++coluna)
    ui->DBGrid1->setColumnHidden(coluna, true);
  for (const auto &[campo, titulo] : titulos) {
    const int coluna = campos.indexOf(QLatin1String(campo));
    qrPesquisa.setHeaderData(coluna, Qt::Horizontal, QString::fromUtf8(titulo));
    ui->DBGrid1->setColumnHidden(coluna, false);
  }
  // The description column takes the width the other columns leave.
  ui->DBGrid1->horizontalHeader()->setSectionResizeMode(campos.indexOf(QStringLiteral("Descricao")),
                                                        QHeaderView::Stretch);
  // The first row becomes current at the description, so Enter picks it at once.
  if (qrPesquisa.rowCount() > 0)
    ui->DBGrid1->setCurrentIndex(qrPesquisa.index(0, campos.indexOf(QStringLiteral("Descricao"))));
}

void TfrmPesqProdutos::ordenaPor(int coluna) {
  // An index beyond the record gives an empty name and leaves the order as it was.
  const QString campo = qrPesquisa.record().fieldName(coluna);
  if (campo.isEmpty())
    return;
  m_ordem = campo;
  btPesquisaClick();
}

QSqlRecord TfrmPesqProdutos::produtoEscolhido() const {
  const int linha = ui->DBGrid1->currentIndex().row();
  // No current row gives an empty record.
  if (linha < 0 || linha >= qrPesquisa.rowCount())
    return {};
  return qrPesquisa.record(linha);
}

bool TfrmPesqProdutos::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() == QEvent::KeyPress) {
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    // PageDown from a filter or a button moves the focus to the grid, and Enter on the grid
    // accepts.
    if (tecla->key() == Qt::Key_PageDown && objeto != ui->DBGrid1) {
      ui->DBGrid1->setFocus();
      return true;
    }
    if (objeto == ui->DBGrid1 && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}
