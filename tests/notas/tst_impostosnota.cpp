/*
 * Tests the nota's tax arithmetic: the total of an item from a floating quantity and a
 * four-decimal amount, the ICMS base, ICMS and IPI that RecalculaImpostos writes back into a
 * DocumentoNota, the products value, the nota's total, and the text summing items by tax
 * situation. Each data-driven check has a _data slot that declares typed columns and adds rows,
 * and a slot of the same name that QFETCHes those columns by name and type, so both sides must
 * agree. Amounts are built from comma-decimal text rounded half to even, and the recalculation
 * depends on the installation profile it is given.
 */
#include "FixturasNotas.h"
#include "Testes.h"
#include "core/Formatacao.h"
#include "notas/ImpostosNota.h"

#include <QTest>

// Columns and QFETCH carry their values through QVariant, which needs these types registered.
Q_DECLARE_METATYPE(Dinheiro)
Q_DECLARE_METATYPE(ItemNota)

namespace {

// The parse result is dereferenced without a check, so every literal given here must be valid
// comma-decimal text.
Dinheiro d(const char *texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto), Arredondamento::MeioParaPar); }

} // namespace

class TesteImpostosNota : public QObject {
  Q_OBJECT
private slots:
  void totalItem_data() {
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<Dinheiro>("valor");
    QTest::addColumn<Dinheiro>("total");
    QTest::newRow("10 × 12,3456") << 10.0 << d("12,3456") << d("123,456");
    // 0,1 × 3 must give exactly 0,3: the binary double 0,1 is slightly above a tenth, so the
    // quantity has to be read through its decimal text.
    QTest::newRow("floating quantity taken by its decimal form") << 0.1 << d("3") << d("0,3");
    // 0,5 × 0,0001 = 0,00005, a tie at four decimals, goes to the even 0,0000; the next row's
    // 0,00015 goes to the even 0,0002.
    QTest::newRow("half to even, down") << 0.5 << d("0,0001") << d("0");
    QTest::newRow("half to even, up") << 1.5 << d("0,0001") << d("0,0002");
    QTest::newRow("negative") << -2.0 << d("1,5") << d("-3");
  }
  void totalItem() {
    QFETCH(double, quantidade);
    QFETCH(Dinheiro, valor);
    QFETCH(Dinheiro, total);
    QCOMPARE(TotalItem(quantidade, valor), total);
  }

  // The ICMS base, ICMS and IPI of the items, and the products value.
  void recalculaImpostos_data() {
    QTest::addColumn<QList<ItemNota>>("itens");
    QTest::addColumn<Dinheiro>("base");
    QTest::addColumn<Dinheiro>("icms");
    QTest::addColumn<Dinheiro>("ipi");
    QTest::addColumn<Dinheiro>("produtos");
    QTest::newRow("18 % without reduction")
        << QList<ItemNota>{item(1, 10, "12,3456", 18)} << d("123,456") << d("22,2221") << d("0") << d("123,456");
    // 123,456 × (1 − 0,3333) = 82,3081…, printed as 82,31; the ICMS is 18 % of 82,3081, which is
    // 14,81546, giving 14,8155 rather than 18 % of 82,31.
    QTest::newRow("33,33 % reduction: base to the cent, ICMS on the 4-decimal base")
        << QList<ItemNota>{item(1, 10, "12,3456", 18, 33.33)} << d("82,31") << d("14,8155") << d("0") << d("123,456");
    // The second item adds 3 × 5 = 15 to the products but nothing to the base or ICMS; its IPI of
    // 1,5 is the nota's whole IPI.
    QTest::newRow("rate 0 adds only its IPI")
        << QList<ItemNota>{item(1, 10, "12,3456", 18), item(2, 3, "5", 0, 0, "1,5")} << d("123,456") << d("22,2221")
        << d("1,5") << d("138,456");
    // Each item's base is 0,16665, rounded to 0,17, so the base is 0,34; rounding the exact total
    // 0,3333 would give 0,33 instead.
    QTest::newRow("bases and ICMS are sums of each item's rounded values")
        << QList<ItemNota>{item(1, 1, "0,3333", 18, 50), item(2, 1, "0,3333", 18, 50)} << d("0,34") << d("0,06")
        << d("0") << d("0,6666");
  }
  void recalculaImpostos() {
    QFETCH(QList<ItemNota>, itens);
    DocumentoNota documento = documentoValido();
    documento.itens = itens;
    // The freight is set before the recalculation so the test can confirm it comes back unchanged.
    documento.nota.frete = d("7");
    RecalculaImpostos(documento, PerfilInstalacao::Outra);
    QFETCH(Dinheiro, base);
    QFETCH(Dinheiro, icms);
    QFETCH(Dinheiro, ipi);
    QFETCH(Dinheiro, produtos);
    QCOMPARE(documento.nota.baseICMS.value(), base);
    QCOMPARE(documento.nota.valorICMS.value(), icms);
    QCOMPARE(documento.nota.valorIPI.value(), ipi);
    QCOMPARE(AtualizaTotalProdutos(documento.itens), produtos);
    QCOMPARE(documento.nota.frete, std::optional(d("7"))); // untouched
    QVERIFY(!documento.fatura);                            // no invoice outside installation A
  }

  // 123,456 shown with two decimals is 123,46: the products value keeps four decimals and is
  // rounded only when formatted.
  void valorDosProdutosMostradoAoCentavo() {
    const QList<ItemNota> itens{item(1, 10, "12,3456", 18)};
    QCOMPARE(FormataNumero(AtualizaTotalProdutos(itens), u"###,###,###,###0.00"), QStringLiteral("123,46"));
  }

  // The products value is the exact sum rounded once, not the sum of rounded item totals.
  void totalProdutosArredondaUmaVez() {
    // Each item is 0,00005. The exact sum 0,00015 rounds to 0,0002, while rounding each item first
    // (half to even, 0) would give 0.
    const QList<ItemNota> itens{item(1, 0.5, "0,0001"), item(2, 0.5, "0,0001"), item(3, 0.5, "0,0001")};
    QCOMPARE(TotalProdutos(itens), std::optional(d("0,0002"))); // 0,00015 → 0,0002
    // An empty list gives no value at all, while AtualizaTotalProdutos turns that into a zero
    // amount.
    QCOMPARE(TotalProdutos({}), std::nullopt);
    QCOMPARE(AtualizaTotalProdutos({}), Dinheiro());
  }

  void calculaTotalNota() {
    NotaFiscal nota;
    nota.valorServSemICMS = d("10");
    nota.valorICMSSubs = d("2,5");
    nota.frete = d("3");
    nota.seguro = d("1,25");
    nota.outrasDespesas = d("0,75");
    nota.valorIPI = d("4");
    nota.desconto = d("6,5");
    // 100,0001 + 10 + 2,5 + 3 + 1,25 + 0,75 + 4 − 6,5 = 115,0001: only the discount is subtracted.
    QCOMPARE(CalculaTotalNota(nota, d("100,0001")), d("115,0001"));
    QCOMPARE(CalculaTotalNota(NotaFiscal{}, d("8")), d("8")); // empty amounts count as 0
  }

  // Removing the last item leaves the products value at 0 and keeps the amounts typed on the nota.
  void semItensValorDosProdutosZero() {
    DocumentoNota documento = documentoValido();
    documento.nota.frete = d("5");
    // The first run fills the nota's taxes from the fixture's items. The second, with no items,
    // must overwrite them with zero and not leave the earlier values or an empty optional.
    RecalculaImpostos(documento, PerfilInstalacao::Outra);
    documento.itens.clear();
    RecalculaImpostos(documento, PerfilInstalacao::Outra);
    const Dinheiro produtos = AtualizaTotalProdutos(documento.itens);
    QCOMPARE(produtos, Dinheiro());
    QCOMPARE(documento.nota.baseICMS, std::optional(Dinheiro()));
    // With no products, the total is the freight alone.
    QCOMPARE(CalculaTotalNota(documento.nota, produtos), d("5"));
  }

  // Installation A also counts the volumes and carries the nota's total into the invoice.
  void instalacaoAVolumesEFatura() {
    DocumentoNota documento = documentoValido();
    // The quantities 2,5 + 1 = 3,5 give 4 volumes. The invoice value adds 2,5 × 10 = 25, 4, the
    // freight 2 and the first item's IPI 1.
    documento.itens = {item(1, 2.5, "10", 0, 0, "1"), item(2, 1, "4")};
    documento.nota.frete = d("2");
    RecalculaImpostos(documento, PerfilInstalacao::A);
    QCOMPARE(documento.nota.quantVolumes, std::optional(4)); // 3,5 → 4 (half to even)
    QVERIFY(documento.fatura);
    QCOMPARE(documento.fatura->valor, std::optional(d("32"))); // 25 + 4 + freight 2 + IPI 1

    DocumentoNota outra = documentoValido();
    outra.itens = documento.itens;
    // The same items on installation B leave the volume count unset and create no invoice.
    RecalculaImpostos(outra, PerfilInstalacao::B);
    QCOMPARE(outra.nota.quantVolumes, std::nullopt);
    QVERIFY(!outra.fatura);
  }

  void totaisSituacaoTributaria_data() {
    QTest::addColumn<QList<ItemNota>>("itens");
    QTest::addColumn<QString>("texto");
    // The 000 items sum to 1.234,50 and the 060 item to 2 × 3 = 6,00. The 040 item appears in
    // neither line.
    QTest::newRow("both situations, others left out")
        << QList<ItemNota>{item(1, 1, "1000"), item(2, 1, "234,5"), item(3, 2, "3", 0, 0, "0", "060"),
                           item(4, 1, "99", 0, 0, "0", "040")}
        << QStringLiteral("Total da Sit. Tributária 000: 1.234,50\nTotal da Sit. Tributária 060: 6,00");
    QTest::newRow("only 060") << QList<ItemNota>{item(1, 1, "7", 0, 0, "0", "060")}
                              << QStringLiteral("Total da Sit. Tributária 060: 7,00");
    QTest::newRow("neither") << QList<ItemNota>{item(1, 1, "7", 0, 0, "0", "040")} << QString();
    // 5 + (−1 × 5) = 0: a situation whose items cancel out produces no line.
    QTest::newRow("a sum of 0 writes no line") << QList<ItemNota>{item(1, 1, "5"), item(2, -1, "5")} << QString();
  }
  void totaisSituacaoTributaria() {
    QFETCH(QList<ItemNota>, itens);
    QFETCH(QString, texto);
    QCOMPARE(TotaisSituacaoTributaria(itens), texto);
  }

  // On installation B the lines replace what the user typed; elsewhere the text stays.
  void totaisSituacaoSoNaInstalacaoB() {
    // Each profile starts from a fresh document. With only a 040 item the computed text is empty,
    // so on B the typed comment becomes empty.
    for (const auto perfil : {PerfilInstalacao::A, PerfilInstalacao::B, PerfilInstalacao::Outra}) {
      DocumentoNota documento = documentoValido();
      documento.itens = {item(1, 1, "7", 0, 0, "0", "040")};
      documento.nota.infoComplementares = QStringLiteral("Entregar pela manhã");
      aplicaTotaisSituacao(documento, perfil);
      QCOMPARE(documento.nota.infoComplementares,
               perfil == PerfilInstalacao::B ? QString() : QStringLiteral("Entregar pela manhã"));
    }
  }

  void valorIPIItem() {
    // 10 % of 123,456 is exactly 12,3456; the next two lines are the ties 0,00005 → 0 and 0,00015
    // → 0,0002, half to even.
    QCOMPARE(ValorIPIItem(d("123,456"), 10), d("12,3456"));
    QCOMPARE(ValorIPIItem(d("0,0005"), 10), d("0,0000")); // 0,00005 → half to even
    QCOMPARE(ValorIPIItem(d("0,0015"), 10), d("0,0002"));
  }
};

QUARELA_TESTE(TesteImpostosNota)
#include "tst_impostosnota.moc"
