#include "notas/telas/PreviewFormulario.h"

#include "core/telas/Mensagem.h"
#include "notas/ImpressaoNota.h"

#include <QFontDatabase>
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
#include <algorithm>

namespace {

QFont fonteFormulario() {
  QFont fonte(QStringLiteral("Courier New"));
  fonte.setStyleHint(QFont::TypeWriter);
  fonte.setFixedPitch(true);
  if (!QFontInfo(fonte).fixedPitch())
    fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  return fonte;
}

// The page on screen at a fixed zoom.
class PaginaFormulario : public QWidget {
public:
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
    pintor.fillRect(rect().adjusted(Margem / 2, Margem / 2, -Margem / 2, -Margem / 2), Qt::white);
    desenhaFormulario(pintor, m_formulario, QPointF(Margem, Margem), m_dpi, m_dpi, true);
  }

private:
  static constexpr int Margem = 16;
  const FormularioTexto &m_formulario;
  double m_dpi;
};

} // namespace

QSizeF tamanhoFormulario(const FormularioTexto &formulario) {
  int largura = formulario.colunas() * PontosColuna;
  for (const auto &t : formulario.textos())
    largura = std::max(largura, t.fim());
  return {double(largura) / PontosPorPolegada, double(formulario.linhas()) / LinhasPorPolegada};
}

void desenhaFormulario(QPainter &pintor, const FormularioTexto &formulario, QPointF origem, double dpiX, double dpiY,
                       bool grade) {
  pintor.save();
  const double alturaLinha = dpiY / LinhasPorPolegada;
  const double larguraColuna = dpiX * PontosColuna / PontosPorPolegada;
  if (grade) {
    // Faint guides every 5 lines and 10 columns, so that a position can be read off the screen.
    pintor.setPen(QPen(QColor(0xdd, 0xe6, 0xf0), 0));
    for (int l = 0; l <= formulario.linhas(); l += 5)
      pintor.drawLine(QPointF(origem.x(), origem.y() + l * alturaLinha),
                      QPointF(origem.x() + formulario.colunas() * larguraColuna, origem.y() + l * alturaLinha));
    for (int c = 0; c <= formulario.colunas(); c += 10)
      pintor.drawLine(QPointF(origem.x() + c * larguraColuna, origem.y()),
                      QPointF(origem.x() + c * larguraColuna, origem.y() + formulario.linhas() * alturaLinha));
  }
  QFont titulos = fonteFormulario();
  titulos.setPixelSize(std::max(4, int(alturaLinha * 0.42)));
  for (const auto &caixa : formulario.caixas()) {
    const QRectF area(origem.x() + (caixa.coluna1 - 1) * larguraColuna, origem.y() + (caixa.linha1 - 1) * alturaLinha,
                      (caixa.coluna2 - caixa.coluna1 + 1) * larguraColuna,
                      (caixa.linha2 - caixa.linha1 + 1) * alturaLinha + alturaLinha * 0.25);
    pintor.setPen(QPen(Qt::black, std::max(1.0, dpiX / 150)));
    pintor.drawRoundedRect(area, larguraColuna * 0.4, larguraColuna * 0.4);
    if (!caixa.titulo.isEmpty()) {
      pintor.setFont(titulos);
      pintor.drawText(area.adjusted(larguraColuna * 0.4, alturaLinha * 0.05, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      caixa.titulo);
    }
  }
  pintor.setPen(Qt::black);
  QFont fonte = fonteFormulario();
  for (const auto &texto : formulario.textos()) {
    const double largura = dpiX * larguraCaractere(texto.fonte) / PontosPorPolegada;
    // A monospaced letter is about 0.6 of its height wide; the line's height bounds it.
    fonte.setPixelSize(std::max(4, int(std::min(largura / 0.6, alturaLinha * 1.1))));
    pintor.setFont(fonte);
    const QFontMetricsF medidas(fonte);
    const double base = origem.y() + texto.linha * alturaLinha - medidas.descent() - alturaLinha * 0.08;
    double x = origem.x() + dpiX * texto.inicio / PontosPorPolegada;
    for (const QChar c : texto.texto) {
      const double avanco = medidas.horizontalAdvance(c);
      pintor.drawText(QPointF(x + (largura - avanco) / 2, base), QString(c));
      x += largura;
    }
  }
  pintor.restore();
}

void imprimeFormulario(QPrinter &impressora, const FormularioTexto &formulario) {
  QPainter pintor(&impressora);
  const QRectF area = impressora.pageLayout().paintRectPixels(impressora.resolution());
  const QSizeF polegadas = tamanhoFormulario(formulario);
  double dpiX = impressora.logicalDpiX();
  double dpiY = impressora.logicalDpiY();
  // Reduced to fit when the page is smaller than the form.
  const double escala =
      std::min({1.0, area.width() / (polegadas.width() * dpiX), area.height() / (polegadas.height() * dpiY)});
  desenhaFormulario(pintor, formulario, QPointF(0, 0), dpiX * escala, dpiY * escala);
}

TfrmPreviewFormulario::TfrmPreviewFormulario(const FormularioTexto &formulario, QString fila, QWidget *parent,
                                             EnviaFila envia)
    : QDialog(parent), m_formulario(formulario), m_fila(std::move(fila)), m_envia(std::move(envia)) {
  setObjectName(QStringLiteral("TfrmPreviewFormulario"));
  setWindowTitle(formulario.titulo());
  if (!m_envia)
    m_envia = [](const QByteArray &bytes, const QString &queue, QString *erro) {
      return enviaParaFila(bytes, queue, erro);
    };
  auto *layout = new QVBoxLayout(this);
  auto *botoes = new QHBoxLayout;
  auto *btnMatricial = new QPushButton(QStringLiteral("Imprimir na &matricial"), this);
  btnMatricial->setObjectName(QStringLiteral("btnMatricial"));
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
  if (!m_envia(m_formulario.escP(), m_fila, &erro)) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  accept();
}

void TfrmPreviewFormulario::btnImprimirClick() {
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(m_formulario.titulo());
  impressora.setPageOrientation(QPageLayout::Portrait);
  impressora.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  QPrintDialog dialogo(&impressora, this);
  if (dialogo.exec() != QDialog::Accepted)
    return; // cancelled setup: nothing printed, no message
  imprimeFormulario(impressora, m_formulario);
  accept();
}
