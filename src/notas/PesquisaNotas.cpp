/*
 * Builds and runs the search query of the notas list for one model, leaving its rows in the
 * caller's QSqlQuery. It first calls completaCopiasBusca for NotasFiscais and Empresas. It then
 * writes the SELECT with the column order of that model and adds a filter line only for each
 * filled field. It binds the same placeholders under the same conditions and sorts by the chosen
 * column, then by the full key.
 */
#include "notas/PesquisaNotas.h"

#include "core/Busca.h"
#include "core/Texto.h"

#include <QSqlError>
#include <QStringList>

namespace {

// Names compare as a Brazilian dictionary orders them, without regard to case.
QString expressaoOrdem(const Dialeto &motor, const QString &ordem) {
  if (ordem == u"NotaFiscalID")
    return QStringLiteral("NF.NotaFiscalID");
  if (ordem == u"Empresa")
    return QStringLiteral("E.RazaoSocialOrdem");
  if (ordem == u"TipoNota")
    return QStringLiteral("TipoNota");
  if (ordem == u"Serie")
    return QStringLiteral("NF.Serie");
  // Any other ordem, including an unknown name, sorts by the client's search name through the
  // dialect's alphabetical ordering.
  return motor.ordemAlfabetica(QStringLiteral("NF.RazaoSocialBusca"));
}

} // namespace

// These counts match the leading columns of the SELECT: model 1 has number, client, company, type
// and series; model 2 has number, company, client and series.
int colunasVisiveisPesquisaNotas(int modelo) { return modelo == 1 ? 5 : 4; }

bool pesquisaNotas(const QSqlDatabase &banco, const FiltroPesquisaNotas &filtro, const QString &ordem,
                   QSqlQuery &consulta, QString *erro) {
  completaCopiasBusca(banco, QStringLiteral("NotasFiscais"));
  completaCopiasBusca(banco, QStringLiteral("Empresas"));
  const QString tipoNota = QStringLiteral("CASE WHEN NF.Tipo = 0 THEN 'E' ELSE 'S' END AS TipoNota");
  QStringList sql;
  if (filtro.modelo == 1)
    sql << QStringLiteral("SELECT NF.NotaFiscalID AS NotaFiscalID, NF.RazaoSocial AS RazaoSocial, "
                          "E.RazaoSocial AS Empresa, ") +
               tipoNota + QStringLiteral(", NF.Serie AS Serie, ");
  else
    sql << QStringLiteral("SELECT NF.NotaFiscalID AS NotaFiscalID, E.RazaoSocial AS Empresa, "
                          "NF.RazaoSocial AS RazaoSocial, NF.Serie AS Serie, ");
  // Both branches end with ", ", so the key columns join the last piece and come after the visible
  // columns.
  sql.last() += QStringLiteral("NF.EmpresaID AS EmpresaID, NF.Modelo AS Modelo, NF.SubSerie AS SubSerie");
  // Model 2 puts TipoNota after the key columns, beyond its four visible ones.
  if (filtro.modelo != 1)
    sql.last() += QStringLiteral(", ") + tipoNota;
  sql << QStringLiteral("FROM NotasFiscais NF LEFT JOIN Empresas E ON NF.EmpresaID = E.EmpresaID")
      << QStringLiteral("WHERE NF.Modelo = :Modelo");

  // Both ranges are built even for empty filters, but they are added and bound only when their
  // text is not empty.
  const FaixaBusca cliente =
      faixaBusca(QStringLiteral("NF.RazaoSocialBusca"), QStringLiteral("Cliente"), filtro.cliente);
  const FaixaBusca empresa =
      faixaBusca(QStringLiteral("E.RazaoSocialBusca"), QStringLiteral("Empresa"), filtro.empresa);
  const QString linhaCliente = QStringLiteral("AND ") + cliente.condicao;
  const QString linhaNumero = QStringLiteral("AND NF.NotaFiscalID = :NF");
  const QString linhaEmpresa = QStringLiteral("AND ") + empresa.condicao;
  // Only model 1 filters by type; model 2 ignores filtro.tipo.
  if (filtro.modelo == 1) {
    if (!filtro.cliente.isEmpty())
      sql << linhaCliente;
    if (filtro.notaFiscalID)
      sql << linhaNumero;
    if (!filtro.empresa.isEmpty())
      sql << linhaEmpresa;
    if (filtro.tipo)
      sql << QStringLiteral("AND NF.Tipo = :Tipo");
  } else {
    if (!filtro.empresa.isEmpty())
      sql << linhaEmpresa;
    if (!filtro.cliente.isEmpty())
      sql << linhaCliente;
    if (filtro.notaFiscalID)
      sql << linhaNumero;
  }
  sql << QStringLiteral("ORDER BY ") + expressaoOrdem(dialeto(banco), ordem) +
             QStringLiteral(", NF.EmpresaID, NF.NotaFiscalID, NF.Serie, NF.SubSerie");

  consulta = QSqlQuery(banco);
  // A scrollable result, so the list can move backwards as well as forwards.
  consulta.setForwardOnly(false);
  bool ok = consulta.prepare(sql.join(u'\n'));
  if (ok) {
    consulta.bindValue(QStringLiteral(":Modelo"), filtro.modelo);
    if (!filtro.cliente.isEmpty()) {
      consulta.bindValue(cliente.nomeInicio, cliente.inicio);
      consulta.bindValue(cliente.nomeFim, cliente.fim);
    }
    if (filtro.notaFiscalID)
      consulta.bindValue(QStringLiteral(":NF"), *filtro.notaFiscalID);
    if (!filtro.empresa.isEmpty()) {
      consulta.bindValue(empresa.nomeInicio, empresa.inicio);
      consulta.bindValue(empresa.nomeFim, empresa.fim);
    }
    // The model check matters because model 2 never adds :Tipo to the SQL.
    if (filtro.modelo == 1 && filtro.tipo)
      consulta.bindValue(QStringLiteral(":Tipo"), *filtro.tipo);
    ok = consulta.exec();
  }
  // The query is replaced even on failure, and *erro gets the text only when a pointer was passed.
  if (!ok && erro)
    *erro = consulta.lastError().text();
  return ok;
}
