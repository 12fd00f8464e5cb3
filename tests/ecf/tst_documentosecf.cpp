/*
 * Tests the ECF fiscal-document layer against a fresh test database in each case. It covers which
 * input fields each document type opens, when Enter on the GNF field saves, and a document's round
 * trip through save, load, key change and delete. It also covers the refusals the database's keys
 * and references produce, the order of the key index and the filtered, ordered search. Each
 * database case first runs preparaBanco, because the documents reference company 1 and its
 * printers 1 and 2. The expected column values show how money, dates and times are stored.
 */
#include "BancoTeste.h"
#include "Construtores.h"
#include "Testes.h"
#include "ecf/DocumentosECF.h"

#include <QTest>

namespace {

// Parses money written with a decimal comma, rounding half to even; the result is dereferenced at
// once, so the text must always be valid money.
Dinheiro d(const char *texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto), Arredondamento::MeioParaPar); }

// A redução Z of company 1, printer 1.
DocumentoECF reducaoZ(int coo = 120) {
  // Every column that gravaLeAlteraExclui checks is filled, so comparing the loaded document with
  // this one proves each column survives the round trip; the COO is a parameter because it is part
  // of the key and recusasDoBanco stores two of these side by side.
  DocumentoECF z;
  z.empresaID = 1;
  z.ecfEmpresaID = 1;
  z.coo = coo;
  z.denominacao = QStringLiteral("RZ");
  z.dataMovimento = QDate(2024, 5, 13);
  z.dataFinal = QDate(2024, 5, 14);
  z.horaFinal = QTime(0, 5, 9);
  z.crz = 33;
  z.cro = 2;
  z.totalGeral = d("1234567,89");
  z.vendaBrutaDiaria = d("1500,10");
  z.cancelamentoICMS = d("0,01");
  return z;
}

bool preparaBanco(BancoTeste &banco) {
  // The && stops at the first failed insert; no printer 9 and no second company exist, which the
  // refusal cases rely on.
  return banco.ok() && banco.insereEmpresa(1) && banco.insereECF(1, 1) && banco.insereECF(1, 2);
}

} // namespace

class TesteDocumentosECF : public QObject {
  Q_OBJECT

private slots:
  void camposPorTipo_data() {
    // Each row pairs a type sigla with the exact field names it opens, in order, since comparing
    // QStringLists compares order too; any sigla other than RZ, CC and RG, the empty one included,
    // opens only txtGNF.
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QStringList>("abertos");
    QTest::newRow("redução Z") << "RZ" << QStringList{"dtMovimento",   "txtCRZ",        "txtCRO",
                                                      "txtTotalGeral", "txtVendaBruta", "txtCancelamento"};
    QTest::newRow("comprovante") << "CC" << QStringList{"txtGNF", "txtCDC"};
    QTest::newRow("relatório gerencial") << "RG" << QStringList{"txtGNF", "txtGRG"};
    QTest::newRow("leitura X") << "LX" << QStringList{"txtGNF"};
    QTest::newRow("memória fiscal") << "MF" << QStringList{"txtGNF"};
    QTest::newRow("outro") << "XY" << QStringList{"txtGNF"};
    QTest::newRow("nenhum") << "" << QStringList{"txtGNF"};
  }
  void camposPorTipo() {
    QFETCH(QString, sigla);
    QFETCH(QStringList, abertos);
    QCOMPARE(camposDoTipoDocumento(sigla), abertos);
    // Each opened name must also appear in the full field list.
    for (const QString &campo : abertos)
      QVERIFY(camposPorTipoDocumento().contains(campo));
  }

  void enterNoGNF() {
    // The function takes the combo's whole text, sigla and description; only LX and MF save on
    // Enter here, and an empty text does not.
    QVERIFY(enterNoGNFGrava(QStringLiteral("LX - Leitura X")));
    QVERIFY(enterNoGNFGrava(QStringLiteral("MF - Leitura da Memória Fiscal")));
    QVERIFY(!enterNoGNFGrava(QStringLiteral("RG - Relatório Gerencial")));
    QVERIFY(!enterNoGNFGrava(QString()));
  }

  // Every column goes to the database and back; a change of key replaces the row; delete removes it.
  void gravaLeAlteraExclui() {
    BancoTeste banco;
    QVERIFY(preparaBanco(banco));
    QString erro;
    const DocumentoECF z = reducaoZ();
    QVERIFY2(gravaDocumentoECF(banco.banco(), z, std::nullopt, &erro), qPrintable(erro));
    // Money is stored as an integer scaled by 10000: 1234567,89 × 10000 = 12345678900.
    QCOMPARE(banco.valor(QStringLiteral("SELECT TotalGeral FROM DocumentosECF")).toLongLong(), 12345678900LL);
    // Dates are stored as ISO text and times as HH:MM:SS, so the movement date and the final time
    // concatenate as shown.
    QCOMPARE(banco.valor(QStringLiteral("SELECT DataMovimento || ' ' || HoraFinal FROM DocumentosECF")).toString(),
             QStringLiteral("2024-05-13 00:05:09"));
    // gnf was never set, and an unset value reaches the table as NULL, not 0.
    QVERIFY(banco.valor(QStringLiteral("SELECT GNF FROM DocumentosECF")).isNull());
    const auto lido = carregaDocumentoECF(banco.banco(), z.chave());
    QVERIFY(lido);
    QCOMPARE(*lido, z);

    DocumentoECF alterado = z;
    alterado.ecfEmpresaID = 2;
    alterado.coo = 121;
    alterado.gnf = 7;
    // Passing the stored key as the previous key makes this an update that moves the row to
    // printer 2, COO 121: the count stays 1, the old key is gone and the new one exists.
    QVERIFY2(gravaDocumentoECF(banco.banco(), alterado, z.chave(), &erro), qPrintable(erro));
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM DocumentosECF")).toInt(), 1);
    QCOMPARE(*carregaDocumentoECF(banco.banco(), alterado.chave()), alterado);
    // The answer is an optional, so std::optional(false) means the query ran and found no row.
    QCOMPARE(existeDocumentoECF(banco.banco(), z.chave()), std::optional(false));
    QCOMPARE(existeDocumentoECF(banco.banco(), alterado.chave()), std::optional(true));

    QVERIFY2(excluiDocumentoECF(banco.banco(), alterado.chave(), &erro), qPrintable(erro));
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM DocumentosECF")).toInt(), 0);
  }

  // A document the database refuses is reported with its message, and the stored row is left as it was.
  void recusasDoBanco_data() {
    // Each row breaks one rule: no company 0, no printer 0, printer 9 not registered for company
    // 1, COO 120 already stored on printer 1, or an update moving the stored COO 130 onto the
    // taken 120.
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("ecf");
    QTest::addColumn<int>("coo");
    QTest::addColumn<bool>("alterando");
    QTest::newRow("sem empresa") << 0 << 1 << 5 << false;
    QTest::newRow("sem ECF") << 1 << 0 << 5 << false;
    QTest::newRow("ECF de outra empresa") << 1 << 9 << 5 << false;
    QTest::newRow("chave já gravada") << 1 << 1 << 120 << false;
    QTest::newRow("alteração para chave já gravada") << 1 << 1 << 120 << true;
  }
  void recusasDoBanco() {
    QFETCH(int, empresa);
    QFETCH(int, ecf);
    QFETCH(int, coo);
    QFETCH(bool, alterando);
    BancoTeste banco;
    QVERIFY(preparaBanco(banco));
    QString erro;
    QVERIFY(gravaDocumentoECF(banco.banco(), reducaoZ(120), std::nullopt, &erro));
    QVERIFY(gravaDocumentoECF(banco.banco(), reducaoZ(130), std::nullopt, &erro));
    DocumentoECF novo = reducaoZ(coo);
    novo.empresaID = empresa;
    novo.ecfEmpresaID = ecf;
    // CRZ 99 marks the refused document, so the final check that both stored rows still hold CRZ
    // 33 shows the refusal overwrote nothing.
    novo.crz = 99;
    // Cleared after the two setup saves, so the non-empty check below comes from the refused save
    // alone.
    erro.clear();
    QVERIFY(!gravaDocumentoECF(banco.banco(), novo,
                               alterando ? std::optional(ChaveDocumentoECF{1, 1, 130}) : std::nullopt, &erro));
    QVERIFY(!erro.isEmpty());
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM DocumentosECF")).toInt(), 2);
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM DocumentosECF WHERE CRZ = 33")).toInt(), 2);
  }

  void indiceNaOrdemDeEmpresaDataHora() {
    BancoTeste banco;
    QVERIFY(preparaBanco(banco) && banco.insereEmpresa(2) && banco.insereECF(2, 1));
    QString erro;
    const std::tuple<int, int, int, QDate, QTime> linhas[] = {{2, 1, 1, QDate(2024, 1, 1), QTime(8, 0)},
                                                              {1, 1, 50, QDate(2024, 5, 2), QTime(9, 0)},
                                                              {1, 2, 40, QDate(2024, 5, 1), QTime(18, 0)},
                                                              {1, 1, 60, QDate(2024, 5, 1), QTime(7, 0)}};
    for (const auto &[empresa, ecf, coo, dia, hora] : linhas) {
      DocumentoECF doc;
      doc.empresaID = empresa;
      doc.ecfEmpresaID = ecf;
      doc.coo = coo;
      doc.dataFinal = dia;
      doc.horaFinal = hora;
      QVERIFY2(gravaDocumentoECF(banco.banco(), doc, std::nullopt, &erro), qPrintable(erro));
    }
    IndiceDocumentosECF indice;
    QVERIFY(indice.carrega(banco.banco(), &erro));
    QStringList coos;
    for (const ChaveDocumentoECF &c : indice.chaves())
      coos << QString::number(c.coo);
    // The index orders by company, then date, then time: company 1's 60 (05-01 07:00), 40 (05-01
    // 18:00) and 50 (05-02) come before company 2's 1, although its 2024-01-01 is the earliest
    // date, and the printer plays no part.
    QCOMPARE(coos.join(u' '), QStringLiteral("60 40 50 1"));
  }

  void novoRepeteEmpresaEECF() {
    const DocumentoECF anterior = reducaoZ();
    // With repetition on, only company and printer carry over: COO, type, CRZ and money come back
    // empty; with repetition off or no previous document the result is a default document.
    const DocumentoECF repetido = novoDocumentoECF(&anterior, true);
    QCOMPARE(repetido.empresaID, 1);
    QCOMPARE(repetido.ecfEmpresaID, 1);
    QCOMPARE(repetido.coo, 0);
    QVERIFY(repetido.denominacao.isEmpty() && !repetido.crz && !repetido.totalGeral);
    QCOMPARE(novoDocumentoECF(&anterior, false), DocumentoECF{});
    QCOMPARE(novoDocumentoECF(nullptr, true), DocumentoECF{});
  }

  void pesquisa_data() {
    QTest::addColumn<QString>("serie");
    QTest::addColumn<int>("coo");
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("esperado");
    // An empty text and COO 0 mean no filter on that field.
    QTest::newRow("tudo por COO") << "" << 0 << ""
                                  << ""
                                  << "DCF.COO"
                                  << "10 20 30 40";
    QTest::newRow("por tipo") << "" << 0 << "RZ"
                              << ""
                              << "DCF.COO"
                              << "10 30";
    // A quote inside the type or the series is matched as plain text: the search succeeds and
    // returns nothing, and the final count of four rows shows the table is intact.
    QTest::newRow("tipo com aspas") << "" << 0 << "R'"
                                    << ""
                                    << "DCF.COO"
                                    << "";
    QTest::newRow("por série") << "DR0002" << 0 << ""
                               << ""
                               << "DCF.COO"
                               << "20 30";
    QTest::newRow("série com aspas") << "x' OR '1'='1" << 0 << ""
                                     << ""
                                     << "DCF.COO"
                                     << "";
    QTest::newRow("por COO") << "" << 30 << ""
                             << ""
                             << "DCF.COO"
                             << "30";
    // "segunda" finds "Segunda Ltda", so the company filter ignores case and matches part of the
    // name.
    QTest::newRow("por empresa") << "" << 0 << ""
                                 << "segunda"
                                 << "DCF.COO"
                                 << "40";
    // LX comes first and RG after both RZ rows, so this order is not the siglas' alphabetical
    // order.
    QTest::newRow("ordem por tipo") << "" << 0 << ""
                                    << ""
                                    << "TipoDocumento"
                                    << "20 10 30 40";
    // An order text that is not a known column is not used: the search falls back to COO order and
    // still succeeds.
    QTest::newRow("ordem desconhecida") << "" << 0 << ""
                                        << ""
                                        << "COO; DROP TABLE x"
                                        << "10 20 30 40";
  }
  void pesquisa() {
    QFETCH(QString, serie);
    QFETCH(int, coo);
    QFETCH(QString, sigla);
    QFETCH(QString, empresa);
    QFETCH(QString, ordem);
    QFETCH(QString, esperado);
    BancoTeste banco;
    QVERIFY(preparaBanco(banco));
    QCOMPARE(umaEmpresa(2).razaoSocial(QStringLiteral("Segunda Ltda")).grava(banco.banco()), QString());
    QVERIFY(banco.insereECF(2, 1));
    // Only company 1 has a printer 2, so series DR0002 selects COOs 20 and 30.
    QVERIFY(banco.executa(QStringLiteral("UPDATE ECFsEmpresas SET NroSerie = 'DR0002' WHERE ECFEmpresaID = 2")));
    const std::tuple<int, int, int, const char *> linhas[] = {
        {1, 1, 10, "RZ"}, {1, 2, 20, "LX"}, {1, 2, 30, "RZ"}, {2, 1, 40, "RG"}};
    QString erro;
    for (const auto &[e, ecf, c, tipo] : linhas) {
      DocumentoECF doc;
      doc.empresaID = e;
      doc.ecfEmpresaID = ecf;
      doc.coo = c;
      doc.denominacao = QString::fromLatin1(tipo);
      QVERIFY2(gravaDocumentoECF(banco.banco(), doc, std::nullopt, &erro), qPrintable(erro));
    }
    // A COO of 0 in the data becomes std::nullopt, meaning no COO filter.
    FiltroPesquisaDocumentosECF filtro{serie, coo ? std::optional(coo) : std::nullopt, sigla, empresa};
    QSqlQuery consulta;
    QVERIFY2(pesquisaDocumentosECF(banco.banco(), filtro, ordem, consulta, &erro), qPrintable(erro));
    QStringList coos;
    while (consulta.next())
      coos << consulta.value(QStringLiteral("COO")).toString();
    QCOMPARE(coos.join(u' '), esperado);
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM DocumentosECF")).toInt(), 4);
  }
};

QUARELA_TESTE(TesteDocumentosECF)
#include "tst_documentosecf.moc"
