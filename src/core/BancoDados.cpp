#include "core/BancoDados.h"

#include "core/Busca.h"
#include "core/Conexao.h"
#include "core/Transacao.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>
#include <sqlite3.h>

namespace {

sqlite3 *handleDe(QSqlDatabase &banco) {
  const QVariant handle = banco.driver()->handle();
  return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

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
  // The one Parametros row, with the creation day.
  QSqlQuery parametros(banco);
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

QString recursoTexto(const QString &caminho) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(arquivo.readAll());
}

bool executaScript(QSqlDatabase &banco, const QString &script, QString *erro) {
  sqlite3 *handle = handleDe(banco);
  if (!handle) {
    *erro = QStringLiteral("Conexão fechada.");
    return false;
  }
  char *mensagem = nullptr;
  const QByteArray utf8 = script.toUtf8();
  if (sqlite3_exec(handle, utf8.constData(), nullptr, nullptr, &mensagem) != SQLITE_OK) {
    *erro = QString::fromUtf8(mensagem ? mensagem : sqlite3_errmsg(handle));
    sqlite3_free(mensagem);
    return false;
  }
  return true;
}

bool criaBanco(const QString &arquivo, QString *erro, const QDate &hoje) {
  if (QFileInfo::exists(arquivo)) {
    *erro = QStringLiteral("O arquivo %1 já existe.").arg(arquivo);
    return false;
  }
  // Built under a temporary name beside the target and renamed when complete.
  const QString temporario = arquivo + QStringLiteral(".criando");
  QFile::remove(temporario);
  const QString nomeConexao = QStringLiteral("criacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  bool ok = false;
  {
    QSqlDatabase banco = abreConexao(temporario, nomeConexao, erro, true);
    ok = banco.isOpen() && preencheBanco(banco, hoje, erro);
  }
  fechaConexao(nomeConexao);
  if (ok && !QFile::rename(temporario, arquivo)) {
    *erro = QStringLiteral("Não foi possível gravar %1.").arg(arquivo);
    ok = false;
  }
  if (!ok)
    QFile::remove(temporario);
  return ok;
}
