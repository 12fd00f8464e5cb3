/*
 * Checks Dinheiro, a fixed-point money value, and the Decimal it converts from. It covers rounding
 * in three modes, exact addition and subtraction, multiplication and percentages that round once,
 * conversion from double through its shortest decimal form, rejection of bad text, and formatting.
 * Values are stored as whole ten-thousandths: bruto() of 1.234,50 is 12345000. Texts use a comma
 * for decimals and a dot for thousands.
 */
#include "Testes.h"
#include "core/Dinheiro.h"

#include <QTest>

// Registers Arredondamento so it can be used as a QTest column type and a QFETCH target.
Q_DECLARE_METATYPE(Arredondamento)

namespace {
// The optional is dereferenced without a check, so every literal passed here must parse.
Dinheiro reais(const char *texto) { return *Dinheiro::deTexto(QString::fromUtf8(texto), Arredondamento::Truncar); }
} // namespace

class TesteDinheiro : public QObject {
  Q_OBJECT
private slots:
  void arredondamento_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<Arredondamento>("modo");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("esperado");
    const auto par = Arredondamento::MeioParaPar;
    const auto longe = Arredondamento::MeioAfastandoDoZero;
    const auto trunca = Arredondamento::Truncar;
    // 1,005 lies exactly halfway at 2 decimals: half-to-even keeps the even 0 (1,00),
    // half-away-from-zero gives 1,01, and truncation drops the 5.
    QTest::newRow("1,005 meio para par") << "1,005" << par << 2 << "1,0000";
    QTest::newRow("1,005 meio longe do zero") << "1,005" << longe << 2 << "1,0100";
    QTest::newRow("1,005 truncado") << "1,005" << trunca << 2 << "1,0000";
    // Half-to-even depends on the kept digit: 2,675 goes up to the even 8, while 2,665 stays at
    // the even 6.
    QTest::newRow("2,675 meio para par") << "2,675" << par << 2 << "2,6800";
    QTest::newRow("2,675 meio longe do zero") << "2,675" << longe << 2 << "2,6800";
    QTest::newRow("2,665 meio para par") << "2,665" << par << 2 << "2,6600";
    QTest::newRow("-1,005 meio para par") << "-1,005" << par << 2 << "-1,0000";
    QTest::newRow("-1,005 meio longe do zero") << "-1,005" << longe << 2 << "-1,0100";
    QTest::newRow("-1,009 truncado") << "-1,009" << trunca << 2 << "-1,0000";
    // At 0 decimals -2,5 becomes -2 to even and -3 away from zero, so negatives mirror positives.
    QTest::newRow("-2,5 meio para par a 0") << "-2,5" << par << 0 << "-2,0000";
    QTest::newRow("-2,5 meio longe a 0") << "-2,5" << longe << 0 << "-3,0000";
    // 1,00501 is just over half, so even half-to-even rounds up. It has five decimals, so only the
    // Decimal path below checks it.
    QTest::newRow("acima da metade") << "1,00501" << par << 2 << "1,0100";
    QTest::newRow("4 casas inalterado") << "7,1234" << par << 4 << "7,1234";
  }
  void arredondamento() {
    QFETCH(QString, valor);
    QFETCH(Arredondamento, modo);
    QFETCH(int, casas);
    QFETCH(QString, esperado);
    // Five or more decimals in the text: rounding to 4 first must not decide the result.
    const auto exato = Decimal::deTexto(valor);
    QVERIFY(exato);
    const auto arredondado = exato->arredondado(casas, modo);
    // paraTexto(4) always prints four decimals, so 1,01 appears as "1,0100".
    QCOMPARE(Dinheiro::deDecimal(arredondado, modo)->paraTexto(4), esperado);
    // A value with at most four decimals fits Dinheiro exactly, and rounding after the conversion
    // must agree with rounding the Decimal first.
    if (exato->casas <= 4)
      QCOMPARE(Dinheiro::deDecimal(*exato, modo)->arredondado(casas, modo).paraTexto(4), esperado);
  }

  void somaESubtracaoExatas() {
    Dinheiro total;
    // Ten additions of 0,1 (1000 units each) reach exactly 10000 units, that is 1, because no
    // binary fraction is involved.
    for (int i = 0; i < 10; ++i)
      total += reais("0,1");
    QCOMPARE(total, Dinheiro::deReais(1));
    QCOMPARE(reais("1234,5") - reais("0,0001"), reais("1234,4999"));
    QCOMPARE((-reais("3,5")).absoluto(), reais("3,5"));
    QVERIFY(reais("0,0001") > Dinheiro());
    // Thousands dots are accepted on input, and 1234,50 is stored as 12345000 units of 0,0001.
    QCOMPARE(reais("1.234,50").bruto(), qint64(12345000));
  }

  void multiplicacaoArredondaUmaVez_data() {
    QTest::addColumn<QString>("preco");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<int>("casas");
    QTest::addColumn<Arredondamento>("modo");
    QTest::addColumn<QString>("esperado");
    // The product is rounded once, to `casas` decimals: 12,3456 × 10 = 123,456, which stays
    // 123,456 at 4 decimals and becomes 123,46 at 2.
    QTest::newRow("10 x 12,3456") << "12,3456" << 10.0 << 4 << Arredondamento::MeioAfastandoDoZero << "123,4560";
    QTest::newRow("10 x 12,3456 a 2") << "12,3456" << 10.0 << 2 << Arredondamento::MeioAfastandoDoZero << "123,4600";
    QTest::newRow("2,675 x 1 truncado") << "2,675" << 1.0 << 2 << Arredondamento::Truncar << "2,6700";
    // The quantity 0,1 is taken at its decimal value, so 3,35 × 0,1 = 0,335 exactly, a half that
    // becomes 0,34 in both modes because 4 is even.
    QTest::newRow("0,1 de quantidade exata") << "3,35" << 0.1 << 2 << Arredondamento::MeioAfastandoDoZero << "0,3400";
    QTest::newRow("0,1 meio para par") << "3,35" << 0.1 << 2 << Arredondamento::MeioParaPar << "0,3400";
    // 0,33 × 1,5 = 0,495. The kept 9 is odd, so half-to-even also rounds up to 0,50.
    QTest::newRow("1,5 x 0,33 par") << "0,33" << 1.5 << 2 << Arredondamento::MeioParaPar << "0,5000";
    QTest::newRow("1,5 x 0,33 longe") << "0,33" << 1.5 << 2 << Arredondamento::MeioAfastandoDoZero << "0,5000";
    // 3 × 1,115 = 3,345 exactly, which rounds to the even 3,34.
    QTest::newRow("3 x 1,115 a 2") << "1,115" << 3.0 << 2 << Arredondamento::MeioParaPar << "3,3400";
    // -2,01 × 0,5 = -1,005, which becomes -1,01 away from zero.
    QTest::newRow("negativa") << "-2,01" << 0.5 << 2 << Arredondamento::MeioAfastandoDoZero << "-1,0100";
  }
  void multiplicacaoArredondaUmaVez() {
    QFETCH(QString, preco);
    QFETCH(double, quantidade);
    QFETCH(int, casas);
    QFETCH(Arredondamento, modo);
    QFETCH(QString, esperado);
    const auto fator = Decimal::deDouble(quantidade);
    QVERIFY(fator);
    QCOMPARE(reais(qPrintable(preco)).vezes(*fator, casas, modo).paraTexto(4), esperado);
  }

  void percentual() {
    // 123,456 at 18 % is 22,22208: to 4 decimals 22,2221.
    const auto base = reais("123,456");
    QCOMPARE(base.percentual(*Decimal::deDouble(18), 4, Arredondamento::MeioAfastandoDoZero), reais("22,2221"));
    // 123,456 × 33,33 % = 41,1478848, which is 41,15 at 2 decimals.
    QCOMPARE(base.percentual(*Decimal::deDouble(33.33), 2, Arredondamento::MeioAfastandoDoZero), reais("41,15"));
  }

  void deDoubleUsaFormaDecimalMaisCurta() {
    // 2.675 is 2.67499999... in binary; its shortest decimal form is 2.675.
    QCOMPARE(Dinheiro::deDouble(2.675, Arredondamento::MeioAfastandoDoZero)
                 ->arredondado(2, Arredondamento::MeioAfastandoDoZero),
             reais("2,68"));
    // 0,00005 is half the smallest unit: away from zero it becomes 0,0001, and to even it becomes
    // 0.
    QCOMPARE(Dinheiro::deDouble(0.00005, Arredondamento::MeioAfastandoDoZero), reais("0,0001"));
    QCOMPARE(Dinheiro::deDouble(0.00005, Arredondamento::MeioParaPar), Dinheiro());
    QCOMPARE(Dinheiro::deDouble(1e-30, Arredondamento::MeioParaPar), Dinheiro());
    // Infinity and 1e300 cannot be held in the integer store, so the conversion gives an empty
    // result instead of a value.
    QVERIFY(!Dinheiro::deDouble(qInf(), Arredondamento::MeioParaPar));
    QVERIFY(!Dinheiro::deDouble(1e300, Arredondamento::MeioParaPar));
  }

  void textoInvalido_data() {
    QTest::addColumn<QString>("texto");
    QTest::newRow("vazio") << "";
    QTest::newRow("palavra") << "abc";
    QTest::newRow("duas virgulas") << "1,2,3";
    QTest::newRow("so sinal") << "-";
    // Twenty nines, counted in ten-thousandths, exceed the qint64 range.
    QTest::newRow("estouro") << "99999999999999999999";
    // A dot after the comma is refused, although dots before it are accepted, as in 1.234,50.
    QTest::newRow("ponto depois da virgula") << "1,2.3";
  }
  void textoInvalido() {
    QFETCH(QString, texto);
    QVERIFY(!Dinheiro::deTexto(texto, Arredondamento::MeioParaPar));
  }

  void paraTexto() {
    QCOMPARE(reais("1234,5").paraTexto(2), QStringLiteral("1234,50"));
    // Fewer places than stored means rounding: -0,005 prints as -0,01, not -0,00.
    QCOMPARE(reais("-0,005").paraTexto(2), QStringLiteral("-0,01"));
    QCOMPARE(reais("7").paraTexto(0), QStringLiteral("7"));
    // min()+1 is the most negative qint64 whose negation still fits, and formatting it must give
    // the full digits starting with -9223.
    QCOMPARE(Dinheiro::deBruto(std::numeric_limits<qint64>::min() + 1).paraTexto(4).left(5), QStringLiteral("-9223"));
  }
};

QUARELA_TESTE(TesteDinheiro)
#include "tst_dinheiro.moc"
