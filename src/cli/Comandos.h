// The commands of quarela-cli. Exit status: 0 success, 1 refusal or failure, 2 usage error.
#pragma once

#include <QString>
#include <QStringList>

inline constexpr int SaidaSucesso = 0;
inline constexpr int SaidaRecusa = 1;
inline constexpr int SaidaErroUso = 2;

int executaComando(const QStringList &argumentos);

// Writes the reason (when given) and the usage text to standard error; returns SaidaErroUso.
int usoCli(const QString &motivo = {});

// A refusal of well-formed arguments (a folder or database that is not there): the reason alone, one line on
// standard error; returns SaidaRecusa.
int recusaCli(const QString &motivo);
