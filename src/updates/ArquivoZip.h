// Reading a ZIP archive held in memory: the entries named in its central directory, stored or deflated, each
// checked against its CRC-32. Only what an update archive needs: no encryption, no ZIP64, no volumes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct EntradaZip {
  QString nome;            // as stored, with "/" between folders
  QByteArray dados;        // the uncompressed bytes
  bool pasta = false;      // a name ending in "/"
  bool executavel = false; // Unix permissions with an execute bit
};

// An entry larger than this, uncompressed, is refused.
inline constexpr qint64 TamanhoMaximoEntradaZip = 512LL * 1024 * 1024;

// Reads every entry of `zip`. On a damaged or unsupported archive returns false with the reason in Portuguese.
bool leArquivoZip(const QByteArray &zip, QList<EntradaZip> *entradas, QString *erro);

// Whether an entry's name stays inside the folder it is extracted into: relative, no ".." part, no drive
// letter, no backslash, no empty or control characters.
bool nomeEntradaSeguro(const QString &nome);
