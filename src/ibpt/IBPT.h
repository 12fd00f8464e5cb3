// Loads the IBPT table of approximate tax burden (TabelaIBPT) from its text form, one line a row:
// INSERT INTO TabelaIBPT VALUES(01012100,NULL,0,26.75,27.35)
#pragma once

#include <QSqlDatabase>
#include <QString>

// Inserts one row per line into TabelaIBPT (the caller holds the transaction). The lines are read,
// never executed: a line of any other form stops the load with a message naming it in `erro`.
// `nomeArquivo` names the file in that message. Returns the number of rows, or -1 on error.
int carregaIBPT(QSqlDatabase &banco, const QByteArray &conteudo, const QString &nomeArquivo, QString *erro);
