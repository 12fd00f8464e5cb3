// libFuzzer target: the archive reader must refuse any input with one of its errors, never crash or
// allocate without bound. Seed corpus: tests/maintenance/fuzz/corpus.
#include "maintenance/ArquivoBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  static int argc = 1;
  static char nome[] = "fuzz_restauracao";
  static char *argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);

  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("entrada.bkp"));
  {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(reinterpret_cast<const char *>(dados), qint64(tamanho));
  }
  TBackupFile backup;
  backup.OnError = [](int, const QString &) {};
  backup.OnNeedDisk = [](int, bool &continua) { continua = false; };
  for (const bool caminhoCompleto : {false, true}) {
    backup.RestoreFullPath = caminhoCompleto;
    const QString destino = pasta.filePath(QStringLiteral("destino"));
    backup.Restaurar(arquivo, destino);
    // Whatever was restored stays inside the target folder.
    QDir(destino).removeRecursively();
  }
  return 0;
}
