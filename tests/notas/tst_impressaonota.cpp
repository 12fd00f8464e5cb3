/*
 * Tests the printing of a nota: the approximate taxes with the discount spread over the items,
 * layouts A and B and the A4 copy laid out on a character grid, the ESC/P byte stream, and the
 * hand-off to the lp queue. The flow is DocumentoNota → CalculaImpostosAproximados, whose result
 * LayoutA needs → a layout function returning a FormularioTexto → comoTexto, textosDaLinha or
 * escP. The helpers in the anonymous namespace build inputs and read results. They provide a fixed
 * rate table for two NCMs, grid lookups by 1-based line and column, a detector for texts that
 * touch, the ESC $ bytes for a position, a fully filled nota, the form named by a golden-file
 * case, and the reading of those golden files from the source tree.
 */
#include "BancoTeste.h"
#include "FixturasNotas.h"
#include "Testes.h"
#include "core/Windows1252.h"
#include "ibpt/ImportaIBPT.h"
#include "notas/ImpressaoNota.h"

#include <QFile>
#include <QTest>
#include <QTime>

Q_DECLARE_METATYPE(QList<int>)

namespace {

using Item = std::tuple<double, const char *, const char *, const char *>; // quantity, value, ST, NCM

// The rates of a small IBPT table: national / imported.
double aliquotaTabela(const QString &ncm, int origem) {
  // Origins 0, 3, 4 and 5 take the national rate and every other origin the imported one; for
  // example, origin 1 on 22030000 gives 19,55.
  const bool nacional = origem == 0 || origem == 3 || origem == 4 || origem == 5;
  // The comparison is exact, so a row with NCM "2203.00.00" that expects 13,40 means its dots are
  // gone by the time it reaches this function.
  if (ncm == u"22030000")
    return nacional ? 13.40 : 19.55;
  if (ncm == u"01012100")
    return nacional ? 4.20 : 5.10;
  return 0;
}

// The text that starts at the column (1-based) of the line (1-based) of the page as plain text.
QString naPosicao(const FormularioTexto &f, int linha, int coluna, qsizetype tamanho) {
  // value() gives an empty string for a line past the end, and mid of that is empty, so a missing
  // line makes a comparison fail instead of going out of range.
  return f.comoTexto().value(linha - 1).mid(coluna - 1, tamanho);
}

// The texts of a line that run into the one after them, with less than a blank column between: "a|b" each.
QStringList encostados(const FormularioTexto &f, int linha) {
  // Texts are in points; a gap smaller than one column's PontosColuna points between a text's end
  // and the next one's start counts as touching.
  QStringList juntos;
  const QList<TextoFormulario> textos = f.textosDaLinha(linha);
  for (qsizetype i = 1; i < textos.size(); ++i)
    if (textos[i].inicio - textos[i - 1].fim() < PontosColuna)
      juntos << textos[i - 1].texto + u'|' + textos[i].texto;
  return juntos;
}

// An ESC $ position (1/60 inch) of a text starting at `pontos`, as the stream writes it.
QByteArray posicao(int pontos) {
  // Grid points are 1/120 inch, so they are halved, rounding up, into the command's 1/60 inch
  // units and sent low byte first; for example, 560 → 280 → 0x18 0x01.
  const int meio = (pontos + 1) / 2;
  return QByteArray("\x1b$") + char(meio % 256) + char(meio / 256);
}

// A nota with every field the forms print filled in: long texts, three items (one of situation 060 with an
// NCM of the table), comments on two lines, an invoice.
DocumentoNota notaCompleta(int tipo, bool comFatura) {
  DocumentoNota d = documentoValido(4321);
  NotaFiscal &n = d.nota;
  n.tipo = tipo;
  n.cnpjCpf = QStringLiteral("11.222.333/0001-81");
  n.razaoSocial = QStringLiteral("Comércio de Utilidades Domésticas Irmãos Araújo Ltda");
  n.logradouro = QStringLiteral("Avenida Brigadeiro Faria Lima Muito Longa de São Paulo");
  n.numero = 1234;
  n.bairro = QStringLiteral("Jardim Paulistano da Zona Oeste");
  n.municipio = QStringLiteral("São José do Rio Preto das Águas Claras");
  n.telefone = QStringLiteral("(11) 3333-4444");
  n.inscEstDest = QStringLiteral("110.042.490.114");
  n.iESubTrib = QStringLiteral("111.222.333");
  n.horaSaida = QTime(7, 45);
  n.baseICMS = Dinheiro::deCentavos(123456);
  n.valorICMS = Dinheiro::deCentavos(22222);
  n.baseICMSSubs = Dinheiro::deCentavos(5000);
  n.valorICMSSubs = Dinheiro::deCentavos(900);
  n.frete = Dinheiro::deCentavos(1500);
  n.seguro = Dinheiro::deCentavos(250);
  n.outrasDespesas = Dinheiro::deCentavos(75);
  n.valorIPI = Dinheiro::deCentavos(1234);
  n.desconto = Dinheiro::deCentavos(300);
  n.nomeTransp = QStringLiteral("Transportes Ágeis e Rápidos S/A");
  n.cnpjTransp = QStringLiteral("98.765.432/0001-98");
  n.inscEstadualTransp = QStringLiteral("220.033.440.55");
  n.enderecoTransp = QStringLiteral("Rodovia dos Bandeirantes, km 23");
  n.municipioTransp = QStringLiteral("Jundiaí");
  n.ufTransp = QStringLiteral("SP");
  n.placa = QStringLiteral("ABC-1234");
  n.siglaPlaca = QStringLiteral("SP");
  n.quantVolumes = 12;
  n.especieVolumes = QStringLiteral("Caixas");
  n.marcaVolumes = QStringLiteral("Marca Ç");
  n.numeracaoVolumes = QStringLiteral("1 a 12");
  n.pesoBruto = 120.5;
  n.pesoLiquido = 110.25;
  // The comments mix \r\n and \n and end with blank lines, so the golden files fix how each line
  // ending and the trailing blank lines are printed.
  n.infoComplementares = QStringLiteral("Pedido nº 55 do cliente\r\nEntrega à tarde, após as 14h\n\n");
  n.infoFisco = QStringLiteral("Base reduzida\nConforme convênio");
  // The first digit of a situation is the item's origin: item 3's "500" is origin 5, national, on
  // NCM 01012100.
  d.itens = {item(1, 2, "10,00", 18, 0, "0", "060"), item(2, 1, "1.000,50", 12, 0, "12,00"),
             item(3, 37.5, "3,3333", 7)};
  d.itens[0].ncm = QStringLiteral("22030000");
  d.itens[1].codigo = QStringLiteral("ABCDEF123");
  d.itens[1].descricao = QStringLiteral("Descrição bem longa de um produto que não cabe na linha do formulário");
  d.itens[1].cfop = QStringLiteral("5.405");
  d.itens[1].unidade = QStringLiteral("PACOTE");
  d.itens[1].aliqIPI = 10;
  d.itens[2].st = QStringLiteral("500");
  d.itens[2].ncm = QStringLiteral("01012100");
  if (comFatura) {
    FaturaNota fatura;
    fatura.emissao = QDate(2024, 3, 5);
    fatura.vencimento = QDate(2024, 4, 5);
    fatura.pagtoAte = QDate(2024, 3, 30);
    fatura.nfFatura = 4321;
    fatura.valor = Dinheiro::deCentavos(123456);
    fatura.duplicata = 43211;
    fatura.pedido = 987;
    fatura.codCli = 55;
    fatura.condEspeciais = QStringLiteral("30 dias");
    fatura.descDe = QStringLiteral("2% até o dia 30");
    fatura.vendedor = QStringLiteral("José");
    fatura.endCobranca = QStringLiteral("O mesmo");
    d.fatura = fatura;
  }
  return d;
}

// The form a case of the expected files names: "a-saida", "b-entrada-sem-fatura", "copia-saida"...
FormularioTexto formularioDoCaso(const QString &caso) {
  // A case name with "saida" makes an exit nota (type 1), otherwise an entry nota (0).
  // "sem-fatura" leaves the invoice out. The "a-" and "b-" prefixes choose those layouts, and any
  // other name gives the A4 copy.
  const bool saida = caso.contains(u"saida");
  const DocumentoNota d = notaCompleta(saida ? 1 : 0, !caso.contains(u"sem-fatura"));
  if (caso.startsWith(u"a-")) {
    QString erro;
    // Entry notas of layout A take every rate as 0, so their golden files carry no tax line.
    const auto impostos = CalculaImpostosAproximados(
        d.itens, d.nota.desconto, saida ? aliquotaTabela : FonteAliquotaIBPT([](const QString &, int) { return 0.0; }),
        &erro);
    // The extras' text goes in the first field for layout A and in the second for the other forms.
    return LayoutA(d, {QStringLiteral("Venda de mercadoria adquirida de terceiros"), {}}, *impostos);
  }
  const ExtrasImpressao extras{{}, QStringLiteral("Venda de produção do estabelecimento e mais texto")};
  if (caso.startsWith(u"b-"))
    return LayoutB(d, extras);
  const EmpresaCopia empresa{
      QStringLiteral("Distribuidora Araújo Ltda"), QStringLiteral("(11) 5555-6666"),
      QStringLiteral("Rua A, 1 - Centro"),         QStringLiteral("São Paulo/SP - CEP 01000-000"),
      QStringLiteral("98.765.432/0001-98"),        QStringLiteral("110.042.490.114")};
  return CopiaNotaA4(d, empresa, extras);
}

QByteArray esperadoFormulario(const QString &nome) {
  // A missing golden file reads as empty, so the comparison fails and shows the whole form instead
  // of stopping on an open error.
  QFile arquivo(QStringLiteral(QUARELA_FONTES "/tests/notas/esperados/") + nome);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

} // namespace

// Printing a model-1 nota: approximate taxes with the discount shares, the two form layouts, the ESC/P stream
// of the text form and the hand-over to the printer queue.
class TesteImpressaoNota : public QObject {
  Q_OBJECT
private slots:
  // Each row lists items as (quantity, value, situation, NCM), then the discount text, the
  // expected shares and taxes with four decimals, the total, and the count of 060 items.
  void impostos_data() {
    QTest::addColumn<QList<Item>>("itens");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QStringList>("parcelas");
    QTest::addColumn<QStringList>("impostos");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("qtd060");
    // 2 × 50 = 100. The whole discount of 10 falls on the one item, and 13,40 % of 90 = 12,06.
    QTest::newRow("um item, desconto todo nele")
        << QList<Item>{{2, "50,00", "000", "22030000"}} << QStringLiteral("10,00") << QStringList{"10,0000"}
        << QStringList{"12,0600"} << QStringLiteral("12,0600") << 0;
    // The discount of 10 is split in proportion to 30/30/40 of 100: 3, 3 and 4.
    QTest::newRow("três itens, parcelas 3/3/4")
        << QList<Item>{{1, "30,00", "000", ""}, {1, "30,00", "000", ""}, {1, "40,00", "000", ""}}
        << QStringLiteral("10,00") << QStringList{"3,0000", "3,0000", "4,0000"}
        << QStringList{"0,0000", "0,0000", "0,0000"} << QStringLiteral("0,0000") << 0;
    // 10 × 33,33 / 99,99 = 3,333…, which rounds to 3,33 for the first two items. The last item
    // takes 10 − 6,66 = 3,34, so the shares always add up to the discount.
    QTest::newRow("parcelas arredondadas, a última fica com a sobra")
        << QList<Item>{{1, "33,33", "000", ""}, {1, "33,33", "000", ""}, {1, "33,33", "000", ""}}
        << QStringLiteral("10,00") << QStringList{"3,3300", "3,3300", "3,3400"}
        << QStringList{"0,0000", "0,0000", "0,0000"} << QStringLiteral("0,0000") << 0;
    // With no discount, "100" is origin 1, imported (19,55 % of 100), and "360" is origin 3,
    // national (13,40 %).
    QTest::newRow("origem 1 importada, origem 3 nacional")
        << QList<Item>{{1, "100,00", "100", "22030000"}, {1, "100,00", "360", "2203.00.00"}} << QString()
        << QStringList{"0,0000", "0,0000"} << QStringList{"19,5500", "13,4000"} << QStringLiteral("32,9500") << 0;
    QTest::newRow("itens 060 contados") << QList<Item>{{1, "10,00", "060", ""},
                                                       {1, "10,00", "000", ""},
                                                       {1, "10,00", "060", ""}}
                                        << QString() << QStringList{"0,0000", "0,0000", "0,0000"}
                                        << QStringList{"0,0000", "0,0000", "0,0000"} << QStringLiteral("0,0000") << 2;
    QTest::newRow("NCM fora da tabela e NCM vazio")
        << QList<Item>{{1, "100,00", "000", "99999999"}, {1, "10,00", "000", ""}} << QStringLiteral("0,00")
        << QStringList{"0,0000", "0,0000"} << QStringList{"0,0000", "0,0000"} << QStringLiteral("0,0000") << 0;
    // 0,25 × 4,20 % = 0,0105 → 0,01 and 0,75 × 4,20 % = 0,0315 → 0,03, each tax kept to the cent.
    QTest::newRow("imposto meio centavo para o par")
        << QList<Item>{{1, "0,25", "000", "01012100"}, {1, "0,75", "000", "01012100"}} << QString()
        << QStringList{"0,0000", "0,0000"} << QStringList{"0,0100", "0,0300"} << QStringLiteral("0,0400") << 0;
  }
  // The worked examples and the edges of the shares: each share to the cent, the last item closing the
  // discount, the rate by origin, and each tax to the cent.
  void impostos() {
    QFETCH(QList<Item>, itens);
    QFETCH(QString, desconto);
    QFETCH(QStringList, parcelas);
    QFETCH(QStringList, impostos);
    QFETCH(QString, total);
    QFETCH(int, qtd060);
    QList<ItemNota> lista;
    for (const auto &[quantidade, valor, st, ncm] : itens) {
      // The positional arguments are the item number, quantity, value, ICMS rate 0, reduction 0,
      // IPI "0" and the row's situation; the NCM is set afterwards.
      lista << item(int(lista.size()) + 1, quantidade, valor, 0, 0, "0", st);
      lista.last().ncm = QString::fromLatin1(ncm);
    }
    // Empty text means no discount at all, which differs from the row that passes "0,00".
    const auto valorDesconto =
        desconto.isEmpty() ? std::nullopt : Dinheiro::deTexto(desconto, Arredondamento::MeioParaPar);
    QString erro;
    const auto calculo = CalculaImpostosAproximados(lista, valorDesconto, aliquotaTabela, &erro);
    QVERIFY2(calculo, qPrintable(erro));
    QStringList obtidasParcelas, obtidosImpostos;
    for (const auto &c : calculo->itens) {
      obtidasParcelas << c.parcelaDesconto.paraTexto(4);
      obtidosImpostos << c.imposto.paraTexto(4);
    }
    QCOMPARE(obtidasParcelas, parcelas);
    QCOMPARE(obtidosImpostos, impostos);
    QCOMPARE(calculo->total.paraTexto(4), total);
    QCOMPARE(calculo->qtd060, qtd060);
  }

  void situacaoSemNumero() {
    // The origin is read from the first character of the situation, so "X00" makes the whole
    // calculation fail and the message names the item by its 1-based position.
    QList<ItemNota> lista{item(1, 1, "10,00", 0, 0, "0", "000"), item(2, 1, "10,00", 0, 0, "0", "X00")};
    QString erro;
    QVERIFY(!CalculaImpostosAproximados(lista, std::nullopt, aliquotaTabela, &erro));
    QCOMPARE(erro, QStringLiteral("A situação tributária \"X00\" do item 2 não começa com um número; a nota não foi "
                                  "impressa."));
  }

  // The rate comes from the imported official table: national plus state for origin 0, imported for origin 1;
  // the example of 12,06 and 12,06 % on the form.
  void aliquotaDaTabelaImportada() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    // For 22030000 the first data row gives national 4,40, imported 9,55 and state 9,00. The row
    // with 01 in its second field must not change the rates read below.
    const QString csv =
        QLatin1String(CabecalhoIBPT) +
        QStringLiteral("\n22030000;;0;Cervejas;4.40;9.55;9.00;0.00;01/07/2026;31/12/2026;A;26.2.A;IBPT"
                       "\n22030000;01;0;Outras;1.00;1.00;1.00;0.00;01/07/2026;31/12/2026;A;26.2.A;IBPT\n");
    QString erro;
    // The text is encoded to Windows-1252 bytes before it is read.
    const auto arquivo = leArquivoIBPT(CodificaWindows1252(csv), QStringLiteral("SP"), QStringLiteral("T.csv"), &erro);
    QVERIFY2(arquivo && gravaTabelaIBPT(banco.banco(), *arquivo, QDateTime::currentDateTime(), &erro),
             qPrintable(erro));
    // Origin 0 gives 4,40 + 9,00 = 13,40, origin 1 gives 9,55 + 9,00 = 18,55, and origin 5 counts
    // as national. An NCM that is unknown, contains quotes or is empty gives 0.
    QCOMPARE(AliquotaIBPT(banco.banco(), QStringLiteral("22030000"), 0), 13.40);
    QCOMPARE(AliquotaIBPT(banco.banco(), QStringLiteral("22030000"), 1), 18.55);
    QCOMPARE(AliquotaIBPT(banco.banco(), QStringLiteral("22030000"), 5), 13.40);
    QCOMPARE(AliquotaIBPT(banco.banco(), QStringLiteral("22030001"), 0), 0.0);
    QCOMPARE(AliquotaIBPT(banco.banco(), QStringLiteral("22030000' OR '1'='1"), 0), 0.0);
    QCOMPARE(AliquotaIBPT(banco.banco(), QString(), 0), 0.0);

    DocumentoNota documento = documentoValido(7);
    documento.itens = {item(1, 2, "50,00", 18)};
    documento.itens[0].ncm = QStringLiteral("22030000");
    documento.nota.desconto = Dinheiro::deReais(10);
    // The lambda captures the test database by reference. The item is (2 × 50 − 10) × 13,40 % =
    // 12,06.
    const auto calculo = CalculaImpostosAproximados(
        documento.itens, documento.nota.desconto,
        [&](const QString &ncm, int origem) { return AliquotaIBPT(banco.banco(), ncm, origem); }, &erro);
    QVERIFY(calculo);
    QCOMPARE(calculo->total, Dinheiro::deCentavos(1206));
    // The percentage is the tax over the amount given as the second argument: 12,06 / 100 = 12,06
    // %.
    QCOMPARE(LinhaTransparencia(calculo->total, Dinheiro::deReais(100)),
             QStringLiteral("Valor aproximado tributos R$12,06 (12,06%) Fonte: IBPT"));
    // The rate and the tax are copied back into the items, item by item.
    aplicaImpostosAproximados(documento.itens, *calculo);
    QCOMPARE(documento.itens[0].aliqIBPT, std::optional<double>(13.40));
    QCOMPARE(documento.itens[0].imposto, std::optional<Dinheiro>(Dinheiro::deCentavos(1206)));
  }

  void linhaTransparencia() {
    // 12,34 / 120 = 10,283…% → 10,28; below, 1.234.567,89 / 10.000.000 = 12,3456…% → 12,35, with
    // thousands separators.
    QCOMPARE(LinhaTransparencia(Dinheiro::deCentavos(1234), Dinheiro::deReais(120)),
             QStringLiteral("Valor aproximado tributos R$12,34 (10,28%) Fonte: IBPT"));
    QCOMPARE(LinhaTransparencia(Dinheiro::deCentavos(123456789), Dinheiro::deReais(10000000)),
             QStringLiteral("Valor aproximado tributos R$1.234.567,89 (12,35%) Fonte: IBPT"));
  }

  void listaCFOPs() {
    QList<ItemNota> itens{item(1, 1, "1,00"), item(2, 1, "1,00"), item(3, 1, "1,00")};
    itens[0].cfop = QStringLiteral("5.405");
    itens[1].cfop = QStringLiteral("5.102");
    itens[2].cfop = QStringLiteral("5.405");
    // The CFOPs are deduplicated, sorted (5.102 before 5.405 although 5.405 came first) and joined
    // with "/"; an empty list gives an empty string.
    QCOMPARE(ListaCFOPs(itens), QStringLiteral("5.102/5.405"));
    QCOMPARE(ListaCFOPs({}), QString());
  }

  // Where each text of layout A lands on the grid.
  void layoutA() {
    DocumentoNota d = documentoValido(123);
    d.nota.cnpjCpf = QStringLiteral("11.222.333/0001-81");
    d.nota.telefone = QStringLiteral("(11)3333-4444");
    d.nota.inscEstDest = QStringLiteral("110042490114");
    d.nota.horaSaida = QTime(14, 5);
    d.nota.baseICMS = Dinheiro::deReais(1234);
    d.nota.desconto = Dinheiro::deReais(2);
    d.nota.nomeTransp = QStringLiteral("Transportes Ágeis");
    d.nota.quantVolumes = 3;
    d.nota.pesoBruto = 12.5;
    d.nota.pesoLiquido = 10;
    d.nota.infoComplementares = QStringLiteral("Pedido 55\r\nEntrega à tarde");
    d.itens = {item(1, 2, "10,00", 18, 0, "0", "060"), item(2, 1, "1.000,50", 12)};
    d.itens[0].ncm = QStringLiteral("22030000");
    d.itens[1].codigo = QStringLiteral("12345");
    d.itens[1].cfop = QStringLiteral("5.405");
    QString erro;
    const auto impostos = CalculaImpostosAproximados(d.itens, d.nota.desconto, aliquotaTabela, &erro);
    QVERIFY(impostos);
    const FormularioTexto f = LayoutA(d, {QStringLiteral("Venda de mercadoria"), {}}, *impostos);
    QCOMPARE(f.linhas(), 68);
    QCOMPARE(f.titulo(), QStringLiteral("Quarela - Nota Fiscal"));
    const QList<std::tuple<int, int, QString>> esperados{
        {4, 68, "XX"},
        {4, 90, "000123"},
        {9, 2, "Venda de mercadoria"},
        {9, 33, "5.102/5.405"},
        {12, 2, "Casa Lar Ltda"},
        {12, 67, "11.222.333/0001-81"},
        {12, 88, "05/03/24"},
        {14, 2, "Rua das Flores, 10"},
        {14, 58, "Centro"},
        {14, 76, "01310-100"},
        {14, 88, "06/03/24"},
        {16, 2, "Sao Paulo"},
        {16, 38, "(11)3333-4444"},
        {16, 60, "SP"},
        {16, 69, "110042490114"},
        {16, 88, "14:05"},
        {20, 4, "P1 Produto 1"},
        {20, 57, "UN"},
        {20, 65, "2,00"},
        {20, 72, "10,0000"},
        {20, 88, "20,00"},
        {21, 1, "12345 Produto 2"},
        {21, 72, "1.000,5000"},
        {21, 85, "1.000,50"},
        {39, 11, "1.234,00"},
        {39, 88, "1.020,50"},
        {41, 88, "1.018,50"},
        {44, 2, "Transportes Ageis"},
        {44, 53, "1"},
        {47, 10, "3"},
        {47, 78, "12,5"},
        {47, 93, "10"},
        {51, 2, "Pedido 55"},
        {52, 2, "Entrega a tarde"},
        {53, 2, "Imposto recolhido por Substituicao Tributaria - Art. 313-G, 313-K e 313-Z15"},
        {54, 2, "Valor aproximado tributos R$2,67 (0,26%) Fonte: IBPT"},
        {63, 85, "000123"},
    };
    for (const auto &[linha, coluna, texto] : esperados)
      QVERIFY2(naPosicao(f, linha, coluna, texto.size()) == texto,
               qPrintable(QStringLiteral("linha %1 coluna %2: \"%3\" em \"%4\"")
                              .arg(linha)
                              .arg(coluna)
                              .arg(texto, f.comoTexto().value(linha - 1))));
    // A unit price longer than its room (columns 70 to 78) is compressed to 17 cpi, still ending at column 78.
    const auto linha21 = f.textosDaLinha(21);
    QCOMPARE(linha21.at(5).texto, QStringLiteral("1.000,5000"));
    QCOMPARE(linha21.at(5).fonte, FonteFormulario::Comp17);
    QCOMPARE(linha21.at(5).fim(), 780);
    // The ICMS rate is compressed 20 cpi and ends at the right edge of column 97.
    const auto linha20 = f.textosDaLinha(20);
    QCOMPARE(linha20.last().texto, QStringLiteral("18,00%"));
    QCOMPARE(linha20.last().fonte, FonteFormulario::Comp20);
    QCOMPARE(linha20.last().fim(), 970);
    for (const auto &t : f.textosDaLinha(51))
      QCOMPARE(t.fonte, FonteFormulario::Comp20);

    // An entry nota marks the other box; without tax and without 060 the two closing lines are left out.
    d.nota.tipo = 0;
    d.itens[0].st = QStringLiteral("000");
    const auto semImposto = CalculaImpostosAproximados(
        d.itens, d.nota.desconto, [](const QString &, int) { return 0.0; }, &erro);
    const FormularioTexto entrada = LayoutA(d, {}, *semImposto);
    QCOMPARE(naPosicao(entrada, 4, 68, 10), QStringLiteral("        XX"));
    QCOMPARE(entrada.comoTexto().value(52), QString());
    QCOMPARE(entrada.comoTexto().value(53), QString());
  }

  // Each field of layout A's item line keeps a blank column before the next one: a code or situation longer
  // than its room on the form is compressed instead of running into the description or the unit.
  void camposDoItemNaoSeEncostam_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<QString>("valor");
    QTest::newRow("curtos") << "P1"
                            << "Caneta"
                            << "UN"
                            << "1,50";
    QTest::newRow("codigo de 6") << "X00001"
                                 << "Produto de teste"
                                 << "UN"
                                 << "10,00";
    QTest::newRow("codigo de 8") << "ABCD1234"
                                 << "Produto"
                                 << "UN"
                                 << "10,00";
    QTest::newRow("longos") << "X00001" << QString(120, u'D') << "PACOTE"
                            << "123.456,78";
  }
  void camposDoItemNaoSeEncostam() {
    QFETCH(QString, codigo);
    QFETCH(QString, descricao);
    QFETCH(QString, unidade);
    QFETCH(QString, valor);
    DocumentoNota d = documentoValido(5);
    // A quantity of 1234 makes the item's total long enough to crowd the line's right end.
    d.itens = {item(1, 1234, qPrintable(valor), 18)};
    d.itens[0].codigo = codigo;
    d.itens[0].descricao = descricao;
    d.itens[0].unidade = unidade;
    QString erro;
    const auto impostos = CalculaImpostosAproximados(d.itens, {}, aliquotaTabela, &erro);
    QVERIFY(impostos);
    const FormularioTexto f = LayoutA(d, {}, *impostos);
    QCOMPARE(encostados(f, 20), QStringList());
    QCOMPARE(f.textosDaLinha(20).size(), 8);
    for (const TextoFormulario &t : f.textosDaLinha(20))
      QVERIFY2(t.inicio >= 0 && t.fim() <= 970, qPrintable(t.texto));
    // The code ends at column 5, as on the form, and is cut only when it cannot fit even compressed.
    const TextoFormulario codigoImpresso = f.textosDaLinha(20).first();
    QCOMPARE(codigoImpresso.fim(), 50);
    QCOMPARE(codigoImpresso.texto, codigo);
  }

  // The stream sent to installation A's printer: the code "X00001" compressed (17 cpi) so that it ends at
  // column 5, the description at column 7 in the normal font, the situation "000" at 20 cpi from column 54 and
  // the unit at column 57, each at its own position.
  void itemDoFormularioANoFluxo() {
    DocumentoNota d = documentoValido(5);
    d.itens = {item(1, 2, "10,00")};
    d.itens[0].codigo = QStringLiteral("X00001");
    d.itens[0].descricao = QStringLiteral("Produto");
    QString erro;
    const auto impostos = CalculaImpostosAproximados(d.itens, {}, aliquotaTabela, &erro);
    QVERIFY(impostos);
    const QByteArray fluxo = LayoutA(d, {}, *impostos).escP();
    const QList<QByteArray> linhas = fluxo.split('\n');
    QVERIFY(linhas.size() >= 20);
    const QByteArray esperado = QByteArray("\x1bP\x0f") + posicao(50 - 6 * 7) + "X00001" + "\x1bM\x12" + posicao(60) +
                                "Produto" + "\x1bM\x0f" + posicao(530) + "000" + "\x1bM\x12" + posicao(560) + "UN";
    QVERIFY2(linhas[19].startsWith(esperado), linhas[19].toHex(' ').constData());
    // The code and the description, and the situation and the unit, must each be separated by a
    // position command, never sent back to back.
    QVERIFY(!fluxo.contains("X00001Produto"));
    QVERIFY(!fluxo.contains("000UN"));
  }

  // The A4 copy with long values everywhere: every text keeps a blank column to the borders of its box and to
  // the text beside it (the "VL. IPI" column and the rightmost amounts included).
  void copiaA4DentroDasCaixas() {
    DocumentoNota d = documentoValido(123456);
    NotaFiscal &n = d.nota;
    n.razaoSocial = QString(60, u'N');
    n.cnpjCpf = QStringLiteral("11.222.333/0001-81");
    n.logradouro = QString(60, u'L');
    n.numero = 123456;
    n.bairro = QString(60, u'B');
    n.municipio = QString(60, u'M');
    n.telefone = QStringLiteral("(11) 98765-4321");
    n.inscEstDest = QStringLiteral("110.042.490.114");
    n.horaSaida = QTime(23, 59);
    n.iESubTrib = QStringLiteral("110.042.490.114");
    n.baseICMS = n.valorICMS = n.baseICMSSubs = n.valorICMSSubs = n.frete = n.seguro = n.outrasDespesas = n.valorIPI =
        Dinheiro::deReais(9999999);
    n.nomeTransp = n.enderecoTransp = n.municipioTransp = n.especieVolumes = n.marcaVolumes = n.numeracaoVolumes =
        QString(60, u'T');
    n.cnpjTransp = QStringLiteral("11.222.333/0001-81");
    n.inscEstadualTransp = QStringLiteral("110.042.490.114");
    n.placa = QStringLiteral("ABC-1234");
    n.siglaPlaca = n.ufTransp = QStringLiteral("SP");
    n.modalidadeFrete = 1;
    n.quantVolumes = 99999;
    n.pesoBruto = n.pesoLiquido = 99999.999;
    n.infoComplementares = QString(200, u'I');
    n.infoFisco = QString(200, u'F');
    FaturaNota fatura;
    fatura.emissao = fatura.vencimento = fatura.pagtoAte = QDate(2024, 3, 5);
    fatura.nfFatura = 999999999999;
    fatura.valor = Dinheiro::deReais(9999999);
    fatura.duplicata = 9999999999999999;
    fatura.pedido = 9999999999999;
    fatura.codCli = 9999999999999;
    fatura.condEspeciais = fatura.descDe = fatura.vendedor = fatura.endCobranca = QString(60, u'C');
    d.fatura = fatura;
    d.itens.clear();
    for (int i = 1; i <= 17; ++i) {
      // 17 items of 9.999,99 × 99.999,99 fill the item area with the longest amounts.
      ItemNota it = item(i, 9999.99, "99.999,99", 18, 0, "9.999,99");
      it.codigo = QString(10, u'K');
      it.descricao = QString(120, u'D');
      it.unidade = QStringLiteral("PACOTE");
      it.aliqIPI = 15;
      d.itens << it;
    }
    const EmpresaCopia empresa{
        QString(60, u'E'), QStringLiteral("(11) 3333-4444"),     QString(80, u'R'),
        QString(80, u'S'), QStringLiteral("98.765.432/0001-98"), QStringLiteral("110.042.490.114")};
    const FormularioTexto f = CopiaNotaA4(d, empresa, {{}, QString(80, u'V')});
    QStringList falhas;
    // A box's borders take its first and last columns. A text that starts inside the box must
    // start after column coluna1 and end by column coluna2 − 1; for a box from 10 to 20 that means
    // start ≥ 100 and end ≤ 190.
    for (const TextoFormulario &t : f.textos()) {
      for (const CaixaFormulario &c : f.caixas())
        if (t.linha >= c.linha1 && t.linha <= c.linha2 && t.inicio >= (c.coluna1 - 1) * PontosColuna &&
            t.inicio < c.coluna2 * PontosColuna &&
            (t.inicio < c.coluna1 * PontosColuna || t.fim() > (c.coluna2 - 1) * PontosColuna))
          falhas << QStringLiteral("linha %1: \"%2\" toca a caixa %3-%4")
                        .arg(t.linha)
                        .arg(t.texto)
                        .arg(c.coluna1)
                        .arg(c.coluna2);
    }
    for (int linha = 1; linha <= f.linhas(); ++linha)
      for (const QString &par : encostados(f, linha))
        falhas << QStringLiteral("linha %1: %2").arg(linha).arg(par);
    QCOMPARE(falhas, QStringList());
    // The amounts are whole: nothing of a value is cut to fit.
    const QList<TextoFormulario> item1 = f.textosDaLinha(28);
    QCOMPARE(item1.last().texto, QStringLiteral("9.999,99"));
    QCOMPARE(item1.at(item1.size() - 4).texto, QStringLiteral("999.998.900,00"));
    QCOMPARE(f.textosDaLinha(49).first().texto, QStringLiteral("9.999.999,00"));
    QCOMPARE(f.textosDaLinha(49).last().texto, QStringLiteral("16.999.981.300,00"));
  }

  // Where each text of layout B lands on the grid.
  void layoutB() {
    DocumentoNota d = documentoValido(45);
    d.nota.cnpjCpf = QStringLiteral("11.222.333/0001-81");
    d.nota.logradouro = QStringLiteral("Avenida Brigadeiro Faria Lima Muito Longa");
    d.nota.horaSaida = QTime(8, 30);
    d.nota.iESubTrib = QStringLiteral("111222");
    d.nota.quantVolumes = 12;
    d.nota.infoComplementares = QStringLiteral("Obs");
    FaturaNota fatura;
    fatura.valor = Dinheiro::deCentavos(2000);
    fatura.emissao = QDate(2024, 3, 5);
    fatura.vencimento = QDate(2024, 4, 5);
    fatura.nfFatura = 45;
    fatura.duplicata = 451;
    fatura.vendedor = QStringLiteral("Zé");
    d.fatura = fatura;
    d.itens[0].ncm = QStringLiteral("22030000");
    d.itens[0].aliqIPI = 5;
    d.itens[0].valorIPI = Dinheiro::deReais(1);
    const FormularioTexto f = LayoutB(d, {{}, QStringLiteral("Venda de produção do estabelecimento e mais texto")});
    // Layout B has 92 lines; dates there carry four-digit years, while layout A uses two.
    QCOMPARE(f.linhas(), 92);
    const QList<std::tuple<int, int, QString>> esperados{
        {5, 60, "XX"},
        {5, 90, "000045"},
        {12, 1, "Venda de producao do estab"},
        {12, 27, "5.102"},
        {12, 36, "111222"},
        {16, 1, "Casa Lar Ltda"},
        {16, 61, "11.222.333/0001-81"},
        {16, 83, "05/03/2024"},
        {18, 1, "Avenida Brigadeiro Faria Lima Muito , 10"},
        {18, 46, "Centro"},
        {18, 68, "01310-100"},
        {18, 83, "06/03/2024"},
        {21, 1, "Sao Paulo"},
        {21, 50, "SP"},
        {21, 86, "08:30"},
        {25, 1, "05/03/2024"},
        {25, 15, "45"},
        {25, 37, "20,00"},
        {25, 44, "451"},
        {25, 62, "05/04/2024"},
        {28, 84, "Ze"},
        {32, 9, "VINTE REAIS"},
        {43, 6, "P1"},
        {43, 9, "Produto 1"},
        {43, 59, "02"},
        {43, 66, "10,00"},
        {43, 77, "20,00"},
        {43, 93, "1,00"},
        {62, 91, "20,00"},
        {65, 91, "20,00"},
        {69, 53, "1"},
        {75, 10, "12"},
        {77, 1, "Obs"},
        {92, 85, "000045"},
    };
    for (const auto &[linha, coluna, texto] : esperados)
      QVERIFY2(naPosicao(f, linha, coluna, texto.size()) == texto,
               qPrintable(QStringLiteral("linha %1 coluna %2: \"%3\" em \"%4\"")
                              .arg(linha)
                              .arg(coluna)
                              .arg(texto, f.comoTexto().value(linha - 1))));
    // The stored operation text has 35 characters, while the plain-text grid shows only its first
    // 26 before the CFOP at column 27.
    QCOMPARE(f.textosDaLinha(12).first().texto, QStringLiteral("Venda de producao do estabeleciment"));
    // The compressed texts of an item line and the two rates in 20 cpi.
    QList<std::pair<QString, FonteFormulario>> fontes;
    for (const auto &t : f.textosDaLinha(43))
      fontes.append({t.texto, t.fonte});
    QVERIFY(fontes.contains(std::pair{QStringLiteral("22030000"), FonteFormulario::Comp17}));
    QVERIFY(fontes.contains(std::pair{QStringLiteral("18,00%"), FonteFormulario::Comp20}));
    QVERIFY(fontes.contains(std::pair{QStringLiteral("5,00%"), FonteFormulario::Comp20}));
    // Turned into an entry nota, layout B moves the X eight columns right. The copy below is built
    // from this entry nota, so its ENTRADA box is marked.
    d.nota.tipo = 0;
    QCOMPARE(naPosicao(LayoutB(d, {}), 5, 60, 10), QStringLiteral("        XX"));

    // The A4 copy: the X in the box of the nota's type, the company block and the receipt stub's sentence.
    EmpresaCopia empresa{QStringLiteral("Distribuidora Ltda"), QStringLiteral("1133334444"),
                         QStringLiteral("Rua A, 1"),           QStringLiteral("São Paulo/SP"),
                         QStringLiteral("98.765.432/0001-98"), {}};
    const QStringList copia = CopiaNotaA4(d, empresa, {{}, QStringLiteral("Venda")}).comoTexto();
    QCOMPARE(copia.size(), 88);
    QCOMPARE(copia.value(3).mid(63), QString::fromUtf8("SAÍDA [ ]"));
    QCOMPARE(copia.value(4).mid(63), QStringLiteral("ENTRADA [X]"));
    QVERIFY(copia.value(4).startsWith(QStringLiteral(" Rua A, 1 ")));
    QVERIFY(copia.value(79).contains(QStringLiteral("RECEBEMOS DE Distribuidora Ltda, OS PRODUTOS")));
  }

  // Each form of a full nota, as plain text and as the stream sent to the dot-matrix printer, is the one kept
  // in tests/notas/esperados: a layout's table read differently moves a text and shows here.
  void formulariosEsperados_data() {
    QTest::addColumn<QString>("caso");
    for (const char *caso :
         {"a-saida", "a-entrada", "b-saida", "b-entrada-sem-fatura", "copia-saida", "copia-entrada-sem-fatura"})
      QTest::newRow(caso) << QString::fromLatin1(caso);
  }
  void formulariosEsperados() {
    QFETCH(QString, caso);
    const FormularioTexto f = formularioDoCaso(caso);
    // The plain text is compared joined by \n with a final newline, and the ESC/P stream byte for
    // byte.
    QCOMPARE(QString::fromUtf8(esperadoFormulario(caso + QStringLiteral(".txt"))), f.comoTexto().join(u'\n') + u'\n');
    QCOMPARE(esperadoFormulario(caso + QStringLiteral(".escp")), f.escP());
  }

  // The raw stream of a small form, written by hand from the printer's manual: reset, 1/8 inch spacing, page
  // length 3 lines, 12 cpi; each text at its absolute position in 1/60 inch; the fonts switched as needed;
  // accents dropped; the last line closed by a form feed.
  void fluxoEscP() {
    // ImpD aligns its text to end at the column given, so 12,50 occupies columns 6 to 10 and
    // starts at point 50, sent as 25 (0x19). "no" at column 2 is 5, and "Z" at column 50 is 245
    // (0xF5). The compressed "no" still takes one grid column per character in the plain text, so
    // 46 blanks put Z at column 50.
    FormularioTexto f(3);
    f.Imp(1, 1, QStringLiteral("Ação"));
    f.ImpD(2, 10, QStringLiteral("12,50"));
    f.ImpF(3, 2, QStringLiteral("nº"), FonteFormulario::Comp20);
    f.ImpF(3, 50, QStringLiteral("Z"), FonteFormulario::Comp17);
    const QByteArray esperado = QByteArray("\x1b@\x1b"
                                           "0"
                                           "\x1b"
                                           "C\x03"
                                           "\x1bM\x12") +
                                QByteArray("\x1b$\x00\x00", 4) + "Acao\r\n" + QByteArray("\x1b$\x19\x00", 4) +
                                "12,50\r\n" + QByteArray("\x1bM\x0f\x1b$\x05\x00", 7) + "no" +
                                QByteArray("\x1bP\x0f\x1b$\xf5\x00", 7) + "Z\r\x0c";
    QCOMPARE(f.escP(), esperado);
    QCOMPARE(f.comoTexto(), (QStringList{"Acao", "     12,50", " no" + QString(46, u' ') + "Z"}));
  }

  void semAcentos() {
    QCOMPARE(SemAcentos(QStringLiteral("ÁÉÍÓÚ àèìòù ãõ ç Ç ü ñ º ª")), QStringLiteral("AEIOU aeiou ao c C u n o a"));
    // Characters with no plain form become "?"; the emoji, two UTF-16 units, becomes a single "?".
    QCOMPARE(SemAcentos(QStringLiteral("€ 😀")), QStringLiteral("? ?"));
  }

  // The queue is one argument of lp (no shell), checked before anything runs; lp's refusal is reported.
  void filaDeImpressao() {
    // The queue goes after -d, "-o raw" passes the ESC/P bytes through unchanged, and -t sets the
    // job title.
    QCOMPARE(argumentosLp(QStringLiteral("Epson_LX300")),
             (QStringList{"-d", "Epson_LX300", "-o", "raw", "-t", "Quarela - Nota Fiscal"}));
    for (const char *boa : {"Epson_LX300", "matricial-1", "fila@servidor"})
      QVERIFY2(filaValida(QString::fromLatin1(boa)), boa);
    // The rejected names are the empty one, one starting with "-" (which lp would read as an
    // option), and names with a blank, a shell character or a slash.
    for (const char *ruim : {"", "-o", "a b", "x;rm -rf /", "a/b", "$(id)"})
      QVERIFY2(!filaValida(QString::fromLatin1(ruim)), ruim);
    QString erro;
    QVERIFY(!enviaParaFila("x", QStringLiteral("a b"), &erro));
    QCOMPARE(erro, QStringLiteral("O nome da fila de impressão \"a b\" não é válido."));
    // An empty queue name means no dot-matrix printer is configured.
    QVERIFY(!enviaParaFila("x", QString(), &erro));
    QVERIFY(erro.startsWith(QStringLiteral("Nenhuma impressora matricial")));
    // The last argument replaces the lp program. A path that does not exist fails to start,
    // "false" exits non-zero and counts as lp refusing the job, and "true" exits with 0 and
    // succeeds.
    QVERIFY(!enviaParaFila("x", QStringLiteral("fila"), &erro, QStringLiteral("/nao/existe/lp")));
    QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível enviar para a impressora")), qPrintable(erro));
    QVERIFY(!enviaParaFila("x", QStringLiteral("fila"), &erro, QStringLiteral("false")));
    QCOMPARE(erro, QStringLiteral("A impressora \"fila\" recusou a impressão."));
    QVERIFY2(enviaParaFila("x", QStringLiteral("fila"), &erro, QStringLiteral("true")), qPrintable(erro));
  }
};

QUARELA_TESTE(TesteImpressaoNota)
#include "tst_impressaonota.moc"
