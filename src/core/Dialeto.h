// What only one database engine understands, behind one interface; DialetoSQLite.h holds the SQLite
// implementation.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A condition of a statement with the one value it names (`nome`, ":<nome>").
struct CondicaoBusca {
  QString condicao;
  QString nome; // ":<nome>"
  QString valor;
};

// The answer of an integrity check.
struct Integridade {
  enum Situacao {
    Integro,
    Danificado, // the problems found are in `texto`, one a line
    NaoEBanco,  // the file is no database of this engine; the engine's text in `texto`
    Ilegivel,   // the check could not run; the engine's text in `texto`
  };
  Situacao situacao = Ilegivel;
  QString texto;
};

// The answer of an online copy of a database file.
struct CopiaBanco {
  enum Situacao {
    Copiada,
    EmUso,          // another program held the database past the wait
    OrigemIlegivel, // the database could not be read; the engine's text in `texto`
    DestinoFalhou,  // the copy could not be created; the engine's text in `texto`
  };
  Situacao situacao = OrigemIlegivel;
  QString texto;
};

// Holds a database file's exclusive lock until destroyed.
class TravaBanco {
public:
  virtual ~TravaBanco() = default;
};

// SQL pieces (collations, pattern checks, insertion order, prefix matches without regard to case), schema
// introspection, the integrity check, the online copy of a database file and the setup of a new connection.
// What stays plain SQL and needs nothing of a dialect: the searches by the start of a name read a range of its
// folded copy (core/Busca.h), compared by code points, and lists of names follow their order keys; an engine whose
// text comparison follows a locale declares those columns with its binary collation.
class Dialeto {
public:
  virtual ~Dialeto() = default;

  // The Qt driver that opens this engine's connections ("QSQLITE").
  virtual QString driver() const = 0;
  // Readies a connection just opened: the connection's own functions and collation, its settings, and a first
  // read (a file that is not a database shows itself there). False with the database's text in `erro`.
  virtual bool preparaConexao(QSqlDatabase &banco, QString *erro) const = 0;
  // Lowers the memory a connection keeps for pages it has read (a writer that reads every row once).
  virtual void reduzCache(QSqlDatabase &banco) const = 0;
  // Runs every statement of the script (triggers included); false with the database's text in `erro` at the
  // first statement refused.
  virtual bool executaScript(QSqlDatabase &banco, const QString &script, QString *erro) const = 0;
  // Whether the connection is inside a transaction.
  virtual bool emTransacao(const QSqlDatabase &banco) const = 0;

  // --- SQL pieces. `expressao` is SQL written by the program, never typed text.
  // The expression as ORDER BY sorts names: as a Brazilian dictionary, case ignored.
  virtual QString ordemAlfabetica(const QString &expressao) const = 0;
  // The condition "expressao equals the value of `parametro` (":x"), case ignored".
  virtual QString igualSemCaixa(const QString &expressao, const QString &parametro) const = 0;
  // The condition "expressao holds only the digits 0 to 9" (true for an empty text).
  virtual QString somenteDigitos(const QString &expressao) const = 0;
  // The condition "expressao is a date written as AAAA-MM-DD".
  virtual QString dataIso(const QString &expressao) const = 0;
  // An expression that sorts the rows of a table in the order they were inserted.
  virtual QString ordemInsercao() const = 0;
  // The condition "expressao starts with what was typed, case ignored" (and, with `semAcento`, accents
  // ignored), what was typed taken literally ("%" and "_" match themselves), with the value of `:<nome>`.
  virtual CondicaoBusca inicioSemCaixa(const QString &expressao, const QString &nome, const QString &digitado,
                                       bool semAcento = false) const = 0;
  // The SQL expressions that make the folded copy of a name and its order key (see core/Busca.h), and the
  // version every order key of this connection starts with.
  virtual QString dobra(const QString &expressao) const = 0;
  virtual QString chaveOrdem(const QString &expressao) const = 0;
  virtual QString versaoChaveOrdem() const = 0;

  // --- Schema introspection. nullopt with the database's text in `erro` on failure.
  // The names of the tables.
  virtual std::optional<QStringList> tabelas(const QSqlDatabase &banco, QString *erro) const = 0;
  // The names of a table's columns, in their order; empty for a table that does not exist.
  virtual std::optional<QStringList> colunas(const QSqlDatabase &banco, const QString &tabela, QString *erro) const = 0;
  // Whether an index of that name exists.
  virtual std::optional<bool> existeIndice(const QSqlDatabase &banco, const QString &indice, QString *erro) const = 0;

  // --- Maintenance.
  // Checks the database: fully, or (`completa` false) a quicker check of its structure.
  virtual Integridade confereIntegridade(const QSqlDatabase &banco, bool completa) const = 0;
  // Writes a compacted copy of the database into the new file `destino`. False with the text in `erro`.
  virtual bool compacta(const QSqlDatabase &banco, const QString &destino, QString *erro) const = 0;
  // Copies the database file `origem` into the new file `destino` in one step under one read lock: the copy
  // is the database's last committed state, never pages another program has not committed. Locks are waited
  // for up to `esperaMs`.
  virtual CopiaBanco copiaConsistente(const QString &origem, const QString &destino, int esperaMs) const = 0;
  // Takes the exclusive lock of the database file `arquivo` (a shared one when the file is read-only, which
  // still keeps every writer out); taking it rolls back what a crashed writer left. False only when another
  // program holds the database past the wait of `esperaMs`; `trava` then, or when the file cannot be opened,
  // stays empty.
  virtual bool trava(const QString &arquivo, int esperaMs, std::unique_ptr<TravaBanco> &trava) const = 0;
};

// The dialect of a connection's engine, or of the connection a query runs on.
const Dialeto &dialeto(const QSqlDatabase &banco);
const Dialeto &dialeto(const QSqlQuery &consulta);
// The dialect of the engine the program keeps its database in.
const Dialeto &dialetoPadrao();
