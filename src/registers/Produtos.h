// The products of each company: reading, numbering, the code checks, saving and the search, shared by the
// product register, its search dialog and the document screens that look products up by code.
#pragma once

#include "core/Configuracao.h"
#include "core/Dinheiro.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class QSqlQueryModel;

struct ChaveProduto {
  int empresa = 0;
  int produto = 0;
  bool operator==(const ChaveProduto &) const = default;
};

struct Produto {
  int empresaID = 0;
  int produtoID = 0;
  QString codigo; // empty is stored as null
  QString descricao;
  QString unidade;
  QString stid; // empty: no tax situation
  QString ncm;
  std::optional<Dinheiro> valorUnit;

  ChaveProduto chave() const { return {empresaID, produtoID}; }
};

// Database errors are shown with their own text (caption "Erro") and the function returns nullopt or false.

// Every stored product's key, ordered by company and number.
std::optional<QList<ChaveProduto>> IndiceProdutos(const QSqlDatabase &banco);
// The stored product; nullopt when there is none (or after an error).
std::optional<Produto> LeProduto(const QSqlDatabase &banco, ChaveProduto chave);
// The number of the product of `empresa` whose code is `codigo`; 0 when there is none (an empty code never matches).
std::optional<int> LocalizaProduto(const QSqlDatabase &banco, int empresa, const QString &codigo);
// The next ProdutoID of a company: its highest plus one, 1 for the first.
std::optional<int> ProximoProdutoID(const QSqlDatabase &banco, int empresa);
// The next automatic code of a company: its highest code made only of digits, as a number, plus one; "1" for none.
std::optional<QString> ProximoCodigoProduto(const QSqlDatabase &banco, int empresa);
// Installations A and B number new products' codes themselves; elsewhere the user types them.
bool CodigoAutomatico(PerfilInstalacao perfil);

// Stores a new product (`editado` empty) or the changes to the product `editado`.
bool GravaProduto(const QSqlDatabase &banco, const Produto &produto, std::optional<ChaveProduto> editado);
bool ExcluiProduto(const QSqlDatabase &banco, ChaveProduto chave);

// The company's RazaoSocial in the shared company list; empty when the code is not there.
QString NomeEmpresa(const QSqlQueryModel &empresas, int empresa);

// The filters of the product search; texts match the start of the column, literally.
struct FiltroProdutos {
  std::optional<int> empresa;
  QString descricao;
  QString codigo;
  QString ordem = QStringLiteral("Descricao"); // one of the result's columns
};
// The result columns, in order: EmpresaID, ProdutoID, Codigo, Descricao, Unidade, STID.
QStringList ColunasPesquisaProdutos();
// Runs the search into `modelo` (every row fetched).
bool PesquisaProdutos(const QSqlDatabase &banco, const FiltroProdutos &filtro, QSqlQueryModel &modelo);
