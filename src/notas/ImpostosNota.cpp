/*
 * Computes the nota's amounts in exact decimals. Doubles from the items (quantities, rates) become
 * Decimal once, products of mantissas are taken in __int128, and rounding happens only at the
 * points each function names, half to even. SomaExata carries a sum with no rounding until it is
 * read. RecalculaImpostos ties SomaImpostos, AtualizaTotalProdutos and CalculaTotalNota together
 * and writes the results into the nota.
 */
#include "notas/ImpostosNota.h"

#include "core/Formatacao.h"

#include <QStringList>
#include <algorithm>

namespace {

// 10 to the power; 1 for zero or a negative exponent.
__int128 potencia10(int expoente) {
  __int128 p = 1;
  while (expoente-- > 0)
    p *= 10;
  return p;
}

// A double that Decimal::deDouble cannot convert falls back to a default-constructed Decimal.
Decimal decimal(double valor) { return Decimal::deDouble(valor).value_or(Decimal{}); }

// An exact sum of decimals: mantissa × 10^-casas, widened to the largest scale seen.
struct SomaExata {
  __int128 mantissa = 0;
  int casas = 0;

  // Rescales to the larger scale first: 1.5 (15, 1) plus 0.25 (25, 2) makes the sum 150 at 2
  // decimals, then 175, i.e. 1.75.
  void soma(__int128 valor, int casasValor) {
    if (casasValor > casas) {
      mantissa *= potencia10(casasValor - casas);
      casas = casasValor;
    }
    mantissa += valor * potencia10(casas - casasValor);
  }
  // More decimals than held only scales up; fewer divides with half-to-even rounding: 175 at 2
  // decimals asked at 1 gives 17.5, rounded to 18, i.e. 1.8.
  qint64 arredondado(int casasResultado) const {
    if (casasResultado >= casas)
      return static_cast<qint64>(mantissa * potencia10(casasResultado - casas));
    return divideArredondando(mantissa, potencia10(casas - casasResultado), ArredondamentoNota);
  }
};

// 1 − reduction / 100 as an exact decimal.
Decimal fatorReducao(const Decimal &reducao) {
  // A reduction of 33.33 (3333, 2) gives 10^4 − 3333 = 6667 at 4 decimals, i.e. 0.6667 exactly.
  const int casas = reducao.casas + 2;
  return {static_cast<qint64>(potencia10(casas)) - reducao.mantissa, casas};
}

Dinheiro valor(const std::optional<Dinheiro> &v) { return v.value_or(Dinheiro()); }

} // namespace

Dinheiro TotalItem(double quantidade, Dinheiro valorUnitario) {
  return valorUnitario.vezes(decimal(quantidade), 4, ArredondamentoNota);
}

Dinheiro TotalItem(const ItemNota &item) { return TotalItem(item.quantidade, item.valor); }

Dinheiro ValorIPIItem(Dinheiro totalItem, double aliqIPI) {
  return totalItem.percentual(decimal(aliqIPI), 4, ArredondamentoNota);
}

std::optional<Dinheiro> TotalProdutos(const QList<ItemNota> &itens) {
  if (itens.isEmpty())
    return std::nullopt;
  SomaExata soma;
  for (const ItemNota &item : itens) {
    const Decimal q = decimal(item.quantidade);
    // Each product is kept exact at 4 + the quantity's decimals and rounded only once at the end,
    // so the result can differ from adding rounded TotalItem values.
    soma.soma(static_cast<__int128>(item.valor.bruto()) * q.mantissa, 4 + q.casas);
  }
  return Dinheiro::deBruto(soma.arredondado(4));
}

Dinheiro AtualizaTotalProdutos(const QList<ItemNota> &itens) { return TotalProdutos(itens).value_or(Dinheiro()); }

Dinheiro CalculaTotalNota(const NotaFiscal &nota, Dinheiro valorProdutos) {
  return valorProdutos + valor(nota.valorServSemICMS) + valor(nota.valorICMSSubs) + valor(nota.frete) +
         valor(nota.seguro) + valor(nota.outrasDespesas) + valor(nota.valorIPI) - valor(nota.desconto);
}

TotaisImpostos SomaImpostos(const QList<ItemNota> &itens) {
  TotaisImpostos totais;
  SomaExata quantidade;
  for (const ItemNota &item : itens) {
    // An item with a zero ICMS rate adds nothing to the ICMS base or value.
    if (item.aliqICMS != 0) {
      const Dinheiro total = TotalItem(item);
      const Decimal aliquota = decimal(item.aliqICMS);
      const double reducao = item.percRedICMS.value_or(0);
      if (reducao != 0) {
        const Decimal fator = fatorReducao(decimal(reducao));
        totais.baseICMS += total.vezes(fator, 2, ArredondamentoNota);
        // The ICMS comes from the reduced total at 4 decimals, not from the base already rounded
        // to 2.
        totais.valorICMS += total.vezes(fator, 4, ArredondamentoNota).percentual(aliquota, 4, ArredondamentoNota);
      } else {
        totais.baseICMS += total;
        totais.valorICMS += total.percentual(aliquota, 4, ArredondamentoNota);
      }
    }
    totais.valorIPI += item.valorIPI;
    const Decimal q = decimal(item.quantidade);
    quantidade.soma(q.mantissa, q.casas);
  }
  // The summed quantities are rounded once, half to even: 2.5 gives 2.
  totais.quantidade = static_cast<int>(quantidade.arredondado(0));
  return totais;
}

void RecalculaImpostos(DocumentoNota &documento, PerfilInstalacao perfil) {
  const TotaisImpostos totais = SomaImpostos(documento.itens);
  NotaFiscal &nota = documento.nota;
  nota.baseICMS = totais.baseICMS;
  nota.valorICMS = totais.valorICMS;
  nota.valorIPI = totais.valorIPI;
  // On other installations only the three tax fields change; QuantVolumes and the invoice are left
  // as they are.
  if (perfil != PerfilInstalacao::A)
    return;
  nota.quantVolumes = totais.quantidade;
  if (!documento.fatura)
    documento.fatura = FaturaNota{};
  // Runs after the nota's ValorIPI was written above, so the new IPI total enters the nota's
  // total.
  documento.fatura->valor = CalculaTotalNota(nota, AtualizaTotalProdutos(documento.itens));
}

QString TotaisSituacaoTributaria(const QList<ItemNota> &itens) {
  Dinheiro total000;
  Dinheiro total060;
  for (const ItemNota &item : itens) {
    // Only situations exactly "000" or "060" count; a total of zero or less gives no line.
    if (item.st == u"000")
      total000 += TotalItem(item);
    else if (item.st == u"060")
      total060 += TotalItem(item);
  }
  QStringList linhas;
  const QString mascara = QStringLiteral("###,###,###,###0.00");
  if (total000 > Dinheiro())
    linhas << QStringLiteral("Total da Sit. Tributária 000: ") + FormataNumero(total000, mascara);
  if (total060 > Dinheiro())
    linhas << QStringLiteral("Total da Sit. Tributária 060: ") + FormataNumero(total060, mascara);
  return linhas.join(u'\n');
}

void aplicaTotaisSituacao(DocumentoNota &documento, PerfilInstalacao perfil) {
  if (perfil == PerfilInstalacao::B)
    documento.nota.infoComplementares = TotaisSituacaoTributaria(documento.itens);
}
