/*
 * Tests the backup engine TBackupFile end to end. Archives written by Backup are compared byte for
 * byte or parsed back with LeituraBackup, then restored with Restaurar and compared with their
 * source. Hand-built and corrupted archives, assembled from the helpers in the anonymous
 * namespace, check that each kind of damage yields the one expected OnError code and leaves the
 * target folder unchanged. Tests set OnNeedDisk, OnProgress, OnRestoreFile and OnFileRestored to
 * drive volume prompts, cancellation and per-file choices, and Erros collects what the engine
 * reports.
 */
#include "LeituraBackup.h"
#include "Testes.h"
#include "maintenance/ArquivoBackup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent folders first. A failing QVERIFY here returns only from this helper, so the
// test goes on. The flush comes before setFileTime so that no buffered write at close can change
// the time just set.
void escreve(const QString &arquivo, const QByteArray &conteudo, const QDateTime &data = {}) {
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  QFile f(arquivo);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(conteudo), conteudo.size());
  QVERIFY(f.flush());
  if (data.isValid())
    QVERIFY(f.setFileTime(data, QFileDevice::FileModificationTime));
}

// The "<ausente>" marker lets a comparison tell a file that does not exist from an empty one.
QByteArray le(const QString &arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The archive's integer encoding: four bytes, little-endian.
QByteArray inteiro(qint32 valor) {
  QByteArray b(4, '\0');
  qToLittleEndian(valor, b.data());
  return b;
}

// The form the tests expect for a stored name: native separators, all lower case.
QString gravado(const QString &caminho) { return QDir::toNativeSeparators(caminho).toLower(); }

// Every error the engine reports, instead of its dialog.
struct Erros {
  QList<int> numeros;
  QStringList textos;
  void liga(TBackupFile &backup) {
    backup.OnError = [this](int numero, const QString &texto) {
      numeros << numero;
      textos << texto;
    };
  }
};

// The seconds are even, so the time survives the DOS date-time's 2-second steps and the restored
// modification time compares equal.
const QDateTime Quando(QDate(2017, 3, 5), QTime(14, 30, 10));

// Pieces of a hand-made archive: the header, a file entry with its date, a data section of stored chunks or
// of one zlib block, a volume switch and the archive's end.
QByteArray cabecalho(qint32 total, qint32 arquivos) { return inteiro(0) + inteiro(total) + inteiro(arquivos); }
// The length-prefixed name is followed by -1 in the date field.
QByteArray entrada(const QByteArray &nome) { return inteiro(qint32(nome.size())) + nome + inteiro(-1); }
// A stored section: a negative size marks raw bytes, and the trailing 0 closes the section.
QByteArray secao(const QByteArray &dados) {
  return QByteArray("EC2\0", 4) + inteiro(-qint32(dados.size())) + dados + inteiro(0);
}
// The buffer starts at compressBound and is trimmed to the size compress2 reports, so the block's
// length field is exact.
QByteArray secaoComprimida(const QByteArray &dados) {
  QByteArray bloco(int(compressBound(uLong(dados.size()))), '\0');
  uLongf tamanho = uLongf(bloco.size());
  compress2(reinterpret_cast<Bytef *>(bloco.data()), &tamanho, reinterpret_cast<const Bytef *>(dados.constData()),
            uLong(dados.size()), Z_DEFAULT_COMPRESSION);
  bloco.resize(qsizetype(tamanho));
  return QByteArray("EC2\0", 4) + inteiro(qint32(bloco.size())) + bloco + inteiro(0);
}
// 12 is the length of "NEXT:DISK" plus three digits; disk 2 gives "NEXT:DISK002".
QByteArray trocaVolume(int disco) {
  return inteiro(12) + "NEXT:DISK" + QByteArray::number(disco).rightJustified(3, '0');
}

} // namespace

class TesteArquivoBackup : public QObject {
  Q_OBJECT
private slots:
  // The archive must match byte for byte. The header has title length 0, total 0 + 1 = 1 byte and
  // 2 files. The empty file's section has only its closing 0, and "A" becomes one 9-byte zlib
  // block.
  void arquivoVazioEUmByteByteAByte() {
    QTemporaryDir pasta;
    const QString vazio = pasta.filePath(QStringLiteral("Vazio.txt"));
    const QString um = pasta.filePath(QStringLiteral("Um.txt"));
    escreve(vazio, {}, Quando);
    escreve(um, "A", Quando);
    TBackupFile backup;
    Erros erros;
    erros.liga(backup);
    const QString alvo = pasta.filePath(QStringLiteral("copia.bkp"));
    QVERIFY(backup.Backup({vazio, um}, alvo));
    QVERIFY(erros.numeros.isEmpty());

    // 2017-03-05 14:30:10 as a DOS date-time: date 37<<9 | 3<<5 | 5, time 14<<11 | 30<<5 | 10/2.
    const QByteArray data = inteiro(qint32(0x4A6573C5));
    const QByteArray nomeVazio = gravado(vazio).toLatin1();
    const QByteArray nomeUm = gravado(um).toLatin1();
    // zlib's stream of "A" at the default level.
    const QByteArray zlibA = QByteArray::fromHex("789c73040000420042");
    QByteArray esperado = inteiro(0) + inteiro(1) + inteiro(2);
    // An empty file still gets its marker and date, followed directly by the section end with no
    // block.
    esperado += inteiro(qint32(nomeVazio.size())) + nomeVazio + data + QByteArray("EC2\0", 4) + inteiro(0);
    esperado +=
        inteiro(qint32(nomeUm.size())) + nomeUm + data + QByteArray("EC2\0", 4) + inteiro(9) + zlibA + inteiro(0);
    esperado += inteiro(0);
    // Hex with spaces makes a mismatch show the differing byte.
    QCOMPARE(le(alvo).toHex(' '), esperado.toHex(' '));
    QCOMPARE(backup.FileCount(), 2);
    QCOMPARE(backup.FilesProcessed(), 2);
  }

  void idaEVolta_data() {
    QTest::addColumn<QByteArray>("conteudo");
    // "+" is a zlib block and "-" a stored chunk, with input cut into 16384-byte chunks. 16385
    // bytes gives two chunks; 3 MB gives 3·1024·1024/16384 = 192.
    QTest::addColumn<QString>("blocos"); // the kinds of block expected, in order
    QTest::newRow("0 bytes") << QByteArray() << "";
    QTest::newRow("1 byte") << QByteArray("x") << "+";
    QTest::newRow("16384 bytes") << textoRepetitivo(16384) << "+";
    QTest::newRow("16385 bytes") << textoRepetitivo(16385) << "++";
    QTest::newRow("3 MB") << textoRepetitivo(3 * 1024 * 1024) << QString(192, u'+');
    // 40000 random bytes split into 16384, 16384 and 7232. Both full chunks are expected stored,
    // because their deflated form would not fit in one chunk.
    QTest::newRow("incompressivel") << bytesAleatorios(40000) << "--+"; // the last chunk fits once deflated
    QTest::newRow("misto") << textoRepetitivo(16384) + bytesAleatorios(2 * 16384) << "+--";
  }
  void idaEVolta() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, blocos);
    QTemporaryDir pasta;
    const QString original = pasta.filePath(QStringLiteral("origem/Arquivo.DAT"));
    escreve(original, conteudo, Quando);
    const QString umThread = pasta.filePath(QStringLiteral("um.bkp"));
    const QString variosThreads = pasta.filePath(QStringLiteral("varios.bkp"));
    TBackupFile backup;
    Erros erros;
    erros.liga(backup);
    backup.Threads = 1;
    QVERIFY(backup.Backup({original}, umThread));
    backup.Threads = 4;
    QVERIFY(backup.Backup({original}, variosThreads));
    // One thread and four threads must give identical files, so parallel compression cannot change
    // the order or content of blocks.
    QVERIFY(le(umThread) == le(variosThreads));

    LeituraBackup leitura;
    leitura.le({umThread});
    QVERIFY(leitura.ok);
    QString tipos;
    for (const QString &marca : std::as_const(leitura.volumes[0]))
      if (marca.startsWith(u'B'))
        tipos += marca[1];
    QCOMPARE(tipos, blocos);
    // The header total is the source size and the count is 1.
    QCOMPARE(leitura.volumes[0].first(), QStringLiteral("H:%1:1").arg(conteudo.size()));

    const QString destino = pasta.filePath(QStringLiteral("destino"));
    QVERIFY(backup.Restaurar(umThread, destino));
    // The restored name is lower case, as stored names are.
    const QString restaurado = QDir(destino).filePath(QStringLiteral("arquivo.dat"));
    QVERIFY(le(restaurado) == conteudo);
    QCOMPARE(QFileInfo(restaurado).lastModified(), Quando);
    QVERIFY(erros.numeros.isEmpty());
  }

  // Three megabytes of random bytes at floppy size need three volumes. OnNeedDisk is asked for
  // disks 2 and 3 both while writing and while restoring, each volume stays under the limit, and
  // every later volume opens with a section.
  void volumes() {
    QTemporaryDir pasta;
    const QString original = pasta.filePath(QStringLiteral("grande.bin"));
    const QByteArray conteudo = bytesAleatorios(3 * 1024 * 1024);
    escreve(original, conteudo);
    const QString alvo = pasta.filePath(QStringLiteral("nome.bkp"));
    TBackupFile backup;
    Erros erros;
    erros.liga(backup);
    backup.MaxSize = TamanhoDisquete;
    QList<int> discos;
    // The callback leaves the bool as it is, so each prompt lets the run go on.
    backup.OnNeedDisk = [&](int disco, bool &) { discos << disco; };
    QVERIFY(backup.Backup({original}, alvo));
    QCOMPARE(discos, (QList<int>{2, 3}));
    const QStringList nomes{alvo, pasta.filePath(QStringLiteral("nome.002")),
                            pasta.filePath(QStringLiteral("nome.003"))};
    for (const QString &nome : nomes)
      QVERIFY2(QFileInfo(nome).size() > 0 && QFileInfo(nome).size() < TamanhoDisquete, qPrintable(nome));
    QVERIFY(!QFileInfo::exists(pasta.filePath(QStringLiteral("nome.004"))));

    LeituraBackup leitura;
    leitura.le(nomes);
    QVERIFY(leitura.ok);
    QCOMPARE(leitura.volumes.size(), 3);
    QCOMPARE(leitura.volumes[0].last(), QStringLiteral("N:NEXT:DISK002"));
    QCOMPARE(leitura.volumes[1].first(), QStringLiteral("M"));
    QCOMPARE(leitura.volumes[1].last(), QStringLiteral("N:NEXT:DISK003"));
    QCOMPARE(leitura.volumes[2].first(), QStringLiteral("M"));
    QCOMPARE(leitura.volumes[2].last(), QStringLiteral("F"));
    QVERIFY(leitura.conteudo.value(gravado(original)) == conteudo);

    // The same volumes, byte for byte, from a one-thread run.
    QTemporaryDir outra;
    // The first run used the default Threads setting; a one-thread run must produce the same three
    // volumes.
    backup.Threads = 1;
    QVERIFY(backup.Backup({original}, outra.filePath(QStringLiteral("nome.bkp"))));
    for (const QString &nome : nomes)
      QVERIFY(le(nome) == le(outra.filePath(QFileInfo(nome).fileName())));

    discos.clear();
    const QString destino = pasta.filePath(QStringLiteral("destino"));
    QVERIFY(backup.Restaurar(alvo, destino));
    QCOMPARE(discos, (QList<int>{2, 3}));
    QVERIFY(le(QDir(destino).filePath(QStringLiteral("grande.bin"))) == conteudo);
    QVERIFY(erros.numeros.isEmpty());
  }

  // Volumes side by side over an older archive of the same name: stopped or failed at any moment, the older
  // archive is there byte for byte and nothing else is left.
  void volumesInterrompidosGuardamOAnterior_data() {
    // The first backup, 2 MB of random bytes, fills nome.bkp and nome.002 and becomes the older
    // archive. The second, 3 MB, needs a third volume and is stopped or made to fail in each row.
    QTest::addColumn<int>("paraNoProgresso"); // the progress call that stops; 0: none
    QTest::addColumn<int>("recusaDisco");     // the disk refused; 0: none
    QTest::addColumn<bool>("nomeOcupado");    // a folder where the third volume goes: the last rename fails
    // Stops early, midway and late in the progress calls.
    for (const int chamada : {1, 2, 60, 100, 150, 185})
      QTest::addRow("parado na chamada %d do progresso", chamada) << chamada << 0 << false;
    QTest::newRow("disco 2 recusado") << 0 << 2 << false;
    QTest::newRow("disco 3 recusado") << 0 << 3 << false;
    QTest::newRow("terceiro volume sem como ser gravado") << 0 << 0 << true;
  }
  void volumesInterrompidosGuardamOAnterior() {
    QFETCH(int, paraNoProgresso);
    QFETCH(int, recusaDisco);
    QFETCH(bool, nomeOcupado);
    QTemporaryDir pasta;
    const QString original = pasta.filePath(QStringLiteral("grande.bin"));
    const QString alvo = pasta.filePath(QStringLiteral("nome.bkp"));
    escreve(original, bytesAleatorios(2 * 1024 * 1024, 7));
    TBackupFile backup;
    Erros erros;
    erros.liga(backup);
    backup.MaxSize = TamanhoDisquete;
    backup.VolumesLadoALado = true;
    backup.OnNeedDisk = [](int, bool &) {};
    QVERIFY(backup.Backup({original}, alvo));
    const QStringList anteriores{alvo, pasta.filePath(QStringLiteral("nome.002"))};
    QList<QByteArray> bytes;
    for (const QString &nome : anteriores)
      bytes << le(nome);
    // entryList sorts by name, and the listing must be exact: no partial or temporary file may
    // remain. The folder named nome.003 is the test's own.
    QStringList esperados{"grande.bin", "nome.002", "nome.bkp"};
    if (nomeOcupado) {
      QVERIFY(QDir().mkpath(pasta.filePath(QStringLiteral("nome.003"))));
      esperados.insert(2, QStringLiteral("nome.003"));
    }

    // A different seed, so the new content differs from the older archive.
    escreve(original, bytesAleatorios(3 * 1024 * 1024, 8)); // three volumes now
    int chamadas = 0;
    backup.OnProgress = [&](const QString &, TPercentage, bool &continua) {
      if (++chamadas == paraNoProgresso)
        continua = false;
    };
    QList<int> pedidos;
    backup.OnNeedDisk = [&](int disco, bool &continua) {
      pedidos << disco;
      if (disco == recusaDisco)
        continua = false;
    };
    QVERIFY(!backup.Backup({original}, alvo));
    // Confirms the row's stop point was really reached, so a failure cannot come from something
    // else.
    QVERIFY(paraNoProgresso == 0 || chamadas >= paraNoProgresso);
    QVERIFY(recusaDisco == 0 || pedidos.contains(recusaDisco));
    for (qsizetype i = 0; i < anteriores.size(); ++i)
      QVERIFY2(le(anteriores[i]) == bytes[i], qPrintable(anteriores[i]));
    QCOMPARE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), esperados);
  }

  // The volume limit is chosen so B's marker lands at the end of the first volume. fimDeB adds the
  // 12-byte header, A's entry with five stored chunks of 4 + 16384 bytes and its section end, then
  // B's name, date and marker. The 16484 bytes left are not room for a block (falhasAoGravar shows
  // such a volume is refused), so B's first section closes empty and its data starts in x.002.
  void volumeComSecaoSemBloco() {
    QTemporaryDir pasta;
    const QString a = pasta.filePath(QStringLiteral("a.bin"));
    const QString b = pasta.filePath(QStringLiteral("b.bin"));
    escreve(a, bytesAleatorios(5 * 16384, 1));
    escreve(b, bytesAleatorios(2 * 16384, 2));
    // B's entry ends where the first volume's room for blocks ends: its first section holds no block.
    const qint64 fimDeB = 12 + (4 + gravado(a).size() + 4 + 4 + 5 * (4 + 16384) + 4) + (4 + gravado(b).size() + 4 + 4);
    TBackupFile backup;
    Erros erros;
    erros.liga(backup);
    backup.MaxSize = qint32(fimDeB + 16484);
    backup.OnNeedDisk = [](int, bool &) {};
    const QString alvo = pasta.filePath(QStringLiteral("x.bkp"));
    QVERIFY(backup.Backup({a, b}, alvo));
    LeituraBackup leitura;
    leitura.le({alvo, pasta.filePath(QStringLiteral("x.002"))});
    QVERIFY(leitura.ok);
    // The last four marks of the first volume.
    QCOMPARE(leitura.volumes[0].mid(leitura.volumes[0].size() - 4),
             (QStringList{QStringLiteral("E:") + gravado(b), "M", "Z", "N:NEXT:DISK002"}));
    QCOMPARE(leitura.volumes[1].first(), QStringLiteral("M"));

    const QString destino = pasta.filePath(QStringLiteral("destino"));
    QVERIFY(backup.Restaurar(alvo, destino));
    QVERIFY(le(QDir(destino).filePath(QStringLiteral("a.bin"))) == le(a));
    QVERIFY(le(QDir(destino).filePath(QStringLiteral("b.bin"))) == le(b));
  }

  // Without RestoreFullPath only the lower-cased file name lands in the target. With it, the
  // stored path is recreated under the target.
  void nomesNaRestauracao() {
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("Origem/Sub/MixedCase.TXT"));
    escreve(origem, "conteudo");
    TBackupFile backup;
    const QString alvo = pasta.filePath(QStringLiteral("n.bkp"));
    QVERIFY(backup.Backup({origem}, alvo));

    const QString simples = pasta.filePath(QStringLiteral("simples"));
    QVERIFY(backup.Restaurar(alvo, simples));
    QCOMPARE(QDir(simples).entryList(QDir::Files), QStringList{QStringLiteral("mixedcase.txt")});

    backup.RestoreFullPath = true;
    const QString completo = pasta.filePath(QStringLiteral("completo"));
    QVERIFY(backup.Restaurar(alvo, completo));
    QString relativo = gravado(origem);
    // The pattern strips an optional drive letter and the first separator, so "c:\origem\..."
    // becomes "origem\..." and "/tmp/..." becomes "tmp/...".
    relativo.remove(QRegularExpression(QStringLiteral("^([a-z]:)?[\\\\/]")));
    QCOMPARE(le(QDir(completo).filePath(QDir::fromNativeSeparators(relativo))), QByteArray("conteudo"));
  }

  // A folder name with a tab is stored with "_" in its place, a name the reader accepts.
  void nomeComTabulacao() {
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("com\ttab/Dados.db"));
    escreve(origem, "conteudo");
    TBackupFile backup;
    const QString alvo = pasta.filePath(QStringLiteral("t.bkp"));
    QVERIFY(backup.Backup({origem}, alvo));
    LeituraBackup leitura;
    leitura.le({alvo});
    QVERIFY(leitura.ok);
    // The first entry after the header carries the tab replaced; restoring it reports no error.
    QCOMPARE(leitura.volumes[0][1], QStringLiteral("E:") + gravado(origem).replace(u'\t', u'_'));

    Erros erros;
    erros.liga(backup);
    const QString destino = pasta.filePath(QStringLiteral("d"));
    QVERIFY(backup.Restaurar(alvo, destino));
    QCOMPARE(erros.numeros, QList<int>{});
    QCOMPARE(le(QDir(destino).filePath(QStringLiteral("dados.db"))), QByteArray("conteudo"));
  }

  // A crafted name that Qt would take for a resource path (":...") puts nothing anywhere.
  void nomeDeRecurso_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("caminhoCompleto");
    QTest::newRow("nome comum") << "c:\\dados\\x.txt" << false;
    QTest::newRow("nome simples com dois pontos") << "c:\\dados\\:x.txt" << false;
    QTest::newRow("pasta com dois pontos") << "c:\\:fora\\sub\\x.txt" << true;
    QTest::newRow("recurso sem unidade") << ":/fora/x.txt" << true;
    QTest::newRow("recurso sem pasta") << ":x.txt" << false;
  }
  // Builds an archive by hand: title length 0, total 8, one entry with date 0, an empty section
  // and the end. The current folder is moved to pasta so anything written through a relative path
  // would show in the folder listing.
  void nomeDeRecurso() {
    QFETCH(QString, nome);
    QFETCH(bool, caminhoCompleto);
    QTemporaryDir pasta;
    const QByteArray nomeBytes = nome.toLatin1();
    const QByteArray b = inteiro(0) + inteiro(8) + inteiro(1) + inteiro(qint32(nomeBytes.size())) + nomeBytes +
                         inteiro(0) + QByteArray("EC2\0", 4) + inteiro(0) + inteiro(0);
    const QString arquivo = pasta.filePath(QStringLiteral("r.bkp"));
    escreve(arquivo, b);
    const QString destino = pasta.filePath(QStringLiteral("d"));
    QVERIFY(QDir().mkpath(destino));
    const QString anterior = QDir::currentPath();
    QVERIFY(QDir::setCurrent(pasta.path()));
    TBackupFile backup;
    backup.RestoreFullPath = caminhoCompleto;
    Erros erros;
    erros.liga(backup);
    const bool restaurado = backup.Restaurar(arquivo, destino);
    // Without a target folder the stored path itself is used: one that starts with ":" is refused too.
    const bool semEntrada = nome.startsWith(u':') && backup.Restaurar(arquivo, QString());
    // Restored before any assertion, so a failing check cannot leave the current folder changed
    // for later tests.
    QDir::setCurrent(anterior);
    if (nome == u"c:\\dados\\x.txt") { // the same bytes with an ordinary name are restored
      QVERIFY(restaurado);
      QCOMPARE(QDir(destino).entryList(QDir::Files), QStringList{QStringLiteral("x.txt")});
      return;
    }
    QVERIFY(!restaurado);
    QVERIFY(!semEntrada);
    QCOMPARE(erros.numeros,
             nome.startsWith(u':') ? (QList<int>{ErroTipoArquivo, ErroTipoArquivo}) : QList<int>{ErroTipoArquivo});
    QCOMPARE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("d"), QStringLiteral("r.bkp")}));
    QCOMPARE(QDir(destino).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
  }

  // Each mode gives the expected write decision for no existing file, an older one and a newer
  // one.
  void modosDeRestauracao_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("existente"); // "", "antigo" or "novo" relative to the archived file
    QTest::addColumn<bool>("grava");
    const struct {
      const char *nome;
      TRestoreMode modo;
      bool ausente, antigo, novo;
    } casos[] = {
        {"rmAll", rmAll, true, true, true},
        {"rmNoOverwrite", rmNoOverwrite, true, false, false},
        {"rmNewer", rmNewer, true, true, false},
        {"rmExisting", rmExisting, false, true, true},
        {"rmExistingNewer", rmExistingNewer, false, true, false},
    };
    for (const auto &caso : casos) {
      QTest::addRow("%s ausente", caso.nome) << int(caso.modo) << "" << caso.ausente;
      QTest::addRow("%s antigo", caso.nome) << int(caso.modo) << "antigo" << caso.antigo;
      QTest::addRow("%s novo", caso.nome) << int(caso.modo) << "novo" << caso.novo;
    }
  }
  void modosDeRestauracao() {
    QFETCH(int, modo);
    QFETCH(QString, existente);
    QFETCH(bool, grava);
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("doc.txt"));
    escreve(origem, "do backup", Quando);
    TBackupFile backup;
    const QString alvo = pasta.filePath(QStringLiteral("m.bkp"));
    QVERIFY(backup.Backup({origem}, alvo));
    const QString destino = pasta.filePath(QStringLiteral("destino/doc.txt"));
    // The existing file is dated one hour before or after the archived time.
    if (!existente.isEmpty())
      escreve(destino, "da pasta", Quando.addSecs(existente == u"antigo" ? -3600 : 3600));
    backup.RestoreMode = TRestoreMode(modo);
    QStringList oferecidos;
    // The callback must be offered the entry in every mode, even when the mode then keeps the
    // existing file.
    backup.OnRestoreFile = [&](const QString &nome, qint32, bool &) { oferecidos << nome; };
    QVERIFY(backup.Restaurar(alvo, pasta.filePath(QStringLiteral("destino"))));
    QCOMPARE(le(destino), QByteArray(grava ? "do backup" : existente.isEmpty() ? "<ausente>" : "da pasta"));
    QCOMPARE(oferecidos, QStringList{gravado(origem)});
  }

  // The wildcard collects both files; the OnRestoreFile callback refuses one, and OnFileRestored
  // fires only for the file written, with its output still open.
  void eventoPodeRecusarArquivo() {
    QTemporaryDir pasta;
    escreve(pasta.filePath(QStringLiteral("o/um.txt")), "1");
    escreve(pasta.filePath(QStringLiteral("o/dois.txt")), "2");
    TBackupFile backup;
    const QString alvo = pasta.filePath(QStringLiteral("e.bkp"));
    QVERIFY(backup.Backup({pasta.filePath(QStringLiteral("o/*.txt"))}, alvo));
    QStringList restaurados;
    backup.OnRestoreFile = [](const QString &nome, qint32, bool &restaura) { restaura = !nome.endsWith(u"um.txt"); };
    backup.OnFileRestored = [&](const QString &nome, QIODevice &saida) {
      QVERIFY(saida.isOpen());
      restaurados << nome;
    };
    const QString destino = pasta.filePath(QStringLiteral("d"));
    QVERIFY(backup.Restaurar(alvo, destino));
    QCOMPARE(QDir(destino).entryList(QDir::Files), QStringList{QStringLiteral("dois.txt")});
    QCOMPARE(restaurados, QStringList{gravado(pasta.filePath(QStringLiteral("o/dois.txt")))});
  }

  // SaveFileID adds a FILE:LIST entry before the files, one line per file with name, tab, DOS
  // time, "=" and size, ended by CRLF. The header total counts it: 5 bytes of data plus the list's
  // length. No FID temporary file is left behind.
  void listaDeIdentificacao() {
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("dados.txt"));
    escreve(origem, "12345", Quando);
    TBackupFile backup;
    backup.SaveFileID = true;
    const QString alvo = pasta.filePath(QStringLiteral("id.bkp"));
    QVERIFY(backup.Backup({origem}, alvo));
    LeituraBackup leitura;
    leitura.le({alvo});
    QVERIFY(leitura.ok);
    const QByteArray lista = gravado(origem).toLatin1() + "\t" + QByteArray::number(0x4A6573C5) + "=5\r\n";
    QCOMPARE(leitura.conteudo.value(QStringLiteral("FILE:LIST")), lista);
    QCOMPARE(leitura.volumes[0][0], QStringLiteral("H:%1:1").arg(5 + lista.size()));
    QCOMPARE(leitura.volumes[0][1], QStringLiteral("E:FILE:LIST"));
    QVERIFY(QDir::temp().entryList({QStringLiteral("FID*")}).isEmpty());

    const QString destino = pasta.filePath(QStringLiteral("d"));
    QVERIFY(backup.Restaurar(alvo, destino));
    QCOMPARE(QDir(destino).entryList(QDir::Files), QStringList{QStringLiteral("dados.txt")});
  }

  // Wildcards match regardless of case, and the backup's own target copia.txt is left out. A file
  // named twice appears once, and a name that does not exist is dropped. nomeGravado is the
  // lower-cased path.
  void coletaDeArquivos() {
    QTemporaryDir pasta;
    for (const char *nome : {"sub/a.TXT", "sub/b.txt", "sub/c.doc", "sub/fundo/d.txt", "sub/fundo/mais/e.txt"})
      escreve(pasta.filePath(QString::fromLatin1(nome)), "x");
    escreve(pasta.filePath(QStringLiteral("sub/copia.txt")), "o alvo");
    const QString alvo = pasta.filePath(QStringLiteral("sub/copia.txt"));
    const auto nomes = [&](const QStringList &lista) {
      QStringList saida;
      for (const auto &arquivo : TBackupFile::ColetaArquivos(lista, alvo))
        saida << QDir(pasta.path()).relativeFilePath(arquivo.caminho);
      return saida;
    };
    // "/sub" in the folder's path is not the subfolder switch; only a trailing " /s" is.
    QCOMPARE(nomes({pasta.filePath(QStringLiteral("sub/*.txt"))}), (QStringList{"sub/a.TXT", "sub/b.txt"}));
    QCOMPARE(nomes({pasta.filePath(QStringLiteral("sub/*.txt /S")), pasta.filePath(QStringLiteral("sub/b.txt"))}),
             (QStringList{"sub/a.TXT", "sub/b.txt", "sub/fundo/d.txt", "sub/fundo/mais/e.txt"}));
    // C.DOC finds c.doc, while the absent nada.txt adds nothing.
    QCOMPARE(nomes({pasta.filePath(QStringLiteral("sub/C.DOC")), pasta.filePath(QStringLiteral("sub/nada.txt"))}),
             QStringList{"sub/c.doc"});
    const auto lista = TBackupFile::ColetaArquivos({pasta.filePath(QStringLiteral("sub/a.TXT"))}, alvo);
    QCOMPARE(lista.value(0).nomeGravado, gravado(pasta.filePath(QStringLiteral("sub/a.txt"))));
  }

  // Each way of damaging an archive maps to exactly one error code.
  void entradaInvalida_data() {
    QTest::addColumn<QString>("estrago");
    QTest::addColumn<int>("erro");
    QTest::newRow("marcador errado") << "marcador" << int(ErroTipoArquivo);
    QTest::newRow("byte trocado no bloco") << "bloco" << int(ErroCompactacao);
    QTest::newRow("tamanho alem do fim") << "tamanho" << int(ErroLeituraBackup);
    QTest::newRow("bloco maior que um pedaco") << "bloco grande" << int(ErroTipoArquivo);
    QTest::newRow("bloco negativo minimo") << "bloco minimo" << int(ErroTipoArquivo);
    QTest::newRow("nome de dois bilhoes") << "nome enorme" << int(ErroTipoArquivo);
    QTest::newRow("nome negativo") << "nome negativo" << int(ErroTipoArquivo);
    QTest::newRow("nome que sai da pasta") << "nome .." << int(ErroTipoArquivo);
    QTest::newRow("titulo alem do fim") << "titulo" << int(ErroLeituraBackup);
    QTest::newRow("troca de volume sem arquivo") << "troca solta" << int(ErroTipoArquivo);
    QTest::newRow("sem o fim") << "sem fim" << int(ErroLeituraBackup);
  }
  void entradaInvalida() {
    QFETCH(QString, estrago);
    QFETCH(int, erro);
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("o/alvo.txt"));
    const QByteArray conteudo = textoRepetitivo(20000);
    escreve(origem, conteudo);
    TBackupFile backup;
    const QString arquivo = pasta.filePath(QStringLiteral("x.bkp"));
    QVERIFY(backup.Backup({origem}, arquivo));
    QByteArray b = le(arquivo);
    // Offsets in an archive written with an empty title. The name length sits at 12 after three
    // header integers. The section marker follows the name length, the name and the date, and the
    // first block's length follows the 4-byte marker.
    const qsizetype nome = 12;
    const qsizetype marcador = nome + 4 + gravado(origem).size() + 4;
    const qsizetype bloco = marcador + 4;
    // In the "bloco" row, flipping one bit 20 bytes into the first block's data breaks its zlib
    // stream.
    const auto troca = [&](qsizetype pos, const QByteArray &bytes) { b.replace(pos, bytes.size(), bytes); };
    if (estrago == u"marcador")
      troca(marcador, "EC1");
    else if (estrago == u"bloco")
      b[bloco + 4 + 20] = char(b[bloco + 4 + 20] ^ 0x10);
    else if (estrago == u"tamanho")
      troca(bloco, inteiro(qint32(b.size())));
    else if (estrago == u"bloco grande")
      troca(bloco, inteiro(16385));
    else if (estrago == u"bloco minimo")
      troca(bloco, inteiro(std::numeric_limits<qint32>::min()));
    else if (estrago == u"nome enorme")
      troca(nome, inteiro(2000000000));
    else if (estrago == u"nome negativo")
      troca(nome, inteiro(-5));
    else if (estrago == u"nome ..")
      b = inteiro(0) + inteiro(1) + inteiro(1) + inteiro(11) + "c:\\dados\\.." +
          b.mid(nome + 4 + gravado(origem).size());
    else if (estrago == u"titulo")
      troca(0, inteiro(100000));
    else if (estrago == u"troca solta")
      b = inteiro(0) + inteiro(0) + inteiro(0) + inteiro(12) + "NEXT:DISK002";
    else if (estrago == u"sem fim")
      b.chop(4);
    // The damaged bytes replace the archive in place; "troca solta" is a header followed only by a
    // volume switch, with no entry.
    escreve(arquivo, b);

    // A file of the same name already in the folder stays as it was; nothing else appears.
    const QString destino = pasta.filePath(QStringLiteral("d"));
    // A file of the target's name already exists and must come out unchanged.
    escreve(QDir(destino).filePath(QStringLiteral("alvo.txt")), "original");
    Erros erros;
    erros.liga(backup);
    QVERIFY(!backup.Restaurar(arquivo, destino));
    QCOMPARE(erros.numeros, QList<int>{erro});
    // The text reported is TextoErro of the same code.
    QCOMPARE(erros.textos, QStringList{TBackupFile::TextoErro(erro)});
    QCOMPARE(le(QDir(destino).filePath(QStringLiteral("alvo.txt"))), QByteArray("original"));
    QCOMPARE(QDir(destino).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("alvo.txt")});
  }

  // Every prefix from 0 bytes up to one byte short of the full 17000-byte archive must fail with
  // exactly one error and must not create t.txt.
  void truncadoEmQualquerPonto() {
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("t.txt"));
    escreve(origem, textoRepetitivo(17000));
    TBackupFile backup;
    const QString arquivo = pasta.filePath(QStringLiteral("t.bkp"));
    QVERIFY(backup.Backup({origem}, arquivo));
    const QByteArray inteiroArquivo = le(arquivo);
    Erros erros;
    erros.liga(backup);
    const QString cortado = pasta.filePath(QStringLiteral("cortado.bkp"));
    const QString destino = pasta.filePath(QStringLiteral("d"));
    for (qsizetype tamanho = 0; tamanho < inteiroArquivo.size(); ++tamanho) {
      escreve(cortado, inteiroArquivo.left(tamanho));
      erros.numeros.clear();
      QVERIFY2(!backup.Restaurar(cortado, destino), qPrintable(QString::number(tamanho)));
      QCOMPARE(erros.numeros.size(), 1);
      QVERIFY(!QFileInfo::exists(QDir(destino).filePath(QStringLiteral("t.txt"))));
    }
  }

  // A target in a folder that does not exist fails with ErroGravacaoBackup and its text.
  void falhasAoGravar() {
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("f.txt"));
    escreve(origem, "abc");
    TBackupFile backup;
    Erros erros;
    erros.liga(backup);
    QVERIFY(!backup.Backup({origem}, pasta.filePath(QStringLiteral("nao/existe/f.bkp"))));
    QCOMPARE(erros.numeros, QList<int>{ErroGravacaoBackup});
    QCOMPARE(erros.textos, QStringList{QStringLiteral("Impossível gravar no arquivo")});

    // A volume too small to ever hold a block is refused before anything is written.
    erros.numeros.clear();
    // 16484 is 100 bytes over one chunk, and still too small: refused with no file created.
    backup.MaxSize = 16484;
    QVERIFY(!backup.Backup({origem}, pasta.filePath(QStringLiteral("p.bkp"))));
    QCOMPARE(erros.numeros, QList<int>{ErroGravacaoBackup});
    QVERIFY(!QFileInfo::exists(pasta.filePath(QStringLiteral("p.bkp"))));

    // A file to restore that cannot be created: a folder holds its name.
    backup.MaxSize = 0;
    // With the limit back at 0 the archive is written as one file; a folder named f.txt then
    // blocks creating the restored file, giving ErroLeituraArquivo.
    const QString arquivo = pasta.filePath(QStringLiteral("f.bkp"));
    QVERIFY(backup.Backup({origem}, arquivo));
    QVERIFY(QDir().mkpath(pasta.filePath(QStringLiteral("d/f.txt"))));
    erros.numeros.clear();
    QVERIFY(!backup.Restaurar(arquivo, pasta.filePath(QStringLiteral("d"))));
    QCOMPARE(erros.numeros, QList<int>{ErroLeituraArquivo});
  }

  // 100000 random bytes make seven chunks. The callback stops once progress reaches 30 %. Stopping
  // reports no error, still ends with a 100 call, and leaves the older archive as it was.
  void interrompidoPeloUsuario() {
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("g.bin"));
    escreve(origem, bytesAleatorios(100000));
    const QString arquivo = pasta.filePath(QStringLiteral("g.bkp"));
    escreve(arquivo, "backup anterior");
    TBackupFile backup;
    Erros erros;
    erros.liga(backup);
    QList<int> percentuais;
    backup.OnProgress = [&](const QString &, TPercentage percentual, bool &continua) {
      percentuais << percentual;
      continua = percentual < 30;
    };
    QVERIFY(!backup.Backup({origem}, arquivo));
    QVERIFY(erros.numeros.isEmpty());
    QCOMPARE(percentuais.first(), 0);
    QCOMPARE(percentuais.last(), 100);
    QVERIFY(percentuais.size() < 8); // stopped after the chunk that passed 30 %
    QCOMPARE(le(arquivo), QByteArray("backup anterior"));
    // Only the source and the older archive are left in the folder.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files).size(), 2);
  }

  // 200000 random bytes at a 100000-byte limit give at least v.002, which is moved away before
  // restoring.
  void volumeAusenteNaRestauracao() {
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("v.bin"));
    escreve(origem, bytesAleatorios(200000));
    TBackupFile backup;
    backup.MaxSize = 100000;
    backup.OnNeedDisk = [](int, bool &) {};
    const QString arquivo = pasta.filePath(QStringLiteral("v.bkp"));
    QVERIFY(backup.Backup({origem}, arquivo));
    const QString segundo = pasta.filePath(QStringLiteral("v.002"));
    const QString guardado = pasta.filePath(QStringLiteral("guardado"));
    QVERIFY(QFile::rename(segundo, guardado));

    // The prompt comes back until the volume is there.
    QList<int> pedidos;
    // The third prompt puts the volume back; until then each prompt asks again for disk 2.
    backup.OnNeedDisk = [&](int disco, bool &) {
      pedidos << disco;
      if (pedidos.size() == 3)
        QFile::rename(guardado, segundo);
    };
    const QString destino = pasta.filePath(QStringLiteral("d"));
    QVERIFY(backup.Restaurar(arquivo, destino));
    QCOMPARE(pedidos.mid(0, 3), (QList<int>{2, 2, 2}));
    QVERIFY(le(QDir(destino).filePath(QStringLiteral("v.bin"))) == le(origem));

    // Cancelled at the prompt: nothing is written, no error is reported.
    QVERIFY(QFile::rename(segundo, guardado));
    Erros erros;
    erros.liga(backup);
    // Refusing at the prompt ends the restore with a false result and no error, and no file is
    // written.
    backup.OnNeedDisk = [](int, bool &continua) { continua = false; };
    const QString outro = pasta.filePath(QStringLiteral("e"));
    QVERIFY(!backup.Restaurar(arquivo, outro));
    QVERIFY(erros.numeros.isEmpty());
    QVERIFY(QDir(outro).entryList(QDir::Files).isEmpty());
  }

  // The fuzzer's seed archives were written by hand from the format, not by this engine.
  void arquivosDeOutroGerador_data() {
    // The expected restored files are sorted by name, as the listing below returns them.
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QStringList>("arquivos"); // "name=size" of what is restored
    QTest::addColumn<bool>("ok");
    QTest::newRow("vazio") << "vazio.bkp" << QStringList{} << true;
    QTest::newRow("zero bytes") << "zero-bytes.bkp" << QStringList{"dados.db=0"} << true;
    QTest::newRow("um byte") << "um-byte.bkp" << QStringList{"dados.db=1"} << true;
    QTest::newRow("texto") << "texto.bkp" << QStringList{"dados.db=306"} << true;
    QTest::newRow("bloco cru") << "cru.bkp" << QStringList{"a.bin=64"} << true;
    QTest::newRow("dois arquivos e titulo") << "dois-arquivos.bkp" << QStringList{"a.txt=2", "b.dbf=1"} << true;
    // volume.bkp points at a next volume that is not there; refusing the prompt makes the restore
    // return false with no error and no file.
    QTest::newRow("volume seguinte ausente") << "volume.bkp" << QStringList{} << false;
  }
  void arquivosDeOutroGerador() {
    QFETCH(QString, arquivo);
    QFETCH(QStringList, arquivos);
    QFETCH(bool, ok);
    QTemporaryDir pasta;
    TBackupFile backup;
    Erros erros;
    erros.liga(backup);
    backup.OnNeedDisk = [](int, bool &continua) { continua = false; };
    QCOMPARE(backup.Restaurar(QStringLiteral(QUARELA_FONTES "/tests/maintenance/fuzz/corpus/") + arquivo, pasta.path()),
             ok);
    QVERIFY(erros.numeros.isEmpty());
    QStringList restaurados;
    for (const QFileInfo &info : QDir(pasta.path()).entryInfoList(QDir::Files, QDir::Name))
      restaurados << QStringLiteral("%1=%2").arg(info.fileName()).arg(info.size());
    QCOMPARE(restaurados, arquivos);
  }

  // Crafted volume sets: a switch back to a volume already read, a number that skips or repeats, a volume
  // that names itself, more data than the header's total. Each is refused as damaged before it writes past the
  // total, and the target folder keeps nothing of it (not even a file completed before the damage).
  void conjuntoForjado_data() {
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QByteArrayList>("volumes");
    const QByteArray cem(100, 'x');
    // The total of 1000000 is far above what these sets hold, so those rows are refused for their
    // volume numbers, not for size.
    const QByteArray inicio = cabecalho(1000000, 1) + entrada("c:\\dados\\dados.db") + secao(cem);
    const QStringList tres{"v.bkp", "v.002", "v.003"};
    QTest::newRow("volta a um volume lido")
        << "v.bkp" << tres
        << QByteArrayList{inicio + trocaVolume(2), secao(cem) + trocaVolume(3), secao(cem) + trocaVolume(2)};
    QTest::newRow("volta ao primeiro volume")
        << "v.bkp" << tres << QByteArrayList{inicio + trocaVolume(2), secao(cem) + trocaVolume(1), secao(cem)};
    QTest::newRow("numero que salta") << "v.bkp" << tres
                                      << QByteArrayList{inicio + trocaVolume(3), secao(cem) + inteiro(0),
                                                        secao(cem) + inteiro(0)};
    QTest::newRow("numero que se repete")
        << "v.bkp" << tres
        << QByteArrayList{inicio + trocaVolume(2), secao(cem) + trocaVolume(2), secao(cem) + inteiro(0)};
    // Volume 2 of "v.002" is "v.002" itself.
    QTest::newRow("volume que se chama a si mesmo")
        << "v.002" << QStringList{"v.002"} << QByteArrayList{inicio + trocaVolume(2)};
    // Two stored chunks of 100 bytes against a declared total of 150.
    QTest::newRow("mais dados que o anunciado")
        << "v.bkp" << QStringList{"v.bkp"}
        << QByteArrayList{cabecalho(150, 1) + entrada("dados.db") + QByteArray("EC2\0", 4) + inteiro(-100) + cem +
                          inteiro(-100) + cem + inteiro(0) + inteiro(0)};
    // One zlib block of 16384 zeros against a declared total of 1000.
    QTest::newRow("bloco que infla alem do anunciado")
        << "v.bkp" << QStringList{"v.bkp"}
        << QByteArrayList{cabecalho(1000, 1) + entrada("dados.db") + secaoComprimida(QByteArray(16384, '\0')) +
                          inteiro(0)};
    // 100 bytes in each volume, 200 in all, against 150.
    QTest::newRow("mais dados no volume seguinte")
        << "v.bkp" << QStringList{"v.bkp", "v.002"}
        << QByteArrayList{cabecalho(150, 1) + entrada("dados.db") + secao(cem) + trocaVolume(2),
                          secao(cem) + inteiro(0)};
    // a.txt is complete before the volumes loop back, and it still must not remain in the target.
    QTest::newRow("arquivo completo antes do laco")
        << "v.bkp" << tres
        << QByteArrayList{cabecalho(1000000, 2) + entrada("a.txt") + secao(cem) + entrada("dados.db") + secao(cem) +
                              trocaVolume(2),
                          secao(cem) + trocaVolume(3), secao(cem) + trocaVolume(2)};
  }
  void conjuntoForjado() {
    QFETCH(QString, origem);
    QFETCH(QStringList, nomes);
    QFETCH(QByteArrayList, volumes);
    QTemporaryDir pasta;
    for (qsizetype i = 0; i < nomes.size(); ++i)
      escreve(pasta.filePath(nomes[i]), volumes[i]);
    const QString destino = pasta.filePath(QStringLiteral("d"));
    QVERIFY(QDir().mkpath(destino));
    TBackupFile backup;
    Erros erros;
    erros.liga(backup);
    // A reader that goes round its volumes is stopped here, so that the test ends either way.
    int pedidos = 0;
    // The counter ends the prompts at 20 so the test finishes either way. The check that follows
    // requires the engine to have refused the set before that.
    backup.OnNeedDisk = [&](int, bool &continua) { continua = ++pedidos < 20; };
    QVERIFY(!backup.Restaurar(pasta.filePath(origem), destino));
    QVERIFY2(pedidos < 20, "the restore went round the volumes");
    // Damage is identified by its text, whatever code the engine gives it.
    QCOMPARE(erros.textos, QStringList{QStringLiteral("Arquivo de backup danificado")});
    QCOMPARE(QDir(destino).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
  }

  // A file that grows while it is archived is archived at the size the header counted, so its archive still
  // restores whole.
  void arquivoQueCresceDuranteOBackup() {
    // While a.bin is archived, 50000 bytes are appended to b.bin, after the header already counted
    // its size. Restoring must give b.bin's original 150000 bytes, and the archive must still span
    // volumes up to c.003.
    QTemporaryDir pasta;
    const QString primeiro = pasta.filePath(QStringLiteral("a.bin"));
    const QString segundo = pasta.filePath(QStringLiteral("b.bin"));
    const QByteArray conteudoA = bytesAleatorios(200000);
    const QByteArray conteudoB = bytesAleatorios(150000);
    escreve(primeiro, conteudoA);
    escreve(segundo, conteudoB);
    TBackupFile backup;
    Erros erros;
    erros.liga(backup);
    backup.MaxSize = 100000;
    backup.OnNeedDisk = [](int, bool &) {};
    bool cresceu = false;
    backup.OnProgress = [&](const QString &arquivo, TPercentage, bool &) {
      if (!cresceu && arquivo == gravado(primeiro)) {
        cresceu = true;
        QFile f(segundo);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(50000, 'g'));
      }
    };
    const QString arquivo = pasta.filePath(QStringLiteral("c.bkp"));
    QVERIFY(backup.Backup({primeiro, segundo}, arquivo));
    QVERIFY(cresceu);
    QVERIFY(QFileInfo::exists(pasta.filePath(QStringLiteral("c.003"))));
    // Cleared so the restore does not append to b.bin again.
    backup.OnProgress = {};
    const QString destino = pasta.filePath(QStringLiteral("d"));
    QVERIFY(backup.Restaurar(arquivo, destino));
    QVERIFY(erros.numeros.isEmpty());
    QVERIFY(le(QDir(destino).filePath(QStringLiteral("a.bin"))) == conteudoA);
    QVERIFY(le(QDir(destino).filePath(QStringLiteral("b.bin"))) == conteudoB);
  }

  // The last extension is replaced by the disk number in three digits, or added when there is
  // none: "/b.d/nome" with disk 3 gives "/b.d/nome.003", and "nome.tar.bkp" keeps ".tar".
  void nomeDosVolumes_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("disco");
    QTest::addColumn<QString>("volume");
    QTest::newRow("bkp") << "c:\\backup\\nome.bkp" << 2 << "c:\\backup\\nome.002";
    QTest::newRow("dez") << "/b/nome.bkp" << 10 << "/b/nome.010";
    QTest::newRow("ponto na pasta") << "/b.d/nome" << 3 << "/b.d/nome.003";
    QTest::newRow("duas extensoes") << "/b/nome.tar.bkp" << 2 << "/b/nome.tar.002";
  }
  void nomeDosVolumes() {
    QFETCH(QString, arquivo);
    QFETCH(int, disco);
    QFETCH(QString, volume);
    QCOMPARE(TBackupFile::NomeVolume(arquivo, disco), volume);
  }
};

QUARELA_TESTE(TesteArquivoBackup)
#include "tst_arquivobackup.moc"
