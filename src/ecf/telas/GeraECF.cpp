/*
 * The dialog that writes a company's ECF files for a printer and a period. The company combo shows
 * the data module's company query and moves that module's current company when it changes.
 * empresaEscolhida then selects the first printer, if there is one. Enter moves through the fields
 * in order and F2 opens the company search, both handled in eventFilter. The button checks the
 * company and both dates, then GeraArquivoECF builds one request from the screen, checks it, asks
 * for a folder and writes the files under a progress window.
 */
#include "ecf/telas/GeraECF.h"

#include "core/telas/CursorOcupado.h"
#include "core/telas/Lista.h"
#include "core/telas/Mensagem.h"
#include "core/telas/Progresso.h"
#include "ecf/ArquivoECF.h"
#include "ui_GeraECF.h"

#include <QAbstractItemView>
#include <QDir>
#include <QKeyEvent>
#include <QSqlRecord>

TfrmGeraECF::TfrmGeraECF(TdmDados &dados, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmGeraECF>()), m_dados(dados) {
  ui->setupUi(this);

  // The combo's rows are the rows of qrPesqEmpresa itself, so pedidoDaTela can read EmpresaID from
  // the record at the combo's current index.
  ui->lkEmpresa->setModel(&m_dados.qrPesqEmpresa);
  ui->lkEmpresa->setModelColumn(m_dados.qrPesqEmpresa.record().indexOf(QStringLiteral("RazaoSocial")));
  // Only the drop-down list is widened, so long company names show whole while the combo keeps its
  // own width.
  ui->lkEmpresa->view()->setMinimumWidth(400);
  ui->lkECFEmpresa->setModel(&m_dados.qrPesqECFsEmpresa);
  ui->lkECFEmpresa->view()->setMinimumWidth(400);
  // The printer list follows the data module's current company.
  ui->lkEmpresa->setCurrentIndex(m_dados.linhaEmpresa());
  // Called directly because the index was set before the connect below, so no slot saw that first
  // change.
  empresaEscolhida(m_dados.linhaEmpresa());
  connect(ui->lkEmpresa, &QComboBox::currentIndexChanged, this, [this](int linha) {
    // Only a real change of row moves the data module: no company (-1), or the row it already has,
    // leaves it alone. The printer combo is reset either way.
    if (linha >= 0 && linha != m_dados.linhaEmpresa())
      m_dados.posicionaEmpresa(linha);
    empresaEscolhida(linha);
  });

  // The month of the day 20 days ago, from its first day.
  const QDate base = QDate::currentDate().addDays(-20);
  // Example: on 10 March, base is 19 February and the period starts on 1 February; on 25 March,
  // base is 5 March and it starts on 1 March.
  const QDate inicio(base.year(), base.month(), 1);
  ui->dtIni->defineNome(QStringLiteral("De"));
  ui->dtFim->defineNome(QStringLiteral("Até"));
  // Both ends start on the same first day, so the default period is that one day.
  for (CampoData *campo : {ui->dtIni, ui->dtFim})
    campo->setDate(inicio);
  connect(ui->btnHojeIni, &QAbstractButton::clicked, this, [this] { ui->dtIni->setDate(QDate::currentDate()); });
  // An empty QDate is invalid, and btnGerarClick refuses it with the message for that date.
  connect(ui->btnLimparIni, &QAbstractButton::clicked, this, [this] { ui->dtIni->setDate(QDate()); });
  connect(ui->btnHojeFim, &QAbstractButton::clicked, this, [this] { ui->dtFim->setDate(QDate::currentDate()); });
  connect(ui->btnLimparFim, &QAbstractButton::clicked, this, [this] { ui->dtFim->setDate(QDate()); });

  // The filter sees the keys of both combos, the open company list, both dates and the button
  // before they do.
  for (QWidget *campo : {static_cast<QWidget *>(ui->lkEmpresa), static_cast<QWidget *>(ui->lkEmpresa->view()),
                         static_cast<QWidget *>(ui->lkECFEmpresa), static_cast<QWidget *>(ui->dtIni),
                         static_cast<QWidget *>(ui->dtFim), static_cast<QWidget *>(ui->btnGerar)})
    campo->installEventFilter(this);
  ui->lkEmpresa->setFocus();

  connect(ui->btnGerar, &QAbstractButton::clicked, this, &TfrmGeraECF::btnGerarClick);
  connect(ui->btnSair, &QAbstractButton::clicked, this, &QDialog::reject);
  // The layout's natural size, made at least 520 wide, then fixed.
  setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
}

TfrmGeraECF::~TfrmGeraECF() = default;

void TfrmGeraECF::empresaEscolhida(int linha) {
  // The shown column is looked up by name in the printer query's current record on every change of
  // company.
  ui->lkECFEmpresa->setModelColumn(m_dados.qrPesqECFsEmpresa.record().indexOf(QStringLiteral("Descricao")));
  // Example: with a company chosen and three printers, the first printer is selected. With no
  // company or no printer the index is -1, and pedidoDaTela then sends printer 0.
  ui->lkECFEmpresa->setCurrentIndex(linha >= 0 && m_dados.qrPesqECFsEmpresa.rowCount() > 0 ? 0 : -1);
}

void TfrmGeraECF::keyPressEvent(QKeyEvent *evento) {
  // Only a bare F2 that reaches the dialog itself opens the company search; the combo's own F2 is
  // taken earlier in eventFilter.
  if (evento->key() == Qt::Key_F2 && evento->modifiers() == Qt::NoModifier) {
    lkEmpresaF2();
    return;
  }
  QDialog::keyPressEvent(evento);
}

bool TfrmGeraECF::eventFilter(QObject *objeto, QEvent *evento) {
  // Only key presses are handled; every other event goes on to QDialog.
  if (evento->type() != QEvent::KeyPress)
    return QDialog::eventFilter(objeto, evento);
  const int tecla = static_cast<QKeyEvent *>(evento)->key();
  // The open list is hidden before the search dialog opens over it.
  if (tecla == Qt::Key_F2 && (objeto == ui->lkEmpresa || objeto == ui->lkEmpresa->view())) {
    ui->lkEmpresa->hidePopup();
    lkEmpresaF2();
    return true;
  }
  // Enter goes on to the next field: company, printer, start, end, then the button that writes the files,
  // where it writes them.
  if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && objeto != ui->lkEmpresa->view()) {
    // The open company list was left out above, so Enter there still picks the highlighted
    // company. On the button Enter clicks it, and from the end date it moves to the button.
    if (objeto == ui->btnGerar)
      ui->btnGerar->click();
    else if (objeto == ui->lkEmpresa)
      ui->lkECFEmpresa->setFocus();
    else if (objeto == ui->lkECFEmpresa)
      ui->dtIni->setFocus();
    else if (objeto == ui->dtIni)
      ui->dtFim->setFocus();
    else
      ui->btnGerar->setFocus();
    // The key is consumed in each case, so no filtered widget ever sees Enter.
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmGeraECF::lkEmpresaF2() { pesquisaEmpresa(ui->lkEmpresa, m_dados); }

void TfrmGeraECF::btnGerarClick() {
  const QString atencao = QStringLiteral("Atenção");
  // Index -1 means no company is chosen.
  if (ui->lkEmpresa->currentIndex() < 0) {
    Mensagem(QStringLiteral("Selecione a empresa que deseja gerar o arquivo."), atencao, Icone::Aviso);
    ui->lkEmpresa->setFocus();
    return;
  }
  // An impossible date is refused naming its field; an empty one with the screen's own message.
  if (!ui->dtIni->confere() || !ui->dtFim->confere())
    return;
  // A date that passes confere can still be empty, for example after its Limpar button.
  if (!ui->dtIni->date().isValid()) {
    Mensagem(QStringLiteral("Selecione a Data Inicial para gerar o arquivo."), atencao, Icone::Aviso);
    ui->dtIni->setFocus();
    return;
  }
  if (!ui->dtFim->date().isValid()) {
    Mensagem(QStringLiteral("Selecione a Data Final para gerar o arquivo."), atencao, Icone::Aviso);
    ui->dtFim->setFocus();
    return;
  }
  GeraArquivoECF();
}

void TfrmGeraECF::GeraArquivoECF() {
  // The request is read from the screen once; the same one is checked and then written.
  const PedidoECF pedido = pedidoDaTela();
  // The period and the key are checked before the folder is asked for.
  if (const ResultadoECF conferido = confereECF(pedido); conferido.situacao != SituacaoECF::Sucesso) {
    mostra(desfechoECF(conferido));
    // After ChaveRecusada the focus stays where it is; any other refusal moves it to the start
    // date.
    if (conferido.situacao != SituacaoECF::ChaveRecusada)
      ui->dtIni->setFocus();
    return;
  }
  const QString pasta = EscolheArquivo(
      {TipoEscolha::Pasta, QStringLiteral("Selecione o local que deseja salvar o arquivo"), QDir::homePath(), {}});
  // An empty path is taken as a cancel, and nothing is written.
  if (pasta.isEmpty()) {
    Mensagem(QStringLiteral("Geração cancelada pelo usuário!"), QStringLiteral("Atenção"), Icone::Aviso);
    return;
  }

  // Declared outside the block so that the progress window and the busy cursor end at the block's
  // close, before the outcome message is shown.
  ResultadoECF resultado;
  {
    // Progress only now that the folder was chosen.
    Progresso progresso(this, QStringLiteral("Gerando os arquivos do ECF..."));
    CursorOcupado ocupado;
    resultado = geraECF(m_dados.conPrincipal, pedido, pasta,
                        [&progresso](int feitos, int total) { progresso.passo(feitos, total); });
    progresso.termina();
  }
  mostra(desfechoECF(resultado));
}

PedidoECF TfrmGeraECF::pedidoDaTela() const {
  // The program's config file supplies both the key file and the constants.
  const QString conf = m_dados.caminhos().arquivoConfigPrograma;
  PedidoECF pedido;
  pedido.empresa =
      m_dados.qrPesqEmpresa.record(ui->lkEmpresa->currentIndex()).value(QStringLiteral("EmpresaID")).toInt();
  const int ecf = ui->lkECFEmpresa->currentIndex();
  // No printer chosen sends 0 instead of a row's ECFEmpresaID.
  pedido.ecf = ecf < 0 ? 0 : m_dados.qrPesqECFsEmpresa.record(ecf).value(QStringLiteral("ECFEmpresaID")).toInt();
  pedido.inicio = ui->dtIni->date();
  pedido.fim = ui->dtFim->date();
  pedido.arquivoChave = arquivoChaveEAD(conf);
  pedido.constantes = leConstantesECF(conf);
  return pedido;
}
