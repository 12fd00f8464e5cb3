/*
 * Carries out the backup, restore and repair of the program's database file, with the archive
 * engine TBackupFile doing the reading and writing of archives. A backup archives a copy of the
 * live database, made in a temporary folder, under the live file's entry name and date. A restore
 * overrides the engine's settings for one call so that only dados.db lands in a temporary folder
 * beside the database. That file is then checked for integrity and for this program's tables, and
 * renamed over Dados.db under a lock, with the replaced file kept as the previous copy. A repair
 * compacts into a side file, checks it and renames it over the database; each check opens its own
 * connection and releases it by name when done.
 */
#include "maintenance/BackupBanco.h"

#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/DestinoArquivo.h"
#include "core/Dialeto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <filesystem>

namespace {

// A fresh UUID makes each name unique, so the check connections below never clash with each other
// or with the program's own connection; the prefix only tells the uses apart.
QString nomeConexao(const char *uso) {
  return QString::fromLatin1(uso) + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Replaces `para` by `de` in one step: whoever opens `para` sees either the old file or the new one.
bool renomeia(const QString &de, const QString &para, QString *erro) {
  // The error_code overload never throws; a failure is reported only through `falha`, and `erro`
  // is filled only when the caller gave one.
  std::error_code falha;
  std::filesystem::rename(caminhoSistema(de), caminhoSistema(para), falha);
  if (falha && erro)
    *erro = mensagemFalhaGravacao(para, QString::fromLocal8Bit(falha.message()));
  return !falha;
}

// Whichever separator comes later wins; with neither, both lastIndexOf calls give -1 and mid(0)
// returns the whole name. Example: "c:\dados/x\dados.db" gives "dados.db".
QString nomeSimples(const QString &nome) {
  const qsizetype separador = qMax(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\'));
  return nome.mid(separador + 1);
}

// Copies the database `banco` into the new file `copia` by the engine's online copy: the copy is the database's
// last committed state, never pages another program has not committed.
bool copiaConsistente(const QString &banco, const QString &copia, QString *erro) {
  // Every failure path goes through this, so `erro` is set only when given and the result is
  // always false.
  const auto falha = [&](const QString &texto) {
    if (erro)
      *erro = texto;
    return false;
  };
  const CopiaBanco copiada = dialetoPadrao().copiaConsistente(banco, copia, EsperaBancoEmUso);
  switch (copiada.situacao) {
  case CopiaBanco::Copiada:
    return true;
  case CopiaBanco::EmUso:
    return falha(TextosBackup::BackupBancoEmUso);
  case CopiaBanco::DestinoFalhou:
    return falha(QStringLiteral("A cópia do banco de dados não pôde ser criada em %1: %2")
                     .arg(QDir::toNativeSeparators(copia), copiada.texto));
  // Breaking out sends this case to the read-failure message after the switch, which also takes
  // any situation not listed.
  case CopiaBanco::OrigemIlegivel:
    break;
  }
  return falha(
      QStringLiteral("O banco de dados %1 não pôde ser lido: %2").arg(QDir::toNativeSeparators(banco), copiada.texto));
}

} // namespace

QString TextosBackup::SubstituiArquivo(const QString &nome) {
  return QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(nome);
}

QString TextosBackup::ColoqueDisco(int disco) {
  return QStringLiteral("Coloque o disco ") + QString::number(disco) +
         QStringLiteral(" e pressione OK para continuar.");
}

bool FazBackupBanco(TBackupFile &backup, const QString &caminhoBanco, const QString &destino, QString *erro) {
  // With no database file there is nothing to archive: false is returned with `erro` left
  // untouched.
  const QString banco = QDir(caminhoBanco).filePath(QString::fromLatin1(NomeArquivoBanco));
  if (!QFileInfo(banco).isFile())
    return false;
  // The folder and the copy inside it are removed when `pasta` goes out of scope, on every return,
  // after GravaArquivos has read the copy.
  QTemporaryDir pasta(QDir(QDir::tempPath()).filePath(QStringLiteral("quarela-backup-XXXXXX")));
  if (!pasta.isValid()) {
    if (erro)
      *erro = QStringLiteral("A pasta temporária do backup não pôde ser criada: %1").arg(pasta.errorString());
    return false;
  }
  const QString copia = pasta.filePath(QString::fromLatin1(NomeBancoNoBackup));
  // The live file's date is read before copying, so the archive entry carries it rather than the
  // time the copy was made.
  const QDateTime data = QFileInfo(banco).lastModified();
  if (!copiaConsistente(banco, copia, erro))
    return false;
  QFile copiado(copia);
  // Append opens without truncating the copy, and setFileTime needs an open file; if opening fails
  // the copy keeps its own date and the backup still goes on.
  if (copiado.open(QIODevice::Append))
    copiado.setFileTime(data, QFileDevice::FileModificationTime);
  copiado.close();
  // The entry is the live database's, with the copy's bytes.
  QList<ArquivoParaBackup> arquivos = TBackupFile::ColetaArquivos({banco}, destino);
  if (arquivos.size() != 1) {
    if (erro)
      *erro = QStringLiteral("O banco de dados %1 não pôde ser lido.").arg(QDir::toNativeSeparators(banco));
    return false;
  }
  arquivos.first().caminho = copia;
  // Engine failures are reported through its own events and leave `erro` empty, which the screen
  // uses to show its generic message.
  return backup.GravaArquivos(arquivos, destino);
}

Restauracao RestauraBanco(TBackupFile &backup, const QString &arquivo, const QString &caminhoBanco) {
  Restauracao resultado;
  // Stale folders are cleared before a new one is made, so interrupted restores do not pile up.
  LimpaSobrasRestauracao(caminhoBanco);
  // Beside the database, so that the final rename stays on the same file system.
  QTemporaryDir pasta(QDir(caminhoBanco).filePath(QStringLiteral(".restauracao-XXXXXX")));
  if (!pasta.isValid()) {
    resultado.resultado = ResultadoRestauracao::FalhaSubstituicao;
    resultado.erro =
        mensagemFalhaGravacao(QDir(caminhoBanco).filePath(QStringLiteral(".restauracao")), pasta.errorString());
    return resultado;
  }

  // The caller's settings are saved here and put back right after Restaurar, whatever it returns.
  // For the call itself, RestoreFullPath false and rmAll place every accepted entry in the
  // temporary folder by its simple name, overwriting anything there.
  const auto eventoAnterior = backup.OnRestoreFile;
  const bool caminhoCompletoAnterior = backup.RestoreFullPath;
  const TRestoreMode modoAnterior = backup.RestoreMode;
  QString restaurado;
  backup.RestoreFullPath = false;
  backup.RestoreMode = rmAll;
  // A name containing ".dbf" anywhere, such as "clientes.dbf", marks the archive as the older
  // generation and nothing from it is accepted. Names other than dados.db, compared
  // case-insensitively, are skipped. The caller's own event is asked only about dados.db, and
  // `restaurado` records where it lands only if it is still accepted.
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
  // False on a read error or when the user stopped; in both cases nothing has been put in place.
  const bool lido = backup.Restaurar(arquivo, pasta.path());
  backup.OnRestoreFile = eventoAnterior;
  backup.RestoreFullPath = caminhoCompletoAnterior;
  backup.RestoreMode = modoAnterior;

  if (!lido) {
    resultado.resultado = ResultadoRestauracao::FalhaArquivo;
    return resultado;
  }
  // The dos flag wins even when dados.db was restored too; the cheaper checks come before the full
  // integrity check.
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
  const QString diario = banco + QStringLiteral("-journal");
  const QString diarioAnterior = anterior + QStringLiteral("-journal");
  // Preset so every early return through `falhou` or a failed rename reports FalhaSubstituicao.
  resultado.resultado = ResultadoRestauracao::FalhaSubstituicao;
  const auto falhou = [&](const QString &texto) {
    resultado.erro = texto;
    return resultado;
  };
  // Held until the new file is in place: no other program can commit into the file being replaced.
  std::unique_ptr<TravaBanco> trava;
  const QFileInfo atual(banco);
  // When no database exists yet there is no lock and no previous copy: the restored file is simply
  // renamed in.
  if (atual.exists()) {
    // The lock is taken before the previous copy is made, so that copy cannot change underneath;
    // the unique_ptr releases it when the function returns, after the final rename.
    if (!dialetoPadrao().trava(banco, EsperaBancoEmUso, trava))
      return falhou(TextosBackup::BancoEmUso);
    // Leftovers of an earlier restore are removed first, because QFile::copy fails when the target
    // already exists.
    for (const QString &sobra : {anterior, diarioAnterior}) {
      if (QFileInfo::exists(sobra) && !QFile::remove(sobra))
        return falhou(QStringLiteral("O arquivo %1 não pôde ser apagado.").arg(QDir::toNativeSeparators(sobra)));
    }
    QFile copia(banco);
    // A copy rather than a rename keeps Dados.db in place until the single final rename replaces
    // it.
    if (!copia.copy(anterior))
      return falhou(mensagemFalhaGravacao(anterior, copia.errorString()));
    // A journal the engine could not roll back belongs to the replaced file: it goes with it.
    if (QFileInfo::exists(diario) && !renomeia(diario, diarioAnterior, &resultado.erro))
      return resultado;
    // The mode bits themselves (QFileInfo's permissions are the current user's view of them).
    std::error_code falhaModo;
    // If reading or setting the mode fails, `falhaModo` is set and the restored file keeps the
    // mode it was created with; the restore still proceeds.
    const auto modo = std::filesystem::status(caminhoSistema(banco), falhaModo).permissions();
    if (!falhaModo)
      std::filesystem::permissions(caminhoSistema(restaurado), modo, falhaModo);
  }
  // On failure `erro` names the database path, and the previous copy made above stays.
  if (!renomeia(restaurado, banco, &resultado.erro))
    return resultado;
  resultado.resultado = ResultadoRestauracao::Restaurado;
  return resultado;
}

void LimpaSobrasRestauracao(const QString &caminhoBanco) {
  // The cutoff is one hour before now.
  const QDateTime limite = QDateTime::currentDateTime().addSecs(-3600);
  const QFileInfoList pastas =
      QDir(caminhoBanco)
          .entryInfoList({QStringLiteral(".restauracao-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo &pasta : pastas) {
    // A link named like a leftover is skipped, so removeRecursively is never run on whatever it
    // points to.
    if (pasta.isSymLink())
      continue;
    QDir dir(pasta.absoluteFilePath());
    // Only top-level entries are compared, so files deeper down are judged by the date of the
    // folder that holds them; all_of over an empty list is true.
    const QFileInfoList conteudo = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Empty, or nothing in it written for an hour.
    const bool parada = std::all_of(conteudo.cbegin(), conteudo.cend(),
                                    [&](const QFileInfo &item) { return item.lastModified() < limite; });
    if (parada)
      dir.removeRecursively();
  }
}

bool VerificaIntegridade(const QString &arquivo, QString *erro) {
  const QString nome = nomeConexao("verifica");
  bool ok = false;
  {
    QSqlDatabase banco = abreConexao(arquivo, nome, erro);
    if (banco.isOpen()) {
      // True asks for the full check, unlike the quicker one made before a backup.
      const Integridade integridade = dialeto(banco).confereIntegridade(banco, true);
      ok = integridade.situacao == Integridade::Integro;
      if (!ok && erro)
        *erro = integridade.texto;
    }
  }
  fechaConexao(nome);
  return ok;
}

bool BancoDoQuarela(const QString &arquivo) {
  // Compared against the reported table names lowered, so the case the database uses does not
  // matter.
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
    // The query is built inside the block so it is destroyed together with the handle, before the
    // connection is released.
    QSqlQuery consulta(banco);
    const std::optional<QStringList> nomes =
        banco.isOpen() ? dialeto(banco).tabelas(banco, nullptr) : std::optional<QStringList>();
    if (nomes) {
      QSet<QString> existentes;
      for (const QString &tabela : *nomes)
        existentes.insert(tabela.toLower());
      // Every listed table must be present; a single missing one makes the file not this
      // program's.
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
    if (banco.isOpen())
      ok = dialeto(banco).compacta(banco, sNewMDB, erro);
  }
  fechaConexao(nome);
  // The full integrity check runs only when compacting succeeded, because && short-circuits.
  return ok && VerificaIntegridade(sNewMDB, erro);
}

bool ReparaBanco(const QString &caminhoBanco, QString *erro) {
  const QDir pasta(caminhoBanco);
  const QString banco = pasta.filePath(QString::fromLatin1(NomeArquivoBanco));
  const QString novo = pasta.filePath(QString::fromLatin1(NomeBancoNovo));
  const QFileInfo sobra(novo);
  // A leftover from an interrupted repair, whether a file or a link, is removed so compaction
  // writes a fresh file; a failed removal is not checked here and surfaces in the compaction
  // instead.
  if (sobra.isFile() || sobra.isSymLink())
    QFile::remove(novo);
  if (!CompactAndRepair(banco, novo, erro))
    return false;
  // Dados.db is replaced only after the new file has passed the check.
  return renomeia(novo, banco, erro);
}
