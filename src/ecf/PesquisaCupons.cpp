/*
 * Builds and runs the statement behind the cupom search dialog. Each filter that is filled adds
 * one condition to the statement and binds its value, and both steps test the same fields, so the
 * placeholders and the bound values always match. Companies match by a start range on their search
 * column. Customers match through the database dialect's start condition. The sort column chosen
 * in the grid comes first, and the cupom key breaks ties. The prepared query is returned open in
 * `consulta`.
 */
#include "ecf/PesquisaCupons.h"

#include "core/Busca.h"

#include <QSqlError>
#include <QStringList>

namespace {

// Maps a grid column name to its ORDER BY expression. "COO" itself, "EmpresaID", "ECF" and any
// unknown name all end up on CF.COO. The customer's name is sorted through the dialect's own
// alphabetical expression, and the company is sorted by its stored order column.
QString expressaoOrdem(const Dialeto &motor, const QString &ordem) {
  if (ordem == u"NroSerie")
    return QStringLiteral("EE.NroSerie");
  if (ordem == u"RazaoSocial")
    return motor.ordemAlfabetica(QStringLiteral("CF.RazaoSocial"));
  if (ordem == u"Empresa")
    return QStringLiteral("E.RazaoSocialOrdem");
  return QStringLiteral("CF.COO");
}

} // namespace

bool pesquisaCupons(const QSqlDatabase &banco, const FiltroPesquisaCupons &filtro, const QString &ordem,
                    QSqlQuery &consulta, QString *erro) {
  // Runs before the statement is built, because the company filter reads the Empresas search
  // columns.
  completaCopiasBusca(banco, QStringLiteral("Empresas"));
  QStringList sql{
      QStringLiteral("SELECT EE.NroSerie AS NroSerie, CF.COO AS COO, CF.RazaoSocial AS RazaoSocial, "
                     "E.RazaoSocial AS Empresa, CF.EmpresaID AS EmpresaID, CF.ECFEmpresaID AS ECFEmpresaID, "
                     "COALESCE(EC.Marca, '') || ' - ' || COALESCE(EC.Modelo, '') AS ECF"),
      QStringLiteral("FROM CuponsFiscais CF LEFT JOIN Empresas E ON CF.EmpresaID = E.EmpresaID"),
      QStringLiteral("LEFT JOIN ECFsEmpresas EE ON CF.EmpresaID = EE.EmpresaID AND CF.ECFEmpresaID = EE.ECFEmpresaID"),
      QStringLiteral("LEFT JOIN ECFs EC ON EC.ECFID = EE.ECFID"), QStringLiteral("WHERE CF.EmpresaID IS NOT NULL")};
  // Built even when the filter is empty. Its condition and its values are used only when
  // `filtro.empresa` has text.
  const FaixaBusca empresa =
      faixaBusca(QStringLiteral("E.RazaoSocialBusca"), QStringLiteral("Empresa"), filtro.empresa);
  if (!filtro.nroSerie.isEmpty())
    sql << QStringLiteral("AND EE.NroSerie = :Serie");
  if (filtro.coo)
    sql << QStringLiteral("AND CF.COO = :COO");
  const CondicaoBusca cliente =
      dialeto(banco).inicioSemCaixa(QStringLiteral("CF.RazaoSocial"), QStringLiteral("Cliente"), filtro.cliente);
  if (!filtro.cliente.isEmpty())
    sql << QStringLiteral("AND ") + cliente.condicao;
  if (!filtro.empresa.isEmpty())
    sql << QStringLiteral("AND ") + empresa.condicao;
  // The key columns follow the chosen column, so rows that tie on it keep a fixed order between
  // runs.
  sql << QStringLiteral("ORDER BY ") + expressaoOrdem(dialeto(banco), ordem) +
             QStringLiteral(", CF.EmpresaID, CF.ECFEmpresaID, CF.COO");

  consulta = QSqlQuery(banco);
  // Scrollable, so the grid can move back as well as forward through the result.
  consulta.setForwardOnly(false);
  bool ok = consulta.prepare(sql.join(u'\n'));
  if (ok) {
    if (!filtro.nroSerie.isEmpty())
      consulta.bindValue(QStringLiteral(":Serie"), filtro.nroSerie);
    if (filtro.coo)
      consulta.bindValue(QStringLiteral(":COO"), *filtro.coo);
    if (!filtro.cliente.isEmpty())
      consulta.bindValue(cliente.nome, cliente.valor);
    if (!filtro.empresa.isEmpty()) {
      consulta.bindValue(empresa.nomeInicio, empresa.inicio);
      consulta.bindValue(empresa.nomeFim, empresa.fim);
    }
    ok = consulta.exec();
  }
  // A failed prepare or exec both report the query's last error.
  if (!ok && erro)
    *erro = consulta.lastError().text();
  return ok;
}
