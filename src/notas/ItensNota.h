// The items of a model-1 nota held in memory: the rules of adding one, its sequence number, the CFOP
// proposed for a product, the product lookup and the copy of a cupom fiscal's items.
#pragma once

#include "core/Configuracao.h"
#include "core/Dinheiro.h"
#include "notas/ImpostosNota.h"
#include "notas/NotaFiscal.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The largest Sequencia among the items plus 1; 1 when there is none.
int ProximaSequencia(const QList<ItemNota> &itens);

// Installations A and B print at most this many items on their forms.
inline constexpr int LimiteItensPerfil = 16;

// The checks of adding an item that come before the required entry fields: a company on the nota,
// an NCM empty or of 8 characters, and the item limit of installations A and B.
Resultado<void> verificaInclusaoItem(const DocumentoNota &documento, PerfilInstalacao perfil, const QString &ncm);
// Appends the item with the next sequence number; returns that number.
int incluiItem(DocumentoNota &documento, ItemNota item);

// The kind ValidaCFOP expects for a nota's Tipo: an entrada (0) takes CFOPs 1 to 3, a saída 5 to 7.
int tipoValidaCFOP(int tipoNota);
// The CFOP proposed for a product: "5.405"/"5.102" for a recipient in SP, "6.404"/"6.102" elsewhere,
// the first of each pair for situation "060" (the CFOP table has no 6.405: an interstate sale of goods whose
// tax was already retained by substitution is 6.404).
QString CFOPPadrao(const QString &uf, const QString &stid);

// What a model-2 nota proposes for a product: the CFOP as above, with a recipient without state taken as
// in SP, and the revenue type (3 for situation "060", otherwise 1).
struct PropostaProdutoMod2 {
  QString cfop;
  int tipoReceita = 1;
};
PropostaProdutoMod2 propostaProdutoMod2(const QString &uf, const QString &stid);

// A model-2 item's total: quantity × unit value to the cent (half to even); the nota's total is the sum of
// the item totals as shown, less the discount.
Dinheiro TotalItemMod2(const ItemNota &item);
Dinheiro TotalNotaMod2(const DocumentoNota &documento);

struct ProdutoNota {
  QString codigo;
  QString descricao;
  QString unidade;
  QString stid;
  QString ncm;
  std::optional<Dinheiro> valorUnit;
};
// The company's product with that code; nullopt when there is none (or on a database error, with its
// text in *erro).
std::optional<ProdutoNota> BuscaProduto(const QSqlDatabase &banco, const QString &codigo, int empresa,
                                        QString *erro = nullptr);

// Appends the items of the company's cupons with that COO (on any ECF) to the nota: unit value net of the
// unit discount plus the unit surcharge, situation "000", Simples 1, ICMS and IPI 0. An item keeps the
// cupom's Sequencia unless the nota already has it; then it takes the next free number. Returns how many
// were copied, nullopt (text in *erro) on a database error, when nothing is appended.
std::optional<int> copiaItensCupom(const QSqlDatabase &banco, DocumentoNota &documento, qint64 coo,
                                   QString *erro = nullptr);
