// Lookups shared by the screens: next free codes, municipalities and CFOP codes.
// On a database error a function returns nullopt with the database's text in `erro` (when given); the caller
// shows it (caption "Erro") and stops its action.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// The highest `coluna` of `tabela` plus one (1 for none), among the rows whose `colunaFiltro` equals
// `valorFiltro`; a filter column of "1" means every row. Table and column names are the program's own.
std::optional<int> ProximoCodigo(const QSqlDatabase &banco, const QString &tabela, const QString &coluna,
                                 const QString &colunaFiltro, const QVariant &valorFiltro, QString *erro = nullptr);
// The next nota number of a company, model, series and sub-series.
std::optional<int> ProximoNumeroNF(const QSqlDatabase &banco, int empresa, int modelo, int serie, int subSerie,
                                   QString *erro = nullptr);
// The next COO of a company's printer.
std::optional<int> ProximoCOO(const QSqlDatabase &banco, int empresa, int ecf, QString *erro = nullptr);

struct Municipio {
  QString nome;
  QString uf;
};
// The name and UF of a municipality code; empty texts when there is no such code.
std::optional<Municipio> PreencheMunicipio(const QSqlDatabase &banco, int codigo, QString *erro = nullptr);
// The code of a municipality by its name and UF, compared without regard to case; 0 when none.
std::optional<int> CodigoMunicipio(const QSqlDatabase &banco, const QString &nome, const QString &uf,
                                   QString *erro = nullptr);
// The description of a CFOP ("5.102"); empty when unknown.
std::optional<QString> DescricaoCFOP(const QSqlDatabase &banco, const QString &cfop, QString *erro = nullptr);

// The CFOP formed by the digits typed: "5102" gives "5.102".
QString FormataCFOP(const QString &texto);
// Kinds of nota for ValidaCFOP: 1 incoming (CFOP 1, 2, 3), 0 outgoing (5, 6, 7), anything else any CFOP.
// Whether the code is in the table for that kind (a screen refuses it with "O CFOP informado é inválido!").
std::optional<bool> ValidaCFOP(const QSqlDatabase &banco, const QString &texto, int tipo, QString *erro = nullptr);
