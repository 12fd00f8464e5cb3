// quarela-cli backup and restaurar: the database's backup archive, with the screens' safety and messages.
#pragma once

#include <QStringList>

int comandoBackup(const QStringList &args);
int comandoRestaurar(const QStringList &args);
