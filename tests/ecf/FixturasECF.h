// The day of 5 November 2016 of company 1's printer 1, as the ECF file tests use it, and the tools around it:
// a signing key made by the openssl command line, the file read back, the signature checked by openssl.
#pragma once

#include "ecf/ArquivoECF.h"

#include <QByteArray>
#include <QString>

class BancoTeste;

// Company 1 with printer 1 (a Bematech, serial BE050875610000012345) and its tax codes 01T1800 and 02T0700;
// on 05/11/2016 two cupons (COO 101 and the cancelled 102), a relatório gerencial, a comprovante de crédito, a
// leitura X and the redução Z; on 04/11/2016 only the previous redução Z.
bool preparaDiaECF(BancoTeste &banco);

// The request for that printer with E00's constants of the expected files.
PedidoECF pedidoECF(const QDate &inicio, const QDate &fim, const QString &arquivoChave);

// Writes a new 1024-bit key (and its public half, `publica`) with the openssl command line.
bool criaChaveOpenSSL(const QString &privada, const QString &publica, int bits = 1024);
// True when `openssl dgst -md5 -verify` accepts the hexadecimal signature over `conteudo`.
bool assinaturaConfere(const QByteArray &conteudo, const QByteArray &hex, const QString &publica);

QByteArray leArquivo(const QString &caminho);
QByteArray esperadoECF(const QString &nome);
