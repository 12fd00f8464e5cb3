/*
 * Shows a nota's form in a scrollable dialog before it is printed, and offers two ways out. The
 * first sends the bytes from the form's escP() to the configured dot-matrix queue through a sender
 * that can be replaced. The second draws the form on any printer chosen in Qt's print dialog. The
 * on-screen page draws the form through desenhaFormulario at a fixed 96 dpi. A successful output
 * closes the dialog with accept; a send failure or a cancelled print dialog leaves it open.
 */
#include "notas/telas/PreviewFormulario.h"

#include "core/telas/Mensagem.h"
#include "notas/ImpressaoNota.h"
#include "notas/impressao/DesenhoFormulario.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The page on screen at a fixed zoom.
class PaginaFormulario : public QWidget {
public:
  // The widget's pixel size is the form's size in inches times dpi, plus Margem on each side. For
  // example, an 8.5 × 11 inch form at 96 dpi gives 816 + 32 by 1056 + 32, that is 848 × 1088.
  PaginaFormulario(const FormularioTexto &formulario, double dpi, QWidget *parent)
      : QWidget(parent), m_formulario(formulario), m_dpi(dpi) {
    const QSizeF polegadas = tamanhoFormulario(formulario);
    setFixedSize(int(polegadas.width() * dpi) + 2 * Margem, int(polegadas.height() * dpi) + 2 * Margem);
    setObjectName(QStringLiteral("pgFormulario"));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter pintor(this);
    pintor.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    // The white sheet is inset by half the margin, so 8 grey pixels frame it. The form itself
    // starts at (Margem, Margem), 8 pixels further in.
    pintor.fillRect(rect().adjusted(Margem / 2, Margem / 2, -Margem / 2, -Margem / 2), Qt::white);
    desenhaFormulario(pintor, m_formulario, QPointF(Margem, Margem), m_dpi, m_dpi, true);
  }

private:
  static constexpr int Margem = 16;
  // A reference, so the page must not outlive the form; here it points at the dialog's own
  // m_formulario member.
  const FormularioTexto &m_formulario;
  double m_dpi;
};

} // namespace

TfrmPreviewFormulario::TfrmPreviewFormulario(const FormularioTexto &formulario, QString fila, QWidget *parent,
                                             EnviaFila envia)
    : QDialog(parent), m_formulario(formulario), m_fila(std::move(fila)), m_envia(std::move(envia)) {
  setObjectName(QStringLiteral("TfrmPreviewFormulario"));
  setWindowTitle(formulario.titulo());
  // With no sender given, the bytes go through enviaParaFila. A caller may pass its own function
  // to change where they go.
  if (!m_envia)
    m_envia = [](const QByteArray &bytes, const QString &queue, QString *erro) {
      return enviaParaFila(bytes, queue, erro);
    };
  auto *layout = new QVBoxLayout(this);
  auto *botoes = new QHBoxLayout;
  auto *btnMatricial = new QPushButton(QStringLiteral("Imprimir na &matricial"), this);
  btnMatricial->setObjectName(QStringLiteral("btnMatricial"));
  // With no queue configured, the dot-matrix button is disabled and its tooltip says where to set
  // the queue. Otherwise the tooltip names the queue.
  btnMatricial->setEnabled(!m_fila.isEmpty());
  btnMatricial->setToolTip(m_fila.isEmpty()
                               ? QStringLiteral("Informe a impressora matricial em Ferramentas → Parâmetros")
                               : QStringLiteral("Envia o formulário para a impressora %1").arg(m_fila));
  auto *btnImprimir = new QPushButton(QStringLiteral("&Imprimir..."), this);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  auto *btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  auto *lblFila = new QLabel(m_fila.isEmpty() ? QStringLiteral("Impressora matricial: nenhuma informada")
                                              : QStringLiteral("Impressora matricial: %1").arg(m_fila),
                             this);
  lblFila->setObjectName(QStringLiteral("lblFila"));
  botoes->addWidget(btnMatricial);
  botoes->addWidget(btnImprimir);
  botoes->addWidget(lblFila, 1);
  botoes->addWidget(btnFechar);
  layout->addLayout(botoes);
  auto *rolagem = new QScrollArea(this);
  rolagem->setObjectName(QStringLiteral("scrFormulario"));
  // The page is given the member copy, not the constructor's argument, so its reference stays
  // valid for the dialog's lifetime.
  rolagem->setWidget(new PaginaFormulario(m_formulario, 96, rolagem));
  rolagem->setAlignment(Qt::AlignHCenter);
  layout->addWidget(rolagem, 1);
  connect(btnMatricial, &QPushButton::clicked, this, &TfrmPreviewFormulario::btnMatricialClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfrmPreviewFormulario::btnImprimirClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  (m_fila.isEmpty() ? btnImprimir : btnMatricial)->setDefault(true);
  (m_fila.isEmpty() ? btnImprimir : btnMatricial)->setFocus();
  resize(1000, 720);
}

void TfrmPreviewFormulario::btnMatricialClick() {
  QString erro;
  // On failure the sender's text is shown and the dialog stays open, so the user can retry or use
  // the other printer.
  if (!m_envia(m_formulario.escP(), m_fila, &erro)) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  accept();
}

void TfrmPreviewFormulario::btnImprimirClick() {
  // Orientation and 10 mm margins are set before the dialog opens, so the print dialog starts from
  // them; the user can still change them.
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(m_formulario.titulo());
  impressora.setPageOrientation(QPageLayout::Portrait);
  impressora.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  QPrintDialog dialogo(&impressora, this);
  if (dialogo.exec() != QDialog::Accepted)
    return; // cancelled setup: nothing printed, no message
  // Drawing happens only after the print dialog is accepted; accept then closes the preview as
  // well.
  desenhaPaginaFormulario(impressora, m_formulario);
  accept();
}
