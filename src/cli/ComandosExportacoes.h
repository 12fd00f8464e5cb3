// quarela-cli pelorio and contmatic: the accounting programs' files of a company without the screens.
#pragma once

#include <QStringList>

// Arguments after "pelorio" / "contmatic"; each returns the exit status.
int comandoPelorio(const QStringList &argumentos);
int comandoContmatic(const QStringList &argumentos);
