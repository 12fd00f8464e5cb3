// quarela-cli ecf (the ECF electronic files of a printer for a period) and gerar-chave (a new signing key).
#pragma once

#include <QStringList>

int comandoECF(const QStringList &argumentos);
int comandoGerarChave(const QStringList &argumentos);
