// The commands of quarela-cli. Exit status: 0 success, 1 refusal or failure, 2 usage error.
#pragma once

#include <QStringList>

int executaComando(const QStringList &argumentos);
