// Qt's own texts (file chooser, calendar, standard buttons) in Brazilian Portuguese.
#pragma once

#include <QString>

class QTranslator;

// Loads qtbase_pt_BR from `pasta` (Qt's translations folder when empty) into the application, which owns it,
// with the few texts that file leaves in English (the file chooser's "Folder"), which go with it.
// Without that file (the translations package not installed) nothing changes and the result is null: Qt's
// texts stay in English and the program goes on.
QTranslator *instalaTraducaoQt(const QString &pasta = {});
