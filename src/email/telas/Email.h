// Hands a message to the desktop's mail program, where the user sees and sends it.
#pragma once

#include <QStringList>

class QWidget;

// Runs `xdg-email` with the message of `lista` (see argumentosEmail) and waits for it, the program's windows
// disabled meanwhile. Returns its exit status (0 when the mail program took the message). Any other status, or
// -1 when it cannot be run, comes after the message "Erro enquanto ao enviar o e-mail!".
int EnviaEmail(QWidget *pai, const QStringList &lista);
