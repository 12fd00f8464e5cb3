// Behaviour shared by the fields of every screen: the check run when the user leaves a field and the way
// drop-down lists take the keyboard.
#pragma once

#include <QObject>
#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

// Whether a focus change is the user leaving a field for another control of the screen; the focus going
// to a message box, a popup, the menu bar or another window is not leaving the field.
bool saidaDeCampo(Qt::FocusReason motivo);

// Runs `aoSair` when the field is left (saidaDeCampo), after the field itself has finished losing the
// focus: the handler may give the focus back or move it elsewhere. Owned by the field; deleting it earlier
// stops the check (a screen going away does so, so that no check runs while its fields are destroyed).
class FiltroSaida : public QObject {
public:
  FiltroSaida(QWidget *campo, std::function<void(Qt::FocusReason)> aoSair);
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  std::function<void(Qt::FocusReason)> m_aoSair;
  bool m_repassando = false;
};

// How every drop-down list of a screen takes the keyboard. Entering it never opens it; typed while it is closed,
// a text selects the first entry that starts with it (case aside); F4, Alt+Down or the mouse open it. While it
// is open, typing selects within it, and Tab, Shift+Tab and Enter choose the highlighted entry, close the list
// and then act as they would on the closed list (Tab moves on), so that the keys typed after it reach the next
// field. F2 typed in the open list closes it as it was and reaches the field (whose search it opens). The mouse
// wheel changes the choice only of the list that has the focus; elsewhere it scrolls the screen. Applying it
// twice to a list changes nothing.
void preparaLista(QComboBox *combo);
// preparaLista for every combo box inside the widget.
void preparaListas(QWidget *tela);
// Every field with an input mask inside the widget: a click while it holds nothing puts the cursor at its start.
void preparaMascaras(QWidget *tela);
// A list that also opens when the user enters it with Tab or Shift+Tab (or the record screens' Enter and
// arrows), once the focus has settled and only while it is still there and enabled; it behaves otherwise as
// preparaLista says, so typing selects within the open list and Tab or Enter choose and move on.
void abreListaNoTab(QComboBox *combo);

// Field widths that show their values whole wherever the screen is laid out: an entry never narrower than
// `caracteres` digits; a list never narrower than `caracteres` characters of its entries (the rest of a long
// entry shows in the open list, which is as wide as its longest entry).
void larguraMinima(QLineEdit *campo, int caracteres);
void larguraMinima(QComboBox *lista, int caracteres);
