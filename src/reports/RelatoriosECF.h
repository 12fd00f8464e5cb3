// The cupons fiscais report and the ECF documents report of a period, one section per company.
#pragma once

#include "reports/Relatorio.h"

#include <QSqlDatabase>
#include <optional>

struct FiltroCupons {
  QDate inicio;
  QDate fim;
  int empresa = 0;         // 0 for every company
  bool canceladas = false; // only the cancelled cupons
};

struct LinhaCupomRelatorio {
  int empresaID = 0;
  QString empresa;
  QString cnpj;
  int ecfEmpresaID = 0;
  int coo = 0;
  QString cliente;
  QString dataEmissao; // yyyy-MM-dd
  // The items' (value − unit discount + unit surcharge) × quantity, cancelled items included, less the
  // discount plus the surcharge, summed exactly and rounded once to the cent (empty values count as 0).
  Dinheiro totalGeral;
};

// The cupons issued in the period (both days included), each company's together, within it by issue date.
LinhasRelatorio<LinhaCupomRelatorio> consultaRelatorioCupons(const QSqlDatabase &banco, const FiltroCupons &filtro);
DocumentoRelatorio documentoCupons(const FiltroCupons &filtro, const QList<LinhaCupomRelatorio> &linhas,
                                   const QDate &dataImpressao);

struct FiltroDocumentos {
  QDate inicio;
  QDate fim;
  int empresa = 0;       // 0 for every company
  QString tipoDocumento; // the kind's Sigla; empty for every kind
};

struct LinhaDocumentoRelatorio {
  int empresaID = 0;
  QString empresa;
  QString cnpj;
  QString ecf; // "Marca - Modelo"
  QString nroSerie;
  int coo = 0;
  QString dataFinal;     // yyyy-MM-dd, the day the document was printed
  QString dataMovimento; // yyyy-MM-dd
  QString tipoDocumento; // the kind's description
  std::optional<Dinheiro> vendaBrutaDiaria;
  Dinheiro cancelamentoICMS; // 0 when empty
  Dinheiro total;            // gross sales − ICMS cancellations, each empty one counting as 0
};

// The documents printed in the period (by DataFinal, both days included), by company, serial number, day and time.
LinhasRelatorio<LinhaDocumentoRelatorio> consultaRelatorioDocumentos(const QSqlDatabase &banco,
                                                                     const FiltroDocumentos &filtro);
DocumentoRelatorio documentoDocumentos(const FiltroDocumentos &filtro, const QList<LinhaDocumentoRelatorio> &linhas,
                                       const QDate &dataImpressao);
