/*
 * Tests the SQLite helpers: the custom LIKE, called directly through ComparaLike and as installed
 * on a connection, the PTBR_NOCASE collation, the Transacao guard, and abreConexao's refusal of a
 * file that is not a database. initTestCase opens one connection in a temporary folder and fills
 * Cidades with names that differ in case and accent, and the later slots count against that table.
 * Slots run in declaration order and share the table, so rows committed by the transaction test
 * stay for any slot after it. cleanupTestCase drops the handle before closing the named
 * connection.
 */
#include "Testes.h"
#include "core/Conexao.h"
#include "core/FuncoesSQLite.h"
#include "core/Texto.h"
#include "core/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TesteFuncoesSQLite : public QObject {
  Q_OBJECT
  QTemporaryDir pasta;
  QSqlDatabase banco;

private slots:
  void initTestCase() {
    QString erro;
    banco = abreConexao(pasta.filePath(QStringLiteral("teste.db")), QStringLiteral("teste"), &erro, true);
    QVERIFY2(banco.isOpen(), qPrintable(erro));
    QSqlQuery q(banco);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE Cidades (Nome TEXT)")));
    // Three spellings of the same city, differing in case and accent, one other name starting with
    // S, an accented capital at the start, an accent at the end and a quote.
    for (const char *nome : {"SÃO PAULO", "são paulo", "Sao Paulo", "SANTOS", "ÁGUA BRANCA", "Maceió", "O'Higgins"}) {
      q.prepare(QStringLiteral("INSERT INTO Cidades VALUES (:n)"));
      q.bindValue(QStringLiteral(":n"), QString::fromUtf8(nome));
      QVERIFY(q.exec());
    }
  }
  void cleanupTestCase() {
    // Releases this handle first, so no copy of the connection is still alive when fechaConexao
    // closes it by name.
    banco = QSqlDatabase();
    fechaConexao(QStringLiteral("teste"));
  }

  void comparaLike_data() {
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("casa");
    auto linha = [](const char *padrao, const char *texto, bool casa) {
      QTest::newRow(padrao + QByteArray(" ~ ") + texto)
          << QString::fromUtf8(padrao) << QString::fromUtf8(texto) << casa;
    };
    // Case folds on both sides, accented letters included, as %maceió% against MACEIÓ shows, but a
    // plain letter does not match an accented one; the bracket list is what lets one pattern
    // accept SÃO, são and Sao.
    linha("s[AÁÀÂÄÃ]o%", "SÃO PAULO", true);
    linha("s[AÁÀÂÄÃ]o%", "são paulo", true);
    linha("s[AÁÀÂÄÃ]o%", "Sao Paulo", true);
    linha("s[AÁÀÂÄÃ]o%", "SANTOS", false);
    linha("[AÁÀÂÄÃ]gua%", "água branca", true);
    linha("%maceió%", "MACEIÓ", true);
    linha("ma_eió", "Maceió", true);
    linha("ma_eió", "Maeió", false);
    // [! negates a set and [a-c] is a range, which also ignores case, as Bx shows.
    linha("[!abc]x", "dx", true);
    linha("[!abc]x", "ax", false);
    linha("[a-c]x", "Bx", true);
    linha("[abc", "[abc", true); // an unclosed bracket is a plain character
    // % matches any run, including none, so %% and the empty pattern match an empty text, while a%
    // does not.
    linha("%%", "", true);
    linha("", "", true);
    linha("a%", "", false);
    // %a%b% finds a and then b anywhere; without the trailing % the text must end right at b.
    linha("%a%b%", "xxaYYbZZ", true);
    linha("%a%b", "xxaYYbZZ", false);
  }
  void comparaLike() {
    QFETCH(QString, padrao);
    QFETCH(QString, texto);
    QFETCH(bool, casa);
    QCOMPARE(ComparaLike(padrao, texto), casa);
  }

  void likeNaConexao() {
    QSqlQuery q(banco);
    q.prepare(QStringLiteral("SELECT count(*) FROM Cidades WHERE Nome LIKE :p"));
    // MascaraAcentos turns sao into an accent-tolerant pattern; with the trailing % it counts the
    // three spellings of the city.
    q.bindValue(QStringLiteral(":p"), MascaraAcentos(QStringLiteral("sao")) + u'%');
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
    QCOMPARE(q.value(0).toInt(), 3);
    // ESCAPE makes ! quote the _, so only the literal a_c matches, and a NULL operand gives NULL.
    QVERIFY(q.exec(QStringLiteral("SELECT 'a_c' LIKE 'a!_c' ESCAPE '!', 'abc' LIKE 'a!_c' ESCAPE '!', NULL LIKE 'x'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), 0);
    QVERIFY(q.value(2).isNull());
    // The pattern folded once per statement: a statement run again with another pattern, and a pattern that
    // changes from row to row, are each matched as they are.
    q.prepare(QStringLiteral("SELECT count(*) FROM Cidades WHERE Nome LIKE :p"));
    // s% counts the three city spellings plus SANTOS; %o counts 3 because Maceió's final ó is not
    // a plain o.
    for (const auto &[padrao, quantos] : {std::pair{"s%", 4}, {"%o", 3}, {"água%", 1}, {"x%", 0}}) {
      q.bindValue(QStringLiteral(":p"), QString::fromUtf8(padrao));
      QVERIFY(q.exec() && q.next());
      QCOMPARE(q.value(0).toInt(), quantos);
    }
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Cidades A JOIN Cidades B ON A.Nome LIKE B.Nome")));
    QVERIFY(q.next());
    // Sao Paulo does not join the two accented spellings, since its plain A does not stand for Ã.
    QCOMPARE(q.value(0).toInt(), 2 * 2 + 5); // "SÃO PAULO" and "são paulo" match each other; every name itself
  }

  void colacaoSemCaixa() {
    QSqlQuery q(banco);
    // The collation makes = ignore case on accented capitals too: MACEIÓ finds Maceió, and
    // o'higgins finds O'Higgins through a bound value.
    q.prepare(QStringLiteral("SELECT count(*) FROM Cidades WHERE Nome = :n COLLATE PTBR_NOCASE"));
    q.bindValue(QStringLiteral(":n"), QString::fromUtf8("MACEIÓ"));
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    q.bindValue(QStringLiteral(":n"), QString::fromUtf8("o'higgins"));
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
  }

  void transacaoDesfazSemCommit() {
    QSqlQuery q(banco);
    {
      // Leaving this scope without commit discards the insert, so the count afterwards is 0.
      Transacao t(banco);
      QVERIFY(t.iniciada());
      QVERIFY(q.exec(QStringLiteral("INSERT INTO Cidades VALUES ('Descartada')")));
    }
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Cidades WHERE Nome = 'Descartada'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    {
      Transacao t(banco);
      QVERIFY(q.exec(QStringLiteral("INSERT INTO Cidades VALUES ('Guardada')")));
      // commit runs while t still lives; the destructor then leaves the committed row in place.
      QVERIFY(t.commit());
    }
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Cidades WHERE Nome = 'Guardada'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
  }

  void conexaoRecusaArquivoQueNaoEBanco() {
    const QString caminho = pasta.filePath(QStringLiteral("lixo.db"));
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    // 4096 bytes with no SQLite header, so opening must fail with SQLite's not a database error.
    arquivo.write(QByteArray(4096, 'x'));
    arquivo.close();
    QString erro;
    const auto lixo = abreConexao(caminho, QStringLiteral("lixo"), &erro);
    QVERIFY(!lixo.isOpen());
    QVERIFY(erro.contains(QStringLiteral("not a database")));
    fechaConexao(QStringLiteral("lixo"));
    // Opening a path that does not exist fails and leaves no file behind.
    const auto ausente = abreConexao(pasta.filePath(QStringLiteral("nao-existe.db")), QStringLiteral("x"), &erro);
    QVERIFY(!ausente.isOpen());
    QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("nao-existe.db"))));
    fechaConexao(QStringLiteral("x"));
  }
};

QUARELA_TESTE(TesteFuncoesSQLite)
#include "tst_funcoessqlite.moc"
