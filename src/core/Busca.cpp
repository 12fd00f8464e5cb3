/*
 * Builds the folded copies and order keys that let a name be found by its start through an index
 * range. faixaBusca and buscaDocumento produce SQL conditions with named bound values.
 * acrescentaColunasBusca adds the columns and indexes listed in ColunasBusca and fills whatever is
 * null or carries an old key version; garanteColunasBusca wraps it in its own transaction.
 * completaCopiasBusca is the cheap pass before a search: it writes only after finding one row
 * without its copy. Copies filled here come from the dialect's `dobra` in SQL, while typed text is
 * folded by DobraBusca, so both must agree for a range to match.
 */
#include "core/Busca.h"

#include "core/Texto.h"
#include "core/Transacao.h"
#include "core/Validacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// Unicode case folding, e.g. "Ação" and "AÇÃO" both fold to "ação".
QString DobraBusca(const QString &texto) { return texto.toCaseFolded(); }

FaixaBusca faixaBusca(const QString &colunaDobrada, const QString &nome, const QString &digitado) {
  FaixaBusca faixa;
  // Bound names are derived from `nome`: "Nome" gives ":NomeIni" and ":NomeFim", so two ranges in
  // one query need different names.
  faixa.nomeInicio = u':' + nome + QStringLiteral("Ini");
  faixa.nomeFim = u':' + nome + QStringLiteral("Fim");
  // A half-open range, e.g. typed "Jo" becomes column >= 'jo' AND column < 'jo' plus the highest
  // code point, one span of the index.
  faixa.condicao = QStringLiteral("%1 >= %2 AND %1 < %3").arg(colunaDobrada, faixa.nomeInicio, faixa.nomeFim);
  faixa.inicio = DobraBusca(digitado);
  // Every text that starts with the typed one sorts below it followed by the last character there is.
  faixa.fim = faixa.inicio + QString::fromUcs4(U"\U0010FFFF");
  return faixa;
}

CondicaoBusca buscaDocumento(const Dialeto &dialeto, const QString &coluna, const QString &nome,
                             const QString &digitado) {
  const QString caracteres = CaracteresDocumento(digitado);
  if (caracteres.isEmpty())
    return dialeto.inicioSemCaixa(coluna, nome, digitado);
  // The stored value without the punctuation a CPF or CNPJ is written with, in upper case.
  return dialeto.inicioSemCaixa(
      QStringLiteral("UPPER(REPLACE(REPLACE(REPLACE(REPLACE(%1, '.', ''), '/', ''), '-', ''), ' ', ''))").arg(coluna),
      nome, caracteres);
}

// For each ColunasBusca entry the table's columns are read through the dialect; an empty list
// means the table does not exist here. Only ALTER TABLE is conditional: the indexes use IF NOT
// EXISTS, so a second run adds nothing.
bool acrescentaColunasBusca(QSqlDatabase &banco, QString *erro) {
  QSqlQuery consulta(banco);
  // One query object is reused for every step and its error text is copied into `erro`, so a
  // failing step returns with the database's message.
  const auto executa = [&](const QString &sql) {
    if (consulta.exec(sql))
      return true;
    *erro = consulta.lastError().text();
    return false;
  };
  const Dialeto &motor = dialeto(banco);
  for (const ColunaBusca &busca : ColunasBusca) {
    const QString tabela = QLatin1String(busca.tabela);
    const QString coluna = QLatin1String(busca.coluna);
    const QString dobrada = QLatin1String(busca.dobrada);
    const std::optional<QStringList> lidas = motor.colunas(banco, tabela, erro);
    if (!lidas)
      return false;
    const QStringList &colunas = *lidas;
    if (colunas.isEmpty())
      continue; // a table this database does not have
    if (!colunas.contains(dobrada, Qt::CaseInsensitive) &&
        !executa(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(tabela, dobrada)))
      return false;
    // The index name is table plus column, e.g. PessoasNomeBusca. The UPDATE touches only null
    // copies of non-null names, so copies the program already wrote stay as they are.
    if (!executa(QStringLiteral("CREATE INDEX IF NOT EXISTS %1%2 ON %1 (%2)").arg(tabela, dobrada)) ||
        !executa(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL AND %4 IS NOT NULL")
                     .arg(tabela, dobrada, motor.dobra(coluna), coluna)))
      return false;
    if (!busca.ordem)
      continue;
    const QString ordem = QLatin1String(busca.ordem);
    if (!colunas.contains(ordem, Qt::CaseInsensitive) &&
        !executa(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 BLOB").arg(tabela, ordem)))
      return false;
    // Keys are rebuilt where missing or where the first four bytes differ from versaoChaveOrdem.
    // After a collation change every named row gets a new key.
    if (!executa(QStringLiteral("CREATE INDEX IF NOT EXISTS %1%2 ON %1 (%2)").arg(tabela, ordem)) ||
        !executa(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 IS NOT NULL AND "
                                "(%2 IS NULL OR substr(%2, 1, 4) <> %5)")
                     .arg(tabela, ordem, motor.chaveOrdem(coluna), coluna, motor.versaoChaveOrdem())))
      return false;
  }
  return true;
}

// The table name is matched against ColunasBusca without regard to case. Errors are not reported:
// a failed look counts as nothing missing.
void completaCopiasBusca(QSqlQuery &consulta, const QString &tabela) {
  const Dialeto &motor = dialeto(consulta);
  for (const ColunaBusca &busca : ColunasBusca) {
    if (tabela.compare(QLatin1String(busca.tabela), Qt::CaseInsensitive) != 0)
      continue;
    const QString condicao =
        QStringLiteral("%1 IS NULL AND %2 IS NOT NULL").arg(QLatin1String(busca.dobrada), QLatin1String(busca.coluna));
    // One row is enough to decide. When none is found nothing is written, so most searches cost a
    // single read.
    const bool faltam =
        consulta.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(tabela, condicao)) && consulta.next();
    // finish() releases each statement's result before the same query object runs the next one.
    consulta.finish();
    if (faltam)
      consulta.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                        .arg(tabela, QLatin1String(busca.dobrada), motor.dobra(QLatin1String(busca.coluna)), condicao));
    consulta.finish();
    if (!busca.ordem)
      continue;
    // Unlike the start-up pass, only null keys are filled here; keys of another collation version
    // wait for the next start.
    const QString semChave =
        QStringLiteral("%1 IS NULL AND %2 IS NOT NULL").arg(QLatin1String(busca.ordem), QLatin1String(busca.coluna));
    const bool semOrdem =
        consulta.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(tabela, semChave)) && consulta.next();
    consulta.finish();
    if (semOrdem)
      consulta.exec(
          QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
              .arg(tabela, QLatin1String(busca.ordem), motor.chaveOrdem(QLatin1String(busca.coluna)), semChave));
    consulta.finish();
  }
}

// The same with a query of its own on that connection.
void completaCopiasBusca(const QSqlDatabase &banco, const QString &tabela) {
  QSqlQuery consulta(banco);
  completaCopiasBusca(consulta, tabela);
}

// When acrescentaColunasBusca fails, no commit is made and `erro` already holds its text.
bool garanteColunasBusca(QSqlDatabase &banco, QString *erro) {
  Transacao transacao(banco);
  if (!transacao.iniciada()) {
    *erro = transacao.erro();
    return false;
  }
  if (!acrescentaColunasBusca(banco, erro))
    return false;
  if (!transacao.commit()) {
    *erro = transacao.erro();
    return false;
  }
  return true;
}
