/*
 * Reports the progress of long work, either on a bar the caller supplies or in a box that opens
 * only after a delay. The first passo starts both timers. Later steps open the box once a text was
 * given, the delay has passed and no other modal dialog is up. Each step scales its values to the
 * bar's int range and repaints the screen at most every 50 ms. termina closes the box and clears
 * the start time, so the next passo starts over; the destructor calls termina.
 */
#include "core/telas/Progresso.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// How often a step lets the screen repaint.
constexpr int IntervaloPinturaMs = 50;
} // namespace

Progresso::Progresso(QWidget *tela, QString texto, int atrasoMs)
    : m_tela(tela), m_texto(std::move(texto)), m_atrasoMs(atrasoMs) {}

Progresso::Progresso(QProgressBar *barra) : m_tela(barra), m_barra(barra) {}

Progresso::~Progresso() { termina(); }

bool Progresso::outroDialogoModal(const QWidget *tela) {
  QWidget *modal = QApplication::activeModalWidget();
  if (!modal)
    return false;
  // Walks from the window of tela through the window of each parent; a modal that is one of these
  // windows is not "other". With a null tela, any modal counts.
  for (const QWidget *janela = tela ? tela->window() : nullptr; janela;
       janela = janela->parentWidget() ? janela->parentWidget()->window() : nullptr)
    if (janela == modal)
      return false;
  return true;
}

bool Progresso::caixaAberta() const { return m_caixa && m_caixa->isVisible(); }

void Progresso::abreCaixa() {
  m_caixa = new QDialog(m_tela, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Closing deletes the box, and the QPointer m_caixa then becomes null by itself.
  m_caixa->setAttribute(Qt::WA_DeleteOnClose);
  m_caixa->setWindowTitle(m_tela ? m_tela->window()->windowTitle() : QString());
  m_caixa->setWindowModality(Qt::WindowModal);
  auto *layout = new QVBoxLayout(m_caixa);
  layout->addWidget(new QLabel(m_texto, m_caixa));
  m_barra = new QProgressBar(m_caixa);
  m_barra->setMinimumWidth(300);
  layout->addWidget(m_barra);
  m_caixa->show();
}

void Progresso::passo(qint64 feitos, qint64 total) {
  if (!m_inicio.isValid()) {
    m_inicio.start();
    m_pintura.start();
  }
  // The bar constructor leaves m_texto null, so that kind of Progresso never opens a box.
  if (!m_caixa && !m_texto.isNull() && m_inicio.elapsed() >= m_atrasoMs && !outroDialogoModal(m_tela))
    abreCaixa();
  if (m_barra) {
    // QProgressBar holds ints: a large total is shown as a share of 10,000.
    const int maximo = total > 10000 ? 10000 : int(qMax<qint64>(total, 1));
    const int valor = total > 10000 ? int(feitos * 10000 / total) : int(feitos);
    m_barra->setMaximum(maximo);
    m_barra->setValue(qBound(0, valor, maximo));
  }
  mantemPintado();
}

void Progresso::mantemPintado() {
  if (m_pintura.elapsed() < IntervaloPinturaMs)
    return;
  m_pintura.restart();
  // User input is excluded, so clicks and keys wait until the work ends.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Progresso::termina() {
  if (m_caixa) {
    m_caixa->close();
    // The bar belonged to the box; a caller-supplied bar has no box and stays in place.
    m_barra = nullptr;
  }
  m_caixa = nullptr;
  m_inicio.invalidate();
}
