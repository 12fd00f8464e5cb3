// The products of each company: reading, numbering, the rules of saving and the search, shared by the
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

// On a database error a function returns nullopt or false with the database's text in `erro` (when given);
// the caller shows it (caption "Erro").

// Every stored product's key, ordered by company and number.
std::optional<QList<ChaveProduto>> IndiceProdutos(const QSqlDatabase &banco, QString *erro = nullptr);
// The stored product; nullopt when there is none (or on an error).
std::optional<Produto> LeProduto(const QSqlDatabase &banco, ChaveProduto chave, QString *erro = nullptr);
// The number of the product of `empresa` whose code is `codigo`, compared without regard to case; 0 when there
// is none (an empty code never matches).
std::optional<int> LocalizaProduto(const QSqlDatabase &banco, int empresa, const QString &codigo,
                                   QString *erro = nullptr);
// The next ProdutoID of a company: its highest plus one, 1 for the first.
std::optional<int> ProximoProdutoID(const QSqlDatabase &banco, int empresa, QString *erro = nullptr);
// The next automatic code of a company: its highest code made only of digits, as a number, plus one; "1" for none.
std::optional<QString> ProximoCodigoProduto(const QSqlDatabase &banco, int empresa, QString *erro = nullptr);
// Installations A and B number new products' codes themselves; elsewhere the user types them.
bool CodigoAutomatico(PerfilInstalacao perfil);

// Stores a new product (`editado` empty) or the changes to the product `editado`, as given: no rule is checked
// but the database's own (SalvaProduto checks them).
bool GravaProduto(const QSqlDatabase &banco, const Produto &produto, std::optional<ChaveProduto> editado,
                  QString *erro = nullptr);
bool ExcluiProduto(const QSqlDatabase &banco, ChaveProduto chave, QString *erro = nullptr);

// Why a product is not saved, in the order the rules are checked.
enum class RecusaProduto {
  Nenhuma,
  EmpresaNaoCadastrada, // its company does not exist
  CodigoRepetido,       // another product of the company has that code (without regard to case)
  SemDescricao,         // the description is empty or blank
  ErroBanco,            // the database's text is in `erro`
};
struct ResultadoProduto {
  RecusaProduto recusa = RecusaProduto::Nenhuma;
  Produto produto; // as stored, with its number and code, when saved
  QString erro;
  bool aceito() const { return recusa == RecusaProduto::Nenhuma; }
};
// The rules a product typed for a new record (`editado` empty) or for the record `editado` must meet; the
// number and the automatic code are not checked (SalvaProduto gives them).
ResultadoProduto ConfereProduto(const QSqlDatabase &banco, const Produto &produto, std::optional<ChaveProduto> editado);
// Checks the rules and stores the product. A new product, or one moved to another company, takes that company's
// next ProdutoID (so it never collides with one of its products); a changed one keeps its number. A new product
// without a code takes the company's next automatic code where `perfil` numbers codes (CodigoAutomatico).
ResultadoProduto SalvaProduto(const QSqlDatabase &banco, Produto produto, std::optional<ChaveProduto> editado,
                              PerfilInstalacao perfil);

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
bool PesquisaProdutos(const QSqlDatabase &banco, const FiltroProdutos &filtro, QSqlQueryModel &modelo,
                      QString *erro = nullptr);
