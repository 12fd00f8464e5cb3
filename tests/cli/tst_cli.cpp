#include "ExecutaCli.h"
#include "Testes.h"

#include <QProcess>
#include <QTest>

class TesteCli : public QObject {
  Q_OBJECT
private slots:
  void valida_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("saida");
    QTest::newRow("cpf com pontuacao") << QStringList{"valida", "cpf", "529.982.247-25"} << 0 << "valido\n";
    QTest::newRow("cpf errado") << QStringList{"valida", "cpf", "529.982.247-24"} << 1 << "invalido\n";
    QTest::newRow("cpf curto") << QStringList{"valida", "cpf", "52998224725 1"} << 1 << "invalido\n";
    QTest::newRow("cnpj") << QStringList{"valida", "cnpj", "11.222.333/0001-81"} << 0 << "valido\n";
    QTest::newRow("cnpj com 13 digitos") << QStringList{"valida", "cnpj", "1122233300018"} << 1 << "invalido\n";
    QTest::newRow("cnpj com letras") << QStringList{"valida", "cnpj", "12.ABC.345/01DE-35"} << 0 << "valido\n";
    QTest::newRow("cnpj com letras minusculas") << QStringList{"valida", "cnpj", "12abc34501de35"} << 0 << "valido\n";
    QTest::newRow("cnpj com letras errado") << QStringList{"valida", "cnpj", "12.ABC.345/01DE-36"} << 1 << "invalido\n";
    QTest::newRow("cnpj com letra no controle")
        << QStringList{"valida", "cnpj", "12.ABC.345/01DE-3A"} << 1 << "invalido\n";
    QTest::newRow("ie sp") << QStringList{"valida", "ie", "SP", "110.042.490.114"} << 0 << "valido\n";
    QTest::newRow("ie sp errada") << QStringList{"valida", "ie", "SP", "110.042.490.115"} << 1 << "invalido\n";
    QTest::newRow("ie isento") << QStringList{"valida", "ie", "AL", "ISENTO"} << 0 << "valido\n";
    QTest::newRow("ie sp rural") << QStringList{"valida", "ie", "SP", "P-01100424.3/002"} << 0 << "valido\n";
  }
  void valida() {
    QFETCH(QStringList, argumentos);
    QFETCH(int, codigo);
    QFETCH(QString, saida);
    const auto resultado = executaCli(argumentos);
    QCOMPARE(resultado.saida, saida);
    QCOMPARE(resultado.codigo, codigo);
  }

  void extenso_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("saida");
    QTest::newRow("milhar com ponto") << "1.500,25"
                                      << "UM MIL, QUINHENTOS REAIS E VINTE E CINCO CENTAVOS\n";
    QTest::newRow("sem ponto") << "1500,25"
                               << "UM MIL, QUINHENTOS REAIS E VINTE E CINCO CENTAVOS\n";
    QTest::newRow("inteiro") << "1"
                             << "UM REAL\n";
    QTest::newRow("maximo") << "999.999.999.999,99"
                            << "NOVECENTOS E NOVENTA E NOVE BILHOES, NOVECENTOS E NOVENTA E NOVE MILHOES, "
                               "NOVECENTOS E NOVENTA E NOVE MIL, NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E "
                               "NOVE CENTAVOS\n";
  }
  void extenso() {
    QFETCH(QString, valor);
    QFETCH(QString, saida);
    const auto resultado = executaCli({QStringLiteral("extenso"), valor});
    QCOMPARE(resultado.saida, saida);
    QCOMPARE(resultado.codigo, 0);
  }

  void usoErrado_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::newRow("nada") << QStringList{};
    QTest::newRow("comando desconhecido") << QStringList{"ajuda"};
    QTest::newRow("valida sem numero") << QStringList{"valida", "cpf"};
    QTest::newRow("valida tipo desconhecido") << QStringList{"valida", "rg", "123"};
    QTest::newRow("uf minuscula") << QStringList{"valida", "ie", "sp", "110042490114"};
    QTest::newRow("extenso com ponto decimal") << QStringList{"extenso", "1500.25"};
    QTest::newRow("extenso com tres casas") << QStringList{"extenso", "1,005"};
    QTest::newRow("extenso negativo") << QStringList{"extenso", "-5"};
    QTest::newRow("extenso grupo mal formado") << QStringList{"extenso", "1.50,00"};
    QTest::newRow("extenso acima do limite") << QStringList{"extenso", "1.000.000.000.000"};
    QTest::newRow("extenso palavra") << QStringList{"extenso", "dez"};
    QTest::newRow("extenso com quebra de linha") << QStringList{"extenso", "12\n"};
    QTest::newRow("uf com quebra de linha") << QStringList{"valida", "ie", "SP\n", "110042490114"};
  }
  void usoErrado() {
    QFETCH(QStringList, argumentos);
    const auto resultado = executaCli(argumentos);
    QCOMPARE(resultado.codigo, 2);
    QVERIFY(resultado.saida.isEmpty());
    QVERIFY(resultado.erro.contains(QStringLiteral("Uso:")));
  }
};

QUARELA_TESTE(TesteCli)
#include "tst_cli.moc"
