// The check a backup makes before it starts: the database it is about to archive must be a sound database
// of this program, otherwise the archive would be one that restore refuses.
#pragma once

#include <QString>

// Empty when Dados.db of the folder `caminhoBanco` opens, passes SQLite's quick check and has this program's
// tables; otherwise the reason, in a sentence for the user that names the file or folder.
QString confereBancoParaBackup(const QString &caminhoBanco);
