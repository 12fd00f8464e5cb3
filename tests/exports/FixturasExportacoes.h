// Notas and cupons stored with SQL for the accounting-export tests; the expected files of esperados/ were laid
// out by hand, field by field, from these rows.
#pragma once

#include "BancoTeste.h"

#include <QByteArray>
#include <QString>

// Company 1 ("Comércio Modelo / Filial Ltda", not under Simples Nacional, printer 1) and company 2.
// March 2024 of company 1: model-1 notas 10 (discount over 7 % and 12 %, a line break in its text), 11 (a CPF,
// another state, other expenses without an 18 % group, services with ISS), 12 (other expenses, discount and an
// 18 % group, a reduced base, IPI and ICMS ST), 13 (cancelled, no document), 14 (incoming, a return 5.202),
// model-2 nota 5 of series 2 and cupons 100 and 101 (102 cancelled); April: only cupom 103.
// Company 2: a model-1 nota 10 in April with a large item and a model-2 nota in March.
bool preparaExportacoes(BancoTeste &banco);

QByteArray esperadoExportacao(const QString &nome);
QByteArray leArquivoExportado(const QString &caminho);
