/*
 * Fills a SQLite test database (BancoTeste) with companies, notas, items and parcels, and reads
 * the expected files of the redf tests. Every insert goes through insere, which turns a
 * column-to-value map into one parameterised INSERT. insereNota, insereItem and insereParcela
 * first complete the key with EmpresaID 1, Modelo 1, Serie 1 and SubSerie 0 wherever the caller
 * gave none. Each prepara function chains its inserts with &&, so the first failure skips the rest
 * and the result is false; the SQL error is logged as a warning. preparaMarco, preparaAbril and
 * preparaMaio set up one month each, and preparaEmpresas supplies the companies.
 */
#include "FixturasREDF.h"

#include <QFile>
#include <QStringList>

namespace {

// Column names and ":name" placeholders come from the same keys, so each value is bound by name.
// The map's key order sets the column order, which does not matter for that reason.
bool insere(BancoTeste &banco, const QString &tabela, const QVariantMap &campos) {
  QStringList colunas;
  QStringList parametros;
  QVariantMap valores;
  for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
    colunas << it.key();
    parametros << u':' + it.key();
    valores.insert(it.key(), it.value());
  }
  const bool ok = banco.executa(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(u','), parametros.join(u',')),
      valores);
  // On failure, the warning gives the table and the database's last error, since callers only see
  // false.
  if (!ok)
    qWarning("%s: %s", qPrintable(tabela), qPrintable(banco.ultimoErro()));
  return ok;
}

// Each of the four key columns is added only when absent, so a caller's Serie 2 or Modelo 2 is
// kept. A nota's items and parcels must repeat any non-default key to stay tied to it.
QVariantMap comChave(QVariantMap campos) {
  for (const auto &[coluna, valor] : {std::pair{"EmpresaID", 1}, {"Modelo", 1}, {"Serie", 1}, {"SubSerie", 0}})
    if (!campos.contains(QLatin1String(coluna)))
      campos.insert(QLatin1String(coluna), valor);
  return campos;
}

// A default-constructed QVariant, passed for columns meant to be stored without a value.
const QVariant Nulo;

} // namespace

// Besides the key, a nota is stored as not cancelled unless Cancelada is given.
bool insereNota(BancoTeste &banco, QVariantMap campos) {
  campos = comChave(std::move(campos));
  if (!campos.contains(QStringLiteral("Cancelada")))
    campos.insert(QStringLiteral("Cancelada"), 0);
  return insere(banco, QStringLiteral("NotasFiscais"), campos);
}

bool insereItem(BancoTeste &banco, QVariantMap campos) {
  return insere(banco, QStringLiteral("ItensNotaFiscal"), comChave(std::move(campos)));
}

bool insereParcela(BancoTeste &banco, QVariantMap campos) {
  return insere(banco, QStringLiteral("FaturasNotaFiscal"), comChave(std::move(campos)));
}

// Company 1 is the default EmpresaID of comChave; company 2 exists for nota 16 of preparaMarco.
bool preparaEmpresas(BancoTeste &banco) {
  return banco.insereEmpresa(1, QStringLiteral("33.000.167/0001-01")) &&
         banco.insereEmpresa(2, QStringLiteral("60.701.190/0001-04"));
}

bool preparaMarco(BancoTeste &banco) {
  // Nota 12 carries the unusual values: a "|" inside RazaoSocial, a null Numero, an empty Bairro,
  // a CNPJ of company 2 as the customer, and InfoComplementares with CRLF line breaks.
  bool ok = insereNota(banco, {{"NotaFiscalID", 12},
                               {"Tipo", 1},
                               {"DataEmissao", "2024-03-05"},
                               {"DataSaida", "2024-03-06"},
                               {"HoraSaida", "14:30:05"},
                               {"ContabilID", 101},
                               {"CNPJCPF", "60.701.190/0001-04"},
                               {"RazaoSocial", "Casa | Lar Ltda"},
                               {"Logradouro", "Rua das Flores"},
                               {"Numero", Nulo},
                               {"Complemento", "Sala 2"},
                               {"Bairro", ""},
                               {"Municipio", "São Paulo"},
                               {"UF", "SP"},
                               {"CEP", "01310-100"},
                               {"Pais", "Brasil"},
                               {"Telefone", "(11) 3333-4444"},
                               {"InscEstDest", "110.042.490.114"},
                               {"BaseICMS", 12345000},
                               {"ValorICMS", 2222100},
                               {"BaseICMSSubs", 0},
                               {"ValorICMSSubs", 150000},
                               {"Frete", 100000},
                               {"Seguro", 50000},
                               {"Desconto", 20000},
                               {"OutrasDespesas", 30000},
                               {"ValorIPI", 45000},
                               {"ValorServSemICMS", 0},
                               {"AliqISS", 2.5},
                               {"ValorISS", 0},
                               {"ModalidadeFrete", 1},
                               {"CNPJTransp", "61.797.924/0001-55"},
                               {"NomeTransp", "Transportes Rápidos"},
                               {"InscEstadualTransp", "110.042.490.114"},
                               {"EnderecoTransp", "Av. Brasil, 100"},
                               {"MunicipioTransp", "Campinas"},
                               {"UFTransp", "SP"},
                               {"Placa", "ABC-1234"},
                               {"SiglaPlaca", "SP"},
                               {"QuantVolumes", 3},
                               {"EspecieVolumes", "Caixa"},
                               {"MarcaVolumes", "QRL"},
                               {"NumeracaoVolumes", "1 a 3"},
                               {"PesoLiquido", 12.5},
                               {"PesoBruto", 13.75},
                               {"InfoFisco", "Fisco"},
                               {"InfoComplementares", "Linha um\r\nLinha dois\r\nLinha três"}});
  // Items typed out of order: the file follows Sequencia.
  ok = ok && insereItem(banco, {{"NotaFiscalID", 12},
                                {"Sequencia", 3},
                                {"Codigo", "P003"},
                                {"Descricao", "Arruela"},
                                {"NCM", Nulo},
                                {"Unidade", "KG"},
                                {"Quantidade", 1.25},
                                {"Valor", 100000},
                                {"ST", "000"},
                                {"CFOPID", "5.102"},
                                {"AliqICMS", 12},
                                {"AliqIPI", 0},
                                {"ValorIPI", 0}});
  // Sequencia 1 is inserted after 3, so the stored order differs from the sequence order.
  ok = ok && insereItem(banco, {{"NotaFiscalID", 12},
                                {"Sequencia", 1},
                                {"Codigo", "P001"},
                                {"Descricao", "Parafuso"},
                                {"NCM", "7318 "},
                                {"Unidade", "UN"},
                                {"Quantidade", 2},
                                {"Valor", 15000},
                                {"ST", "000"},
                                {"CFOPID", "5.102"},
                                {"AliqICMS", 18},
                                {"AliqIPI", 0},
                                {"ValorIPI", 0}});
  // The description is 16 + 99 = 115 characters long.
  ok = ok && insereItem(banco, {{"NotaFiscalID", 12},
                                {"Sequencia", 4},
                                {"Codigo", "P004"},
                                {"Descricao", QStringLiteral("Porca sextavada ") + QString(99, u'x')},
                                {"NCM", "73181600"},
                                {"Unidade", "PC"},
                                {"Quantidade", 1},
                                {"Valor", 12250},
                                {"ST", "060"},
                                {"CFOPID", "5.405"},
                                {"AliqICMS", 0},
                                {"AliqIPI", 0},
                                {"ValorIPI", 0}});
  // A unit longer than the column allows, as an older database may hold.
  ok = ok && banco.executa(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
  // Inserted while SQLite ignores CHECK constraints, so the 7-character unit "CAIXA12" is stored.
  // The description is 5 + 115 = 120 characters.
  ok = ok && insereItem(banco, {{"NotaFiscalID", 12},
                                {"Sequencia", 2},
                                {"Codigo", "P002"},
                                {"Descricao", QStringLiteral("Chave") + QString(115, u'-')},
                                {"NCM", "73181500"},
                                {"Unidade", "CAIXA12"},
                                {"Quantidade", 3},
                                {"Valor", 3330},
                                {"ST", "000"},
                                {"CFOPID", "5.102"},
                                {"AliqICMS", 18},
                                {"AliqIPI", 10},
                                {"ValorIPI", 1000}});
  // Checks are turned back on so the later inserts are checked as usual.
  ok = ok && banco.executa(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));

  // Nota 15 has Tipo 0 and only a few fields, leaving the rest to the table's defaults.
  ok = ok && insereNota(banco, {{"NotaFiscalID", 15},
                                {"Tipo", 0},
                                {"DataEmissao", "2024-03-20"},
                                {"RazaoSocial", "Maria Silva"},
                                {"Numero", 45},
                                {"Desconto", 1000000},
                                {"Frete", 50000},
                                {"ModalidadeFrete", 2}});

  // Nota 31, of Serie 2, is cancelled with a reason, in the same month and model as nota 12.
  ok = ok && insereNota(banco, {{"NotaFiscalID", 31},
                                {"Serie", 2},
                                {"Tipo", 1},
                                {"DataEmissao", "2024-03-10"},
                                {"DataSaida", "2024-03-10"},
                                {"HoraSaida", "08:00:00"},
                                {"ContabilID", 101},
                                {"RazaoSocial", "Cliente Cancelado"},
                                {"Numero", 7},
                                {"Bairro", "Centro"},
                                {"Cancelada", 1},
                                {"MotivoCancelamento", "Erro de digitação"}});
  // The item repeats Serie 2; otherwise comChave would give it Serie 1 and tie it to no nota.
  ok = ok && insereItem(banco, {{"NotaFiscalID", 31},
                                {"Serie", 2},
                                {"Sequencia", 1},
                                {"Codigo", "P001"},
                                {"Descricao", "Parafuso"},
                                {"Unidade", "UN"},
                                {"Quantidade", 10},
                                {"Valor", 15000},
                                {"ST", "000"},
                                {"CFOPID", "5.102"},
                                {"AliqICMS", 18},
                                {"AliqIPI", 0},
                                {"ValorIPI", 0}});

  // Outside March, of model 2, or of company 2: never in a file of company 1's March of model 1.
  ok = ok && insereNota(banco, {{"NotaFiscalID", 11}, {"DataEmissao", "2024-02-29"}, {"RazaoSocial", "Fevereiro"}});
  ok = ok && insereNota(banco, {{"NotaFiscalID", 13}, {"DataEmissao", "2024-04-01"}, {"RazaoSocial", "Abril"}});
  ok = ok &&
       insereNota(banco,
                  {{"NotaFiscalID", 14}, {"Modelo", 2}, {"DataEmissao", "2024-03-05"}, {"RazaoSocial", "Modelo dois"}});
  ok = ok &&
       insereNota(
           banco,
           {{"NotaFiscalID", 16}, {"EmpresaID", 2}, {"DataEmissao", "2024-03-05"}, {"RazaoSocial", "Outra empresa"}});
  return ok;
}

// Three cancelled notas of one customer in April, built from a shared base.
bool preparaAbril(BancoTeste &banco) {
  bool ok = true;
  const QVariantMap base{{"Tipo", 1}, {"RazaoSocial", "Padaria Central"}, {"Cancelada", 1}};
  // The base is copied for each nota. ContabilID and MotivoCancelamento may be passed as Nulo to
  // leave them empty.
  auto nota = [&](int numero, const char *data, const QVariant &contabil, const QVariant &motivo) {
    QVariantMap campos = base;
    campos.insert(QStringLiteral("NotaFiscalID"), numero);
    campos.insert(QStringLiteral("DataEmissao"), QString::fromLatin1(data));
    campos.insert(QStringLiteral("ContabilID"), contabil);
    campos.insert(QStringLiteral("MotivoCancelamento"), motivo);
    return insereNota(banco, campos);
  };
  // Every item is the same apart from its nota, sequence and CFOP.
  auto item = [&](int numero, int sequencia, const char *cfop) {
    return insereItem(banco, {{"NotaFiscalID", numero},
                              {"Sequencia", sequencia},
                              {"Codigo", "X"},
                              {"Descricao", "Pão"},
                              {"Unidade", "UN"},
                              {"Quantidade", 1},
                              {"Valor", 10000},
                              {"ST", "000"},
                              {"CFOPID", QString::fromLatin1(cfop)}});
  };
  // Nota 40 has three items, two with CFOP 5.405 and one with 5.102.
  ok = ok && nota(40, "2024-04-02", 101, QStringLiteral("Erro de digitação"));
  ok = ok && item(40, 1, "5.405") && item(40, 2, "5.405") && item(40, 3, "5.102");
  // Nota 41 has neither ContabilID nor a cancellation reason, and no items.
  ok = ok && nota(41, "2024-04-03", Nulo, Nulo);
  // Nota 42's reason contains a "|".
  ok = ok && nota(42, "2024-04-04", 101, QStringLiteral("Cliente desistiu | devolveu"));
  ok = ok && item(42, 1, "5.102");
  return ok;
}

// May's notas are mostly of model 2, so their items and parcels must repeat Modelo 2.
bool preparaMaio(BancoTeste &banco) {
  bool ok =
      insereNota(banco, {{"NotaFiscalID", 6}, {"Modelo", 2}, {"DataEmissao", "2024-05-01"}, {"RazaoSocial", "Ana"}});
  // "CAIXA1" goes in with checks on, unlike the "CAIXA12" of preparaMarco.
  ok = ok && insereItem(banco, {{"NotaFiscalID", 6},
                                {"Modelo", 2},
                                {"Sequencia", 1},
                                {"Codigo", "B1"},
                                {"Descricao", "Lápis"},
                                {"Unidade", "CAIXA1"},
                                {"Quantidade", 1.5},
                                {"Valor", 3333},
                                {"TipoReceita", 2}});
  ok = ok && insereItem(banco, {{"NotaFiscalID", 6},
                                {"Modelo", 2},
                                {"Sequencia", 2},
                                {"Codigo", "B2"},
                                {"Descricao", "Borracha"},
                                {"Unidade", "UN"},
                                {"Quantidade", 1},
                                {"Valor", 20001}});
  ok = ok && insereNota(banco, {{"NotaFiscalID", 7},
                                {"Modelo", 2},
                                {"DataEmissao", "2024-05-02"},
                                {"DataSaida", "2024-05-03"},
                                {"CNPJCPF", "529.982.247-25"},
                                {"RazaoSocial", "José Souza"},
                                {"Logradouro", "Rua A"},
                                {"Numero", 10},
                                {"Bairro", "Centro"},
                                {"Municipio", "Maceió"},
                                {"UF", "AL"},
                                {"CEP", "57000-000"},
                                {"Telefone", "(82) 3333-4444"},
                                {"Desconto", 0}});
  ok = ok && insereItem(banco, {{"NotaFiscalID", 7},
                                {"Modelo", 2},
                                {"Sequencia", 1},
                                {"Codigo", "A1"},
                                {"Descricao", "Caneta"},
                                {"Unidade", "UN"},
                                {"Quantidade", 3},
                                {"Valor", 3330},
                                {"TipoReceita", 1}});
  // The two parcels of nota 7 are stored with parcel 2 due before parcel 1.
  ok = ok &&
       insereParcela(
           banco, {{"NotaFiscalID", 7}, {"Modelo", 2}, {"Parcela", 1}, {"Valor", 5000}, {"Vencimento", "2024-06-30"}});
  ok = ok &&
       insereParcela(
           banco, {{"NotaFiscalID", 7}, {"Modelo", 2}, {"Parcela", 2}, {"Valor", 4900}, {"Vencimento", "2024-06-15"}});
  // Nota 8 has a non-default Serie and SubSerie, on the last day of May.
  ok = ok && insereNota(banco, {{"NotaFiscalID", 8},
                                {"Modelo", 2},
                                {"Serie", 3},
                                {"SubSerie", 1},
                                {"DataEmissao", "2024-05-31"},
                                {"RazaoSocial", "Consumidor"},
                                {"Desconto", 25000}});
  // Nota 9 is cancelled.
  ok = ok && insereNota(banco, {{"NotaFiscalID", 9},
                                {"Modelo", 2},
                                {"DataEmissao", "2024-05-10"},
                                {"RazaoSocial", "Cancelada"},
                                {"Cancelada", 1}});
  // Nota 5 is model 1 with only a date and the key defaults.
  ok = ok && insereNota(banco, {{"NotaFiscalID", 5}, {"Modelo", 1}, {"DataEmissao", "2024-05-10"}});
  return ok;
}

// A file that cannot be opened yields an empty array, so the caller cannot tell it from an empty
// file.
QByteArray leArquivo(const QString &caminho) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    return {};
  return arquivo.readAll();
}

// The name is appended to the expected-files folder of the source tree as given, so it may include
// subfolders.
QByteArray esperado(const QString &nome) {
  return leArquivo(QStringLiteral(QUARELA_FONTES "/tests/redf/esperados/") + nome);
}
