/*
 * Lets the user pick a company from a grid that is queried again on every change of the code,
 * name, trade name, address, district or city filters. pesquisa builds a FiltroEmpresas from the
 * fields and from the sort column chosen by a header click. It runs the filter on the main
 * connection, replaces the model's query and then reads the remaining rows gradually. Enter or a
 * double click on the grid accepts the dialog, and the caller reads empresaEscolhida, which is 0
 * when no row is current.
 */
#include "registers/telas/PesqEmpresas.h"

#include "core/telas/Mensagem.h"
#include "core/telas/TeclasPesquisa.h"
#include "registers/Empresas.h"
#include "ui_PesqEmpresas.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QSqlError>
#include <QSqlRecord>

TfrmPesqEmpresas::TfrmPesqEmpresas(TdmDados &dados, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmPesqEmpresas>()), m_dados(dados) {
  ui->setupUi(this);
  // Limits the code to 1 through 999999999, which always fits an int.
  ui->txtCodigo->setValidator(new QIntValidator(1, 999999999, ui->txtCodigo));
  // The city list shared through TdmDados is loaded first when its query has not run yet.
  if (!m_dados.qrPesqCidades.query().isActive())
    m_dados.atualizaListas();
  const QSqlQueryModel &cidades = m_dados.qrPesqCidades;
  const int colID = cidades.record().indexOf(QStringLiteral("MunicipioID"));
  const int colNome = cidades.record().indexOf(QStringLiteral("Nome"));
  // An empty first entry with data 0 stands for no city, and pesquisa sends that 0 as municipioID.
  ui->lkCidade->addItem(QString(), 0);
  for (int linha = 0; linha < cidades.rowCount(); ++linha)
    ui->lkCidade->addItem(cidades.index(linha, colNome).data().toString(), cidades.index(linha, colID).data());

  ui->grdEmpresas->setModel(&m_modelo);
  ui->grdEmpresas->horizontalHeader()->setSectionsClickable(true);
  connect(ui->grdEmpresas->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
    const QStringList colunas = colunasPesquisaEmpresas();
    // The clicked section is taken as an index into colunasPesquisaEmpresas, so a section beyond
    // that list leaves the order unchanged.
    if (secao >= 0 && secao < colunas.size()) {
      m_ordem = colunas[secao];
      pesquisa();
    }
  });
  connect(ui->grdEmpresas, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  connect(ui->btPesquisa, &QAbstractButton::clicked, this, &TfrmPesqEmpresas::pesquisa);
  connect(ui->btFechar, &QAbstractButton::clicked, this, &QDialog::reject);
  for (QLineEdit *entrada : {ui->txtCodigo, ui->txtRazaoSocial, ui->txtFantasia, ui->txtEndereco, ui->txtBairro}) {
    connect(entrada, &QLineEdit::textChanged, this, &TfrmPesqEmpresas::pesquisa);
    entrada->installEventFilter(this);
  }
  connect(ui->lkCidade, &QComboBox::currentIndexChanged, this, &TfrmPesqEmpresas::pesquisa);
  ui->lkCidade->installEventFilter(this);
  ui->grdEmpresas->installEventFilter(this);
  teclasPesquisa(this, ui->grdEmpresas);
  pesquisa();
  ui->txtCodigo->setFocus();
}

TfrmPesqEmpresas::~TfrmPesqEmpresas() = default;

void TfrmPesqEmpresas::pesquisa() {
  FiltroEmpresas filtro;
  bool ok = false;
  // With an empty field toInt fails, so filtro.codigo stays unset rather than becoming 0.
  const int codigo = ui->txtCodigo->text().toInt(&ok);
  if (ok)
    filtro.codigo = codigo;
  filtro.razaoSocial = ui->txtRazaoSocial->text();
  filtro.fantasia = ui->txtFantasia->text();
  filtro.endereco = ui->txtEndereco->text();
  filtro.bairro = ui->txtBairro->text();
  filtro.municipioID = ui->lkCidade->currentData().toInt();
  filtro.ordem = m_ordem;
  QSqlQuery consulta(m_dados.conPrincipal);
  // On a database error the previous result stays in the grid and the error text is shown.
  if (!pesquisaEmpresas(consulta, filtro)) {
    Mensagem(consulta.lastError().text(), QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  m_modelo.setQuery(std::move(consulta));
  m_carga.inicia();
  // Titles go by position, so they must follow the column order of the query that pesquisaEmpresas
  // builds.
  const QStringList titulos = {QStringLiteral("Código"),   QStringLiteral("Razão Social"), QStringLiteral("Fantasia"),
                               QStringLiteral("Telefone"), QStringLiteral("Endereço"),     QStringLiteral("Bairro"),
                               QStringLiteral("Cidade"),   QStringLiteral("CEP")};
  for (int coluna = 0; coluna < titulos.size(); ++coluna)
    m_modelo.setHeaderData(coluna, Qt::Horizontal, titulos[coluna]);
  // Making the first row current lets Enter choose it without first moving to it.
  if (m_modelo.rowCount() > 0)
    ui->grdEmpresas->setCurrentIndex(m_modelo.index(0, 0));
}

int TfrmPesqEmpresas::empresaEscolhida() const {
  const int linha = ui->grdEmpresas->currentIndex().row();
  // An empty grid or no current row gives 0.
  if (linha < 0 || linha >= m_modelo.rowCount())
    return 0;
  return m_modelo.record(linha).value(QStringLiteral("EmpresaID")).toInt();
}

bool TfrmPesqEmpresas::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() != QEvent::KeyPress)
    return QDialog::eventFilter(objeto, evento);
  const auto *tecla = static_cast<QKeyEvent *>(evento);
  // Enter on the grid accepts. PageDown in any filter field or in the city list moves the focus
  // into the grid instead.
  if (objeto == ui->grdEmpresas && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
    accept();
    return true;
  }
  if (objeto != ui->grdEmpresas && tecla->key() == Qt::Key_PageDown) {
    ui->grdEmpresas->setFocus();
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}
