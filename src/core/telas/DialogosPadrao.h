// The widget side of the message and file-picker seam: real message boxes and file dialogs.
#pragma once

// Installs the QMessageBox / QFileDialog handlers, and gives the activation back to the window under every modal
// dialog that closes (without a window manager nobody else does); the program calls it once at start.
void instalaDialogosPadrao();
