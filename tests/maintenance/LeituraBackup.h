// A reading of backup archives written from the format's description, independent of the engine:
// each volume as a list of marks, and the bytes each entry's blocks inflate to.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <zlib.h>

// Marks: "H:<total>:<count>" header, "E:<name>" file entry (its date follows in `datas`), "M" marker,
// "B+<n>" / "B-<n>" block, "Z" section end, "N:<name>" volume switch, "F" archive end, "?" anything else.
struct LeituraBackup {
  // One list of marks per file read, in the order of the argument list.
  QList<QStringList> volumes;
  // Keys are entry names as stored. Stored chunks are appended raw and positive-sized blocks are
  // inflated first; an entry cut by a volume switch keeps growing from the next volume's first
  // section.
  QMap<QString, QByteArray> conteudo;
  QMap<QString, qint32> datas;
  // Set false on an unopenable file, a field past the end, a bad section or bytes left after the
  // last mark. Once false it never turns true again.
  bool ok = true;

  void le(const QStringList &arquivos) {
    // Declared outside the volume loop so the section that opens a later volume is added to the
    // entry the previous volume's switch cut off.
    QString atual;
    for (qsizetype v = 0; v < arquivos.size(); ++v) {
      QFile f(arquivos[v]);
      if (!f.open(QIODevice::ReadOnly)) {
        ok = false;
        return;
      }
      const QByteArray b = f.readAll();
      QStringList marcas;
      qsizetype pos = 0;
      // Reads a little-endian int32 at pos and advances past it. It returns false without moving
      // pos when fewer than 4 bytes remain.
      const auto inteiro = [&](qint32 &valor) {
        if (pos + 4 > b.size())
          return false;
        valor = qFromLittleEndian<qint32>(b.constData() + pos);
        pos += 4;
        return true;
      };
      const auto secao = [&]() {
        if (b.mid(pos, 4) != QByteArray("EC2\0", 4))
          return false;
        pos += 4;
        marcas << QStringLiteral("M");
        for (;;) {
          qint32 n = 0;
          if (!inteiro(n))
            return false;
          if (n == 0) {
            marcas << QStringLiteral("Z");
            return true;
          }
          // A negative size marks raw bytes and a positive one a zlib block; either way the size
          // is checked against the bytes left before anything is taken.
          const qint32 tamanho = n < 0 ? -n : n;
          if (pos + tamanho > b.size())
            return false;
          marcas << (n > 0 ? QStringLiteral("B+%1") : QStringLiteral("B-%1")).arg(tamanho);
          const QByteArray dados = b.mid(pos, tamanho);
          pos += tamanho;
          if (n < 0) {
            conteudo[atual] += dados;
          } else {
            // The output buffer is one 16384-byte chunk, so a block that inflates to more than
            // that makes uncompress fail and the section is rejected.
            QByteArray saida(16384, '\0');
            uLongf tamanhoSaida = saida.size();
            if (uncompress(reinterpret_cast<Bytef *>(saida.data()), &tamanhoSaida,
                           reinterpret_cast<const Bytef *>(dados.constData()), uLong(dados.size())) != Z_OK)
              return false;
            conteudo[atual] += saida.left(qsizetype(tamanhoSaida));
          }
        }
      };
      // Only the first volume starts with the header: a title length, the title skipped, then
      // total and count. Later volumes start straight with a section.
      if (v == 0) {
        qint32 titulo = 0, total = 0, quantos = 0;
        // pos is moved past the title inside the condition, so the bounds check sees the position
        // after the skip.
        if (!inteiro(titulo) || (pos += titulo) > b.size() || !inteiro(total) || !inteiro(quantos)) {
          ok = false;
          return;
        }
        marcas << QStringLiteral("H:%1:%2").arg(total).arg(quantos);
      } else if (!secao()) {
        ok = false;
        return;
      }
      for (;;) {
        qint32 n = 0;
        if (!inteiro(n) || n < 0 || pos + n > b.size()) {
          ok = false;
          break;
        }
        if (n == 0) {
          marcas << QStringLiteral("F");
          break;
        }
        const QString nome = QString::fromLatin1(b.mid(pos, n));
        pos += n;
        // A name beginning "NEXT:DISK" ends this volume's entry list; it does not start an entry.
        if (nome.startsWith(QStringLiteral("NEXT:DISK"))) {
          marcas << QStringLiteral("N:") + nome;
          break;
        }
        atual = nome;
        marcas << QStringLiteral("E:") + nome;
        qint32 data = 0;
        if (!inteiro(data) || !secao()) {
          ok = false;
          break;
        }
        datas[nome] = data;
      }
      // Bytes after the "F" or "N" mark make the whole reading fail.
      ok = ok && pos == b.size();
      volumes << marcas;
    }
  }
};

// Bytes that do not compress.
inline QByteArray bytesAleatorios(qsizetype tamanho, quint32 semente = 7) {
  // The fixed seed gives the same bytes on every run, so expected block kinds and byte-for-byte
  // comparisons stay stable.
  QByteArray dados(tamanho, Qt::Uninitialized);
  QRandomGenerator gerador(semente);
  for (qsizetype i = 0; i < tamanho; ++i)
    dados[i] = char(gerador.bounded(256));
  return dados;
}

// Text that compresses well, varied enough that no two chunks are alike.
inline QByteArray textoRepetitivo(qsizetype tamanho) {
  QByteArray dados;
  dados.reserve(tamanho + 64);
  // Each line carries its number and a derived value, so repeated chunks differ while the text
  // still deflates well; the result is cut to the exact size.
  for (int linha = 0; dados.size() < tamanho; ++linha)
    dados += "NOTA " + QByteArray::number(linha) + ";EMPRESA 1;VALOR " + QByteArray::number(linha * 37 % 10007) +
             ",00;CFOP 5.102\n";
  dados.truncate(tamanho);
  return dados;
}
