/*
 * Tests of the Brazilian document validators: CPF and CNPJ check digits (including CNPJs with
 * letters), the classification of a typed document, the value written to files, and each state's
 * registration (IE) rules. Table rows cover fixed cases. mudancasDeUmDigito and
 * outrosUltimosDigitos generate every single-digit variant of a valid number, so the tests prove
 * that no such change gets past the check digits. Each linha overload fills a two-column or
 * three-column table. Each must be used only under a _data slot that declared the matching
 * columns.
 */
#include "Testes.h"
#include "core/Validacao.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// Every state of the country.
const char *const todasUfs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// The number with one digit replaced, for every position and every other digit.
QStringList mudancasDeUmDigito(const QString &numero) {
  // A position holding a digit gives nine variants. An 11-digit CPF therefore yields 99 and a
  // 14-digit CNPJ 126, the counts checked below.
  QStringList mudados;
  for (qsizetype i = 0; i < numero.size(); ++i)
    for (char16_t c = u'0'; c <= u'9'; ++c)
      if (numero[i] != QChar(c)) {
        QString mudado = numero;
        mudado[i] = QChar(c);
        mudados << mudado;
      }
  return mudados;
}

// A row of a registration table: the state and the registration as typed.
void linha(const char *nome, const char *uf, const char *ie) {
  // Two-column rows, state and registration, for ieValida_data.
  QTest::newRow(nome) << QString::fromUtf8(uf) << QString::fromUtf8(ie);
}
// Three-column rows that add the expected result, for ieCasosParticulares_data.
void linha(const char *nome, const char *uf, const char *ie, bool esperado) {
  QTest::newRow(nome) << QString::fromUtf8(uf) << QString::fromUtf8(ie) << esperado;
}

// The text with its last digit replaced by each of the other nine.
QStringList outrosUltimosDigitos(const QString &texto) {
  // Finds the last ASCII digit, skipping any trailing punctuation. The text must hold at least one
  // digit, since posicao is used as an index.
  const qsizetype posicao = texto.lastIndexOf(QRegularExpression(QStringLiteral("[0-9]")));
  QStringList outros;
  // Yields nine variants, with all punctuation left where it was.
  for (char16_t c = u'0'; c <= u'9'; ++c)
    if (texto[posicao] != QChar(c)) {
      QString outro = texto;
      outro[posicao] = QChar(c);
      outros << outro;
    }
  return outros;
}
} // namespace

class TesteValidacao : public QObject {
  Q_OBJECT
private slots:
  void cpf_data() {
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("valido") << "52998224725" << true;
    QTest::newRow("segundo digito de r=1") << "12345678909" << true;
    // Numbers made of one repeated digit are accepted when their check digits close. For eleven
    // 1s, both sums leave remainder 10, so both check digits are 1.
    QTest::newRow("onze digitos iguais que fecham") << "11111111111" << true;
    QTest::newRow("zeros") << "00000000000" << true;
    // d1 weighs 10 and 11: moving S1 mod 11 from 1 to 0 keeps both digits.
    QTest::newRow("d1 trocado que as contas nao veem") << "22345678909" << true;
    QTest::newRow("primeiro digito errado") << "52998224735" << false;
    // Swapping the two check digits is caught.
    QTest::newRow("digitos trocados de lugar") << "52998224752" << false;
    // ValidaCPF does not strip punctuation; only exactly eleven ASCII digits pass.
    QTest::newRow("com pontuacao") << "529.982.247-25" << false;
    QTest::newRow("dez digitos") << "5299822472" << false;
    QTest::newRow("doze digitos") << "529982247250" << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("letra") << "5299822472A" << false;
    QTest::newRow("espaco") << "52998224725 " << false;
    // A non-ASCII digit is refused even though QChar::isDigit would count it as a digit.
    QTest::newRow("algarismo arabe-indico") << QStringLiteral("5299822472\u0665") << false;
  }
  void cpf() {
    QFETCH(QString, cpf);
    QFETCH(bool, esperado);
    QCOMPARE(ValidaCPF(cpf), esperado);
  }

  void cpfComUmDigitoTrocado_data() {
    QTest::addColumn<QString>("cpf");
    QTest::newRow("52998224725") << "52998224725";
    QTest::newRow("11111111111") << "11111111111";
    QTest::newRow("00000000000") << "00000000000";
  }
  void cpfComUmDigitoTrocado() {
    QFETCH(QString, cpf);
    QVERIFY(ValidaCPF(cpf));
    const QStringList mudados = mudancasDeUmDigito(cpf);
    // 11 positions times 9 other digits.
    QCOMPARE(mudados.size(), 11 * 9);
    for (const QString &mudado : mudados)
      QVERIFY2(!ValidaCPF(mudado), qPrintable(mudado));
  }

  void cnpj_data() {
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("valido") << "11222333000181" << true;
    // This valid CNPJ has a first check digit of 0.
    QTest::newRow("primeiro digito 0") << "60701190000104" << true;
    QTest::newRow("zeros") << "00000000000000" << true;
    QTest::newRow("segundo digito errado") << "11222333000182" << false;
    QTest::newRow("digitos trocados de lugar") << "11222333000118" << false;
    QTest::newRow("com pontuacao") << "11.222.333/0001-81" << false;
    QTest::newRow("treze digitos") << "1122233300018" << false;
    QTest::newRow("quinze digitos") << "112223330001810" << false;
    // A valid CPF is refused because of its length.
    QTest::newRow("um CPF valido") << "52998224725" << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("letra") << "1122233300018X" << false;
    // A non-ASCII digit in the last place is refused.
    QTest::newRow("algarismo arabe-indico") << QStringLiteral("1122233300018\u0661") << false;
    // Letters in the first 12 places count as their code minus 48 ("A" 17, "Z" 42).
    QTest::newRow("alfanumerico") << "12ABC34501DE35" << true;
    // Lowercase letters count as their uppercase, so the same value in any case is valid.
    QTest::newRow("alfanumerico em minusculas") << "12abc34501de35" << true;
    QTest::newRow("alfanumerico misturado") << "12aBc34501De35" << true;
    // Numbers made only of one letter, apart from the check digits, still validate.
    QTest::newRow("so Z") << "ZZZZZZZZZZZZ62" << true;
    QTest::newRow("so A") << "AAAAAAAAAAAA45" << true;
    QTest::newRow("letras alternadas") << "A1B2C3D4E5F668" << true;
    QTest::newRow("letras so na ordem") << "0000000000AB18" << true;
    QTest::newRow("alfanumerico primeiro digito errado") << "12ABC34501DE45" << false;
    QTest::newRow("alfanumerico segundo digito errado") << "12ABC34501DE36" << false;
    QTest::newRow("alfanumerico digitos trocados") << "12ABC34501DE53" << false;
    QTest::newRow("alfanumerico letra trocada") << "12ABD34501DE35" << false;
    QTest::newRow("alfanumerico letras trocadas de lugar") << "12ACB34501DE35" << false;
    // The two check places must hold digits; a letter there is refused.
    QTest::newRow("digito de controle letra") << "12ABC34501DE3F" << false;
    QTest::newRow("alfanumerico pontuado") << "12.ABC.345/01DE-35" << false;
    QTest::newRow("alfanumerico treze") << "12ABC34501DE3" << false;
    // An accented letter is outside the allowed set and makes the CNPJ invalid.
    QTest::newRow("letra acentuada") << QStringLiteral("12\u00C1BC34501DE35") << false;
    QTest::newRow("simbolo") << "12AB#34501DE35" << false;
  }
  void cnpj() {
    QFETCH(QString, cnpj);
    QFETCH(bool, esperado);
    QCOMPARE(ValidaCNPJ(cnpj), esperado);
  }

  void cnpjComUmDigitoTrocado_data() {
    QTest::addColumn<QString>("cnpj");
    QTest::newRow("11222333000181") << "11222333000181";
    QTest::newRow("11444777000161") << "11444777000161";
    QTest::newRow("60701190000104") << "60701190000104";
  }
  void cnpjComUmDigitoTrocado() {
    QFETCH(QString, cnpj);
    QVERIFY(ValidaCNPJ(cnpj));
    const QStringList mudados = mudancasDeUmDigito(cnpj);
    // 14 positions times 9 other digits.
    QCOMPARE(mudados.size(), 14 * 9);
    for (const QString &mudado : mudados)
      QVERIFY2(!ValidaCNPJ(mudado), qPrintable(mudado));
  }

  // Every other character in any place of an alphanumeric CNPJ makes it invalid, except one whose value
  // differs by a multiple of 11 ("6" and "A", 6 and 17): modulo 11 cannot see those, a known limit of the form.
  void cnpjAlfanumericoComUmCaracterTrocado() {
    const QString valido = QStringLiteral("12ABC34501DE35");
    QVERIFY(ValidaCNPJ(valido));
    const QString permitidos = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    int invisiveis = 0;
    for (qsizetype i = 0; i < valido.size(); ++i) {
      // Letters may stand only in the first 12 places; the two check places try only the ten
      // digits.
      const QString possiveis = i < 12 ? permitidos : permitidos.left(10);
      for (const QChar c : possiveis) {
        if (c == valido[i])
          continue;
        QString mudado = valido;
        mudado[i] = c;
        // A change goes unseen exactly when the two code points differ by a multiple of 11, as
        // with '6' (54) and 'A' (65). Validity must match this rule both ways.
        const bool mesmoResto = (c.unicode() - valido[i].unicode()) % 11 == 0;
        QVERIFY2(ValidaCNPJ(mudado) == mesmoResto, qPrintable(mudado));
        invisiveis += mesmoResto ? 1 : 0;
        // Two digits differ by at most 9, so a change between digits is never a nonzero multiple
        // of 11 and must always be caught.
        if (c.isDigit() && valido[i].isDigit())
          QVERIFY2(!ValidaCNPJ(mudado), qPrintable(mudado)); // between digits every change is seen, as always
      }
    }
    QVERIFY(ValidaCNPJ(QStringLiteral("126BC34501DE35"))); // "6" for "A": the same remainder
    // Ensures the loop really met unseen changes, so the equality above was tested on its true
    // side as well.
    QVERIFY(invisiveis > 0);
  }

  void classificaDocumento_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("especie");
    QTest::addColumn<QString>("caracteres");
    QTest::addColumn<QString>("formatado");
    // The enum goes into an int column and is compared as int(documento.especie).
    const auto linha = [](const char *nome, const char *texto, EspecieDocumento especie, const char *caracteres,
                          const char *formatado) {
      QTest::newRow(nome) << QString::fromUtf8(texto) << int(especie) << QString::fromUtf8(caracteres)
                          << QString::fromUtf8(formatado);
    };
    linha("CPF", "111.444.777-35", EspecieDocumento::CPF, "11144477735", "111.444.777-35");
    // An invalid number keeps its characters but has no formatted form.
    linha("CPF errado", "11144477734", EspecieDocumento::CPFIncorreto, "11144477734", "");
    linha("CNPJ numerico", "11222333000181", EspecieDocumento::CNPJ, "11222333000181", "11.222.333/0001-81");
    linha("CNPJ numerico errado", "11.222.333/0001-82", EspecieDocumento::CNPJIncorreto, "11222333000182", "");
    linha("CNPJ com letras pontuado", "12.ABC.345/01DE-35", EspecieDocumento::CNPJ, "12ABC34501DE35",
          "12.ABC.345/01DE-35");
    // Surrounding spaces are dropped and letters are uppercased before the check.
    linha("CNPJ com letras minusculas", " 12abc34501de35 ", EspecieDocumento::CNPJ, "12ABC34501DE35",
          "12.ABC.345/01DE-35");
    linha("CNPJ com letras errado", "12.ABC.345/01DE-36", EspecieDocumento::CNPJIncorreto, "12ABC34501DE36", "");
    // A value with a letter is a CNPJ, never a CPF, whatever its count of digits.
    linha("onze com letra", "5299822472A", EspecieDocumento::Outro, "5299822472A", "");
    // Twelve characters fit neither length, so the kind is Outro.
    linha("onze digitos e uma letra", "A52998224725", EspecieDocumento::Outro, "A52998224725", "");
    linha("treze com letra", "12ABC34501DE3", EspecieDocumento::Outro, "12ABC34501DE3", "");
    // Thirteen digits fit neither length.
    linha("treze digitos", "1122233300018", EspecieDocumento::Outro, "1122233300018", "");
    // An accented letter still counts as one of fourteen characters, so the value is taken as a
    // CNPJ, and an incorrect one.
    linha("letra acentuada", "12.ÁBC.345/01DE-35", EspecieDocumento::CNPJIncorreto, "12ÁBC34501DE35", "");
    // With no digit or letter left, the kind is Vazio.
    linha("sem digitos", "isento", EspecieDocumento::Vazio, "", "");
    linha("so pontuacao", "  .   .   /    -  ", EspecieDocumento::Vazio, "", "");
  }
  void classificaDocumento() {
    QFETCH(QString, texto);
    QFETCH(int, especie);
    QFETCH(QString, caracteres);
    QFETCH(QString, formatado);
    const DocumentoFiscal documento = ClassificaDocumento(texto);
    QCOMPARE(int(documento.especie), especie);
    QCOMPARE(documento.caracteres, caracteres);
    QCOMPARE(documento.formatado, formatado);
    QCOMPARE(documento.valido(), !formatado.isEmpty());
    // A message is expected exactly for values that are neither valid nor empty.
    QCOMPARE(documento.mensagem().isEmpty(), documento.valido() || caracteres.isEmpty());
  }

  // What a file receives: the letters of a CNPJ kept, every other value by its digits as before.
  void documentoArquivo_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("CNPJ com letras") << "12.ABC.345/01DE-35"
                                     << "12ABC34501DE35";
    QTest::newRow("CNPJ com letras minusculas") << "12.abc.345/01de-35"
                                                << "12ABC34501DE35";
    QTest::newRow("CNPJ numerico") << "11.222.333/0001-81"
                                   << "11222333000181";
    QTest::newRow("CPF") << "111.444.777-35"
                         << "11144477735";
    QTest::newRow("vazio") << ""
                           << "";
    // A word with no digits gives an empty value.
    QTest::newRow("palavra") << "ISENTO"
                             << "";
    // Words before a number are dropped, leaving its digits.
    QTest::newRow("CPF com prefixo") << "CPF 111.444.777-35"
                                     << "11144477735";
    QTest::newRow("CNPJ com letras sem pontuacao") << "12ABC34501DE35"
                                                   << "12ABC34501DE35";
    // A CNPJ shape with letters goes out as uppercase characters even when its check digits are
    // wrong.
    QTest::newRow("CNPJ com letras e digitos errados") << "12.ABC.345/01DE-99"
                                                       << "12ABC34501DE99";
    // With a letter in a check place, the value is not taken as a CNPJ with letters, so only its
    // digits go out.
    QTest::newRow("digitos de controle com letra") << "12.ABC.345/01DE-3F"
                                                   << "12345013";
    // A 14-character text that holds a word is not taken as a CNPJ with letters; only its digits
    // go out.
    QTest::newRow("palavra com 14 caracteres") << "CPF 1114447773"
                                               << "1114447773";
  }
  void documentoArquivo() {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(DocumentoArquivo(texto), esperado);
  }

  // Valid registrations as typed; any other last digit must make them invalid.
  void ieValida_data() {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    // Each state's valid registration, some with punctuation and some without.
    linha("AC", "AC", "01.004.823/001-12");
    // Alagoas's third digit is accepted as 0, 3, 5, 7 or 8 here. 1, 2 and 9 are refused in
    // ieCasosParticulares_data.
    linha("AL d3 0", "AL", "24000004-8");
    linha("AL d3 3", "AL", "243123450");
    linha("AL d3 5", "AL", "245000003");
    linha("AL d3 7", "AL", "247000000");
    linha("AL d3 8", "AL", "248123459");
    // The Amapá rows sit at the edges of its number ranges: 3000000, 3017000, 3019022 and above.
    linha("AP p=0 em 3000000", "AP", "030000009");
    linha("AP p=5", "AP", "03.012.345-9");
    linha("AP p=5 r=0 da t=0", "AP", "030000020");
    linha("AP p=5 em 3017000", "AP", "030170007");
    linha("AP p=9 r=0 da t=1", "AP", "030170071");
    linha("AP p=9 em 3019022", "AP", "030190225");
    linha("AP acima de 3019022", "AP", "030190231");
    linha("AM", "AM", "04.341.484-2");
    linha("AM soma menor que 11", "AM", "00.000.001-2");
    // The Bahia rows exercise its modulo 10 and modulo 11 forms. Here they lead with 1 for modulo
    // 10, and with 6 or 9 for modulo 11.
    linha("BA modulo 10", "BA", "123456-63");
    linha("BA modulo 11", "BA", "612345-57");
    linha("BA modulo 11 com 9", "BA", "912345-18");
    linha("BA modulo 10 d8 0", "BA", "100010-80");
    linha("BA modulo 10 d7 0", "BA", "123468-06");
    linha("CE", "CE", "06000001-5");
    linha("DF", "DF", "07.300.001.001-09");
    linha("ES", "ES", "08.000.001-0");
    // Goiás numbers start with 10 or 15; 12 is refused below. Whether a remainder of 1 gives 0 or
    // 1 depends on the number's range.
    linha("GO prefixo 10", "GO", "10.987.654-7");
    linha("GO prefixo 15", "GO", "15.000.000-6");
    linha("GO r=1 no inicio da faixa", "GO", "10.103.105-1");
    linha("GO r=1 abaixo da faixa", "GO", "10.000.007-0");
    linha("GO r=1 acima da faixa", "GO", "10.120.003-0");
    linha("MA", "MA", "12.000.038-5");
    // Mato Grosso accepts 11, 9 and 7 digits; 12 digits are refused below.
    linha("MT 11 digitos", "MT", "0013000001-9");
    linha("MT 9 digitos", "MT", "13000001-9");
    linha("MT 7 digitos", "MT", "1300008");
    linha("MS", "MS", "28.000.000-6");
    linha("MG", "MG", "062.307.904/0081");
    linha("MG d12 0", "MG", "062.307.904/0405");
    linha("PA", "PA", "15-999999-5");
    linha("PB", "PB", "06000001-5");
    linha("PR", "PR", "123.45678-50");
    linha("PE", "PE", "18.1.001.0000004-9");
    // Pernambuco's 14-digit form turns a computed 10 into 0 and 11 into 1.
    linha("PE c=10 da 0", "PE", "18100100000090");
    linha("PE c=11 da 1", "PE", "18100100000031");
    linha("PI", "PI", "012345679");
    linha("RJ", "RJ", "99.999.99-3");
    linha("RN", "RN", "20.040.040-1");
    // Rio Grande do Norte turns a computed 10 into 0.
    linha("RN 10 vira 0", "RN", "20.040.041-0");
    linha("RS", "RS", "224/3658792");
    // Rio Grande do Sul's first three digits must be from 001 to 467; 000 and 468 are refused
    // below.
    linha("RS municipio 001", "RS", "001/3658794");
    linha("RS municipio 467", "RS", "467/3658794");
    // Rondônia accepts 9 or 14 digits; 8 and 10 are refused below.
    linha("RO 9 digitos", "RO", "101.62521-3");
    linha("RO 14 digitos", "RO", "0000000062521-3");
    linha("RR", "RR", "24006628-1");
    linha("SC", "SC", "251.040.852");
    linha("SP", "SP", "110.042.490.114");
    linha("SE", "SE", "27123456-3");
    linha("TO", "TO", "29.022.783-6");
  }
  void ieValida() {
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QVERIFY(ValidaIE(ie, uf));
    // Changing the last digit to any of the nine others must make the registration invalid.
    for (const QString &outra : outrosUltimosDigitos(ie))
      QVERIFY2(!ValidaIE(outra, uf), qPrintable(outra));
  }

  void ieCasosParticulares_data() {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<bool>("esperado");
    // Alagoas counts a computed 10 as 0.
    linha("AL digito 10 vale 0", "AL", "240000030", true);
    linha("AL digito 10 nao vale 1", "AL", "240000031", false);
    // Alagoas numbers must start with 24.
    linha("AL prefixo 25", "AL", "250000040", false);
    linha("AL d3 1", "AL", "241000041", false);
    linha("AL d3 2", "AL", "242000045", false);
    linha("AL d3 9", "AL", "249000040", false);
    linha("GO 110944021", "GO", "110.944.021", true);
    linha("GO 110944020", "GO", "110944020", true);
    linha("GO r=1 na faixa nao aceita 0", "GO", "101031050", false);
    linha("GO r=1 acima da faixa nao aceita 1", "GO", "101200031", false);
    linha("GO prefixo 12", "GO", "120000008", false);
    // Goiás requires exactly 9 digits.
    linha("GO 10 digitos", "GO", "1098765470", false);
    linha("MT 12 digitos", "MT", "000130000019", false);
    // Padded to eleven zeros, whose check digit is 0.
    linha("MT 00", "MT", "00", true);
    linha("RS municipio 000", "RS", "000/3658791", false);
    linha("RS municipio 468", "RS", "468/3658797", false);
    linha("RO 8 digitos", "RO", "10162521", false);
    linha("RO 10 digitos", "RO", "1016252130", false);
    // São Paulo refuses 00, while the same value is accepted for Mato Grosso.
    linha("SP 00", "SP", "00", false);
    linha("SP 13 digitos", "SP", "1100424901140", false);
    linha("SP d9 errado", "SP", "110042491118", false);
    // Without the P, the text is read as the commercial form, whose twelfth digit must check too.
    linha("SP rural sem P com d12 errado", "SP", "01100424.3/002", false);
    linha("SP rural sem P", "SP", "01100424.3/007", true);
    linha("AC d12 errado", "AC", "0100482300120", false);
    linha("MG d12 errado", "MG", "0623079040090", false);
    linha("PR d9 errado", "PR", "1234567868", false);
    linha("BA d7 errado", "BA", "12345653", false);
    // Valid numbers from one state, given under another state, must fail that state's own rule or
    // prefix.
    linha("DF prefixo de AC", "DF", "01.004.823/001-12", false);
    linha("CE prefixo de ES", "CE", "08.000.001-0", false);
    linha("RR numero de AL", "RR", "240000048", false);
    linha("AL numero de RR", "AL", "240066281", false);
    linha("BA numero de RJ", "BA", "99999993", false);
    linha("RS numero de PR", "RS", "1234567850", false);
    linha("RO numero de PE", "RO", "18100100000049", false);
    linha("MA numero de GO", "MA", "109876547", false);
    linha("AM numero de AP", "AM", "030123459", false);
    // An unknown, empty or wrong-length UF refuses any registration that has digits.
    linha("UF desconhecida", "XX", "110.042.490.114", false);
    linha("UF vazia", "", "110.042.490.114", false);
    linha("UF com tres letras", "SPX", "110.042.490.114", false);
    linha("UF com uma letra", "S", "110.042.490.114", false);
  }
  void ieCasosParticulares() {
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QFETCH(bool, esperado);
    QCOMPARE(ValidaIE(ie, uf), esperado);
  }

  // A registration with no significant digits, a lone 0 included, is accepted under any UF, even
  // an unknown or empty one.
  void ieSemDigitosValeParaQualquerUf_data() {
    QTest::addColumn<QString>("ie");
    QTest::newRow("vazia") << "";
    QTest::newRow("palavra") << "ISENTO";
    QTest::newRow("zero") << "0";
    QTest::newRow("zero pontuado") << " 0- ";
    QTest::newRow("so pontuacao") << "./-";
  }
  void ieSemDigitosValeParaQualquerUf() {
    QFETCH(QString, ie);
    // An unknown UF and an empty UF are added to all 27 states.
    QStringList ufs{QStringLiteral("XX"), QString()};
    for (const char *uf : todasUfs)
      ufs << QString::fromLatin1(uf);
    for (const QString &uf : ufs)
      QVERIFY2(ValidaIE(ie, uf), qPrintable(uf));
  }

  // A rural producer's registration in São Paulo ("P-0MMMSSSSD.R/NNN"): only the ninth digit checks; the
  // last three number the producer's properties. The commercial form keeps both check digits.
  void ieRuralSaoPaulo_data() {
    QTest::addColumn<QString>("ie");
    QTest::addColumn<bool>("esperado");
    // The P may be in either case, with leading spaces and optional punctuation, but exactly 12
    // digits are required.
    QTest::newRow("rural") << "P-01100424.3/002" << true;
    QTest::newRow("rural propriedade 7") << "P-01100424.3/007" << true;
    QTest::newRow("rural propriedade 999") << "P-01100424.3/999" << true;
    QTest::newRow("rural sem pontuacao") << "P011004243002" << true;
    QTest::newRow("rural p minusculo com brancos") << " p-01100424.3/002" << true;
    QTest::newRow("rural nono digito errado") << "P-01100424.4/002" << false;
    QTest::newRow("rural nono digito errado 2") << "P-01100424.2/002" << false;
    QTest::newRow("rural onze digitos") << "P-01100424.3/02" << false;
    QTest::newRow("rural treze digitos") << "P-01100424.3/0020" << false;
    // Without the letter it is the commercial form, whose twelfth digit checks too.
    QTest::newRow("comercial com d12 errado") << "01100424.3/002" << false;
    QTest::newRow("comercial") << "01100424.3/007" << true;
  }
  void ieRuralSaoPaulo() {
    QFETCH(QString, ie);
    QFETCH(bool, esperado);
    QCOMPARE(ValidaIE(ie, QStringLiteral("SP")), esperado);
    // The letter means nothing in another state: the digits are checked by that state's form.
    QVERIFY(!ValidaIE(ie, QStringLiteral("RJ")));
  }

  // The nine-digit form is checked as "00000000" followed by its digits 4 to 9.
  void rondoniaNoveECatorzeDigitos_data() {
    QTest::addColumn<QString>("nove");
    QTest::addColumn<bool>("esperado");
    // Digits 1 to 3 are ignored, so 999 in their place still passes.
    QTest::newRow("101625213") << "101625213" << true;
    QTest::newRow("municipio ignorado") << "999625213" << true;
    QTest::newRow("digito errado") << "101625214" << false;
    // All zeros are refused in both forms.
    QTest::newRow("zeros") << "000000000" << false;
  }
  void rondoniaNoveECatorzeDigitos() {
    QFETCH(QString, nove);
    QFETCH(bool, esperado);
    QCOMPARE(ValidaIE(nove, QStringLiteral("RO")), esperado);
    // Builds the 14-digit form from eight zeros and digits 4 to 9, and expects the same result.
    QCOMPARE(ValidaIE(QStringLiteral("00000000") + nove.mid(3), QStringLiteral("RO")), esperado);
  }
};

QUARELA_TESTE(TesteValidacao)
#include "tst_validacao.moc"
