// The required-field check of the screens.
#pragma once

#include <QString>

class QWidget;

// False when the control is empty, after "O campo <nomeCampo> é de preenchimento obrigatório!"
// (caption "Atenção") with the focus on the control; the caller then abandons its action silently.
// Empty: a text, date or combo box showing no text (a masked edit holding only its literals, a date
// edit on its blank special value, a lookup list with nothing chosen); a numeric edit whose value is 0.
bool CampoObrigatorio(QWidget *controle, const QString &nomeCampo);

// The emptiness test on its own.
bool campoVazio(const QWidget *controle);

// Brings forward the tab or tool-box pages that hold the control, so that it can take the focus.
void mostraPagina(QWidget *controle);
