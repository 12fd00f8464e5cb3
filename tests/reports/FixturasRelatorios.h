// The rows the report tests read, stored with SQL. March 2024:
// - company 1 ("Empresa 1"): model-1 nota 10 on the 5th (items 2 × 10,00 and twice 0,5 × 0,01, IPI 1,00, services
//   5,00: 21,01), model-2 nota 10 on the 5th (1 × 7,00), model-1 nota 11 on the 20th, cancelled and without items
//   (freight 10, insurance 2, other 3, ICMS ST 4, discount 1: 18,00); model-1 nota 12 in April;
// - company 2 ("Empresa 2"): model-1 nota 5 on the 10th (1 × 100,00);
// - cupons: company 1 printer 1 COO 100 on the 2nd (2 × (5,00 − 0,50 + 0,10), a cancelled item 1 × 1,00, discount
//   0,20: 10,00), printer 2 COO 100 on the 3rd, cancelled and without items (surcharge 3,00, discount 1,00: 2,00),
//   printer 1 COO 101 in April; company 2 printer 1 COO 7 on the 1st (1 × 50,00);
// - ECF documents: company 1 printer 1 RZ COO 200 printed on the 31st (1.000,00 gross, 25,00 cancelled), RZ
//   COO 201 printed on April 1st for March 31st, printer 2 LX COO 300 on the 10th (no amounts); company 2
//   printer 1 RZ COO 50 on the 15th (200,00 gross);
// - participants 1 Ana and 2 Bruno in São Paulo, 3 Carla in Rio de Janeiro, 4 Davi without municipality;
// - products of company 1: "002" Arroz, "001" Feijão, "003" açúcar; of company 2: "9" Sal.
#pragma once

#include "BancoTeste.h"

bool preparaRelatorios(BancoTeste &banco);
// `quantas` further model-1 notas of company 1 on March 25th, numbered from 1000.
bool acrescentaNotas(BancoTeste &banco, int quantas);
// The text of a PDF file as pdftotext lays it out (-layout); empty when it cannot be read.
QString textoPdf(const QString &arquivo);
