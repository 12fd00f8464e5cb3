// The statement behind the nota search dialogs: filters bound as values, the chosen sort column.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

struct FiltroPesquisaNotas {
  int modelo = 1;
  QString cliente;                 // the participant's name starts with it
  QString empresa;                 // the company's name starts with it
  std::optional<int> notaFiscalID; // the number
  std::optional<int> tipo;         // 0 entrada, 1 saída (model 1 only)
};

// The sort field the dialogs start with.
inline const QString OrdemInicialPesquisaNotas = QStringLiteral("NF.RazaoSocial");

// The result columns, in the order the grid shows them, then the hidden key columns. Model 1:
// NotaFiscalID, RazaoSocial, Empresa, TipoNota, Serie; model 2: NotaFiscalID, Empresa, RazaoSocial, Serie.
// Both end with EmpresaID, Modelo, SubSerie (and TipoNota for model 2).
int colunasVisiveisPesquisaNotas(int modelo);

// Runs the search; the sort field is one of the result columns' names (or "NF.RazaoSocial"), any other
// falls back to the participant's name. False with the database's text in *erro.
bool pesquisaNotas(const QSqlDatabase &banco, const FiltroPesquisaNotas &filtro, const QString &ordem,
                   QSqlQuery &consulta, QString *erro = nullptr);
