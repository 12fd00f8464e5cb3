/*
 * Runs the built command-line tool against a fresh database to check the IBPT table import end to
 * end. Each case writes a CSV file (the IBPT header plus data lines) into the database's temporary
 * folder and calls executaCli. It then checks the exit status, the printed text and the tables
 * TabelaIBPT and SituacaoIBPT through BancoTeste. The steps of importa share one database and run
 * in order, so each expected count depends on the imports before it. The tests expect status 2 for
 * misuse of the arguments and status 1 for a refused file.
 */
#include "BancoTeste.h"
#include "ExecutaCli.h"
#include "Testes.h"
#include "ibpt/ImportaIBPT.h"

#include <QDir>
#include <QFile>
#include <QTest>

// quarela-cli importar-ibpt: the state from the file's name or --uf, the confirmation for another state than the
// first company's, and a refused file that leaves the table as it was.
class TesteCliIBPT : public QObject {
  Q_OBJECT

  static QString escreve(const QString &pasta, const QString &nome, const QByteArray &conteudo) {
    // The file goes into the database's temporary folder, so it is removed along with that folder.
    const QString caminho = QDir(pasta).filePath(nome);
    QFile arquivo(caminho);
    // A failed open writes nothing but still returns the path, so the tool then meets a missing or
    // empty file instead of the test stopping here.
    if (arquivo.open(QIODevice::WriteOnly))
      arquivo.write(conteudo);
    return caminho;
  }
  static QByteArray csv(const QByteArray &linhas) { return QByteArray(CabecalhoIBPT) + "\r\n" + linhas; }
  // One valid row; its validity dates and its version 26.2.A are what the success message repeats.
  const QByteArray linha = "01012100;;0;Cavalos;4.20;5.10;18.00;0.00;01/07/2026;31/12/2026;A1;26.2.A;IBPT\r\n";

private slots:
  void importa() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    QVERIFY(banco.insereEmpresa(1)); // in São Paulo
    // The SP in the file's name matches the company's state, so no --uf is needed.
    const QString sp = escreve(banco.pasta(), QStringLiteral("TabelaIBPTaxSP26.2.A.csv"), csv(linha));
    auto r = executaCli({"importar-ibpt", "--banco", banco.pasta(), "--arquivo", sp});
    QVERIFY2(r.codigo == 0, qPrintable(r.erro));
    QCOMPARE(
        r.saida.trimmed(),
        QStringLiteral("Tabela do IBPT importada: 1 linhas, SP, versão 26.2.A, vigente de 01/07/2026 a 31/12/2026."));
    // The count runs over the cross join with SituacaoIBPT, so "1 SP" also shows that that table
    // holds a single row naming SP.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) || ' ' || UF FROM TabelaIBPT, SituacaoIBPT")).toString(),
             QStringLiteral("1 SP"));

    // Another state's file is refused unless the state is given on purpose.
    const QString rj = escreve(banco.pasta(), QStringLiteral("TabelaIBPTaxRJ26.2.A.csv"), csv(linha + linha));
    // RJ differs from the first company's SP, so the import stops with status 1 and a hint, and
    // TabelaIBPT keeps its one row.
    r = executaCli({"importar-ibpt", "--banco", banco.pasta(), "--arquivo", rj});
    QCOMPARE(r.codigo, 1);
    QVERIFY2(r.erro.contains(QStringLiteral("informe --uf RJ")), qPrintable(r.erro));
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM TabelaIBPT")).toInt(), 1);
    // With --uf RJ the same file replaces the SP row: the result is two lines and state RJ, not
    // three lines.
    r = executaCli({"importar-ibpt", "--banco", banco.pasta(), "--arquivo", rj, "--uf", "RJ"});
    QVERIFY2(r.codigo == 0, qPrintable(r.erro));
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) || ' ' || UF FROM TabelaIBPT, SituacaoIBPT")).toString(),
             QStringLiteral("2 RJ"));

    // A malformed line: its number is reported and nothing changes.
    const QString ruim =
        escreve(banco.pasta(), QStringLiteral("TabelaIBPTaxSP26.2.B.csv"), csv(linha + "01012200;;0;x;1;1\r\n"));
    r = executaCli({"importar-ibpt", "--banco", banco.pasta(), "--arquivo", ruim});
    QCOMPARE(r.codigo, 1);
    QVERIFY2(r.erro.startsWith(QStringLiteral("Linha 3 do arquivo TabelaIBPTaxSP26.2.B.csv inválida")),
             qPrintable(r.erro));
    // Still "2 RJ": the refused file changed neither the rows nor the state, although its first
    // data row was valid.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) || ' ' || UF FROM TabelaIBPT, SituacaoIBPT")).toString(),
             QStringLiteral("2 RJ"));

    // A name without the state needs --uf.
    const QString semUF = escreve(banco.pasta(), QStringLiteral("ibpt.csv"), csv(linha));
    // The name ibpt.csv carries no state, so without --uf the tool asks for one.
    r = executaCli({"importar-ibpt", "--banco", banco.pasta(), "--arquivo", semUF});
    QCOMPARE(r.codigo, 1);
    QVERIFY(r.erro.contains(QStringLiteral("informe-o com --uf")));
  }

  // Three argument lists the tool must reject as misuse: no --arquivo, the state XX, and the
  // unknown option --tabela.
  void usoErrado_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::newRow("sem arquivo") << QStringList{"importar-ibpt", "--banco", "."};
    QTest::newRow("uf inválida") << QStringList{"importar-ibpt", "--banco", ".", "--arquivo", "x.csv", "--uf", "XX"};
    QTest::newRow("opção desconhecida") << QStringList{"importar-ibpt", "--banco", ".", "--tabela", "x.csv"};
  }
  void usoErrado() {
    QFETCH(QStringList, argumentos);
    QCOMPARE(executaCli(argumentos).codigo, 2);
  }
};

QUARELA_TESTE(TesteCliIBPT)
#include "tst_cliibpt.moc"
