// The table of a nota form's layout: what a malformed table is refused for, and how the rows that repeat, follow
// one another or depend on a condition take their lines.
#include "FixturasNotas.h"
#include "Testes.h"
#include "notas/TabelaFormulario.h"

#include <QTest>

namespace {

const QString Comeco =
    QStringLiteral("@linhas;10\n@colunas;40\n@titulo;T\nlinha;coluna;ate;alinhamento;fonte;se;texto\n");

} // namespace

// Exercises leTabelaFormulario and preencheFormulario. leTabelaFormulario returns a result that
// tests false on a refused table and is dereferenced as the table otherwise, writing the reason
// into its second argument. preencheFormulario lays a document out into lines, texts and boxes.
class TesteTabelaFormulario : public QObject {
  Q_OBJECT
private slots:
  // Each malformed row is refused with its line in the file and the reason.
  void linhaRecusada_data() {
    // "linha" is the single row appended after Comeco, without its newline.
    QTest::addColumn<QString>("linha");
    // "erro" is the exact message expected, with the line number and the offending value.
    QTest::addColumn<QString>("erro");
    QTest::newRow("linha") << "x;2;;E;N;;a"
                           << "Linha 5: linha inválida: x";
    QTest::newRow("linha zero") << "0;2;;E;N;;a"
                                << "Linha 5: linha inválida: 0";
    // A bare range is refused as a line, but the same form is accepted for a caixa row, as
    // "2-4;20;30;caixa" in linhasQueSeguem shows.
    QTest::newRow("intervalo sem caixa") << "5-8;2;;E;N;;a"
                                         << "Linha 5: linha inválida: 5-8";
    // A range must not run backwards: 8-5 is refused even with the item prefix.
    QTest::newRow("intervalo invertido") << "item 8-5;2;;E;N;;{item.codigo}"
                                         << "Linha 5: linha inválida: item 8-5";
    QTest::newRow("coluna") << "5;0;;E;N;;a"
                            << "Linha 5: coluna inválida: 0";
    // The end column may not come before the start column: 9 after 10 is refused.
    QTest::newRow("coluna final antes") << "5;10;9;E;cabe;;a"
                                        << "Linha 5: coluna final inválida: 9";
    QTest::newRow("alinhamento") << "5;1;;Z;N;;a"
                                 << "Linha 5: alinhamento inválido: Z";
    QTest::newRow("fonte") << "5;1;;E;12;;a"
                           << "Linha 5: fonte inválida: 12";
    // "cabe" needs both an end column and alignment E or D. A missing end column and a C alignment
    // give the same message.
    QTest::newRow("cabe sem coluna final")
        << "5;1;;E;cabe;;a"
        << "Linha 5: a fonte \"cabe\" precisa da coluna final e de alinhamento E ou D";
    QTest::newRow("cabe centrado") << "5;1;9;C;cabe;;a"
                                   << "Linha 5: a fonte \"cabe\" precisa da coluna final e de alinhamento E ou D";
    // With an end column and a plain font, only a left-aligned text is accepted.
    QTest::newRow("corte à direita") << "5;1;9;D;N;;a"
                                     << "Linha 5: só um texto à esquerda é cortado na coluna final";
    QTest::newRow("caixa sem intervalo") << "5;1;9;caixa;;;T"
                                         << "Linha 5: uma caixa vai de uma linha a outra (\"3-8\") e de uma coluna a "
                                            "outra, sem fonte";
    QTest::newRow("condição") << "5;1;;E;N;quando;a"
                              << "Linha 5: condição desconhecida: quando";
    QTest::newRow("campo") << "5;1;;E;N;;{nada}"
                           << "Linha 5: campo desconhecido: nada";
    // A space inside the braces is refused as misspelled rather than as an unknown field.
    QTest::newRow("campo mal escrito") << "5;1;;E;N;;{razao social}"
                                       << "Linha 5: campo mal escrito: {razao social}";
    QTest::newRow("chave aberta") << "5;1;;E;N;;{razaoSocial"
                                  << "Linha 5: \"{\" sem \"}\"";
    QTest::newRow("chave fechada") << "5;1;;E;N;;razaoSocial}"
                                   << "Linha 5: \"}\" sem \"{\"";
    QTest::newRow("item fora dos itens") << "5;1;;E;N;;{item.codigo}"
                                         << "Linha 5: campo do item fora de uma linha de item: item.codigo";
    // A "linhas" row spreads the lines of one field, so two fields in its text are refused.
    QTest::newRow("linhas de dois campos") << "linhas 5;1;;E;N;;{infoFisco} {infoComplementares}"
                                           << "Linha 5: uma linha por linha do texto pede um só campo";
    // Four fields instead of seven are refused before any of them is checked further.
    QTest::newRow("colunas") << "5;1;;E"
                             << "Linha 5: faltam colunas";
  }
  void linhaRecusada() {
    QFETCH(QString, linha);
    QFETCH(QString, erro);
    QString obtido;
    QVERIFY(!leTabelaFormulario(Comeco + linha + u'\n', &obtido));
    QCOMPARE(obtido, erro);
  }

  void tabelaRecusada() {
    QString erro;
    // A data row where the header is due is refused at that line (2), even though @colunas is also
    // missing.
    QVERIFY(!leTabelaFormulario(QStringLiteral("@linhas;10\n5;1;;E;N;;a\n"), &erro));
    QCOMPARE(erro, QStringLiteral("Linha 2: esperado o cabeçalho \"linha;coluna;ate;alinhamento;fonte;se;texto\""));
    QVERIFY(!leTabelaFormulario(QStringLiteral("@paginas;10\n"), &erro));
    QCOMPARE(erro, QStringLiteral("Linha 1: definição desconhecida: @paginas;10"));
    // A header with no @linhas or @colunas before it is refused with no line number, once the
    // whole text is read.
    QVERIFY(!leTabelaFormulario(QStringLiteral("linha;coluna;ate;alinhamento;fonte;se;texto\n"), &erro));
    QCOMPARE(erro, QStringLiteral("Faltam @linhas, @colunas ou o cabeçalho"));
  }

  // Items take one line each up to the last line given; the lines of a text likewise, each cut to its room; a
  // "seguinte" row goes right below whatever came before, and a row left out by its condition takes no line.
  void linhasQueSeguem() {
    QString erro;
    // The text column is the last one and keeps any further ";": "{razaoSocial|4}; {numero}"
    // prints "Casa; 10", the name cut to 4 characters. Columns count from 1: "P1  Produ" has the
    // description starting at column 5. With the document's own tipo the saida row prints
    // (description cut to 5), and the entrada row is left out.
    const auto tabela = leTabelaFormulario(Comeco + QStringLiteral("1;1;;E;N;;{razaoSocial|4}; {numero}\n"
                                                                   "item 2-3;1;;E;N;;{item.codigo}\n"
                                                                   "item 2-3;5;;E;N;entrada;{item.descricao}\n"
                                                                   "item 2-3;5;;E;N;saida;{item.descricao|5}\n"
                                                                   "linhas 5-6;1;10;E;17;;>{infoComplementares}\n"
                                                                   "seguinte;1;;E;N;fatura;F\n"
                                                                   "seguinte;1;;E;N;;fim {dataEmissao:dd/MM}\n"
                                                                   "2-4;20;30;caixa;;;Caixa\n"),
                                           &erro);
    QVERIFY2(tabela, qPrintable(erro));
    DocumentoNota d = documentoValido(7);
    d.itens << item(2, 1, "1,00") << item(3, 1, "1,00");
    d.nota.infoComplementares = QStringLiteral("Primeira linha bem comprida\n\nTerceira\n");
    FormularioTexto f = preencheFormulario(*tabela, {d, {}});
    QCOMPARE(f.linhas(), 10);
    QCOMPARE(f.colunas(), 40);
    QCOMPARE(f.titulo(), QStringLiteral("T"));
    QCOMPARE(f.comoTexto().mid(0, 8),
             (QStringList{"Casa; 10", "P1  Produ", "P2  Produ", "", ">Primeira linh", ">", "fim 05/03", ""}));
    QCOMPARE(f.textosDaLinha(5).first().fonte, FonteFormulario::Comp17);
    QCOMPARE(f.caixas(), (QList<CaixaFormulario>{{2, 20, 4, 30, QStringLiteral("Caixa")}}));

    // Without comments the closing line comes right at the first line of theirs.
    d.nota.infoComplementares.clear();
    // Tipo 0 turns the entrada item rows on and the saida ones off, so the descriptions print
    // whole.
    d.nota.tipo = 0;
    f = preencheFormulario(*tabela, {d, {}});
    QCOMPARE(f.comoTexto().mid(1, 4), (QStringList{"P1  Produto 1", "P2  Produto 2", "", "fim 05/03"}));
  }
};

QUARELA_TESTE(TesteTabelaFormulario)
#include "tst_tabelaformulario.moc"
