// Creates Dados.db from the schema and the reference tables, and runs SQL scripts on a connection.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

inline constexpr auto NomeArquivoBanco = "Dados.db";

// Runs every statement of the script (triggers included) on the connection; false with the
// database's text in `erro` at the first statement refused.
bool executaScript(QSqlDatabase &banco, const QString &script, QString *erro);

// Creates `arquivo` with the schema and every reference table in one transaction. Refuses an existing
// file. On failure nothing is left at `arquivo`. `hoje` is the creation day stored in Parametros.
bool criaBanco(const QString &arquivo, QString *erro, const QDate &hoje = QDate::currentDate());

// The text of a file the program carries (":/dados/..."); empty when missing.
QString recursoTexto(const QString &caminho);

// Adds the fiscal-printer models of the program's list (ecf-modelos.csv) that ECFs lacks, matched by brand
// code and model code, numbered after the highest ECFID; the rows already there stay as they are. In its own
// transaction, or inside the caller's. The number of rows added; -1 (text in `erro`) on failure.
int acrescentaModelosECF(QSqlDatabase &banco, QString *erro);
