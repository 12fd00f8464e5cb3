// quarela-cli redf: the REDF file of a company and period without the screens.
#pragma once

#include <QStringList>

// Arguments after "redf"; returns the exit status.
int comandoREDF(const QStringList &argumentos);
