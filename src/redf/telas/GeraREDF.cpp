/*
 * Collects a company, a period and, for model 1, a kind of file, then passes them to geraREDF and
 * shows how it ended. The constructor fills the company list from qrPesqEmpresa, proposes the
 * dates and connects the buttons. btnGerarClick checks the company first and then the dates. It
 * sends model 2 straight to gera, and model 1 by the checked radio button; a retification first
 * goes through the nota chooser. gera builds a PedidoREDF, runs the generation under a busy cursor
 * and a progress box, and shows the outcome message.
 */
#include "redf/telas/GeraREDF.h"

#include "core/telas/CursorOcupado.h"
#include "core/telas/Lista.h"
#include "core/telas/Mensagem.h"
#include "core/telas/Progresso.h"
#include "redf/ArquivoREDF.h"
#include "redf/telas/EscolheNFRetificacao.h"
#include "ui_GeraREDF.h"

#include <QAbstractItemView>
#include <QDir>
#include <QKeyEvent>
#include <QSqlRecord>
#include <optional>

TfrmGeraREDF::TfrmGeraREDF(TdmDados &dados, int modelo, QWidget *parent)
    : QDialog(parent), Modelo(modelo), ui(std::make_unique<Ui::TfrmGeraREDF>()), m_dados(dados) {
  ui->setupUi(this);
  setWindowTitle(QStringLiteral("Geração do Arquivo da NF Paulista - Mod. %1").arg(Modelo));
  // The kind of model-1 file is chosen in this box, so with model 2 it is hidden and the dialog is
  // 200 high instead of 268.
  ui->gbTipo->setVisible(Modelo == 1);
  resize(width(), Modelo == 1 ? 268 : 200);

  ui->lkEmpresa->setModel(&m_dados.qrPesqEmpresa);
  ui->lkEmpresa->setModelColumn(m_dados.qrPesqEmpresa.record().indexOf(QStringLiteral("RazaoSocial")));
  // The only company is the one the file is for; with more, the user chooses.
  ui->lkEmpresa->setCurrentIndex(m_dados.qrPesqEmpresa.rowCount() == 1 ? 0 : -1);
  ui->lkEmpresa->view()->setMinimumWidth(400);
  // The filter goes on both the combo and its popup view so that eventFilter sees F2 whether or
  // not the list is open.
  ui->lkEmpresa->installEventFilter(this);
  ui->lkEmpresa->view()->installEventFilter(this);
  ui->lkEmpresa->setFocus();

  // Both dates start from the period that periodoProposto derives from today's date.
  const PeriodoREDF proposto = periodoProposto(QDate::currentDate());
  ui->dtIni->defineNome(QStringLiteral("Data Inicial"));
  ui->dtFim->defineNome(QStringLiteral("Data Final"));
  // The date fields are filtered so that eventFilter can turn Enter into a move to the next field.
  for (CampoData *campo : {ui->dtIni, ui->dtFim})
    campo->installEventFilter(this);
  ui->dtIni->setDate(proposto.inicio);
  ui->dtFim->setDate(proposto.fim);

  connect(ui->btnGerar, &QAbstractButton::clicked, this, &TfrmGeraREDF::btnGerarClick);
  connect(ui->btnSair, &QAbstractButton::clicked, this, &QDialog::reject);
}

TfrmGeraREDF::~TfrmGeraREDF() = default;

void TfrmGeraREDF::keyPressEvent(QKeyEvent *evento) {
  // The company search is the screen's only one: F2 opens it from any field.
  if (evento->key() == Qt::Key_F2 && evento->modifiers() == Qt::NoModifier) {
    lkEmpresaF2();
    return;
  }
  QDialog::keyPressEvent(evento);
}

bool TfrmGeraREDF::eventFilter(QObject *objeto, QEvent *evento) {
  // F2 on the combo or its open list closes the popup before the search opens, and returning true
  // keeps the key from going any further.
  if (evento->type() == QEvent::KeyPress && (objeto == ui->lkEmpresa || objeto == ui->lkEmpresa->view()) &&
      static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F2) {
    ui->lkEmpresa->hidePopup();
    lkEmpresaF2();
    return true;
  }
  if (evento->type() == QEvent::KeyPress && (objeto == ui->dtIni || objeto == ui->dtFim)) {
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    // Return and Enter in a date field move the focus on and are consumed, so the dialog never
    // receives them.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmGeraREDF::lkEmpresaF2() { pesquisaEmpresa(ui->lkEmpresa, m_dados); }

void TfrmGeraREDF::btnGerarClick() {
  const QString atencao = QStringLiteral("Atenção");
  // An index of -1 means no company is chosen, which is how the constructor leaves the combo when
  // there is more than one company.
  if (ui->lkEmpresa->currentIndex() < 0) {
    Mensagem(QStringLiteral("Selecione a empresa que deseja gerar o arquivo."), atencao, Icone::Aviso);
    ui->lkEmpresa->setFocus();
    return;
  }
  // An impossible date is refused naming its field; an empty one with the screen's own message.
  if (!ui->dtIni->confere() || !ui->dtFim->confere())
    return;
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
  // Model 2 has one kind of file only, so the radio buttons are not looked at.
  if (Modelo == 2) {
    GeraREDFModelo2();
    return;
  }
  // If none of the three buttons is checked, the click does nothing.
  if (ui->rbInclusao->isChecked()) {
    GeraREDFModelo1('I');
  } else if (ui->rbCancelamento->isChecked()) {
    GeraREDFModelo1('C');
  } else if (ui->rbRetificacao->isChecked()) {
    TfrmEscolheNFRetificacao escolha(m_dados, this);
    escolha.Empresa =
        m_dados.qrPesqEmpresa.record(ui->lkEmpresa->currentIndex()).value(QStringLiteral("EmpresaID")).toInt();
    escolha.DataIni = ui->dtIni->date();
    escolha.DataFim = ui->dtFim->date();
    // A false result already showed the database's error, so the screen just returns. With no
    // notas, a message is shown and the chooser is not opened. Only a confirmed chooser passes its
    // Selecionados on.
    if (!escolha.MontaLista())
      return;
    if (escolha.quantidadeNotas() == 0) {
      Mensagem(QStringLiteral("Não existem Notas Fiscais no período selecionado!"), atencao, Icone::Aviso);
      return;
    }
    if (escolha.exec() == QDialog::Accepted)
      GeraREDFModelo1('R', escolha.Selecionados);
  }
}

void TfrmGeraREDF::GeraREDFModelo1(char tipo, const QList<int> &selecionadas) { gera(1, tipo, selecionadas); }

void TfrmGeraREDF::GeraREDFModelo2() { gera(2, 'I', {}); }

void TfrmGeraREDF::gera(int modelo, char tipo, const QList<int> &notas) {
  PedidoREDF pedido;
  pedido.modelo = modelo;
  // The character's code becomes the TipoREDF value; model 2 always passes 'I'.
  pedido.tipo = static_cast<TipoREDF>(tipo);
  pedido.empresa =
      m_dados.qrPesqEmpresa.record(ui->lkEmpresa->currentIndex()).value(QStringLiteral("EmpresaID")).toInt();
  pedido.inicio = ui->dtIni->date();
  pedido.fim = ui->dtFim->date();
  pedido.notas = notas;
  // Only model 1 looks at the installation; model 2 always sends false.
  pedido.instalacaoA = modelo == 1 && ehInstalacaoA(m_dados.CNPJ, m_dados.caminhos().arquivoConfigPrograma);

  // The progress box may open only once the file was chosen and the notas are being written.
  Progresso progresso(this, QStringLiteral("Gerando o arquivo..."));
  // The busy cursor is held in an optional, built in place, so that the file callback can drop it
  // and make it again.
  std::optional<CursorOcupado> ocupado(std::in_place);
  // geraREDF calls back for the save path, offering a name that is joined to the home folder, and
  // for each step of progress.
  const ResultadoGeracao resultado = geraREDF(
      m_dados.conPrincipal, pedido,
      [&ocupado](const QString &nome) {
        ocupado.reset(); // the user chooses the file with the normal cursor
        const QString caminho = EscolheArquivo(
            {TipoEscolha::SalvarArquivo, QStringLiteral("Salvar como..."), QDir::home().filePath(nome), {}});
        ocupado.emplace();
        return caminho;
      },
      [&progresso](int feitas, int total) { progresso.passo(feitas, total); });
  // The cursor and the progress box are gone before the outcome message is shown.
  ocupado.reset();
  progresso.termina();
  mostra(desfechoREDF(resultado.resultado, modelo, resultado.erro));
}
