// Small notas, items and cupons for the tests of the notas folder.
#pragma once

#include "BancoTeste.h"
#include "notas/NotaFiscal.h"

// An item of `quantidade` units at `valor` (text with a decimal comma) and the rates given.
ItemNota item(int sequencia, double quantidade, const char *valor, double aliqICMS = 0, double percRed = 0,
              const char *valorIPI = "0", const char *st = "000");

// A saída nota of company 1, series 1, number `numero`, with one item, that passes every check of saving
// on any installation.
DocumentoNota documentoValido(int numero = 1);

// A cupom of the company's printer with items given as (Sequencia, quantity, unit value, unit discount,
// unit surcharge) in ten-thousandths.
struct ItemCupom {
  int sequencia;
  double quantidade;
  qint64 valor;
  qint64 desconto;
  qint64 acrescimo;
};
bool insereCupom(BancoTeste &banco, int empresa, int ecf, int coo, const QList<ItemCupom> &itens);
