/*
 * Runs the backup and restaurar commands. Both read strict "--name value" pairs and check usage
 * first, then folders, then the database or archive, before handing a TBackupFile to the backup
 * engine with InterlocutorCli answering its questions unattended. Backup may split the archive
 * into volumes of a chosen size; restore maps every outcome except a successful restore to status
 * 1.
 */
#include "cli/ComandosBackup.h"

#include "cli/ApoioCli.h"
#include "cli/Comandos.h"
#include "core/BancoDados.h"
#include "core/DestinoArquivo.h"
#include "maintenance/BackupBanco.h"
#include "maintenance/ConfereBanco.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <limits>

namespace {

// "--name value" pairs; false when an option is unknown, repeated or has no value.
bool leOpcoes(const QStringList &args, const QStringList &conhecidas, QMap<QString, QString> &opcoes) {
  // Steps two at a time, so names and values must alternate: "--banco X --saida" fails because the
  // last name has no value, and "--banco X --banco Y" fails as repeated.
  for (qsizetype i = 0; i < args.size(); i += 2) {
    if (!conhecidas.contains(args[i]) || opcoes.contains(args[i]) || i + 1 >= args.size())
      return false;
    opcoes.insert(args[i], args[i + 1]);
  }
  return true;
}

void escreve(const QString &texto) { QTextStream(stdout) << texto << "\n"; }
void erro(const QString &texto) { QTextStream(stderr) << texto << "\n"; }

} // namespace

int comandoBackup(const QStringList &args) {
  QMap<QString, QString> opcoes;
  const QString banco = QStringLiteral("--banco");
  const QString saida = QStringLiteral("--saida");
  const QString volume = QStringLiteral("--volume");
  if (!leOpcoes(args, {banco, saida, volume}, opcoes) || !opcoes.contains(banco) || !opcoes.contains(saida))
    return usoCli();
  // An empty --saida passes leOpcoes, so it is caught here as a usage error of its own.
  if (opcoes[saida].isEmpty())
    return destinoNaoIndicado(saida);
  if (!QFileInfo(opcoes[banco]).isDir())
    return recusaCli(QStringLiteral("Pasta inexistente: %1").arg(opcoes[banco]));

  TBackupFile backup;
  if (opcoes.contains(volume)) {
    bool numero = false;
    const qlonglong bytes = opcoes[volume].toLongLong(&numero);
    // Each volume must hold at least a few chunks besides its entries.
    constexpr qlonglong Minimo = 4 * TamanhoBlocoBackup + 16484;
    // The ceiling is the largest qint32 because MaxSize holds a 32-bit value; non-numeric text or
    // anything below Minimo is a usage error that states the accepted range.
    if (!numero || bytes < Minimo || bytes > std::numeric_limits<qint32>::max())
      return usoCli(QStringLiteral("Tamanho de volume inválido (de %1 a %2 bytes): %3")
                        .arg(Minimo)
                        .arg(std::numeric_limits<qint32>::max())
                        .arg(opcoes[volume]));
    backup.MaxSize = qint32(bytes);
  }
  const QString pasta = QFileInfo(opcoes[banco]).absoluteFilePath();
  if (!QFileInfo(QDir(pasta).filePath(QString::fromLatin1(NomeArquivoBanco))).isFile()) {
    erro(QStringLiteral("O arquivo %1 não existe.").arg(QDir(pasta).filePath(QString::fromLatin1(NomeArquivoBanco))));
    return SaidaRecusa;
  }
  const QString arquivo = QFileInfo(opcoes[saida]).absoluteFilePath();
  // The destination is checked against the database folder before any work starts; its refusal
  // message is printed as given.
  if (const DestinoArquivo destino = verificaDestino(arquivo, pasta); !destino.aceito) {
    erro(destino.mensagem);
    return SaidaRecusa;
  }
  // Empty text means the database may be backed up; any text is the reason to stop.
  if (const QString problema = confereBancoParaBackup(pasta); !problema.isEmpty()) {
    erro(problema);
    return SaidaRecusa;
  }
  InterlocutorCli interlocutor;
  backup.Perguntas = &interlocutor;       // the archive's error on standard error
  // No disk change is ever awaited, so the request callback does nothing.
  backup.OnNeedDisk = [](int, bool &) {}; // the volumes are files side by side
  backup.VolumesLadoALado = true;
  QString motivo;
  if (!FazBackupBanco(backup, pasta, arquivo, &motivo)) {
    erro(motivo.isEmpty() ? TextosBackup::BackupErro : motivo);
    return SaidaRecusa;
  }
  escreve(TextosBackup::BackupSucesso);
  return SaidaSucesso;
}

int comandoRestaurar(const QStringList &args) {
  QMap<QString, QString> opcoes;
  const QString banco = QStringLiteral("--banco");
  const QString arquivo = QStringLiteral("--arquivo");
  // Since leOpcoes accepts only these two names, a size of two makes both --banco and --arquivo
  // required.
  if (!leOpcoes(args, {banco, arquivo}, opcoes) || opcoes.size() != 2)
    return usoCli();
  if (!QFileInfo(opcoes[banco]).isDir())
    return recusaCli(QStringLiteral("Pasta inexistente: %1").arg(opcoes[banco]));
  const QString origem = QFileInfo(opcoes[arquivo]).absoluteFilePath();
  if (!QFileInfo(origem).isFile()) {
    erro(TextosBackup::ArquivoNaoEncontrado);
    return SaidaRecusa;
  }

  TBackupFile backup;
  InterlocutorCli interlocutor;
  backup.Perguntas = &interlocutor; // the archive's error on standard error
  // A missing volume is a failure: asked for the second time, the disk is not there.
  int pedido = 0;
  backup.OnNeedDisk = [&](int disco, bool &continua) {
    // pedido holds the last volume asked for, so the same number asked twice in a row stops the
    // restore: volume 2 asked, then 2 again, and the second call prints the missing volume's name.
    if (disco == pedido) {
      erro(QStringLiteral("Volume não encontrado: %1").arg(TBackupFile::NomeVolume(origem, disco)));
      continua = false;
    }
    pedido = disco;
  };
  const Restauracao resultado = RestauraBanco(backup, origem, QFileInfo(opcoes[banco]).absoluteFilePath());
  // Only Restaurado returns success; every other case falls through to status 1, and FalhaArquivo
  // prints nothing here.
  switch (resultado.resultado) {
  case ResultadoRestauracao::Restaurado:
    // The screen's sentence about closing the program does not apply here: the command ends by itself.
    escreve(QStringLiteral("Restauração efetuada com sucesso! O banco de dados substituído foi guardado em %1.")
                .arg(QDir::toNativeSeparators(
                    QDir(QFileInfo(opcoes[banco]).absoluteFilePath())
                        .filePath(QString::fromLatin1(NomeArquivoBanco) + QStringLiteral(".anterior")))));
    return SaidaSucesso;
  case ResultadoRestauracao::NaoEBackup:
    erro(TextosBackup::NaoEBackup);
    break;
  case ResultadoRestauracao::BancoDanificado:
    erro(TextosBackup::BancoDanificado);
    break;
  case ResultadoRestauracao::FalhaSubstituicao:
    erro(resultado.erro);
    break;
  case ResultadoRestauracao::FalhaArquivo:
    break; // the engine has written its error
  }
  return SaidaRecusa;
}
