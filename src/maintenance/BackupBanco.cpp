#include "maintenance/BackupBanco.h"

#include "core/BancoDados.h"
#include "core/Conexao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <filesystem>
#include <optional>

namespace {

QString nomeConexao(const char *uso) {
  return QString::fromLatin1(uso) + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::filesystem::path caminhoSistema(const QString &caminho) {
#ifdef Q_OS_WIN
  return std::filesystem::path(caminho.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(caminho).toStdString());
#endif
}

// Replaces `para` by `de` in one step: whoever opens `para` sees either the old file or the new one.
bool renomeia(const QString &de, const QString &para, QString *erro) {
  std::error_code falha;
  std::filesystem::rename(caminhoSistema(de), caminhoSistema(para), falha);
  if (falha && erro)
    *erro = QString::fromLocal8Bit(falha.message());
  return !falha;
}

QString nomeSimples(const QString &nome) {
  const qsizetype separador = qMax(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\'));
  return nome.mid(separador + 1);
}

} // namespace

QString TextosBackup::ColoqueDisco(int disco) {
  return QStringLiteral("Coloque o disco ") + QString::number(disco) +
         QStringLiteral(" e pressione OK para continuar.");
}

bool FazBackupBanco(TBackupFile &backup, const QString &caminhoBanco, const QString &destino) {
  const QString banco = QDir(caminhoBanco).filePath(QString::fromLatin1(NomeArquivoBanco));
  if (!QFileInfo(banco).isFile())
    return false;
  const QString nome = nomeConexao("backup");
  bool ok = false;
  {
    // A read transaction holds SQLite's shared lock: no writer can commit until the copy is done.
    QSqlDatabase trava = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    trava.setDatabaseName(banco);
    std::optional<QSqlQuery> leitura;
    if (trava.open()) {
      leitura.emplace(trava);
      leitura->exec(QStringLiteral("BEGIN"));
      leitura->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
      leitura->next();
    }
    ok = backup.Backup({banco}, destino);
    if (leitura) {
      leitura->finish();
      leitura->exec(QStringLiteral("ROLLBACK"));
      leitura.reset();
    }
    trava.close();
  }
  QSqlDatabase::removeDatabase(nome);
  return ok;
}

Restauracao RestauraBanco(TBackupFile &backup, const QString &arquivo, const QString &caminhoBanco) {
  Restauracao resultado;
  // Beside the database, so that the final rename stays on the same file system.
  QTemporaryDir pasta(QDir(caminhoBanco).filePath(QStringLiteral(".restauracao-XXXXXX")));
  if (!pasta.isValid()) {
    resultado.resultado = ResultadoRestauracao::FalhaSubstituicao;
    resultado.erro = pasta.errorString();
    return resultado;
  }

  const auto eventoAnterior = backup.OnRestoreFile;
  const bool caminhoCompletoAnterior = backup.RestoreFullPath;
  const TRestoreMode modoAnterior = backup.RestoreMode;
  QString restaurado;
  backup.RestoreFullPath = false;
  backup.RestoreMode = rmAll;
  backup.OnRestoreFile = [&](const QString &nome, qint32 data, bool &restaura) {
    const QString simples = nomeSimples(nome);
    if (simples.contains(QStringLiteral(".dbf"), Qt::CaseInsensitive)) {
      resultado.dos = true;
      restaura = false;
      return;
    }
    if (simples.compare(QString::fromLatin1(NomeBancoNoBackup), Qt::CaseInsensitive) != 0) {
      restaura = false; // only the database is taken from an archive
      return;
    }
    if (eventoAnterior)
      eventoAnterior(nome, data, restaura);
    if (restaura)
      restaurado = QDir(pasta.path()).filePath(simples);
  };
  const bool lido = backup.Restaurar(arquivo, pasta.path());
  backup.OnRestoreFile = eventoAnterior;
  backup.RestoreFullPath = caminhoCompletoAnterior;
  backup.RestoreMode = modoAnterior;

  if (!lido) {
    resultado.resultado = ResultadoRestauracao::FalhaArquivo;
    return resultado;
  }
  if (resultado.dos || restaurado.isEmpty() || !QFileInfo(restaurado).isFile()) {
    resultado.resultado = ResultadoRestauracao::NaoEBackup;
    return resultado;
  }
  if (!VerificaIntegridade(restaurado, &resultado.erro)) {
    resultado.resultado = ResultadoRestauracao::BancoDanificado;
    return resultado;
  }
  if (!BancoDoQuarela(restaurado)) {
    resultado.resultado = ResultadoRestauracao::NaoEBackup;
    return resultado;
  }

  const QDir destino(caminhoBanco);
  const QString banco = destino.filePath(QString::fromLatin1(NomeArquivoBanco));
  const QString anterior = destino.filePath(QString::fromLatin1(NomeBancoAnterior));
  resultado.resultado = ResultadoRestauracao::FalhaSubstituicao;
  if (QFileInfo::exists(banco)) {
    QFile::remove(anterior);
    QFile atual(banco);
    if (!atual.copy(anterior)) {
      resultado.erro = atual.errorString();
      return resultado;
    }
  }
  if (!renomeia(restaurado, banco, &resultado.erro))
    return resultado;
  resultado.resultado = ResultadoRestauracao::Restaurado;
  return resultado;
}

bool VerificaIntegridade(const QString &arquivo, QString *erro) {
  const QString nome = nomeConexao("verifica");
  bool ok = false;
  {
    QSqlDatabase banco = abreConexao(arquivo, nome, erro);
    if (banco.isOpen()) {
      QSqlQuery consulta(banco);
      if (!consulta.exec(QStringLiteral("PRAGMA integrity_check"))) {
        if (erro)
          *erro = consulta.lastError().text();
      } else {
        QStringList problemas;
        while (consulta.next())
          problemas << consulta.value(0).toString();
        ok = problemas == QStringList{QStringLiteral("ok")};
        if (!ok && erro)
          *erro = problemas.join(u'\n');
      }
    }
  }
  fechaConexao(nome);
  return ok;
}

bool BancoDoQuarela(const QString &arquivo) {
  static const QStringList tabelas{
      QStringLiteral("municipios"),
      QStringLiteral("ecfs"),
      QStringLiteral("tiposdocumento"),
      QStringLiteral("st"),
      QStringLiteral("tabelasimples"),
      QStringLiteral("tabelacontabil"),
      QStringLiteral("cfop"),
      QStringLiteral("parametros"),
      QStringLiteral("empresas"),
      QStringLiteral("ecfsempresas"),
      QStringLiteral("tributacaoecfsempresas"),
      QStringLiteral("pessoas"),
      QStringLiteral("produtos"),
      QStringLiteral("notasfiscais"),
      QStringLiteral("itensnotafiscal"),
      QStringLiteral("faturasnotafiscal"),
      QStringLiteral("cuponsfiscais"),
      QStringLiteral("produtoscf"),
      QStringLiteral("formaspagtocf"),
      QStringLiteral("documentosecf"),
  };
  const QString nome = nomeConexao("estrutura");
  bool ok = false;
  {
    QSqlDatabase banco = abreConexao(arquivo, nome, nullptr);
    QSqlQuery consulta(banco);
    if (banco.isOpen() && consulta.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'"))) {
      QSet<QString> existentes;
      while (consulta.next())
        existentes.insert(consulta.value(0).toString());
      ok = std::all_of(tabelas.cbegin(), tabelas.cend(), [&](const QString &t) { return existentes.contains(t); });
      // The start-up reads the database's version from Parametros.
      ok = ok && consulta.exec(QStringLiteral("SELECT Versao FROM Parametros LIMIT 1"));
    }
  }
  fechaConexao(nome);
  return ok;
}

bool CompactAndRepair(const QString &sOldMDB, const QString &sNewMDB, QString *erro) {
  const QString nome = nomeConexao("repara");
  bool ok = false;
  {
    QSqlDatabase banco = abreConexao(sOldMDB, nome, erro);
    if (banco.isOpen()) {
      QSqlQuery compacta(banco);
      compacta.prepare(QStringLiteral("VACUUM INTO :novo"));
      compacta.bindValue(QStringLiteral(":novo"), sNewMDB);
      ok = compacta.exec();
      if (!ok && erro)
        *erro = compacta.lastError().text();
    }
  }
  fechaConexao(nome);
  return ok && VerificaIntegridade(sNewMDB, erro);
}

bool ReparaBanco(const QString &caminhoBanco, QString *erro) {
  const QDir pasta(caminhoBanco);
  const QString banco = pasta.filePath(QString::fromLatin1(NomeArquivoBanco));
  const QString novo = pasta.filePath(QString::fromLatin1(NomeBancoNovo));
  const QFileInfo sobra(novo);
  if (sobra.isFile() || sobra.isSymLink())
    QFile::remove(novo);
  if (!CompactAndRepair(banco, novo, erro))
    return false;
  return renomeia(novo, banco, erro);
}
