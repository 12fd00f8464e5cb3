/*
 * Checks, through the command-line runner, that backup and redf refuse any output path that is the
 * database, a link to it, one of its SQLite companion files or its .anterior and .new siblings,
 * and that a refusal leaves the database bytes and folder untouched. It also checks that
 * confereBancoParaBackup and the backup command reject an empty, patterned, foreign, table-less or
 * page-damaged Dados.db with the same message prefix and write no archive. A good database passes,
 * and a backup made from a folder whose name has a tab restores. Every test shares the root folder
 * that initTestCase fills once.
 */
#include "ExecutaCli.h"
#include "Testes.h"
#include "core/BancoDados.h"
#include "maintenance/ConfereBanco.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// Returns the marker "<ausente>" when the file cannot be opened, so comparing a missing file never
// matches an empty one.
QByteArray le(const QString &arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// QVERIFY and QCOMPARE here return only from this helper; the failure is still recorded against
// the calling test.
void escreve(const QString &arquivo, const QByteArray &conteudo) {
  QFile f(arquivo);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(conteudo), conteudo.size());
}

void executaSql(const QString &arquivo, const QStringList &comandos) {
  // A UUID connection name gives each call a connection of its own, separate from any other
  // connection.
  const QString nome = QUuid::createUuid().toString();
  {
    QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    banco.setDatabaseName(arquivo);
    QVERIFY(banco.open());
    QSqlQuery consulta(banco);
    for (const QString &comando : comandos)
      QVERIFY2(consulta.exec(comando), qPrintable(comando));
  }
  // Runs only after the block above has closed, so the QSqlDatabase and QSqlQuery handles are
  // already destroyed when the connection is removed.
  QSqlDatabase::removeDatabase(nome);
}

QStringList conteudoDaPasta(const QString &pasta) {
  // Hidden and system entries are listed too, so any stray journal, wal, shm, .anterior or .new
  // file would make the comparison fail.
  return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// What backup and REDF do around the database: they never write over it, and a backup refuses a database that
// restore would refuse.
class TesteProtecaoBanco : public QObject {
  Q_OBJECT
  QTemporaryDir m_raiz;
  QString pasta() const { return m_raiz.filePath(QStringLiteral("banco")); }
  QString banco() const { return QDir(pasta()).filePath(QStringLiteral("Dados.db")); }

private slots:
  // Runs once before the tests: it creates the shared database and a link atalho.db beside its
  // folder that points at Dados.db.
  void initTestCase() {
    QVERIFY(QDir().mkpath(pasta()));
    QString erro;
    QVERIFY2(criaBanco(banco(), &erro), qPrintable(erro));
    QVERIFY(QFile::link(banco(), m_raiz.filePath(QStringLiteral("atalho.db"))));
  }

  // Each row pairs a command with a path relative to the root. The "../" row names the same folder
  // by a longer route.
  void saidaNoBanco_data() {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("saida"); // relative to the database folder's parent
    for (const char *comando : {"backup", "redf"}) {
      const QString c = QLatin1String(comando);
      QTest::addRow("%s no banco", comando) << c << "banco/Dados.db";
      QTest::addRow("%s por link", comando) << c << "atalho.db";
      QTest::addRow("%s no journal", comando) << c << "banco/Dados.db-journal";
      QTest::addRow("%s no log de escrita", comando) << c << "banco/Dados.db-wal";
      QTest::addRow("%s no indice do log", comando) << c << "banco/Dados.db-shm";
      QTest::addRow("%s na copia anterior", comando) << c << "banco/../banco/Dados.db.anterior";
      QTest::addRow("%s na copia do reparo", comando) << c << "banco/Dados.new";
    }
  }
  // Exit code 1, empty stdout and an error naming the absolute native path. The database bytes are
  // unchanged and the folder still holds only Dados.db, so no output or companion file was
  // created.
  void saidaNoBanco() {
    QFETCH(QString, comando);
    QFETCH(QString, saida);
    const QByteArray antes = le(banco());
    const QString caminho = m_raiz.filePath(saida);
    // Both commands take --banco and --saida, the path under test; redf also needs a model, a
    // company and a date range.
    const QStringList argumentos =
        comando == u"backup" ? QStringList{"backup", "--banco", pasta(), "--saida", caminho}
                             : QStringList{"redf",     "--banco",    pasta(), "--modelo",   "2",       "--empresa", "1",
                                           "--inicio", "01/05/2024", "--fim", "31/05/2024", "--saida", caminho};
    const auto r = executaCli(argumentos);
    QCOMPARE(r.codigo, 1);
    QCOMPARE(r.saida, QString());
    QVERIFY2(r.erro.startsWith(QStringLiteral("O arquivo %1 faz parte do banco de dados do Quarela")
                                   .arg(QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath()))),
             qPrintable(r.erro));
    QVERIFY(le(banco()) == antes);
    QCOMPARE(conteudoDaPasta(pasta()), QStringList{QStringLiteral("Dados.db")});
  }

  // The messages carry %1 and %2 placeholders, which the test fills with QString::replace.
  void bancoQueNaoServe_data() {
    QTest::addColumn<QString>("estrago");
    QTest::addColumn<QString>("mensagem"); // %1: the folder, %2: Dados.db
    const QString naoEDoQuarela =
        QStringLiteral("A pasta %1 não contém um banco de dados do Quarela. O backup não foi feito.");
    // Four kinds of wrong content share one message; only damaged pages give another one.
    QTest::newRow("vazio") << "vazio" << naoEDoQuarela;
    QTest::newRow("bytes aleatorios") << "aleatorio" << naoEDoQuarela;
    QTest::newRow("banco de outro programa") << "alheio" << naoEDoQuarela;
    QTest::newRow("sem a tabela de empresas") << "sem tabela" << naoEDoQuarela;
    QTest::newRow("pagina danificada") << "danificado"
                                       << QStringLiteral(
                                              "O banco de dados %2 está danificado e o backup não foi feito.");
  }
  // Builds a faulty Dados.db in a separate temporary folder, so the shared database is never
  // touched.
  void bancoQueNaoServe() {
    QFETCH(QString, estrago);
    QFETCH(QString, mensagem);
    QTemporaryDir outra;
    const QString arquivo = outra.filePath(QStringLiteral("Dados.db"));
    if (estrago == u"vazio") {
      escreve(arquivo, {});
    } else if (estrago == u"aleatorio") {
      // 8192 bytes of a fixed arithmetic pattern, the same on every run, rather than true random
      // data.
      QByteArray bytes(8192, '\0');
      for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + 13) % 251);
      escreve(arquivo, bytes);
    } else if (estrago == u"alheio") {
      // A valid SQLite file that has none of the program's tables.
      executaSql(arquivo, {QStringLiteral("CREATE TABLE Clientes (Nome TEXT)")});
    } else {
      QVERIFY(QFile::copy(banco(), arquivo));
      if (estrago == u"sem tabela") {
        // Foreign keys are switched off so references to Empresas from other tables are not
        // enforced while it is dropped.
        executaSql(arquivo, {QStringLiteral("PRAGMA foreign_keys = OFF"), QStringLiteral("DROP TABLE Empresas")});
      } else {
        // Overwrites the middle of the file: the pages of a table stop being a b-tree.
        QByteArray bytes = le(arquivo);
        // For any file over 40000 bytes, the 8192 overwritten bytes stay inside the file and well
        // past the header; a 49152-byte file gets bytes 24576 to 32767.
        QVERIFY(bytes.size() > 40000);
        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 8192; ++i)
          bytes[i] = char(0x5a);
        escreve(arquivo, bytes);
      }
    }
    const QString esperado = QString(mensagem)
                                 .replace(QStringLiteral("%1"), QDir::toNativeSeparators(outra.path()))
                                 .replace(QStringLiteral("%2"), QDir::toNativeSeparators(arquivo));
    // The check returns an empty string for a usable database. It is compared by prefix because
    // more text may follow.
    const QString problema = confereBancoParaBackup(outra.path());
    QVERIFY2(problema.startsWith(esperado), qPrintable(problema));

    const QString saida = m_raiz.filePath(QStringLiteral("recusado.bkp"));
    // The same refusal through the CLI: exit code 1, the same message prefix and no archive at the
    // output path.
    const auto r = executaCli({"backup", "--banco", outra.path(), "--saida", saida});
    QCOMPARE(r.codigo, 1);
    QVERIFY2(r.erro.startsWith(esperado), qPrintable(r.erro));
    QVERIFY(!QFileInfo::exists(saida));
  }

  void bancoBomPassa() { QCOMPARE(confereBancoParaBackup(pasta()), QString()); }

  // A folder whose name has a tab gives an archive that restore takes back.
  void pastaComTabulacao() {
    const QString comTab = m_raiz.filePath(QStringLiteral("com\ttab"));
    QVERIFY(QDir().mkpath(comTab));
    QVERIFY(QFile::copy(banco(), QDir(comTab).filePath(QStringLiteral("Dados.db"))));
    const QString arquivo = m_raiz.filePath(QStringLiteral("tab.bkp"));
    auto r = executaCli({"backup", "--banco", comTab, "--saida", arquivo});
    QCOMPARE(r.saida, QStringLiteral("Backup efetuado com sucesso!\n"));
    r = executaCli({"restaurar", "--banco", comTab, "--arquivo", arquivo});
    QCOMPARE(r.erro, QString());
    QCOMPARE(r.codigo, 0);
    // The archive holds SQLite's copy of the database: the same pages, only the header's counters differ.
    const QByteArray restaurado = le(QDir(comTab).filePath(QStringLiteral("Dados.db")));
    // The restored copy is compared with the shared database it was copied from.
    QCOMPARE(restaurado.size(), le(banco()).size());
    QVERIFY(restaurado.mid(100) == le(banco()).mid(100));
  }
};

QUARELA_TESTE(TesteProtecaoBanco)
#include "tst_protecaobanco.moc"
