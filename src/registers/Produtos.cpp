/*
 * Reads, numbers, checks, saves and searches products, each keyed by its company and a ProdutoID
 * numbered within that company, with an optional code unique per company. SalvaProduto is the save
 * path: ConfereProduto checks the company, the code and the description, then a ProdutoID and
 * possibly an automatic code are assigned, and GravaProduto writes the row, with a UNIQUE refusal
 * from the database mapped back to a repeated code. Database failures travel as text through
 * guardaErro, which accepts a null `erro`. PesquisaProdutos fills a QSqlQueryModel from a SELECT
 * of the columns ColunasPesquisaProdutos lists.
 */
#include "registers/Produtos.h"

#include "core/Busca.h"
#include "core/FuncoesBanco.h"
#include "core/Texto.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// Always returns false, so `consulta.exec() || guardaErro(...)` gives false on a failure while
// recording the text; with a null `erro` the text is dropped.
bool guardaErro(QString *erro, const QSqlQuery &consulta) {
  if (erro)
    *erro = consulta.lastError().text();
  return false;
}

// The refusal of the UNIQUE index of a company's codes.
bool codigoRecusado(const QString &erro) {
  // Recognizes the index refusal only by its text: "UNIQUE" in any case and "Codigo" must both
  // appear, otherwise the failure stays ErroBanco.
  return erro.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive) && erro.contains(QLatin1String("Codigo"));
}

// Empty text becomes an invalid QVariant, which binds as NULL.
QVariant textoOuNulo(const QString &texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); }

} // namespace

std::optional<QList<ChaveProduto>> IndiceProdutos(const QSqlDatabase &banco, QString *erro) {
  QSqlQuery consulta(banco);
  // Forward-only is enough for the single pass below.
  consulta.setForwardOnly(true);
  if (!consulta.exec(QStringLiteral("SELECT EmpresaID, ProdutoID FROM Produtos ORDER BY EmpresaID, ProdutoID"))) {
    guardaErro(erro, consulta);
    return std::nullopt;
  }
  QList<ChaveProduto> chaves;
  while (consulta.next())
    chaves.append({consulta.value(0).toInt(), consulta.value(1).toInt()});
  return chaves;
}

std::optional<Produto> LeProduto(const QSqlDatabase &banco, ChaveProduto chave, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT EmpresaID, ProdutoID, Codigo, Descricao, Unidade, STID, NCM, ValorUnit "
                                  "FROM Produtos WHERE EmpresaID = :Emp AND ProdutoID = :Prod"));
  consulta.bindValue(QStringLiteral(":Emp"), chave.empresa);
  consulta.bindValue(QStringLiteral(":Prod"), chave.produto);
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return std::nullopt;
  }
  if (!consulta.next())
    return std::nullopt;
  Produto p;
  p.empresaID = consulta.value(0).toInt();
  p.produtoID = consulta.value(1).toInt();
  p.codigo = consulta.value(2).toString();
  p.descricao = consulta.value(3).toString();
  p.unidade = consulta.value(4).toString();
  p.stid = consulta.value(5).toString();
  p.ncm = consulta.value(6).toString();
  // A NULL ValorUnit leaves the optional empty; otherwise the stored integer is taken as
  // Dinheiro's raw value.
  if (!consulta.value(7).isNull())
    p.valorUnit = Dinheiro::deBruto(consulta.value(7).toLongLong());
  return p;
}

std::optional<int> LocalizaProduto(const QSqlDatabase &banco, int empresa, const QString &codigo, QString *erro) {
  // An empty code returns 0 without querying, so it never matches a stored product.
  if (codigo.isEmpty())
    return 0;
  QSqlQuery consulta(banco);
  // Several codes can match when case is ignored; ORDER BY with LIMIT 1 returns the lowest
  // ProdutoID among them.
  consulta.prepare(
      QStringLiteral("SELECT ProdutoID FROM Produtos WHERE EmpresaID = :Emp AND %1 ORDER BY ProdutoID LIMIT 1")
          .arg(dialeto(banco).igualSemCaixa(QStringLiteral("Codigo"), QStringLiteral(":Pro"))));
  consulta.bindValue(QStringLiteral(":Emp"), empresa);
  consulta.bindValue(QStringLiteral(":Pro"), codigo);
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return std::nullopt;
  }
  return consulta.next() ? consulta.value(0).toInt() : 0;
}

std::optional<int> ProximoProdutoID(const QSqlDatabase &banco, int empresa, QString *erro) {
  return ProximoCodigo(banco, QStringLiteral("Produtos"), QStringLiteral("ProdutoID"), QStringLiteral("EmpresaID"),
                       empresa, erro);
}

std::optional<QString> ProximoCodigoProduto(const QSqlDatabase &banco, int empresa, QString *erro) {
  // Compared as numbers: as texts "9" would stay the highest after "10" and every new code would repeat "10".
  QSqlQuery consulta(banco);
  // Only codes made entirely of digits and at most 18 long count, so the cast value fits the
  // signed 64-bit integer read by toLongLong. Example: codes "7", "12" and "A3" give MAX 12 and
  // the result "13"; with no such code COALESCE yields 0 and the result "1".
  consulta.prepare(QStringLiteral("SELECT COALESCE(MAX(CAST(Codigo AS INTEGER)), 0) FROM Produtos "
                                  "WHERE EmpresaID = :Emp AND Codigo <> '' AND %1 AND length(Codigo) <= 18")
                       .arg(dialeto(banco).somenteDigitos(QStringLiteral("Codigo"))));
  consulta.bindValue(QStringLiteral(":Emp"), empresa);
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return std::nullopt;
  }
  // An aggregate without GROUP BY returns exactly one row, so the result of next is not checked.
  consulta.next();
  return QString::number(consulta.value(0).toLongLong() + 1);
}

// Only profiles A and B return true.
bool CodigoAutomatico(PerfilInstalacao perfil) {
  return perfil == PerfilInstalacao::A || perfil == PerfilInstalacao::B;
}

bool GravaProduto(const QSqlDatabase &banco, const Produto &produto, std::optional<ChaveProduto> editado,
                  QString *erro) {
  QSqlQuery consulta(banco);
  // The UPDATE finds the row by the key it was read with (:EmpLida, :ProdLido) and may set a
  // different EmpresaID and ProdutoID.
  if (editado)
    consulta.prepare(QStringLiteral("UPDATE Produtos SET EmpresaID = :Emp, ProdutoID = :Prod, Codigo = :Cod, "
                                    "Descricao = :Desc, DescricaoBusca = :DescBusca, DescricaoOrdem = "
                                    "%1, Unidade = :Unid, STID = :ST, NCM = :NCM, ValorUnit = :Valor "
                                    "WHERE EmpresaID = :EmpLida AND ProdutoID = :ProdLido")
                         .arg(dialeto(banco).chaveOrdem(QStringLiteral(":DescOrdem"))));
  else
    consulta.prepare(
        QStringLiteral(
            "INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo, Descricao, DescricaoBusca, DescricaoOrdem, Unidade, "
            "STID, NCM, ValorUnit) VALUES (:Emp, :Prod, :Cod, :Desc, :DescBusca, %1, :Unid, :ST, "
            ":NCM, :Valor)")
            .arg(dialeto(banco).chaveOrdem(QStringLiteral(":DescOrdem"))));
  consulta.bindValue(QStringLiteral(":Emp"), produto.empresaID);
  consulta.bindValue(QStringLiteral(":Prod"), produto.produtoID);
  consulta.bindValue(QStringLiteral(":Cod"), textoOuNulo(produto.codigo));
  consulta.bindValue(QStringLiteral(":Desc"), textoOuNulo(produto.descricao));
  // The folded copy feeds DescricaoBusca, which the search filters on; an empty description stores
  // NULL in all three description columns.
  consulta.bindValue(QStringLiteral(":DescBusca"), textoOuNulo(DobraBusca(produto.descricao)));
  consulta.bindValue(QStringLiteral(":DescOrdem"), textoOuNulo(produto.descricao));
  consulta.bindValue(QStringLiteral(":Unid"), textoOuNulo(produto.unidade));
  consulta.bindValue(QStringLiteral(":ST"), textoOuNulo(produto.stid));
  consulta.bindValue(QStringLiteral(":NCM"), textoOuNulo(produto.ncm));
  // Stored as Dinheiro's raw integer, the form LeProduto reads back.
  consulta.bindValue(QStringLiteral(":Valor"), produto.valorUnit ? QVariant(produto.valorUnit->bruto()) : QVariant());
  if (editado) {
    consulta.bindValue(QStringLiteral(":EmpLida"), editado->empresa);
    consulta.bindValue(QStringLiteral(":ProdLido"), editado->produto);
  }
  return consulta.exec() || guardaErro(erro, consulta);
}

bool ExcluiProduto(const QSqlDatabase &banco, ChaveProduto chave, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("DELETE FROM Produtos WHERE EmpresaID = :Emp AND ProdutoID = :Prod"));
  consulta.bindValue(QStringLiteral(":Emp"), chave.empresa);
  consulta.bindValue(QStringLiteral(":Prod"), chave.produto);
  // Deleting a key that has no row still returns true.
  return consulta.exec() || guardaErro(erro, consulta);
}

// Checks in order that the company exists, that no other product of that company holds the code,
// and that the description is not blank; the first failure sets `recusa` and returns. `produto`
// comes back unchanged in the result.
ResultadoProduto ConfereProduto(const QSqlDatabase &banco, const Produto &produto,
                                std::optional<ChaveProduto> editado) {
  ResultadoProduto resultado;
  resultado.produto = produto;
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT 1 FROM Empresas WHERE EmpresaID = :Emp"));
  consulta.bindValue(QStringLiteral(":Emp"), produto.empresaID);
  if (!consulta.exec()) {
    guardaErro(&resultado.erro, consulta);
    resultado.recusa = RecusaProduto::ErroBanco;
    return resultado;
  }
  if (!consulta.next()) {
    resultado.recusa = RecusaProduto::EmpresaNaoCadastrada;
    return resultado;
  }
  // An empty code gives 0 here, so products without a code skip the uniqueness rule.
  const auto existente = LocalizaProduto(banco, produto.empresaID, produto.codigo, &resultado.erro);
  if (!existente) {
    resultado.recusa = RecusaProduto::ErroBanco;
    return resultado;
  }
  // A code belongs to one product of a company: a new product may not take it, nor may a changed one.
  if (*existente != 0 && editado != ChaveProduto{produto.empresaID, *existente}) {
    resultado.recusa = RecusaProduto::CodigoRepetido;
    return resultado;
  }
  if (produto.descricao.trimmed().isEmpty())
    resultado.recusa = RecusaProduto::SemDescricao;
  return resultado;
}

ResultadoProduto SalvaProduto(const QSqlDatabase &banco, Produto produto, std::optional<ChaveProduto> editado,
                              PerfilInstalacao perfil) {
  ResultadoProduto resultado = ConfereProduto(banco, produto, editado);
  if (!resultado.aceito())
    return resultado;
  // Each failure returns a copy of the result with the reason set; its `produto` is still the
  // typed one, since the assigned number and code are copied in only after a successful write.
  auto falha = [&resultado](RecusaProduto recusa) {
    resultado.recusa = recusa;
    return resultado;
  };
  // Numbered within the company at the moment of saving: a product moved to another company takes that
  // company's next number, so it never collides with one of its products.
  if (!editado || editado->empresa != produto.empresaID) {
    const auto numero = ProximoProdutoID(banco, produto.empresaID, &resultado.erro);
    if (!numero)
      return falha(RecusaProduto::ErroBanco);
    produto.produtoID = *numero;
  } else {
    // Same company while editing: the number read is kept, so the row keeps its key.
    produto.produtoID = editado->produto;
  }
  // Only a new product with an empty code gets one automatically; an edited product whose code was
  // cleared, or a product under another profile, is stored with a NULL code.
  if (!editado && produto.codigo.isEmpty() && CodigoAutomatico(perfil)) {
    const auto codigo = ProximoCodigoProduto(banco, produto.empresaID, &resultado.erro);
    if (!codigo)
      return falha(RecusaProduto::ErroBanco);
    produto.codigo = *codigo;
  }
  if (!GravaProduto(banco, produto, editado, &resultado.erro))
    // The database refuses a repeated code too (its UNIQUE index), should another program have taken it.
    return falha(codigoRecusado(resultado.erro) ? RecusaProduto::CodigoRepetido : RecusaProduto::ErroBanco);
  // Reported back with the number and code actually stored.
  resultado.produto = produto;
  return resultado;
}

// Scans the model's rows for the first whose EmpresaID equals the code; a code of 0 or less, a
// model lacking either column, or no match all give an empty string.
QString NomeEmpresa(const QSqlQueryModel &empresas, int empresa) {
  if (empresa <= 0)
    return {};
  const QSqlRecord campos = empresas.record();
  const int codigo = campos.indexOf(QStringLiteral("EmpresaID"));
  const int razao = campos.indexOf(QStringLiteral("RazaoSocial"));
  if (codigo < 0 || razao < 0)
    return {};
  for (int linha = 0; linha < empresas.rowCount(); ++linha)
    if (empresas.index(linha, codigo).data().toInt() == empresa)
      return empresas.index(linha, razao).data().toString();
  return {};
}

// The same list drives the SELECT and the set of sort columns PesquisaProdutos accepts.
QStringList ColunasPesquisaProdutos() {
  return {QStringLiteral("EmpresaID"), QStringLiteral("ProdutoID"), QStringLiteral("Codigo"),
          QStringLiteral("Descricao"), QStringLiteral("Unidade"),   QStringLiteral("STID")};
}

bool PesquisaProdutos(const QSqlDatabase &banco, const FiltroProdutos &filtro, QSqlQueryModel &modelo, QString *erro) {
  // Called with the table name before the search runs.
  completaCopiasBusca(banco, QStringLiteral("Produtos"));
  const QStringList colunas = ColunasPesquisaProdutos();
  QString sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM Produtos WHERE EmpresaID > 0");
  if (filtro.empresa)
    sql += QStringLiteral(" AND EmpresaID = :Emp");
  // The range is built even for an empty filter, but its condition and values are used only when
  // the description is filled.
  const FaixaBusca faixa = faixaBusca(QStringLiteral("DescricaoBusca"), QStringLiteral("Desc"), filtro.descricao);
  if (!filtro.descricao.isEmpty())
    sql += QStringLiteral(" AND ") + faixa.condicao;
  const CondicaoBusca codigo =
      dialeto(banco).inicioSemCaixa(QStringLiteral("Codigo"), QStringLiteral("Cod"), filtro.codigo);
  if (!filtro.codigo.isEmpty())
    sql += QStringLiteral(" AND ") + codigo.condicao;
  // Any order outside the result columns falls back to Descricao, so filtro.ordem never reaches
  // the SQL unchecked.
  const QString ordem = colunas.contains(filtro.ordem) ? filtro.ordem : QStringLiteral("Descricao");
  const bool numerica = ordem == u"EmpresaID" || ordem == u"ProdutoID";
  // Descricao sorts by the stored DescricaoOrdem key, other text columns through ordemAlfabetica,
  // and every order ends with EmpresaID, ProdutoID for a stable result.
  if (ordem == u"Descricao")
    sql += QStringLiteral(" ORDER BY DescricaoOrdem, EmpresaID, ProdutoID");
  else
    sql += QStringLiteral(" ORDER BY ") + (numerica ? ordem : dialeto(banco).ordemAlfabetica(ordem)) +
           QStringLiteral(", EmpresaID, ProdutoID");

  QSqlQuery consulta(banco);
  // The prepare result is kept and checked together with exec, so either failure returns false
  // with the query's error text.
  bool ok = consulta.prepare(sql);
  // Values are bound only for the conditions added above, matching the placeholders in the text.
  if (filtro.empresa)
    consulta.bindValue(QStringLiteral(":Emp"), *filtro.empresa);
  if (!filtro.descricao.isEmpty()) {
    consulta.bindValue(faixa.nomeInicio, faixa.inicio);
    consulta.bindValue(faixa.nomeFim, faixa.fim);
  }
  if (!filtro.codigo.isEmpty())
    consulta.bindValue(codigo.nome, codigo.valor);
  if (!ok || !consulta.exec())
    return guardaErro(erro, consulta);
  modelo.setQuery(std::move(consulta)); // its first page; the screen reads the rest
  return true;
}
