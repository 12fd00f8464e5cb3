#include "maintenance/telas/Repara.h"

#include "core/telas/Mensagem.h"
#include "core/telas/Progresso.h"
#include "maintenance/BackupBanco.h"
#include "ui_Repara.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int EspacoBotoesTitulo = 160; // the window's icon and its three buttons on the title bar

} // namespace

TfrmRepara::TfrmRepara(TdmDados &dados, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmRepara>()), m_dados(dados) {
  ui->setupUi(this);
  // The caption is long: the window is wide enough for a title bar (its bolder font, the window's icon and
  // buttons) to show it whole.
  QFont titulo = font();
  titulo.setBold(true);
  titulo.setPointSizeF(titulo.pointSizeF() * 1.2);
  setMinimumWidth(QFontMetrics(titulo).horizontalAdvance(windowTitle()) + EspacoBotoesTitulo);
  connect(ui->btnRepara, &QAbstractButton::clicked, this, &TfrmRepara::btnReparaClick);
  connect(ui->btnSai, &QAbstractButton::clicked, this, &QDialog::reject);
}

TfrmRepara::~TfrmRepara() = default;

void TfrmRepara::abre(TdmDados &dados, QWidget *parent) {
  TfrmRepara tela(dados, parent);
  tela.exec();
}

void TfrmRepara::btnReparaClick() { repara(); }

void TfrmRepara::reject() {
  if (!m_trabalhando)
    QDialog::reject();
}

void TfrmRepara::moveGauge(int de, int para) {
  Progresso progresso(ui->Gauge1);
  const int passo = de < para ? 1 : -1;
  for (int valor = de; valor != para + passo; valor += passo) {
    progresso.percentual(valor);
    QThread::msleep(10);
  }
}

bool TfrmRepara::repara() {
  m_trabalhando = true;
  ui->btnRepara->setEnabled(false);
  ui->btnSai->setEnabled(false);
  mostraRecusa(m_dados.AbreFechaBanco(false));
  ui->Gauge1->setValue(15);

  // The compaction runs beside the interface thread so that the screen stays painted.
  QString erro;
  QFutureWatcher<bool> vigia;
  QEventLoop espera;
  connect(&vigia, &QFutureWatcherBase::finished, &espera, &QEventLoop::quit);
  const QString caminho = m_dados.CaminhoBanco;
  vigia.setFuture(QtConcurrent::run([caminho, &erro] { return ReparaBanco(caminho, &erro); }));
  if (!vigia.isFinished())
    espera.exec();
  const bool ok = vigia.result();

  if (ok) {
    moveGauge(15, 100);
    if (MostraOk)
      Mensagem(TextosBackup::ReparoSucesso, QStringLiteral("Reparar e Compactar"), Icone::Informacao);
  } else {
    moveGauge(15, 0);
    Mensagem(TextosBackup::ReparoFalha, QStringLiteral("Reparar e Compactar"), Icone::Erro);
  }
  mostraRecusa(m_dados.AbreFechaBanco(true));
  ui->btnRepara->setEnabled(true);
  ui->btnSai->setEnabled(true);
  m_trabalhando = false;
  accept();
  return ok;
}
