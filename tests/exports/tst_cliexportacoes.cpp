/*
 * Runs the command-line program through executaCli with its pelorio and contmatic subcommands,
 * pointed at the folder of the fixture database. Each run's exit code, printed output and written
 * file are checked. A success prints a fixed message, exits with 0 and writes the same bytes as
 * the expected file, apart from the Pelorio header's generation time. Runs with nothing to export
 * or a refused target exit with 1. Usage errors exit with 2 and print their reason as the first
 * line of the error output. No refused run leaves a file.
 */
#include "BancoTeste.h"
#include "ExecutaCli.h"
#include "FixturasExportacoes.h"
#include "Testes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TesteCliExportacoes : public QObject {
  Q_OBJECT

  BancoTeste m_banco;
  QTemporaryDir m_saida;

private slots:
  void initTestCase() {
    QVERIFY(m_banco.ok());
    QVERIFY(preparaExportacoes(m_banco));
  }

  void geraOsArquivos_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("esperado");
    // Contmatic takes --inicio and --fim as dd/MM/yyyy; Pelorio takes --mes as MM/yyyy.
    QTest::newRow("contmatic") << QStringList{"contmatic",  "--empresa", "1",         "--inicio",
                                              "01/03/2024", "--fim",     "31/03/2024"}
                               << "contmatic-marco.txt";
    QTest::newRow("pelorio só cupons") << QStringList{"pelorio", "--empresa", "1", "--mes", "04/2024"}
                                       << "pelorio-abril-cupons.txt";
  }
  void geraOsArquivos() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, esperado);
    const QString saida = m_saida.filePath(esperado);
    // --banco and --saida are appended to every row, so the data rows hold only the subcommand's
    // own options.
    const auto r = executaCli(argumentos + QStringList{"--banco", m_banco.pasta(), "--saida", saida});
    QCOMPARE(r.saida, QStringLiteral("Geração concluída com sucesso!\n"));
    QCOMPARE(r.codigo, 0);
    QByteArray obtido = leArquivoExportado(saida);
    QByteArray modelo = esperadoExportacao(esperado);
    // The first 63 bytes must match exactly. The 14 bytes after them, where the run writes its own
    // time, are removed from both before the full comparison.
    if (esperado.startsWith(u"pelorio")) { // the time of generation in the header is the run's own
      QCOMPARE(obtido.left(63), modelo.left(63));
      obtido.remove(63, 14);
      modelo.remove(63, 14);
    }
    QCOMPARE(obtido, modelo);
  }

  void recusasEUso_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    // Nothing to export exits with 1. Malformed or missing options and an inverted period exit
    // with 2.
    QTest::newRow("pelorio sem lançamentos") << QStringList{"pelorio", "--empresa", "1", "--mes", "05/2024"} << 1
                                             << "Não existem lançamentos da empresa selecionada no período informado!";
    QTest::newRow("contmatic só modelo 2")
        << QStringList{"contmatic", "--empresa", "2", "--inicio", "01/03/2024", "--fim", "31/03/2024"} << 1
        << "Não existem Notas Fiscais no período informado!";
    QTest::newRow("mês inválido") << QStringList{"pelorio", "--empresa", "1", "--mes", "13/2024"} << 2
                                  << "Mês inválido (mm/aaaa): 13/2024";
    QTest::newRow("falta o mês") << QStringList{"pelorio", "--empresa", "1"} << 2 << "Falta a opção --mes";
    QTest::newRow("período invertido") << QStringList{"contmatic",  "--empresa", "1",         "--inicio",
                                                      "31/03/2024", "--fim",     "01/03/2024"}
                                       << 2 << "A Data Inicial é posterior à Data Final! Corrija o período.";
    QTest::newRow("empresa inválida") << QStringList{"pelorio", "--empresa", "x", "--mes", "03/2024"} << 2
                                      << "Código de empresa inválido: x";
  }
  void recusasEUso() {
    QFETCH(QStringList, argumentos);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    const QString saida = m_saida.filePath(QStringLiteral("recusa.txt"));
    const auto r = executaCli(argumentos + QStringList{"--banco", m_banco.pasta(), "--saida", saida});
    QCOMPARE(r.codigo, codigo);
    // The message may be printed to standard output or to the error output, so both are searched.
    QVERIFY2((r.saida + r.erro).contains(mensagem), qPrintable(r.saida + r.erro));
    // A refused run must not create the output file.
    QVERIFY(!QFile::exists(saida));
  }

  // Hostile arguments: a company code with a sign or a space (refused as the ecf command refuses it) and an empty
  // output file are usage errors, and nothing is written.
  void entradasHostis_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("motivo");
    const QStringList pelorio{"pelorio", "--mes", "03/2024"};
    const QStringList contmatic{"contmatic", "--inicio", "01/03/2024", "--fim", "31/03/2024"};
    // Each hostile case is generated for both subcommands. "SAIDA" is a placeholder replaced in
    // the test by a path in a fresh temporary folder.
    for (const auto &[nome, comando] : {std::pair{"pelorio", pelorio}, std::pair{"contmatic", contmatic}}) {
      QTest::addRow("%s empresa com sinal", nome)
          << comando + QStringList{"--empresa", "+1", "--saida", "SAIDA"} << "Código de empresa inválido: +1";
      QTest::addRow("%s empresa com espaço", nome)
          << comando + QStringList{"--empresa", " 1", "--saida", "SAIDA"} << "Código de empresa inválido:  1";
      QTest::addRow("%s empresa com espaço no fim", nome)
          << comando + QStringList{"--empresa", "1 ", "--saida", "SAIDA"} << "Código de empresa inválido: 1 ";
      QTest::addRow("%s saída vazia", nome) << comando + QStringList{"--empresa", "1", "--saida", ""}
                                            << "O arquivo de saída não foi indicado em --saida.";
    }
  }
  void entradasHostis() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, motivo);
    QTemporaryDir pasta;
    // The empty --saida row has no placeholder, so its argument stays empty.
    argumentos.replaceInStrings(QStringLiteral("SAIDA"), pasta.filePath(QStringLiteral("saida.txt")));
    const auto r = executaCli(argumentos + QStringList{"--banco", m_banco.pasta()});
    QCOMPARE(r.codigo, 2);
    // The reason must be the first line of the error output. It must not be reported as a
    // cancelled generation, so an empty --saida is not treated like a dialog left empty.
    QVERIFY2(r.erro.startsWith(motivo + u'\n'), qPrintable(r.erro));
    QVERIFY(!r.erro.contains(QStringLiteral("Geração cancelada")));
    QVERIFY(r.saida.isEmpty());
    // The row's own folder must stay empty, so nothing at all was written.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  }

  // The database itself as the target: refused, the database unchanged.
  void destinoBanco() {
    // The database file's bytes are read before the run and must be identical after it.
    const QByteArray antes = leArquivoExportado(m_banco.arquivo());
    const auto r = executaCli(
        {"pelorio", "--banco", m_banco.pasta(), "--empresa", "1", "--mes", "03/2024", "--saida", m_banco.arquivo()});
    QCOMPARE(r.codigo, 1);
    QVERIFY(!r.erro.isEmpty());
    QCOMPARE(leArquivoExportado(m_banco.arquivo()), antes);
  }
};

QUARELA_TESTE(TesteCliExportacoes)
#include "tst_cliexportacoes.moc"
