// The participants report (by municipality) and the products report (of one company).
#pragma once

#include "reports/Relatorio.h"

#include <QSqlDatabase>

// A municipality where some participant lives: its IBGE code and "Nome - UF".
struct MunicipioRelatorio {
  int municipioID = 0;
  QString nome;
};

// Every distinct municipality of the participants, by name; participants without one are left out (they cannot
// be chosen). Empty with the database's text in `erro` when the query fails.
QList<MunicipioRelatorio> municipiosParticipantes(const QSqlDatabase &banco, QString *erro = nullptr);

inline const QString MensagemSelecioneMunicipio = QStringLiteral("Selecione um município!");

struct LinhaPessoaRelatorio {
  int pessoaID = 0;
  QString nome;
  QString endereco; // "Rua X, 12 ": the street, ", ", the number
  QString bairro;
  QString municipio; // "Nome - UF"
  QString telefone;
  QString ie;
  QString cpfCnpj;
};

// The participants of the municipalities given (by code), by their code.
LinhasRelatorio<LinhaPessoaRelatorio> consultaRelatorioPessoas(const QSqlDatabase &banco, const QList<int> &municipios);
DocumentoRelatorio documentoPessoas(const QList<LinhaPessoaRelatorio> &linhas, const QDate &dataImpressao);

enum class OrdemProdutos { Codigo, Descricao };

inline const QString MensagemSelecioneEmpresaProdutos =
    QStringLiteral("Selecione a empresa que deseja imprimir o relatório.");

struct LinhaProdutoRelatorio {
  QString empresa;
  QString cnpj;
  QString codigo;
  QString descricao;
  QString unidade;
};

LinhasRelatorio<LinhaProdutoRelatorio> consultaRelatorioProdutos(const QSqlDatabase &banco, int empresa,
                                                                 OrdemProdutos ordem);
DocumentoRelatorio documentoProdutos(const QList<LinhaProdutoRelatorio> &linhas, const QDate &dataImpressao);
