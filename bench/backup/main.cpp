// Backup and restore of a ~200 MB database of this program beside gzip -6 (and pigz -6 when installed) and
// gunzip on the same file: wall and CPU time, the archive engine alone with one thread and every core (the same
// bytes), the whole restore with the share of its integrity check, and the peak memory. Usage: bench_backup [MB]
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "maintenance/ArquivoBackup.h"
#include "maintenance/BackupBanco.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <sys/resource.h>

namespace {

// Megabytes of 1024 × 1024 bytes divided by seconds: 209715200 bytes in 2e9 ns gives 200 MB / 2 s
// = 100 MB/s.
double mbPorSegundo(qint64 bytes, qint64 nanos) { return double(bytes) / (1024.0 * 1024.0) / (double(nanos) / 1e9); }

long memoriaMaximaMB() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives whole megabytes, rounded down.
  // It is the peak of the whole run so far, not of one step.
  return uso.ru_maxrss / 1024;
}

QByteArray resumo(const QString &arquivo) {
  QFile f(arquivo);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // The first 16 hex digits of the SHA-256 are enough to compare two archives byte for byte below.
  // A file that cannot be opened or read yields "?".
  return f.open(QIODevice::ReadOnly) && hash.addData(&f) ? hash.result().toHex().left(16) : QByteArray("?");
}

// Runs a shell pipeline and returns its nanoseconds; -1 when it failed.
qint64 executa(const QString &comando) {
  QElapsedTimer relogio;
  relogio.start();
  // QProcess::execute blocks until the shell ends. Any exit code other than 0 becomes -1,
  // including the codes for a shell that could not start or that crashed.
  const int codigo = QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
  return codigo == 0 ? relogio.nsecsElapsed() : -1;
}

// CPU seconds (user and system) of this process and of the programs it ran.
struct Cpu {
  double proprio = 0;
  double filhos = 0;
};
// timeval keeps seconds and microseconds apart, so the microseconds are scaled by 1e6: 2 s and
// 500000 µs give 2.5.
double segundos(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }
Cpu cpu() {
  rusage proprio{}, filhos{};
  getrusage(RUSAGE_SELF, &proprio);
  // RUSAGE_CHILDREN counts only children that have ended and been waited for. That holds for
  // executa, which blocks until the shell exits.
  getrusage(RUSAGE_CHILDREN, &filhos);
  return {segundos(proprio.ru_utime) + segundos(proprio.ru_stime),
          segundos(filhos.ru_utime) + segundos(filhos.ru_stime)};
}

QString f1(double valor) { return QString::number(valor, 'f', 1); }
QString f2(double valor) { return QString::number(valor, 'f', 2); }

// A database of this program grown to about `bytes` with rows like those of notas and items.
bool criaBancoDeTeste(const QString &pasta, qint64 bytes, QString *erro) {
  const QString arquivo = QDir(pasta).filePath(QStringLiteral("Dados.db"));
  if (!criaBanco(arquivo, erro))
    return false;
  bool ok = false;
  {
    QSqlDatabase banco = abreConexao(arquivo, QStringLiteral("carga"), erro);
    QSqlQuery consulta(banco);
    // If the table cannot be made or the transaction cannot start, ok is false. The loop then
    // never runs and the commit below is skipped.
    ok = consulta.exec(QStringLiteral("CREATE TABLE Carga (Linha TEXT)")) && banco.transaction();
    consulta.prepare(QStringLiteral("INSERT INTO Carga (Linha) VALUES (?)"));
    // A fixed seed writes the same rows on every run, so file sizes and times can be compared
    // across runs.
    QRandomGenerator gerador(42);
    for (qint64 escritos = 0; ok && escritos < bytes;) {
      QByteArray linha = "NOTA " + QByteArray::number(escritos) + ";EMPRESA " +
                         QByteArray::number(gerador.bounded(40)) + ";CLIENTE " +
                         QByteArray::number(gerador.bounded(100000)) + ";VALOR " +
                         QByteArray::number(gerador.bounded(1000000)) + ";CFOP 5.102;";
      for (int i = 0; i < 8; ++i)
        linha += char('A' + gerador.bounded(26));
      consulta.addBindValue(QString::fromLatin1(linha));
      ok = consulta.exec();
      // Each row counts as its length plus 8, and the loop stops once the sum reaches bytes. A
      // 60-byte row adds 68, so the last row can pass bytes by at most one row.
      escritos += linha.size() + 8;
    }
    // The commit runs only if every insert succeeded; any earlier failure leaves ok false.
    ok = ok && banco.commit();
  }
  // The braces above destroy the query and the database handle first, so the named connection is
  // no longer in use when it is closed.
  fechaConexao(QStringLiteral("carga"));
  return ok;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream saida(stdout);
  // toLongLong yields 0 for text that is not a number. That gives an empty Carga table, so the
  // database holds only the schema.
  const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
  QTemporaryDir pasta;
  const QString dados = pasta.filePath(QStringLiteral("dados"));
  // The dados folder lives inside the temporary directory, which is removed with everything in it
  // when pasta goes out of scope.
  QDir().mkpath(dados);
  QString erro;
  if (!criaBancoDeTeste(dados, mb * 1024 * 1024, &erro)) {
    saida << "não foi possível criar o banco de teste: " << erro << "\n";
    return 1;
  }
  const QString original = QDir(dados).filePath(QStringLiteral("Dados.db"));
  const qint64 tamanho = QFileInfo(original).size();
  saida << "banco: " << tamanho / (1024 * 1024) << " MB, " << QThread::idealThreadCount() << " núcleos\n";

  // The engine alone, one thread and every core: the same bytes.
  TBackupFile backup;
  // Engine errors are printed as they happen; a failed Backup below still ends the program with 1.
  backup.OnError = [&](int, const QString &texto) { saida << "erro: " << texto << "\n"; };
  QElapsedTimer relogio;
  QString umThread;
  // Threads 1 runs first so that its archive is kept in umThread; the second pass, with 0, every
  // core, is then compared with it.
  for (const int threads : {1, 0}) {
    const QString arquivo = pasta.filePath(QStringLiteral("copia%1.bkp").arg(threads));
    backup.Threads = threads;
    // Only this process's own CPU is measured, since the engine runs inside it. CPU time above
    // wall time shows that several cores worked.
    const Cpu antes = cpu();
    relogio.start();
    if (!backup.Backup({original}, arquivo))
      return 1;
    const qint64 nanos = relogio.nsecsElapsed();
    saida << "motor, " << (threads == 1 ? "1 thread:         " : "todos os núcleos:") << " " << f1(double(nanos) / 1e9)
          << " s (CPU " << f1(cpu().proprio - antes.proprio) << " s), " << f1(mbPorSegundo(tamanho, nanos))
          << " MB/s, arquivo " << QFileInfo(arquivo).size() / (1024 * 1024) << " MB, " << resumo(arquivo) << "\n";
    if (threads == 1)
      umThread = arquivo;
    else
      saida << "  bytes iguais aos de 1 thread: " << (resumo(arquivo) == resumo(umThread) ? "sim" : "NÃO") << "\n";
  }
  // Leaves the engine on every core for the backup and restore that follow, whatever order the
  // loop above used.
  backup.Threads = 0;

  // The backup as the screen and quarela-cli make it: SQLite's copy, its check, the archive.
  const QString arquivo = pasta.filePath(QStringLiteral("backup.bkp"));
  Cpu antes = cpu();
  relogio.start();
  if (!FazBackupBanco(backup, dados, arquivo, &erro)) {
    saida << "backup falhou: " << erro << "\n";
    return 1;
  }
  const qint64 nanosBackup = relogio.nsecsElapsed();
  const double cpuBackup = cpu().proprio - antes.proprio;

  // The restore as the screen makes it, and apart the integrity check it runs on the restored file.
  relogio.start();
  // Times the whole restore, integrity check included. The check is then timed again on its own so
  // that its share can be shown.
  const Restauracao restauracao = RestauraBanco(backup, arquivo, dados);
  const qint64 nanosRestauracao = relogio.nsecsElapsed();
  if (restauracao.resultado != ResultadoRestauracao::Restaurado) {
    saida << "restauração falhou: " << restauracao.erro << "\n";
    return 1;
  }
  relogio.start();
  // original is the Dados.db inside dados, the folder passed to RestauraBanco.
  VerificaIntegridade(original);
  const qint64 nanosVerificacao = relogio.nsecsElapsed();

  const QString gz = pasta.filePath(QStringLiteral("copia.gz"));
  antes = cpu();
  // gzip runs as a separate process under sh, so its CPU is read from the children's figure, not
  // from this process's own.
  const qint64 gzip = executa(QStringLiteral("gzip -6 -c '%1' > '%2'").arg(original, gz));
  const double cpuGzip = cpu().filhos - antes.filhos;
  // gunzip writes to /dev/null, so only decompression is timed, not writing the output.
  const qint64 gunzip = executa(QStringLiteral("gunzip -c '%1' > /dev/null").arg(gz));
  saida << "backup (cópia do SQLite + arquivo): " << f1(double(nanosBackup) / 1e9) << " s (CPU " << f1(cpuBackup)
        << " s), arquivo " << QFileInfo(arquivo).size() / (1024 * 1024) << " MB, memória máxima " << memoriaMaximaMB()
        << " MB\n";
  // qRound gives the share as a whole percent: a 1.2 s check in a 4.0 s restore prints 30 %.
  saida << "restauração completa: " << f1(double(nanosRestauracao) / 1e9) << " s, dos quais a verificação de "
        << "integridade ~" << f1(double(nanosVerificacao) / 1e9) << " s ("
        << qRound(100.0 * double(nanosVerificacao) / double(nanosRestauracao)) << " %)\n";
  // Either command failing counts as gzip being missing. The exit status is still 0, since this
  // program's own figures were already printed.
  if (gzip < 0 || gunzip < 0) {
    saida << "gzip não está disponível: sem comparação\n";
    return 0;
  }
  saida << "gzip -6:  " << f1(double(gzip) / 1e9) << " s (CPU " << f1(cpuGzip) << " s), arquivo "
        << QFileInfo(gz).size() / (1024 * 1024) << " MB; gunzip " << f1(double(gunzip) / 1e9) << " s\n";
  // A ratio above 1 means the program's step took longer than gzip or gunzip: 6 s against 4 s
  // prints 1.50x.
  saida << "backup / gzip -6: tempo " << f2(double(nanosBackup) / double(gzip)) << "x, CPU " << f2(cpuBackup / cpuGzip)
        << "x; restauração / gunzip: " << f2(double(nanosRestauracao) / double(gunzip)) << "x\n";
  const QString pz = pasta.filePath(QStringLiteral("copia.pz"));
  antes = cpu();
  // command -v makes the pipeline exit nonzero when pigz is absent, and executa turns that into
  // -1.
  const qint64 pigz = executa(QStringLiteral("command -v pigz >/dev/null && pigz -6 -c '%1' > '%2'").arg(original, pz));
  const double cpuPigz = cpu().filhos - antes.filhos;
  if (pigz >= 0)
    saida << "pigz -6:  " << f1(double(pigz) / 1e9) << " s (CPU " << f1(cpuPigz) << " s); backup / pigz -6: tempo "
          << f2(double(nanosBackup) / double(pigz)) << "x\n";
  else
    saida << "pigz não está instalado: sem comparação\n";
  return 0;
}
