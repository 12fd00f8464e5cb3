/*
 * Tests the cupom fiscal model. It covers item and cupom totals under the printer's rounding mode,
 * and line and payment numbering. It covers saving, loading, moving and deleting cupons together
 * with their items and payments in a test database, as well as the key-ordered index and starting
 * a new cupom from a previous one. It also checks the saving checks, the list of tax codes and the
 * filtered search. The helpers build money values from text, products with a fixed code and unit,
 * and a standard document with two items and two payments; preparaBanco sets up company 1 with
 * printers 1 and 2 and gives only printer 1 the extra tax code T18.
 */
#include "BancoTeste.h"
#include "Testes.h"
#include "ecf/CupomFiscal.h"
#include "ecf/PesquisaCupons.h"

#include <QTest>

namespace {

// Dereferences the result of deTexto without a check, so callers pass only texts that parse.
Dinheiro d(const char *texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto), Arredondamento::MeioParaPar); }

// Every product gets code "P1" and unit "UN"; unless given, mode "A" rounds and the tax code is
// "F1", the first of the fixed codes CarregaTributacoes lists.
ProdutoCupom produto(const char *descricao, double quantidade, const char *valor, const char *modo = "A",
                     const char *tributacao = "F1") {
  ProdutoCupom p;
  p.codigo = QStringLiteral("P1");
  p.descricao = QString::fromUtf8(descricao);
  p.unidade = QStringLiteral("UN");
  p.quantidade = quantidade;
  p.valor = d(valor);
  p.tributacao = QString::fromLatin1(tributacao);
  p.modoOperacao = QString::fromLatin1(modo);
  return p;
}

// Company 1 with printer 1 (tax code T18) and a cupom of COO `coo` with two items and two payments.
DocumentoCupom documento(int coo = 10) {
  DocumentoCupom doc;
  CupomFiscal &c = doc.cupom;
  c.empresaID = 1;
  c.ecfEmpresaID = 1;
  c.coo = coo;
  c.ccf = 7;
  c.gnf = 3;
  c.dataEmissao = QDate(2024, 5, 13);
  c.horaEmissao = QTime(14, 30, 5);
  c.razaoSocial = QStringLiteral("José da Silva");
  c.endereco = QStringLiteral("Rua A");
  c.numero = 12;
  c.cnpjCpf = QStringLiteral("123.456.789-09");
  c.inscEst = QStringLiteral("ISENTO");
  c.desconto = d("0,5");
  c.acrescimo = d("0,25");
  // Arroz: 3 × 0,333 = 0,999 truncated in mode "T" gives 0,99, and its code T18 exists only for
  // printer 1.
  incluiItemCupom(doc, produto("Arroz", 3, "0,333", "T", "T18"));
  ProdutoCupom feijao = produto("Feijão", 1.5, "7,9");
  // Feijão's item total is 1,5 × (7,9 − 0,1 + 0,02) = 1,5 × 7,82 = 11,73.
  feijao.descontoUnitario = d("0,1");
  feijao.acrescimoUnitario = d("0,02");
  incluiItemCupom(doc, feijao);
  // Sequence 0 is passed in; incluiPagamentoCupom assigns the number, here 1 and then 2.
  incluiPagamentoCupom(doc, {0, QStringLiteral("Dinheiro"), d("10")});
  incluiPagamentoCupom(doc, {0, QStringLiteral("Cartão"), d("2,55")});
  return doc;
}

bool preparaBanco(BancoTeste &banco) {
  // Only printer 1 gets T18, so CarregaTributacoes lists nine codes for it and eight for printer
  // 2.
  return banco.ok() && banco.insereEmpresa(1) && banco.insereECF(1, 1) && banco.insereECF(1, 2) &&
         banco.executa(QStringLiteral("INSERT INTO TributacaoECFsEmpresas VALUES (1, 1, 'T18', 18)"));
}

int conta(BancoTeste &banco, const char *tabela) {
  // The table name is pasted into the SQL, so only fixed names from these tests are passed.
  return banco.valor(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabela))).toInt();
}

} // namespace

class TesteCupomFiscal : public QObject {
  Q_OBJECT
private slots:
  // q × (v − d + a) once, brought to the cent by the printer's mode: "T" truncates, any other rounds half to even.
  void totalItem_data() {
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("acrescimo");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("total");
    // 3 × 0,333 = 0,999: rounding gives 1,00 while truncation in "T" gives 0,99.
    QTest::newRow("3 × 0,333 em A") << 3.0 << "0,333"
                                    << "0"
                                    << "0"
                                    << "A"
                                    << "1,00";
    QTest::newRow("3 × 0,333 em T") << 3.0 << "0,333"
                                    << "0"
                                    << "0"
                                    << "T"
                                    << "0,99";
    // An empty mode is not "T", so it rounds like "A".
    QTest::newRow("modo vazio arredonda") << 3.0 << "0,333"
                                          << "0"
                                          << "0"
                                          << ""
                                          << "1,00";
    // 0,125 is exactly halfway and goes down to the even 0,12; the next row's 0,135 goes up to the
    // even 0,14.
    QTest::newRow("meio para o par, abaixo") << 1.0 << "0,125"
                                             << "0"
                                             << "0"
                                             << "A"
                                             << "0,12";
    QTest::newRow("meio para o par, acima") << 1.0 << "0,135"
                                            << "0"
                                            << "0"
                                            << "A"
                                            << "0,14";
    // 1,5 × 7,82 = 11,73 exactly, so both modes agree; the per-unit discount and surcharge apply
    // before multiplying by the quantity.
    QTest::newRow("desconto e acréscimo por unidade") << 1.5 << "7,9"
                                                      << "0,1"
                                                      << "0,02"
                                                      << "A"
                                                      << "11,73";
    QTest::newRow("desconto e acréscimo em T") << 1.5 << "7,9"
                                               << "0,1"
                                               << "0,02"
                                               << "T"
                                               << "11,73";
    // 0,755 × 3,99 = 3,01245, which truncates and rounds alike to 3,01.
    QTest::newRow("quantidade fracionada em T") << 0.755 << "3,99"
                                                << "0"
                                                << "0"
                                                << "T"
                                                << "3,01";
    QTest::newRow("quantidade fracionada em A") << 0.755 << "3,99"
                                                << "0"
                                                << "0"
                                                << "A"
                                                << "3,01";
    // 2,5 × 0,01 = 0,025 rounds half to even to 0,02 and truncates to 0,02; 1,5 × 0,01 = 0,015
    // truncates to 0,01.
    QTest::newRow("2,5 × 0,01 em A") << 2.5 << "0,01"
                                     << "0"
                                     << "0"
                                     << "A"
                                     << "0,02";
    QTest::newRow("2,5 × 0,01 em T") << 2.5 << "0,01"
                                     << "0"
                                     << "0"
                                     << "T"
                                     << "0,02";
    QTest::newRow("1,5 × 0,01 em T") << 1.5 << "0,01"
                                     << "0"
                                     << "0"
                                     << "T"
                                     << "0,01";
  }
  void totalItem() {
    QFETCH(double, quantidade);
    QFETCH(QString, valor);
    QFETCH(QString, desconto);
    QFETCH(QString, acrescimo);
    QFETCH(QString, modo);
    QFETCH(QString, total);
    auto dt = [](const QString &t) { return *Dinheiro::deTexto(t, Arredondamento::MeioParaPar); };
    // Each case goes through TotalItemCupom and is printed with two places, so the expected text
    // also checks the comma decimal form.
    QCOMPARE(TotalItemCupom(quantidade, dt(valor), dt(desconto), dt(acrescimo), modo).paraTexto(2), total);
  }

  // Each item keeps the mode it was typed with; the cupom's total is products − discount + surcharge, and
  // without items only surcharge − discount (0 when both are empty).
  void totais() {
    DocumentoCupom doc;
    // An empty document totals the default Dinheiro, compared directly rather than as text.
    QCOMPARE(TotalCupom(doc), Dinheiro());
    doc.cupom.desconto = d("1,5");
    doc.cupom.acrescimo = d("0,25");
    // With no items: 0,25 − 1,5 = −1,25.
    QCOMPARE(TotalCupom(doc).paraTexto(2), QStringLiteral("-1,25"));
    incluiItemCupom(doc, produto("a", 3, "0,333", "A"));
    incluiItemCupom(doc, produto("b", 3, "0,333", "T"));
    // Item a rounds 0,999 to 1,00 and b truncates it to 0,99, so the products come to 1,99 and the
    // cupom to 1,99 − 1,5 + 0,25 = 0,74.
    QCOMPARE(TotalProdutosCupom(doc.itens).paraTexto(2), QStringLiteral("1,99"));
    QCOMPARE(TotalCupom(doc).paraTexto(2), QStringLiteral("0,74"));
  }

  // A removed line leaves a gap: the next takes the largest number + 1, and a line taken back and added again
  // comes back under a new number.
  void sequencias() {
    DocumentoCupom doc;
    // The three lines get 1, 2 and 3.
    for (const char *nome : {"a", "b", "c"})
      incluiItemCupom(doc, produto(nome, 1, "1"));
    doc.itens.removeAt(1);
    QCOMPARE(incluiItemCupom(doc, produto("d", 1, "1")), 4);
    const ProdutoCupom devolvido = doc.itens.takeAt(0);
    QCOMPARE(incluiItemCupom(doc, devolvido), 5);
    QList<int> numeros;
    for (const auto &i : std::as_const(doc.itens))
      numeros << i.sequencia;
    QCOMPARE(numeros, (QList<int>{3, 4, 5}));
    QCOMPARE(incluiPagamentoCupom(doc, {}), 1);
    doc.pagamentos.first().sequencia = 7;
    // Payments follow the same rule: once the only payment is renumbered to 7, the next gets 8.
    QCOMPARE(incluiPagamentoCupom(doc, {}), 8);
  }

  // Saved and read again whole; saving again under another COO moves the items and payments with it.
  void gravaECarrega() {
    BancoTeste banco;
    QVERIFY(preparaBanco(banco));
    const DocumentoCupom doc = documento();
    QString erro;
    // std::nullopt as the previous key saves a new cupom.
    QVERIFY2(gravaCupom(banco.banco(), doc, std::nullopt, &erro), qPrintable(erro));
    const auto lido = carregaCupom(banco.banco(), doc.cupom.chave(), &erro);
    QVERIFY2(lido, qPrintable(erro));
    QCOMPARE(*lido, doc);
    // Time and date are stored as text in ISO form, and the discount 0,5 as the integer 5000.
    QCOMPARE(banco
                 .valor(QStringLiteral("SELECT HoraEmissao || ' ' || DataEmissao || ' ' || Desconto "
                                       "FROM CuponsFiscais"))
                 .toString(),
             QStringLiteral("14:30:05 2024-05-13 5000"));

    DocumentoCupom alterado = doc;
    alterado.cupom.coo = 11;
    alterado.itens.removeFirst();
    // Passing the old key saves under COO 11 and removes COO 10; one item remains and both
    // payments move with it.
    QVERIFY2(gravaCupom(banco.banco(), alterado, doc.cupom.chave(), &erro), qPrintable(erro));
    QVERIFY(!*existeCupom(banco.banco(), doc.cupom.chave()));
    QCOMPARE(*carregaCupom(banco.banco(), alterado.cupom.chave()), alterado);
    QCOMPARE(conta(banco, "ProdutosCF"), 1);
    QCOMPARE(conta(banco, "FormasPagtoCF"), 2);
    // A key with no stored cupom gives std::nullopt.
    QCOMPARE(carregaCupom(banco.banco(), {1, 1, 99}), std::nullopt);
  }

  // A refused row leaves nothing written, neither a new cupom nor the change of a stored one, and the database's
  // reason comes back.
  void gravacaoRecusadaNaoDeixaNada_data() {
    QTest::addColumn<bool>("novo");
    QTest::newRow("cupom novo") << true;
    QTest::newRow("cupom gravado") << false;
  }
  void gravacaoRecusadaNaoDeixaNada() {
    QFETCH(bool, novo);
    BancoTeste banco;
    QVERIFY(preparaBanco(banco));
    const DocumentoCupom doc = documento();
    QString erro;
    if (!novo)
      QVERIFY2(gravaCupom(banco.banco(), doc, std::nullopt, &erro), qPrintable(erro));
    DocumentoCupom ruim = doc;
    ruim.cupom.razaoSocial = QStringLiteral("Outro");
    incluiItemCupom(ruim, produto("taxado em outro ECF", 1, "1", "A", "T07")); // not a code of this printer
    // For a stored cupom the old key is passed, so the refused save would also have changed
    // razaoSocial.
    QVERIFY(!gravaCupom(banco.banco(), ruim, novo ? std::nullopt : std::optional(doc.cupom.chave()), &erro));
    QCOMPARE(erro.contains(QStringLiteral("FOREIGN KEY constraint failed")), true);
    if (novo) {
      // All three counts sum to 0: neither the cupom row nor any item or payment remains.
      QCOMPARE(conta(banco, "CuponsFiscais") + conta(banco, "ProdutosCF") + conta(banco, "FormasPagtoCF"), 0);
    } else {
      // The stored cupom still loads equal to doc, so neither "Outro" nor the new item was kept.
      QCOMPARE(*carregaCupom(banco.banco(), doc.cupom.chave()), doc);
    }
  }

  // Deleting takes the items and payments with the cupom; other cupons stay whole.
  void excluiComItensEPagamentos() {
    BancoTeste banco;
    QVERIFY(preparaBanco(banco));
    QString erro;
    QVERIFY(gravaCupom(banco.banco(), documento(10), std::nullopt, &erro));
    QVERIFY(gravaCupom(banco.banco(), documento(11), std::nullopt, &erro));
    QVERIFY2(excluiCupom(banco.banco(), {1, 1, 10}, &erro), qPrintable(erro));
    QCOMPARE(conta(banco, "CuponsFiscais"), 1);
    // Items and payments are counted by COO alone, which is enough here because both cupons share
    // company and printer.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM ProdutosCF WHERE COO = 10")).toInt(), 0);
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM FormasPagtoCF WHERE COO = 10")).toInt(), 0);
    // Cupom 11 must load equal to a freshly built documento(11).
    QCOMPARE(*carregaCupom(banco.banco(), {1, 1, 11}), documento(11));
  }

  void indiceEmOrdemDaChave() {
    BancoTeste banco;
    QVERIFY(preparaBanco(banco));
    QString erro;
    // The cupons are saved out of order with mostly default fields, so the expected list shows
    // sorting by company, then printer, then COO, not by insertion.
    for (const ChaveCupom &c : {ChaveCupom{1, 2, 1}, ChaveCupom{1, 1, 20}, ChaveCupom{1, 1, 3}}) {
      DocumentoCupom doc;
      doc.cupom.empresaID = c.empresaID;
      doc.cupom.ecfEmpresaID = c.ecfEmpresaID;
      doc.cupom.coo = c.coo;
      QVERIFY2(gravaCupom(banco.banco(), doc, std::nullopt, &erro), qPrintable(erro));
    }
    IndiceCupons indice;
    QVERIFY(indice.carrega(banco.banco(), &erro));
    QCOMPARE(indice.chaves(), (QList<ChaveCupom>{{1, 1, 3}, {1, 1, 20}, {1, 2, 1}}));
  }

  // With repetition, the company, printer and date of the cupom shown before and the next COO of that printer.
  void novoCupomRepetindo() {
    BancoTeste banco;
    QVERIFY(preparaBanco(banco));
    QString erro;
    QVERIFY(gravaCupom(banco.banco(), documento(41), std::nullopt, &erro));
    const CupomFiscal anterior = documento(41).cupom;
    // The third argument asks to repeat the previous cupom's data.
    const auto repetido = novoCupom(banco.banco(), &anterior, true, &erro);
    QVERIFY2(repetido, qPrintable(erro));
    // Same company and printer, with COO one past the 41 saved.
    QCOMPARE(repetido->chave(), (ChaveCupom{1, 1, 42}));
    QCOMPARE(repetido->dataEmissao, anterior.dataEmissao);
    // novoCupom sets contabilID to 101 though documento leaves it unset; the customer name and the
    // cancel flag are not carried over.
    QCOMPARE(repetido->contabilID, std::optional(101));
    QCOMPARE(repetido->cancelada, false);
    QVERIFY(repetido->razaoSocial.isEmpty());
    CupomFiscal outro = anterior;
    outro.ecfEmpresaID = 2;
    // Printer 2 has no saved cupom, so its next COO is 1.
    QCOMPARE(novoCupom(banco.banco(), &outro, true)->coo, 1);
    // Without repetition the result is a default CupomFiscal, whatever the previous one held.
    QCOMPARE(*novoCupom(banco.banco(), &anterior, false), CupomFiscal{});
  }

  // The checks of saving in their order, and a number of 0 counting as empty.
  void verificacoes() {
    QList<QString> campos;
    // Each step is shown as field:name; the second date step has an empty name, like the company
    // step.
    for (const EtapaCupom &e : etapasGravacaoCupom())
      campos << e.campo + u':' + e.nome;
    QCOMPARE(campos, (QList<QString>{"btnEscolheEmpresa:", "lkECF:ECF", "dtDataEmissao:Data da Emissão",
                                     "dtDataEmissao:", "txtCOO:COO"}));
    CupomFiscal c;
    QCOMPARE(verificaRegraCupom(RegraCupom::Empresa, c).recusa().mensagem,
             QStringLiteral("Selecione a empresa deste Cupom Fiscal!"));
    // verificaInclusaoCupom reports its first failing check in its own wording, which speaks of a
    // Nota Fiscal.
    QCOMPARE(verificaInclusaoCupom(c).recusa().mensagem, QStringLiteral("Selecione a empresa desta Nota Fiscal!"));
    c.empresaID = 1;
    QCOMPARE(verificaInclusaoCupom(c).recusa().mensagem, QStringLiteral("Selecione o ECF desta Nota Fiscal!"));
    // The refusal names the field to focus, here the printer lookup.
    QCOMPARE(verificaInclusaoCupom(c).recusa().campo, QStringLiteral("lkECF"));
    QVERIFY(campoVazioCupom(c, QStringLiteral("txtCOO")));
    QVERIFY(campoVazioCupom(c, QStringLiteral("lkECF")));
    c.ecfEmpresaID = 1;
    c.coo = 5;
    // With company, printer and a nonzero COO the inclusion checks pass even though the date is
    // still empty.
    QVERIFY(verificaInclusaoCupom(c).ok());
    QVERIFY(!campoVazioCupom(c, QStringLiteral("txtCOO")));
    QVERIFY(campoVazioCupom(c, QStringLiteral("dtDataEmissao")));
    c.dataEmissao = QDate(2007, 9, 30);
    // The limit is inclusive: 30/09/2007 is refused with an error icon on the date field, and
    // 01/10/2007 below passes.
    const auto falha = verificaRegraCupom(RegraCupom::DataLimite, c);
    QVERIFY(!falha);
    QCOMPARE(falha.recusa().mensagem, QStringLiteral("Não é possível lançar cupons anteriores a 01/10/2007!"));
    QCOMPARE(falha.recusa().icone, Icone::Erro);
    QCOMPARE(falha.recusa().campo, QStringLiteral("dtDataEmissao"));
    c.dataEmissao = QDate(2007, 10, 1);
    QVERIFY(verificaRegraCupom(RegraCupom::DataLimite, c).ok());
  }

  // The eight fixed codes, then the printer's own, each shown as it is stored.
  void tributacoes() {
    BancoTeste banco;
    QVERIFY(preparaBanco(banco));
    const auto lista = CarregaTributacoes(banco.banco(), 1, 1);
    // Printer 1 of company 1 has T18 on top of the eight fixed codes.
    QCOMPARE(lista.size(), 9);
    QCOMPARE(lista.first().texto, QStringLiteral("F1 - Substituição Tributária - ICMS"));
    // Index 7 is the last of the fixed codes.
    QCOMPARE(lista[7].valor, QStringLiteral("Can-S"));
    // The printer's own code shows the bare code as both text and value, unlike the fixed ones,
    // which carry a description.
    QCOMPARE(lista.last().texto + u'/' + lista.last().valor, QStringLiteral("T18/T18"));
    // Printer 2 has no code of its own, so only the eight fixed ones come back.
    QCOMPARE(CarregaTributacoes(banco.banco(), 1, 2).size(), 8);
  }

  // The filters, each bound; the customer's name is matched by its start with wildcards taken literally.
  void pesquisa_data() {
    QTest::addColumn<QString>("serie");
    QTest::addColumn<int>("coo");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("tudo, por COO") << "" << 0 << ""
                                   << ""
                                   << "CF.COO"
                                   << "10 11 12";
    // Sorted by name: "50% Mais" (11), "D'Ávila" (12), "José Souza" (10).
    QTest::newRow("por cliente") << "" << 0 << ""
                                 << ""
                                 << "RazaoSocial"
                                 << "11 12 10";
    // Lower-case "josé" still finds "José Souza".
    QTest::newRow("início do nome, sem caixa") << "" << 0 << "josé"
                                               << ""
                                               << "CF.COO"
                                               << "10";
    // The percent sign is matched as a plain character at the start of the name.
    QTest::newRow("curinga literal") << "" << 0 << "50%"
                                     << ""
                                     << "CF.COO"
                                     << "11";
    // A quote in the search text must reach the query bound, not break it.
    QTest::newRow("aspas") << "" << 0 << "D'"
                           << ""
                           << "CF.COO"
                           << "12";
    QTest::newRow("COO") << "" << 11 << ""
                         << ""
                         << "CF.COO"
                         << "11";
    // Series "BE0001" matches all three cupons and "XX" matches none.
    QTest::newRow("série") << "BE0001" << 0 << ""
                           << ""
                           << "CF.COO"
                           << "10 11 12";
    QTest::newRow("outra série") << "XX" << 0 << ""
                                 << ""
                                 << "CF.COO"
                                 << "";
    // "empresa 1" matches the one company and "Outra" matches none.
    QTest::newRow("empresa") << "" << 0 << ""
                             << "empresa 1"
                             << "CF.COO"
                             << "10 11 12";
    QTest::newRow("outra empresa") << "" << 0 << ""
                                   << "Outra"
                                   << "CF.COO"
                                   << "";
  }
  void pesquisa() {
    QFETCH(QString, serie);
    QFETCH(int, coo);
    QFETCH(QString, cliente);
    QFETCH(QString, empresa);
    QFETCH(QString, ordem);
    QFETCH(QString, esperado);
    BancoTeste banco;
    QVERIFY(preparaBanco(banco));
    const QStringList nomes{QStringLiteral("José Souza"), QStringLiteral("50% Mais"), QStringLiteral("D'Ávila")};
    for (int i = 0; i < 3; ++i) {
      DocumentoCupom doc;
      doc.cupom.empresaID = 1;
      doc.cupom.ecfEmpresaID = 1;
      doc.cupom.coo = 10 + i;
      doc.cupom.razaoSocial = nomes[i];
      QVERIFY(gravaCupom(banco.banco(), doc, std::nullopt, nullptr));
    }
    // A COO of 0 in the table means no COO filter.
    FiltroPesquisaCupons filtro{serie, coo ? std::optional(coo) : std::nullopt, cliente, empresa};
    QSqlQuery consulta;
    QString erro;
    // pesquisaCupons leaves its result in consulta, which the loop reads row by row for the COO
    // column.
    QVERIFY2(pesquisaCupons(banco.banco(), filtro, ordem, consulta, &erro), qPrintable(erro));
    QStringList coos;
    while (consulta.next())
      coos << consulta.value(QStringLiteral("COO")).toString();
    QCOMPARE(coos.join(u' '), esperado);
  }
};

QUARELA_TESTE(TesteCupomFiscal)
#include "tst_cupomfiscal.moc"
