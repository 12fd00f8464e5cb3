// Notas stored with SQL for the REDF tests: the months of March (model 1), April (cancelled notas)
// and May (model 2) of company 1, whose expected files are written by hand in esperados/.
#pragma once

#include "BancoTeste.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// Inserts a row; the columns not given take the defaults of a model-1 nota of company 1, series 1.
bool insereNota(BancoTeste &banco, QVariantMap campos);
bool insereItem(BancoTeste &banco, QVariantMap campos);
bool insereParcela(BancoTeste &banco, QVariantMap campos);

// Company 1 (CNPJ 33.000.167/0001-01) and company 2.
bool preparaEmpresas(BancoTeste &banco);
// March 2024, model 1: notas 12 (four items, three CFOPs 5.102 and one 5.405), 15 (no items, on the 20th)
// and 31 (cancelled, series 2); around them notas that no file of March may list.
bool preparaMarco(BancoTeste &banco);
// April 2024, model 1: only the cancelled notas 40, 41 and 42.
bool preparaAbril(BancoTeste &banco);
// May 2024, model 2: notas 6, 7 (3 × 0,333, two parcels) and 8 (no items); a cancelled one left out.
bool preparaMaio(BancoTeste &banco);

// The bytes of a file of esperados/.
QByteArray esperado(const QString &nome);
QByteArray leArquivo(const QString &caminho);
