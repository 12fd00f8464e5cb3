/*
 * Builds a new database file and runs SQL from the program's resources on a connection. criaBanco
 * opens a connection on a temporary file beside the target. preencheBanco then fills it in one
 * transaction: schema, municipalities, search columns, reference tables, fiscal-printer models and
 * the Parametros row. The file gets its final name only after that connection is closed.
 * acrescentaModelosECF also serves databases already in use, opening its own transaction only when
 * the caller holds none. executaScript and recursoTexto are the shared helpers: scripts go through
 * the connection's dialect, and a missing resource reads as empty text.
 */
#include "core/BancoDados.h"

#include "core/Busca.h"
#include "core/Conexao.h"
#include "core/Dialeto.h"
#include "core/Transacao.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>
#include <optional>

namespace {

bool carregaMunicipios(QSqlDatabase &banco, QString *erro) {
  const QString csv = recursoTexto(QStringLiteral(":/dados/municipios-ibge.csv"));
  if (csv.isEmpty()) {
    *erro = QStringLiteral("Lista de municípios ausente.");
    return false;
  }
  QSqlQuery insere(banco);
  insere.prepare(QStringLiteral("INSERT INTO Municipios (MunicipioID, Nome, UF) VALUES (?, ?, ?)"));
  const auto linhas = csv.split(u'\n', Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < linhas.size(); ++i) { // the first line names the columns
    // trimmed() also drops the '\r' of a CRLF file, which would otherwise stick to the state
    // field.
    const auto campos = linhas[i].trimmed().split(u';');
    if (campos.size() != 3) {
      *erro = QStringLiteral("Linha %1 da lista de municípios mal formada.").arg(i + 1);
      return false;
    }
    insere.addBindValue(campos[0].toInt());
    insere.addBindValue(campos[1]);
    insere.addBindValue(campos[2]);
    if (!insere.exec()) {
      *erro = insere.lastError().text();
      return false;
    }
  }
  return true;
}

} // namespace

int acrescentaModelosECF(QSqlDatabase &banco, QString *erro) {
  const QString csv = recursoTexto(QStringLiteral(":/dados/ecf-modelos.csv"));
  if (csv.isEmpty()) {
    *erro = QStringLiteral("Lista de modelos de ECF ausente.");
    return -1;
  }
  QSqlQuery existentes(banco);
  if (!existentes.exec(QStringLiteral("SELECT Sigla, Codigo, ECFID FROM ECFs"))) {
    *erro = existentes.lastError().text();
    return -1;
  }
  QSet<QString> pares;
  // ultimo starts at 0, so on an empty ECFs table the first model added gets ECFID 1.
  int ultimo = 0;
  while (existentes.next()) {
    // The pair is joined with ';' as the set key, e.g. brand code "AB" and model code "C" give
    // "AB;C", the same form the CSV check builds below.
    pares.insert(existentes.value(0).toString() + u';' + existentes.value(1).toString());
    ultimo = std::max(ultimo, existentes.value(2).toInt());
  }
  struct Modelo {
    QString sigla, codigo, marca, modelo;
  };
  QList<Modelo> faltam;
  const auto linhas = csv.split(u'\n', Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < linhas.size(); ++i) { // the first line names the columns
    const auto campos = linhas[i].trimmed().split(u';');
    // A brand code must have exactly two characters and a model code one. Any other shape rejects
    // the whole list before a single insert, so ECFs is left untouched.
    if (campos.size() != 4 || campos[0].size() != 2 || campos[1].size() != 1) {
      *erro = QStringLiteral("Linha %1 da lista de modelos de ECF mal formada.").arg(i + 1);
      return -1;
    }
    if (!pares.contains(campos[0] + u';' + campos[1]))
      faltam.append({campos[0], campos[1], campos[2], campos[3]});
  }
  // Nothing to add means no transaction is opened and nothing is written.
  if (faltam.isEmpty())
    return 0;
  // Inside the caller's transaction (a database being created) the rows go with it.
  std::optional<Transacao> transacao;
  if (!dialeto(banco).emTransacao(banco)) {
    transacao.emplace(banco);
    if (!transacao->iniciada()) {
      *erro = transacao->erro();
      return -1;
    }
  }
  QSqlQuery insere(banco);
  insere.prepare(QStringLiteral(
      "INSERT INTO ECFs (ECFID, Marca, Modelo, Codigo, Sigla) VALUES (:id, :marca, :modelo, :cod, :sigla)"));
  for (const Modelo &m : std::as_const(faltam)) {
    // IDs continue after the highest one read: with ECFIDs 3 and 7 present and two models missing,
    // they get 8 and 9.
    insere.bindValue(QStringLiteral(":id"), ++ultimo);
    insere.bindValue(QStringLiteral(":marca"), m.marca);
    insere.bindValue(QStringLiteral(":modelo"), m.modelo);
    insere.bindValue(QStringLiteral(":cod"), m.codigo);
    insere.bindValue(QStringLiteral(":sigla"), m.sigla);
    if (!insere.exec()) {
      *erro = insere.lastError().text();
      return -1;
    }
  }
  if (transacao && !transacao->commit()) {
    *erro = transacao->erro();
    return -1;
  }
  return int(faltam.size());
}

namespace {

// Order matters: the schema has to exist before any rows. acrescentaColunasBusca comes after the
// municipalities so that its UPDATE fills their folded copies and order keys.
bool preencheBanco(QSqlDatabase &banco, const QDate &hoje, QString *erro) {
  Transacao transacao(banco);
  if (!transacao.iniciada()) {
    *erro = transacao.erro();
    return false;
  }
  if (!executaScript(banco, recursoTexto(QStringLiteral(":/dados/schema.sql")), erro))
    return false;
  if (!carregaMunicipios(banco, erro) || !acrescentaColunasBusca(banco, erro))
    return false;
  for (const char *tabela : {"ST", "CFOP", "TabelaSimples", "TabelaContabil", "ECFs", "TiposDocumento"}) {
    const QString script = recursoTexto(QStringLiteral(":/dados/referencia/%1.sql").arg(QLatin1String(tabela)));
    if (script.isEmpty()) {
      *erro = QStringLiteral("Tabela de referência %1 ausente.").arg(QLatin1String(tabela));
      return false;
    }
    if (!executaScript(banco, script, erro))
      return false;
  }
  // This runs after the ECFs reference script, so it adds only the list's models that script did
  // not insert, inside this same transaction.
  if (acrescentaModelosECF(banco, erro) < 0)
    return false;
  // The one Parametros row, with the creation day.
  QSqlQuery parametros(banco);
  // The resource is a single statement with a :hoje placeholder. The day is bound as yyyy-MM-dd
  // text.
  parametros.prepare(recursoTexto(QStringLiteral(":/dados/referencia/Parametros.sql")).trimmed());
  parametros.bindValue(QStringLiteral(":hoje"), hoje.toString(Qt::ISODate));
  if (!parametros.exec()) {
    *erro = parametros.lastError().text();
    return false;
  }
  if (!transacao.commit()) {
    *erro = transacao.erro();
    return false;
  }
  return true;
}

} // namespace

// Reads the whole file as UTF-8; a path that cannot be opened and an empty file both give empty
// text.
QString recursoTexto(const QString &caminho) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(arquivo.readAll());
}

bool executaScript(QSqlDatabase &banco, const QString &script, QString *erro) {
  return dialeto(banco).executaScript(banco, script, erro);
}

bool criaBanco(const QString &arquivo, QString *erro, const QDate &hoje) {
  if (QFileInfo::exists(arquivo)) {
    *erro = QStringLiteral("O arquivo %1 já existe.").arg(arquivo);
    return false;
  }
  // Built under a temporary name beside the target and renamed when complete.
  const QString temporario = arquivo + QStringLiteral(".criando");
  // A leftover temporary file is removed so the build starts from an empty file.
  QFile::remove(temporario);
  // The unique name keeps this connection apart from any other open one, including another
  // creation running at the same time.
  const QString nomeConexao = QStringLiteral("criacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  bool ok = false;
  {
    QSqlDatabase banco = abreConexao(temporario, nomeConexao, erro, true);
    ok = banco.isOpen() && preencheBanco(banco, hoje, erro);
  }
  fechaConexao(nomeConexao);
  // QFile::rename does not overwrite, so it fails if something appeared at `arquivo` meanwhile;
  // the temporary file is then removed.
  if (ok && !QFile::rename(temporario, arquivo)) {
    *erro = QStringLiteral("Não foi possível gravar %1.").arg(arquivo);
    ok = false;
  }
  if (!ok)
    QFile::remove(temporario);
  return ok;
}
