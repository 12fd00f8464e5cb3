// The statement behind the cupom search dialog: filters bound as values, the chosen sort column.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

struct FiltroPesquisaCupons {
  QString nroSerie;       // the printer's serial number, exactly
  std::optional<int> coo; // the COO
  QString cliente;        // the customer's name starts with it
  QString empresa;        // the company's name starts with it
};

// The sort field the dialog starts with.
inline const QString OrdemInicialPesquisaCupons = QStringLiteral("CF.COO");

// Result columns in the grid's order: NroSerie, COO, RazaoSocial, Empresa; then the hidden EmpresaID,
// ECFEmpresaID and ECF ("Marca - Modelo").
inline constexpr int ColunasVisiveisPesquisaCupons = 4;

// Runs the search; the sort field is one of the result columns' names (or "CF.COO"), any other falls back to
// the COO. Names are matched by their start without regard to case, taken literally (no wildcards). False
// with the database's text in *erro.
bool pesquisaCupons(const QSqlDatabase &banco, const FiltroPesquisaCupons &filtro, const QString &ordem,
                    QSqlQuery &consulta, QString *erro = nullptr);
