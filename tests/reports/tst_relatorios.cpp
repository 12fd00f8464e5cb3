/*
 * Tests the report queries and document builders for notas fiscais, participants, products, ECF
 * cupons and ECF documents against a test database that each class seeds once in initTestCase with
 * preparaRelatorios. Each test calls a consulta* function and checks the result: its situacao
 * (Pronto or SemDados), the order of its linhas, what the filters select and the money totals. It
 * then passes those rows to the matching documento* builder and checks the title, the sections per
 * company, the formatted lines and the totals. The slots of a class share one BancoTeste, so the
 * two slots that add rows delete them by key before they finish.
 */
#include "BancoTeste.h"
#include "Construtores.h"
#include "FixturasRelatorios.h"
#include "Testes.h"
#include "reports/RelatorioNotas.h"
#include "reports/RelatoriosCadastros.h"
#include "reports/RelatoriosECF.h"

#include <QTest>

// Registers FiltroNotas with the meta-type system so QTest::addColumn<FiltroNotas> and QFETCH can
// hold whole filters in the data table of filtros.
Q_DECLARE_METATYPE(FiltroNotas)

namespace {

// March 2024, the period every filter in this file starts from; the seeded rows checked below fall
// inside it unless a test moves the dates.
const QDate Inicio(2024, 3, 1);
const QDate Fim(2024, 3, 31);
const QDate Impressao(2024, 4, 2);

// Builds a March filter. A modelo or empresa of 0 applies no restriction: the "todas" row gets
// both models and both companies.
FiltroNotas notas(int modelo = 0, int empresa = 0, bool canceladas = false, OrdemNotas ordem = OrdemNotas::Emissao) {
  FiltroNotas f;
  f.modelo = modelo;
  f.inicio = Inicio;
  f.fim = Fim;
  f.empresa = empresa;
  f.canceladas = canceladas;
  f.ordem = ordem;
  return f;
}

// "empresa/modelo/número" of each row, in order.
QStringList chaves(const QList<LinhaNotaRelatorio> &linhas) {
  // Example key: empresa 1, modelo 2, nota 10 gives "1/2/10", so two models of one number are told
  // apart.
  QStringList lista;
  for (const auto &l : linhas)
    lista.append(QStringLiteral("%1/%2/%3").arg(l.empresaID).arg(l.modelo).arg(l.notaFiscalID));
  return lista;
}

// The first column of every detail line of a section.
QStringList primeiraColuna(const SecaoRelatorio &secao) {
  QStringList lista;
  for (const auto &grupo : secao.grupos)
    for (const auto &linha : grupo.linhas)
      lista.append(linha.value(0));
  return lista;
}

} // namespace

// Slots run in declaration order and share m_banco, so a slot that changes data must undo it for
// the slots after it.
class TesteRelatoriosNotas : public QObject {
  Q_OBJECT
  BancoTeste m_banco;

private slots:
  // A failure here stops QtTest from running the other slots of this class, which all need the
  // seeded data.
  void initTestCase() {
    QVERIFY2(m_banco.ok(), qPrintable(m_banco.erro()));
    QVERIFY2(preparaRelatorios(m_banco), qPrintable(m_banco.ultimoErro()));
  }

  void filtros_data() {
    QTest::addColumn<FiltroNotas>("filtro");
    QTest::addColumn<QStringList>("esperadas");
    // Both models of the same number stay apart; each company's notas stay together.
    QTest::newRow("todas") << notas() << QStringList{"1/1/10", "1/2/10", "1/1/11", "2/1/5"};
    QTest::newRow("modelo 1") << notas(1) << QStringList{"1/1/10", "1/1/11", "2/1/5"};
    QTest::newRow("modelo 2") << notas(2) << QStringList{"1/2/10"};
    QTest::newRow("empresa 2") << notas(0, 2) << QStringList{"2/1/5"};
    // canceladas = true keeps only the cancelled nota, 1/1/11, instead of adding cancelled notas
    // to the others.
    QTest::newRow("canceladas") << notas(0, 0, true) << QStringList{"1/1/11"};
    // With the seeded data this order matches the emission order. ordemPorNumeroDentroDaEmpresa
    // adds a nota where the two orders differ.
    QTest::newRow("ordem nota") << notas(0, 0, false, OrdemNotas::Nota)
                                << QStringList{"1/1/10", "1/2/10", "1/1/11", "2/1/5"};
    // A one-day period on April 1 picks nota 12, which lies outside March and so is absent from
    // every other row.
    FiltroNotas abril = notas();
    abril.inicio = QDate(2024, 4, 1);
    abril.fim = QDate(2024, 4, 1);
    QTest::newRow("um dia") << abril << QStringList{"1/1/12"};
  }
  void filtros() {
    QFETCH(FiltroNotas, filtro);
    QFETCH(QStringList, esperadas);
    const auto r = consultaRelatorioNotas(m_banco.banco(), filtro);
    // Pronto is the situacao for a query that found rows; semNotas covers the other case.
    QCOMPARE(r.situacao, SituacaoRelatorio::Pronto);
    QCOMPARE(chaves(r.linhas), esperadas);
  }

  // Nota 1000 gets the earliest date, March 1, so it comes first by emission. By number it comes
  // last, which shows that numbers are compared as integers (10 < 11 < 1000). As text it would
  // have fallen between "10" and "11".
  void ordemPorNumeroDentroDaEmpresa() {
    QVERIFY(acrescentaNotas(m_banco, 1));
    QVERIFY(m_banco.executa(
        QStringLiteral("UPDATE NotasFiscais SET DataEmissao = '2024-03-01' WHERE NotaFiscalID = 1000")));
    QCOMPARE(chaves(consultaRelatorioNotas(m_banco.banco(), notas(1, 1)).linhas),
             (QStringList{"1/1/1000", "1/1/10", "1/1/11"}));
    QCOMPARE(chaves(consultaRelatorioNotas(m_banco.banco(), notas(1, 1, false, OrdemNotas::Nota)).linhas),
             (QStringList{"1/1/10", "1/1/11", "1/1/1000"}));
    // Removing nota 1000 again leaves the four seeded notas that totaisDasNotas and
    // umaSecaoPorEmpresa count.
    QVERIFY(m_banco.executa(QStringLiteral("DELETE FROM NotasFiscais WHERE NotaFiscalID = 1000")));
  }

  void totaisDasNotas() {
    // In emission order, row 0 is nota 1/1/10 and row 2 is nota 1/1/11.
    const auto r = consultaRelatorioNotas(m_banco.banco(), notas());
    QCOMPARE(r.linhas.size(), 4);
    // Items summed exactly and rounded once: 20,00 + 0,005 + 0,005 = 20,01 (not 20,02), plus IPI.
    QCOMPARE(r.linhas[0].totProdutos, Dinheiro::deCentavos(2001));
    // The total is 21,01, which is 1,00 above the 20,01 of products.
    QCOMPARE(r.linhas[0].totalGeral, Dinheiro::deCentavos(2101));
    QCOMPARE(r.linhas[0].valorServ, Dinheiro::deReais(5));
    // Without items: 0 of products; freight + insurance + other + ICMS ST − discount, an empty IPI counting as 0.
    QCOMPARE(r.linhas[2].totProdutos, Dinheiro());
    QCOMPARE(r.linhas[2].totalGeral, Dinheiro::deReais(18));
  }

  // The document splits the rows into one section per company, each headed by the company's name
  // and its formatted CNPJ.
  void umaSecaoPorEmpresa() {
    const auto r = consultaRelatorioNotas(m_banco.banco(), notas());
    const DocumentoRelatorio doc = documentoNotas(notas(), r.linhas, Impressao);
    QCOMPARE(doc.titulo, QStringLiteral("RELATÓRIO DE NOTAS FISCAIS"));
    // The subtitle comes from the filter's dates, written dd/MM/yyyy.
    QCOMPARE(doc.subtitulo, QStringLiteral("PERIODO DE 01/03/2024 ATÉ 31/03/2024"));
    QCOMPARE(doc.secoes.size(), 2);
    QCOMPARE(doc.secoes[0].campos, (QList<CampoRelatorio>{{"Empresa:", "Empresa 1"}, {"CNPJ:", "11.222.333/0001-81"}}));
    // Both models of nota 10 appear as separate lines of company 1.
    QCOMPARE(primeiraColuna(doc.secoes[0]), (QStringList{"10", "10", "11"}));
    QCOMPARE(doc.secoes[0].grupos[0].linhas[0], (QStringList{"10", "05/03/2024", "Cliente A", "21,01", "5,00"}));
    // The totals column sums totalGeral: 21,01 + 18,00 for the model-1 notas leaves 7,00 for nota
    // 1/2/10, giving 46,01.
    QCOMPARE(doc.secoes[0].totais, (QStringList{"", "", "Totais", "46,01", "5,00"}));
    QCOMPARE(doc.secoes[1].campos[0].second, QStringLiteral("Empresa 2"));
    QCOMPARE(doc.secoes[1].totais, (QStringList{"", "", "Totais", "100,00", "0,00"}));
    // A modelo filter adds "Modelo N" to the title, even when there are no rows.
    QCOMPARE(documentoNotas(notas(2), {}, Impressao).titulo, QStringLiteral("RELATÓRIO DE NOTAS FISCAIS Modelo 2"));
    QCOMPARE(doc.nomeDocumento, QStringLiteral("Relatório de Notas Fiscais"));
  }

  // Company 2 has no model-2 nota, so the query reports SemDados rather than Pronto with an empty
  // list.
  void semNotas() {
    FiltroNotas f = notas(2, 2);
    QCOMPARE(consultaRelatorioNotas(m_banco.banco(), f).situacao, SituacaoRelatorio::SemDados);
  }
};
QUARELA_TESTE(TesteRelatoriosNotas)

class TesteRelatoriosCadastros : public QObject {
  Q_OBJECT
  BancoTeste m_banco;

private slots:
  void initTestCase() {
    QVERIFY2(m_banco.ok(), qPrintable(m_banco.erro()));
    QVERIFY2(preparaRelatorios(m_banco), qPrintable(m_banco.ultimoErro()));
  }

  void municipiosDosParticipantes() {
    const auto lista = municipiosParticipantes(m_banco.banco());
    QCOMPARE(lista.size(), 2); // the participant without a municipality gives no item
    // Names are written as "municipality - UF".
    QCOMPARE(lista[0].municipioID, 3304557);
    QCOMPARE(lista[0].nome, QStringLiteral("Rio de Janeiro - RJ"));
    QCOMPARE(lista[1].nome, QStringLiteral("São Paulo - SP"));
  }

  void participantesDosMunicipios() {
    // The argument is the list of checked municipality IDs; only participants of those
    // municipalities are returned.
    const auto r = consultaRelatorioPessoas(m_banco.banco(), {3550308});
    QCOMPARE(r.situacao, SituacaoRelatorio::Pronto);
    QCOMPARE(r.linhas.size(), 2);
    // The expected addresses keep the separators that are left when a part is empty: "Rua A, 12 "
    // is complete, "5 " has no street and "Av. B, " has no number.
    QCOMPARE(r.linhas[0].endereco, QStringLiteral("Rua A, 12 "));
    QCOMPARE(r.linhas[0].municipio, QStringLiteral("São Paulo - SP"));
    QCOMPARE(r.linhas[1].endereco, QStringLiteral("5 "));
    const auto ambos = consultaRelatorioPessoas(m_banco.banco(), {3550308, 3304557});
    QCOMPARE(ambos.linhas.size(), 3);
    QCOMPARE(ambos.linhas[2].endereco, QStringLiteral("Av. B, "));
    // An empty municipality list gives SemDados rather than every participant.
    QCOMPARE(consultaRelatorioPessoas(m_banco.banco(), {}).situacao, SituacaoRelatorio::SemDados);
    // A municipality with no participants also gives SemDados.
    QCOMPARE(consultaRelatorioPessoas(m_banco.banco(), {5300108}).situacao, SituacaoRelatorio::SemDados);
    const DocumentoRelatorio doc = documentoPessoas(ambos.linhas, Impressao);
    QCOMPARE(doc.titulo, QStringLiteral("RELATÓRIO DE CLIENTES / FORNECEDORES / TRANSPORTADORAS"));
    QCOMPARE(doc.colunas.size(), 8);
    QCOMPARE(doc.secoes[0].grupos[0].linhas[0], (QStringList{"1", "Ana", "Rua A, 12 ", "Centro", "São Paulo - SP",
                                                             "(11) 5555-0001", "ISENTO", "111.444.777-35"}));
  }

  void produtos() {
    // Company 1's products, first by code and then by description.
    const auto porCodigo = consultaRelatorioProdutos(m_banco.banco(), 1, OrdemProdutos::Codigo);
    QStringList codigos;
    for (const auto &l : porCodigo.linhas)
      codigos.append(l.codigo);
    QCOMPARE(codigos, (QStringList{"001", "002", "003"}));
    const auto porDescricao = consultaRelatorioProdutos(m_banco.banco(), 1, OrdemProdutos::Descricao);
    QStringList descricoes;
    for (const auto &l : porDescricao.linhas)
      descricoes.append(l.descricao);
    QCOMPARE(descricoes, (QStringList{"açúcar", "Arroz", "Feijão"})); // as a dictionary: "ç" as "c", case ignored
    const DocumentoRelatorio doc = documentoProdutos(porCodigo.linhas, Impressao);
    QCOMPARE(doc.secoes[0].campos, (QList<CampoRelatorio>{{"Empresa:", "Empresa 1"}, {"CNPJ:", "11.222.333/0001-81"}}));
    // mostraFolha is set for this report, so its pages show a sheet number.
    QVERIFY(doc.mostraFolha);
    // Company 3 has no products, so this is SemDados.
    QCOMPARE(consultaRelatorioProdutos(m_banco.banco(), 3, OrdemProdutos::Codigo).situacao,
             SituacaoRelatorio::SemDados);
  }
};
QUARELA_TESTE(TesteRelatoriosCadastros)

class TesteRelatoriosECF : public QObject {
  Q_OBJECT
  BancoTeste m_banco;

  // The brace initialisation depends on FiltroCupons declaring its fields in the order inicio,
  // fim, empresa, canceladas.
  static FiltroCupons cupons(int empresa = 0, bool canceladas = false) { return {Inicio, Fim, empresa, canceladas}; }

private slots:
  void initTestCase() {
    QVERIFY2(m_banco.ok(), qPrintable(m_banco.erro()));
    QVERIFY2(preparaRelatorios(m_banco), qPrintable(m_banco.ultimoErro()));
  }

  void cuponsDoPeriodo() {
    const auto r = consultaRelatorioCupons(m_banco.banco(), cupons());
    QCOMPARE(r.situacao, SituacaoRelatorio::Pronto);
    QCOMPARE(r.linhas.size(), 3);
    // The same COO on two printers of company 1 are two cupons; the cancelled item counts.
    QCOMPARE(r.linhas[0].coo, 100);
    // Company 1's section total of 12,00 is this cupom's 10,00 plus the 2,00 of the next one.
    QCOMPARE(r.linhas[0].totalGeral, Dinheiro::deReais(10));
    // Without items: the surcharge less the discount.
    QCOMPARE(r.linhas[1].coo, 100);
    // Here ecfEmpresaID is the printer's own ID within company 1. It is not the company: this row
    // is still in company 1's section.
    QCOMPARE(r.linhas[1].ecfEmpresaID, 2);
    QCOMPARE(r.linhas[1].totalGeral, Dinheiro::deReais(2));
    QCOMPARE(r.linhas[2].empresaID, 2);
    const DocumentoRelatorio doc = documentoCupons(cupons(), r.linhas, Impressao);
    QCOMPARE(doc.titulo, QStringLiteral("RELATÓRIO DE CUPONS FISCAIS"));
    QCOMPARE(doc.secoes.size(), 2);
    QCOMPARE(doc.secoes[0].grupos[0].linhas[0], (QStringList{"100", "02/03/2024", "Consumidor", "10,00"}));
    QCOMPARE(doc.secoes[0].totais, (QStringList{"", "", "Totais", "12,00"}));
    QCOMPARE(doc.secoes[1].totais, (QStringList{"", "", "Totais", "50,00"}));
  }

  void cuponsFiltrados() {
    // canceladas = true returns only cancelled cupons: one out of three.
    const auto canceladas = consultaRelatorioCupons(m_banco.banco(), cupons(0, true));
    QCOMPARE(canceladas.linhas.size(), 1);
    QCOMPARE(canceladas.linhas[0].ecfEmpresaID, 2);
    QCOMPARE(consultaRelatorioCupons(m_banco.banco(), cupons(2)).linhas.size(), 1);
    FiltroCupons vazio = cupons();
    // A one-day period in February holds no cupom, so this is SemDados.
    vazio.inicio = vazio.fim = QDate(2024, 2, 1);
    QCOMPARE(consultaRelatorioCupons(m_banco.banco(), vazio).situacao, SituacaoRelatorio::SemDados);
  }

  void documentosDoPeriodo() {
    // Company 0 and an empty type string apply no restriction.
    const FiltroDocumentos filtro{Inicio, Fim, 0, QString()};
    const auto r = consultaRelatorioDocumentos(m_banco.banco(), filtro);
    QCOMPARE(r.situacao, SituacaoRelatorio::Pronto);
    // COO 201 moved March 31st but was printed on April 1st: out.
    QStringList coos;
    for (const auto &l : r.linhas)
      coos.append(QString::number(l.coo));
    // Company 1's documents 200 and 300 come first, then company 2's 50.
    QCOMPARE(coos, (QStringList{"200", "300", "50"}));
    QCOMPARE(r.linhas[0].total, Dinheiro::deReais(975));
    QCOMPARE(r.linhas[0].tipoDocumento, QStringLiteral("Redução Z"));
    // The printer is shown by its make and model text, and the type code by its description.
    QCOMPARE(r.linhas[0].ecf, QStringLiteral("BEMATECH - MP-2100 TH FI"));
    const DocumentoRelatorio doc = documentoDocumentos(filtro, r.linhas, Impressao);
    QCOMPARE(doc.secoes.size(), 2);
    // Documents 200 and 300 come from different serial numbers, so each has its own group with an
    // "ECF :" and "NRO. SERIE :" header.
    QCOMPARE(doc.secoes[0].grupos.size(), 2); // one group per serial number
    QCOMPARE(doc.secoes[0].grupos[0].cabecalho,
             (QList<CampoRelatorio>{{"ECF :", "BEMATECH - MP-2100 TH FI"}, {"NRO. SERIE :", "BE0001"}}));
    QCOMPARE(doc.secoes[0].grupos[0].linhas[0],
             (QStringList{"200", "31/03/2024", "Redução Z", "975,00", "1.000,00", "25,00"}));
    // An empty gross sales shows 0,00, as the other amounts do.
    QCOMPARE(doc.secoes[0].grupos[1].linhas[0],
             (QStringList{"300", "10/03/2024", "Leitura X", "0,00", "0,00", "0,00"}));
    QCOMPARE(doc.secoes[0].totais, (QStringList{"", "", "Totais", "975,00", "1.000,00", "25,00"}));
    // Company 2's totals come from its single document, COO 50.
    QCOMPARE(doc.secoes[1].totais, (QStringList{"", "", "Totais", "200,00", "200,00", "0,00"}));
  }

  // One printer's documents of a day follow their time: the 07:00 leitura X before the 23:00 redução Z, whatever
  // their COOs.
  void documentosDoDiaPelaHora() {
    const QDate dia(2024, 3, 20);
    // grava returns an empty string when the insert succeeds.
    QCOMPARE(umDocumentoECF(2, 1, 60)
                 .tipo(QStringLiteral("RZ"))
                 .dataFinal(dia, QTime(23, 0))
                 .vendaBrutaDiaria(Dinheiro::deBruto(1000000))
                 .grava(m_banco.banco()),
             QString());
    QCOMPARE(umDocumentoECF(2, 1, 61).tipo(QStringLiteral("LX")).dataFinal(dia, QTime(7, 0)).grava(m_banco.banco()),
             QString());
    QCOMPARE(umDocumentoECF(2, 1, 62).tipo(QStringLiteral("LX")).dataFinal(dia, QTime(12, 30)).grava(m_banco.banco()),
             QString());
    QStringList coos;
    for (const auto &l : consultaRelatorioDocumentos(m_banco.banco(), {Inicio, Fim, 2, QString()}).linhas)
      coos.append(QString::number(l.coo));
    // The rows are deleted before the comparison because a failing QCOMPARE leaves the slot at
    // once, which would keep them for later slots.
    QVERIFY(m_banco.executa(QStringLiteral("DELETE FROM DocumentosECF WHERE EmpresaID = 2 AND COO IN (60, 61, 62)")));
    // COO 50 comes first (an earlier day), then 61 at 07:00, 62 at 12:30 and 60 at 23:00, although
    // 60 is the lowest of the three.
    QCOMPARE(coos, (QStringList{"50", "61", "62", "60"}));
  }

  void documentosFiltrados() {
    // Over all companies only one leitura X (COO 300) falls in March.
    QCOMPARE(consultaRelatorioDocumentos(m_banco.banco(), {Inicio, Fim, 0, QStringLiteral("LX")}).linhas.size(), 1);
    QCOMPARE(consultaRelatorioDocumentos(m_banco.banco(), {Inicio, Fim, 2, QString()}).linhas.size(), 1);
    // Company 2's only March document is not an LX, so this is SemDados.
    QCOMPARE(consultaRelatorioDocumentos(m_banco.banco(), {Inicio, Fim, 2, QStringLiteral("LX")}).situacao,
             SituacaoRelatorio::SemDados);
  }
};
QUARELA_TESTE(TesteRelatoriosECF)

#include "tst_relatorios.moc"
