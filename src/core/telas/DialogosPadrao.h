// The widget side of the message and file-picker seam: real message boxes and file dialogs.
#pragma once

// Installs the QMessageBox / QFileDialog handlers; the program calls it once at start.
void instalaDialogosPadrao();
