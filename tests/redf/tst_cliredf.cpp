/*
 * Runs the "redf" command-line tool and the generation function it shares with the screen, and
 * checks their exit codes, messages and written bytes. initTestCase fills one shared test database
 * with companies and the March and May data, and every later test reads it. Each run goes through
 * executaCli with "redf" put in front. An exit code of 0 means success, 1 means a refusal or write
 * failure after the options were accepted, and 2 means a usage error with the usage text on
 * standard error. Successful output goes to a temporary folder that lives as long as the test
 * object, and every refused run must leave no file behind.
 */
#include "BancoTeste.h"
#include "ExecutaCli.h"
#include "FixturasREDF.h"
#include "Testes.h"
#include "redf/ArquivoREDF.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Puts the subcommand in front of every argument list, so test rows hold only the options.
SaidaCli executa(const QStringList &argumentos) { return executaCli(QStringList{QStringLiteral("redf")} + argumentos); }
} // namespace

class TesteCliREDF : public QObject {
  Q_OBJECT

  BancoTeste m_banco;
  // Every file from a successful run goes here and is removed with the test object, so each test
  // uses its own file name inside it.
  QTemporaryDir m_saida;

  // Builds a model-1 run for company 1 over March 2024 with the given --tipo and output path; the
  // retificação case appends --notas after --saida and still succeeds.
  QStringList modelo1(const QString &tipo, const QString &saida) const {
    return {"--banco", m_banco.pasta(), "--modelo",   "1",     "--tipo",     tipo,      "--empresa",
            "1",       "--inicio",      "01/03/2024", "--fim", "31/03/2024", "--saida", saida};
  }

private slots:
  void initTestCase() {
    // The database must open before any fixture is written into it.
    QVERIFY(m_banco.ok());
    // The && stops at the first fixture that fails, and the test case fails before any test uses a
    // half-filled database.
    QVERIFY(preparaEmpresas(m_banco) && preparaMarco(m_banco) && preparaMaio(m_banco));
  }

  void modelo2() {
    const QString saida = m_saida.filePath(QStringLiteral("REDF.txt"));
    const auto r = executa({"--banco", m_banco.pasta(), "--modelo", "2", "--empresa", "1", "--inicio", "01/05/2024",
                            "--fim", "31/05/2024", "--saida", saida});
    // On success the message goes to standard output, and the whole output file must equal the
    // stored modelo2.txt fixture byte for byte.
    QCOMPARE(r.saida, QStringLiteral("Geração concluída com sucesso!\n"));
    QCOMPARE(r.codigo, 0);
    QCOMPARE(leArquivo(saida), esperado(QStringLiteral("modelo2.txt")));
  }

  void modelo1() {
    const QString saida = m_saida.filePath(QStringLiteral("inclusao.txt"));
    auto r = executa(modelo1(QStringLiteral("I"), saida));
    QCOMPARE(r.codigo, 0);
    // The period ended long ago: the header carries its last day instead of the tests' fixed today.
    QByteArray esperadoBytes = esperado(QStringLiteral("modelo1-inclusao.txt"));
    // The fixture's header ends in 01/03/2024|15/03/2024, the tests' fixed today. Since March 2024
    // is past, the tool writes 31/03/2024, so only that header text is swapped before comparing
    // bytes.
    esperadoBytes.replace("|01/03/2024|15/03/2024\r\n", "|01/03/2024|31/03/2024\r\n");
    QCOMPARE(leArquivo(saida), esperadoBytes);

    const QString retificacao = m_saida.filePath(QStringLiteral("retificacao.txt"));
    // Retificação of notas 15 and 31 over the same March period; the file is searched for their
    // record-20 lines instead of being compared with a fixture.
    r = executa(modelo1(QStringLiteral("R"), retificacao) + QStringList{"--notas", "15,31"});
    QCOMPARE(r.codigo, 0);
    const QByteArray bytes = leArquivo(retificacao);
    // Nota 15's record 20 has an empty field where nota 31's carries "Venda de mercadorias"; the
    // leading CRLF ties each match to the start of a line.
    QVERIFY(bytes.contains("\r\n20|R|||001|000000015|"));
    QVERIFY(bytes.contains("\r\n20|R||Venda de mercadorias|002|000000031|"));
    // The last line must be exactly this record 90, including its closing CRLF.
    QVERIFY(bytes.endsWith("\r\n90|00002|00001|00002|00002|00002\r\n"));
  }

  // Rows that pass option parsing but are refused: a cancelamento over May finds no lançamentos,
  // and company 9 is not in the database. The relative "x.txt" is moved into a temporary folder by
  // recusas.
  void recusas_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("mensagem");
    const QString pasta = m_banco.pasta();
    QTest::newRow("sem notas") << QStringList{"--banco", pasta,        "--modelo", "1",        "--tipo",
                                              "C",       "--empresa",  "1",        "--inicio", "01/05/2024",
                                              "--fim",   "31/05/2024", "--saida",  "x.txt"}
                               << "Não existem lançamentos da empresa selecionada no período informado!\n";
    QTest::newRow("empresa desconhecida")
        << QStringList{"--banco",  pasta,        "--modelo", "2",          "--empresa", "9",
                       "--inicio", "01/05/2024", "--fim",    "31/05/2024", "--saida",   "x.txt"}
        << "Empresa não cadastrada: 9\n";
  }
  void recusas() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, mensagem);
    QTemporaryDir pasta;
    // --saida is the last option pair in every row, so its value is replaced by a path inside a
    // fresh temporary folder. Nothing lands in the working directory, and the final existence
    // check cannot be fooled by an old file there.
    argumentos.last() = pasta.filePath(argumentos.last());
    const auto r = executa(argumentos);
    QCOMPARE(r.saida, mensagem);
    // Refusals exit with 1 and print their message on standard output, unlike usage errors, which
    // use code 2 and standard error.
    QCOMPARE(r.codigo, 1);
    QVERIFY(!QFile::exists(argumentos.last()));
  }

  void falhaDeGravacao() {
    // The folders "nao/existe" are never created, so opening the output fails after the data was
    // read.
    const QString saida = m_saida.filePath(QStringLiteral("nao/existe/REDF.txt"));
    const auto r = executa({"--banco", m_banco.pasta(), "--modelo", "2", "--empresa", "1", "--inicio", "01/05/2024",
                            "--fim", "31/05/2024", "--saida", saida});
    QCOMPARE(r.codigo, 1);
    // Only a non-empty error text is required; its wording is not fixed here.
    QVERIFY(!r.erro.isEmpty());
    QVERIFY(!QFile::exists(saida));
  }

  // The screen's path (the same generation with the save dialog's answer): the database and an inverted period
  // are refused before anything is written.
  void geracaoRecusada() {
    // A snapshot of the database file's bytes, so the end of the test can prove the refused
    // generation never wrote to it.
    const QByteArray antes = leArquivo(m_banco.arquivo());
    PedidoREDF pedido;
    pedido.modelo = 2;
    pedido.empresa = 1;
    pedido.inicio = QDate(2024, 5, 1);
    pedido.fim = QDate(2024, 5, 31);
    const QString banco = m_banco.arquivo();
    // The callback plays the save dialog and answers with the database file itself. geraREDF must
    // refuse that with ErroGravacao and a sentence that starts with the path in native separators.
    ResultadoGeracao g = geraREDF(m_banco.banco(), pedido, [&](const QString &) { return banco; });
    QCOMPARE(g.resultado, ResultadoREDF::ErroGravacao);
    QVERIFY2(
        g.erro.startsWith(
            QStringLiteral("O arquivo %1 faz parte do banco de dados do Quarela").arg(QDir::toNativeSeparators(banco))),
        qPrintable(g.erro));
    // desfechoREDF turns the result into the screen's outcome; for a write refusal, the message
    // shown is the error text unchanged.
    QCOMPARE(desfechoREDF(g.resultado, 2, g.erro).recusa().mensagem, g.erro);
    QVERIFY(leArquivo(banco) == antes);

    // Swapping gives 31/05/2024 to 01/05/2024. The period is checked before the callback runs, so
    // perguntou stays false and no file name is ever asked for.
    std::swap(pedido.inicio, pedido.fim);
    bool perguntou = false;
    g = geraREDF(m_banco.banco(), pedido, [&](const QString &) {
      perguntou = true;
      return m_saida.filePath(QStringLiteral("invertido.txt"));
    });
    QCOMPARE(g.resultado, ResultadoREDF::PeriodoInvertido);
    QVERIFY(!perguntou);
    // With no error text passed, the outcome for an inverted period carries the fixed correction
    // message.
    QCOMPARE(desfechoREDF(g.resultado, 2).recusa().mensagem,
             QStringLiteral("A Data Inicial é posterior à Data Final! Corrija o período."));
  }

  // A folder whose Dados.db is not this program's database is named in a sentence, not in SQLite's words.
  void bancoDeOutroPrograma_data() {
    QTest::addColumn<QByteArray>("conteudo");
    // Both rows are files that are not a valid database: 4096 'q' bytes, and an empty file.
    QTest::newRow("bytes aleatorios") << QByteArray(4096, 'q');
    QTest::newRow("vazio") << QByteArray("");
  }
  void bancoDeOutroPrograma() {
    QFETCH(QByteArray, conteudo);
    QTemporaryDir pasta;
    QFile banco(pasta.filePath(QStringLiteral("Dados.db")));
    QVERIFY(banco.open(QIODevice::WriteOnly));
    banco.write(conteudo);
    banco.close();
    // The database folder is the temporary folder holding the fake Dados.db, and the output would
    // go into the same folder.
    const auto r = executa({"--banco", pasta.path(), "--modelo", "2", "--empresa", "1", "--inicio", "01/05/2024",
                            "--fim", "31/05/2024", "--saida", pasta.filePath(QStringLiteral("REDF.txt"))});
    // The error names the folder in native separators and ends with a newline.
    QCOMPARE(r.erro, QStringLiteral("A pasta %1 não contém um banco de dados do Quarela.\n")
                         .arg(QDir::toNativeSeparators(pasta.path())));
    QCOMPARE(r.codigo, 1);
    QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("REDF.txt"))));
  }

  // Each row is a command line refused before the database is touched, paired with the start of
  // the expected error. errosDeUso only checks the prefix, so any hint or usage text after the
  // reason does not affect the match.
  void errosDeUso_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("motivo");
    const QString b = m_banco.pasta();
    // A shared tail with company, March period and output; rows put their own --banco, --modelo,
    // --tipo and --notas in front of it.
    const QStringList periodo{"--empresa", "1", "--inicio", "01/03/2024", "--fim", "31/03/2024", "--saida", "x.txt"};
    QTest::newRow("sem saida") << QStringList{"--banco", b,          "--modelo",   "2",     "--empresa",
                                              "1",       "--inicio", "01/03/2024", "--fim", "31/03/2024"}
                               << "Falta a opção --saida";
    QTest::newRow("modelo 3") << QStringList{"--banco", b, "--modelo", "3"} + periodo << "Modelo deve ser 1 ou 2: 3";
    QTest::newRow("modelo 1 sem tipo") << QStringList{"--banco", b, "--modelo", "1"} + periodo
                                       << "O modelo 1 pede --tipo I, C ou R";
    QTest::newRow("tipo no modelo 2") << QStringList{"--banco", b, "--modelo", "2", "--tipo", "I"} + periodo
                                      << "O modelo 2 não tem --tipo";
    QTest::newRow("retificacao sem notas")
        << QStringList{"--banco", b, "--modelo", "1", "--tipo", "R"} + periodo << "A retificação pede --notas";
    // A semicolon is not a separator, so the whole value is quoted as one invalid number.
    QTest::newRow("notas invalidas") << QStringList{"--banco", b, "--modelo", "1", "--tipo", "R", "--notas", "12;15"} +
                                            periodo
                                     << "Número de nota inválido em --notas: 12;15";
    // In "-5,1" the message names only the first bad entry, "-5", not the whole value.
    QTest::newRow("nota negativa") << QStringList{"--banco", b, "--modelo", "1", "--tipo", "R", "--notas", "-5,1"} +
                                          periodo
                                   << "Número de nota inválido em --notas: -5";
    // Fourteen digits are refused even though they are a plain positive number.
    QTest::newRow("nota alem de nove digitos")
        << QStringList{"--banco", b, "--modelo", "1", "--tipo", "R", "--notas", "99999999999999"} + periodo
        << "Número de nota inválido em --notas: 99999999999999";
    // Zero is refused and named alone, after the valid 12.
    QTest::newRow("nota zero") << QStringList{"--banco", b, "--modelo", "1", "--tipo", "R", "--notas", "12,0"} + periodo
                               << "Número de nota inválido em --notas: 0";
    QTest::newRow("periodo invertido") << QStringList{"--banco", b,          "--modelo",   "2",     "--empresa",
                                                      "1",       "--inicio", "31/03/2024", "--fim", "01/03/2024",
                                                      "--saida", "x.txt"}
                                       << "A Data Inicial é posterior à Data Final! Corrija o período.";
    // A trailing newline in a date is refused, and the message repeats the value with the newline
    // included.
    QTest::newRow("data com quebra de linha")
        << QStringList{"--banco",      b,       "--modelo",   "2",       "--empresa", "1", "--inicio",
                       "01/03/2024\n", "--fim", "31/03/2024", "--saida", "x.txt"}
        << "Data inicial inválida (dd/mm/aaaa): 01/03/2024\n";
    QTest::newRow("notas na inclusao") << QStringList{"--banco", b, "--modelo", "1", "--tipo", "I", "--notas", "12"} +
                                              periodo
                                       << "--notas só vale com --tipo R";
    // 31/02/2024 has the right shape but names no real day, so it is refused as invalid.
    QTest::newRow("data impossivel") << QStringList{"--banco", b,          "--modelo",   "2",     "--empresa",
                                                    "1",       "--inicio", "31/02/2024", "--fim", "31/03/2024",
                                                    "--saida", "x.txt"}
                                     << "Data inicial inválida (dd/mm/aaaa): 31/02/2024";
    // ISO form is refused; only dd/mm/aaaa is accepted, and the message names the final date
    // field.
    QTest::newRow("data iso") << QStringList{"--banco", b,          "--modelo",   "2",     "--empresa",
                                             "1",       "--inicio", "01/03/2024", "--fim", "2024-03-31",
                                             "--saida", "x.txt"}
                              << "Data final inválida (dd/mm/aaaa): 2024-03-31";
    QTest::newRow("empresa nao numerica")
        << QStringList{"--banco",    b,       "--modelo",   "2",       "--empresa", "um", "--inicio",
                       "01/03/2024", "--fim", "31/03/2024", "--saida", "x.txt"}
        << "Código de empresa inválido: um";
    // A prefix ending in --notas, so each row supplies just the notas value before the shared
    // tail.
    const QStringList retificacao{"--banco", b, "--modelo", "1", "--tipo", "R", "--notas"};
    // An empty entry between commas gets its own message with an example of the separator; the
    // next two rows check only the shorter prefix.
    QTest::newRow("nota vazia entre virgulas")
        << retificacao + QStringList{"1,,2"} + periodo
        << "Falta um número de nota em --notas: 1,,2 (separe os números com uma vírgula, ex.: 12,15)";
    QTest::newRow("virgula no fim") << retificacao + QStringList{"12,"} + periodo
                                    << "Falta um número de nota em --notas: 12,";
    QTest::newRow("virgula no inicio") << retificacao + QStringList{",12"} + periodo
                                       << "Falta um número de nota em --notas: ,12";
    // A value of one space counts as no notas at all and gets the same message as a missing
    // --notas.
    QTest::newRow("notas em branco") << retificacao + QStringList{" "} + periodo << "A retificação pede --notas";
    const QStringList semEmpresa{"--banco",    b,       "--modelo",   "2",       "--inicio",
                                 "01/03/2024", "--fim", "31/03/2024", "--saida", "x.txt"};
    // Company codes must be plain digits: a leading plus sign is refused.
    QTest::newRow("empresa com sinal") << semEmpresa + QStringList{"--empresa", "+1"}
                                       << "Código de empresa inválido: +1";
    // A leading space is refused too, and the message keeps it, which leaves two spaces after the
    // colon.
    QTest::newRow("empresa com espaco") << semEmpresa + QStringList{"--empresa", " 1"}
                                        << "Código de empresa inválido:  1";
    // An empty --saida value is a usage error, not a write failure.
    QTest::newRow("saida vazia") << QStringList{"--banco", b,          "--modelo",   "2",     "--empresa",
                                                "1",       "--inicio", "01/03/2024", "--fim", "31/03/2024",
                                                "--saida", ""}
                                 << "O arquivo de saída não foi indicado em --saida.";
    QTest::newRow("opcao desconhecida") << QStringList{"--banco", b, "--formato", "2"}
                                        << "Opção desconhecida: --formato";
    // An option at the end of the line with no value after it.
    QTest::newRow("valor faltando") << QStringList{"--banco"} << "Falta o valor de --banco";
  }
  void errosDeUso() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, motivo);
    const auto r = executa(argumentos);
    // Usage errors exit with 2. The reason starts standard error, the usage text follows it, and
    // standard output stays empty.
    QCOMPARE(r.codigo, 2);
    QVERIFY2(r.erro.startsWith(motivo), qPrintable(r.erro));
    QVERIFY(r.erro.contains(QStringLiteral("quarela-cli redf --banco PASTA --modelo 2")));
    QVERIFY(r.saida.isEmpty());
  }
};

QUARELA_TESTE(TesteCliREDF)
#include "tst_cliredf.moc"
