/*
 * Tests backup, restore and repair of a program's SQLite database folder, first through the
 * library calls and then through the command-line tool. Helpers build a temporary folder holding a
 * one-company database and make archives from chosen files. A raw sqlite3 connection stands in for
 * another program, so its transactions and locks stay open while backup or restore runs. Each test
 * creates the database, makes an archive, changes or damages something, and then checks the result
 * code, the database contents and the exact set of files left in the folders.
 */
#include "ExecutaCli.h"
#include "LeituraBackup.h"
#include "Testes.h"
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "maintenance/ArquivoBackup.h"
#include "maintenance/BackupBanco.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <filesystem>
#include <sqlite3.h>

namespace {

// Reads the whole file. If it cannot be opened it returns the "<ausente>" marker rather than an
// empty array, so comparing a missing file with a real one never matches by accident.
QByteArray le(const QString &arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void escreve(const QString &arquivo, const QByteArray &conteudo) {
  // Parent folders are created first, so callers can write to paths inside subfolders that do not
  // exist yet, such as work folders or the archive's source folder.
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  QFile f(arquivo);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(conteudo), conteudo.size());
}

// Runs statements on a database file and returns the first column of the last one's first row.
QVariant sql(const QString &arquivo, const QStringList &comandos) {
  // Each call uses a fresh connection name, so repeated or nested calls never reuse one another's
  // Qt connection.
  const QString nome = QUuid::createUuid().toString();
  QVariant valor;
  {
    QString erro;
    QSqlDatabase banco = abreConexao(arquivo, nome, &erro, true);
    QSqlQuery consulta(banco);
    for (const QString &comando : comandos) {
      // A failed statement only logs a warning, and the following statements still run.
      if (!consulta.exec(comando))
        qWarning() << comando << consulta.lastError().text();
    }
    // The same query object runs every statement, so only the last statement can supply the value.
    // When that statement is not a SELECT, the result stays an invalid QVariant.
    if (consulta.isSelect() && consulta.next())
      valor = consulta.value(0);
  }
  fechaConexao(nome);
  return valor;
}

// A program's database folder with one company.
struct PastaBanco {
  // QTemporaryDir deletes the folder and everything in it when the struct goes away, and that
  // includes the .anterior copies and work folders made by the restores.
  QTemporaryDir pasta;
  QString banco() const { return pasta.filePath(QStringLiteral("Dados.db")); }
  bool cria() {
    QString erro;
    // Returns false only when creating the database fails. The company row inserted next is read
    // back later by razao().
    if (!criaBanco(banco(), &erro))
      return false;
    sql(banco(), {QStringLiteral("INSERT INTO Empresas (EmpresaID, RazaoSocial, MunicipioID, CNPJ, SimplesNacional) "
                                 "VALUES (1, 'Empresa 1', 3550308, '11.222.333/0001-81', 1)")});
    return true;
  }
  QString razao() const {
    return sql(banco(), {QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE EmpresaID = 1")}).toString();
  }
  QStringList sobras() const {
    // Lists hidden entries as well, so the dot-named work folders and the -journal files show up.
    // Tests compare the result as an ordered list in QDir's default name order.
    return QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
};

// An archive of the files given (name in the archive, content).
QString arquivoCom(const QString &pasta, const QList<QPair<QString, QByteArray>> &arquivos) {
  const QString fonte = QDir(pasta).filePath(QStringLiteral("fonte"));
  // The source folder is wiped first, so files from an earlier call in the same folder do not end
  // up in this archive.
  QDir(fonte).removeRecursively();
  QStringList nomes;
  for (const auto &[nome, conteudo] : arquivos) {
    escreve(QDir(fonte).filePath(nome), conteudo);
    nomes << QDir(fonte).filePath(nome);
  }
  // Every archive built here has the same name, so a later call overwrites the earlier one. A
  // failed backup returns an empty path, and callers check for it with QVERIFY.
  const QString arquivo = QDir(pasta).filePath(QStringLiteral("teste.bkp"));
  TBackupFile backup;
  if (!backup.Backup(nomes, arquivo))
    return {};
  return arquivo;
}

QByteArray bancoAlheio(const QString &pasta) {
  const QString arquivo = QDir(pasta).filePath(QStringLiteral("alheio.db"));
  // Builds a valid SQLite file whose only table is unknown to the program, and returns its bytes
  // for use as a foreign "dados.db".
  sql(arquivo,
      {QStringLiteral("CREATE TABLE Clientes (Nome TEXT)"), QStringLiteral("INSERT INTO Clientes VALUES ('Fulano')")});
  return le(arquivo);
}

// Another program's connection to the database, with its transactions left open as a test needs.
struct OutroPrograma {
  // Opened straight through the SQLite C API, not through Qt, so a BEGIN stays in force across
  // separate exec calls until COMMIT or destruction.
  sqlite3 *db = nullptr;
  explicit OutroPrograma(const QString &banco) {
    sqlite3_open_v2(banco.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  }
  // Closing a connection with an open transaction rolls it back. The crash test relies on this: it
  // saves the file bytes before the scope ends.
  ~OutroPrograma() { sqlite3_close(db); }
  int exec(const QString &comando) {
    // Returns the raw SQLite result code, so tests can compare it with SQLITE_OK directly.
    const int codigo = sqlite3_exec(db, comando.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (codigo != SQLITE_OK)
      qWarning() << comando << sqlite3_errmsg(db);
    return codigo;
  }
  // A write transaction whose pages (with `derrama`, many with a tiny cache) are already in the database file.
  bool gravando(const QString &banco, bool derrama) {
    // The size is taken before the transaction, so a later growth of the file shows that
    // uncommitted pages reached the database file.
    const qint64 antes = QFileInfo(banco).size();
    // With 5000 rows the ten-page cache overflows, and SQLite spills dirty pages into the database
    // file before commit. A single row stays in memory.
    const int linhas = derrama ? 5000 : 1;
    // The final check makes the helper fail when the scenario did not happen as asked. For
    // example, with derrama false the file must not grow: (false > ...) gives false, and false ==
    // false gives true.
    return exec(QStringLiteral("PRAGMA cache_size = 10")) == SQLITE_OK && exec(QStringLiteral("BEGIN")) == SQLITE_OK &&
           exec(QStringLiteral("UPDATE Empresas SET RazaoSocial = 'Nao gravada'")) == SQLITE_OK &&
           exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO Pessoas (PessoaID, Nome) SELECT i, printf('%.50c', 'x') FROM n")
                    .arg(linhas)) == SQLITE_OK &&
           (QFileInfo(banco).size() > antes) == derrama;
  }
};

} // namespace

class TesteBackupBanco : public QObject {
  Q_OBJECT
private slots:
  void idaEVoltaDoBanco() {
    PastaBanco dados;
    QVERIFY(dados.cria());
    QTemporaryDir fora;
    const QString arquivo = fora.filePath(QStringLiteral("copia.bkp"));
    TBackupFile backup;
    // The database is backed up while the folder is not otherwise in use.
    QVERIFY(FazBackupBanco(backup, dados.pasta.path(), arquivo));
    LeituraBackup leitura;
    leitura.le({arquivo});
    QVERIFY(leitura.ok);
    // The archive records the database's path lowercased with native separators, behind the fixed
    // prefix compared here.
    QCOMPARE(leitura.volumes[0][1], QStringLiteral("E:") + QDir::toNativeSeparators(dados.banco()).toLower());
    QVERIFY(leitura.volumes[0][1].endsWith(QStringLiteral("dados.db")));
    // SQLite's copy of the database: the same pages; only the header's change counters differ.
    QCOMPARE(leitura.conteudo.first().size(), le(dados.banco()).size());
    QVERIFY(leitura.conteudo.first().mid(100) == le(dados.banco()).mid(100));

    sql(dados.banco(), {QStringLiteral("UPDATE Empresas SET RazaoSocial = 'Mudada'")});
    // A restore over a changed database brings back the archived contents and keeps the replaced
    // file as Dados.db.anterior.
    const Restauracao primeira = RestauraBanco(backup, arquivo, dados.pasta.path());
    QCOMPARE(int(primeira.resultado), int(ResultadoRestauracao::Restaurado));
    QCOMPARE(dados.razao(), QStringLiteral("Empresa 1"));
    const QString anterior = dados.pasta.filePath(QStringLiteral("Dados.db.anterior"));
    QCOMPARE(sql(anterior, {QStringLiteral("SELECT RazaoSocial FROM Empresas")}).toString(), QStringLiteral("Mudada"));
    // After the restore, no work folder or journal is left beside the database.
    QCOMPARE(dados.sobras(), (QStringList{"Dados.db", "Dados.db.anterior"}));

    // The next restore keeps the database it replaces, in place of the older one.
    sql(dados.banco(), {QStringLiteral("UPDATE Empresas SET RazaoSocial = 'Outra'")});
    // A second restore replaces the .anterior copy. Only one previous database is kept.
    QCOMPARE(int(RestauraBanco(backup, arquivo, dados.pasta.path()).resultado), int(ResultadoRestauracao::Restaurado));
    QCOMPARE(sql(anterior, {QStringLiteral("SELECT RazaoSocial FROM Empresas")}).toString(), QStringLiteral("Outra"));
    QCOMPARE(dados.razao(), QStringLiteral("Empresa 1"));
  }

  // The archive holds the last committed state, never pages another program has not committed.
  void backupDuranteGravacaoDeOutroPrograma_data() {
    QTest::addColumn<bool>("derrama");
    // In this case the writer holds only a reserved lock, so readers can still see the committed
    // pages.
    QTest::newRow("transacao so na memoria do outro") << false;
    // Spilling pages needs SQLite's exclusive lock, which blocks every reader, the backup
    // included, until the other program commits.
    QTest::newRow("paginas ja gravadas no arquivo") << true;
  }
  void backupDuranteGravacaoDeOutroPrograma() {
    QFETCH(bool, derrama);
    PastaBanco dados;
    QVERIFY(dados.cria());
    QTemporaryDir fora;
    const QString arquivo = fora.filePath(QStringLiteral("copia.bkp"));
    // The old archive's bytes are known in advance, so a failed backup can be shown to have left
    // them untouched.
    escreve(arquivo, "backup anterior");
    OutroPrograma outro(dados.banco());
    QVERIFY(outro.gravando(dados.banco(), derrama));

    TBackupFile backup;
    QList<int> erros;
    // Both cases expect no OnError call. The lock is reported only through the return value and
    // the error text.
    backup.OnError = [&](int numero, const QString &) { erros << numero; };
    QString erro;
    const bool ok = FazBackupBanco(backup, dados.pasta.path(), arquivo, &erro);
    QCOMPARE(erros, QList<int>{});
    if (derrama) {
      // Locked past the wait: said so, and the older archive is as it was.
      QVERIFY(!ok);
      QCOMPARE(erro, TextosBackup::BackupBancoEmUso);
      QCOMPARE(le(arquivo), QByteArray("backup anterior"));
    } else {
      QVERIFY2(ok, qPrintable(erro));
      LeituraBackup leitura;
      leitura.le({arquivo});
      QVERIFY(leitura.ok);
      // The archived bytes are written out as a separate database so they can be checked for
      // integrity and queried.
      const QString copia = fora.filePath(QStringLiteral("lido.db"));
      escreve(copia, leitura.conteudo.first());
      QVERIFY(VerificaIntegridade(copia));
      QCOMPARE(sql(copia, {QStringLiteral("SELECT RazaoSocial FROM Empresas")}).toString(),
               QStringLiteral("Empresa 1"));
      // The uncommitted rows of the other program are absent, and its renamed company keeps its
      // committed name.
      QCOMPARE(sql(copia, {QStringLiteral("SELECT count(*) FROM Pessoas")}).toInt(), 0);
    }
    // No temporary or partial files with "copia" in the name are left beside the archive.
    QCOMPARE(QDir(fora.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("copia")),
             QStringList{"copia.bkp"});
    // The other program can still commit after the backup, so the backup left no lock behind. The
    // committed name is then visible.
    QCOMPARE(outro.exec(QStringLiteral("COMMIT")), SQLITE_OK);
    QCOMPARE(dados.razao(), QStringLiteral("Nao gravada"));
  }

  // A writer that crashed left its pages in Dados.db and the journal that undoes them beside it.
  void restauracaoAoLadoDeDiarioQueSobrou() {
    PastaBanco dados;
    QVERIFY(dados.cria());
    QTemporaryDir fora;
    const QString arquivo = fora.filePath(QStringLiteral("copia.bkp"));
    TBackupFile backup;
    // The archive is made before the simulated crash, so it holds the clean "Empresa 1" state.
    QVERIFY(FazBackupBanco(backup, dados.pasta.path(), arquivo));
    sql(dados.banco(), {QStringLiteral("UPDATE Empresas SET RazaoSocial = 'Antes da queda'")});
    const QString diario = dados.banco() + QStringLiteral("-journal");
    QByteArray banco;
    QByteArray journal;
    {
      // While the spilled transaction is open, the database file and its rollback journal are
      // captured as a crash would leave them.
      OutroPrograma outro(dados.banco());
      QVERIFY(outro.gravando(dados.banco(), true));
      banco = le(dados.banco());
      journal = le(diario);
    }
    // The destructor rolled the transaction back and removed the journal. Writing both captured
    // files back recreates the crashed state: spilled pages in Dados.db with a journal that undoes
    // them.
    escreve(dados.banco(), banco);
    escreve(diario, journal);

    const Restauracao r = RestauraBanco(backup, arquivo, dados.pasta.path());
    QCOMPARE(int(r.resultado), int(ResultadoRestauracao::Restaurado));
    // Looked at before anything opens the files: an open would roll a journal into them.
    QCOMPARE(dados.sobras(), (QStringList{"Dados.db", "Dados.db.anterior"}));
    QVERIFY(VerificaIntegridade(dados.banco()));
    QCOMPARE(dados.razao(), QStringLiteral("Empresa 1"));
    const QString anterior = dados.pasta.filePath(QStringLiteral("Dados.db.anterior"));
    QVERIFY(VerificaIntegridade(anterior));
    // The replaced database reads as its last committed state, without the crashed writer's rows,
    // even though no journal remains beside either file.
    QCOMPARE(sql(anterior, {QStringLiteral("SELECT RazaoSocial FROM Empresas")}).toString(),
             QStringLiteral("Antes da queda"));
    QCOMPARE(sql(anterior, {QStringLiteral("SELECT count(*) FROM Pessoas")}).toInt(), 0);
  }

  // Another program in a write transaction: the restore waits, then refuses; that program's commit is kept.
  void restauracaoComOutroProgramaGravando() {
    PastaBanco dados;
    QVERIFY(dados.cria());
    QTemporaryDir fora;
    const QString arquivo = fora.filePath(QStringLiteral("copia.bkp"));
    TBackupFile backup;
    QVERIFY(FazBackupBanco(backup, dados.pasta.path(), arquivo));
    OutroPrograma outro(dados.banco());
    // BEGIN IMMEDIATE takes the write lock at once. The update then creates the journal seen below
    // while the restore runs.
    QCOMPARE(outro.exec(QStringLiteral("BEGIN IMMEDIATE")), SQLITE_OK);
    QCOMPARE(outro.exec(QStringLiteral("UPDATE Empresas SET RazaoSocial = 'Do outro'")), SQLITE_OK);

    const Restauracao r = RestauraBanco(backup, arquivo, dados.pasta.path());
    // The restore waits, then reports FalhaSubstituicao, which is the same failure the user would
    // see.
    QCOMPARE(int(r.resultado), int(ResultadoRestauracao::FalhaSubstituicao));
    QCOMPARE(r.erro, QStringLiteral("Feche os outros programas que usam o banco de dados e tente novamente."));
    // The refused restore leaves no .anterior and no work folder. The journal belongs to the other
    // program.
    QCOMPARE(dados.sobras(), (QStringList{"Dados.db", "Dados.db-journal"}));
    QCOMPARE(outro.exec(QStringLiteral("COMMIT")), SQLITE_OK);
    QCOMPARE(dados.razao(), QStringLiteral("Do outro"));
    // Once the other program commits, its journal is removed and its change is kept.
    QCOMPARE(dados.sobras(), QStringList{"Dados.db"});
  }

  // Temporary folders an interrupted restore left are removed (not one still in use); the restored file keeps
  // the permissions of the one it replaces.
  void restauracaoLimpaSobrasEMantemPermissoes() {
    PastaBanco dados;
    QVERIFY(dados.cria());
    QTemporaryDir fora;
    const QString arquivo = fora.filePath(QStringLiteral("copia.bkp"));
    TBackupFile backup;
    QVERIFY(FazBackupBanco(backup, dados.pasta.path(), arquivo));
    // Three leftover work folders: an empty one, one whose file is dated a day back, and one whose
    // file was just written.
    QVERIFY(QDir().mkpath(dados.pasta.filePath(QStringLiteral(".restauracao-vazia1"))));
    escreve(dados.pasta.filePath(QStringLiteral(".restauracao-antiga/dados.db.Xa1b2c")), "meio arquivo");
    escreve(dados.pasta.filePath(QStringLiteral(".restauracao-emuso/dados.db.Xd3e4f")), "em uso");
    QFile antiga(dados.pasta.filePath(QStringLiteral(".restauracao-antiga/dados.db.Xa1b2c")));
    // The file is opened only because setFileTime needs an open file. Appending leaves its
    // contents alone.
    QVERIFY(antiga.open(QIODevice::Append));
    QVERIFY(antiga.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    antiga.close();
    const auto modo = [](const QString &arquivo) {
      return std::filesystem::status(QFile::encodeName(arquivo).toStdString()).permissions();
    };
    // The database is made owner-read-only, so it can be checked that the restored file carries
    // the same permissions.
    std::filesystem::permissions(QFile::encodeName(dados.banco()).toStdString(), std::filesystem::perms::owner_read);
    QCOMPARE(modo(dados.banco()), std::filesystem::perms::owner_read);

    const Restauracao r = RestauraBanco(backup, arquivo, dados.pasta.path());
    QCOMPARE(int(r.resultado), int(ResultadoRestauracao::Restaurado));
    QCOMPARE(modo(dados.banco()), std::filesystem::perms::owner_read);
    // The empty folder and the day-old folder are removed. The recently written one is left as in
    // use.
    QCOMPARE(dados.sobras(), (QStringList{".restauracao-emuso", "Dados.db", "Dados.db.anterior"}));
  }

  void restauracaoRecusada_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("resultado");
    // The expected OnError number. Zero means no call is expected.
    QTest::addColumn<int>("erro");
    // The expected value of the result's dos flag.
    QTest::addColumn<bool>("dos");
    const int falha = int(ResultadoRestauracao::FalhaArquivo);
    const int naoE = int(ResultadoRestauracao::NaoEBackup);
    const int danificado = int(ResultadoRestauracao::BancoDanificado);
    QTest::newRow("byte trocado num bloco") << "byte trocado" << falha << int(ErroCompactacao) << false;
    QTest::newRow("cortado ao meio") << "cortado" << falha << int(ErroLeituraBackup) << false;
    QTest::newRow("marcador errado") << "marcador" << falha << int(ErroTipoArquivo) << false;
    QTest::newRow("geracao antiga com dbf") << "dbf" << naoE << 0 << true;
    QTest::newRow("banco Access") << "mdb" << naoE << 0 << false;
    QTest::newRow("sem arquivo algum") << "vazio" << naoE << 0 << false;
    QTest::newRow("SQLite de outro programa") << "alheio" << naoE << 0 << false;
    QTest::newRow("dados.db que nao e banco") << "lixo" << danificado << 0 << false;
    QTest::newRow("dados.db pela metade") << "banco cortado" << danificado << 0 << false;
  }
  void restauracaoRecusada() {
    QFETCH(QString, caso);
    QFETCH(int, resultado);
    QFETCH(int, erro);
    QFETCH(bool, dos);
    PastaBanco dados;
    QVERIFY(dados.cria());
    QTemporaryDir fora;
    const QByteArray banco = le(dados.banco());
    QString arquivo;
    // Each case builds a different archive. Cases that damage the archive itself use one holding
    // the real database.
    if (caso == u"dbf")
      arquivo = arquivoCom(fora.path(), {{"clientes.dbf", "dbase"}, {"dados.db", banco}});
    else if (caso == u"mdb")
      arquivo = arquivoCom(fora.path(), {{"Dados.mdb", "Standard Jet DB"}});
    else if (caso == u"vazio")
      arquivo = arquivoCom(fora.path(), {});
    else if (caso == u"alheio")
      arquivo = arquivoCom(fora.path(), {{"dados.db", bancoAlheio(fora.path())}});
    else if (caso == u"lixo")
      arquivo = arquivoCom(fora.path(), {{"dados.db", bytesAleatorios(8192)}});
    else if (caso == u"banco cortado")
      arquivo = arquivoCom(fora.path(), {{"dados.db", banco.left(banco.size() / 2)}});
    else
      arquivo = arquivoCom(fora.path(), {{"dados.db", banco}});
    QVERIFY(!arquivo.isEmpty());
    QByteArray bytes = le(arquivo);
    // Position four bytes past the first "EC2" found after the first 16 bytes. The damage below is
    // placed relative to it.
    const qsizetype primeiroBloco = 12 + 4 + bytes.mid(12 + 4).indexOf("EC2") + 4;
    if (caso == u"byte trocado")
      bytes[primeiroBloco + 4 + 100] = char(bytes[primeiroBloco + 4 + 100] ^ 0x01);
    else if (caso == u"cortado")
      bytes.truncate(bytes.size() / 2);
    else if (caso == u"marcador")
      bytes[primeiroBloco - 2] = 'X';
    escreve(arquivo, bytes);

    TBackupFile backup;
    QList<int> erros;
    backup.OnError = [&](int numero, const QString &) { erros << numero; };
    const Restauracao r = RestauraBanco(backup, arquivo, dados.pasta.path());
    QCOMPARE(int(r.resultado), resultado);
    QCOMPARE(erros, erro ? QList<int>{erro} : QList<int>{});
    QCOMPARE(r.dos, dos);
    // Whatever the refusal, the database stays byte for byte as it was and nothing is left beside
    // it.
    QVERIFY(le(dados.banco()) == banco);
    QCOMPARE(dados.sobras(), QStringList{"Dados.db"});
  }

  void reparoCompacta() {
    PastaBanco dados;
    QVERIFY(dados.cria());
    QStringList comandos;
    // Inserting 300 rows of 40 characters and then deleting them leaves free pages, which
    // compaction can give back.
    for (int i = 0; i < 300; ++i)
      comandos << QStringLiteral("INSERT INTO Pessoas (PessoaID, Nome) VALUES (%1, '%2')")
                      .arg(i + 1)
                      .arg(QString(40, QChar(u'a' + i % 26)));
    comandos << QStringLiteral("DELETE FROM Pessoas");
    sql(dados.banco(), comandos);
    // A stale Dados.new from an interrupted run must be cleared by the repair.
    escreve(dados.pasta.filePath(QStringLiteral("Dados.new")), "sobra de uma execucao interrompida");
    const qint64 antes = QFileInfo(dados.banco()).size();
    QString erro;
    QVERIFY2(ReparaBanco(dados.pasta.path(), &erro), qPrintable(erro));
    // The file shrinks, the leftover is gone, and the data is still whole.
    QVERIFY(QFileInfo(dados.banco()).size() < antes);
    QCOMPARE(dados.sobras(), QStringList{"Dados.db"});
    QVERIFY(VerificaIntegridade(dados.banco()));
    QCOMPARE(dados.razao(), QStringLiteral("Empresa 1"));
  }

  void reparoQueFalhaNaoTocaOBanco_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("Dados.new que nao se apaga") << "pasta";
    QTest::newRow("banco danificado") << "danificado";
    QTest::newRow("sem banco") << "ausente";
  }
  void reparoQueFalhaNaoTocaOBanco() {
    QFETCH(QString, caso);
    PastaBanco dados;
    QVERIFY(dados.cria());
    if (caso == u"pasta")
      QVERIFY(QDir().mkpath(dados.pasta.filePath(QStringLiteral("Dados.new"))));
    else if (caso == u"danificado")
      escreve(dados.banco(), bytesAleatorios(4096));
    else
      QVERIFY(QFile::remove(dados.banco()));
    // With the database removed, le returns its marker, so the check below also shows that repair
    // created no database.
    const QByteArray antes = le(dados.banco());
    QString erro;
    QVERIFY(!ReparaBanco(dados.pasta.path(), &erro));
    QVERIFY(!erro.isEmpty());
    QVERIFY(le(dados.banco()) == antes);
  }
};

QUARELA_TESTE(TesteBackupBanco)

class TesteCliBackup : public QObject {
  Q_OBJECT
private slots:
  void idaEVoltaEmVolumes() {
    PastaBanco dados;
    QVERIFY(dados.cria());
    QTemporaryDir fora;
    const QString arquivo = fora.filePath(QStringLiteral("copia.bkp"));
    // A 100000-byte volume limit splits this database into at least two volumes, the second named
    // copia.002.
    auto r = executaCli({"backup", "--banco", dados.pasta.path(), "--saida", arquivo, "--volume", "100000"});
    QCOMPARE(r.erro, QString());
    QCOMPARE(r.saida, QStringLiteral("Backup efetuado com sucesso!\n"));
    QCOMPARE(r.codigo, 0);
    const QString segundo = fora.filePath(QStringLiteral("copia.002"));
    QVERIFY(QFileInfo(arquivo).size() < 100000 && QFileInfo(segundo).size() < 100000);

    sql(dados.banco(), {QStringLiteral("UPDATE Empresas SET RazaoSocial = 'Mudada'")});
    // The restore runs from the first volume and finds the next one beside it.
    r = executaCli({"restaurar", "--banco", dados.pasta.path(), "--arquivo", arquivo});
    // The command ends by itself: the screen's sentence about closing the program is not printed.
    QCOMPARE(r.saida, QStringLiteral("Restauração efetuada com sucesso! O banco de dados substituído foi guardado em "
                                     "%1.\n")
                          .arg(QDir::toNativeSeparators(dados.pasta.filePath(QStringLiteral("Dados.db.anterior")))));
    QCOMPARE(r.codigo, 0);
    QCOMPARE(dados.razao(), QStringLiteral("Empresa 1"));

    // A missing volume is a failure, not an endless prompt.
    QVERIFY(QFile::remove(segundo));
    const QByteArray antes = le(dados.banco());
    r = executaCli({"restaurar", "--banco", dados.pasta.path(), "--arquivo", arquivo});
    QCOMPARE(r.codigo, 1);
    QVERIFY2(r.erro.contains(QStringLiteral("Volume não encontrado: ") + segundo), qPrintable(r.erro));
    QVERIFY(le(dados.banco()) == antes);
  }

  // A crafted set whose third volume switches back to the second: the restore stops at once as damaged, the
  // database stays as it was and no work folder is left beside it.
  void volumesEmLaco() {
    PastaBanco dados;
    QVERIFY(dados.cria());
    QTemporaryDir fora;
    const QString arquivo = fora.filePath(QStringLiteral("v.bkp"));
    auto r = executaCli({"backup", "--banco", dados.pasta.path(), "--saida", arquivo, "--volume", "100000"});
    QCOMPARE(r.codigo, 0);
    QByteArray volume = le(fora.filePath(QStringLiteral("v.002")));
    // The second volume ends by pointing to volume 003.
    QVERIFY(volume.endsWith("NEXT:DISK003"));
    // Rewriting the last three characters makes the copy written as v.003 point back to 002, which
    // forms a loop.
    volume.replace(volume.size() - 3, 3, "002");
    escreve(fora.filePath(QStringLiteral("v.003")), volume);

    const QByteArray antes = le(dados.banco());
    r = executaCli({"restaurar", "--banco", dados.pasta.path(), "--arquivo", arquivo});
    QCOMPARE(r.codigo, 1);
    QVERIFY2(r.erro.contains(QStringLiteral("Arquivo de backup danificado")), qPrintable(r.erro));
    QVERIFY(le(dados.banco()) == antes);
    QCOMPARE(dados.sobras(), QStringList{"Dados.db"});
  }

  // A backup in side-by-side volumes over an older archive, killed at many moments: once the next backup or
  // restore has undone an interrupted swap, the older archive is there byte for byte and nothing else is left;
  // killed after the swap, the new archive is whole. The moments are spread over the run by time, and each
  // rename and removal of the swap is hit exactly through strace's fault injection.
  void volumesMortosGuardamOAnterior() {
    PastaBanco dados;
    QVERIFY(dados.cria());
    // Incompressible rows: the archive takes about a dozen volumes.
    sql(dados.banco(), {QStringLiteral("CREATE TABLE Lastro (B BLOB)"),
                        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 130) "
                                       "INSERT INTO Lastro SELECT randomblob(8000) FROM n")});
    QTemporaryDir fora;
    const QString arquivo = fora.filePath(QStringLiteral("copia.bkp"));
    const QStringList argumentos{"backup", "--banco", dados.pasta.path(), "--saida", arquivo, "--volume", "100000"};
    QCOMPARE(executaCli(argumentos).codigo, 0);
    // Takes a snapshot of every entry in the archive folder, hidden ones included, as name and
    // bytes.
    const auto conteudo = [&fora] {
      QMap<QString, QByteArray> arquivos;
      const QDir pasta(fora.path());
      for (const QString &nome : pasta.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        arquivos.insert(nome, le(pasta.filePath(nome)));
      return arquivos;
    };
    const QMap<QString, QByteArray> anterior = conteudo();
    QVERIFY(anterior.size() > 10);

    // The new archive has fewer volumes: the older ones past its end must come back too.
    sql(dados.banco(), {QStringLiteral("UPDATE Lastro SET B = randomblob(8000) WHERE rowid % 2 = 0"),
                        QStringLiteral("DELETE FROM Lastro WHERE rowid > 100"), QStringLiteral("VACUUM")});

    // The folder holds the older archive again, and nothing else.
    const auto poeAnterior = [&] {
      for (const QString &nome : conteudo().keys())
        QVERIFY(QFile::remove(fora.filePath(nome)));
      for (auto volume = anterior.cbegin(); volume != anterior.cend(); ++volume)
        escreve(fora.filePath(volume.key()), volume.value());
    };
    int guardados = 0;
    int novos = 0;
    const auto confere = [&](const QString &momento) {
      // RecuperaVolumes must first finish or undo any interrupted swap. Only then is the folder
      // compared.
      QVERIFY2(TBackupFile::RecuperaVolumes(arquivo), qPrintable(momento));
      const QMap<QString, QByteArray> agora = conteudo();
      if (agora == anterior) {
        ++guardados;
        return;
      }
      // Killed once the swap was complete (or not at all): only the new archive's volumes, readable.
      ++novos;
      // A complete new archive has fewer volumes than the old one, uses only the expected names,
      // and restores without error.
      QVERIFY2(agora.size() < anterior.size(), qPrintable(momento));
      static const QRegularExpression volume(QStringLiteral("^copia\\.(bkp|\\d{3})$"));
      for (const QString &nome : agora.keys())
        QVERIFY2(volume.match(nome).hasMatch(), qPrintable(momento + u' ' + nome));
      QTemporaryDir restaurado;
      TBackupFile leitura;
      leitura.OnError = [](int, const QString &) {};
      // A volume request is ignored, since all volumes are side by side.
      leitura.OnNeedDisk = [](int, bool &) {}; // the volumes are side by side
      QVERIFY2(leitura.Restaurar(arquivo, restaurado.path()), qPrintable(momento));
      poeAnterior(); // for the next moment
    };

    // By time: the run measured to another folder, then kills spread over it.
    QElapsedTimer relogio;
    relogio.start();
    // The timed run writes to a separate folder, so the archive under test is not touched.
    QTemporaryDir medida;
    QCOMPARE(executaCli({"backup", "--banco", dados.pasta.path(), "--saida",
                         medida.filePath(QStringLiteral("copia.bkp")), "--volume", "100000"})
                 .codigo,
             0);
    const qint64 duracao = relogio.elapsed();
    // Each fraction sets a kill delay. For example, with a 2000 ms run, 0.25 kills at 500 ms.
    // Fractions of 1.0 and 1.2 let some runs finish first.
    for (const double fracao : {0.02, 0.1, 0.25, 0.4, 0.55, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1.0, 1.2}) {
      QProcess processo;
      preparaCli(processo, argumentos);
      processo.start();
      QVERIFY(processo.waitForStarted());
      QThread::msleep(static_cast<unsigned long>(double(duracao) * fracao));
      processo.kill();
      QVERIFY(processo.waitForFinished());
      confere(QStringLiteral("morto a %1 ms").arg(double(duracao) * fracao));
    }
    // At least one kill must have left the older archive in place.
    QVERIFY(guardados > 0);

    // At each step of the swap: the backup killed by strace at its n-th rename or removal of a file.
    QProcess sonda;
    // Probes whether strace can trace processes here, and skips the rest of the test when it
    // cannot.
    sonda.start(QStringLiteral("strace"), {QStringLiteral("-qq"), QStringLiteral("true")});
    if (!sonda.waitForFinished() || sonda.exitStatus() != QProcess::NormalExit || sonda.exitCode() != 0)
      QSKIP("strace não pode acompanhar processos nesta máquina");
    const auto comStrace = [&](const QStringList &opcoes) {
      QProcess processo;
      preparaCli(processo, argumentos);
      // The CLI runs under strace with -f, so child processes are followed too. Its program and
      // arguments come after strace's own options.
      processo.setArguments(QStringList{QStringLiteral("-f"), QStringLiteral("-qq")} + opcoes +
                            QStringList{processo.program()} + argumentos);
      processo.setProgram(QStringLiteral("strace"));
      processo.start();
      // Waits up to 120 seconds. The trace comes back on standard error.
      processo.waitForFinished(120000);
      return QString::fromUtf8(processo.readAllStandardError());
    };
    // A full run without injection lists every rename and unlink the backup performs.
    const QString traco = comStrace({QStringLiteral("-e"), QStringLiteral("trace=rename,unlink")});
    QVERIFY(TBackupFile::RecuperaVolumes(arquivo));
    const QStringList chamadas = traco.split(u'\n').filter(QRegularExpression(QStringLiteral("(rename|unlink)\\(")));
    const QStringList renomeacoes = chamadas.filter(QStringLiteral("rename("));
    const QStringList remocoes = chamadas.filter(QStringLiteral("unlink("));
    // The first unlink of a path ending in ".troca" marks the end of the swap.
    const qsizetype fimDaTroca = remocoes.indexOf(QRegularExpression(QStringLiteral(".*\\.troca\".*")));
    // There must be more renames than older volumes, and the ".troca" removal must appear.
    QVERIFY2(renomeacoes.size() > anterior.size() && fimDaTroca >= 0, qPrintable(traco));
    poeAnterior();

    guardados = novos = 0;
    QStringList momentos;
    // strace's when= counts from 1, so each value kills the backup exactly at its n-th rename.
    for (qsizetype n = 1; n <= renomeacoes.size(); ++n)
      momentos << QStringLiteral("rename:signal=KILL:when=%1").arg(n);
    // fimDaTroca is zero-based, so fimDaTroca+1 kills at the ".troca" removal and fimDaTroca+2
    // kills at the unlink after it.
    momentos << QStringLiteral("unlink:signal=KILL:when=%1").arg(fimDaTroca + 1)
             << QStringLiteral("unlink:signal=KILL:when=%1").arg(fimDaTroca + 2);
    for (const QString &momento : std::as_const(momentos)) {
      comStrace({QStringLiteral("-e"), QStringLiteral("trace=rename,unlink"), QStringLiteral("-e"),
                 QStringLiteral("inject=") + momento});
      confere(momento);
    }
    // Every rename, and the removal of the journal, leaves the older archive; only a kill after the journal is
    // gone finds the new one.
    QCOMPARE(guardados, int(renomeacoes.size()) + 1);
    QCOMPARE(novos, 1);
  }

  void recusas() {
    PastaBanco dados;
    QVERIFY(dados.cria());
    QTemporaryDir fora;
    const QByteArray antes = le(dados.banco());
    // An archive that holds only an Access-like file is refused with its own message and code 1.
    const QString access = arquivoCom(fora.path(), {{"dados.mdb", "Standard Jet DB"}});
    auto r = executaCli({"restaurar", "--banco", dados.pasta.path(), "--arquivo", access});
    QCOMPARE(r.codigo, 1);
    QCOMPARE(r.erro, QStringLiteral("Este arquivo não é um backup do Quarela!\n"));

    // A file that starts with the marker but has random bytes after it may fail as unreadable or
    // as the wrong type. Both are accepted.
    escreve(access, QByteArray("EC2") + bytesAleatorios(40));
    r = executaCli({"restaurar", "--banco", dados.pasta.path(), "--arquivo", access});
    QCOMPARE(r.codigo, 1);
    QVERIFY2(r.erro.contains(QStringLiteral("Impossível ler o arquivo")) ||
                 r.erro.contains(QStringLiteral("Tipo de arquivo inválido")),
             qPrintable(r.erro));

    r = executaCli(
        {"restaurar", "--banco", dados.pasta.path(), "--arquivo", fora.filePath(QStringLiteral("nada.bkp"))});
    QCOMPARE(r.codigo, 1);
    QCOMPARE(r.erro, QStringLiteral("Arquivo não encontrado! Especifique o caminho correto.\n"));
    // None of the refused restores changed the database.
    QVERIFY(le(dados.banco()) == antes);

    // The output folder has no Dados.db, so the backup fails and writes no archive.
    r = executaCli({"backup", "--banco", fora.path(), "--saida", fora.filePath(QStringLiteral("x.bkp"))});
    QCOMPARE(r.codigo, 1);
    QVERIFY(!QFileInfo::exists(fora.filePath(QStringLiteral("x.bkp"))));
  }

  void usoErrado_data() {
    QTest::addColumn<QStringList>("argumentos");
    // Each row is a misuse of the command line. All of them must end with code 2 and print the
    // usage line.
    QTest::newRow("backup sem saida") << QStringList{"backup", "--banco", "."};
    QTest::newRow("backup opcao desconhecida") << QStringList{"backup", "--banco", ".", "--saida", "x", "--zip", "1"};
    QTest::newRow("backup volume nao numerico")
        << QStringList{"backup", "--banco", ".", "--saida", "x", "--volume", "a"};
    // Volume sizes that are too small or above 2 GB are rejected as misuse, not as a failed
    // backup.
    QTest::newRow("backup volume pequeno") << QStringList{"backup", "--banco", ".", "--saida", "x", "--volume", "1000"};
    QTest::newRow("backup volume acima de 2 GB")
        << QStringList{"backup", "--banco", ".", "--saida", "x", "--volume", "3000000000"};
    QTest::newRow("restaurar sem arquivo") << QStringList{"restaurar", "--banco", "."};
    QTest::newRow("restaurar opcao repetida") << QStringList{"restaurar", "--banco", ".", "--banco", "."};
    // --volume applies only to backup, so giving it with restaurar is misuse.
    QTest::newRow("restaurar com volume")
        << QStringList{"restaurar", "--banco", ".", "--arquivo", "x", "--volume", "1"};
  }
  void usoErrado() {
    QFETCH(QStringList, argumentos);
    const auto r = executaCli(argumentos);
    QCOMPARE(r.codigo, 2);
    QVERIFY(r.erro.contains(QStringLiteral("quarela-cli backup --banco PASTA --saida ARQUIVO.bkp [--volume BYTES]")));
  }
};

QUARELA_TESTE(TesteCliBackup)
#include "tst_backupbanco.moc"
