// The check every command and screen makes before it writes a file the user named: the target must not be
// the database or one of the files that go with it, however the path reaches them (links included).
#pragma once

#include <QFile>
#include <QString>
#include <filesystem>

struct DestinoArquivo {
  bool aceito = true;
  QString mensagem; // why the target is refused, naming the file; empty when accepted
};

// Checks `destino` against Dados.db, Dados.db.anterior and Dados.new of the folder `pastaBanco`, and against
// the companions SQLite may create beside each of them (`-journal`, `-wal`, `-shm`). An existing target is compared by
// its canonical path (and as the same file on disk); a new one by its folder's canonical path and its name, after
// following a link that points nowhere yet.
DestinoArquivo verificaDestino(const QString &destino, const QString &pastaBanco);

// A path as the system's file functions take it (the file system's encoding; UTF-16 on Windows).
inline std::filesystem::path caminhoSistema(const QString &caminho) {
#ifdef Q_OS_WIN
  return std::filesystem::path(caminho.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(caminho).toStdString());
#endif
}

// The sentence that reports a file the system could not write: why, in the user's words, and what to do, with
// the system's own text (`textoSistema`) on a line after it for support.
QString mensagemFalhaGravacao(const QString &arquivo, const QString &textoSistema);
