// Backup, restore and repair of the program's database file, with the safety that the screens and
// quarela-cli share: nothing replaces Dados.db until its replacement has been read whole and checked.
#pragma once

#include "maintenance/ArquivoBackup.h"

#include <QString>

inline constexpr auto NomeBancoNoBackup = "dados.db";          // as the archive stores it (lower case)
inline constexpr auto NomeBancoAnterior = "Dados.db.anterior"; // the database a restore replaced
inline constexpr auto NomeBancoNovo = "Dados.new";             // the compacted copy of a repair

// The messages of backup, restore and repair, shared by the screens and quarela-cli.
namespace TextosBackup {
inline const QString Cancelado = QStringLiteral("Processo cancelado pelo usuário!");
inline const QString BackupSucesso = QStringLiteral("Backup efetuado com sucesso!");
inline const QString BackupErro =
    QStringLiteral("Erro durante o Backup! Selecione outro local para fazer o backup ou troque o disquete!");
inline const QString Disquete =
    QStringLiteral("É recomendável não fazer backup através de disquetes! Deseja continuar mesmo assim?");
inline const QString ArquivoNaoEncontrado = QStringLiteral("Arquivo não encontrado! Especifique o caminho correto.");
inline const QString ConfirmaRestauracao = QStringLiteral("Confirma a restauração deste backup?");
inline const QString NaoEBackup = QStringLiteral("Este arquivo não é um backup do Quarela!");
inline const QString BancoDanificado =
    QStringLiteral("O banco de dados deste backup está danificado! Nenhuma alteração foi feita.");
inline const QString RestauracaoSucesso = QStringLiteral(
    "Restauração efetuada com sucesso! O Quarela será fechado para que as atualizações produzam efeito!");
inline const QString ReparoSucesso = QStringLiteral("Banco de dados reparado com sucesso!");
// The live database is held by another program past the wait (about 5 seconds).
inline const QString BancoEmUso =
    QStringLiteral("Feche os outros programas que usam o banco de dados e tente novamente.");
inline const QString BackupBancoEmUso =
    QStringLiteral("O banco de dados está sendo alterado por outro programa e não pôde ser copiado; nenhum backup "
                   "foi gravado. ") +
    BancoEmUso;
inline const QString ReparoFalha =
    QStringLiteral("Falha na operação! Se alguém estiver utilizando o programa, peça para sair e tente novamente!");
// Asked before a backup replaces an archive of the same name ("Não" goes back to the choice of the name).
QString SubstituiArquivo(const QString &nome);
// "Coloque o disco " + number + " e pressione OK para continuar."
QString ColoqueDisco(int disco);
} // namespace TextosBackup

// How long a backup or restore waits for another program to release the database.
inline constexpr int EsperaBancoEmUso = 5000; // ms

// Archives Dados.db of the folder `caminhoBanco` into `destino` with `backup`'s settings. What is archived is a
// copy SQLite makes under one read lock (its online backup), so it is the last committed state whatever
// another program is writing; the entry keeps Dados.db's name and date. False when there is no Dados.db,
// the copy failed (`erro` says why: BackupBancoEmUso when another program kept the database locked past the
// wait) or the engine failed (it has reported why; `erro` stays empty). On failure nothing is written.
bool FazBackupBanco(TBackupFile &backup, const QString &caminhoBanco, const QString &destino, QString *erro = nullptr);

enum class ResultadoRestauracao {
  Restaurado,        // Dados.db is the archive's; the replaced file is Dados.db.anterior
  FalhaArquivo,      // the archive could not be read whole (the engine reported why) or the user stopped
  NaoEBackup,        // no dados.db, a file of the older generation (".dbf"), or not this program's tables
  BancoDanificado,   // dados.db is not a sound SQLite database
  FalhaSubstituicao, // the checked database could not be put in place; `erro` says why
};

struct Restauracao {
  ResultadoRestauracao resultado = ResultadoRestauracao::FalhaArquivo;
  bool dos = false; // the archive held a ".dbf" file
  QString erro;
};

// Restores the archive into a temporary folder beside Dados.db and, only when it was read whole, held
// dados.db and that file is a sound database of this program, puts it in place of Dados.db by an atomic
// rename, keeping the replaced file as Dados.db.anterior. Otherwise Dados.db is not touched.
// The swap holds SQLite's exclusive lock on Dados.db throughout (taking it rolls a crashed writer's journal
// back); when another program keeps the database past the wait, the result is FalhaSubstituicao with
// TextosBackup::BancoEmUso and nothing changes. A journal that is left goes with the replaced file
// (Dados.db.anterior-journal); none stays beside the restored one, which keeps the replaced file's
// permissions. Stale temporary folders of interrupted restores are removed first.
Restauracao RestauraBanco(TBackupFile &backup, const QString &arquivo, const QString &caminhoBanco);

// Removes the temporary folders (".restauracao-*") that interrupted restores left beside Dados.db: the empty ones
// and those whose files were all last written more than an hour ago.
void LimpaSobrasRestauracao(const QString &caminhoBanco);

// True when the file opens as an SQLite database and passes SQLite's integrity check.
bool VerificaIntegridade(const QString &arquivo, QString *erro = nullptr);
// True when the database holds the tables every version of this program's database has.
bool BancoDoQuarela(const QString &arquivo);

// Writes a compacted copy of the database `sOldMDB` to `sNewMDB` and checks the copy.
bool CompactAndRepair(const QString &sOldMDB, const QString &sNewMDB, QString *erro = nullptr);
// The repair of Dados.db in `caminhoBanco` (connection closed): removes a leftover Dados.new, compacts into it,
// checks it and only then renames it over Dados.db. On failure Dados.db is untouched.
bool ReparaBanco(const QString &caminhoBanco, QString *erro = nullptr);
