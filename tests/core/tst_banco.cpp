/*
 * Checks what a new database from BancoTeste holds and how it behaves: the columns of each table,
 * the reference data it ships with, the foreign keys that refuse deletes or remove details along
 * with their document, and the FuncoesBanco helpers. Those helpers work out next codes and
 * numbers, look up municipalities and CFOP codes, and hand database errors back to the caller as
 * values with a text.
 */
#include "BancoTeste.h"
#include "Testes.h"
#include "core/FuncoesBanco.h"

#include <QSqlRecord>
#include <QTest>

namespace {
// The key columns shared by a note's detail tables. The trailing space lets each row of
// tabelasEColunas_data append the table's own columns.
const QString chaveNota = QStringLiteral("NotaFiscalID EmpresaID Modelo Serie SubSerie ");
const QString chaveCupom = QStringLiteral("EmpresaID ECFEmpresaID COO ");

// Sorted names make the comparison independent of the order in which the columns were declared.
QStringList colunas(QSqlDatabase &banco, const QString &tabela) {
  QSqlQuery consulta(banco);
  consulta.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabela));
  QStringList nomes;
  while (consulta.next())
    nomes << consulta.value(0).toString();
  nomes.sort();
  return nomes;
}
} // namespace

class TesteBanco : public QObject {
  Q_OBJECT
private slots:
  // Each row lists every column of one table, so a missing column and an extra one both fail.
  void tabelasEColunas_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("esperadas");
    QTest::newRow("Empresas")
        << "Empresas"
        << "EmpresaID RazaoSocial Fantasia Endereco Numero Complemento Bairro MunicipioID CEP "
           "CNPJ InscMunicipal InscEstadual Telefone Logotipo ModeloNota SimplesNacional RazaoSocialBusca "
           "RazaoSocialOrdem";
    QTest::newRow("ECFsEmpresas") << "ECFsEmpresas"
                                  << "EmpresaID ECFEmpresaID ECFID NroSerie NroUsuario MFAdicional VersaoSB DataSB "
                                     "HoraSB CROUsuario NroECFEstabelecimento DataCadastroUsuario "
                                     "HoraCadastroUsuario TipoECF ModoOperacao";
    QTest::newRow("TributacaoECFsEmpresas") << "TributacaoECFsEmpresas"
                                            << "EmpresaID ECFEmpresaID Tributacao Aliquota";
    QTest::newRow("Pessoas") << "Pessoas"
                             << "PessoaID Nome Fantasia Endereco Numero Complemento Bairro MunicipioID CEP CPF_CNPJ "
                                "IE Telefone NomeBusca NomeOrdem";
    QTest::newRow("Produtos") << "Produtos"
                              << "EmpresaID ProdutoID Codigo Descricao Unidade STID NCM ValorUnit DescricaoBusca "
                                 "DescricaoOrdem";
    QTest::newRow("NotasFiscais")
        << "NotasFiscais"
        << "NotaFiscalID EmpresaID Modelo Serie SubSerie Tipo DataEmissao DataSaida HoraSaida ContabilID IESubTrib "
           "InscMunEmit CNPJCPF RazaoSocial Logradouro Numero Complemento Bairro Municipio UF CEP Pais Telefone "
           "InscEstDest BaseICMS ValorICMS BaseICMSSubs ValorICMSSubs Frete Seguro Desconto OutrasDespesas ValorIPI "
           "ValorServSemICMS AliqISS ValorISS ModalidadeFrete CNPJTransp NomeTransp InscEstadualTransp "
           "EnderecoTransp MunicipioTransp UFTransp Placa SiglaPlaca QuantVolumes EspecieVolumes MarcaVolumes "
           "NumeracaoVolumes PesoLiquido PesoBruto InfoFisco InfoComplementares Cancelada MotivoCancelamento "
           "RazaoSocialBusca";
    QTest::newRow("ItensNotaFiscal") << "ItensNotaFiscal"
                                     << chaveNota + "Sequencia Codigo Descricao NCM Unidade Quantidade Valor ST "
                                                    "CFOPID AliqICMS AliqIPI ValorIPI PercRedICMS SimplesID "
                                                    "TipoReceita Aliq_IBPT Imposto";
    QTest::newRow("FaturasNotaFiscal") << "FaturasNotaFiscal"
                                       << chaveNota + "Parcela Valor Vencimento Emissao Duplicata Pedido NFFatura "
                                                      "CodCli PagtoAte CondEspeciais DescDe EndCobranca Vendedor";
    QTest::newRow("CuponsFiscais") << "CuponsFiscais"
                                   << chaveCupom + "CCF GNF ContabilID DataEmissao HoraEmissao RazaoSocial Endereco "
                                                   "Numero CNPJCPF InscEst Desconto Acrescimo Cancelada";
    QTest::newRow("ProdutosCF") << "ProdutosCF"
                                << chaveCupom + "Sequencia Codigo Descricao Unidade Quantidade Valor "
                                                "DescontoUnitario AcrescimoUnitario Tributacao ModoOperacao Cancelado";
    QTest::newRow("FormasPagtoCF") << "FormasPagtoCF" << chaveCupom + "Sequencia FormaPagto Valor";
    QTest::newRow("DocumentosECF") << "DocumentosECF"
                                   << chaveCupom + "GNF GRG CDC CRZ CRO Denominacao DataFinal HoraFinal "
                                                   "DataMovimento TotalGeral VendaBrutaDiaria CancelamentoICMS";
    QTest::newRow("Municipios") << "Municipios"
                                << "MunicipioID Nome UF NomeBusca NomeOrdem";
    QTest::newRow("ECFs") << "ECFs"
                          << "ECFID Marca Modelo Codigo Sigla";
    QTest::newRow("TiposDocumento") << "TiposDocumento"
                                    << "Sigla Descricao";
    QTest::newRow("ST") << "ST"
                        << "STID Descricao";
    QTest::newRow("TabelaSimples") << "TabelaSimples"
                                   << "SimplesID Descricao";
    QTest::newRow("TabelaContabil") << "TabelaContabil"
                                    << "ContabilID Tipo Descricao";
    QTest::newRow("CFOP") << "CFOP"
                          << "CFOPID Descricao";
    QTest::newRow("TabelaIBPT") << "TabelaIBPT"
                                << "Codigo EX tabela aliqNac aliqImp";
    QTest::newRow("Parametros") << "Parametros"
                                << "Versao DataSite RepetirDados CadastraProduto BuscaCep CadCliente UltExecucao";
  }
  void tabelasEColunas() {
    QFETCH(QString, tabela);
    QFETCH(QString, esperadas);
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    // SkipEmptyParts drops empty entries, so a doubled or trailing space in the lists does not add
    // an empty column name.
    QStringList lista = esperadas.split(u' ', Qt::SkipEmptyParts);
    lista.sort();
    QCOMPARE(colunas(banco.banco(), tabela), lista);
  }

  void dadosDeReferencia() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    // 5570 municipalities in all; 2704302 must be Maceió in AL, accent included.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM Municipios")).toInt(), 5570);
    QCOMPARE(
        banco.valor(QStringLiteral("SELECT Nome || '/' || UF FROM Municipios WHERE MunicipioID = 2704302")).toString(),
        QStringLiteral("Maceió/AL"));
    QCOMPARE(banco.valor(QStringLiteral("SELECT Tipo FROM TabelaContabil WHERE ContabilID = 101")).toInt(), 2);
    // The ST table ships with exactly 99 rows.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM ST")).toInt(), 99);
    QVERIFY(banco.valor(QStringLiteral("SELECT Descricao FROM CFOP WHERE CFOPID = '5.102'")).toString().size() > 10);
    // Every CFOP must be a digit among 1, 2, 3, 5, 6 and 7, a dot and three digits: "5.102"
    // passes, while "5102" and "4.102" would be counted.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM CFOP WHERE CFOPID NOT GLOB '[123567].[0-9][0-9][0-9]'"))
                 .toInt(),
             0);
    // Each of these five document codes appears exactly once.
    for (const char *sigla : {"RZ", "LX", "MF", "CC", "RG"})
      QCOMPARE(banco
                   .valor(QStringLiteral("SELECT count(*) FROM TiposDocumento WHERE Sigla = :s"),
                          {{QStringLiteral("s"), QString::fromLatin1(sigla)}})
                   .toInt(),
               1);
    // No printer model may break the code sizes: Sigla is always two characters and Codigo one.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM ECFs WHERE length(Sigla) <> 2 OR length(Codigo) <> 1"))
                 .toInt(),
             0);
    // The whole list of printer models, each pair of codes once; the two first rows keep their numbers.
    QCOMPARE(banco
                 .valor(QStringLiteral("SELECT count(*) || ' ' || count(DISTINCT Sigla || Codigo) || ' ' || "
                                       "count(DISTINCT Sigla) || ' ' || max(ECFID) FROM ECFs"))
                 .toString(),
             QStringLiteral("183 183 37 183"));
    // The first two models keep their ids: 1 is BEMATECH MP-2100 TH FI with codes BE and E, and 2
    // is DARUMA AUTOMACAO FS-345 with DR and 4.
    QCOMPARE(banco
                 .valor(QStringLiteral("SELECT group_concat(Sigla || Codigo || ' ' || Marca || ' ' || Modelo, '|') "
                                       "FROM (SELECT * FROM ECFs WHERE ECFID <= 2 ORDER BY ECFID)"))
                 .toString(),
             QStringLiteral("BEE BEMATECH MP-2100 TH FI|DR4 DARUMA AUTOMACAO FS-345"));
    QCOMPARE(banco
                 .valor(QStringLiteral("SELECT Versao || ' ' || DataSite || ' ' || (RepetirDados + CadastraProduto + "
                                       "BuscaCep + CadCliente) FROM Parametros"))
                 .toString(),
             QStringLiteral("5.2.2.0 %1 0").arg(QDate::currentDate().toString(Qt::ISODate)));
    // Parametros holds a single row.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM Parametros")).toInt(), 1);
  }

  // Builds a company with a printer, two tax codes, a note and a coupon whose first item uses
  // 01T1800, then checks that the foreign keys refuse any delete or rename that would leave those
  // rows pointing at nothing.
  void recusasDeExclusao() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    QVERIFY(banco.insereEmpresa(1));
    QVERIFY(banco.insereECF(1, 1));
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO TributacaoECFsEmpresas VALUES (1, 1, '01T1800', 18)")));
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO TributacaoECFsEmpresas VALUES (1, 1, '02T0700', 7)")));
    QVERIFY2(banco.executa(QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, "
                                          "Tipo, DataEmissao) VALUES (10, 1, 1, 1, 0, 1, '2026-12-01')")),
             qPrintable(banco.ultimoErro()));
    QVERIFY2(banco.executa(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, DataEmissao) "
                                          "VALUES (1, 1, 55, '2026-12-01')")),
             qPrintable(banco.ultimoErro()));
    QVERIFY2(banco.executa(QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, "
                                          "Tributacao) VALUES (1, 1, 55, 1, '01T1800')")),
             qPrintable(banco.ultimoErro()));
    // The fixed codes have no tax-code row and are accepted.
    QVERIFY2(banco.executa(QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, "
                                          "Tributacao) VALUES (1, 1, 55, 2, 'F1')")),
             qPrintable(banco.ultimoErro()));
    // Can-S, like F1, has no tax-code row and is still accepted.
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, "
                                         "Tributacao) VALUES (1, 1, 55, 3, 'Can-S')")));
    // A code the printer does not have is refused.
    QVERIFY(!banco.executa(QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, "
                                          "Tributacao) VALUES (1, 1, 55, 4, '03T1200')")));
    // The rejected insert leaves SQLite's foreign-key text in ultimoErro.
    QVERIFY(banco.ultimoErro().contains(QStringLiteral("FOREIGN KEY constraint failed")));

    // Each statement must fail with the foreign-key error: the company still has a note and a
    // printer, the printer has a coupon, and 01T1800 is used by item 1, so it can be neither
    // deleted nor renamed.
    const struct {
      const char *sql;
    } recusas[] = {
        {"DELETE FROM Empresas WHERE EmpresaID = 1"},
        {"DELETE FROM ECFsEmpresas WHERE EmpresaID = 1 AND ECFEmpresaID = 1"},
        {"DELETE FROM TributacaoECFsEmpresas WHERE Tributacao = '01T1800'"},
        {"UPDATE TributacaoECFsEmpresas SET Tributacao = '09T1800' WHERE Tributacao = '01T1800'"},
    };
    for (const auto &recusa : recusas) {
      QVERIFY2(!banco.executa(QString::fromLatin1(recusa.sql)), recusa.sql);
      QVERIFY2(banco.ultimoErro().contains(QStringLiteral("FOREIGN KEY constraint failed")),
               qPrintable(banco.ultimoErro()));
    }
    // The refused statements changed nothing: one company and both tax codes remain.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM Empresas")).toInt(), 1);
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM TributacaoECFsEmpresas")).toInt(), 2);
    // A tax code no item uses can go.
    QVERIFY(banco.executa(QStringLiteral("DELETE FROM TributacaoECFsEmpresas WHERE Tributacao = '02T0700'")));
  }

  // Deleting a note or a coupon must take its detail rows with it: items and invoices of the note,
  // products and payments of the coupon.
  void detalhesSaemComODocumento() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    QVERIFY(banco.insereEmpresa(1));
    QVERIFY(banco.insereECF(1, 1));
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, "
                                         "Tipo) VALUES (10, 1, 1, 1, 0, 1)")));
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO ItensNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, "
                                         "SubSerie, Sequencia, CFOPID) VALUES (10, 1, 1, 1, 0, 1, '5.102')")));
    QVERIFY2(banco.executa(QStringLiteral("INSERT INTO FaturasNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, "
                                          "SubSerie, Parcela) VALUES (10, 1, 1, 1, 0, 1)")),
             qPrintable(banco.ultimoErro()));
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO) VALUES (1, 1, 7)")));
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, "
                                         "Tributacao) VALUES (1, 1, 7, 1, 'I1')")));
    QVERIFY2(banco.executa(QStringLiteral("INSERT INTO FormasPagtoCF (EmpresaID, ECFEmpresaID, COO, Sequencia, "
                                          "FormaPagto) VALUES (1, 1, 7, 1, 'Dinheiro')")),
             qPrintable(banco.ultimoErro()));
    QVERIFY(banco.executa(QStringLiteral("DELETE FROM NotasFiscais")));
    QVERIFY(banco.executa(QStringLiteral("DELETE FROM CuponsFiscais")));
    // Every detail table is empty once its documents are deleted.
    for (const char *tabela : {"ItensNotaFiscal", "FaturasNotaFiscal", "ProdutosCF", "FormasPagtoCF"})
      QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabela))).toInt(), 0);
    // With its documents gone the company can be deleted... once its printer goes first.
    QVERIFY(banco.executa(QStringLiteral("DELETE FROM ECFsEmpresas")));
    QVERIFY(banco.executa(QStringLiteral("DELETE FROM Empresas")));
  }

  // ProximoCodigo returns 1 for an empty table and the highest code plus one afterwards: with
  // companies 1, 2 and 7 it is 8, so gaps are not reused. The count is kept per group, as the
  // printer codes below show.
  void proximoCodigo() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    auto &b = banco.banco();
    QCOMPARE(ProximoCodigo(b, QStringLiteral("Empresas"), QStringLiteral("EmpresaID"), QStringLiteral("1"), 1), 1);
    for (int e : {1, 2, 7})
      QVERIFY(banco.insereEmpresa(e));
    QCOMPARE(ProximoCodigo(b, QStringLiteral("Empresas"), QStringLiteral("EmpresaID"), QStringLiteral("1"), 1), 8);
    QVERIFY(banco.insereECF(2, 1));
    QVERIFY(banco.insereECF(2, 2));
    // A first printer of company 1 is 1 even though company 2 has printers.
    QCOMPARE(ProximoCodigo(b, QStringLiteral("ECFsEmpresas"), QStringLiteral("ECFEmpresaID"),
                           QStringLiteral("EmpresaID"), 1),
             1);
    // Company 2 has printers 1 and 2, so its next one is 3.
    QCOMPARE(ProximoCodigo(b, QStringLiteral("ECFsEmpresas"), QStringLiteral("ECFEmpresaID"),
                           QStringLiteral("EmpresaID"), 2),
             3);
    // The next coupon number is counted per company and printer: after COO 41 on printer 1 of
    // company 2 it is 42, while printer 2 still starts at 1.
    QCOMPARE(ProximoCOO(b, 2, 1), 1);
    QVERIFY(
        banco.executa(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO) VALUES (2, 1, 41)")));
    QCOMPARE(ProximoCOO(b, 2, 1), 42);
    QCOMPARE(ProximoCOO(b, 2, 2), 1);
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, "
                                         "Tipo) VALUES (99, 1, 1, 2, 0, 1)")));
    // Note 99 was inserted for company 1, model 1, series 2, subseries 0, so the next number there
    // is 100. A different series (1) or model (2) starts again at 1.
    QCOMPARE(ProximoNumeroNF(b, 1, 1, 2, 0), 100);
    QCOMPARE(ProximoNumeroNF(b, 1, 1, 1, 0), 1);
    QCOMPARE(ProximoNumeroNF(b, 1, 2, 2, 0), 1);
    // A name that is not an identifier never reaches the SQL; the caller gets the reason (the rules have no
    // message box to open: quarela_core holds none).
    QString erro;
    // The name is rejected before any SQL runs; the company count of 3 below shows that nothing
    // was dropped.
    QVERIFY(!ProximoCodigo(b, QStringLiteral("Empresas; DROP TABLE Empresas"), QStringLiteral("EmpresaID"),
                           QStringLiteral("1"), 1, &erro));
    QCOMPARE(erro, QStringLiteral("Nome de tabela ou coluna inválido."));
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM Empresas")).toInt(), 3);
  }

  void municipios() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    auto &b = banco.banco();
    // The lookup ignores case in both name and state ("ro" matches RO) but not accents: "Sao
    // Paulo" and a name in the wrong state both give 0.
    QCOMPARE(CodigoMunicipio(b, QStringLiteral("Alta Floresta D'Oeste"), QStringLiteral("RO")), 1100015);
    QCOMPARE(CodigoMunicipio(b, QStringLiteral("ALTA FLORESTA D'OESTE"), QStringLiteral("ro")), 1100015);
    QCOMPARE(CodigoMunicipio(b, QString::fromUtf8("SÃO PAULO"), QStringLiteral("SP")), 3550308);
    QCOMPARE(CodigoMunicipio(b, QStringLiteral("Sao Paulo"), QStringLiteral("SP")), 0);
    QCOMPARE(CodigoMunicipio(b, QStringLiteral("Maceió"), QStringLiteral("SP")), 0);
    const auto municipio = PreencheMunicipio(b, 2704302);
    QVERIFY(municipio);
    QCOMPARE(municipio->nome, QString::fromUtf8("Maceió"));
    QCOMPARE(municipio->uf, QStringLiteral("AL"));
    // An unknown id still yields a value, with an empty name.
    QCOMPARE(PreencheMunicipio(b, 1)->nome, QString());
  }

  // Type 0 accepts only the exit code 5102 and type 1 only the entry code 1102, while type 2
  // accepts either. The code may be written with or without its dot. A code that is not in the
  // table, or an empty text, is invalid.
  void cfop_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("valido");
    QTest::newRow("saida em nota de saida") << "5102" << 0 << true;
    QTest::newRow("saida em nota de entrada") << "5102" << 1 << false;
    QTest::newRow("entrada em nota de entrada") << "1.102" << 1 << true;
    QTest::newRow("entrada em nota de saida") << "1102" << 0 << false;
    QTest::newRow("qualquer tipo") << "1102" << 2 << true;
    QTest::newRow("inexistente") << "5999" << 0 << false;
    QTest::newRow("vazio") << "" << 0 << false;
  }
  void cfop() {
    QFETCH(QString, texto);
    QFETCH(int, tipo);
    QFETCH(bool, valido);
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    // A valid or invalid answer arrives as a filled optional; an empty optional is kept for
    // database errors, as the next case shows.
    QCOMPARE(ValidaCFOP(banco.banco(), texto, tipo), std::optional<bool>(valido)); // the screen says why
  }

  // A database error reaches the caller as a value with the database's text; no message box opens from here.
  void errosDoBancoVoltamAoChamador() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    auto &b = banco.banco();
    for (const char *tabela : {"CFOP", "Municipios", "NotasFiscais", "CuponsFiscais"})
      QVERIFY(banco.executa(QStringLiteral("ALTER TABLE %1 RENAME TO Sumiu%1").arg(QLatin1String(tabela))));
    QString erro;
    QVERIFY(!ValidaCFOP(b, QStringLiteral("5102"), 0, &erro));
    QVERIFY(!erro.isEmpty());
    erro.clear();
    QVERIFY(!DescricaoCFOP(b, QStringLiteral("5.102"), &erro));
    QVERIFY(!erro.isEmpty());
    erro.clear();
    QVERIFY(!CodigoMunicipio(b, QStringLiteral("Maceió"), QStringLiteral("AL"), &erro));
    QVERIFY(!erro.isEmpty());
    erro.clear();
    QVERIFY(!PreencheMunicipio(b, 2704302, &erro));
    QVERIFY(!erro.isEmpty());
    erro.clear();
    QVERIFY(!ProximoNumeroNF(b, 1, 1, 1, 0, &erro));
    QVERIFY(!erro.isEmpty());
    erro.clear();
    QVERIFY(!ProximoCOO(b, 1, 1, &erro));
    QVERIFY(!erro.isEmpty());
  }

  void descricaoCFOP() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    QVERIFY(DescricaoCFOP(banco.banco(), QStringLiteral("5.102"))->startsWith(QStringLiteral("Venda")));
    // An unknown code is expected to compare equal to an empty string.
    QCOMPARE(DescricaoCFOP(banco.banco(), QStringLiteral("5.999")), QString());
    // FormataCFOP puts the dot after the first digit: "6108" becomes "6.108".
    QCOMPARE(FormataCFOP(QStringLiteral("6108")), QStringLiteral("6.108"));
  }
};

// Registers the class under its name so that main can run it alone or with the others.
QUARELA_TESTE(TesteBanco)
#include "tst_banco.moc"
