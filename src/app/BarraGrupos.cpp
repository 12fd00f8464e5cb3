/*
 * Builds the left-hand navigation bar: a scroll area whose content widget stacks GrupoBarra
 * sections, each a checkable header button above a body of item buttons and separators. Groups are
 * inserted above a trailing stretch, so they stay packed at the top. A group's open state lives
 * only in its body's visibility, and setAberto keeps the header's checked state in step with it.
 * Lookups by title or caption walk the direct children of the content and body widgets. The bar
 * installs itself as event filter on every header and item, so Up, Down and Enter move through and
 * press the buttons in the order botoesAlcancaveis gives.
 */
#include "app/BarraGrupos.h"

#include <QFrame>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr auto CorCabecalho = "#1d4b6e";

// Decomposes to NFD so an accented letter splits into a base letter plus a combining mark, then
// keeps only ASCII letters and digits: "Lançamentos" becomes "Lancamentos", and "NF - Mod. 1"
// becomes "NFMod1".
QString semAcentos(QString texto) {
  texto = texto.normalized(QString::NormalizationForm_D);
  QString limpo;
  for (QChar c : texto)
    if (c.isLetterOrNumber() && c.unicode() < 128)
      limpo += c;
  return limpo;
}
} // namespace

GrupoBarra::GrupoBarra(const QString &titulo, const QIcon &icone, bool recolhivel, QWidget *parent, QObject *teclas)
    : QWidget(parent), m_cabecalho(new QToolButton(this)), m_corpo(new QWidget(this)),
      m_itens(new QVBoxLayout(m_corpo)), m_recolhivel(recolhivel), m_teclas(teclas) {
  // The filter must be on the header before any key reaches it; with a null `teclas` the group
  // gets no keyboard navigation.
  if (m_teclas)
    m_cabecalho->installEventFilter(m_teclas);
  // Object names come from the ASCII-only title, e.g. "grpCadastros", and the header, body and
  // items derive theirs from it, so titles differing only in accents or punctuation give the same
  // names.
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
  // The focus shows as a light frame, so that the bar can be used from the keyboard.
  m_cabecalho->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; font-weight: bold; "
                                            "border: 2px solid %1; border-radius: 4px; padding: 3px; "
                                            "text-align: left; } QToolButton:focus { border-color: #f2c14e; }")
                                 .arg(QLatin1String(CorCabecalho)));
  if (!recolhivel)
    m_cabecalho->setCursor(Qt::ArrowCursor);
  // clicked carries the new checked state; for a non-collapsible group setAberto checks the header
  // again, so clicking it changes nothing.
  connect(m_cabecalho, &QToolButton::clicked, this, [this](bool marcado) { setAberto(marcado); });
  layout->addWidget(m_cabecalho);
  m_itens->setContentsMargins(4, 4, 4, 0);
  m_itens->setSpacing(1);
  m_corpo->setObjectName(objectName() + QStringLiteral("Itens"));
  // The ID selector matches only the body itself, so the white background does not reach the item
  // buttons inside it.
  m_corpo->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(m_corpo->objectName()));
  layout->addWidget(m_corpo);
}

QString GrupoBarra::titulo() const { return m_cabecalho->text(); }

// Uses isHidden rather than isVisible, so the answer is right even while the bar itself is not yet
// shown.
bool GrupoBarra::aberto() const { return !m_corpo->isHidden(); }

void GrupoBarra::setAberto(bool aberto) {
  // A non-collapsible group ignores a request to close, including the false that adicionaGrupo
  // passes as its starting state.
  if (!m_recolhivel)
    aberto = true;
  m_corpo->setHidden(!aberto);
  m_cabecalho->setChecked(aberto);
}

QToolButton *GrupoBarra::adicionaItem(const QString &legenda, const QString &dica, bool negrito) {
  auto *item = new QToolButton(m_corpo);
  // Names look like "grpCadastros_Empresas"; captions that reduce to the same ASCII text share a
  // name.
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
  item->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding: 2px; border: 1px solid transparent; } "
                                     "QToolButton:focus { background: #dce8f2; border: 1px solid #2f6f9f; }"));
  // Installed per item, so items added at any time take part in keyboard navigation.
  if (m_teclas)
    item->installEventFilter(m_teclas);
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
  // Linear search by exact caption; the first match wins, so a later item with the same caption is
  // never returned.
  for (auto *botao : itens())
    if (botao->text() == legenda)
      return botao;
  return nullptr;
}

QList<QToolButton *> GrupoBarra::itens() const {
  // Only direct children of the body count, which excludes the separator frames; the order is the
  // children order, which here matches the order items were added to the layout.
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
  // The stretch stays the last layout entry; adicionaGrupo inserts in front of it.
  m_grupos->addStretch();
  setWidget(conteudo);
  // With a resizable content widget and no horizontal scroll bar, the content follows the fixed
  // 230-pixel width and scrolls only vertically.
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFixedWidth(230);
  setFrameShape(QFrame::NoFrame);
}

GrupoBarra *BarraGrupos::adicionaGrupo(const QString &titulo, const QIcon &icone, bool abertoNoInicio,
                                       bool recolhivel) {
  // The content widget becomes the parent, so grupos() finds the group as a direct child; `this`
  // is passed as the key filter.
  auto *grupo = new GrupoBarra(titulo, icone, recolhivel, widget(), this);
  // count() - 1 is the stretch's index: with two groups and the stretch, count is 3 and the new
  // group goes to index 2, just above the stretch.
  m_grupos->insertWidget(m_grupos->count() - 1, grupo);
  // Called after insertion; for a non-collapsible group a false here is overridden to open.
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
  // Creation order equals layout order, because every group is inserted just above the stretch,
  // one after another.
  return widget()->findChildren<GrupoBarra *>(QString(), Qt::FindDirectChildrenOnly);
}

QToolButton *BarraGrupos::item(const QString &grupo, const QString &legenda) const {
  auto *g = this->grupo(grupo);
  return g ? g->item(legenda) : nullptr;
}

// A hidden group adds nothing, a closed group adds only its header, and hidden or disabled items
// are left out, so Up and Down never land on them.
QList<QToolButton *> BarraGrupos::botoesAlcancaveis() const {
  QList<QToolButton *> botoes;
  for (auto *g : grupos()) {
    if (g->isHidden())
      continue;
    botoes << g->cabecalho();
    if (!g->aberto())
      continue;
    for (auto *item : g->itens())
      if (!item->isHidden() && item->isEnabled())
        botoes << item;
  }
  return botoes;
}

bool BarraGrupos::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() != QEvent::KeyPress)
    return QScrollArea::eventFilter(objeto, evento);
  auto *tecla = static_cast<QKeyEvent *>(evento);
  // qobject_cast gives null for any watched object that is not a tool button; that case falls
  // through to default handling below.
  auto *atual = qobject_cast<QToolButton *>(objeto);
  const QList<QToolButton *> botoes = botoesAlcancaveis();
  // A button missing from the list, such as a disabled item or one in a closed group, is left to
  // default handling.
  const qsizetype posicao = atual ? botoes.indexOf(atual) : -1;
  // Only unmodified keys are handled; the keypad flag is masked off so that keypad arrows and
  // keypad Enter count as plain keys.
  if (posicao < 0 || (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return QScrollArea::eventFilter(objeto, evento);
  switch (tecla->key()) {
  case Qt::Key_Down:
  case Qt::Key_Up: {
    const qsizetype proximo = posicao + (tecla->key() == Qt::Key_Down ? 1 : -1);
    // At the first or last button the key is still consumed, so focus stops there instead of
    // wrapping round or leaving the bar.
    if (proximo >= 0 && proximo < botoes.size()) {
      botoes[proximo]->setFocus(Qt::TabFocusReason);
      // Scrolls the area when the newly focused button lies outside the visible part.
      ensureWidgetVisible(botoes[proximo]);
    }
    return true;
  }
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // For a header, click() toggles the checked state and emits clicked, so Enter opens or closes
    // a group exactly as a mouse click does.
    atual->click();
    return true;
  default:
    return QScrollArea::eventFilter(objeto, evento);
  }
}
