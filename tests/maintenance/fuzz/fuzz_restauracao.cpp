// libFuzzer target: the archive reader must refuse any input with one of its errors, never crash, loop or
// allocate without bound. An input holds one or more volumes separated by "|VOL|": the first is entrada.bkp,
// the next ones entrada.002, entrada.003 ... Seed corpus: tests/maintenance/fuzz/corpus.
#include "maintenance/ArquivoBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  static int argc = 1;
  static char nome[] = "fuzz_restauracao";
  static char *argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);

  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("entrada.bkp"));
  const QByteArray entrada = QByteArray::fromRawData(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
  const QByteArray separador("|VOL|");
  qsizetype inicio = 0;
  for (int volume = 1; volume <= 9; ++volume) {
    const qsizetype fim = volume < 9 ? entrada.indexOf(separador, inicio) : -1;
    QFile f(volume == 1 ? arquivo : TBackupFile::NomeVolume(arquivo, volume));
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(entrada.mid(inicio, fim < 0 ? -1 : fim - inicio));
    if (fim < 0)
      break;
    inicio = fim + separador.size();
  }
  TBackupFile backup;
  backup.OnError = [](int, const QString &) {};
  // A volume that is there is taken; one that is not ends the restore.
  backup.OnNeedDisk = [&](int disco, bool &continua) {
    continua = QFileInfo(TBackupFile::NomeVolume(arquivo, disco)).isFile();
  };
  for (const bool caminhoCompleto : {false, true}) {
    backup.RestoreFullPath = caminhoCompleto;
    const QString destino = pasta.filePath(QStringLiteral("destino"));
    backup.Restaurar(arquivo, destino);
    // Whatever was restored stays inside the target folder.
    QDir(destino).removeRecursively();
  }
  return 0;
}
