/*
 * Data-driven tests for the text helpers: digit extraction, digit masks, fixed-width fields, LIKE
 * patterns, accent masks, the reversible text scrambling and Windows-1252 conversion. Each *_data
 * slot declares columns and rows, and QTest runs the slot of the same name once per row. That slot
 * reads the values back with QFETCH in column order and compares the helper's result. The moc
 * include at the end is needed because the Q_OBJECT class is declared inside this .cpp file.
 */
#include "Testes.h"
#include "core/FuncoesSQLite.h"
#include "core/Texto.h"
#include "core/Windows1252.h"

#include <QTest>

class TesteTexto : public QObject {
  Q_OBJECT
private slots:
  void numeros_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("somente");
    QTest::addColumn<QString>("extrai");
    // Both helpers drop the dots, slash and dash, so a punctuated CNPJ gives the same fourteen
    // digits from each.
    QTest::newRow("cnpj") << "12.345.678/0001-95"
                          << "12345678000195"
                          << "12345678000195";
    // The two helpers differ only when no digit is left: SomenteNumeros returns an empty string
    // and ExtraiNumeros returns "0". The empty row below behaves the same way.
    QTest::newRow("palavra") << "ISENTO"
                             << ""
                             << "0";
    QTest::newRow("vazio") << ""
                           << ""
                           << "0";
    // Only ASCII 0 to 9 count. The non-ASCII digit in the middle is dropped by both helpers.
    QTest::newRow("digitos nao ascii ignorados") << QString::fromUtf8("1٢3") << "13"
                                                 << "13";
  }
  void numeros() {
    QFETCH(QString, texto);
    QFETCH(QString, somente);
    QFETCH(QString, extrai);
    QCOMPARE(SomenteNumeros(texto), somente);
    QCOMPARE(ExtraiNumeros(texto), extrai);
  }

  void formataDigitos_data() {
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("esperado");
    // Each 9 in the mask takes the next digit and every other mask character is copied, so
    // 01310100 in 99999-999 gives 01310-100.
    QTest::newRow("cep") << "01310100"
                         << "99999-999"
                         << "01310-100";
    // Output stops where the digits run out, before the next slot. Four digits leave the fifth 9
    // unfilled, so the dash is never written.
    QTest::newRow("para onde acabam os dígitos") << "0131"
                                                 << "99999-999"
                                                 << "0131";
    // The mask has 11 slots, so the twelfth digit, the trailing 0, is dropped.
    QTest::newRow("dígitos além do modelo") << "119876543210"
                                            << "(99)99999-9999"
                                            << "(11)98765-4321";
    // No digits give an empty result even though the mask holds literals.
    QTest::newRow("vazio") << ""
                           << "99.999.999/9999-99"
                           << "";
  }
  void formataDigitos() {
    QFETCH(QString, digitos);
    QFETCH(QString, modelo);
    QFETCH(QString, esperado);
    QCOMPARE(FormataDigitos(digitos, modelo), esperado);
  }

  void formataCampo_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");
    // Type N keeps only digits and then cuts to the width from the left: 12.345-6 becomes 123456,
    // then 1234.
    QTest::newRow("N corta") << "12.345-6"
                             << "N" << 4 << "1234";
    // Short numeric values get leading zeros: 12-3 becomes 123, then 000123 at width 6.
    QTest::newRow("N completa") << "12-3"
                                << "N" << 6 << "000123";
    // Empty numeric input still fills the whole width with zeros.
    QTest::newRow("N vazio") << ""
                             << "N" << 3 << "000";
    // Type A pads with trailing spaces and cuts at the width. Accented letters count as one
    // character each, as the Ação row shows.
    QTest::newRow("A completa") << "AB"
                                << "A" << 4 << "AB  ";
    QTest::newRow("A corta") << QString::fromUtf8("Ação Ltda") << "A" << 4 << QString::fromUtf8("Ação");
    // Any type other than uppercase N or A gives an empty string. The check is case-sensitive, so
    // "a" gives nothing either.
    QTest::newRow("outro tipo") << "AB"
                                << "X" << 4 << "";
    QTest::newRow("tipo minusculo") << "AB"
                                    << "a" << 4 << "";
  }
  void formataCampo() {
    QFETCH(QString, texto);
    QFETCH(QString, tipo);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    QCOMPARE(FormataCampo(texto, tipo, largura), esperado);
  }

  // What the user types is taken literally by a prefix search: the pattern matches the text itself and what
  // starts with it, and no other text that a wildcard or class would let through.
  void inicioLiteral_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("outro"); // a text the unescaped pattern would match
    // Text with no LIKE special characters needs no escape; the pattern is the text followed by %.
    QTest::newRow("comum") << QString::fromUtf8("São") << QString::fromUtf8("São%") << QString();
    // The % in the text is escaped with a backslash. Unescaped, 10%% would also match 100.
    QTest::newRow("porcento") << "10%"
                              << "10\\%%"
                              << "100";
    // An unescaped _ matches any single character, so it would let the x in axb through.
    QTest::newRow("sublinhado") << "a_b"
                                << "a\\_b%"
                                << "axb";
    // Only [ is escaped. Unescaped, [ab] is read as a character class and matches a.
    QTest::newRow("colchete") << "[ab]"
                              << "\\[ab]%"
                              << "a";
    // The escape character itself is doubled so the backslash in c:\x stays literal.
    QTest::newRow("barra") << "c:\\x"
                           << "c:\\\\x%" << QString();
    // Empty text gives a bare %, which matches everything. This is the only row where the
    // x-prefixed text below still matches.
    QTest::newRow("vazio") << ""
                           << "%" << QString();
  }
  void inicioLiteral() {
    QFETCH(QString, texto);
    QFETCH(QString, padrao);
    QFETCH(QString, outro);
    QCOMPARE(InicioLiteral(texto), padrao);
    // Both entry points must build the same pattern: InicioLiteral equals EscapaLike plus a
    // trailing %.
    QCOMPARE(EscapaLike(texto) + u'%', padrao);
    // Read by the connection's LIKE with the escape the searches declare.
    const QChar escape = u'\\';
    QVERIFY(ComparaLike(padrao, texto, escape));
    // The pattern matches the text itself and any longer text that starts with it.
    QVERIFY(ComparaLike(padrao, texto + QStringLiteral("fim"), escape));
    // A character placed before the text must break the prefix match, except for empty text.
    QCOMPARE(ComparaLike(padrao, u'x' + texto, escape), texto.isEmpty());
    if (!outro.isEmpty()) {
      // First checks that the row's other text really gets through the raw text + %. Then checks
      // that the escaped pattern shuts it out.
      QVERIFY(ComparaLike(texto + u'%', outro, escape));
      QVERIFY(!ComparaLike(padrao, outro, escape));
    }
  }

  void mascaraAcentos_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("padrao");
    // Each vowel and C becomes a bracket class holding its uppercase plain letter and its accented
    // forms. Other letters, such as the S and the lowercase n, stay as typed.
    QTest::newRow("São") << QString::fromUtf8("São") << QString::fromUtf8("S[AÁÀÂÄÃ][OÓÒÔÖÕ]");
    QTest::newRow("Conceição") << QString::fromUtf8("Conceição")
                               << QString::fromUtf8("[CÇ][OÓÒÔÖÕ]n[CÇ][EÉÈÊË][IÍÌÎÏ][CÇ][AÁÀÂÄÃ][OÓÒÔÖÕ]");
    QTest::newRow("úê") << QString::fromUtf8("úê") << QString::fromUtf8("[UÚÙÛÜ][EÉÈÊË]");
    // Characters with no accented forms, including % and digits, pass through unchanged.
    QTest::newRow("outros") << "b%1"
                            << "b%1";
  }
  void mascaraAcentos() {
    QFETCH(QString, texto);
    QFETCH(QString, padrao);
    QCOMPARE(MascaraAcentos(texto), padrao);
  }

  void codificacaoIdaEVolta_data() {
    QTest::addColumn<QString>("texto");
    QTest::newRow("senha") << "s3nh@Forte!";
    QTest::newRow("vazio") << "";
    QTest::newRow("acentos") << QString::fromUtf8("usuário");
    QTest::newRow("um caractere") << "x";
  }
  void codificacaoIdaEVolta() {
    QFETCH(QString, texto);
    // The scrambled text has one character per input character and must differ from a non-empty
    // input.
    const QString codificado = CodificaTexto(texto);
    QCOMPARE(codificado.size(), texto.size());
    if (!texto.isEmpty())
      QVERIFY(codificado != texto);
    QCOMPARE(DecodificaTexto(codificado, ChaveCodificacao), texto);
    // Another first key does not give the text back.
    if (!texto.isEmpty())
      QVERIFY(DecodificaTexto(codificado, ChaveCodificacao ^ 1) != texto);
  }

  void codificacaoCortaEm255() {
    // The round trip keeps at most 255 characters: 300 a's come back as 255.
    const QString longo(300, u'a');
    QCOMPARE(DecodificaTexto(CodificaTexto(longo), ChaveCodificacao), QString(255, u'a'));
  }

  void codificacaoAlternaChaves() {
    // The same character at odd and even places is scrambled with different keys.
    const QString codificado = CodificaTexto(QStringLiteral("aa"));
    // Two equal characters must come out different, which shows the key changes with the position.
    QVERIFY(codificado[0] != codificado[1]);
  }

  void windows1252() {
    // Characters that exist in Windows-1252, the euro sign included, become single bytes.
    QCOMPARE(CodificaWindows1252(QString::fromUtf8("Ação €")), QByteArray("A\xE7\xE3o \x80"));
    // Each character outside the code page becomes one ?, even a CJK character.
    QCOMPARE(CodificaWindows1252(QString::fromUtf8("a→b 中")), QByteArray("a?b ?"));
    // Decoding turns each byte back into its character.
    QCOMPARE(DecodificaWindows1252(QByteArray("S\xE3o Paulo")), QString::fromUtf8("São Paulo"));
  }
};

QUARELA_TESTE(TesteTexto)
#include "tst_texto.moc"
