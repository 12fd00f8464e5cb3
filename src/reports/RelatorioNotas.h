// The notas fiscais report: the notas of a period with their totals, one section per issuing company.
#pragma once

#include "reports/Relatorio.h"

#include <QSqlDatabase>

enum class OrdemNotas { Emissao, Nota };

struct FiltroNotas {
  int modelo = 0; // 1 or 2; 0 for every model
  QDate inicio;
  QDate fim;
  int empresa = 0;         // 0 for every company
  bool canceladas = false; // only the cancelled notas
  OrdemNotas ordem = OrdemNotas::Emissao;
};

struct LinhaNotaRelatorio {
  int empresaID = 0;
  QString empresa;
  QString cnpj;
  int modelo = 0;
  int serie = 0;
  int subSerie = 0;
  int notaFiscalID = 0;
  QString dataEmissao; // yyyy-MM-dd
  QString cliente;
  Dinheiro totProdutos; // the items' quantity × value, summed exactly and rounded once to the cent; 0 without items
  Dinheiro valorServ;
  // products − discount + freight + insurance + other expenses + ICMS substitution + IPI (empty counts as 0)
  Dinheiro totalGeral;
};

// The notas of the period (both dates included) by the filter, each company's notas together (by its code),
// within a company by issue date or by number.
LinhasRelatorio<LinhaNotaRelatorio> consultaRelatorioNotas(const QSqlDatabase &banco, const FiltroNotas &filtro);

// "RELATÓRIO DE NOTAS FISCAIS" (with " Modelo 1" or " Modelo 2"), one section per company with its totals.
DocumentoRelatorio documentoNotas(const FiltroNotas &filtro, const QList<LinhaNotaRelatorio> &linhas,
                                  const QDate &dataImpressao);
