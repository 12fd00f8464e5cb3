/*
 * Works on the item list of a nota held in memory. ProximaSequencia numbers new items after the
 * existing ones; incluiItem and copiaItensCupom both start from it. verificaInclusaoItem is the
 * check that runs before incluiItem. CFOPPadrao supplies propostaProdutoMod2, and the model-2
 * totals round each item before the discount is taken off. BuscaProduto and copiaItensCupom read
 * Produtos and ProdutosCF through prepared queries; each clears *erro first and fills it only when
 * prepare or exec fails.
 */
#include "notas/ItensNota.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

// Gaps are never reused: items numbered 1, 2 and 5 give 6. An empty list gives 1 because maior
// starts at 0.
int ProximaSequencia(const QList<ItemNota> &itens) {
  int maior = 0;
  for (const ItemNota &item : itens)
    maior = std::max(maior, item.sequencia);
  return maior + 1;
}

Resultado<void> verificaInclusaoItem(const DocumentoNota &documento, PerfilInstalacao perfil, const QString &ncm) {
  // The company check runs first, so a nota without a company reports that even when the NCM is
  // also wrong.
  if (auto empresa = falhaSemEmpresa(documento.nota); !empresa)
    return empresa;
  const QString limpo = ncm.trimmed();
  // Only the length of the trimmed text is checked. " 1234 " has 4 characters and is refused, any
  // text of 8 or more characters passes, and an empty NCM is allowed.
  if (!limpo.isEmpty() && limpo.size() < 8)
    return Recusa{QStringLiteral("É necessário inserir o NCM completo com 8 dígitos ou deixar em branco"),
                  QStringLiteral("Atenção"), Icone::Erro, Motivo::Invalido, QStringLiteral("txtNCM")};
  // The count is taken before the item is added, so with 16 items already present the 17th is
  // refused. PerfilInstalacao::Outra has no limit.
  if (perfil != PerfilInstalacao::Outra && documento.itens.size() >= LimiteItensPerfil)
    return Recusa{QStringLiteral("Não é possível inserir mais do que 16 itens na nota fiscal"),
                  QStringLiteral("Atenção"), Icone::Erro, Motivo::Invalido, QStringLiteral("txtCodProd")};
  return {};
}

int incluiItem(DocumentoNota &documento, ItemNota item) {
  item.sequencia = ProximaSequencia(documento.itens);
  documento.itens.append(item);
  return item.sequencia;
}

int tipoValidaCFOP(int tipoNota) { return tipoNota == 0 ? 1 : 0; }

QString CFOPPadrao(const QString &uf, const QString &stid) {
  const bool substituicao = stid == u"060";
  if (uf == u"SP")
    return substituicao ? QStringLiteral("5.405") : QStringLiteral("5.102");
  // Any UF other than exactly "SP", including an empty or lower-case one, gets the interstate
  // pair.
  return substituicao ? QStringLiteral("6.404") : QStringLiteral("6.102");
}

PropostaProdutoMod2 propostaProdutoMod2(const QString &uf, const QString &stid) {
  // Only a blank UF is replaced by "SP"; any other UF is passed on trimmed.
  const QString estado = uf.trimmed().isEmpty() ? QStringLiteral("SP") : uf.trimmed();
  return {CFOPPadrao(estado, stid), stid == u"060" ? 3 : 1};
}

// Rounding each item first makes the nota total equal the sum of the item totals as shown.
// Rounding the unrounded sum could differ from that by a cent.
Dinheiro TotalItemMod2(const ItemNota &item) { return TotalItem(item).arredondado(2, ArredondamentoNota); }

Dinheiro TotalNotaMod2(const DocumentoNota &documento) {
  Dinheiro total;
  for (const ItemNota &item : documento.itens)
    total += TotalItemMod2(item);
  // A nota without a discount subtracts zero.
  return total - documento.nota.desconto.value_or(Dinheiro());
}

std::optional<ProdutoNota> BuscaProduto(const QSqlDatabase &banco, const QString &codigo, int empresa, QString *erro) {
  if (erro)
    erro->clear();
  QSqlQuery consulta(banco);
  // When several products share a code, ORDER BY ProdutoID makes the lowest ProdutoID the one
  // returned.
  bool ok = consulta.prepare(QStringLiteral("SELECT Codigo, Descricao, Unidade, STID, NCM, ValorUnit FROM Produtos "
                                            "WHERE Codigo = :Cod AND EmpresaID = :Emp ORDER BY ProdutoID"));
  if (ok) {
    consulta.bindValue(QStringLiteral(":Cod"), codigo);
    consulta.bindValue(QStringLiteral(":Emp"), empresa);
    ok = consulta.exec();
  }
  if (!ok) {
    if (erro)
      *erro = consulta.lastError().text();
    return std::nullopt;
  }
  // When no row matches, the result is nullopt with *erro left empty; that is how a caller tells
  // "not found" from a database error.
  if (!consulta.next())
    return std::nullopt;
  ProdutoNota p;
  p.codigo = consulta.value(0).toString();
  p.descricao = consulta.value(1).toString();
  p.unidade = consulta.value(2).toString();
  p.stid = consulta.value(3).toString();
  p.ncm = consulta.value(4).toString();
  // A NULL unit value leaves valorUnit empty rather than zero.
  if (!consulta.value(5).isNull())
    p.valorUnit = Dinheiro::deBruto(consulta.value(5).toLongLong());
  return p;
}

std::optional<int> copiaItensCupom(const QSqlDatabase &banco, DocumentoNota &documento, qint64 coo, QString *erro) {
  if (erro)
    erro->clear();
  QSqlQuery consulta(banco);
  // The Total column is the net unit value, with NULLs taken as 0: Valor 10.00 − DescontoUnitario
  // 1.00 + AcrescimoUnitario 0.50 gives 9.50, which becomes the item's valor.
  bool ok = consulta.prepare(
      QStringLiteral("SELECT Sequencia, Codigo, Descricao, Unidade, Quantidade, "
                     "(COALESCE(Valor, 0) - COALESCE(DescontoUnitario, 0) + COALESCE(AcrescimoUnitario, 0)) AS Total "
                     "FROM ProdutosCF WHERE EmpresaID = :Emp AND COO = :COO ORDER BY ECFEmpresaID, Sequencia"));
  if (ok) {
    consulta.bindValue(QStringLiteral(":Emp"), documento.nota.empresaID);
    consulta.bindValue(QStringLiteral(":COO"), coo);
    ok = consulta.exec();
  }
  if (!ok) {
    if (erro)
      *erro = consulta.lastError().text();
    return std::nullopt;
  }
  // usadas holds the numbers of the existing items and every number given out in the loop below.
  // Two cupom rows with the same Sequencia on different ECFs therefore also end up with distinct
  // numbers.
  QSet<int> usadas;
  for (const ItemNota &item : std::as_const(documento.itens))
    usadas.insert(item.sequencia);
  QList<ItemNota> copiados;
  int proxima = ProximaSequencia(documento.itens);
  while (consulta.next()) {
    ItemNota item;
    item.sequencia = consulta.value(0).toInt();
    if (usadas.contains(item.sequencia)) {
      // Example: the nota has 1 and 2, so proxima is 3, and the cupom rows are 1, 2 and 3. Row 1
      // clashes and becomes 3, row 2 becomes 4, and row 3 now clashes and becomes 5.
      while (usadas.contains(proxima))
        ++proxima;
      item.sequencia = proxima;
    }
    usadas.insert(item.sequencia);
    // Moves proxima past any number kept as it came, so a later clash never reuses it.
    proxima = std::max(proxima, item.sequencia + 1);
    item.codigo = consulta.value(1).toString();
    item.descricao = consulta.value(2).toString();
    item.unidade = consulta.value(3).toString();
    item.quantidade = consulta.value(4).toDouble();
    item.valor = Dinheiro::deBruto(consulta.value(5).toLongLong());
    // Copied items always get these fixed tax values, whatever the cupom held.
    item.st = QStringLiteral("000");
    item.simplesID = 1;
    item.aliqICMS = 0;
    item.aliqIPI = 0;
    item.valorIPI = Dinheiro();
    copiados << item;
  }
  // Rows are appended together after all of them are read.
  documento.itens += copiados;
  return static_cast<int>(copiados.size());
}
