// The amounts of a model-1 nota computed from its items: item totals, products value, ICMS base and
// value, IPI, the nota's total and the totals by tax situation. Every rounding is half to even.
#pragma once

#include "core/Configuracao.h"
#include "core/Dinheiro.h"
#include "notas/NotaFiscal.h"

#include <QList>
#include <QString>
#include <optional>

inline constexpr Arredondamento ArredondamentoNota = Arredondamento::MeioParaPar;

// Quantity × unit value, rounded to 4 decimals.
Dinheiro TotalItem(double quantidade, Dinheiro valor);
Dinheiro TotalItem(const ItemNota &item);
// The IPI of an entry row: total × rate / 100, rounded to 4 decimals.
Dinheiro ValorIPIItem(Dinheiro totalItem, double aliqIPI);

// TOTALPROD: the sum of quantity × unit value over the items, rounded once to 4 decimals; nullopt
// without items.
std::optional<Dinheiro> TotalProdutos(const QList<ItemNota> &itens);
// VALOR DOS PRODUTOS: TOTALPROD, 0 without items.
Dinheiro AtualizaTotalProdutos(const QList<ItemNota> &itens);
// VALOR TOTAL DA NOTA: products + services without ICMS + ICMS substitution + freight + insurance +
// other expenses + IPI − discount.
Dinheiro CalculaTotalNota(const NotaFiscal &nota, Dinheiro valorProdutos);

struct TotaisImpostos {
  Dinheiro baseICMS;
  Dinheiro valorICMS;
  Dinheiro valorIPI;
  int quantidade = 0; // sum of the quantities, rounded to a whole number
};
// Walks the items: an item with an ICMS rate adds its base (reduced and rounded to 2 decimals when it has
// a reduction) and its ICMS (4 decimals); every item adds its IPI and its quantity.
TotaisImpostos SomaImpostos(const QList<ItemNota> &itens);
// Writes the totals into the nota: BaseICMS, ValorICMS, ValorIPI; on installation A also QuantVolumes
// and the invoice's value (the nota's total), creating the invoice row when there is none.
void RecalculaImpostos(DocumentoNota &documento, PerfilInstalacao perfil);

// The additional data written on installation B when saving: a line per situation 000 and 060 whose
// items sum above 0, "Total da Sit. Tributária 000: 1.234,50"; empty when there is neither.
QString TotaisSituacaoTributaria(const QList<ItemNota> &itens);
// Installation B replaces the additional data by those lines; other installations keep them.
void aplicaTotaisSituacao(DocumentoNota &documento, PerfilInstalacao perfil);
