// MB/s of the backup archive (one thread and every core) and of its restore, beside gzip -6 and gunzip on
// the same ~200 MB file; also the peak memory of the process. Usage: bench_backup [MB]
#include "maintenance/ArquivoBackup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <sys/resource.h>

namespace {

// Records like a database's pages: repeated words, varying numbers, some noise.
bool criaArquivo(const QString &nome, qint64 bytes) {
  QFile arquivo(nome);
  if (!arquivo.open(QIODevice::WriteOnly))
    return false;
  QRandomGenerator gerador(42);
  QByteArray bloco;
  qint64 escritos = 0;
  for (qint64 linha = 0; escritos < bytes; ++linha) {
    bloco += "NOTA " + QByteArray::number(linha) + ";EMPRESA " + QByteArray::number(gerador.bounded(40)) + ";CLIENTE " +
             QByteArray::number(gerador.bounded(100000)) + ";VALOR " + QByteArray::number(gerador.bounded(1000000)) +
             ";CFOP 5.102;";
    for (int i = 0; i < 8; ++i)
      bloco += char('A' + gerador.bounded(26));
    bloco += '\n';
    if (bloco.size() >= 1 << 20) {
      arquivo.write(bloco);
      escritos += bloco.size();
      bloco.clear();
    }
  }
  return arquivo.flush();
}

double mbPorSegundo(qint64 bytes, qint64 nanos) { return double(bytes) / (1024.0 * 1024.0) / (double(nanos) / 1e9); }

long memoriaMaximaMB() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss / 1024;
}

QByteArray resumo(const QString &arquivo) {
  QFile f(arquivo);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  return f.open(QIODevice::ReadOnly) && hash.addData(&f) ? hash.result().toHex().left(16) : QByteArray("?");
}

// Runs a shell pipeline and returns its nanoseconds; -1 when it failed.
qint64 executa(const QString &comando) {
  QElapsedTimer relogio;
  relogio.start();
  const int codigo = QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
  return codigo == 0 ? relogio.nsecsElapsed() : -1;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream saida(stdout);
  const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
  QTemporaryDir pasta;
  const QString original = pasta.filePath(QStringLiteral("dados.db"));
  if (!criaArquivo(original, mb * 1024 * 1024)) {
    saida << "não foi possível criar o arquivo de teste\n";
    return 1;
  }
  const qint64 tamanho = QFileInfo(original).size();
  saida << "arquivo: " << tamanho / (1024 * 1024) << " MB, " << QThread::idealThreadCount() << " núcleos\n";

  TBackupFile backup;
  backup.OnError = [&](int, const QString &texto) { saida << "erro: " << texto << "\n"; };
  QElapsedTimer relogio;
  QString umThread;
  for (const int threads : {1, 0}) {
    const QString arquivo = pasta.filePath(QStringLiteral("copia%1.bkp").arg(threads));
    backup.Threads = threads;
    relogio.start();
    if (!backup.Backup({original}, arquivo))
      return 1;
    const qint64 nanos = relogio.nsecsElapsed();
    saida << "backup " << (threads == 1 ? "1 thread:      " : "todos os núcleos:") << " "
          << QString::number(mbPorSegundo(tamanho, nanos), 'f', 1) << " MB/s, arquivo "
          << QFileInfo(arquivo).size() / (1024 * 1024) << " MB, " << resumo(arquivo) << ", memória máxima "
          << memoriaMaximaMB() << " MB\n";
    if (threads == 1)
      umThread = arquivo;
    else
      saida << "  bytes iguais aos de 1 thread: " << (resumo(arquivo) == resumo(umThread) ? "sim" : "NÃO") << "\n";
  }
  const QString destino = pasta.filePath(QStringLiteral("destino"));
  relogio.start();
  if (!backup.Restaurar(umThread, destino))
    return 1;
  saida << "restauração:           " << QString::number(mbPorSegundo(tamanho, relogio.nsecsElapsed()), 'f', 1)
        << " MB/s, idêntico: "
        << (resumo(QDir(destino).filePath(QStringLiteral("dados.db"))) == resumo(original) ? "sim" : "NÃO")
        << ", memória máxima " << memoriaMaximaMB() << " MB\n";
  QFile::remove(QDir(destino).filePath(QStringLiteral("dados.db")));

  const QString gz = pasta.filePath(QStringLiteral("copia.gz"));
  const qint64 gzip = executa(QStringLiteral("gzip -6 -c '%1' > '%2'").arg(original, gz));
  const qint64 gunzip = executa(QStringLiteral("gunzip -c '%1' > /dev/null").arg(gz));
  if (gzip < 0 || gunzip < 0) {
    saida << "gzip não está disponível\n";
    return 0;
  }
  saida << "gzip -6:                " << QString::number(mbPorSegundo(tamanho, gzip), 'f', 1) << " MB/s, arquivo "
        << QFileInfo(gz).size() / (1024 * 1024) << " MB\n";
  saida << "gunzip:                 " << QString::number(mbPorSegundo(tamanho, gunzip), 'f', 1) << " MB/s\n";
  return 0;
}
