/*
 * Reads next free codes and lookup values from the database through prepared queries. Table and
 * column names that are placed into the SQL text are first checked against an identifier pattern,
 * and values travel as bound parameters. Each next-code function asks for the highest value plus
 * one and runs it through proximo. Every function reports a failed execution as nullopt, with the
 * driver's text copied into erro when it is given.
 */
#include "core/FuncoesBanco.h"

#include "core/Dialeto.h"
#include "core/Texto.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

void guardaErro(QString *erro, const QSqlQuery &consulta) {
  if (erro)
    *erro = consulta.lastError().text();
}

bool identificadorValido(const QString &nome) {
  // Anchored with \z, so the whole name must match; only such names are spliced into
  // ProximoCodigo's SQL.
  static const QRegularExpression forma(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\z"));
  return forma.match(nome).hasMatch();
}

std::optional<int> proximo(QSqlQuery &consulta, QString *erro) {
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return std::nullopt;
  }
  // An aggregate returns one row even over no rows, so next() is not checked; COALESCE turns an
  // empty MAX into 1.
  consulta.next();
  return consulta.value(0).toInt();
}

} // namespace

std::optional<int> ProximoCodigo(const QSqlDatabase &banco, const QString &tabela, const QString &coluna,
                                 const QString &colunaFiltro, const QVariant &valorFiltro, QString *erro) {
  // A filter column of "1" leaves out both the WHERE clause and its binding, so every row counts:
  // codes 3 and 7 give 8.
  const bool semFiltro = colunaFiltro == u"1";
  if (!identificadorValido(tabela) || !identificadorValido(coluna) ||
      (!semFiltro && !identificadorValido(colunaFiltro))) {
    if (erro)
      *erro = QStringLiteral("Nome de tabela ou coluna inválido.");
    return std::nullopt;
  }
  QString sql = QStringLiteral("SELECT COALESCE(MAX(%1) + 1, 1) AS UltCod FROM %2").arg(coluna, tabela);
  if (!semFiltro)
    sql += QStringLiteral(" WHERE %1 = :valor").arg(colunaFiltro);
  QSqlQuery consulta(banco);
  consulta.prepare(sql);
  if (!semFiltro)
    consulta.bindValue(QStringLiteral(":valor"), valorFiltro);
  return proximo(consulta, erro);
}

std::optional<int> ProximoNumeroNF(const QSqlDatabase &banco, int empresa, int modelo, int serie, int subSerie,
                                   QString *erro) {
  QSqlQuery consulta(banco);
  // Numbers are counted separately for each company, model, series and sub-series; the first nota
  // of a new combination gets 1.
  consulta.prepare(QStringLiteral("SELECT COALESCE(MAX(NotaFiscalID) + 1, 1) AS UltCod FROM NotasFiscais "
                                  "WHERE EmpresaID = :Emp AND Modelo = :Modelo AND Serie = :Serie "
                                  "AND SubSerie = :SubSerie"));
  consulta.bindValue(QStringLiteral(":Emp"), empresa);
  consulta.bindValue(QStringLiteral(":Modelo"), modelo);
  consulta.bindValue(QStringLiteral(":Serie"), serie);
  consulta.bindValue(QStringLiteral(":SubSerie"), subSerie);
  return proximo(consulta, erro);
}

std::optional<int> ProximoCOO(const QSqlDatabase &banco, int empresa, int ecf, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT COALESCE(MAX(COO) + 1, 1) AS UltCod FROM CuponsFiscais "
                                  "WHERE EmpresaID = :Emp AND ECFEmpresaID = :ECF"));
  consulta.bindValue(QStringLiteral(":Emp"), empresa);
  consulta.bindValue(QStringLiteral(":ECF"), ecf);
  return proximo(consulta, erro);
}

std::optional<Municipio> PreencheMunicipio(const QSqlDatabase &banco, int codigo, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT Nome, UF FROM Municipios WHERE MunicipioID = :codigo"));
  consulta.bindValue(QStringLiteral(":codigo"), codigo);
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return std::nullopt;
  }
  // A code with no row is not an error: it gives empty name and UF, unlike a failed query.
  if (!consulta.next())
    return Municipio{};
  return Municipio{consulta.value(0).toString(), consulta.value(1).toString()};
}

std::optional<int> CodigoMunicipio(const QSqlDatabase &banco, const QString &nome, const QString &uf, QString *erro) {
  QSqlQuery consulta(banco);
  const Dialeto &motor = dialeto(banco);
  // The dialect writes each case-insensitive comparison from the column and the placeholder that
  // is bound just below.
  consulta.prepare(QStringLiteral("SELECT MunicipioID FROM Municipios WHERE %1 AND %2")
                       .arg(motor.igualSemCaixa(QStringLiteral("Nome"), QStringLiteral(":nome")),
                            motor.igualSemCaixa(QStringLiteral("UF"), QStringLiteral(":uf"))));
  consulta.bindValue(QStringLiteral(":nome"), nome);
  consulta.bindValue(QStringLiteral(":uf"), uf);
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return std::nullopt;
  }
  return consulta.next() ? consulta.value(0).toInt() : 0;
}

std::optional<QString> DescricaoCFOP(const QSqlDatabase &banco, const QString &cfop, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT Descricao FROM CFOP WHERE CFOPID = :cfop"));
  consulta.bindValue(QStringLiteral(":cfop"), cfop);
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return std::nullopt;
  }
  return consulta.next() ? consulta.value(0).toString() : QString();
}

QString FormataCFOP(const QString &texto) {
  const QString digitos = SomenteNumeros(texto);
  // The first digit, a point, then the next three; further digits are dropped: "51020" gives
  // "5.102".
  return digitos.left(1) + u'.' + digitos.mid(1, 3);
}

std::optional<bool> ValidaCFOP(const QSqlDatabase &banco, const QString &texto, int tipo, QString *erro) {
  QString sql = QStringLiteral("SELECT CFOPID FROM CFOP WHERE CFOPID = :cfop");
  // The first character of the stored code picks the direction: tipo 1 accepts 1 to 3, tipo 0
  // accepts 5 to 7, and any other tipo adds no condition.
  if (tipo == 1)
    sql += QStringLiteral(" AND CAST(substr(CFOPID, 1, 1) AS INTEGER) IN (1, 2, 3)");
  else if (tipo == 0)
    sql += QStringLiteral(" AND CAST(substr(CFOPID, 1, 1) AS INTEGER) IN (5, 6, 7)");
  QSqlQuery consulta(banco);
  consulta.prepare(sql);
  // The typed text is bound in FormataCFOP's "d.ddd" form, which is the form CFOPID is compared
  // against.
  consulta.bindValue(QStringLiteral(":cfop"), FormataCFOP(texto));
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return std::nullopt;
  }
  // Returns true when a row exists and false when none does; only a failed execution gives
  // nullopt.
  return consulta.next();
}
