// Behaviour shared by the fields of every screen: the check run when the user leaves a field and the
// lists that open when the user tabs into them.
#pragma once

#include <QObject>
#include <functional>

class QComboBox;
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

// Opens the combo box's list when the user enters it with Tab or Shift+Tab (once the focus has settled,
// and only while it is still there and enabled).
void abreListaNoTab(QComboBox *combo);
