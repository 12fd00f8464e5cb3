/*
 * Fills a test database with the rows the accounting-export tests read. It creates company 1 with
 * ECF 1 and two tax codes for it, company 2, several notas with their items, and four cupons with
 * products, all through one generic named-parameter INSERT. nota and item add default columns only
 * where the caller left them out, and cupom numbers its products from 1. Every step in
 * preparaExportacoes is chained with &&, so it stops at the first failed insert and returns false.
 * Money is stored as integers in ten-thousandths through reais. The two readers load a produced
 * file or an expected file under esperados/.
 */
#include "FixturasExportacoes.h"

#include "Construtores.h"

#include <QFile>
#include <QStringList>
#include <QVariantMap>

namespace {

// Builds the column list and a ":name" placeholder for each key, then binds the map's values by
// name. QVariantMap iterates in key order, so columns and placeholders line up. For example,
// {"A":1,"B":2} into t gives "INSERT INTO t (A,B) VALUES (:A,:B)".
bool insere(BancoTeste &banco, const QString &tabela, const QVariantMap &campos) {
  QStringList colunas;
  QStringList parametros;
  for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
    colunas << it.key();
    parametros << u':' + it.key();
  }
  const bool ok = banco.executa(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(u','), parametros.join(u',')), campos);
  // The warning names the table and the database error, so a failed fixture shows which insert
  // broke.
  if (!ok)
    qWarning("%s: %s", qPrintable(tabela), qPrintable(banco.ultimoErro()));
  return ok;
}

// Scales to ten-thousandths, rounding half away from zero, so a product that floating point leaves
// just below a whole number still lands on it. Examples: 0.05 → 500, 10 → 100000, 3.0 → 30000.
constexpr qint64 reais(double valor) { return qint64(valor * 10000 + (valor >= 0 ? 0.5 : -0.5)); }

// campos is taken by value so defaults can be added. A default is inserted only when the key is
// absent, so a caller's own value wins, even a null QVariant (nota 5's CNPJCPF) or an empty string
// (nota 13). Defaults are company 1, model 1, series 1, subseries 0, Tipo 1 and not cancelled.
bool nota(BancoTeste &banco, QVariantMap campos) {
  for (const auto &[coluna, valor] : {std::pair{"EmpresaID", QVariant(1)},
                                      {"Modelo", 1},
                                      {"Serie", 1},
                                      {"SubSerie", 0},
                                      {"Tipo", 1},
                                      {"Cancelada", 0},
                                      {"ContabilID", 101},
                                      {"CNPJCPF", "60.701.190/0001-04"},
                                      {"Municipio", "São Paulo"},
                                      {"UF", "SP"}})
    if (!campos.contains(QLatin1String(coluna)))
      campos.insert(QLatin1String(coluna), valor);
  return insere(banco, QStringLiteral("NotasFiscais"), campos);
}

// NotaFiscalID and Sequencia are always overwritten from the parameters. EmpresaID, Modelo and
// Serie fall back to 1, 1, 1, so an item of another company or model must pass them itself to
// match its nota (see notas 5 and company 2's 10).
bool item(BancoTeste &banco, int numero, int sequencia, QVariantMap campos) {
  campos.insert(QStringLiteral("NotaFiscalID"), numero);
  campos.insert(QStringLiteral("Sequencia"), sequencia);
  for (const auto &[coluna, valor] : {std::pair{"EmpresaID", QVariant(1)},
                                      {"Modelo", 1},
                                      {"Serie", 1},
                                      {"SubSerie", 0},
                                      {"CFOPID", "5.102"},
                                      {"ST", "000"},
                                      {"AliqICMS", 0.0},
                                      {"Quantidade", 1.0}})
    if (!campos.contains(QLatin1String(coluna)))
      campos.insert(QLatin1String(coluna), valor);
  return insere(banco, QStringLiteral("ItensNotaFiscal"), campos);
}

// Inserts the cupom, then one ProdutosCF row per tuple of tributação, quantity, value, unit
// surcharge and unit discount, with Sequencia from 1. For example, cupom 100's first product
// {"T1800", 2, 10, 0.5, 0.25} stores Valor 100000, AcrescimoUnitario 5000 and DescontoUnitario
// 2500.
bool cupom(BancoTeste &banco, int coo, const QString &data, int cancelada,
           const QList<std::tuple<QString, double, double, double, double>> &itens) {
  bool ok = insere(banco, QStringLiteral("CuponsFiscais"),
                   {{"EmpresaID", 1},
                    {"ECFEmpresaID", 1},
                    {"COO", coo},
                    {"ContabilID", 101},
                    {"DataEmissao", data},
                    {"Cancelada", cancelada}});
  int sequencia = 0;
  // ok && makes every product after a failed insert be skipped.
  for (const auto &[tributacao, quantidade, valor, acrescimo, desconto] : itens)
    ok = ok && insere(banco, QStringLiteral("ProdutosCF"),
                      {{"EmpresaID", 1},
                       {"ECFEmpresaID", 1},
                       {"COO", coo},
                       {"Sequencia", ++sequencia},
                       {"Tributacao", tributacao},
                       {"Quantidade", quantidade},
                       {"Valor", reais(valor)},
                       {"AcrescimoUnitario", reais(acrescimo)},
                       {"DescontoUnitario", reais(desconto)},
                       {"Cancelado", 0}});
  return ok;
}

} // namespace

bool preparaExportacoes(BancoTeste &banco) {
  // ok starts true only if grava returns an empty value. The two tax codes T1800 (18 %) and F1 (0
  // %) of company 1's ECF 1 are the ones the cupom products use.
  bool ok = umaEmpresa(1)
                .razaoSocial(QStringLiteral("Comércio Modelo / Filial Ltda"))
                .cnpj(QStringLiteral("33.000.167/0001-01"))
                .simplesNacional(false)
                .grava(banco.banco())
                .isEmpty() &&
            banco.insereEmpresa(2, QStringLiteral("60.701.190/0001-04")) && banco.insereECF(1, 1) &&
            insere(banco, QStringLiteral("TributacaoECFsEmpresas"),
                   {{"EmpresaID", 1}, {"ECFEmpresaID", 1}, {"Tributacao", "T1800"}, {"Aliquota", 18.0}}) &&
            insere(banco, QStringLiteral("TributacaoECFsEmpresas"),
                   {{"EmpresaID", 1}, {"ECFEmpresaID", 1}, {"Tributacao", "F1"}, {"Aliquota", 0.0}});

  ok = ok && nota(banco, {{"NotaFiscalID", 10},
                          {"DataEmissao", "2024-03-04"},
                          {"RazaoSocial", "Casa Lar Ltda"},
                          {"InscEstDest", "110.042.490.114"},
                          {"Desconto", reais(0.05)},
                          {"InfoComplementares", "Pedido 55\r\nEntrega rápida"}});
  // Nota 10's items: 50,00 at 12 % with CFOP 5.405 and ST 060, and 2 × 25,00 at 7 % with the
  // default CFOP and ST.
  ok = ok && item(banco, 10, 1, {{"AliqICMS", 12.0}, {"Valor", reais(50)}, {"CFOPID", "5.405"}, {"ST", "060"}});
  ok = ok && item(banco, 10, 2, {{"AliqICMS", 7.0}, {"Quantidade", 2.0}, {"Valor", reais(25)}});

  ok = ok && nota(banco, {{"NotaFiscalID", 11},
                          {"DataEmissao", "2024-03-10"},
                          {"CNPJCPF", "123.456.789-09"},
                          {"RazaoSocial", "José da Silva"},
                          {"Municipio", "Niterói"},
                          {"UF", "RJ"},
                          {"Frete", reais(10)},
                          {"OutrasDespesas", reais(5)},
                          {"ValorServSemICMS", reais(20)},
                          {"AliqISS", 5.0},
                          {"ValorISS", reais(1)}});
  ok = ok && item(banco, 11, 1, {{"AliqICMS", 12.0}, {"Quantidade", 4.0}, {"Valor", reais(25)}, {"CFOPID", "6.102"}});

  ok = ok && nota(banco, {{"NotaFiscalID", 12},
                          {"DataEmissao", "2024-03-12"},
                          {"RazaoSocial", "Açougue São João"},
                          {"Frete", reais(20)},
                          {"Desconto", reais(12)},
                          {"BaseICMSSubs", reais(50)},
                          {"ValorICMSSubs", reais(9)}});
  ok = ok && item(banco, 12, 1, {{"AliqICMS", 18.0}, {"Quantidade", 2.0}, {"Valor", reais(50)}});
  ok =
      ok &&
      item(
          banco, 12, 2,
          {{"AliqICMS", 12.0}, {"PercRedICMS", 10.0}, {"AliqIPI", 5.0}, {"ValorIPI", reais(5)}, {"Valor", reais(100)}});

  // An empty CNPJCPF string replaces the default document, and Cancelada 1 marks the nota
  // cancelled.
  ok = ok && nota(banco, {{"NotaFiscalID", 13},
                          {"DataEmissao", "2024-03-15"},
                          {"CNPJCPF", ""},
                          {"RazaoSocial", "Consumidor"},
                          {"Cancelada", 1},
                          {"MotivoCancelamento", "Erro de digitação"},
                          {"InfoComplementares", "não usar"}});
  ok = ok && item(banco, 13, 1, {{"Valor", reais(10)}});

  // Tipo 0 replaces the default 1.
  ok = ok && nota(banco, {{"NotaFiscalID", 14},
                          {"Tipo", 0},
                          {"DataEmissao", "2024-03-20"},
                          {"RazaoSocial", "Fornecedor Ltda"},
                          {"Municipio", "Santos"}});
  ok = ok && item(banco, 14, 1, {{"Valor", reais(30)}, {"CFOPID", "5.202"}});

  // A null CNPJCPF and empty Municipio and UF override the defaults. Modelo and Serie 2 must be
  // repeated on its item.
  ok = ok && nota(banco, {{"NotaFiscalID", 5},
                          {"Modelo", 2},
                          {"Serie", 2},
                          {"DataEmissao", "2024-03-08"},
                          {"CNPJCPF", QVariant()},
                          {"RazaoSocial", "Balcão"},
                          {"Municipio", ""},
                          {"UF", ""}});
  // Valor is stored raw here, not through reais: 3333 is 0,3333 on the same scale, and three units
  // give 0,9999, which is not a whole number of cents.
  ok = ok && item(banco, 5, 1, {{"Modelo", 2}, {"Serie", 2}, {"Quantidade", 3.0}, {"Valor", 3333}, {"TipoReceita", 2}});

  // Company 2: a model-1 nota of the same number and series as company 1's nota 10, and a model-2 nota.
  ok = ok && nota(banco, {{"EmpresaID", 2}, {"NotaFiscalID", 10}, {"DataEmissao", "2024-04-10"}});
  // EmpresaID 2 ties the item to company 2's nota 10, not to company 1's.
  ok = ok && item(banco, 10, 1, {{"EmpresaID", 2}, {"Valor", reais(999)}});
  ok = ok && nota(banco, {{"EmpresaID", 2}, {"NotaFiscalID", 10}, {"Modelo", 2}, {"DataEmissao", "2024-03-10"}});
  // This item needs both EmpresaID 2 and Modelo 2 to match the model-2 nota; Serie stays 1 on
  // both.
  ok = ok && item(banco, 10, 1, {{"EmpresaID", 2}, {"Modelo", 2}, {"Valor", reais(999)}});

  // Cupom 100 has two products: 2 × 10,00 under T1800 with 0,50 surcharge and 0,25 discount per
  // unit, and 1 × 5,00 under F1.
  ok = ok && cupom(banco, 100, QStringLiteral("2024-03-05"), 0,
                   {{"T1800", 2.0, 10.0, 0.5, 0.25}, {"F1", 1.0, 5.0, 0.0, 0.0}});
  ok = ok && cupom(banco, 101, QStringLiteral("2024-03-05"), 0, {{"T1800", 1.0, 9.5, 0.0, 0.0}});
  // Cupom 102 is cancelled (the fourth argument is 1).
  ok = ok && cupom(banco, 102, QStringLiteral("2024-03-05"), 1, {{"T1800", 1.0, 100.0, 0.0, 0.0}});
  // Cupom 103 is the only April row of company 1.
  ok = ok && cupom(banco, 103, QStringLiteral("2024-04-01"), 0, {{"T1800", 1.0, 7.0, 0.0, 0.0}});
  return ok;
}

QByteArray leArquivoExportado(const QString &caminho) {
  QFile arquivo(caminho);
  // An unreadable or missing file gives an empty array, so it compares unequal to any non-empty
  // expected file.
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

QByteArray esperadoExportacao(const QString &nome) {
  // QUARELA_FONTES is joined to the literal at compile time, so it must expand to a string
  // literal.
  return leArquivoExportado(QStringLiteral(QUARELA_FONTES "/tests/exports/esperados/") + nome);
}
