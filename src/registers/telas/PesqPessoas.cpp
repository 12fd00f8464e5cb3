/*
 * Lets the user pick a participant from a grid filtered by code, name, trade name, CPF/CNPJ, state
 * registration, address, district and city. Each filter change, the search button and a click on a
 * column title run btPesquisaClick. That call builds FiltrosPessoas, queries the main connection
 * in the order held in Ordem and replaces qrPesquisa's query. It then starts the gradual reading
 * of the remaining rows and lays out the grid. The grid stays empty until the first search. Enter
 * or a double click on the grid accepts, and the caller then reads registroAtual.
 */
#include "registers/telas/PesqPessoas.h"

#include "core/telas/Mensagem.h"
#include "core/telas/TeclasPesquisa.h"
#include "registers/Pessoas.h"
#include "ui_PesqPessoas.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>

namespace {

// The grid's columns, in order, with their titles; the other columns of the result stay hidden.
const std::pair<const char *, const char *> ColunasGrade[] = {{"PessoaID", "Código"},     {"Nome", "Razão Social"},
                                                              {"Fantasia", "Fantasia"},   {"Telefone", "Telefone"},
                                                              {"CPF_CNPJ", "CNPJ / CPF"}, {"IE", "Ins. Estadual"},
                                                              {"Endereco", "Endereço"},   {"Bairro", "Bairro"},
                                                              {"Cidade", "Cidade"},       {"CEP", "CEP"}};

// The columns whose values have a known form, with the widest value of that form: they are as wide as it, so that
// a document or a registration shows whole while the code stays narrow.
const std::pair<const char *, const char *> LargurasGrade[] = {{"PessoaID", "000000"},
                                                               {"Telefone", "(00) 00000-0000"},
                                                               {"CPF_CNPJ", "00.000.000/0000-00"},
                                                               {"IE", "000.000.000.000"},
                                                               {"CEP", "00000-000"}};

// Return and the keypad's Enter both count.
bool ehEnter(const QKeyEvent *tecla) { return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter; }

} // namespace

TfrmPesqPessoas::TfrmPesqPessoas(TdmDados &dados, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmPesqPessoas>()), m_dados(dados) {
  ui->setupUi(this);
  // The city list in TdmDados is loaded when its query has not run yet, since the combo below
  // shows that model directly.
  if (!m_dados.qrPesqCidades.query().isActive())
    m_dados.atualizaListas();
  ui->DBLookupComboBox1->setModel(&m_dados.qrPesqCidades);
  ui->DBLookupComboBox1->setModelColumn(m_dados.qrPesqCidades.record().indexOf(QStringLiteral("Nome")));
  // Index -1 leaves the combo blank, which means no city filter.
  ui->DBLookupComboBox1->setCurrentIndex(-1);
  // Only non-negative whole numbers are accepted, and the field starts empty so no code filter
  // applies at first.
  ui->Edit1->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), ui->Edit1));
  ui->Edit1->clear();

  ui->DBGrid1->setModel(&qrPesquisa);
  QFont negrito = ui->DBGrid1->horizontalHeader()->font();
  negrito.setBold(true);
  ui->DBGrid1->horizontalHeader()->setFont(negrito);
  ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
  connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmPesqPessoas::DBGrid1TitleClick);
  connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);

  for (QLineEdit *filtro : {ui->Edit2, ui->Edit8, ui->Edit3, ui->Edit4, ui->Edit6, ui->Edit7, ui->Edit1})
    connect(filtro, &QLineEdit::textChanged, this, &TfrmPesqPessoas::btPesquisaClick);
  connect(ui->DBLookupComboBox1, &QComboBox::currentIndexChanged, this, &TfrmPesqPessoas::btPesquisaClick);
  connect(ui->btPesquisa, &QAbstractButton::clicked, this, &TfrmPesqPessoas::btPesquisaClick);
  connect(ui->btFechar, &QAbstractButton::clicked, this, &QDialog::reject);
  // eventFilter handles PageDown, Enter and the combo's Delete keys for these controls.
  for (QObject *controle :
       {static_cast<QObject *>(ui->Edit2), static_cast<QObject *>(ui->Edit8), static_cast<QObject *>(ui->Edit3),
        static_cast<QObject *>(ui->Edit4), static_cast<QObject *>(ui->Edit6), static_cast<QObject *>(ui->Edit7),
        static_cast<QObject *>(ui->DBLookupComboBox1), static_cast<QObject *>(ui->Edit1),
        static_cast<QObject *>(ui->DBGrid1), static_cast<QObject *>(ui->btPesquisa),
        static_cast<QObject *>(ui->btFechar)})
    controle->installEventFilter(this);
  teclasPesquisa(this, ui->DBGrid1);

  // Centres the dialog on the primary screen's free area, using the size it has before it is
  // shown.
  if (const QScreen *tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
}

TfrmPesqPessoas::~TfrmPesqPessoas() = default;

void TfrmPesqPessoas::btPesquisaClick() {
  FiltrosPessoas filtros;
  // An empty code field leaves filtros.codigo unset, and the validator keeps any other text a
  // number.
  if (!ui->Edit1->text().isEmpty())
    filtros.codigo = ui->Edit1->text().toInt();
  filtros.nome = ui->Edit2->text();
  filtros.cpfCnpj = ui->Edit3->text();
  filtros.ie = ui->Edit4->text();
  filtros.endereco = ui->Edit6->text();
  filtros.bairro = ui->Edit7->text();
  filtros.fantasia = ui->Edit8->text();
  // The combo shows qrPesqCidades itself, so its index is a row of that model, and -1 means no
  // city.
  const int cidade = ui->DBLookupComboBox1->currentIndex();
  if (cidade >= 0)
    filtros.municipioID = m_dados.qrPesqCidades.record(cidade).value(QStringLiteral("MunicipioID")).toInt();

  QSqlQuery consulta(m_dados.conPrincipal);
  QString erro;
  // On failure the grid keeps the previous result and the text from pesquisaPessoas is shown.
  if (!pesquisaPessoas(consulta, filtros, Ordem, &erro)) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  qrPesquisa.setQuery(std::move(consulta));
  m_carga.inicia();
  arrumaGrade();
  // The first row becomes current at the name column, so Enter picks it at once.
  if (qrPesquisa.rowCount() > 0)
    ui->DBGrid1->setCurrentIndex(qrPesquisa.index(0, qrPesquisa.record().indexOf(QStringLiteral("Nome"))));
}

void TfrmPesqPessoas::arrumaGrade() {
  const QSqlRecord colunas = qrPesquisa.record();
  auto *cabecalho = ui->DBGrid1->horizontalHeader();
  // Every column starts hidden and only those found in ColunasGrade are shown again. The extra
  // fields of the result stay readable through registroAtual without filling the grid.
  for (int coluna = 0; coluna < colunas.count(); ++coluna)
    ui->DBGrid1->setColumnHidden(coluna, true);
  int posicao = 0;
  for (const auto &[campo, titulo] : ColunasGrade) {
    const int coluna = colunas.indexOf(QLatin1String(campo));
    if (coluna < 0)
      continue;
    ui->DBGrid1->setColumnHidden(coluna, false);
    qrPesquisa.setHeaderData(coluna, Qt::Horizontal, QString::fromUtf8(titulo));
    // Each listed column is moved to the next visual position in list order. A field missing from
    // the result is skipped and takes no position: if Fantasia were absent, Telefone would take
    // visual position 2.
    cabecalho->moveSection(cabecalho->visualIndex(coluna), posicao++);
  }
  // exchange returns false only on the first call, so the widths are set once.
  if (std::exchange(m_largurasPostas, true))
    return; // the widths the user set are kept across searches
  const QFontMetrics valores(ui->DBGrid1->font());
  const QFontMetrics titulos(cabecalho->font());
  // The padding is four header margins.
  const int margem = 4 * ui->DBGrid1->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho);
  for (const auto &[campo, amostra] : LargurasGrade) {
    const int coluna = colunas.indexOf(QLatin1String(campo));
    if (coluna < 0)
      continue;
    const QString titulo = qrPesquisa.headerData(coluna, Qt::Horizontal).toString();
    // The width is the wider of the sample and the title, plus the margin. For CEP the sample
    // "00000-000" is wider than "CEP", so the sample sets the width, while for PessoaID the title
    // "Código" can be the wider one.
    ui->DBGrid1->setColumnWidth(
        coluna, qMax(valores.horizontalAdvance(QLatin1String(amostra)), titulos.horizontalAdvance(titulo)) + margem);
  }
}

void TfrmPesqPessoas::DBGrid1TitleClick(int coluna) {
  // coluna is the logical index the header reports, which stays the field's position in the record
  // even after sections were moved. An index beyond the record gives an empty name and is ignored.
  const QString campo = qrPesquisa.record().fieldName(coluna);
  if (campo.isEmpty())
    return;
  Ordem = campo;
  btPesquisaClick();
}

QSqlRecord TfrmPesqPessoas::registroAtual() const {
  const int linha = ui->DBGrid1->currentIndex().row();
  // No current row or an empty grid gives an empty QSqlRecord.
  if (linha < 0 || linha >= qrPesquisa.rowCount())
    return {};
  return qrPesquisa.record(linha);
}

bool TfrmPesqPessoas::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() != QEvent::KeyPress)
    return QDialog::eventFilter(objeto, evento);
  const auto *tecla = static_cast<QKeyEvent *>(evento);
  if (tecla->key() == Qt::Key_PageDown && objeto != ui->DBGrid1) {
    ui->DBGrid1->setFocus();
    return true;
  }
  if (objeto == ui->DBGrid1 && ehEnter(tecla)) {
    accept();
    return true;
  }
  // Delete or Backspace on the city combo sets it to -1, which fires currentIndexChanged and
  // searches again without a city.
  if (objeto == ui->DBLookupComboBox1 && (tecla->key() == Qt::Key_Delete || tecla->key() == Qt::Key_Backspace)) {
    ui->DBLookupComboBox1->setCurrentIndex(-1);
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}
