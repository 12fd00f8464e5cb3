/*
 * Shows a frameless waiting dialog with a spinning figure while a TThreadInternet tries to reach
 * the site. The thread starts on the first show and reports through queued signals. Cancelling
 * sets m_cancelado and tells the thread to stop, so a late answer is ignored. A failed attempt
 * sets m_semResposta before rejecting, which lets VerificaConectividade tell SemResposta from
 * Cancelada. The thread deletes itself when it finishes, and the QPointer holding it then turns
 * null.
 */
#include "internet/telas/VerificaInternet.h"

#include "core/Configuracao.h"
#include "internet/Internet.h"
#include "ui_VerificaInternet.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

TThreadInternet::TThreadInternet(QString site, int tempoLimiteMs)
    : m_site(std::move(site)), m_tempoLimiteMs(tempoLimiteMs) {
  // The thread deletes itself, so it may outlive the dialog that started it; it is never deleted
  // by anything else.
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TThreadInternet::para() { m_parar = true; }

void TThreadInternet::run() {
  // A stop requested before run begins means no signal at all.
  if (m_parar)
    return;
  emit iniciou();
  const bool conectou = tentaConexao(m_site, m_tempoLimiteMs, m_parar);
  // Once a stop is requested, the outcome is dropped without emitting respondeu.
  if (!m_parar)
    emit respondeu(conectou);
}

TfrmVerificaInternet::TfrmVerificaInternet(QString site, int tempoLimiteMs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TfrmVerificaInternet>()),
      Site(std::move(site)), m_tempoLimiteMs(tempoLimiteMs) {
  ui->setupUi(this);
  setAttribute(Qt::WA_StyledBackground);
  ui->lblCancelar->installEventFilter(this);
  m_animacao.setInterval(80);
  connect(&m_animacao, &QTimer::timeout, this, &TfrmVerificaInternet::imgConectandoGira);
  // The first frame is drawn before the timer starts, so the dialog never shows an empty figure.
  imgConectandoGira();
}

TfrmVerificaInternet::~TfrmVerificaInternet() {
  // The thread is not waited for. It notices the flag on its next 50 ms poll, ends and deletes
  // itself.
  if (checaInternet)
    checaInternet->para();
}

void TfrmVerificaInternet::showEvent(QShowEvent *evento) {
  QDialog::showEvent(evento);
  // A dialog without a parent is centred on the available area of its own screen.
  if (!parentWidget()) {
    if (const QScreen *tela = screen())
      move(tela->availableGeometry().center() - rect().center());
  }
  m_animacao.start();
  // The check starts once only and never after a cancel, even if the dialog is shown again.
  if (!checaInternet && !m_cancelado) {
    checaInternet = new TThreadInternet(Site, m_tempoLimiteMs);
    // The signals are emitted on the worker thread. Queued connections make the slots run on the
    // interface thread.
    connect(checaInternet, &TThreadInternet::iniciou, this, &TfrmVerificaInternet::checaInternetIniciou,
            Qt::QueuedConnection);
    connect(checaInternet, &TThreadInternet::respondeu, this, &TfrmVerificaInternet::checaInternetRespondeu,
            Qt::QueuedConnection);
    checaInternet->start();
  }
}

void TfrmVerificaInternet::hideEvent(QHideEvent *evento) {
  m_animacao.stop();
  QDialog::hideEvent(evento);
}

bool TfrmVerificaInternet::eventFilter(QObject *objeto, QEvent *evento) {
  if (objeto == ui->lblCancelar) {
    if (evento->type() == QEvent::Enter || evento->type() == QEvent::Leave) {
      QFont fonte = ui->lblCancelar->font();
      // The cancel label is underlined while the mouse is over it, like a link.
      fonte.setUnderline(evento->type() == QEvent::Enter);
      ui->lblCancelar->setFont(fonte);
    } else if (evento->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
      lblCancelarClick();
      // Returning true keeps the release from reaching the label itself.
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmVerificaInternet::checaInternetIniciou() {
  if (!m_cancelado)
    ui->lblCancelar->setVisible(true);
}

void TfrmVerificaInternet::checaInternetRespondeu(bool conectou) {
  // A reply that arrives after a cancel, or while the dialog is hidden, changes nothing.
  if (m_cancelado || !isVisible())
    return;
  if (conectou) {
    accept();
  } else {
    // Set before reject, which marks m_cancelado. semResposta reads this flag to tell a site that
    // did not answer from a user who stopped waiting.
    m_semResposta = true;
    reject();
  }
}

void TfrmVerificaInternet::lblCancelarClick() { reject(); }

void TfrmVerificaInternet::reject() {
  // Every way of closing without OK passes through here (Esc, the cancel label, a failed attempt),
  // and each stops the thread.
  m_cancelado = true;
  if (checaInternet)
    checaInternet->para();
  QDialog::reject();
}

// Twelve spokes, the brightest one turning a step at each tick.
void TfrmVerificaInternet::imgConectandoGira() {
  const int lado = 40;
  const qreal escala = devicePixelRatioF();
  // The pixmap is scaled by the device pixel ratio so the spokes stay sharp on high-density
  // screens.
  QPixmap figura(QSize(lado, lado) * escala);
  figura.setDevicePixelRatio(escala);
  figura.fill(Qt::transparent);
  QPainter pintor(&figura);
  pintor.setRenderHint(QPainter::Antialiasing);
  pintor.translate(lado / 2.0, lado / 2.0);
  for (int i = 0; i < 12; ++i) {
    // Distance of spoke i behind the current step, 0 to 11. The alpha 1 − d/13 gives 1.0 for the
    // current spoke and 2/13 ≈ 0.15 for the one 11 steps behind.
    const int distancia = (i - m_passo + 12) % 12;
    QColor cor(0x1e, 0x5a, 0xa8);
    cor.setAlphaF(1.0 - distancia / 13.0);
    pintor.setPen(QPen(cor, 3.5, Qt::SolidLine, Qt::RoundCap));
    pintor.drawLine(QPointF(0, -9), QPointF(0, -17));
    // 12 turns of 30° bring the painter back to its start.
    pintor.rotate(30);
  }
  pintor.end();
  ui->imgConectando->setPixmap(figura);
  m_passo = (m_passo + 1) % 12;
}

bool VerificaInternet(const QString &site) { return VerificaInternet(site, ArquivoConfigPrograma()); }

bool VerificaInternet(const QString &site, const QString &arquivoConfigPrograma) {
  return VerificaConectividade(site, arquivoConfigPrograma) == Conectividade::Conectou;
}

Conectividade VerificaConectividade(const QString &site) {
  return VerificaConectividade(site, ArquivoConfigPrograma());
}

Conectividade VerificaConectividade(const QString &site, const QString &arquivoConfigPrograma) {
  // The active window becomes the parent, so the dialog is modal over it and centred on it.
  TfrmVerificaInternet tela(site, leTempoLimiteInternet(arquivoConfigPrograma), QApplication::activeWindow());
  if (tela.exec() == QDialog::Accepted)
    return Conectividade::Conectou;
  return tela.semResposta() ? Conectividade::SemResposta : Conectividade::Cancelada;
}
