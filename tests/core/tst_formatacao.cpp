/*
 * Tests formatting numbers, dates and times through masks. The numeric rows parse exact decimal
 * text with Decimal::deTexto and pass it, with the mask, to FormataNumero. tiposDeValor sends
 * Dinheiro, integers and doubles through the same function. The date rows format one fixed moment
 * with FormataDataHora, and again with FormataData or FormataHora depending on whether the mask
 * has an hour letter. The output always uses a comma for decimals and a dot for thousands.
 */
#include "Testes.h"
#include "core/Formatacao.h"

#include <QTest>

class TesteFormatacao : public QObject {
  Q_OBJECT
private slots:
  void mascarasNumericas_data() {
    QTest::addColumn<QString>("valor"); // exact decimal text
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("esperado");
    auto linha = [](const char *nome, const char *valor, const char *mascara, const char *esperado) {
      QTest::newRow(nome) << QString::fromUtf8(valor) << QString::fromUtf8(mascara) << QString::fromUtf8(esperado);
    };
    linha("0", "7", "0", "7");
    // A bare 0 mask rounds halves away from zero, so 7,5 gives 8 and -7,5 gives -8; digits beyond
    // the mask's width are kept, not cut.
    linha("0 arredonda", "7,5", "0", "8");
    linha("0 negativo arredonda", "-7,5", "0", "-8");
    linha("0 mais digitos", "1234", "0", "1234");
    linha("00", "5", "00", "05");
    linha("00 mais digitos", "123", "00", "123");
    linha("000", "9", "000", "009");
    linha("000000", "42", "000000", "000042");
    linha("000000000", "123456", "000000000", "000123456");
    linha("000000000000000", "12345", "000000000000000", "000000000012345");
    // In the mask a dot marks the decimal point and a comma groups thousands, yet the output swaps
    // them: 00.00 on 3,14159 gives 03,14.
    linha("00.00", "3,14159", "00.00", "03,14");
    linha("0.00", "0", "0.00", "0,00");
    linha("0.00 meia", "2,675", "0.00", "2,68");
    linha("0.00 meia negativa", "-1,005", "0.00", "-1,01");
    // -0,001 rounds to zero at two places and the sign goes with it, so no -0,00 appears.
    linha("0.00 zero negativo", "-0,001", "0.00", "0,00");
    linha("0.000", "1,23456", "0.000", "1,235");
    linha("0.00%", "18", "0.00%", "18,00%");
    linha("0.00% fracao", "33,333", "0.00%", "33,33%");
    linha("000000000000.00", "1234,5", "000000000000.00", "000000001234,50");
    linha("000000000000.00 negativo", "-1234,5", "000000000000.00", "-000000001234,50");
    linha("0000000.0000", "12,3456", "0000000.0000", "0000012,3456");
    // 0,00005 rounds up at four places to 0,0001, the half case again going away from zero.
    linha("00000000000.0000", "0,00005", "00000000000.0000", "00000000000,0001");
    linha("00000000000.000", "1,0005", "00000000000.000", "00000000001,001");
    linha("0000000.000", "2,5", "0000000.000", "0000002,500");
    // Each # is an optional digit and the commas group by three; the final 0 forces one integer
    // digit, so 0,5 still shows 0,50.
    linha("###,###,###,###0.00", "1234567,891", "###,###,###,###0.00", "1.234.567,89");
    linha("###,###,###,###0.00 pequeno", "0,5", "###,###,###,###0.00", "0,50");
    linha("###,###,###,###0.00 mil", "1000", "###,###,###,###0.00", "1.000,00");
    linha("###,###,###,###0.00 negativo", "-1234,5", "###,###,###,###0.00", "-1.234,50");
    // Seventeen integer digits outrun the # slots and are still printed in full with grouping, a
    // value a double could not hold exactly.
    linha("###,###,###,###0.00 enorme", "12345678901234567", "###,###,###,###0.00", "12.345.678.901.234.567,00");
    // Rounding can carry into a new group: 999999,999 becomes 1.000.000,00.
    linha("###,###,###0.00", "999999,999", "###,###,###0.00", "1.000.000,00");
    linha("###,###,###,###0.0000", "1234,56789", "###,###,###,###0.0000", "1.234,5679");
    linha("R$###,###,###,###0.00", "1500,25", "R$###,###,###,###0.00", "R$1.500,25");
    // Literal text before the digits stays in place, and a minus sign goes in front of it, not
    // after it.
    linha("R$ negativo", "-3", "R$###,###,###,###0.00", "-R$3,00");
  }
  void mascarasNumericas() {
    QFETCH(QString, valor);
    QFETCH(QString, mascara);
    QFETCH(QString, esperado);
    const auto decimal = Decimal::deTexto(valor);
    QVERIFY(decimal);
    QCOMPARE(FormataNumero(*decimal, mascara), esperado);
  }

  void tiposDeValor() {
    // deCentavos takes whole cents, so 123456 is 1234,56.
    QCOMPARE(FormataNumero(Dinheiro::deCentavos(123456), u"###,###,###,###0.00"), QStringLiteral("1.234,56"));
    QCOMPARE(FormataNumero(qint64(7), u"000000"), QStringLiteral("000007"));
    QCOMPARE(FormataNumero(12, u"000"), QStringLiteral("012"));
    // A double is taken by its shortest decimal form, so 2.675 rounds up.
    QCOMPARE(FormataNumero(2.675, u"0.00"), QStringLiteral("2,68"));
    // 0.1 + 0.2 is not exactly 0.3 in binary, yet it still prints 0,30.
    QCOMPARE(FormataNumero(0.1 + 0.2, u"0.00"), QStringLiteral("0,30"));
    QCOMPARE(FormataNumero(18.0, u"0.00%"), QStringLiteral("18,00%"));
  }

  void mascarasDeData_data() {
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("dd/MM/yyyy") << "dd/MM/yyyy"
                                << "05/03/2007";
    QTest::newRow("dd/MM/yy") << "dd/MM/yy"
                              << "05/03/07";
    QTest::newRow("yyyyMMdd") << "yyyyMMdd"
                              << "20070305";
    QTest::newRow("ddMMyyyy") << "ddMMyyyy"
                              << "05032007";
    QTest::newRow("ddMM") << "ddMM"
                          << "0503";
    QTest::newRow("MMyyyy") << "MMyyyy"
                            << "032007";
    QTest::newRow("hhmmss") << "hhmmss"
                            << "140709";
    QTest::newRow("HH:mm") << "HH:mm"
                           << "14:07";
    QTest::newRow("hh:mm:ss") << "hh:mm:ss"
                              << "14:07:09";
  }
  void mascarasDeData() {
    QFETCH(QString, mascara);
    QFETCH(QString, esperado);
    // Day, month, minute and second are all single digits here, so every row also checks zero
    // padding.
    const QDateTime momento(QDate(2007, 3, 5), QTime(14, 7, 9));
    QCOMPARE(FormataDataHora(momento, mascara), esperado);
    // Masks without an hour letter go to FormataData; every other mask here is time-only, so
    // FormataHora must give the same text.
    if (!mascara.contains(u'h') && !mascara.contains(u'H'))
      QCOMPARE(FormataData(momento.date(), mascara), esperado);
    else
      QCOMPARE(FormataHora(momento.time(), mascara), esperado);
  }

  void horaDaTardeEmVinteEQuatroHoras() {
    // Both hh and HH give a 24-hour clock: 23 stays 23, and a time just past midnight shows 00.
    QCOMPARE(FormataHora(QTime(23, 59, 0), u"hh:mm:ss"), QStringLiteral("23:59:00"));
    QCOMPARE(FormataHora(QTime(0, 5, 0), u"HH:mm"), QStringLiteral("00:05"));
  }
};

QUARELA_TESTE(TesteFormatacao)
#include "tst_formatacao.moc"
