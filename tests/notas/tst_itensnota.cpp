/*
 * Exercises the item rules of a nota through free functions, with no screen. verificaInclusaoItem
 * decides whether one more item may go in, and incluiItem and ProximaSequencia number items after
 * the largest sequence held. CFOPPadrao and ValidaCFOP pick and check CFOPs, BuscaProduto reads
 * one company's product, and copiaItensCupom appends a cupom's items to a DocumentoNota.
 * Table-driven slots take their rows through QFETCH, and each database slot builds its own
 * BancoTeste, so no state passes between slots.
 */
#include "BancoTeste.h"
#include "Construtores.h"
#include "FixturasNotas.h"
#include "Testes.h"
#include "core/FuncoesBanco.h"
#include "notas/ItensNota.h"

#include <QTest>

// Registered so that PerfilInstalacao can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(PerfilInstalacao)

class TesteItensNota : public QObject {
  Q_OBJECT
private slots:
  void verificaInclusaoItem_data() {
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("ncm");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("icone");
    // The rows show the order of checks. Company 0 is refused with a warning even when an NCM is
    // typed. The NCM is trimmed first, so " 1234567 " fails like seven digits and "   " passes as
    // blank.
    QTest::newRow("no company") << 0 << QString() << QStringLiteral("Selecione a empresa desta Nota Fiscal!")
                                << int(Icone::Aviso);
    QTest::newRow("company checked before the NCM")
        << 0 << QStringLiteral("123") << QStringLiteral("Selecione a empresa desta Nota Fiscal!") << int(Icone::Aviso);
    QTest::newRow("NCM of 7") << 1 << QStringLiteral("1234567")
                              << QStringLiteral("É necessário inserir o NCM completo com 8 dígitos ou deixar em branco")
                              << int(Icone::Erro);
    QTest::newRow("NCM of 7 between blanks")
        << 1 << QStringLiteral(" 1234567 ")
        << QStringLiteral("É necessário inserir o NCM completo com 8 dígitos ou deixar em branco") << int(Icone::Erro);
    QTest::newRow("NCM of 8") << 1 << QStringLiteral("12345678") << QString() << 0;
    QTest::newRow("blank NCM") << 1 << QStringLiteral("   ") << QString() << 0;
  }
  // Rows that pass leave mensagem empty; their icone of 0 is never compared, because the recusa()
  // checks run only on failure.
  void verificaInclusaoItem() {
    QFETCH(int, empresa);
    QFETCH(QString, ncm);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    DocumentoNota documento = documentoValido();
    documento.nota.empresaID = empresa;
    // The profile stays Outra here, so only the company and the NCM decide the result.
    const auto resultado = ::verificaInclusaoItem(documento, PerfilInstalacao::Outra, ncm);
    QCOMPARE(resultado.ok(), mensagem.isEmpty());
    if (!resultado) {
      QCOMPARE(resultado.recusa().mensagem, mensagem);
      QCOMPARE(resultado.recusa().titulo, QStringLiteral("Atenção"));
      QCOMPARE(int(resultado.recusa().icone), icone);
    }
  }

  // Installations A and B stop at 16 items; elsewhere 40 items go in.
  void limiteDeItens_data() {
    QTest::addColumn<PerfilInstalacao>("perfil");
    QTest::addColumn<int>("aceitos");
    QTest::newRow("A") << PerfilInstalacao::A << 16;
    QTest::newRow("B") << PerfilInstalacao::B << 16;
    QTest::newRow("other") << PerfilInstalacao::Outra << 40;
  }
  void limiteDeItens() {
    QFETCH(PerfilInstalacao, perfil);
    QFETCH(int, aceitos);
    DocumentoNota documento = documentoValido();
    documento.itens.clear();
    // The list starts empty and each round checks before adding. incluiItem returns the sequence
    // it gave, which must equal the round number because each new item takes the one after the
    // largest.
    for (int i = 1; i <= aceitos; ++i) {
      // An empty NCM counts as blank, which passes.
      QVERIFY2(::verificaInclusaoItem(documento, perfil, {}).ok(), qPrintable(QString::number(i)));
      QCOMPARE(incluiItem(documento, item(0, 1, "1")), i);
    }
    // One past the limit: A and B refuse the 17th item and point at txtCodProd, while Outra still
    // accepts the 41st.
    const auto resultado = ::verificaInclusaoItem(documento, perfil, {});
    QCOMPARE(!resultado.ok(), perfil != PerfilInstalacao::Outra);
    if (!resultado) {
      QCOMPARE(resultado.recusa().mensagem,
               QStringLiteral("Não é possível inserir mais do que 16 itens na nota fiscal"));
      QCOMPARE(resultado.recusa().icone, Icone::Erro);
      QCOMPARE(resultado.recusa().campo, QStringLiteral("txtCodProd"));
    }
  }

  // An item edited again (removed and added) takes the number after the largest, not the hole it left.
  void proximaSequencia() {
    // An empty list starts at 1. With 1, 2, 3 and then 2 removed, the new item gets 3 + 1 = 4;
    // with only 1 left, it gets 2.
    QCOMPARE(ProximaSequencia({}), 1);
    DocumentoNota documento = documentoValido();
    documento.itens = {item(1, 1, "1"), item(2, 1, "1"), item(3, 1, "1")};
    documento.itens.removeAt(1);
    QCOMPARE(incluiItem(documento, item(0, 1, "1")), 4);
    documento.itens.removeLast();
    documento.itens.removeLast();
    QCOMPARE(incluiItem(documento, item(0, 1, "1")), 2);
  }

  void cfopPadrao_data() {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("st");
    QTest::addColumn<QString>("cfop");
    // SP gives CFOPs starting with 5, while MG, AL or no state give 6. Situation 060 ends in 405
    // or 404, and 000 or 040 end in 102.
    QTest::newRow("SP, 060") << "SP"
                             << "060"
                             << "5.405";
    QTest::newRow("MG, 060") << "MG"
                             << "060"
                             << "6.404";
    QTest::newRow("SP, 000") << "SP"
                             << "000"
                             << "5.102";
    QTest::newRow("AL, 040") << "AL"
                             << "040"
                             << "6.102";
    QTest::newRow("no state") << ""
                              << "060"
                              << "6.404";
  }
  void cfopPadrao() {
    QFETCH(QString, uf);
    QFETCH(QString, st);
    QFETCH(QString, cfop);
    QCOMPARE(CFOPPadrao(uf, st), cfop);
  }

  // A saída nota takes CFOPs 5 to 7, an entrada 1 to 3, through the kinds ValidaCFOP knows.
  void cfopPelaDirecaoDaNota() {
    BancoTeste banco;
    QVERIFY(banco.ok());
    // Kind 1 accepts the saída CFOP 5102, and kind 0 refuses it but accepts 1102. The result is
    // optional, so these compare a definite answer.
    QCOMPARE(ValidaCFOP(banco.banco(), QStringLiteral("5102"), tipoValidaCFOP(1)), std::optional<bool>(true));
    QCOMPARE(ValidaCFOP(banco.banco(), QStringLiteral("5102"), tipoValidaCFOP(0)), std::optional<bool>(false));
    QCOMPARE(ValidaCFOP(banco.banco(), QStringLiteral("1102"), tipoValidaCFOP(0)), std::optional<bool>(true));
  }

  void buscaProduto() {
    BancoTeste banco;
    QVERIFY(banco.ok());
    QVERIFY(banco.insereEmpresa(1) && banco.insereEmpresa(2, QStringLiteral("60.701.190/0001-04")));
    QCOMPARE(umProduto(1, 1)
                 .codigo(QStringLiteral("A-1"))
                 .descricao(QStringLiteral("Parafuso"))
                 .unidade(QStringLiteral("CX"))
                 .situacaoTributaria(QStringLiteral("060"))
                 .ncm(QStringLiteral("73181500"))
                 .preco(Dinheiro::deBruto(123456))
                 .grava(banco.banco()),
             QString());
    QCOMPARE(umProduto(2, 1)
                 .codigo(QStringLiteral("B-1"))
                 .descricao(QStringLiteral("Porca"))
                 .unidade(QStringLiteral("UN"))
                 .situacaoTributaria(QStringLiteral("000"))
                 .grava(banco.banco()),
             QString());
    const auto produto = BuscaProduto(banco.banco(), QStringLiteral("A-1"), 1);
    QVERIFY(produto);
    QCOMPARE(produto->descricao, QStringLiteral("Parafuso"));
    QCOMPARE(produto->unidade, QStringLiteral("CX"));
    QCOMPARE(produto->stid, QStringLiteral("060"));
    QCOMPARE(produto->ncm, QStringLiteral("73181500"));
    QCOMPARE(produto->valorUnit, std::optional(Dinheiro::deBruto(123456)));
    QCOMPARE(CFOPPadrao(QStringLiteral("SP"), produto->stid), QStringLiteral("5.405"));
    QString erro;
    // A product of company 2 is not found for company 1, and erro stays empty, so not finding is
    // no error.
    QVERIFY(!BuscaProduto(banco.banco(), QStringLiteral("B-1"), 1, &erro)); // another company's product
    QVERIFY(erro.isEmpty());
    // A code carrying quotes and OR is matched as a plain value and finds nothing.
    QVERIFY(!BuscaProduto(banco.banco(), QStringLiteral("A-1' OR '1'='1"), 1));
  }

  // Cupom items come net of the unit discount and with the unit surcharge, situation 000 and no rates;
  // those whose number the nota already holds take the next free ones, so the nota can still be saved.
  void copiaItensCupom() {
    BancoTeste banco;
    QVERIFY(banco.ok());
    QVERIFY(banco.insereEmpresa(1) && banco.insereEmpresa(2, QStringLiteral("60.701.190/0001-04")));
    QVERIFY(banco.insereECF(1, 1) && banco.insereECF(1, 2) && banco.insereECF(2, 1));
    // Cupom rows hold sequence, quantity, value, discount and surcharge. Company 1 has COO 55 on
    // both its ECFs, three items in all; company 2 has its own 55, and COO 56 has no items.
    QVERIFY(insereCupom(banco, 1, 1, 55, {{1, 2, 100000, 10000, 0}, {2, 1.5, 30000, 0, 2500}}));
    QVERIFY(insereCupom(banco, 1, 2, 55, {{1, 1, 50000, 0, 0}}));
    QVERIFY(insereCupom(banco, 2, 1, 55, {{1, 9, 10000, 0, 0}})); // another company's cupom
    QVERIFY(insereCupom(banco, 1, 1, 56, {}));

    DocumentoNota documento = documentoValido(7);
    documento.itens = {item(1, 1, "1"), item(3, 1, "1")};
    // Three items come from COO 55 of company 1, across both ECFs. Their cupom sequences 1, 2, 1
    // meet the nota's 1 and 3: the first 1 takes 4, 2 is free and kept, and the second 1 takes 5.
    QCOMPARE(::copiaItensCupom(banco.banco(), documento, 55), std::optional(3));
    QCOMPARE(documento.itens.size(), 5);
    const ItemNota &primeiro = documento.itens[2];
    QCOMPARE(primeiro.valor, Dinheiro::deBruto(90000)); // 10,00 − 1,00
    QCOMPARE(primeiro.quantidade, 2.0);
    QCOMPARE(primeiro.codigo, QStringLiteral("C1"));
    QCOMPARE(primeiro.st, QStringLiteral("000"));
    QCOMPARE(primeiro.simplesID, std::optional(1));
    QCOMPARE(primeiro.aliqICMS, 0.0);
    QCOMPARE(primeiro.aliqIPI, 0.0);
    QCOMPARE(primeiro.valorIPI, Dinheiro());
    QCOMPARE(documento.itens[3].valor, Dinheiro::deBruto(32500)); // 3,00 + 0,25
    QCOMPARE(documento.itens[3].sequencia, 2);                    // free: kept

    // Copying the same COO again adds the three items once more; all of them clash, so they take
    // 6, 7 and 8.
    QCOMPARE(::copiaItensCupom(banco.banco(), documento, 55), std::optional(3)); // the same COO again
    QCOMPARE(documento.itens.size(), 8);
    // A COO with no items and one that does not exist both return 0, not nullopt, and add nothing.
    QCOMPARE(::copiaItensCupom(banco.banco(), documento, 56), std::optional(0));
    QCOMPARE(::copiaItensCupom(banco.banco(), documento, 99), std::optional(0));
    QCOMPARE(documento.itens.size(), 8);

    QList<int> sequencias;
    for (const ItemNota &i : documento.itens)
      sequencias << i.sequencia;
    QCOMPARE(sequencias, (QList<int>{1, 3, 4, 2, 5, 6, 7, 8}));
    QString erro;
    // With every sequence distinct, the eight items save as rows of nota 7.
    QVERIFY2(gravaNota(banco.banco(), documento, std::nullopt, &erro), qPrintable(erro));
    QCOMPARE(banco.valor("SELECT COUNT(*) FROM ItensNotaFiscal WHERE NotaFiscalID = 7").toInt(), 8);
  }
};

QUARELA_TESTE(TesteItensNota)
#include "tst_itensnota.moc"
