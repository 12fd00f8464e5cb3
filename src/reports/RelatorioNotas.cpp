/*
 * Builds the notas fiscais report from two queries that share one filter. The first query sums
 * each nota's items exactly into a map keyed by company, model, series, subseries and number. The
 * second reads the notas, looks up that sum and derives each nota's total. documentoNotas then
 * turns the rows into one section per company with a totals row. It opens a section whenever the
 * company code changes, so it relies on the notas query's ORDER BY putting each company's rows
 * together.
 */
#include "reports/RelatorioNotas.h"

#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <tuple>

namespace {

// An empty column becomes 0, so a missing discount, freight or similar value leaves a total
// unchanged.
Dinheiro dinheiroDe(const QVariant &valor) { return Dinheiro::deBruto(valor.isNull() ? 0 : valor.toLongLong()); }

using ChaveNota = std::tuple<int, int, int, int, int>; // company, model, series, subseries, number

// The WHERE clause shared by the notas and their items, with its bound values.
QString condicao(const FiltroNotas &filtro, QVariantMap *valores) {
  // BETWEEN includes both dates, which are bound as ISO text (yyyy-MM-dd).
  QString sql = QStringLiteral(" WHERE NF.DataEmissao BETWEEN :ini AND :fim");
  valores->insert(QStringLiteral(":ini"), filtro.inicio.toString(Qt::ISODate));
  valores->insert(QStringLiteral(":fim"), filtro.fim.toString(Qt::ISODate));
  // Any other model value, such as 0 or 3, adds no model condition and keeps every model.
  if (filtro.modelo == 1 || filtro.modelo == 2) {
    sql += QStringLiteral(" AND NF.Modelo = :modelo");
    valores->insert(QStringLiteral(":modelo"), filtro.modelo);
  }
  if (filtro.empresa > 0) {
    sql += QStringLiteral(" AND NF.EmpresaID = :emp");
    valores->insert(QStringLiteral(":emp"), filtro.empresa);
  }
  // When false, no condition is added, so cancelled and other notas both come back.
  if (filtro.canceladas)
    sql += QStringLiteral(" AND NF.Cancelada = 1");
  return sql;
}

// Binds every entry of valores by name once the statement is prepared. It returns false on a
// failed prepare or exec, and the caller then reads the reason from lastError().
bool executa(QSqlQuery &consulta, const QString &sql, const QVariantMap &valores) {
  if (!consulta.prepare(sql))
    return false;
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    consulta.bindValue(it.key(), it.value());
  return consulta.exec();
}

} // namespace

LinhasRelatorio<LinhaNotaRelatorio> consultaRelatorioNotas(const QSqlDatabase &banco, const FiltroNotas &filtro) {
  LinhasRelatorio<LinhaNotaRelatorio> resultado;
  QVariantMap valores;
  // valores is filled once and bound to both queries. This works because both queries append the
  // same onde and so use the same placeholders.
  const QString onde = condicao(filtro, &valores);

  // The items' products total of each nota, summed exactly.
  std::map<ChaveNota, SomaExata> produtos;
  // Each item is joined to its nota on all five key columns, so the nota's period, model, company
  // and cancelled conditions choose which items count.
  QSqlQuery itens(banco);
  if (!executa(itens,
               QStringLiteral("SELECT I.EmpresaID, I.Modelo, I.Serie, I.SubSerie, I.NotaFiscalID, I.Valor, "
                              "I.Quantidade FROM ItensNotaFiscal I JOIN NotasFiscais NF ON "
                              "NF.NotaFiscalID = I.NotaFiscalID AND NF.EmpresaID = I.EmpresaID AND "
                              "NF.Modelo = I.Modelo AND NF.Serie = I.Serie AND NF.SubSerie = I.SubSerie") +
                   onde,
               valores)) {
    resultado.situacao = SituacaoRelatorio::ErroBanco;
    resultado.erro = itens.lastError().text();
    return resultado;
  }
  while (itens.next()) {
    if (itens.value(5).isNull() || itens.value(6).isNull())
      continue; // an item without value or quantity adds nothing
    const auto quantidade = Decimal::deDouble(itens.value(6).toDouble());
    // An item is also skipped when Decimal::deDouble yields no quantity.
    if (!quantidade)
      continue;
    // operator[] starts a new nota at an empty sum. Summing exactly and rounding only once keeps
    // small fractions: two items of half a cent each give one cent, while rounding each away from
    // zero first would give two.
    produtos[{itens.value(0).toInt(), itens.value(1).toInt(), itens.value(2).toInt(), itens.value(3).toInt(),
              itens.value(4).toInt()}]
        .soma(Dinheiro::deBruto(itens.value(5).toLongLong()), *quantidade);
  }

  QSqlQuery notas(banco);
  // Both orders begin with the company code, which documentoNotas needs. The model, series and
  // subseries appended below break any remaining ties.
  const QString ordem = filtro.ordem == OrdemNotas::Nota
                            ? QStringLiteral(" ORDER BY NF.EmpresaID, NF.NotaFiscalID, NF.DataEmissao")
                            : QStringLiteral(" ORDER BY NF.EmpresaID, NF.DataEmissao, NF.NotaFiscalID");
  if (!executa(notas,
               QStringLiteral("SELECT NF.EmpresaID, E.RazaoSocial, E.CNPJ, NF.Modelo, NF.Serie, NF.SubSerie, "
                              "NF.NotaFiscalID, NF.DataEmissao, NF.RazaoSocial, NF.ValorServSemICMS, NF.Desconto, "
                              "NF.Frete, NF.Seguro, NF.OutrasDespesas, NF.ValorICMSSubs, NF.ValorIPI "
                              "FROM NotasFiscais NF LEFT JOIN Empresas E ON E.EmpresaID = NF.EmpresaID") +
                   onde + ordem + QStringLiteral(", NF.Modelo, NF.Serie, NF.SubSerie"),
               valores)) {
    resultado.situacao = SituacaoRelatorio::ErroBanco;
    resultado.erro = notas.lastError().text();
    return resultado;
  }
  while (notas.next()) {
    LinhaNotaRelatorio linha;
    linha.empresaID = notas.value(0).toInt();
    linha.empresa = notas.value(1).toString();
    linha.cnpj = notas.value(2).toString();
    linha.modelo = notas.value(3).toInt();
    linha.serie = notas.value(4).toInt();
    linha.subSerie = notas.value(5).toInt();
    linha.notaFiscalID = notas.value(6).toInt();
    linha.dataEmissao = notas.value(7).toString();
    linha.cliente = notas.value(8).toString();
    linha.valorServ = dinheiroDe(notas.value(9));
    const ChaveNota chave{linha.empresaID, linha.modelo, linha.serie, linha.subSerie, linha.notaFiscalID};
    // A nota with no counted items keeps the default totProdutos.
    if (const auto soma = produtos.find(chave); soma != produtos.end())
      linha.totProdutos = soma->second.centavos(Arredondamento::MeioAfastandoDoZero);
    // The discount is subtracted and every other charge added, each empty one counting as 0. For
    // example, products 100.00, discount 10.00 and freight 5.00 give 95.00.
    linha.totalGeral = linha.totProdutos - dinheiroDe(notas.value(10)) + dinheiroDe(notas.value(11)) +
                       dinheiroDe(notas.value(12)) + dinheiroDe(notas.value(13)) + dinheiroDe(notas.value(14)) +
                       dinheiroDe(notas.value(15));
    resultado.linhas.append(linha);
  }
  // SemDados is set only when nothing matched; otherwise situacao keeps its default.
  if (resultado.linhas.isEmpty())
    resultado.situacao = SituacaoRelatorio::SemDados;
  return resultado;
}

DocumentoRelatorio documentoNotas(const FiltroNotas &filtro, const QList<LinhaNotaRelatorio> &linhas,
                                  const QDate &dataImpressao) {
  DocumentoRelatorio doc;
  doc.nomeDocumento = QStringLiteral("Relatório de Notas Fiscais");
  doc.titulo = QStringLiteral("RELATÓRIO DE NOTAS FISCAIS");
  if (filtro.modelo == 1 || filtro.modelo == 2)
    doc.titulo += QStringLiteral(" Modelo %1").arg(filtro.modelo);
  doc.subtitulo = subtituloPeriodo(filtro.inicio, filtro.fim);
  doc.dataImpressao = dataImpressao;
  doc.colunas = {{QStringLiteral("Nota Fiscal"), 12, Alinhamento::Direita},
                 {QStringLiteral("Data Emissão"), 13, Alinhamento::Centro},
                 {QStringLiteral("Cliente"), 45, Alinhamento::Esquerda},
                 {QStringLiteral("Total da Nota"), 15, Alinhamento::Direita},
                 {QStringLiteral("Serviços"), 15, Alinhamento::Direita}};
  Dinheiro total;
  Dinheiro servicos;
  // Writes the running totals into the last section and zeroes them. It is called on each company
  // change and once after the loop, and does nothing before any section exists.
  auto fechaSecao = [&] {
    if (doc.secoes.isEmpty())
      return;
    // Five cells line up with the five columns: the label goes under Cliente and the sums under
    // Total da Nota and Serviços.
    doc.secoes.last().totais = {QString(), QString(), QStringLiteral("Totais"), valorRelatorio(total),
                                valorRelatorio(servicos)};
    total = servicos = Dinheiro();
  };
  // Starts at -1 so that a first line with any other company code opens the first section.
  int empresaAtual = -1;
  for (const LinhaNotaRelatorio &linha : linhas) {
    // If the rows were not sorted by company, a company already seen would get a second section.
    if (linha.empresaID != empresaAtual) {
      fechaSecao();
      empresaAtual = linha.empresaID;
      SecaoRelatorio secao;
      secao.campos = {{QStringLiteral("Empresa:"), linha.empresa}, {QStringLiteral("CNPJ:"), linha.cnpj}};
      secao.grupos.append(GrupoRelatorio());
      doc.secoes.append(secao);
    }
    doc.secoes.last().grupos.last().linhas.append({QString::number(linha.notaFiscalID),
                                                   dataRelatorio(linha.dataEmissao), linha.cliente,
                                                   valorRelatorio(linha.totalGeral), valorRelatorio(linha.valorServ)});
    total += linha.totalGeral;
    servicos += linha.valorServ;
  }
  // Closes the last section. With no lines there is no section, so nothing is written.
  fechaSecao();
  return doc;
}
