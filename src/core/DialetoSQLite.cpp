/*
 * Implements the SQLite dialect over Qt's QSQLITE driver and SQLite's C API. The SQL fragments
 * name PTBR_NOCASE and the functions dobra, ordem and versaoOrdem, which exist on a connection
 * only after preparaConexao has registered them. Introspection, the integrity check and compaction
 * run through QSqlQuery on the given connection. copiaConsistente and trava open their own
 * ConexaoSQLite instead, which is closed when it goes out of scope.
 */
#include "core/DialetoSQLite.h"

#include "core/FuncoesSQLite.h"
#include "core/Texto.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

constexpr auto ErroNaoEBanco = "26"; // SQLITE_NOTADB

// An invalid handle variant gives null, which the callers treat as a closed connection.
sqlite3 *handleDe(const QSqlDatabase &banco) {
  const QVariant handle = banco.driver()->handle();
  return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

bool falha(QString *erro, const QString &texto) {
  if (erro)
    *erro = texto;
  return false;
}

// Masks an extended code down to its primary one, so SQLITE_BUSY_RECOVERY (261) counts as
// SQLITE_BUSY (5).
bool emUso(int codigo) {
  const int primario = codigo & 0xFF;
  return primario == SQLITE_BUSY || primario == SQLITE_LOCKED;
}

// A connection of SQLite's own to a database file that exists, waiting up to `esperaMs` for locks.
struct ConexaoSQLite final : TravaBanco {
  sqlite3 *db = nullptr;
  ConexaoSQLite() = default;
  ConexaoSQLite(const ConexaoSQLite &) = delete;
  ConexaoSQLite &operator=(const ConexaoSQLite &) = delete;
  ~ConexaoSQLite() override { sqlite3_close(db); }
  // After a failed open, db may still hold a handle, so texto() reports SQLite's message and the
  // destructor closes it.
  int abre(const QString &arquivo, int modo, int esperaMs) {
    const int codigo = sqlite3_open_v2(arquivo.toUtf8().constData(), &db, modo, nullptr);
    if (codigo == SQLITE_OK)
      sqlite3_busy_timeout(db, esperaMs);
    return codigo;
  }
  QString texto() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(); }
};

std::optional<QStringList> nomes(const QSqlDatabase &banco, const QString &sql, QString *erro) {
  QSqlQuery consulta(banco);
  if (!consulta.exec(sql)) {
    falha(erro, consulta.lastError().text());
    return std::nullopt;
  }
  QStringList lista;
  while (consulta.next())
    lista << consulta.value(0).toString();
  return lista;
}

} // namespace

QString DialetoSQLite::driver() const { return QStringLiteral("QSQLITE"); }

// Registration comes first so that every fragment of this dialect works on the connection.
// foreign_keys is a per-connection setting, and DELETE keeps a crashed writer's work in a rollback
// journal beside the file.
bool DialetoSQLite::preparaConexao(QSqlDatabase &banco, QString *erro) const {
  sqlite3 *sqlite = handleDe(banco);
  if (!sqlite || !registraFuncoesSQLite(sqlite))
    return falha(erro, QStringLiteral("Não foi possível registrar as funções da conexão."));
  QSqlQuery pragma(banco);
  for (const auto *comando : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = DELETE"}) {
    if (!pragma.exec(QString::fromLatin1(comando)))
      return falha(erro, pragma.lastError().text());
  }
  // A file that is not a database only shows itself on the first read.
  if (!pragma.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
    return falha(erro, pragma.lastError().text());
  return true;
}

// A negative cache_size counts kibibytes rather than pages.
void DialetoSQLite::reduzCache(QSqlDatabase &banco) const {
  // SQLite's default 2 MB page cache would only add to the process's memory; 512 KB keeps the indexes' upper pages
  // at hand.
  QSqlQuery(banco).exec(QStringLiteral("PRAGMA cache_size = -512"));
}

// sqlite3_exec runs the statements in turn and stops at the first failure. Its message, allocated
// by SQLite, is copied and then freed, with sqlite3_errmsg used when no message was given.
bool DialetoSQLite::executaScript(QSqlDatabase &banco, const QString &script, QString *erro) const {
  sqlite3 *handle = handleDe(banco);
  if (!handle)
    return falha(erro, QStringLiteral("Conexão fechada."));
  char *mensagem = nullptr;
  const QByteArray utf8 = script.toUtf8();
  if (sqlite3_exec(handle, utf8.constData(), nullptr, nullptr, &mensagem) != SQLITE_OK) {
    falha(erro, QString::fromUtf8(mensagem ? mensagem : sqlite3_errmsg(handle)));
    sqlite3_free(mensagem);
    return false;
  }
  return true;
}

bool DialetoSQLite::emTransacao(const QSqlDatabase &banco) const {
  sqlite3 *sqlite = handleDe(banco);
  return !sqlite || sqlite3_get_autocommit(sqlite) == 0;
}

QString DialetoSQLite::ordemAlfabetica(const QString &expressao) const {
  return expressao + QStringLiteral(" COLLATE PTBR_NOCASE");
}

QString DialetoSQLite::igualSemCaixa(const QString &expressao, const QString &parametro) const {
  return QStringLiteral("%1 = %2 COLLATE PTBR_NOCASE").arg(expressao, parametro);
}

// The pattern matches any text with a character outside 0 to 9, so its negation holds for
// digit-only and empty text; "12a" gives false.
QString DialetoSQLite::somenteDigitos(const QString &expressao) const {
  return expressao + QStringLiteral(" NOT GLOB '*[^0-9]*'");
}

// GLOB must match the whole value and is case sensitive, so any extra character fails.
QString DialetoSQLite::dataIso(const QString &expressao) const {
  return expressao + QStringLiteral(" GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'");
}

QString DialetoSQLite::ordemInsercao() const { return QStringLiteral("rowid"); }

// The connection's LIKE (core/FuncoesSQLite.h) folds case by Unicode rules and understands bracket classes.
CondicaoBusca DialetoSQLite::inicioSemCaixa(const QString &expressao, const QString &nome, const QString &digitado,
                                            bool semAcento) const {
  CondicaoBusca busca;
  busca.nome = u':' + nome;
  // ESCAPE lets the value mark % and _ as literal with a backslash; the caller binds `valor` to
  // the parameter named in `nome`.
  busca.condicao = QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(expressao, busca.nome);
  busca.valor = semAcento ? MascaraAcentos(InicioLiteral(digitado)) : InicioLiteral(digitado);
  return busca;
}

QString DialetoSQLite::dobra(const QString &expressao) const { return QStringLiteral("dobra(%1)").arg(expressao); }

QString DialetoSQLite::chaveOrdem(const QString &expressao) const { return QStringLiteral("ordem(%1)").arg(expressao); }

QString DialetoSQLite::versaoChaveOrdem() const { return QStringLiteral("versaoOrdem()"); }

std::optional<QStringList> DialetoSQLite::tabelas(const QSqlDatabase &banco, QString *erro) const {
  return nomes(banco, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), erro);
}

std::optional<QStringList> DialetoSQLite::colunas(const QSqlDatabase &banco, const QString &tabela,
                                                  QString *erro) const {
  return nomes(banco, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabela), erro);
}

std::optional<bool> DialetoSQLite::existeIndice(const QSqlDatabase &banco, const QString &indice, QString *erro) const {
  QSqlQuery existe(banco);
  existe.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = :nome"));
  existe.bindValue(QStringLiteral(":nome"), indice);
  if (!existe.exec()) {
    falha(erro, existe.lastError().text());
    return std::nullopt;
  }
  return existe.next();
}

Integridade DialetoSQLite::confereIntegridade(const QSqlDatabase &banco, bool completa) const {
  Integridade integridade;
  QSqlQuery consulta(banco);
  // A file that is not a database fails on this read with the code in ErroNaoEBanco; any other
  // failure is Ilegivel.
  if (!consulta.exec(completa ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check"))) {
    integridade.situacao = consulta.lastError().nativeErrorCode() == QLatin1String(ErroNaoEBanco)
                               ? Integridade::NaoEBanco
                               : Integridade::Ilegivel;
    integridade.texto = consulta.lastError().text();
    return integridade;
  }
  QStringList problemas;
  while (consulta.next())
    problemas << consulta.value(0).toString();
  // SQLite answers one row "ok" when nothing is wrong; otherwise each row is one problem.
  if (problemas == QStringList{QStringLiteral("ok")}) {
    integridade.situacao = Integridade::Integro;
  } else {
    integridade.situacao = Integridade::Danificado;
    integridade.texto = problemas.join(u'\n');
  }
  return integridade;
}

bool DialetoSQLite::compacta(const QSqlDatabase &banco, const QString &destino, QString *erro) const {
  QSqlQuery compacta(banco);
  // VACUUM INTO takes its destination as an expression, so it can be bound as a parameter.
  compacta.prepare(QStringLiteral("VACUUM INTO :novo"));
  compacta.bindValue(QStringLiteral(":novo"), destino);
  if (compacta.exec())
    return true;
  return falha(erro, compacta.lastError().text());
}

CopiaBanco DialetoSQLite::copiaConsistente(const QString &origem, const QString &destino, int esperaMs) const {
  const auto resposta = [](CopiaBanco::Situacao situacao, const QString &texto = QString()) {
    return CopiaBanco{situacao, texto};
  };
  ConexaoSQLite de;
  ConexaoSQLite para;
  // Read-write, so that a journal a crashed writer left is rolled back before the copy.
  if (de.abre(origem, SQLITE_OPEN_READWRITE, esperaMs) != SQLITE_OK)
    return resposta(CopiaBanco::OrigemIlegivel, de.texto());
  // Only the destination may be created; the source is opened without SQLITE_OPEN_CREATE.
  if (para.abre(destino, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, esperaMs) != SQLITE_OK)
    return resposta(CopiaBanco::DestinoFalhou, para.texto());
  // A failed init leaves its error on the destination connection.
  sqlite3_backup *copiador = sqlite3_backup_init(para.db, "main", de.db, "main");
  if (!copiador)
    return resposta(CopiaBanco::OrigemIlegivel, para.texto());
  // A step of -1 copies every page at once, so one read lock of the source covers the whole copy.
  const int passo = sqlite3_backup_step(copiador, -1);
  // finish always runs to free the copier, and it returns the error of a failed step. Busy or
  // locked on either is checked before other failures.
  const int fim = sqlite3_backup_finish(copiador);
  if (emUso(passo) || emUso(fim))
    return resposta(CopiaBanco::EmUso);
  if (passo != SQLITE_DONE)
    return resposta(CopiaBanco::OrigemIlegivel, QString::fromUtf8(sqlite3_errstr(passo)));
  if (fim != SQLITE_OK)
    return resposta(CopiaBanco::OrigemIlegivel, para.texto());
  return resposta(CopiaBanco::Copiada);
}

// A file SQLite cannot open is replaced without a lock.
bool DialetoSQLite::trava(const QString &arquivo, int esperaMs, std::unique_ptr<TravaBanco> &trava) const {
  // The connection moves into `trava`, and its open transaction keeps the lock until the
  // TravaBanco is destroyed.
  auto conexao = std::make_unique<ConexaoSQLite>();
  if (conexao->abre(arquivo, SQLITE_OPEN_READWRITE, esperaMs) != SQLITE_OK)
    return true;
  // Opening READWRITE falls back to read-only for a write-protected file. A deferred transaction
  // with a read then holds a shared lock in place of an exclusive one.
  const bool soLeitura = sqlite3_db_readonly(conexao->db, "main") == 1;
  const char *comando = soLeitura ? "BEGIN; SELECT count(*) FROM sqlite_master;" : "BEGIN EXCLUSIVE";
  // Only a busy or locked result means another program holds the file.
  if (emUso(sqlite3_exec(conexao->db, comando, nullptr, nullptr, nullptr)))
    return false;
  trava = std::move(conexao);
  return true;
}
