// quarela-cli's own conventions: validations, amounts in words, usage errors, refusals, --help and --version.
#include "ExecutaCli.h"
#include "Testes.h"
#include "Versao.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Data-driven QTest cases for the command-line program: each slot ending in _data fills a table of
// named rows, and QTest runs the matching slot once per row, reading the columns back with QFETCH.
// Every check starts the program through executaCli and inspects its output text, its error text
// and its exit code.
class TesteCli : public QObject {
  Q_OBJECT
private slots:
  // For valida, exit code 0 comes with the text "valido" and exit code 1 with "invalido". A number
  // that is well formed as an argument but wrong in its digits or length is answered as invalido,
  // not as a usage error.
  void valida_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("saida");
    // Dots and the hyphen are accepted and ignored, so the punctuated and the bare forms of a
    // number give the same answer.
    QTest::newRow("cpf com pontuacao") << QStringList{"valida", "cpf", "529.982.247-25"} << 0 << "valido\n";
    QTest::newRow("cpf errado") << QStringList{"valida", "cpf", "529.982.247-24"} << 1 << "invalido\n";
    QTest::newRow("cpf curto") << QStringList{"valida", "cpf", "52998224725 1"} << 1 << "invalido\n";
    QTest::newRow("cnpj") << QStringList{"valida", "cnpj", "11.222.333/0001-81"} << 0 << "valido\n";
    QTest::newRow("cnpj com 13 digitos") << QStringList{"valida", "cnpj", "1122233300018"} << 1 << "invalido\n";
    // Letters are accepted in the first twelve positions of a CNPJ, and the lowercase row below
    // shows they are matched regardless of case.
    QTest::newRow("cnpj com letras") << QStringList{"valida", "cnpj", "12.ABC.345/01DE-35"} << 0 << "valido\n";
    QTest::newRow("cnpj com letras minusculas") << QStringList{"valida", "cnpj", "12abc34501de35"} << 0 << "valido\n";
    QTest::newRow("cnpj com letras errado") << QStringList{"valida", "cnpj", "12.ABC.345/01DE-36"} << 1 << "invalido\n";
    // A letter in the last two positions makes the number invalid with exit code 1, rather than
    // causing a usage error.
    QTest::newRow("cnpj com letra no controle")
        << QStringList{"valida", "cnpj", "12.ABC.345/01DE-3A"} << 1 << "invalido\n";
    QTest::newRow("ie sp") << QStringList{"valida", "ie", "SP", "110.042.490.114"} << 0 << "valido\n";
    QTest::newRow("ie sp errada") << QStringList{"valida", "ie", "SP", "110.042.490.115"} << 1 << "invalido\n";
    // ISENTO is accepted as a valid state registration, here for AL.
    QTest::newRow("ie isento") << QStringList{"valida", "ie", "AL", "ISENTO"} << 0 << "valido\n";
    // The SP rural form, with its P- prefix, slashes and dots, is also accepted.
    QTest::newRow("ie sp rural") << QStringList{"valida", "ie", "SP", "P-01100424.3/002"} << 0 << "valido\n";
  }
  // The output is compared exactly, including the trailing newline, so any extra or missing line
  // break fails the row.
  void valida() {
    QFETCH(QStringList, argumentos);
    QFETCH(int, codigo);
    QFETCH(QString, saida);
    const auto resultado = executaCli(argumentos);
    QCOMPARE(resultado.saida, saida);
    QCOMPARE(resultado.codigo, codigo);
  }

  // The amount uses a comma for the decimal part, and the dot as thousands separator is optional.
  // The words come out in upper case on one line.
  void extenso_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("saida");
    QTest::newRow("milhar com ponto") << "1.500,25"
                                      << "UM MIL, QUINHENTOS REAIS E VINTE E CINCO CENTAVOS\n";
    QTest::newRow("sem ponto") << "1500,25"
                               << "UM MIL, QUINHENTOS REAIS E VINTE E CINCO CENTAVOS\n";
    // With no decimal part, the centavos clause is left out and the singular REAL is used.
    QTest::newRow("inteiro") << "1"
                             << "UM REAL\n";
    // This is the largest amount accepted; the usoErrado row "extenso acima do limite" checks that
    // the next thousand is refused.
    QTest::newRow("maximo") << "999.999.999.999,99"
                            << "NOVECENTOS E NOVENTA E NOVE BILHOES, NOVECENTOS E NOVENTA E NOVE MILHOES, "
                               "NOVECENTOS E NOVENTA E NOVE MIL, NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E "
                               "NOVE CENTAVOS\n";
  }
  // Every extenso row expects success, since rejected amounts are covered by usoErrado.
  void extenso() {
    QFETCH(QString, valor);
    QFETCH(QString, saida);
    const auto resultado = executaCli({QStringLiteral("extenso"), valor});
    QCOMPARE(resultado.saida, saida);
    QCOMPARE(resultado.codigo, 0);
  }

  // Every row here must end with exit code 2, print nothing on standard output and show the usage
  // text.
  void usoErrado_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::newRow("nada") << QStringList{};
    QTest::newRow("comando desconhecido") << QStringList{"ajuda"};
    QTest::newRow("valida sem numero") << QStringList{"valida", "cpf"};
    QTest::newRow("valida tipo desconhecido") << QStringList{"valida", "rg", "123"};
    // Unlike CNPJ letters, the state code is case-sensitive: "sp" is a usage error, not an invalid
    // registration.
    QTest::newRow("uf minuscula") << QStringList{"valida", "ie", "sp", "110042490114"};
    // A dot is read only as a thousands separator, so "1500.25" is refused instead of being taken
    // as 1500 and 25 centavos.
    QTest::newRow("extenso com ponto decimal") << QStringList{"extenso", "1500.25"};
    QTest::newRow("extenso com tres casas") << QStringList{"extenso", "1,005"};
    QTest::newRow("extenso negativo") << QStringList{"extenso", "-5"};
    // Each group after a thousands dot must have exactly three digits; "1.50,00" has two.
    QTest::newRow("extenso grupo mal formado") << QStringList{"extenso", "1.50,00"};
    QTest::newRow("extenso acima do limite") << QStringList{"extenso", "1.000.000.000.000"};
    QTest::newRow("extenso palavra") << QStringList{"extenso", "dez"};
    // A trailing newline inside the argument is not trimmed away, so the amount is refused. The
    // last row checks the same for the state code.
    QTest::newRow("extenso com quebra de linha") << QStringList{"extenso", "12\n"};
    QTest::newRow("uf com quebra de linha") << QStringList{"valida", "ie", "SP\n", "110042490114"};
  }
  // The usage check only looks for "Uso:" anywhere in the error text, so a specific reason may
  // come before it.
  void usoErrado() {
    QFETCH(QStringList, argumentos);
    const auto resultado = executaCli(argumentos);
    QCOMPARE(resultado.codigo, 2);
    QVERIFY(resultado.saida.isEmpty());
    QVERIFY(resultado.erro.contains(QStringLiteral("Uso:")));
  }

  // A folder or database that is not there is a refusal: the reason alone on one line, exit 1, no usage text.
  void recusas_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("erro");
    // This path is assumed to be absent on the test machine; every row relies on that.
    const QString pasta = QStringLiteral("/nao/existe");
    // Commands that open an existing database name the missing file, which is the folder plus
    // "/Dados.db". criar-banco, backup, restaurar and importar-ibpt name the folder itself.
    const QString banco = QStringLiteral("Banco de dados não encontrado: /nao/existe/Dados.db\n");
    const QStringList periodo{"--inicio", "01/03/2024", "--fim", "31/03/2024"};
    QTest::newRow("criar-banco") << QStringList{"criar-banco", pasta} << "Pasta inexistente: /nao/existe\n";
    QTest::newRow("backup") << QStringList{"backup", "--banco", pasta, "--saida", "x.bkp"}
                            << "Pasta inexistente: /nao/existe\n";
    QTest::newRow("restaurar") << QStringList{"restaurar", "--banco", pasta, "--arquivo", "x.bkp"}
                               << "Pasta inexistente: /nao/existe\n";
    QTest::newRow("importar-ibpt") << QStringList{"importar-ibpt", "--banco", pasta, "--arquivo", "x.csv"}
                                   << "Pasta inexistente: /nao/existe\n";
    QTest::newRow("redf") << QStringList{"redf", "--banco", pasta, "--modelo", "2", "--empresa", "1"} + periodo +
                                 QStringList{"--saida", "x.txt"}
                          << banco;
    QTest::newRow("pelorio") << QStringList{"pelorio", "--banco", pasta,     "--empresa", "1",
                                            "--mes",   "03/2024", "--saida", "x.txt"}
                             << banco;
    QTest::newRow("contmatic") << QStringList{"contmatic", "--banco", pasta, "--empresa", "1"} + periodo +
                                      QStringList{"--saida", "x.txt"}
                               << banco;
    // --saida names a folder that exists, so the missing database is the only thing that can cause
    // the refusal.
    QTest::newRow("ecf") << QStringList{"ecf", "--banco", pasta, "--empresa", "1", "--ecf", "1"} + periodo +
                                QStringList{"--saida", "/tmp"}
                         << banco;
    QTest::newRow("ecf sem pasta de saida") // "@banco": a folder with a database
        << QStringList{"ecf", "--banco", "@banco", "--empresa", "1", "--ecf", "1"} + periodo +
               QStringList{"--saida", pasta}
        << "Pasta de saída inexistente: /nao/existe\n";
    QTest::newRow("relatorio") << QStringList{"relatorio", "cupons", "--banco", pasta} + periodo +
                                      QStringList{"--pdf", "x.pdf"}
                               << banco;
  }
  void recusas() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, erro);
    // A fresh temporary folder is made for every row and removed when the slot returns; only rows
    // holding "@banco" use it.
    QTemporaryDir banco;
    if (argumentos.contains(QStringLiteral("@banco"))) {
      // If creating the database fails, the row stops here instead of checking a refusal for the
      // wrong reason.
      QCOMPARE(executaCli({QStringLiteral("criar-banco"), banco.path()}).codigo, 0);
      argumentos.replace(argumentos.indexOf(QStringLiteral("@banco")), banco.path());
    }
    const auto resultado = executaCli(argumentos);
    // An exact comparison proves the error text is the one-line reason alone, with no usage text
    // after it.
    QCOMPARE(resultado.erro, erro);
    QCOMPARE(resultado.codigo, 1);
    QVERIFY(resultado.saida.isEmpty());
  }

  // An empty name for what a command writes is a usage error saying so, never a cancellation; nothing is written.
  void destinoVazio_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("motivo");
    // The period is valid, so an empty destination is the only error in each row.
    const QStringList periodo{"--inicio", "01/03/2024", "--fim", "31/03/2024"};
    const QString arquivo = QStringLiteral("O arquivo de saída não foi indicado em --saida.");
    QTest::newRow("pelorio") << QStringList{"pelorio", "--banco", "@banco",  "--empresa", "1",
                                            "--mes",   "03/2024", "--saida", ""}
                             << arquivo;
    QTest::newRow("contmatic") << QStringList{"contmatic", "--banco", "@banco", "--empresa", "1"} + periodo +
                                      QStringList{"--saida", ""}
                               << arquivo;
    QTest::newRow("redf") << QStringList{"redf", "--banco", "@banco", "--modelo", "2", "--empresa", "1"} + periodo +
                                 QStringList{"--saida", ""}
                          << arquivo;
    // ecf writes into a folder, so its reason names a folder where the other commands name a file.
    QTest::newRow("ecf") << QStringList{"ecf", "--banco", "@banco", "--empresa", "1", "--ecf", "1"} + periodo +
                                QStringList{"--saida", ""}
                         << "A pasta de saída não foi indicada em --saida.";
    QTest::newRow("backup") << QStringList{"backup", "--banco", "@banco", "--saida", ""} << arquivo;
    // relatorio takes its destination from --pdf, and the reason names that option.
    QTest::newRow("relatorio") << QStringList{"relatorio", "cupons", "--banco", "@banco"} + periodo +
                                      QStringList{"--pdf", ""}
                               << "O arquivo de saída não foi indicado em --pdf.";
  }
  void destinoVazio() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, motivo);
    // Every row in destinoVazio_data must hold "@banco", because the replacement below assumes it
    // is present.
    QTemporaryDir banco;
    QCOMPARE(executaCli({QStringLiteral("criar-banco"), banco.path()}).codigo, 0);
    argumentos.replace(argumentos.indexOf(QStringLiteral("@banco")), banco.path());
    // The folder listing is taken after the database exists, so the final comparison catches any
    // file the command writes despite refusing.
    const QStringList antes = QDir(banco.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const auto resultado = executaCli(argumentos);
    // The reason must be the first line, followed by the usage text. QVERIFY2 prints the actual
    // error text when the check fails.
    QVERIFY2(resultado.erro.startsWith(motivo + u'\n'), qPrintable(resultado.erro));
    QVERIFY(resultado.erro.contains(QStringLiteral("Uso:")));
    QCOMPARE(resultado.codigo, 2);
    QVERIFY(resultado.saida.isEmpty());
    QCOMPARE(QDir(banco.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
  }

  // Asked for, the usage text and the version go to standard output and end with success.
  void ajudaEVersao() {
    // "nada" is not a command, so its error text is the usage text. It serves as the reference for
    // what --help must print.
    const auto uso = executaCli({QStringLiteral("nada")});
    QCOMPARE(uso.codigo, 2);
    for (const QString &ajuda : {QStringLiteral("--help"), QStringLiteral("-h")}) {
      const auto resultado = executaCli({ajuda});
      QCOMPARE(resultado.codigo, 0);
      QVERIFY(resultado.erro.isEmpty());
      // The help output must match, character for character, the usage text printed on a usage
      // error.
      QCOMPARE(resultado.saida, uso.erro);
      // Each command must appear as "quarela-cli <command> " in the help, so dropping one from the
      // usage text fails with that command's name.
      for (const char *comando : {"valida", "extenso", "criar-banco", "redf", "pelorio", "contmatic", "ecf",
                                  "gerar-chave", "backup", "restaurar", "importar-ibpt", "relatorio"})
        QVERIFY2(resultado.saida.contains(QStringLiteral("quarela-cli %1 ").arg(QLatin1String(comando))), comando);
    }
    const auto versao = executaCli({QStringLiteral("--version")});
    QCOMPARE(versao.codigo, 0);
    QVERIFY(versao.erro.isEmpty());
    // QUARELA_VERSAO is joined to the literals at compile time, so it must expand to a string
    // literal.
    QCOMPARE(versao.saida, QStringLiteral("quarela-cli " QUARELA_VERSAO "\n"));
    // With anything else they are a usage error.
    const auto junto = executaCli({QStringLiteral("--version"), QStringLiteral("valida")});
    // --version followed by another argument gives exit code 2 and nothing on standard output.
    QCOMPARE(junto.codigo, 2);
    QVERIFY(junto.saida.isEmpty());
  }
};

QUARELA_TESTE(TesteCli)
#include "tst_cli.moc"
