/*
 * Builds the cupons fiscais and ECF documents reports for a period. Each report has a query that
 * returns rows and a builder that turns them into one section per company. The cupons report uses
 * two queries that share one WHERE clause and its bound values: the first sums each cupom's items
 * exactly into a map keyed by company, printer and COO, and the second reads the cupons, adds each
 * one's discount and surcharge to that sum and rounds once. The documents report computes each
 * total within a single query. Both builders rely on rows sorted by company first, and both use
 * secaoDaEmpresa, which runs the builder's closing lambda to write the finished section's totals
 * before opening the next section.
 */
#include "reports/RelatoriosECF.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <map>
#include <tuple>

namespace {

// An empty column counts as 0.
Dinheiro dinheiroDe(const QVariant &valor) { return Dinheiro::deBruto(valor.isNull() ? 0 : valor.toLongLong()); }

bool executa(QSqlQuery &consulta, const QString &sql, const QVariantMap &valores) {
  if (!consulta.prepare(sql))
    return false;
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    consulta.bindValue(it.key(), it.value());
  return consulta.exec();
}

// Binds the :ini and :fim placeholders used by both reports' WHERE clauses. The dates are ISO
// text, so BETWEEN includes both days of the period.
void periodo(const QDate &inicio, const QDate &fim, QVariantMap *valores) {
  valores->insert(QStringLiteral(":ini"), inicio.toString(Qt::ISODate));
  valores->insert(QStringLiteral(":fim"), fim.toString(Qt::ISODate));
}

// Starts a section for the company of the line when it differs from the last one.
void secaoDaEmpresa(DocumentoRelatorio &doc, int &empresaAtual, int empresa, const QString &nome, const QString &cnpj,
                    const std::function<void()> &fecha) {
  // Does nothing for the same company, so callers may call it on every line, as
  // documentoDocumentos does, or only on a change.
  if (empresa == empresaAtual)
    return;
  // fecha must run before the append; otherwise doc.secoes.last() would be the new, empty section
  // and the totals would land there.
  fecha();
  empresaAtual = empresa;
  SecaoRelatorio secao;
  secao.campos = {{QStringLiteral("Empresa:"), nome}, {QStringLiteral("CNPJ:"), cnpj}};
  // The new section has no group yet; each caller appends its own.
  doc.secoes.append(secao);
}

} // namespace

LinhasRelatorio<LinhaCupomRelatorio> consultaRelatorioCupons(const QSqlDatabase &banco, const FiltroCupons &filtro) {
  LinhasRelatorio<LinhaCupomRelatorio> resultado;
  QVariantMap valores;
  periodo(filtro.inicio, filtro.fim, &valores);
  // The same onde and valores go to both the items query and the cupons query, so both select the
  // same cupons.
  QString onde = QStringLiteral(" WHERE CF.DataEmissao BETWEEN :ini AND :fim");
  if (filtro.empresa > 0) {
    onde += QStringLiteral(" AND CF.EmpresaID = :emp");
    valores.insert(QStringLiteral(":emp"), filtro.empresa);
  }
  if (filtro.canceladas)
    onde += QStringLiteral(" AND CF.Cancelada = 1");

  using Chave = std::tuple<int, int, int>; // company, printer, COO
  // Holds an exact running sum per cupom, keyed by company, printer and COO.
  std::map<Chave, SomaExata> totais;
  QSqlQuery itens(banco);
  if (!executa(itens,
               QStringLiteral("SELECT I.EmpresaID, I.ECFEmpresaID, I.COO, I.Valor, I.DescontoUnitario, "
                              "I.AcrescimoUnitario, I.Quantidade FROM ProdutosCF I JOIN CuponsFiscais CF ON "
                              "CF.EmpresaID = I.EmpresaID AND CF.ECFEmpresaID = I.ECFEmpresaID AND CF.COO = I.COO") +
                   onde,
               valores)) {
    resultado.situacao = SituacaoRelatorio::ErroBanco;
    resultado.erro = itens.lastError().text();
    return resultado;
  }
  while (itens.next()) {
    // Only a missing quantity skips an item; an empty value, discount or surcharge counts as 0.
    // For example, value 1000, unit discount 100 and unit surcharge 50 give a unit of 950, and
    // quantity 2 turns that into 1900 added to the cupom.
    if (itens.value(6).isNull())
      continue;
    const auto quantidade = Decimal::deDouble(itens.value(6).toDouble());
    // An item is also skipped when Decimal::deDouble yields no quantity.
    if (!quantidade)
      continue;
    const Dinheiro unitario = dinheiroDe(itens.value(3)) - dinheiroDe(itens.value(4)) + dinheiroDe(itens.value(5));
    totais[{itens.value(0).toInt(), itens.value(1).toInt(), itens.value(2).toInt()}].soma(unitario, *quantidade);
  }

  QSqlQuery cupons(banco);
  // The ORDER BY starts with the company, which documentoCupons needs for its sections, and then
  // sorts by issue date, printer and COO.
  if (!executa(cupons,
               QStringLiteral("SELECT CF.EmpresaID, E.RazaoSocial, E.CNPJ, CF.ECFEmpresaID, CF.COO, CF.RazaoSocial, "
                              "CF.DataEmissao, CF.Desconto, CF.Acrescimo FROM CuponsFiscais CF "
                              "LEFT JOIN Empresas E ON CF.EmpresaID = E.EmpresaID") +
                   onde + QStringLiteral(" ORDER BY CF.EmpresaID, CF.DataEmissao, CF.ECFEmpresaID, CF.COO"),
               valores)) {
    resultado.situacao = SituacaoRelatorio::ErroBanco;
    resultado.erro = cupons.lastError().text();
    return resultado;
  }
  while (cupons.next()) {
    LinhaCupomRelatorio linha;
    linha.empresaID = cupons.value(0).toInt();
    linha.empresa = cupons.value(1).toString();
    linha.cnpj = cupons.value(2).toString();
    linha.ecfEmpresaID = cupons.value(3).toInt();
    linha.coo = cupons.value(4).toInt();
    linha.cliente = cupons.value(5).toString();
    linha.dataEmissao = cupons.value(6).toString();
    // operator[] inserts an empty sum for a cupom without items. The cupom's discount is then
    // subtracted and its surcharge added to soma before the single rounding.
    SomaExata soma = totais[{linha.empresaID, linha.ecfEmpresaID, linha.coo}];
    soma.soma(-dinheiroDe(cupons.value(7)));
    soma.soma(dinheiroDe(cupons.value(8)));
    linha.totalGeral = soma.centavos(Arredondamento::MeioAfastandoDoZero);
    resultado.linhas.append(linha);
  }
  if (resultado.linhas.isEmpty())
    resultado.situacao = SituacaoRelatorio::SemDados;
  return resultado;
}

DocumentoRelatorio documentoCupons(const FiltroCupons &filtro, const QList<LinhaCupomRelatorio> &linhas,
                                   const QDate &dataImpressao) {
  DocumentoRelatorio doc;
  doc.nomeDocumento = QStringLiteral("Relatório de Cupons Fiscais");
  doc.titulo = QStringLiteral("RELATÓRIO DE CUPONS FISCAIS");
  doc.subtitulo = subtituloPeriodo(filtro.inicio, filtro.fim);
  doc.dataImpressao = dataImpressao;
  doc.colunas = {{QStringLiteral("COO"), 12, Alinhamento::Direita},
                 {QStringLiteral("Data Emissão"), 14, Alinhamento::Centro},
                 {QStringLiteral("Cliente"), 54, Alinhamento::Esquerda},
                 {QStringLiteral("Total do Cupom"), 20, Alinhamento::Direita}};
  Dinheiro total;
  // Writes the total into the last section, if there is one, and always resets it. It is passed to
  // secaoDaEmpresa as the closing step.
  auto fecha = [&] {
    if (!doc.secoes.isEmpty())
      doc.secoes.last().totais = {QString(), QString(), QStringLiteral("Totais"), valorRelatorio(total)};
    total = Dinheiro();
  };
  int empresaAtual = -1;
  for (const LinhaCupomRelatorio &linha : linhas) {
    if (linha.empresaID != empresaAtual) {
      secaoDaEmpresa(doc, empresaAtual, linha.empresaID, linha.empresa, linha.cnpj, fecha);
      // Runs only on a company change, so each section gets exactly one group, right after
      // secaoDaEmpresa opens it.
      doc.secoes.last().grupos.append(GrupoRelatorio());
    }
    doc.secoes.last().grupos.last().linhas.append({QString::number(linha.coo), dataRelatorio(linha.dataEmissao),
                                                   linha.cliente, valorRelatorio(linha.totalGeral)});
    total += linha.totalGeral;
  }
  // Closes the last company; with no lines, it only resets the total.
  fecha();
  return doc;
}

LinhasRelatorio<LinhaDocumentoRelatorio> consultaRelatorioDocumentos(const QSqlDatabase &banco,
                                                                     const FiltroDocumentos &filtro) {
  LinhasRelatorio<LinhaDocumentoRelatorio> resultado;
  QVariantMap valores;
  periodo(filtro.inicio, filtro.fim, &valores);
  // The period is filtered on DataFinal; DataMovimento is read but not filtered. The LEFT JOINs
  // keep documents whose kind, company or printer has no matching row.
  QString sql = QStringLiteral(
      "SELECT DCF.EmpresaID, E.CNPJ, E.RazaoSocial, EC.Marca || ' - ' || EC.Modelo, EE.NroSerie, DCF.COO, "
      "DCF.DataFinal, DCF.DataMovimento, TD.Descricao, DCF.VendaBrutaDiaria, DCF.CancelamentoICMS "
      "FROM DocumentosECF DCF LEFT JOIN TiposDocumento TD ON DCF.Denominacao = TD.Sigla "
      "LEFT JOIN Empresas E ON E.EmpresaID = DCF.EmpresaID "
      "LEFT JOIN ECFsEmpresas EE ON DCF.EmpresaID = EE.EmpresaID AND DCF.ECFEmpresaID = EE.ECFEmpresaID "
      "LEFT JOIN ECFs EC ON EC.ECFID = EE.ECFID WHERE DCF.DataFinal BETWEEN :ini AND :fim");
  if (filtro.empresa > 0) {
    sql += QStringLiteral(" AND DCF.EmpresaID = :emp");
    valores.insert(QStringLiteral(":emp"), filtro.empresa);
  }
  // An empty Sigla adds no kind condition and keeps every kind.
  if (!filtro.tipoDocumento.isEmpty()) {
    sql += QStringLiteral(" AND DCF.Denominacao = :tipo");
    valores.insert(QStringLiteral(":tipo"), filtro.tipoDocumento);
  }
  // Sorts by company and then serial number first, so documentoDocumentos sees each printer's
  // documents together; day, time and COO then set the order within a printer.
  sql +=
      QStringLiteral(" ORDER BY DCF.EmpresaID, EE.NroSerie, DCF.ECFEmpresaID, DCF.DataFinal, DCF.HoraFinal, DCF.COO");
  QSqlQuery consulta(banco);
  if (!executa(consulta, sql, valores)) {
    resultado.situacao = SituacaoRelatorio::ErroBanco;
    resultado.erro = consulta.lastError().text();
    return resultado;
  }
  while (consulta.next()) {
    LinhaDocumentoRelatorio linha;
    linha.empresaID = consulta.value(0).toInt();
    linha.cnpj = consulta.value(1).toString();
    linha.empresa = consulta.value(2).toString();
    linha.ecf = consulta.value(3).toString();
    linha.nroSerie = consulta.value(4).toString();
    linha.coo = consulta.value(5).toInt();
    linha.dataFinal = consulta.value(6).toString();
    linha.dataMovimento = consulta.value(7).toString();
    linha.tipoDocumento = consulta.value(8).toString();
    // vendaBrutaDiaria stays empty when its column is null, while an empty cancellation becomes 0.
    // The total treats an empty sale as 0: sales 50000 less cancellations 2000 give 48000, and no
    // sale with 2000 cancelled gives -2000.
    if (!consulta.value(9).isNull())
      linha.vendaBrutaDiaria = Dinheiro::deBruto(consulta.value(9).toLongLong());
    linha.cancelamentoICMS = dinheiroDe(consulta.value(10));
    linha.total = linha.vendaBrutaDiaria.value_or(Dinheiro()) - linha.cancelamentoICMS;
    resultado.linhas.append(linha);
  }
  if (resultado.linhas.isEmpty())
    resultado.situacao = SituacaoRelatorio::SemDados;
  return resultado;
}

DocumentoRelatorio documentoDocumentos(const FiltroDocumentos &filtro, const QList<LinhaDocumentoRelatorio> &linhas,
                                       const QDate &dataImpressao) {
  DocumentoRelatorio doc;
  doc.nomeDocumento = QStringLiteral("Relatório de Documentos do ECF");
  doc.titulo = QStringLiteral("RELATÓRIO DE DOCUMENTOS DO ECF");
  doc.subtitulo = subtituloPeriodo(filtro.inicio, filtro.fim);
  doc.dataImpressao = dataImpressao;
  doc.colunasNosGrupos = true;
  doc.colunas = {{QStringLiteral("COO"), 8, Alinhamento::Direita},
                 {QStringLiteral("Data"), 11, Alinhamento::Centro},
                 {QStringLiteral("Tipo do Documento"), 24, Alinhamento::Esquerda},
                 {QStringLiteral("Total "), 19, Alinhamento::Direita},
                 {QStringLiteral("Venda Bruta Diária"), 19, Alinhamento::Direita},
                 {QStringLiteral("Cancelamento ICMS"), 19, Alinhamento::Direita}};
  Dinheiro total, venda, cancelamento;
  auto fecha = [&] {
    if (!doc.secoes.isEmpty())
      doc.secoes.last().totais = {QString(),
                                  QString(),
                                  QStringLiteral("Totais"),
                                  valorRelatorio(total),
                                  valorRelatorio(venda),
                                  valorRelatorio(cancelamento)};
    total = venda = cancelamento = Dinheiro();
  };
  int empresaAtual = -1;
  QString serieAtual;
  for (const LinhaDocumentoRelatorio &linha : linhas) {
    // Computed before secaoDaEmpresa, because that call updates empresaAtual and the comparison
    // would then always be false.
    const bool novaEmpresa = linha.empresaID != empresaAtual;
    secaoDaEmpresa(doc, empresaAtual, linha.empresaID, linha.empresa, linha.cnpj, fecha);
    // A new company always opens a new group, even if the serial number matches the previous one,
    // because its section starts with no groups.
    if (novaEmpresa || linha.nroSerie != serieAtual) {
      serieAtual = linha.nroSerie;
      GrupoRelatorio grupo;
      grupo.cabecalho = {{QStringLiteral("ECF :"), linha.ecf}, {QStringLiteral("NRO. SERIE :"), linha.nroSerie}};
      doc.secoes.last().grupos.append(grupo);
    }
    doc.secoes.last().grupos.last().linhas.append(
        {QString::number(linha.coo), dataRelatorio(linha.dataFinal), linha.tipoDocumento, valorRelatorio(linha.total),
         valorRelatorio(linha.vendaBrutaDiaria.value_or(Dinheiro())), valorRelatorio(linha.cancelamentoICMS)});
    // An empty daily sale adds 0 to the venda total, matching what its cell shows.
    total += linha.total;
    venda += linha.vendaBrutaDiaria.value_or(Dinheiro());
    cancelamento += linha.cancelamentoICMS;
  }
  // Writes the last company's totals.
  fecha();
  return doc;
}
