/*
 * Attaches a field kind to a line edit and enforces it while the user types and when the field is
 * left. CampoTipado::aplica sets a digits mask, or a validator built on textoDigitavel. It also
 * installs the kind object as the field's event filter and adds a FiltroSaida whose callback runs
 * aoSair. Key presses go through eventFilter to teclaLinha, which turns a point into the decimal
 * comma, steps dates, months and times with Up and Down, and opens the calendar popup. confere
 * either rewrites the text into the form formaFinal returns, or shows a message naming the field
 * and takes the focus back to it. The kind object is a child of its field with the fixed object
 * name "tipoCampo", which is how de finds it again.
 */
#include "core/telas/TiposCampo.h"

#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Campos.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TelaRegistro.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace {

// Judges the whole text with textoDigitavel and never answers Intermediate, so a keystroke that
// would leave text the kind cannot hold is rejected outright by the line edit.
class ValidadorTipo : public QValidator {
public:
  ValidadorTipo(TipoCampo tipo, int casas, QObject *dono) : QValidator(dono), m_tipo(tipo), m_casas(casas) {}
  // The cursor position is ignored and the text is never rewritten here; rewriting into the final
  // form happens only in confere.
  State validate(QString &texto, int &) const override {
    return textoDigitavel(m_tipo, texto, m_casas) ? Acceptable : Invalid;
  }

private:
  TipoCampo m_tipo;
  int m_casas;
};

// The kinds that keep decimal places, are aligned right and turn a typed point into a comma.
bool numerico(TipoCampo tipo) {
  return tipo == TipoCampo::Dinheiro || tipo == TipoCampo::Quantidade || tipo == TipoCampo::Taxa;
}

// The kinds that get the calendar popup, the selection on keyboard entry and the day or month
// stepping.
bool deCalendario(TipoCampo tipo) { return tipo == TipoCampo::Data || tipo == TipoCampo::MesAno; }

// The form written both by the calendar and by the Up and Down steps, so it must match what
// formaFinal accepts back for the kind.
QString formatoCalendario(TipoCampo tipo) {
  return tipo == TipoCampo::MesAno ? QStringLiteral("MM/yyyy") : QStringLiteral("dd/MM/yyyy");
}

// The field's date (the first day of its month for a month); invalid when it holds no date.
QDate dataDoCampo(TipoCampo tipo, const QString &texto) {
  // An empty optional (text not of the kind) and an empty final form (field left blank) both give
  // an invalid QDate, which callers read as no date.
  const auto final = formaFinal(tipo, texto);
  if (!final || final->isEmpty())
    return {};
  // A month field holds only MM/yyyy, so day 01 is put in front before parsing it as a full date.
  return tipo == TipoCampo::MesAno ? QDate::fromString(QStringLiteral("01/") + *final, QStringLiteral("dd/MM/yyyy"))
                                   : QDate::fromString(*final, QStringLiteral("dd/MM/yyyy"));
}

// Walks up the parent chain to the nearest TelaRegistro; null when the field is not inside one,
// and confere then handles the focus itself.
TelaRegistro *telaDe(QWidget *campo) {
  for (QWidget *w = campo->parentWidget(); w; w = w->parentWidget())
    if (auto *tela = qobject_cast<TelaRegistro *>(w))
      return tela;
  return nullptr;
}

} // namespace

// Parented to the field, so it is deleted with it; the fixed object name is what de searches for
// among the field's direct children.
CampoTipado::CampoTipado(QWidget *campo, TipoCampo tipo, const QString &nome, int casas)
    : QObject(campo), m_campo(campo), m_tipo(tipo), m_nome(nome), m_casas(casas) {
  setObjectName(QStringLiteral("tipoCampo"));
  campo->installEventFilter(this);
}

CampoTipado *CampoTipado::aplica(QLineEdit *campo, TipoCampo tipo, const QString &nome, int casas) {
  // casas is forced to 0 for any kind that is not a number, so the validator and the invalid-field
  // message never see decimal places for a date or a telephone.
  auto *tipado = new CampoTipado(campo, tipo, nome, numerico(tipo) ? casas : 0);
  switch (tipo) {
  case TipoCampo::Data:
    // A mask the form already set is kept; only a field without one gets the digits mask, with '_'
    // as the blank character.
    if (campo->inputMask().isEmpty())
      campo->setInputMask(QStringLiteral("99/99/9999;_"));
    break;
  case TipoCampo::MesAno:
    if (campo->inputMask().isEmpty())
      campo->setInputMask(QStringLiteral("99/9999;_"));
    break;
  case TipoCampo::Hora:
    if (campo->inputMask().isEmpty())
      campo->setInputMask(QStringLiteral("99:99:99;_"));
    break;
  default:
    // Any mask is cleared so that only the validator decides what can be typed; the validator is
    // owned by the field.
    campo->setInputMask(QString());
    campo->setValidator(new ValidadorTipo(tipo, tipado->m_casas, campo));
    break;
  }
  if (tipo == TipoCampo::Telefone || tipo == TipoCampo::TelefoneNota)
    campo->setMaxLength(15); // room for a number typed with its punctuation; the nota's form is shorter
  if (numerico(tipo))
    campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Owned by the kind: a screen going away deletes its kinds, and no check runs while its fields go.
  (new FiltroSaida(campo, [tipado](Qt::FocusReason) { tipado->aoSair(); }))->setParent(tipado);
  return tipado;
}

// Only direct children are searched, and a null field gives null.
CampoTipado *CampoTipado::de(const QWidget *campo) {
  return campo ? campo->findChild<CampoTipado *>(QStringLiteral("tipoCampo"), Qt::FindDirectChildrenOnly) : nullptr;
}

bool CampoTipado::confere() {
  // A field that is not a line edit always passes.
  auto *linha = qobject_cast<QLineEdit *>(m_campo);
  if (!linha)
    return true;
  const QString texto = linha->text();
  if (const auto final = formaFinal(m_tipo, texto, m_casas)) {
    // A masked field with no digits gives an empty final form while its text still holds the
    // mask's separators; that text is left as it is, so corrigido is not emitted for it.
    const bool mascaraVazia = !linha->inputMask().isEmpty() && final->isEmpty();
    if (*final != texto && !mascaraVazia) {
      linha->setText(*final);
      emit corrigido(*final);
    }
    // Clearing the modified flag means aoSair does not check the same text again until the user
    // edits it.
    linha->setModified(false);
    return true;
  }
  // On failure the message is shown first, then the focus goes back: through the screen's
  // focaCampo when there is a screen, otherwise the field's page is shown and the field takes the
  // focus directly.
  Mensagem(mensagemCampoInvalido(m_tipo, m_nome, m_casas), QStringLiteral("Atenção"), Icone::Aviso);
  if (TelaRegistro *tela = telaDe(m_campo))
    tela->focaCampo(m_campo);
  else {
    mostraPagina(m_campo);
    m_campo->setFocus(Qt::OtherFocusReason);
  }
  return false;
}

void CampoTipado::aoSair() {
  auto *linha = qobject_cast<QLineEdit *>(m_campo);
  // Only a visible line edit whose text the user changed is checked, so a field that was never
  // touched, or one being hidden, is left alone.
  if (!linha || !linha->isModified() || !m_campo->isVisible())
    return;
  // A failed check also asks the screen to refuse the exit that caused it.
  if (!confere())
    if (TelaRegistro *tela = telaDe(m_campo))
      tela->recusaSaida();
}

bool CampoTipado::eventFilter(QObject *objeto, QEvent *evento) {
  auto *linha = qobject_cast<QLineEdit *>(m_campo);
  // Events for any other object pass through untouched.
  if (objeto != m_campo || !linha)
    return false;
  // m_repassandoFoco stops the resent FocusIn below from being handled a second time by this same
  // filter.
  if (evento->type() == QEvent::FocusIn && deCalendario(m_tipo) && !m_repassandoFoco) {
    // Entered from the keyboard (or by the screen, or in a window opening), a date comes selected: what is
    // typed replaces it whole, instead of being refused after the mask's last position. A window coming back
    // leaves what the user was typing as it was.
    const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
    const bool doTeclado = motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason ||
                           motivo == Qt::ShortcutFocusReason || motivo == Qt::OtherFocusReason;
    // Mouse and popup focus pass on normally; a window coming back to the front selects only when
    // the user has not yet typed into the field.
    if (!doTeclado && (motivo != Qt::ActiveWindowFocusReason || linha->isModified()))
      return false;
    m_repassandoFoco = true;
    // The event is delivered to the line edit first, with this filter bypassed, so the line edit's
    // own focus handling is done before the selection or cursor is set below, and those are what
    // stay; the event is then consumed.
    QCoreApplication::sendEvent(linha, evento);
    m_repassandoFoco = false;
    // With a valid date the whole text is selected; otherwise the cursor goes to the first mask
    // position, so typing starts at the day.
    if (dataDoCampo(m_tipo, linha->text()).isValid())
      linha->selectAll();
    else
      linha->setCursorPosition(0);
    return true;
  }
  if (evento->type() != QEvent::KeyPress)
    return false;
  // Other events pass through; a key press passes through unless teclaLinha consumed it.
  return teclaLinha(linha, static_cast<const QKeyEvent *>(evento));
}

bool CampoTipado::teclaLinha(QLineEdit *linha, const QKeyEvent *tecla) {
  // A point in a number with decimals is resent as a comma key press, so the validator sees a
  // comma. A second separator is swallowed when the text already holds a comma. With casas 0 the
  // point goes on to the validator unchanged.
  if (numerico(m_tipo) && tecla->text() == u"." && m_casas > 0) {
    if (linha->text().contains(u','))
      return true;
    QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, tecla->modifiers(), QStringLiteral(","));
    QCoreApplication::sendEvent(linha, &virgula);
    return true;
  }
  // F4 alone, or Alt+Down, opens the calendar on a writable date or month field, and the key is
  // consumed.
  if (deCalendario(m_tipo) && !linha->isReadOnly() &&
      ((tecla->key() == Qt::Key_F4 && tecla->modifiers() == Qt::NoModifier) ||
       (tecla->key() == Qt::Key_Down && (tecla->modifiers() & Qt::AltModifier)))) {
    abreCalendario();
    return true;
  }
  const bool sobe = tecla->key() == Qt::Key_Up;
  // Only date, month and time fields step, only on Up or Down, and only when writable; every other
  // key goes back to the line edit.
  if ((!deCalendario(m_tipo) && m_tipo != TipoCampo::Hora) || (!sobe && tecla->key() != Qt::Key_Down) ||
      linha->isReadOnly())
    return false;
  const int passo = sobe ? 1 : -1;
  QString novo;
  if (deCalendario(m_tipo)) {
    const QDate atual = dataDoCampo(m_tipo, linha->text());
    // An empty or invalid field jumps to today instead of stepping.
    const QDate data = atual.isValid() ? (m_tipo == TipoCampo::MesAno ? atual.addMonths(passo) : atual.addDays(passo))
                                       : QDate::currentDate();
    novo = data.toString(formatoCalendario(m_tipo));
  } else {
    const auto atual = formaFinal(m_tipo, linha->text());
    // An empty time starts one step before midnight, so adding the step gives 00:00:00 for both
    // keys: Up computes 23:59:00 + 60 s, Down computes 00:01:00 − 60 s. A full time also wraps, so
    // Up on 23:59:30 gives 00:00:30.
    const QTime hora = atual && !atual->isEmpty() ? QTime::fromString(*atual, QStringLiteral("HH:mm:ss"))
                                                  : QTime(0, 0).addSecs(-60 * passo);
    novo = hora.addSecs(60 * passo).toString(QStringLiteral("HH:mm:ss"));
  }
  escreveComoDigitado(linha, novo);
  // The cursor returns to the start so that the next digit typed overwrites from the first mask
  // position.
  linha->setCursorPosition(0);
  return true;
}

void CampoTipado::escreveComoDigitado(QLineEdit *linha, const QString &texto) {
  // setText alone clears the modified flag and emits no textEdited. Setting the flag makes aoSair
  // check the value on exit, and the explicit signal lets listeners that react only to user edits
  // see the change.
  linha->setText(texto);
  linha->setModified(true);
  emit linha->textEdited(texto);
}

void CampoTipado::abreCalendario() {
  auto *linha = qobject_cast<QLineEdit *>(m_campo);
  // Read-only, disabled or non-date fields open nothing.
  if (!linha || !deCalendario(m_tipo) || linha->isReadOnly() || !linha->isEnabled())
    return;
  // The popup is parented to the line edit and deleted when it closes, so each call builds a new
  // one and no pointer to it is kept.
  auto *janela = new QFrame(linha, Qt::Popup);
  janela->setObjectName(QStringLiteral("calendarioCampo"));
  janela->setAttribute(Qt::WA_DeleteOnClose);
  janela->setFrameShape(QFrame::Box);
  auto *calendario = new QCalendarWidget(janela);
  calendario->setObjectName(QStringLiteral("calendario"));
  calendario->setGridVisible(true);
  calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  auto *layout = new QVBoxLayout(janela);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(calendario);
  const QDate atual = dataDoCampo(m_tipo, linha->text());
  calendario->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
  // A click or activation closes the popup, writes the day in the field's form as if typed, and
  // gives focus back with PopupFocusReason, which eventFilter lets through without selecting.
  const auto escolhe = [this, linha, janela](const QDate &dia) {
    janela->close();
    escreveComoDigitado(linha, dia.toString(formatoCalendario(m_tipo)));
    linha->setFocus(Qt::PopupFocusReason);
  };
  // Using the popup as the connection context ends both connections when the popup is deleted.
  connect(calendario, &QCalendarWidget::clicked, janela, escolhe);
  connect(calendario, &QCalendarWidget::activated, janela, escolhe);
  janela->adjustSize();
  // Under the field, inside the screen it is on.
  QPoint canto = linha->mapToGlobal(QPoint(0, linha->height()));
  if (const QScreen *tela = linha->screen()) {
    const QRect area = tela->availableGeometry();
    // When the popup would run past the bottom of the available area it opens above the field
    // instead. x is clamped so the right edge stays inside: with an area 1920 wide and a popup 300
    // wide, a field at x 1800 gives x 1619. y never goes above the area's top.
    if (canto.y() + janela->height() > area.bottom())
      canto.setY(linha->mapToGlobal(QPoint(0, 0)).y() - janela->height());
    canto.setX(std::clamp(canto.x(), area.left(), std::max(area.left(), area.right() - janela->width())));
    canto.setY(std::max(canto.y(), area.top()));
  }
  janela->move(canto);
  janela->show();
  // Focus goes to the calendar so the arrow keys and Enter work at once.
  calendario->setFocus(Qt::PopupFocusReason);
}
