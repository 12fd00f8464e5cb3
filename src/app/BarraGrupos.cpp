#include "app/BarraGrupos.h"

#include <QFrame>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr auto CorCabecalho = "#1d4b6e";

QString semAcentos(QString texto) {
  texto = texto.normalized(QString::NormalizationForm_D);
  QString limpo;
  for (QChar c : texto)
    if (c.isLetterOrNumber() && c.unicode() < 128)
      limpo += c;
  return limpo;
}
} // namespace

GrupoBarra::GrupoBarra(const QString &titulo, const QIcon &icone, bool recolhivel, QWidget *parent)
    : QWidget(parent), m_cabecalho(new QToolButton(this)), m_corpo(new QWidget(this)),
      m_itens(new QVBoxLayout(m_corpo)), m_recolhivel(recolhivel) {
  setObjectName(QStringLiteral("grp") + semAcentos(titulo));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  layout->setSpacing(0);
  m_cabecalho->setObjectName(objectName() + QStringLiteral("Cabecalho"));
  m_cabecalho->setText(titulo);
  m_cabecalho->setIcon(icone);
  m_cabecalho->setIconSize(QSize(24, 24));
  m_cabecalho->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_cabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_cabecalho->setCheckable(true);
  m_cabecalho->setChecked(true);
  m_cabecalho->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; font-weight: bold; "
                                            "border: none; border-radius: 4px; padding: 5px; text-align: left; }")
                                 .arg(QLatin1String(CorCabecalho)));
  if (!recolhivel)
    m_cabecalho->setCursor(Qt::ArrowCursor);
  connect(m_cabecalho, &QToolButton::clicked, this, [this](bool marcado) { setAberto(marcado); });
  layout->addWidget(m_cabecalho);
  m_itens->setContentsMargins(4, 4, 4, 0);
  m_itens->setSpacing(1);
  m_corpo->setObjectName(objectName() + QStringLiteral("Itens"));
  m_corpo->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(m_corpo->objectName()));
  layout->addWidget(m_corpo);
}

QString GrupoBarra::titulo() const { return m_cabecalho->text(); }

bool GrupoBarra::aberto() const { return !m_corpo->isHidden(); }

void GrupoBarra::setAberto(bool aberto) {
  if (!m_recolhivel)
    aberto = true;
  m_corpo->setHidden(!aberto);
  m_cabecalho->setChecked(aberto);
}

QToolButton *GrupoBarra::adicionaItem(const QString &legenda, const QString &dica, bool negrito) {
  auto *item = new QToolButton(m_corpo);
  item->setObjectName(objectName() + QStringLiteral("_") + semAcentos(legenda));
  item->setText(legenda);
  item->setToolTip(dica);
  item->setStatusTip(dica);
  item->setIcon(QIcon(QStringLiteral(":/imagens/item.svg")));
  item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  item->setAutoRaise(true);
  item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont fonte = item->font();
  fonte.setBold(negrito);
  item->setFont(fonte);
  item->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding: 3px; }"));
  m_itens->addWidget(item);
  return item;
}

void GrupoBarra::adicionaSeparador() {
  auto *linha = new QFrame(m_corpo);
  linha->setFrameShape(QFrame::HLine);
  linha->setFrameShadow(QFrame::Sunken);
  m_itens->addWidget(linha);
}

QToolButton *GrupoBarra::item(const QString &legenda) const {
  for (auto *botao : itens())
    if (botao->text() == legenda)
      return botao;
  return nullptr;
}

QList<QToolButton *> GrupoBarra::itens() const {
  return m_corpo->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
}

BarraGrupos::BarraGrupos(QWidget *parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("barraGrupos"));
  auto *conteudo = new QWidget(this);
  conteudo->setObjectName(QStringLiteral("barraGruposConteudo"));
  conteudo->setStyleSheet(QStringLiteral("#barraGruposConteudo { background: #dfe8ef; }"));
  m_grupos = new QVBoxLayout(conteudo);
  m_grupos->setContentsMargins(6, 6, 6, 6);
  m_grupos->setSpacing(4);
  m_grupos->addStretch();
  setWidget(conteudo);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFixedWidth(230);
  setFrameShape(QFrame::NoFrame);
}

GrupoBarra *BarraGrupos::adicionaGrupo(const QString &titulo, const QIcon &icone, bool abertoNoInicio,
                                       bool recolhivel) {
  auto *grupo = new GrupoBarra(titulo, icone, recolhivel, widget());
  m_grupos->insertWidget(m_grupos->count() - 1, grupo);
  grupo->setAberto(abertoNoInicio);
  return grupo;
}

GrupoBarra *BarraGrupos::grupo(const QString &titulo) const {
  for (auto *g : grupos())
    if (g->titulo() == titulo)
      return g;
  return nullptr;
}

QList<GrupoBarra *> BarraGrupos::grupos() const {
  return widget()->findChildren<GrupoBarra *>(QString(), Qt::FindDirectChildrenOnly);
}

QToolButton *BarraGrupos::item(const QString &grupo, const QString &legenda) const {
  auto *g = this->grupo(grupo);
  return g ? g->item(legenda) : nullptr;
}
