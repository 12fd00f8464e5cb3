/*
 * Table-driven checks of the rules for field kinds: money, quantity, rate, date, month/year, hour
 * and telephone. For each row, formas asks textoDigitavel whether the text may stand while it is
 * still being typed, and asks formaFinal for the normalized form, which is empty when the field is
 * refused on leaving. Further tests check that the telephone final forms fit their stored column
 * widths. Others check that mensagemCampoInvalido names the field and states the expected format,
 * with wording that follows the decimal count.
 */
#include "Testes.h"
#include "core/RegrasCampo.h"

#include <QTest>

// TipoCampo has to be a registered metatype so it can be a QTest column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(TipoCampo)

// The rules of the field kinds: what can be typed and the form a value takes once the field is left.
class TestRegrasCampo : public QObject {
  Q_OBJECT

  // A row: the kind, its decimals, the text, whether it can stand while typed, and its final form
  // (nullopt: refused when the field is left).
  static void linha(const char *nome, TipoCampo tipo, int casas, const char *texto, bool digitavel,
                    std::optional<const char *> final) {
    // A refused row carries an invalid QVariant. That lets formas tell a refusal apart from an
    // accepted empty form such as "".
    QTest::newRow(nome) << tipo << casas << QString::fromUtf8(texto) << digitavel
                        << (final ? QVariant(QString::fromUtf8(*final)) : QVariant());
  }

private slots:
  void formas_data() {
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("digitavel");
    QTest::addColumn<QVariant>("final");
    using T = TipoCampo;
    // When passed as linha's optional argument, nullopt becomes the invalid QVariant that marks a
    // refusal.
    const auto recusado = std::nullopt;

    linha("valor vazio", T::Dinheiro, 4, "", true, "");
    linha("valor com vírgula", T::Dinheiro, 4, "5,00", true, "5,00");
    linha("valor inteiro", T::Dinheiro, 4, "1234", true, "1234");
    linha("valor agrupado", T::Dinheiro, 2, "1.234,50", true, "1.234,50");
    linha("valor como mostrado", T::Dinheiro, 2, "12.345.678,90", true, "12.345.678,90");
    // A lone leading comma gets a zero before it, and a trailing comma is dropped, so ",5" becomes
    // "0,5" and "5," becomes "5".
    linha("valor só com vírgula inicial", T::Dinheiro, 2, ",5", true, "0,5");
    linha("valor terminado em vírgula", T::Dinheiro, 2, "5,", true, "5");
    linha("letras antes", T::Dinheiro, 2, "ab5,00", false, recusado);
    linha("letras", T::Quantidade, 4, "abc", false, recusado);
    linha("decimais demais", T::Dinheiro, 2, "5,001", false, recusado);
    linha("decimais da coluna", T::Dinheiro, 4, "5,0012", true, "5,0012");
    linha("duas vírgulas", T::Dinheiro, 2, "5,0,0", false, recusado);
    // Typeable but refused shows the split between the two checks: "," may be a start of input,
    // but it is no number once the field is left. The same holds for the bad grouping, the
    // incomplete date and the short month below.
    linha("vírgula sozinha", T::Dinheiro, 2, ",", true, recusado);
    linha("agrupamento errado", T::Dinheiro, 2, "12.34,00", true, recusado);
    linha("ponto como decimal", T::Taxa, 2, "5.5", true, recusado);
    linha("negativo", T::Dinheiro, 2, "-5,00", false, recusado);
    linha("quantidade", T::Quantidade, 4, "9,877", true, "9,877");
    linha("taxa", T::Taxa, 2, "18,00", true, "18,00");
    // With zero decimals even the comma is untypeable, so "7,5" fails both checks.
    linha("sem decimais", T::Quantidade, 0, "7,5", false, recusado);

    // An untouched mask, with only its separators, counts as empty and is accepted as "".
    linha("data vazia com máscara", T::Data, 0, "//", true, "");
    linha("data só dígitos", T::Data, 0, "13052024", true, "13/05/2024");
    linha("data com barras", T::Data, 0, "13/05/2024", true, "13/05/2024");
    linha("data com um dígito", T::Data, 0, "1/5/2024", true, "01/05/2024");
    linha("data incompleta", T::Data, 0, "13/05/", true, recusado);
    linha("data inexistente", T::Data, 0, "31/02/2024", true, recusado);
    // Leap years are honoured: 29/02 is accepted in 2024 and refused in 2023.
    linha("29 de fevereiro bissexto", T::Data, 0, "29022024", true, "29/02/2024");
    linha("29 de fevereiro comum", T::Data, 0, "29022023", true, recusado);
    linha("data com letras", T::Data, 0, "13/mai/2024", false, recusado);

    linha("mês vazio com máscara", T::MesAno, 0, "/", true, "");
    linha("mês só dígitos", T::MesAno, 0, "102026", true, "10/2026");
    linha("mês com barra", T::MesAno, 0, "10/2026", true, "10/2026");
    linha("mês com um dígito", T::MesAno, 0, "3/2026", true, "03/2026");
    // Six digits fit the month mask, so the text is typeable, but month 13 is refused on leaving.
    linha("mês 13", T::MesAno, 0, "132026", true, recusado);
    linha("mês zero", T::MesAno, 0, "00/2026", true, recusado);
    linha("ano zero", T::MesAno, 0, "10/0000", true, recusado);
    linha("mês incompleto", T::MesAno, 0, "10/20", true, recusado);
    // Seven year-and-month digits exceed the mask, so the text is refused while typing.
    linha("mês longo demais", T::MesAno, 0, "10/20261", false, recusado);

    linha("hora vazia com máscara", T::Hora, 0, "::", true, "");
    linha("hora só dígitos", T::Hora, 0, "143005", true, "14:30:05");
    linha("hora e minuto", T::Hora, 0, "1430", true, "14:30:00");
    linha("hora com dois-pontos", T::Hora, 0, "08:05:00", true, "08:05:00");
    linha("hora inexistente", T::Hora, 0, "25:00:00", true, recusado);
    linha("minuto inexistente", T::Hora, 0, "10:60:00", true, recusado);
    linha("hora incompleta", T::Hora, 0, "10:3", true, recusado);

    linha("telefone fixo em dígitos", T::Telefone, 0, "1131234567", true, "(11) 3123-4567");
    linha("telefone fixo pontuado", T::Telefone, 0, "(11) 3123-4567", true, "(11) 3123-4567");
    linha("celular em dígitos", T::Telefone, 0, "11987654321", true, "(11) 98765-4321");
    linha("celular pontuado", T::Telefone, 0, "(11) 98765-4321", true, "(11) 98765-4321");
    // The digits are read in order whatever the punctuation. Ten digits give the fixed-line
    // layout, so "(11) 31234-567" is regrouped as "(11) 3123-4567".
    linha("dígitos já movidos", T::Telefone, 0, "(11) 31234-567", true, "(11) 3123-4567");
    linha("telefone vazio", T::Telefone, 0, "", true, "");
    // Eight digits with no area code are too few, yet the text can still be typed.
    linha("telefone curto", T::Telefone, 0, "31234567", true, recusado);
    linha("telefone longo", T::Telefone, 0, "119876543210", false, recusado);
    linha("telefone com letras", T::Telefone, 0, "11 3123-ABCD", false, recusado);
    linha("nota: fixo", T::TelefoneNota, 0, "1131234567", true, "(11) 3123-4567");
    // For nota telephones an 11-digit number drops the space after the area code, while a 10-digit
    // one keeps it.
    linha("nota: celular", T::TelefoneNota, 0, "(11) 98765-4321", true, "(11)98765-4321");
    linha("nota: celular já curto", T::TelefoneNota, 0, "(11)98765-4321", true, "(11)98765-4321");
  }
  void formas() {
    QFETCH(TipoCampo, tipo);
    QFETCH(int, casas);
    QFETCH(QString, texto);
    QFETCH(bool, digitavel);
    QFETCH(QVariant, final);
    QCOMPARE(textoDigitavel(tipo, texto, casas), digitavel);
    const auto obtido = formaFinal(tipo, texto, casas);
    // Presence is compared first, so a refused row never reaches the text comparison.
    QCOMPARE(obtido.has_value(), final.isValid());
    if (obtido)
      QCOMPARE(*obtido, final.toString());
  }

  // Final telephone forms must fit the widths of their stored columns.
  void formasFinaisCabemNasColunas() {
    // The stored telephone columns hold 15 characters, the nota's 14.
    QCOMPARE(formaFinal(TipoCampo::Telefone, u"11987654321")->size(), 15);
    // Both nota layouts come to 14 characters: "(11)98765-4321" drops the space, and "(11)
    // 3123-4567" is one digit shorter.
    QCOMPARE(formaFinal(TipoCampo::TelefoneNota, u"11987654321")->size(), 14);
    QCOMPARE(formaFinal(TipoCampo::TelefoneNota, u"1131234567")->size(), 14);
  }

  void mensagensNomeiamOCampo_data() {
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("valor") << TipoCampo::Dinheiro << 2
                           << QStringLiteral("O valor informado no campo \"CAMPO\" é inválido: digite um número com "
                                             "até 2 casas decimais, com a vírgula decimal.");
    // With a single decimal the wording switches to the singular "1 casa decimal".
    QTest::newRow("uma casa") << TipoCampo::Quantidade << 1
                              << QStringLiteral("O valor informado no campo \"CAMPO\" é inválido: digite um número "
                                                "com até 1 casa decimal, com a vírgula decimal.");
    QTest::newRow("data") << TipoCampo::Data << 0
                          << QStringLiteral("A data informada no campo \"CAMPO\" é inválida: digite dd/mm/aaaa.");
    QTest::newRow("mês") << TipoCampo::MesAno << 0
                         << QStringLiteral("O mês informado no campo \"CAMPO\" é inválido: digite mm/aaaa.");
    QTest::newRow("hora") << TipoCampo::Hora << 0
                          << QStringLiteral("A hora informada no campo \"CAMPO\" é inválida: digite hh:mm:ss.");
    QTest::newRow("telefone") << TipoCampo::TelefoneNota << 0
                              << QStringLiteral("O telefone informado no campo \"CAMPO\" é inválido: digite o DDD "
                                                "e o número, 10 ou 11 dígitos.");
  }
  void mensagensNomeiamOCampo() {
    QFETCH(TipoCampo, tipo);
    QFETCH(int, casas);
    QFETCH(QString, esperada);
    // The field name is placed inside quotes in the message, as "CAMPO" shows.
    QCOMPARE(mensagemCampoInvalido(tipo, QStringLiteral("CAMPO"), casas), esperada);
  }
};

QUARELA_TESTE(TestRegrasCampo)
#include "tst_regrascampo.moc"
