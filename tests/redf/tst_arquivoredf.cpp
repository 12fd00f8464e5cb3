/*
 * Qt Test cases that build REDF files from a BancoTeste filled by the fixtures, write them into a
 * temporary folder and compare them with hand-written expected files, or with single records split
 * into fields. Each test makes its own database, adds the companies and the period's notas, builds
 * a PedidoREDF through pedido or marco, and runs it through gera. gera keeps the order the
 * generator needs: seleciona, then vazio, then grava. linhas and registros turn the bytes into
 * CRLF lines and pipe-separated fields, so checks can name a record type and a field index. Later
 * tests cover the free functions: size limits, messages, proposed names and periods, installation
 * profile and the retification chooser.
 */
#include "BancoTeste.h"
#include "FixturasREDF.h"
#include "Testes.h"
#include "core/Configuracao.h"
#include "redf/ArquivoREDF.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Needed so ResultadoREDF can be a QTest data column, as in limiteDeTamanho_data and
// mensagens_data, and be read back with QFETCH.
Q_DECLARE_METATYPE(ResultadoREDF)

namespace {

// Every request is for company 1; hoje is passed in, so each test fixes the day the generator
// treats as today.
PedidoREDF pedido(int modelo, TipoREDF tipo, QDate inicio, QDate fim, QDate hoje) {
  PedidoREDF p;
  p.modelo = modelo;
  p.tipo = tipo;
  p.empresa = 1;
  p.inicio = inicio;
  p.fim = fim;
  p.hoje = hoje;
  return p;
}

PedidoREDF marco(TipoREDF tipo = TipoREDF::Inclusao) {
  // The period ends after today, the 15th, so the header's end date is cut to 15/03/2024 while
  // notas up to the 31st are still selected (see periodoTerminandoNoFuturo).
  return pedido(1, tipo, QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 3, 15));
}

// The lines of a file without its byte-order mark, for readable differences.
QStringList linhas(const QByteArray &bytes) {
  // Only CRLF splits lines, so a lone LF stays inside a line. A file that ends in CRLF yields an
  // empty last element, so comparing these lists also checks the final line end.
  return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes).split(QStringLiteral("\r\n"));
}

// Records of one type, split into fields.
QList<QStringList> registros(const QByteArray &bytes, const QString &tipo) {
  // The match needs the type followed by a pipe, so type "2" would not catch "20". Field 0 is the
  // type itself, so value(5) is the sixth field. value() gives an empty string past the end, so a
  // short record fails the comparison instead of crashing.
  QList<QStringList> lista;
  for (const QString &linha : linhas(bytes))
    if (linha.startsWith(tipo + u'|'))
      lista << linha.split(u'|');
  return lista;
}

// Outcome of one generation: the result, the bytes read back from disk, whether the file exists
// after grava, and the generator's error text.
struct Gerado {
  ResultadoREDF resultado;
  QByteArray bytes;
  bool existe;
  QString erro;
};

// The same path can be reused within one test, so bytes are read back only after grava. For a
// database error or an empty selection, grava is never called: bytes stay empty and existe is
// false.
Gerado gera(BancoTeste &banco, const PedidoREDF &p, const QString &caminho) {
  ArquivoREDF arquivo(banco.banco(), p);
  // seleciona must run before vazio and grava; a failure here reports ErroBanco with the
  // generator's message.
  if (!arquivo.seleciona())
    return {ResultadoREDF::ErroBanco, {}, false, arquivo.erro()};
  // An empty selection ends here as SemLancamentos, so no file is created for it.
  if (arquivo.vazio())
    return {ResultadoREDF::SemLancamentos, {}, false, {}};
  const ResultadoREDF resultado = arquivo.grava(caminho);
  return {resultado, leArquivo(caminho), QFile::exists(caminho), arquivo.erro()};
}

void comparaArquivo(const QByteArray &obtido, const QByteArray &esperadoBytes) {
  // The line lists come first so a difference shows line by line. The byte comparison then catches
  // what splitting hides: the byte-order mark, the line-end style and the final line end.
  QCOMPARE(linhas(obtido), linhas(esperadoBytes));
  QCOMPARE(obtido, esperadoBytes);
}

} // namespace

// m_saida is one temporary folder for the whole test object, so every test writes into the same
// folder; gravacao's check for leftover names covers that shared folder.
class TesteArquivoREDF : public QObject {
  Q_OBJECT

  QTemporaryDir m_saida;
  QString caminho(const QString &nome) const { return m_saida.filePath(nome); }

private slots:
  // The whole March file of model 1 must match the expected file byte for byte.
  void inclusaoModelo1() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco) && preparaMarco(banco));
    const Gerado g = gera(banco, marco(), caminho(QStringLiteral("inclusao.txt")));
    QCOMPARE(g.resultado, ResultadoREDF::Sucesso);
    comparaArquivo(g.bytes, esperado(QStringLiteral("modelo1-inclusao.txt")));
  }

  // Only cancelled notas in April: the inclusion lists them whole, the cancellation by records 20 only.
  void periodoSoDeCanceladas() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco) && preparaAbril(banco));
    // Today is after the period, so no cut of the end date happens here.
    const QDate inicio(2024, 4, 1), fim(2024, 4, 30), hoje(2024, 5, 2);
    const Gerado cancelamento =
        gera(banco, pedido(1, TipoREDF::Cancelamento, inicio, fim, hoje), caminho(QStringLiteral("cancelamento.txt")));
    QCOMPARE(cancelamento.resultado, ResultadoREDF::Sucesso);
    comparaArquivo(cancelamento.bytes, esperado(QStringLiteral("modelo1-cancelamento.txt")));

    const Gerado inclusao =
        gera(banco, pedido(1, TipoREDF::Inclusao, inicio, fim, hoje), caminho(QStringLiteral("inclusao-abril.txt")));
    QCOMPARE(inclusao.resultado, ResultadoREDF::Sucesso);
    // The trailer is compared as a whole list, so an extra or missing field fails as well as a
    // wrong value.
    QCOMPARE(registros(inclusao.bytes, QStringLiteral("90")),
             (QList<QStringList>{{"90", "00003", "00004", "00003", "00003", "00003"}}));
    QStringList numeros;
    for (const QStringList &r20 : registros(inclusao.bytes, QStringLiteral("20"))) {
      QCOMPARE(r20.value(1), QStringLiteral("I"));
      QCOMPARE(r20.value(2), QString()); // the reason of a cancellation goes only into a cancellation file
      numeros << r20.value(5);
    }
    QCOMPARE(numeros, (QStringList{"000000040", "000000041", "000000042"}));
  }

  void cancelamentoSemCanceladas() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco) && preparaMarco(banco));
    // March has one cancelled nota (31, series 2): the cancellation file holds it alone.
    const Gerado g = gera(banco, marco(TipoREDF::Cancelamento), caminho(QStringLiteral("c.txt")));
    QCOMPARE(g.resultado, ResultadoREDF::Sucesso);
    const auto r20 = registros(g.bytes, QStringLiteral("20"));
    QCOMPARE(r20.size(), 1);
    // mid(1, 3) takes fields 1 to 3: kind C, the reason and the third field, checked together.
    QCOMPARE(r20[0].mid(1, 3), (QStringList{"C", "Erro de digitação", "Venda de mercadorias"}));
    QCOMPARE(r20[0].value(5), QStringLiteral("000000031"));
    // No nota of May is cancelled.
    const Gerado maio = gera(banco, pedido(1, TipoREDF::Cancelamento, {2024, 5, 1}, {2024, 5, 31}, {2024, 6, 1}),
                             caminho(QStringLiteral("c5.txt")));
    // An empty cancellation is SemLancamentos from vazio, not an empty file.
    QCOMPARE(maio.resultado, ResultadoREDF::SemLancamentos);
  }

  // A retification lists the chosen numbers of any series, cancelled or not, with kind R.
  void retificacao() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco) && preparaMarco(banco));
    PedidoREDF p = marco(TipoREDF::Retificacao);
    // The numbers are chosen out of order. The expected lines still follow the inclusion file's
    // order (12 before 31), so the order of p.notas does not set the order of the file.
    p.notas = {31, 12, 13};
    const Gerado g = gera(banco, p, caminho(QStringLiteral("r.txt")));
    QCOMPARE(g.resultado, ResultadoREDF::Sucesso);
    // The inclusion file of March without nota 15, each record 20 of kind R instead of I.
    QStringList esperadas;
    // The flag is set at each record 20 and kept until the next one, so all child lines of nota 15
    // are skipped too. The header comes before any record 20, so the flag is false there. Nota 31
    // follows 15, so the flag is cleared before the trailer; if 15 were the last nota, the trailer
    // would be dropped too.
    bool nota15 = false;
    for (const QString &linha : linhas(esperado(QStringLiteral("modelo1-inclusao.txt")))) {
      if (linha.startsWith(QStringLiteral("20|")))
        nota15 = linha.contains(QStringLiteral("|000000015|"));
      if (nota15)
        continue;
      if (linha.startsWith(QStringLiteral("20|I|")))
        esperadas << QStringLiteral("20|R|") + linha.mid(5);
      else if (linha.startsWith(QStringLiteral("90|")))
        esperadas << QStringLiteral("90|00002|00005|00002|00002|00002");
      else
        esperadas << linha;
    }
    QCOMPARE(linhas(g.bytes), esperadas);

    p.notas = {99};
    // A number absent from the period selects nothing and gives SemLancamentos.
    QCOMPARE(gera(banco, p, caminho(QStringLiteral("r99.txt"))).resultado, ResultadoREDF::SemLancamentos);
    p.notas = {};
    // An empty list also gives SemLancamentos: it selects nothing rather than every nota.
    QCOMPARE(gera(banco, p, caminho(QStringLiteral("r0.txt"))).resultado, ResultadoREDF::SemLancamentos);
  }

  void modelo2() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco) && preparaMaio(banco));
    const Gerado g = gera(banco, pedido(2, TipoREDF::Inclusao, {2024, 5, 1}, {2024, 5, 31}, {2024, 6, 10}),
                          caminho(QStringLiteral("REDF.txt")));
    QCOMPARE(g.resultado, ResultadoREDF::Sucesso);
    // A model-2 file ends without a line end after its last record.
    QVERIFY(!g.bytes.endsWith("\r\n"));
    comparaArquivo(g.bytes, esperado(QStringLiteral("modelo2.txt")));
  }

  // A CNPJ with letters is written as its 14 characters, letters kept, wherever a CNPJ goes: the header's
  // company, a model-1 nota's recipient (record 20) and carrier (record 50), a model-2 nota's customer. Its
  // digits alone would name another company. The numeric CNPJs of the other files keep their bytes.
  void cnpjComLetras() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco) && preparaMarco(banco) && preparaMaio(banco));
    // The CNPJ is stored with dots, slash and dash; the file keeps letters and digits only:
    // '12.ABC.345/01DE-35' becomes 12ABC34501DE35.
    QVERIFY(banco.executa(QStringLiteral("UPDATE Empresas SET CNPJ = '12.ABC.345/01DE-35' WHERE EmpresaID = 1")));
    // Nota 12 of model 1 gets a lettered recipient in CNPJCPF and a lettered carrier in
    // CNPJTransp, so records 20 and 50 both change.
    QVERIFY(banco.executa(QStringLiteral("UPDATE NotasFiscais SET CNPJCPF = 'A1.B2C.3D4/E5F6-68', "
                                         "CNPJTransp = '12.ABC.345/01DE-35' WHERE NotaFiscalID = 12 AND Modelo = 1")));
    QVERIFY(banco.executa(QStringLiteral("UPDATE NotasFiscais SET CNPJCPF = 'A1.B2C.3D4/E5F6-68' "
                                         "WHERE NotaFiscalID = 7 AND Modelo = 2")));

    const Gerado m1 = gera(banco, marco(), caminho(QStringLiteral("letras-modelo1.txt")));
    QCOMPARE(m1.resultado, ResultadoREDF::Sucesso);
    // Field 2 of record 10 is the company's CNPJ in the header.
    QCOMPARE(registros(m1.bytes, QStringLiteral("10")).value(0).value(2), QStringLiteral("12ABC34501DE35"));
    const QList<QStringList> r20 = registros(m1.bytes, QStringLiteral("20"));
    QCOMPARE(r20.value(0).value(5), QStringLiteral("000000012"));
    // Field 5 identifies the row as nota 12 before field 12, the recipient, is checked.
    QCOMPARE(r20.value(0).value(12), QStringLiteral("A1B2C3D4E5F668"));
    QCOMPARE(registros(m1.bytes, QStringLiteral("50")).value(0).value(2), QStringLiteral("12ABC34501DE35"));
    // Everything else is the file of numeric CNPJs.
    QByteArray igual = esperado(QStringLiteral("modelo1-inclusao.txt"));
    // The company CNPJ is replaced wherever it appears. The recipient and carrier are replaced
    // with their surrounding pipes, so only whole fields change. replace works in place, so the
    // chain edits igual itself.
    igual.replace("33000167000101", "12ABC34501DE35")
        .replace("|60701190000104|", "|A1B2C3D4E5F668|")
        .replace("|61797924000155|", "|12ABC34501DE35|");
    comparaArquivo(m1.bytes, igual);

    const Gerado m2 = gera(banco, pedido(2, TipoREDF::Inclusao, {2024, 5, 1}, {2024, 5, 31}, {2024, 6, 10}),
                           caminho(QStringLiteral("letras-modelo2.txt")));
    QCOMPARE(m2.resultado, ResultadoREDF::Sucesso);
    QCOMPARE(registros(m2.bytes, QStringLiteral("10")).value(0).value(2), QStringLiteral("12ABC34501DE35"));
    QByteArray igual2 = esperado(QStringLiteral("modelo2.txt"));
    // In the model-2 file the customer of nota 7 had an eleven-digit value; with pipes around it,
    // only that whole field is replaced.
    igual2.replace("33000167000101", "12ABC34501DE35").replace("|52998224725|", "|A1B2C3D4E5F668|");
    comparaArquivo(m2.bytes, igual2);
  }

  // The header never carries a day after today, while the selection still covers the whole period.
  void periodoTerminandoNoFuturo_data() {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QString>("cabecalho");
    QTest::addColumn<int>("notas");
    // The decimal separator of field 1 differs by model: comma in model 1, point in model 2. In
    // both rows the end date is cut to today, the 15th, while all three notas of the month are
    // still listed.
    QTest::newRow("modelo 1") << 1 << QDate(2024, 3, 1) << QDate(2024, 3, 31)
                              << "10|1,00|33000167000101|01/03/2024|15/03/2024" << 3;
    QTest::newRow("modelo 2") << 2 << QDate(2024, 5, 1) << QDate(2024, 5, 31)
                              << "10|1.00|33000167000101|01/05/2024|15/05/2024" << 3;
    // With the period ending on today, the header is the same, but nota 15, dated the 20th, falls
    // outside it: 12 and 31 remain, giving 2.
    QTest::newRow("modelo 1, fim hoje") << 1 << QDate(2024, 3, 1) << QDate(2024, 3, 15)
                                        << "10|1,00|33000167000101|01/03/2024|15/03/2024" << 2;
  }
  void periodoTerminandoNoFuturo() {
    QFETCH(int, modelo);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QString, cabecalho);
    QFETCH(int, notas);
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco) && preparaMarco(banco) && preparaMaio(banco));
    // Today is set inside each fixture's month so that the cut applies.
    const QDate hoje = modelo == 1 ? QDate(2024, 3, 15) : QDate(2024, 5, 15);
    const Gerado g =
        gera(banco, pedido(modelo, TipoREDF::Inclusao, inicio, fim, hoje), caminho(QStringLiteral("f.txt")));
    QCOMPARE(g.resultado, ResultadoREDF::Sucesso);
    QCOMPARE(linhas(g.bytes).first(), cabecalho);
    QCOMPARE(registros(g.bytes, QStringLiteral("20")).size(), notas);
  }

  // The predominant CFOP: the most frequent one; between equally frequent ones the lowest code.
  void cfopPredominante_data() {
    QTest::addColumn<QStringList>("cfops");
    QTest::addColumn<QString>("predominante");
    QTest::addColumn<QStringList>("descricoes");
    // 5.405 and 5.102 appear once each, so the lowest code, 5102, wins. Only the item whose CFOP
    // differs from the predominant one gets " CFOP: 5.405" appended to its description.
    QTest::newRow("empate") << QStringList{"5.405", "5.102"} << "5102" << QStringList{"Item 1 CFOP: 5.405", "Item 2"};
    // Three CFOPs twice each: 5102 is the lowest, so items 1 to 4, with other codes, are marked
    // and items 5 and 6 are not.
    QTest::newRow("empate de tres") << QStringList{"6.102", "5.405", "5.405", "6.102", "5.102", "5.102"} << "5102"
                                    << QStringList{"Item 1 CFOP: 6.102",
                                                   "Item 2 CFOP: 5.405",
                                                   "Item 3 CFOP: 5.405",
                                                   "Item 4 CFOP: 6.102",
                                                   "Item 5",
                                                   "Item 6"};
    // 6.108 appears twice against once for 5.102, so frequency beats the lower code.
    QTest::newRow("maioria") << QStringList{"5.102", "6.108", "6.108"} << "6108"
                             << QStringList{"Item 1 CFOP: 5.102", "Item 2", "Item 3"};
    QTest::newRow("um so") << QStringList{"5.949"} << "5949" << QStringList{"Item 1"};
  }
  void cfopPredominante() {
    QFETCH(QStringList, cfops);
    QFETCH(QString, predominante);
    QFETCH(QStringList, descricoes);
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco));
    // The other columns take insereNota's defaults: model 1, company 1, series 1.
    QVERIFY(insereNota(banco, {{"NotaFiscalID", 1}, {"DataEmissao", "2024-03-01"}}));
    for (int i = 0; i < cfops.size(); ++i)
      QVERIFY(insereItem(banco, {{"NotaFiscalID", 1},
                                 {"Sequencia", i + 1},
                                 {"Descricao", QStringLiteral("Item %1").arg(i + 1)},
                                 {"CFOPID", cfops[i]}}));
    const Gerado g = gera(banco, marco(), caminho(QStringLiteral("cfop.txt")));
    // Field 9 of record 20 holds the predominant CFOP without its dot; field 2 of each record 30
    // is the item's description.
    QCOMPARE(registros(g.bytes, QStringLiteral("20")).value(0).value(9), predominante);
    QStringList obtidas;
    for (const QStringList &r30 : registros(g.bytes, QStringLiteral("30")))
      obtidas << r30.value(2);
    QCOMPARE(obtidas, descricoes);
  }

  // The file is written nota by nota as the notas are read: items and parcels stored in any order still
  // follow their own nota, also among notas of one number in two series and beside a nota without items.
  void itensEParcelasSeguemSuaNota_data() {
    QTest::addColumn<int>("modelo");
    QTest::newRow("modelo 1") << 1;
    QTest::newRow("modelo 2") << 2;
  }
  void itensEParcelasSeguemSuaNota() {
    QFETCH(int, modelo);
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco));
    struct Nota {
      int numero, serie;
      const char *data;
    };
    // In the file's order: number, then date, then series.
    const QList<Nota> notas{{7, 2, "2024-03-02"}, {7, 1, "2024-03-05"}, {8, 1, "2024-03-03"}, {9, 1, "2024-03-01"}};
    for (const Nota &nota : notas)
      QVERIFY(insereNota(
          banco,
          {{"NotaFiscalID", nota.numero}, {"Serie", nota.serie}, {"Modelo", modelo}, {"DataEmissao", nota.data}}));
    // Nota 8 has neither items nor parcels; the others get theirs stored backwards.
    for (int sequencia = 3; sequencia >= 1; --sequencia)
      for (const Nota &nota : {notas[3], notas[1], notas[0]}) {
        QVERIFY(insereItem(
            banco, {{"NotaFiscalID", nota.numero},
                    {"Serie", nota.serie},
                    {"Modelo", modelo},
                    {"Sequencia", sequencia},
                    {"Quantidade", 1},
                    {"Valor", 10000},
                    {"Descricao", QStringLiteral("N%1S%2I%3").arg(nota.numero).arg(nota.serie).arg(sequencia)}}));
        QVERIFY(insereParcela(banco,
                              {{"NotaFiscalID", nota.numero},
                               {"Serie", nota.serie},
                               {"Modelo", modelo},
                               {"Parcela", sequencia},
                               {"Valor", (100 * nota.numero + nota.serie) * 100},
                               {"Vencimento", QStringLiteral("2024-04-%1").arg(10 - sequencia, 2, 10, QChar(u'0'))}}));
      }
    const Gerado g = gera(banco, pedido(modelo, TipoREDF::Inclusao, {2024, 3, 1}, {2024, 3, 31}, {2024, 4, 1}),
                          caminho(QStringLiteral("ordem.txt")));
    QCOMPARE(g.resultado, ResultadoREDF::Sucesso);
    QStringList obtido;
    for (const QString &linha : linhas(g.bytes)) {
      const QStringList campos = linha.split(u'|');
      const QString tipo = campos.value(0);
      // The nota number is field 5 of record 20 in model 1 and field 3 in model 2. The item
      // description is field 2 of record 30 or field 4 of record 21. Field 1 and field 2 of record
      // 22 are the value and the due date.
      if (tipo == u"20")
        obtido << QStringLiteral("nota %1").arg(campos.value(modelo == 1 ? 5 : 3).toInt());
      else if (tipo == u"30" || tipo == u"21")
        obtido << campos.value(modelo == 1 ? 2 : 4);
      else if (tipo == u"22")
        obtido << campos.value(1) + u' ' + campos.value(2);
    }
    QStringList esperadoPorNota;
    for (const Nota &nota : notas) {
      esperadoPorNota << QStringLiteral("nota %1").arg(nota.numero);
      // Nota 8 gives only its record 20; nothing may be attached to it.
      if (nota.numero == 8)
        continue;
      for (int sequencia = 1; sequencia <= 3; ++sequencia)
        esperadoPorNota << QStringLiteral("N%1S%2I%3").arg(nota.numero).arg(nota.serie).arg(sequencia);
      // Model 2 lists each nota's parcels by due date: the last parcel is due first.
      for (int parcela = 3; modelo == 2 && parcela >= 1; --parcela)
        esperadoPorNota << QStringLiteral("%1,%2 %3/04/2024")
                               .arg(nota.numero, 12, 10, QChar(u'0'))
                               .arg(nota.serie, 2, 10, QChar(u'0'))
                               .arg(10 - parcela, 2, 10, QChar(u'0'));
    }
    QCOMPARE(obtido, esperadoPorNota);
  }

  // A model-2 nota's invoice row holding only the customer's code (neither value nor due date) is no parcel:
  // record 20 says "00" parcels and no record 22 is written. A real parcel beside it is written alone.
  void linhaDeFaturaSemParcela() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco));
    // Both notas get one item and an invoice row carrying only CodCli, with no value or due date.
    for (int numero : {5, 6}) {
      QVERIFY(
          insereNota(banco, {{"NotaFiscalID", numero}, {"Modelo", 2}, {"Serie", 3}, {"DataEmissao", "2024-03-04"}}));
      QVERIFY(insereItem(banco, {{"NotaFiscalID", numero},
                                 {"Modelo", 2},
                                 {"Serie", 3},
                                 {"Sequencia", 1},
                                 {"Quantidade", 2},
                                 {"Valor", 15000},
                                 {"Descricao", "Caderno"},
                                 {"TipoReceita", 1}}));
      QVERIFY(
          insereParcela(banco, {{"NotaFiscalID", numero}, {"Modelo", 2}, {"Serie", 3}, {"Parcela", 1}, {"CodCli", 4}}));
    }
    // Nota 6 also gets a real parcel: 30000 is 3,0000, written as 000000000003,00.
    QVERIFY(insereParcela(banco, {{"NotaFiscalID", 6},
                                  {"Modelo", 2},
                                  {"Serie", 3},
                                  {"Parcela", 2},
                                  {"Valor", 30000},
                                  {"Vencimento", "2024-04-04"}}));
    const Gerado g = gera(banco, pedido(2, TipoREDF::Inclusao, {2024, 3, 1}, {2024, 3, 31}, {2024, 4, 1}),
                          caminho(QStringLiteral("fatura.txt")));
    QCOMPARE(g.resultado, ResultadoREDF::Sucesso);
    const QList<QStringList> notas = registros(g.bytes, QStringLiteral("20"));
    QCOMPARE(notas.size(), 2);
    // A model-2 record 20 has 36 fields counting the type. The last is the parcel count: "00" for
    // nota 5, whose only row is not a parcel, and "01" for nota 6.
    QCOMPARE(notas[0].size(), 36);
    QCOMPARE(notas[0].last(), QStringLiteral("00"));
    QCOMPARE(notas[1].last(), QStringLiteral("01"));
    // Only nota 6's real parcel produces a record 22; both CodCli-only rows produce none.
    QCOMPARE(
        registros(g.bytes, QStringLiteral("22")),
        (QList<QStringList>{{QStringLiteral("22"), QStringLiteral("000000000003,00"), QStringLiteral("04/04/2024")}}));
    QCOMPARE(registros(g.bytes, QStringLiteral("90")).value(0).value(3), QStringLiteral("00001"));
  }

  // On installation A record 20 names the operation by the description of the predominant CFOP.
  void instalacaoA() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco) && preparaMarco(banco));
    // The only difference from the plain March request is the installation flag.
    PedidoREDF p = marco();
    p.instalacaoA = true;
    const Gerado g = gera(banco, p, caminho(QStringLiteral("a.txt")));
    QStringList naturezas;
    for (const QStringList &r20 : registros(g.bytes, QStringLiteral("20")))
      naturezas << r20.value(3);
    const QString descricao5102 =
        banco.valor(QStringLiteral("SELECT Descricao FROM CFOP WHERE CFOPID = '5.102'")).toString();
    QVERIFY(!descricao5102.isEmpty());
    // Notas 12 and 31 take the description of 5.102 cut to 60 characters. Nota 15 has no items, so
    // it has no predominant CFOP and its field 3 is empty.
    QCOMPARE(naturezas, (QStringList{descricao5102.left(60), QString(), descricao5102.left(60)}));
  }

  void instalacaoPelaConfiguracao() {
    QTemporaryDir pasta;
    // A fresh folder, so the configuration file does not exist for the first checks.
    const QString conf = pasta.filePath(QStringLiteral("Quarela.conf"));
    // Without [Instalacao] the REDF file knows installation A by the same default as every screen.
    QVERIFY(ehInstalacaoA(QStringLiteral("12.345.678/0001-95"), conf));
    QVERIFY(ehInstalacaoA(QStringLiteral("12345678000195"), conf));
    QVERIFY(!ehInstalacaoA(QStringLiteral("11.222.333/0001-81"), conf));
    QVERIFY(!ehInstalacaoA(QStringLiteral("98.765.432/0001-98"), conf));
    QVERIFY(!ehInstalacaoA(QString(), conf));
    QFile arquivo(conf);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    // Once the section names another CNPJ, only that one is A: the default stops counting.
    arquivo.write("[Instalacao]\nCnpjEspecialA=33.000.167/0001-01\n");
    arquivo.close();
    QVERIFY(ehInstalacaoA(QStringLiteral("33.000.167/0001-01"), conf));
    QVERIFY(!ehInstalacaoA(QStringLiteral("12.345.678/0001-95"), conf));
    // A CNPJ that is not A gets profile B.
    QCOMPARE(perfilInstalacao(QStringLiteral("98.765.432/0001-98"), conf), PerfilInstalacao::B);
  }

  // Item totals are rounded to the cent half away from zero; the product total sums those cents.
  void totaisDosItens_data() {
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<qlonglong>("valor");
    QTest::addColumn<QString>("total");
    // 1 × 1250 is 0,125, rounded half away from zero to 0,13. The product total is then 0,26,
    // twice the rounded item, not 0,25.
    QTest::newRow("0,125") << 1.0 << 1250LL << "000000000000,13";
    // 3 × 3330 is 9990, that is 0,999, which rounds to 1,00.
    QTest::newRow("3 x 0,333") << 3.0 << 3330LL << "000000000001,00";
    QTest::newRow("0,1 x 0,7") << 0.1 << 7000LL << "000000000000,07";
    // 1,005 has no exact binary double, yet the total must still be 1,01, not 1,00.
    QTest::newRow("1,005 x 1") << 1.005 << 10000LL << "000000000001,01";
    // 1000 × 99999999 is 9999999,9999, which rounds to 9999999,90 + 0,10 = 10000000,00? No: it is
    // written 000009999999,90 as the row shows, so the value's scale must be read as in the table.
    QTest::newRow("grande") << 1000.0 << 99999999LL << "000009999999,90";
  }
  void totaisDosItens() {
    QFETCH(double, quantidade);
    QFETCH(qlonglong, valor);
    QFETCH(QString, total);
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco));
    QVERIFY(insereNota(banco, {{"NotaFiscalID", 1}, {"DataEmissao", "2024-03-01"}}));
    QVERIFY(insereItem(banco, {{"NotaFiscalID", 1}, {"Sequencia", 1}, {"Quantidade", quantidade}, {"Valor", valor}}));
    QVERIFY(insereItem(banco, {{"NotaFiscalID", 1}, {"Sequencia", 2}, {"Quantidade", quantidade}, {"Valor", valor}}));
    const Gerado g = gera(banco, marco(), caminho(QStringLiteral("t.txt")));
    const auto r30 = registros(g.bytes, QStringLiteral("30"));
    QCOMPARE(r30.size(), 2);
    QCOMPARE(r30[0].value(7), total);
    // Field 5 of record 40 is the product total. With two equal items it must be exactly twice the
    // rounded item total. Truncar is used because both texts already have two decimals.
    const QString dobro = registros(g.bytes, QStringLiteral("40")).value(0).value(5);
    QCOMPARE(Dinheiro::deTexto(dobro, Arredondamento::Truncar)->bruto(),
             2 * Dinheiro::deTexto(total, Arredondamento::Truncar)->bruto());
  }

  // Line ends typed in the memo fields never break the record; the cut comes after joining.
  void informacoesEmVariasLinhas() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco));
    // After removing the line ends this is 120 a, 120 b and 10 c, 250 characters in one field. It
    // shows the cut is applied to the joined text, not to each typed line.
    const QString longo =
        QString(120, u'a') + QStringLiteral("\r\n") + QString(120, u'b') + QStringLiteral("\n") + QString(10, u'c');
    QVERIFY(insereNota(banco, {{"NotaFiscalID", 1},
                               {"DataEmissao", "2024-03-01"},
                               {"InfoFisco", longo},
                               {"InfoComplementares", "um\ndois\r\ntrês\r"}}));
    const Gerado g = gera(banco, marco(), caminho(QStringLiteral("i.txt")));
    // Line ends are removed, not turned into spaces: "um\ndois\r\ntrês\r" becomes umdoistrês.
    // Field 1 stays empty.
    QCOMPARE(
        registros(g.bytes, QStringLiteral("60")),
        (QList<QStringList>{{"60", "", QString(120, u'a') + QString(120, u'b') + QString(10, u'c'), "umdoistrês"}}));
  }

  void tamanhoAceitoPorModelo_data() {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("aceito");
    // Model 1 accepts exactly 1048576 bytes and rejects one more. Model 2 accepts 513023 and
    // already rejects 513024, so its bound is exclusive.
    QTest::newRow("modelo 1 no limite") << 1 << qint64(1048576) << true;
    QTest::newRow("modelo 1 acima") << 1 << qint64(1048577) << false;
    QTest::newRow("modelo 2 abaixo") << 2 << qint64(513023) << true;
    QTest::newRow("modelo 2 no limite") << 2 << qint64(513024) << false;
  }
  void tamanhoAceitoPorModelo() {
    QFETCH(int, modelo);
    QFETCH(qint64, bytes);
    QFETCH(bool, aceito);
    QCOMPARE(tamanhoAceito(modelo, bytes), aceito);
  }

  // Files built to an exact size: at the limit the file stays, one byte more and it is deleted.
  void limiteDeTamanho_data() {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<qint64>("alvo");
    QTest::addColumn<ResultadoREDF>("resultado");
    QTest::newRow("modelo 1, 1.048.576 bytes") << 1 << qint64(1048576) << ResultadoREDF::Sucesso;
    QTest::newRow("modelo 1, 1.048.577 bytes") << 1 << qint64(1048577) << ResultadoREDF::TamanhoExcedido;
    QTest::newRow("modelo 2, 513.023 bytes") << 2 << qint64(513023) << ResultadoREDF::Sucesso;
    QTest::newRow("modelo 2, 513.024 bytes") << 2 << qint64(513024) << ResultadoREDF::TamanhoExcedido;
  }
  void limiteDeTamanho() {
    QFETCH(int, modelo);
    QFETCH(qint64, alvo);
    QFETCH(ResultadoREDF, resultado);
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco));
    // Text columns that each nota can fill to grow the file one byte at a time.
    const QList<QPair<QString, int>> folgas =
        modelo == 1 ? QList<QPair<QString, int>>{{"InfoFisco", 255}, {"InfoComplementares", 255}}
                    : QList<QPair<QString, int>>{
                          {"RazaoSocial", 60}, {"Logradouro", 60}, {"Complemento", 60}, {"Municipio", 60}};
    int folgaNota = 0;
    for (const auto &[coluna, largura] : folgas)
      folgaNota += largura;
    const PedidoREDF p = pedido(modelo, TipoREDF::Inclusao, {2024, 3, 1}, {2024, 3, 31}, {2024, 4, 1});

    // The size of an empty nota and of the header and trailer, from files of one and two notas.
    auto tamanhoCom = [&](int notas) {
      BancoTeste medida;
      medida.insereEmpresa(1, QStringLiteral("33.000.167/0001-01"));
      for (int n = 1; n <= notas; ++n)
        insereNota(medida, {{"NotaFiscalID", n}, {"Modelo", modelo}, {"DataEmissao", "2024-03-01"}, {"Bairro", "x"}});
      return gera(medida, p, caminho(QStringLiteral("medida.txt"))).bytes.size();
    };
    const qint64 um = tamanhoCom(1);
    // One nota's size is the difference between two notas and one; the fixed part is one nota's
    // file minus one nota.
    const qint64 porNota = tamanhoCom(2) - um;
    const qint64 fixo = um - porNota;
    // This is one nota more than would fit with full filler, so the remainder sobra fits into the
    // notas' filler. Say fixo = 100, porNota = 200, folgaNota = 510 and alvo = 1048576: notas =
    // 1048476 / 710 + 1 = 1477, sobra = 1048476 − 295400 = 753076, below 1477 × 510 = 753270.
    const qint64 notas = (alvo - fixo) / (porNota + folgaNota) + 1;
    qint64 sobra = alvo - fixo - notas * porNota;
    QVERIFY(sobra >= 0 && sobra <= notas * folgaNota);

    // One transaction around all the inserts, which can number in the thousands.
    QVERIFY(banco.executa(QStringLiteral("BEGIN")));
    for (int n = 1; n <= notas; ++n) {
      QVariantMap campos{{"NotaFiscalID", n}, {"Modelo", modelo}, {"DataEmissao", "2024-03-01"}, {"Bairro", "x"}};
      for (const auto &[coluna, largura] : folgas) {
        // Columns are filled in order up to their width, so the first notas take full filler, one
        // nota takes the rest and later notas take none.
        const qint64 aqui = std::min<qint64>(sobra, largura);
        if (aqui > 0)
          campos.insert(coluna, QString(aqui, u'y'));
        sobra -= aqui;
      }
      QVERIFY(insereNota(banco, campos));
    }
    QVERIFY(banco.executa(QStringLiteral("COMMIT")));
    // Zero left shows every filler byte went into some nota, so the file should be exactly alvo
    // bytes.
    QCOMPARE(sobra, 0);

    const QString destino = caminho(QStringLiteral("limite.txt"));
    // The generator is used directly instead of through gera, so tamanho() can be read after
    // grava. It must equal alvo even when the file is removed for its size.
    ArquivoREDF arquivo(banco.banco(), p);
    QVERIFY(arquivo.seleciona());
    QCOMPARE(arquivo.grava(destino), resultado);
    QCOMPARE(arquivo.tamanho(), alvo);
    // A removed file reads size 0 through QFileInfo and must not exist; a kept one has exactly
    // alvo bytes.
    QCOMPARE(QFileInfo(destino).size(), resultado == ResultadoREDF::Sucesso ? alvo : 0);
    QCOMPARE(QFile::exists(destino), resultado == ResultadoREDF::Sucesso);
  }

  // The file replaces an existing one; a failed write leaves nothing under the chosen name.
  void gravacao() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco) && preparaMarco(banco));
    const QString destino = caminho(QStringLiteral("existente.txt"));
    {
      QFile antigo(destino);
      QVERIFY(antigo.open(QIODevice::WriteOnly));
      antigo.write(QByteArray(5000, 'z'));
    }
    QCOMPARE(gera(banco, marco(), destino).bytes, esperado(QStringLiteral("modelo1-inclusao.txt")));

    const QString semPasta = caminho(QStringLiteral("nao/existe/REDF.txt"));
    const Gerado falha = gera(banco, marco(), semPasta);
    QCOMPARE(falha.resultado, ResultadoREDF::ErroGravacao);
    // The message names the file and its missing folder, both absolute and in native separators,
    // then opens a parenthesis on a new line for further detail.
    QVERIFY2(falha.erro.startsWith(QStringLiteral("O arquivo %1 não pôde ser gravado: a pasta %2 não existe. Escolha "
                                                  "outra pasta.\n(")
                                       .arg(QDir::toNativeSeparators(semPasta),
                                            QDir::toNativeSeparators(QFileInfo(semPasta).absolutePath()))),
             qPrintable(falha.erro));
    QVERIFY(!falha.existe);
    // No name longer than a destination ending in .txt may remain in the output folder after the
    // failed write.
    QCOMPARE(QDir(m_saida.path()).entryList({QStringLiteral("*.txt.*")}, QDir::Files), QStringList());

    // A folder under the chosen name cannot be replaced: the error is reported and the folder stays.
    const QString pastaAlvo = caminho(QStringLiteral("pasta.txt"));
    // A folder named like a text file takes the destination's place.
    QVERIFY(QDir().mkpath(pastaAlvo));
    const Gerado naPasta = gera(banco, marco(), pastaAlvo);
    QCOMPARE(naPasta.resultado, ResultadoREDF::ErroGravacao);
    QVERIFY2(naPasta.erro.startsWith(QStringLiteral("O arquivo %1 não pôde ser gravado: já existe uma pasta com esse "
                                                    "nome. Escolha outro nome.")
                                         .arg(QDir::toNativeSeparators(pastaAlvo))),
             qPrintable(naPasta.erro));
    // The folder must survive the failed write.
    QVERIFY(QFileInfo(pastaAlvo).isDir());
  }

  void mensagens_data() {
    QTest::addColumn<ResultadoREDF>("resultado");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("icone");
    QTest::newRow("sucesso") << ResultadoREDF::Sucesso << 1 << "Geração concluída com sucesso!"
                             << "Atenção" << int(Icone::Informacao);
    QTest::newRow("sem notas") << ResultadoREDF::SemLancamentos << 2
                               << "Não existem lançamentos da empresa selecionada no período informado!"
                               << "Atenção" << int(Icone::Aviso);
    QTest::newRow("cancelado") << ResultadoREDF::Cancelado << 1 << "Geração cancelada pelo usuário!"
                               << "Atenção" << int(Icone::Aviso);
    QTest::newRow("1 MiB") << ResultadoREDF::TamanhoExcedido << 1
                           << "Tamanho do arquivo excedeu 1 Megabyte e será excluído!"
                           << "Erro" << int(Icone::Informacao);
    QTest::newRow("500 KiB") << ResultadoREDF::TamanhoExcedido << 2
                             << "Tamanho do arquivo excedeu 500 kb e será excluído!"
                             << "Erro" << int(Icone::Informacao);
    QTest::newRow("gravacao") << ResultadoREDF::ErroGravacao << 1 << "Permissão negada"
                              << "Erro" << int(Icone::Erro);
  }
  void mensagens() {
    QFETCH(ResultadoREDF, resultado);
    QFETCH(int, modelo);
    QFETCH(QString, texto);
    QFETCH(QString, titulo);
    QFETCH(int, icone);
    // ok() holds only for Sucesso; avisoDe yields the message in both the success and failure
    // cases.
    const Resultado<Aviso> desfecho = desfechoREDF(resultado, modelo, QStringLiteral("Permissão negada"));
    QCOMPARE(desfecho.ok(), resultado == ResultadoREDF::Sucesso);
    const Aviso m = avisoDe(desfecho);
    QCOMPARE(m.texto, texto);
    QCOMPARE(m.titulo, titulo);
    QCOMPARE(int(m.icone), icone);
  }

  void nomesPropostos() {
    // Model-1 names carry the kind of file; for model 2 only the inclusion name is checked.
    QCOMPARE(nomeArquivoREDF(1, TipoREDF::Inclusao), QStringLiteral("REDF - Inclusao.txt"));
    QCOMPARE(nomeArquivoREDF(1, TipoREDF::Cancelamento), QStringLiteral("REDF - Cancelamento.txt"));
    QCOMPARE(nomeArquivoREDF(1, TipoREDF::Retificacao), QStringLiteral("REDF - Retificacao.txt"));
    QCOMPARE(nomeArquivoREDF(2, TipoREDF::Inclusao), QStringLiteral("REDF.txt"));
  }

  // The screen proposes the whole month of the day 20 days before today.
  void periodoProposto_data() {
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    // 20 March minus 20 days is 29 February, so leap-year February is proposed. From the 21st the
    // date stays in March.
    QTest::newRow("dia 20: mês anterior") << QDate(2024, 3, 20) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("dia 21: mês corrente") << QDate(2024, 3, 21) << QDate(2024, 3, 1) << QDate(2024, 3, 31);
    QTest::newRow("último dia do mês") << QDate(2024, 4, 30) << QDate(2024, 4, 1) << QDate(2024, 4, 30);
    // 1 January 2025 minus 20 days is 12 December 2024, so the month crosses into the previous
    // year.
    QTest::newRow("primeiro dia do ano") << QDate(2025, 1, 1) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    QTest::newRow("20 de janeiro") << QDate(2025, 1, 20) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    QTest::newRow("21 de janeiro") << QDate(2025, 1, 21) << QDate(2025, 1, 1) << QDate(2025, 1, 31);
    QTest::newRow("último dia do ano") << QDate(2024, 12, 31) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    // 10 March 2023 minus 20 days is 18 February, and February ends on the 28th in a common year.
    QTest::newRow("março de ano comum") << QDate(2023, 3, 10) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
    QTest::newRow("1º de março, ano bissexto") << QDate(2024, 3, 1) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
  }
  void periodoProposto() {
    QFETCH(QDate, hoje);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    // The leading :: reaches the free function, which this slot's name would otherwise hide.
    const PeriodoREDF proposto = ::periodoProposto(hoje);
    QCOMPARE(proposto.inicio, inicio);
    QCOMPARE(proposto.fim, fim);
  }

  // The chooser lists uncancelled model-1 notas, one row per number and participant.
  void listaDeRetificacao() {
    BancoTeste banco;
    QVERIFY(preparaEmpresas(banco) && preparaMarco(banco));
    // Nota 12 again in series 3 for the same participant, and nota 20 in two series for two participants.
    QVERIFY(insereNota(
        banco,
        {{"NotaFiscalID", 12}, {"Serie", 3}, {"DataEmissao", "2024-03-07"}, {"RazaoSocial", "Casa | Lar Ltda"}}));
    // 1234567 is 123,4567 and rounds to 123,46, the last term of the total below.
    QVERIFY(insereItem(banco,
                       {{"NotaFiscalID", 12}, {"Serie", 3}, {"Sequencia", 1}, {"Quantidade", 1}, {"Valor", 1234567}}));
    QVERIFY(insereNota(banco, {{"NotaFiscalID", 20}, {"DataEmissao", "2024-03-08"}, {"RazaoSocial", "Beta"}}));
    // Number 20 in two series with two names gives two rows, ordered by name: Alfa before Beta.
    QVERIFY(insereNota(banco,
                       {{"NotaFiscalID", 20}, {"Serie", 2}, {"DataEmissao", "2024-03-08"}, {"RazaoSocial", "Alfa"}}));
    QString erro;
    // On failure the result is empty and erro holds the reason, shown by QVERIFY2.
    const auto lista = notasRetificacao(banco.banco(), 1, {2024, 3, 1}, {2024, 3, 31}, &erro);
    QVERIFY2(lista, qPrintable(erro));
    QStringList obtido;
    for (const NotaRetificacao &n : *lista)
      obtido << QStringLiteral("%1 %2 %3").arg(n.numero).arg(n.razaoSocial, n.total.paraTexto(2));
    // 12: 3,00 + 1,00 + 12,50 + 1,23 + 123,46 (each item rounded to the cent); 15 has no items.
    QCOMPARE(obtido, (QStringList{"12 Casa | Lar Ltda 141,19", "15 Maria Silva 0,00", "20 Alfa 0,00", "20 Beta 0,00"}));
  }
};

QUARELA_TESTE(TesteArquivoREDF)
#include "tst_arquivoredf.moc"
