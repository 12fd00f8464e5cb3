/*
 * Runs the command-line program's "ecf" subcommand and "gerar-chave" against a test database that
 * initTestCase prepares once with preparaDiaECF, and checks exit codes, printed text and the files
 * left in a temporary output folder. chaveEArquivo uses the key it creates to sign the generated
 * file. It compares the body of that file with a stored expected file and verifies its tail
 * against the printed public key. recusas runs a table of bad inputs and checks that each ends
 * with the right code and message and writes no file.
 */
#include "BancoTeste.h"
#include "ExecutaCli.h"
#include "FixturasECF.h"
#include "Testes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
SaidaCli executa(const QStringList &argumentos) { return executaCli(QStringList{QStringLiteral("ecf")} + argumentos); }

// The bytes after the first record: E00 carries the installation's own constants.
QByteArray depoisDoE00(const QByteArray &arquivo) { return arquivo.mid(arquivo.indexOf("\r\n") + 2); }
} // namespace

class TesteCliECF : public QObject {
  Q_OBJECT

  BancoTeste m_banco;
  // Lives as long as the test object, so files written here stay for the rest of the run.
  QTemporaryDir m_pasta;

  // Builds the full option list for company 1 and printer 1; the value of "--empresa" sits at
  // index 3, which recusas overwrites in place.
  QStringList argumentos(const QString &saida, const QString &inicio = QStringLiteral("04/11/2016"),
                         const QString &fim = QStringLiteral("06/11/2016")) const {
    return {"--banco",  m_banco.pasta(), "--empresa", "1", "--ecf",   "1",
            "--inicio", inicio,          "--fim",     fim, "--saida", saida};
  }

private slots:
  void initTestCase() {
    QVERIFY(m_banco.ok());
    QVERIFY2(preparaDiaECF(m_banco), qPrintable(m_banco.ultimoErro()));
  }

  // gerar-chave makes the key and prints its public half; ecf signs with it; the key is never replaced.
  void chaveEArquivo() {
    const QString chave = m_pasta.filePath(QStringLiteral("ead.pem"));
    // The first call must succeed; its printed text carries the public key from the BEGIN line on,
    // which is saved to publica.pem for the signature check at the end.
    SaidaCli r = executaCli({"gerar-chave", chave});
    QCOMPARE(r.codigo, 0);
    QVERIFY(r.saida.contains(QStringLiteral("-----BEGIN PUBLIC KEY-----")));
    QVERIFY(!r.saida.contains(QStringLiteral("PRIVATE")));
    const QString publica = m_pasta.filePath(QStringLiteral("publica.pem"));
    QFile arquivoPublica(publica);
    QVERIFY(arquivoPublica.open(QIODevice::WriteOnly));
    arquivoPublica.write(r.saida.mid(r.saida.indexOf(QStringLiteral("-----BEGIN"))).toLatin1());
    arquivoPublica.close();

    const QByteArray chaveAntes = leArquivo(chave);
    // A second call on the same path is refused with code 1 and leaves the stored key byte for
    // byte as it was.
    r = executaCli({"gerar-chave", chave});
    QCOMPARE(r.codigo, 1);
    QVERIFY(r.erro.contains(QStringLiteral("já existe")));
    QCOMPARE(leArquivo(chave), chaveAntes);

    QTemporaryDir saida;
    r = executa(argumentos(saida.path()) + QStringList{"--chave", chave});
    QCOMPARE(r.codigo, 0);
    const QString arquivo = saida.filePath(QStringLiteral("BEE12345.5BG"));
    QCOMPARE(r.saida, arquivo + QStringLiteral("\nGeração concluída com sucesso!\n1 arquivo gravado na pasta %1.\n")
                                    .arg(QDir(saida.path()).absolutePath()));
    QCOMPARE(QDir(saida.path()).entryList(QDir::Files), QStringList{QStringLiteral("BEE12345.5BG")});
    const QByteArray bytes = leArquivo(arquivo);
    const QByteArray esperado = esperadoECF(QStringLiteral("BEE12345.5BG"));
    QVERIFY(bytes.startsWith("E00BE050875610000012345A01ECF-IF BEMATECH"));
    // The last 256 bytes are the signature; everything before them, past the first record, must
    // match the expected file, and the signature must verify over exactly those preceding bytes
    // with the saved public key.
    QCOMPARE(depoisDoE00(bytes).chopped(256), depoisDoE00(esperado));
    QVERIFY(assinaturaConfere(bytes.chopped(256), bytes.right(256), publica));
  }

  void recusas_data() {
    QTest::addColumn<QStringList>("extras");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("sem chave") << QStringList() << QStringLiteral("04/11/2016") << 1 << QStringLiteral("chave-ead.pem");
    QTest::newRow("início depois do fim") << QStringList() << QStringLiteral("07/11/2016") << 1
                                          << QStringLiteral("A Data Inicial é posterior à Data Final!");
    QTest::newRow("ECF de outra empresa")
        << QStringList{"--empresa", "2"} << QStringLiteral("04/11/2016") << 1 << QStringLiteral("não cadastrado");
    QTest::newRow("data inválida") << QStringList() << QStringLiteral("31/02/2016") << 2
                                   << QStringLiteral("Data inicial inválida");
    QTest::newRow("opção desconhecida") << QStringList{"--modelo", "1"} << QStringLiteral("04/11/2016") << 2
                                        << QStringLiteral("Opção desconhecida");
  }
  // Refusals write nothing; usage errors print the usage text.
  void recusas() {
    QFETCH(QStringList, extras);
    QFETCH(QString, inicio);
    QFETCH(int, codigo);
    QFETCH(QString, trecho);
    QTemporaryDir saida;
    QStringList args = argumentos(saida.path(), inicio);
    // "--empresa" is replaced in place rather than appended so the option is not given twice; any
    // other extras go at the end.
    if (extras.value(0) == u"--empresa")
      args[3] = extras[1];
    else
      args += extras;
    const SaidaCli r = executa(args);
    // Code 1 marks a refusal of well-formed options, code 2 a usage error such as an impossible
    // date or an unknown option.
    QCOMPARE(r.codigo, codigo);
    QVERIFY2(r.erro.contains(trecho), qPrintable(r.erro));
    QCOMPARE(QDir(saida.path()).entryList(QDir::Files), QStringList());
  }
};

QUARELA_TESTE(TesteCliECF)
#include "tst_cliecf.moc"
