/*
 * The modal screen that writes Pelorio's month file. Enter moves from the month to the company
 * list and from the list to "&Gerar Arquivo", and F2 on the list or its open popup runs the
 * company search. Generating checks the company and then the month, builds a PedidoPelorio and
 * hands it to executaExportacao, which runs geraPelorio with the save dialog and the progress box.
 * The proposed file name is built here from the company as the list shows it, not from the name
 * geraPelorio proposes.
 */
#include "exports/telas/ExportaPelorio.h"

#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Mensagem.h"
#include "exports/ArquivosContabeis.h"
#include "exports/telas/CamposExportacao.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

// Every widget is created with the dialog as parent, so it is freed with the dialog; m_dados is a
// reference, so the TdmDados must outlive the screen.
TfrmExportaPelorio::TfrmExportaPelorio(TdmDados &dados, QWidget *parent)
    : QDialog(parent), dtPeriodo(new CampoData(TipoCampo::MesAno, QStringLiteral("Período"), this)),
      lkEmpresa(new QComboBox(this)), btnGerar(new QToolButton(this)), btnSair(new QToolButton(this)), m_dados(dados) {
  setObjectName(QStringLiteral("TfrmExportaPelorio"));
  setWindowTitle(QStringLiteral("Exportação - Pelorio"));
  dtPeriodo->setObjectName(QStringLiteral("dtPeriodo"));
  lkEmpresa->setObjectName(QStringLiteral("lkEmpresa"));
  btnGerar->setObjectName(QStringLiteral("btnGerar"));
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnGerar->setText(QStringLiteral("&Gerar Arquivo"));
  btnSair->setText(QStringLiteral("&Sair"));

  auto *layout = new QVBoxLayout(this);
  auto *barra = new QHBoxLayout;
  barra->addWidget(btnGerar);
  barra->addWidget(btnSair);
  barra->addStretch();
  layout->addLayout(barra);
  auto *grade = new QGridLayout;
  auto *lblPeriodo = new QLabel(QStringLiteral("Período"), this);
  lblPeriodo->setBuddy(dtPeriodo);
  auto *lblEmpresa = new QLabel(QStringLiteral("Empresa ( F2 - Pesquisa )"), this);
  lblEmpresa->setBuddy(lkEmpresa);
  grade->addWidget(lblPeriodo, 0, 0);
  grade->addWidget(lblEmpresa, 0, 1);
  grade->addWidget(dtPeriodo, 1, 0);
  grade->addWidget(lkEmpresa, 1, 1);
  grade->setColumnStretch(1, 1);
  layout->addLayout(grade);
  layout->addStretch();
  resize(460, 120);

  // The month proposed is the one of the day 20 days back. On the 10th of March it is 18 February,
  // so February is proposed; from the 21st on, the day 20 back falls in the same month, so the
  // current month is proposed.
  const QDate referencia = QDate::currentDate().addDays(-20);
  dtPeriodo->setDate(QDate(referencia.year(), referencia.month(), 1));
  preparaListaEmpresas(lkEmpresa, m_dados);
  // The popup's view gets a filter of its own so that F2 still reaches eventFilter while the list
  // is open.
  dtPeriodo->installEventFilter(this);
  lkEmpresa->installEventFilter(this);
  lkEmpresa->view()->installEventFilter(this);

  connect(btnGerar, &QAbstractButton::clicked, this, &TfrmExportaPelorio::btnGerarClick);
  connect(btnSair, &QAbstractButton::clicked, this, &QDialog::reject);
  dtPeriodo->setFocus();
}

// exec blocks until the screen closes, and WA_DeleteOnClose then frees it, so the caller keeps no
// pointer.
void TfrmExportaPelorio::abre(TdmDados &dados, QWidget *parent) {
  auto *tela = new TfrmExportaPelorio(dados, parent);
  tela->setAttribute(Qt::WA_DeleteOnClose);
  tela->exec();
}

// Returning true swallows the key. Enter is taken only on the month field and the closed list, so
// Enter on the open popup keeps its normal choosing.
bool TfrmExportaPelorio::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (tecla == Qt::Key_F2 && (objeto == lkEmpresa || objeto == lkEmpresa->view())) {
      // The popup is closed first so the search does not open over the open list.
      lkEmpresa->hidePopup();
      lkEmpresaF2();
      return true;
    }
    if (enter && objeto == dtPeriodo) {
      lkEmpresa->setFocus();
      return true;
    }
    if (enter && objeto == lkEmpresa) {
      btnGerar->click();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmExportaPelorio::lkEmpresaF2() { pesquisaEmpresa(lkEmpresa, m_dados); }

// empresaEscolhida returns 0 when no row is chosen, so 0 is the "no company" case here.
void TfrmExportaPelorio::btnGerarClick() {
  const int empresa = empresaEscolhida(lkEmpresa, m_dados);
  if (empresa == 0) {
    Mensagem(QStringLiteral("Selecione a empresa que deseja gerar o arquivo."), QStringLiteral("Atenção"),
             Icone::Aviso);
    lkEmpresa->setFocus();
    return;
  }
  // A month typed wrong is refused naming the field.
  if (!dtPeriodo->confere() || !CampoObrigatorio(dtPeriodo, QStringLiteral("Período")))
    return;
  PedidoPelorio pedido;
  pedido.empresa = empresa;
  pedido.mes = dtPeriodo->date();
  // `pedido` and `this` are captured by reference; that holds because executaExportacao runs
  // `gera` before returning. The name geraPelorio proposes is ignored and replaced by one from the
  // list's text.
  executaExportacao(
      this, ProgramaContabil::Pelorio, QStringLiteral("Arquivo de Texto (*.txt)"), QStringLiteral("txt"),
      [&](const EscolhaDestino &escolhe, const ProgressoExportacao &progresso) {
        // The proposed name shows the company as the list does.
        return geraPelorio(
            m_dados.conPrincipal, pedido,
            [&](const QString &) { return escolhe(nomeArquivoPelorio(lkEmpresa->currentText(), pedido.mes)); },
            progresso);
      });
}
