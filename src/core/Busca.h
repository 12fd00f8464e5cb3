// Names searched by their start. Each searched name has a folded copy (case folded by Unicode rules, the same
// comparison as the dialect's prefix match without regard to case) in a column of its own with an index, so that a
// search by the start of a name reads a range of that index and lists in its order instead of comparing and sorting
// every row. The program fills the copy whenever it writes a name; rows another SQLite tool added (without a copy) get
// theirs at the next start or before the next search of their table, so the file stays usable by any tool. (A name
// another tool changes keeps its old copy until the program saves that row.)
#pragma once

#include "core/Dialeto.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Lists that a search reads page by page follow a key of the name kept beside it (made by the dialect's `chaveOrdem`):
// its bytes sort as the dialect's alphabetical order sorts the names (a Brazilian dictionary's order), so the
// list is read in the order of that key's index instead of sorting every row. The key starts with the collation's
// version: keys of another version (the system's ICU changed) are made again at the start.
struct ColunaBusca {
  const char *tabela;
  const char *coluna;  // the name as typed
  const char *dobrada; // its folded copy
  const char *ordem;   // its order key; nullptr when the table's lists do not need one
};

inline constexpr ColunaBusca ColunasBusca[] = {
    {"Pessoas", "Nome", "NomeBusca", "NomeOrdem"},
    {"Empresas", "RazaoSocial", "RazaoSocialBusca", "RazaoSocialOrdem"},
    {"Produtos", "Descricao", "DescricaoBusca", "DescricaoOrdem"},
    {"Municipios", "Nome", "NomeBusca", "NomeOrdem"},
    {"NotasFiscais", "RazaoSocial", "RazaoSocialBusca", nullptr},
};

// The folded form of a name or of the start typed in a search.
QString DobraBusca(const QString &texto);

// The condition "the folded column starts with what was typed" as a range of the index, with the two bound
// values it names (`<nome>Ini`, `<nome>Fim`). What was typed is taken literally (no wildcards).
struct FaixaBusca {
  QString condicao; // e.g. "P.NomeBusca >= :NomeIni AND P.NomeBusca < :NomeFim"
  QString nomeInicio;
  QString inicio;
  QString nomeFim;
  QString fim;
};
FaixaBusca faixaBusca(const QString &colunaDobrada, const QString &nome, const QString &digitado);

// The condition "the CPF or CNPJ in `coluna` starts with what was typed", punctuation left out on both sides
// (so "12ABC345", "12.abc.345" and "12.ABC.345/01DE-35" all find "12.ABC.345/01DE-35"), with the bound value
// of `:<nome>`. A text without digits or letters is compared as it stands.
// `dialeto` is the connection's (core/Dialeto.h).
CondicaoBusca buscaDocumento(const Dialeto &dialeto, const QString &coluna, const QString &nome,
                             const QString &digitado);

// Adds the folded columns, the order keys and their indexes where they are missing and fills every copy or key that
// is missing (rows written by another tool) or of another collation version, in one transaction. False with the
// database's text in `erro` on failure.
bool garanteColunasBusca(QSqlDatabase &banco, QString *erro);
// The same inside a transaction the caller holds.
bool acrescentaColunasBusca(QSqlDatabase &banco, QString *erro);

// Before a search of `tabela`: fills the copies that rows written by another tool since the start lack (a
// quick look at the index first, so a search writes nothing when every copy is there). A failure only leaves
// those rows out of the search.
// `consulta` is any query of the connection; it is used for the look and the filling and left finished.
void completaCopiasBusca(QSqlQuery &consulta, const QString &tabela);
void completaCopiasBusca(const QSqlDatabase &banco, const QString &tabela);
