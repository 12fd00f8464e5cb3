/*
 * Data-driven Qt tests for spelling numbers out as upper-case Portuguese words. The centena rows
 * pass a three-digit text group straight to ExtensoCentena. The valor rows first parse decimal
 * text into Dinheiro with Arredondamento::Truncar, then spell the whole amount, currency words
 * included, with ValorPorExtenso. QtTest runs each slot once for every row that its _data slot
 * adds.
 */
#include "Testes.h"
#include "core/Extenso.h"

#include <QTest>

class TesteExtenso : public QObject {
  Q_OBJECT
private slots:
  void centena_data() {
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("215") << "215"
                         << "DUZENTOS E QUINZE";
    QTest::newRow("235") << "235"
                         << "DUZENTOS E TRINTA E CINCO";
    // Exactly one hundred is CEM, while 101 and 110 switch to CENTO followed by E and the rest.
    QTest::newRow("100") << "100"
                         << "CEM";
    QTest::newRow("101") << "101"
                         << "CENTO E UM";
    QTest::newRow("110") << "110"
                         << "CENTO E DEZ";
    // An all-zero group spells as nothing rather than ZERO; ZERO comes only from the whole-amount
    // path, as the valor row for 0 shows.
    QTest::newRow("000") << "000"
                         << "";
    QTest::newRow("007") << "007"
                         << "SETE";
    QTest::newRow("019") << "019"
                         << "DEZENOVE";
    QTest::newRow("090") << "090"
                         << "NOVENTA";
    QTest::newRow("999") << "999"
                         << "NOVECENTOS E NOVENTA E NOVE";
  }
  void centena() {
    QFETCH(QString, grupo);
    QFETCH(QString, esperado);
    QCOMPARE(ExtensoCentena(grupo), esperado);
  }

  void valor_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("1") << "1"
                       << "UM REAL";
    QTest::newRow("1500") << "1500"
                          << "UM MIL E QUINHENTOS REAIS";
    // With thousands, a lower group and cents all present, the groups are joined by a comma rather
    // than E; compare the 1500 row just above.
    QTest::newRow("1500,25") << "1500,25"
                             << "UM MIL, QUINHENTOS REAIS E VINTE E CINCO CENTAVOS";
    // Round millions take DE before REAIS; in 1000001 below a lower group follows, so DE is
    // dropped and E UM is added instead.
    QTest::newRow("2000000") << "2000000"
                             << "DOIS MILHOES DE REAIS";
    // Below one real only the cents are spelled, with no REAIS, and one cent uses the singular
    // CENTAVO.
    QTest::newRow("0,01") << "0,01"
                          << "UM CENTAVO";
    QTest::newRow("100") << "100"
                         << "CEM REAIS";
    QTest::newRow("101") << "101"
                         << "CENTO E UM REAIS";
    QTest::newRow("1000000") << "1000000"
                             << "UM MILHAO DE REAIS";
    QTest::newRow("1000001") << "1000001"
                             << "UM MILHAO E UM REAIS";
    QTest::newRow("0,5") << "0,5"
                         << "CINQUENTA CENTAVOS";
    QTest::newRow("0") << "0"
                       << "ZERO";
    QTest::newRow("1,01") << "1,01"
                          << "UM REAL E UM CENTAVO";
    QTest::newRow("1000") << "1000"
                          << "UM MIL REAIS";
    QTest::newRow("2000000,10") << "2000000,10"
                                << "DOIS MILHOES DE REAIS E DEZ CENTAVOS";
    QTest::newRow("1 bilhao") << "1000000000"
                              << "UM BILHAO DE REAIS";
    QTest::newRow("bilhoes e mais") << "2003004005,06"
                                    << "DOIS BILHOES, TRES MILHOES, QUATRO MIL, CINCO REAIS E SEIS CENTAVOS";
    QTest::newRow("negativo usa o valor absoluto") << "-12"
                                                   << "DOZE REAIS";
    QTest::newRow("arredondado a centavos") << "3,009"
                                            << "TRES REAIS E UM CENTAVO";
    QTest::newRow("menos de meio centavo") << "0,004"
                                           << "ZERO";
  }
  void valor() {
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    // deTexto gives a result that tests false when the text does not parse, so the QVERIFY stops
    // the row before the dereference.
    const auto dinheiro = Dinheiro::deTexto(valor, Arredondamento::Truncar);
    QVERIFY(dinheiro);
    QCOMPARE(ValorPorExtenso(*dinheiro), esperado);
  }
};

QUARELA_TESTE(TesteExtenso)
#include "tst_extenso.moc"
