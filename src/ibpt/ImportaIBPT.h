// Importing the official IBPT table (the CSV IBPT publishes per state every semester) into TabelaIBPT, and the
// table's state, version and validity kept beside it in SituacaoIBPT.
#pragma once

#include "core/Interlocutor.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The header line of the official file, field by field.
inline constexpr const char *CabecalhoIBPT =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
    "chave;versao;fonte";

// One row of TabelaIBPT as it will be written: aliqNac = nacionalfederal + estadual + municipal and
// aliqImp = importadosfederal + estadual + municipal, in hundredths of a percent (exact).
struct LinhaIBPT {
  QString codigo;
  QString ex; // empty: NULL
  int tabela = 0;
  qint64 aliqNacCentesimos = 0;
  qint64 aliqImpCentesimos = 0;
};

// What is known of the table in the database.
struct SituacaoIBPT {
  QString uf;
  QString versao;
  QDate vigenciaInicio;
  QDate vigenciaFim;
  QString chave;
  QString fonte;
  QString arquivo;     // the imported file's name
  QDateTime importada; // when it was imported
  int linhas = 0;
  bool operator==(const SituacaoIBPT &) const = default;
};

struct ArquivoIBPT {
  SituacaoIBPT situacao;
  QList<LinhaIBPT> linhas;
};

// The state in the file's name ("TabelaIBPTaxSP23.2.A.csv" gives "SP"); empty when it carries none.
QString ufArquivoIBPT(const QString &nomeArquivo);
// Whether the text is one of the 27 state abbreviations.
bool ehUF(const QString &uf);

// Reads the file's bytes (Windows-1252; UTF-8 when they start with its byte-order mark or are valid UTF-8 beyond
// ASCII). Each line is data: the first must be the official header, every other line 13 fields with the numbers
// of the official form, each rate from 0 to 100%, the rates of any earlier line of the same code, ex and kind, and
// the same version and validity as the first. nullopt with the reason in *erro (naming the line) otherwise.
std::optional<ArquivoIBPT> leArquivoIBPT(const QByteArray &conteudo, const QString &uf, const QString &nomeArquivo,
                                         QString *erro);

// Replaces the rows of TabelaIBPT and the state row by those of the file, in one transaction. False with the
// database's text in *erro; then nothing changed.
bool gravaTabelaIBPT(QSqlDatabase &banco, const ArquivoIBPT &arquivo, const QDateTime &agora, QString *erro);

// Creates SituacaoIBPT in a database made before it existed. False with the database's text in *erro.
bool garanteSituacaoIBPT(QSqlDatabase &banco, QString *erro);
// The state row; nullopt when the table was never imported (the bundled table is in use) or on a database error
// (text in *erro).
std::optional<SituacaoIBPT> leSituacaoIBPT(const QSqlDatabase &banco, QString *erro = nullptr);
// The state of the first company (by EmpresaID); empty when there is none.
QString ufPrimeiraEmpresa(const QSqlDatabase &banco);

// The warning shown at start when the imported table's validity ended before `hoje`; empty otherwise.
QString avisoVencimentoIBPT(const std::optional<SituacaoIBPT> &situacao, const QDate &hoje);
// The line of the parameters screen: state, version and validity; or, for a table never imported, that the
// bundled table is in use with its `linhas` rates, or that it is empty and how to import the official one.
QString descricaoSituacaoIBPT(const std::optional<SituacaoIBPT> &situacao, const QDate &hoje, int linhas);
// The number of rates in TabelaIBPT; 0 on a database error.
int linhasTabelaIBPT(const QSqlDatabase &banco);

// "Importar tabela IBPT": asks for the file, takes the state from its name (a name without one is refused),
// asks before importing a state other than the first company's, imports and says the outcome. `antes` runs
// once every question was answered, before the work (the screen sets its busy cursor there). True when the
// table was replaced.
bool ImportaTabelaIBPT(QSqlDatabase &banco, Interlocutor &interlocutor, const QString &pastaInicial,
                       const std::function<void()> &antes = {});
