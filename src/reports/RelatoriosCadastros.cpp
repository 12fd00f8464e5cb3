/*
 * Reads and lays out the registry reports: the municipalities where participants live (offered for
 * selection), the participants of the chosen municipalities, and the products of one company. Each
 * consulta function returns its rows with a status: SemDados when none match, and ErroBanco with
 * the database's text when a query fails. Each documento function puts all rows into one section
 * with one group and no totals. Alphabetical ordering comes from the connection's dialect helper,
 * so the SQL text depends on the database in use.
 */
#include "reports/RelatoriosCadastros.h"

#include "core/Dialeto.h"

#include <QSqlError>
#include <QSqlQuery>

// DISTINCT over code and label gives one entry per municipality. The LEFT JOIN keeps a code that
// has no Municipios row, and COALESCE turns its missing name or UF into empty text, so such an
// entry reads " - ".
QList<MunicipioRelatorio> municipiosParticipantes(const QSqlDatabase &banco, QString *erro) {
  QList<MunicipioRelatorio> lista;
  QSqlQuery consulta(banco);
  if (!consulta.exec(
          QStringLiteral("SELECT DISTINCT P.MunicipioID, COALESCE(M.Nome, '') || ' - ' || COALESCE(M.UF, '') AS "
                         "Municipio FROM Pessoas P LEFT JOIN Municipios M ON M.MunicipioID = P.MunicipioID "
                         "WHERE P.MunicipioID IS NOT NULL ORDER BY %1, M.UF, P.MunicipioID")
              .arg(dialeto(banco).ordemAlfabetica(QStringLiteral("M.Nome"))))) {
    // erro is optional; without it, a failure looks the same as having no municipalities.
    if (erro)
      *erro = consulta.lastError().text();
    return {};
  }
  while (consulta.next())
    lista.append({consulta.value(0).toInt(), consulta.value(1).toString()});
  return lista;
}

LinhasRelatorio<LinhaPessoaRelatorio> consultaRelatorioPessoas(const QSqlDatabase &banco,
                                                               const QList<int> &municipios) {
  LinhasRelatorio<LinhaPessoaRelatorio> resultado;
  // With no codes, no query runs at all, since an empty IN () list is not valid SQL.
  if (municipios.isEmpty()) {
    resultado.situacao = SituacaoRelatorio::SemDados;
    return resultado;
  }
  // One named placeholder is made per code, so three codes give IN (:m0,:m1,:m2). The binding loop
  // below then puts code i on :mi.
  QStringList marcas;
  for (int i = 0; i < municipios.size(); ++i)
    marcas.append(QStringLiteral(":m%1").arg(i));
  QSqlQuery consulta(banco);
  // A null street or number drops that part together with its separator. Street Rua X with number
  // 12 gives "Rua X, 12 ", and a null number gives "Rua X, ".
  consulta.prepare(
      QStringLiteral("SELECT P.PessoaID, P.Nome, "
                     "CASE WHEN P.Endereco IS NULL THEN '' ELSE P.Endereco || ', ' END || "
                     "CASE WHEN P.Numero IS NULL THEN '' ELSE CAST(P.Numero AS TEXT) || ' ' END AS Endereco, "
                     "P.Bairro, P.Telefone, M.Nome || ' - ' || M.UF AS Municipio, P.CPF_CNPJ, P.IE "
                     "FROM Pessoas P LEFT JOIN Municipios M ON P.MunicipioID = M.MunicipioID "
                     "WHERE P.MunicipioID IN (%1) ORDER BY P.PessoaID")
          .arg(marcas.join(u',')));
  for (int i = 0; i < municipios.size(); ++i)
    consulta.bindValue(marcas[i], municipios[i]);
  if (!consulta.exec()) {
    resultado.situacao = SituacaoRelatorio::ErroBanco;
    resultado.erro = consulta.lastError().text();
    return resultado;
  }
  while (consulta.next()) {
    LinhaPessoaRelatorio linha;
    linha.pessoaID = consulta.value(0).toInt();
    linha.nome = consulta.value(1).toString();
    linha.endereco = consulta.value(2).toString();
    linha.bairro = consulta.value(3).toString();
    linha.telefone = consulta.value(4).toString();
    linha.municipio = consulta.value(5).toString();
    linha.cpfCnpj = consulta.value(6).toString();
    linha.ie = consulta.value(7).toString();
    resultado.linhas.append(linha);
  }
  if (resultado.linhas.isEmpty())
    resultado.situacao = SituacaoRelatorio::SemDados;
  return resultado;
}

DocumentoRelatorio documentoPessoas(const QList<LinhaPessoaRelatorio> &linhas, const QDate &dataImpressao) {
  DocumentoRelatorio doc;
  doc.nomeDocumento = QStringLiteral("Relatório de Clientes / Fornecedores / Transportadoras");
  doc.titulo = QStringLiteral("RELATÓRIO DE CLIENTES / FORNECEDORES / TRANSPORTADORAS");
  doc.dataImpressao = dataImpressao;
  doc.mostraFolha = false;
  doc.linhaAposDetalhe = true;
  doc.letraMiuda = true;
  doc.quebraTexto = true; // long names and addresses go on in further lines, whole
  doc.colunas = {{QStringLiteral("Código"), 6, Alinhamento::Direita},
                 {QStringLiteral("Nome"), 17, Alinhamento::Esquerda},
                 {QStringLiteral("Endereço"), 16, Alinhamento::Esquerda},
                 {QStringLiteral("Bairro"), 10, Alinhamento::Esquerda},
                 {QStringLiteral("Município"), 14, Alinhamento::Esquerda},
                 {QStringLiteral("Telefone"), 12, Alinhamento::Esquerda}, // "(11) 98765-4321" on one line
                 {QStringLiteral("Insc. Estadual"), 12, Alinhamento::Esquerda},
                 {QStringLiteral("CNPJ / CPF"), 14, Alinhamento::Esquerda}};
  SecaoRelatorio secao;
  secao.grupos.append(GrupoRelatorio());
  // Cells follow the column order, which puts município before telefone, unlike the field order of
  // LinhaPessoaRelatorio.
  for (const LinhaPessoaRelatorio &l : linhas)
    secao.grupos.last().linhas.append(
        {QString::number(l.pessoaID), l.nome, l.endereco, l.bairro, l.municipio, l.telefone, l.ie, l.cpfCnpj});
  doc.secoes.append(secao);
  return doc;
}

// Sorts by the dialect's alphabetical form of either the description or the code. ProdutoID breaks
// ties, so rows with equal keys keep a fixed order.
LinhasRelatorio<LinhaProdutoRelatorio> consultaRelatorioProdutos(const QSqlDatabase &banco, int empresa,
                                                                 OrdemProdutos ordem) {
  LinhasRelatorio<LinhaProdutoRelatorio> resultado;
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT E.RazaoSocial, E.CNPJ, P.Codigo, P.Descricao, P.Unidade "
                                  "FROM Produtos P LEFT JOIN Empresas E ON P.EmpresaID = E.EmpresaID "
                                  "WHERE P.EmpresaID = :emp ORDER BY ") +
                   dialeto(banco).ordemAlfabetica(ordem == OrdemProdutos::Descricao ? QStringLiteral("P.Descricao")
                                                                                    : QStringLiteral("P.Codigo")) +
                   QStringLiteral(", P.ProdutoID"));
  // There is no all-companies case here: 0 is bound as it is and matches only products whose
  // EmpresaID is 0.
  consulta.bindValue(QStringLiteral(":emp"), empresa);
  if (!consulta.exec()) {
    resultado.situacao = SituacaoRelatorio::ErroBanco;
    resultado.erro = consulta.lastError().text();
    return resultado;
  }
  // The braces fill LinhaProdutoRelatorio in field order: company, CNPJ, code, description, unit.
  while (consulta.next())
    resultado.linhas.append({consulta.value(0).toString(), consulta.value(1).toString(), consulta.value(2).toString(),
                             consulta.value(3).toString(), consulta.value(4).toString()});
  if (resultado.linhas.isEmpty())
    resultado.situacao = SituacaoRelatorio::SemDados;
  return resultado;
}

DocumentoRelatorio documentoProdutos(const QList<LinhaProdutoRelatorio> &linhas, const QDate &dataImpressao) {
  DocumentoRelatorio doc;
  doc.nomeDocumento = QStringLiteral("Relatório de Produtos");
  doc.titulo = QStringLiteral("RELATÓRIO DE PRODUTOS");
  doc.dataImpressao = dataImpressao;
  doc.colunas = {{QStringLiteral("Código"), 20, Alinhamento::Esquerda},
                 {QStringLiteral("Produto"), 68, Alinhamento::Esquerda},
                 {QStringLiteral("Unidade"), 12, Alinhamento::Esquerda}};
  SecaoRelatorio secao;
  // Every row comes from one company, so the first row supplies the header. With no rows, the
  // section has no fields and an empty group.
  if (!linhas.isEmpty())
    secao.campos = {{QStringLiteral("Empresa:"), linhas.first().empresa},
                    {QStringLiteral("CNPJ:"), linhas.first().cnpj}};
  secao.grupos.append(GrupoRelatorio());
  for (const LinhaProdutoRelatorio &l : linhas)
    secao.grupos.last().linhas.append({l.codigo, l.descricao, l.unidade});
  doc.secoes.append(secao);
  return doc;
}
