#include "core/telas/Campos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>

bool saidaDeCampo(Qt::FocusReason motivo) {
  return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && motivo != Qt::MenuBarFocusReason;
}

FiltroSaida::FiltroSaida(QWidget *campo, std::function<void(Qt::FocusReason)> aoSair)
    : QObject(campo), m_aoSair(std::move(aoSair)) {
  campo->installEventFilter(this);
}

bool FiltroSaida::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() != QEvent::FocusOut || m_repassando)
    return false;
  const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
  if (!saidaDeCampo(motivo))
    return false;
  m_repassando = true;
  QCoreApplication::sendEvent(objeto, evento);
  m_repassando = false;
  m_aoSair(motivo);
  return true;
}

namespace {

// Qt's own horizontal margin of a line edit's text (QLineEditPrivate::horizontalMargin).
constexpr int TextoMargemLinha = 2;

const char *const NomeFiltroLista = "FiltroListaAberta";

bool teclaQueEscolhe(const QKeyEvent *tecla) {
  switch (tecla->key()) {
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return true;
  default:
    return false;
  }
}

// Watches the keys that reach the open list of a combo box.
class FiltroListaAberta : public QObject {
public:
  explicit FiltroListaAberta(QComboBox *combo) : QObject(combo), m_combo(combo) {
    setObjectName(QLatin1String(NomeFiltroLista));
    combo->view()->installEventFilter(this);
    combo->installEventFilter(this);
  }

  bool eventFilter(QObject *objeto, QEvent *evento) override {
    if (evento->type() == QEvent::KeyPress && !m_repassando && procura(static_cast<QKeyEvent *>(evento), objeto))
      return true;
    if (objeto == m_combo) {
      // The wheel over a list the user is not in scrolls the screen instead of changing the list's choice.
      if (evento->type() != QEvent::Wheel || m_combo->hasFocus())
        return false;
      evento->ignore();
      return true;
    }
    if (evento->type() == QEvent::Hide)
      m_procurou = false;
    const bool antecipada = evento->type() == QEvent::ShortcutOverride;
    if ((evento->type() != QEvent::KeyPress && !antecipada) || m_repassando)
      return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    QAbstractItemView *lista = m_combo->view();
    if (!lista->isVisible())
      return false;
    if (tecla->key() == Qt::Key_F2 && !antecipada) {
      // F2 is the field's search: the list closes with its choice as it was and the field gets the key.
      QKeyEvent copia(tecla->type(), tecla->key(), tecla->modifiers());
      m_combo->hidePopup();
      m_procurou = false;
      if (m_combo->isVisible() && m_combo->isEnabled())
        QCoreApplication::sendEvent(m_combo, &copia);
      return true;
    }
    if (!teclaQueEscolhe(tecla)) {
      if (!antecipada)
        m_procurou = true;
      return false;
    }
    if (antecipada) {
      // The list would act on Enter already here; the key must come as a key press, handled below.
      tecla->accept();
      return true;
    }
    QKeyEvent copia(tecla->type(), tecla->key(), tecla->modifiers(), tecla->text(), tecla->isAutoRepeat(),
                    ushort(tecla->count()));
    m_repassando = true;
    // The list's own Enter chooses the highlighted entry (the combo box then reports it as activated). Tab
    // through a list where nothing was typed or moved leaves its choice as it was.
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    if (enter || m_procurou) {
      QKeyEvent escolhe(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(lista, &escolhe);
    }
    if (lista->isVisible())
      m_combo->hidePopup();
    m_procurou = false;
    m_repassando = false;
    if (m_combo->isVisible() && m_combo->isEnabled())
      QCoreApplication::sendEvent(m_combo, &copia);
    return true;
  }

private:
  // A letter typed in the list, closed or open, selects the first entry of the shown column that starts with
  // what was typed in a quick run of keys. (Qt's own search starts in the model's first column when nothing is
  // chosen yet, which for a list of a query's rows is a code, so typing found nothing.)
  bool procura(const QKeyEvent *tecla, QObject *objeto) {
    const bool aberta = m_combo->view()->isVisible();
    if ((objeto == m_combo) == aberta || m_combo->isEditable())
      return false;
    const QString texto = tecla->text();
    if (texto.isEmpty() || !texto.at(0).isPrint() ||
        (tecla->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
      return false;
    if (!m_ultimaTecla.isValid() || m_ultimaTecla.elapsed() > QApplication::keyboardInputInterval())
      m_procurado.clear();
    m_ultimaTecla.start();
    m_procurado += texto;
    const int linha = m_combo->findText(m_procurado, Qt::MatchStartsWith);
    if (linha < 0)
      return true;
    if (aberta) {
      QAbstractItemView *lista = m_combo->view();
      const QModelIndex indice = m_combo->model()->index(linha, m_combo->modelColumn(), m_combo->rootModelIndex());
      lista->setCurrentIndex(indice);
      lista->scrollTo(indice);
      m_procurou = true;
    } else if (linha != m_combo->currentIndex()) {
      m_combo->setCurrentIndex(linha);
      emit m_combo->activated(linha);
      emit m_combo->textActivated(m_combo->itemText(linha));
    }
    return true;
  }

  QComboBox *m_combo;
  bool m_repassando = false;
  bool m_procurou = false; // a key other than Tab or Enter reached the open list
  QString m_procurado;
  QElapsedTimer m_ultimaTecla;
};

class FiltroAbreLista : public QObject {
public:
  explicit FiltroAbreLista(QComboBox *combo) : QObject(combo), m_combo(combo) { combo->installEventFilter(this); }

  bool eventFilter(QObject *, QEvent *evento) override {
    if (evento->type() != QEvent::FocusIn)
      return false;
    const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
    if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason)
      QTimer::singleShot(0, m_combo, [combo = m_combo] {
        if (combo->hasFocus() && combo->isEnabled() && !combo->view()->isVisible())
          combo->showPopup();
      });
    return false;
  }

private:
  QComboBox *m_combo;
};

const char *const NomeFiltroMascara = "FiltroMascaraVazia";

// A click in a field with an input mask ("__/__/____") that holds nothing yet puts the cursor at its start, so
// what is typed next fills the field from its first position instead of being refused past its end.
class FiltroMascaraVazia : public QObject {
public:
  explicit FiltroMascaraVazia(QLineEdit *campo) : QObject(campo), m_campo(campo) {
    setObjectName(QLatin1String(NomeFiltroMascara));
    campo->installEventFilter(this);
  }
  bool eventFilter(QObject *, QEvent *evento) override {
    if (evento->type() != QEvent::MouseButtonRelease || m_campo->inputMask().isEmpty() || m_campo->hasSelectedText())
      return false;
    const QString texto = m_campo->text();
    if (std::none_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
      m_campo->setCursorPosition(0);
    return false;
  }

private:
  QLineEdit *m_campo;
};

} // namespace

void preparaMascaras(QWidget *tela) {
  for (QLineEdit *campo : tela->findChildren<QLineEdit *>())
    if (!campo->findChild<QObject *>(QLatin1String(NomeFiltroMascara), Qt::FindDirectChildrenOnly))
      new FiltroMascaraVazia(campo);
}

void preparaLista(QComboBox *combo) {
  if (!combo->findChild<QObject *>(QLatin1String(NomeFiltroLista), Qt::FindDirectChildrenOnly))
    new FiltroListaAberta(combo);
}

void preparaListas(QWidget *tela) {
  for (QComboBox *combo : tela->findChildren<QComboBox *>())
    preparaLista(combo);
}

void abreListaNoTab(QComboBox *combo) {
  preparaLista(combo);
  new FiltroAbreLista(combo);
}

void larguraMinima(QLineEdit *campo, int caracteres) {
  const QMargins margens = campo->textMargins();
  QStyleOptionFrame opcao;
  opcao.initFrom(campo);
  opcao.lineWidth = campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, campo);
  const int texto = campo->fontMetrics().horizontalAdvance(QString(caracteres, u'0')) + margens.left() +
                    margens.right() + 2 * TextoMargemLinha;
  const QSize tamanho =
      campo->style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, QSize(texto, campo->fontMetrics().height()), campo);
  campo->setMinimumWidth(tamanho.width());
}

void larguraMinima(QComboBox *lista, int caracteres) {
  lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lista->setMinimumContentsLength(caracteres);
  lista->view()->setMinimumWidth(lista->view()->sizeHintForColumn(lista->modelColumn()) +
                                 lista->view()->verticalScrollBar()->sizeHint().width());
}
