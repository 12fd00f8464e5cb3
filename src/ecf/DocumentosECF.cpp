/*
 * Reads, writes, deletes, indexes and searches rows of DocumentosECF, each keyed by company,
 * printer and COO. Dates go to the database as "yyyy-MM-dd" text, times as "HH:mm:ss" text and
 * money as the raw integer of Dinheiro; empty text, invalid dates and absent optionals are bound
 * as NULL, and loading reverses each conversion. Saving runs in a transaction that first deletes
 * the row under the key the document was loaded with, then inserts it again. The search builds its
 * SQL from the filled filters into a scrollable query owned by the caller.
 */
#include "ecf/DocumentosECF.h"

#include "core/Busca.h"
#include "core/Transacao.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>
#include <utility>

namespace {

// carregaDocumentoECF parses with these same formats, so changing one without the other makes
// loaded dates and times invalid.
const QString FormatoData = QStringLiteral("yyyy-MM-dd");
const QString FormatoHora = QStringLiteral("HH:mm:ss");
// The placeholders :Emp, :ECF and :COO are the ones executaNaChave binds, so every statement using
// this condition must run through it.
const QString CondicaoChave = QStringLiteral("EmpresaID = :Emp AND ECFEmpresaID = :ECF AND COO = :COO");

// Empty text, an invalid date or time and an absent optional all become a null QVariant, which
// binds as SQL NULL.
QVariant texto(const QString &valor) { return valor.isEmpty() ? QVariant() : QVariant(valor); }
QVariant data(const QDate &valor) { return valor.isValid() ? QVariant(valor.toString(FormatoData)) : QVariant(); }
QVariant hora(const QTime &valor) { return valor.isValid() ? QVariant(valor.toString(FormatoHora)) : QVariant(); }
// Money is stored as the integer from bruto() and read back with Dinheiro::deBruto in leDinheiro.
QVariant dinheiro(const std::optional<Dinheiro> &valor) { return valor ? QVariant(valor->bruto()) : QVariant(); }
QVariant opcional(const std::optional<int> &valor) { return valor ? QVariant(*valor) : QVariant(); }

// A NULL column gives nullopt rather than zero, so an absent amount stays distinct from 0.
std::optional<Dinheiro> leDinheiro(const QSqlRecord &r, const char *nome) {
  const QVariant v = r.value(QLatin1String(nome));
  return v.isNull() ? std::nullopt : std::optional(Dinheiro::deBruto(v.toLongLong()));
}
std::optional<int> leInteiro(const QSqlRecord &r, const char *nome) {
  const QVariant v = r.value(QLatin1String(nome));
  return v.isNull() ? std::nullopt : std::optional(v.toInt());
}

// Always returns false, so callers can write `return falha(...)`; the text is copied only when
// erro is given.
bool falha(const QSqlQuery &consulta, QString *erro) {
  if (erro)
    *erro = consulta.lastError().text();
  return false;
}

// When resultado is given the statement runs on it, so the caller can read its rows; otherwise it
// runs on a local query that is discarded on return.
bool executaNaChave(const QSqlDatabase &banco, const QString &sql, const ChaveDocumentoECF &chave, QString *erro,
                    QSqlQuery *resultado = nullptr) {
  QSqlQuery local(banco);
  QSqlQuery &consulta = resultado ? *resultado : local;
  if (!consulta.prepare(sql))
    return falha(consulta, erro);
  consulta.bindValue(QStringLiteral(":Emp"), chave.empresaID);
  consulta.bindValue(QStringLiteral(":ECF"), chave.ecfEmpresaID);
  consulta.bindValue(QStringLiteral(":COO"), chave.coo);
  // falha runs only when exec fails, and its false becomes the result.
  return consulta.exec() || falha(consulta, erro);
}

// Any other name, the empty one included, orders by COO. Only the document type goes through the
// dialect's alphabetical ordering.
QString expressaoOrdem(const Dialeto &motor, const QString &ordem) {
  if (ordem == u"NroSerie")
    return QStringLiteral("EE.NroSerie");
  if (ordem == u"Empresa")
    return QStringLiteral("E.RazaoSocialOrdem");
  if (ordem == u"TipoDocumento")
    return motor.ordemAlfabetica(QStringLiteral("TC.Descricao"));
  return QStringLiteral("DCF.COO");
}

} // namespace

// "RZ" shows six fields, "CC" shows GNF and CDC, "RG" shows GNF and GRG, and any other sigla shows
// only GNF.
QStringList camposDoTipoDocumento(const QString &sigla) {
  if (sigla == u"RZ")
    return {QStringLiteral("dtMovimento"),   QStringLiteral("txtCRZ"),        QStringLiteral("txtCRO"),
            QStringLiteral("txtTotalGeral"), QStringLiteral("txtVendaBruta"), QStringLiteral("txtCancelamento")};
  if (sigla == u"CC")
    return {QStringLiteral("txtGNF"), QStringLiteral("txtCDC")};
  if (sigla == u"RG")
    return {QStringLiteral("txtGNF"), QStringLiteral("txtGRG")};
  return {QStringLiteral("txtGNF")};
}

// These nine names are exactly the union of the lists in camposDoTipoDocumento.
QStringList camposPorTipoDocumento() {
  return {QStringLiteral("dtMovimento"),   QStringLiteral("txtGNF"),        QStringLiteral("txtGRG"),
          QStringLiteral("txtCDC"),        QStringLiteral("txtCRZ"),        QStringLiteral("txtCRO"),
          QStringLiteral("txtTotalGeral"), QStringLiteral("txtVendaBruta"), QStringLiteral("txtCancelamento")};
}

// The test is a case-sensitive prefix match on the shown type text.
bool enterNoGNFGrava(const QString &textoTipo) { return textoTipo.startsWith(u"LX") || textoTipo.startsWith(u"MF"); }

// Returns nullopt both when no row matches and when the query fails; only a failure sets *erro.
// The key fields come from chave, not from the row.
std::optional<DocumentoECF> carregaDocumentoECF(const QSqlDatabase &banco, const ChaveDocumentoECF &chave,
                                                QString *erro) {
  QSqlQuery consulta(banco);
  if (!executaNaChave(banco, QStringLiteral("SELECT * FROM DocumentosECF WHERE ") + CondicaoChave, chave, erro,
                      &consulta) ||
      !consulta.next())
    return std::nullopt;
  const QSqlRecord r = consulta.record();
  DocumentoECF d;
  d.empresaID = chave.empresaID;
  d.ecfEmpresaID = chave.ecfEmpresaID;
  d.coo = chave.coo;
  d.denominacao = r.value(QStringLiteral("Denominacao")).toString();
  // A NULL or unparsable column gives an invalid QDate or QTime, which data() and hora() write
  // back as NULL.
  d.dataMovimento = QDate::fromString(r.value(QStringLiteral("DataMovimento")).toString(), FormatoData);
  d.dataFinal = QDate::fromString(r.value(QStringLiteral("DataFinal")).toString(), FormatoData);
  d.horaFinal = QTime::fromString(r.value(QStringLiteral("HoraFinal")).toString(), FormatoHora);
  d.gnf = leInteiro(r, "GNF");
  d.grg = leInteiro(r, "GRG");
  d.cdc = leInteiro(r, "CDC");
  d.crz = leInteiro(r, "CRZ");
  d.cro = leInteiro(r, "CRO");
  d.totalGeral = leDinheiro(r, "TotalGeral");
  d.vendaBrutaDiaria = leDinheiro(r, "VendaBrutaDiaria");
  d.cancelamentoICMS = leDinheiro(r, "CancelamentoICMS");
  return d;
}

bool gravaDocumentoECF(const QSqlDatabase &banco, const DocumentoECF &d,
                       const std::optional<ChaveDocumentoECF> &original, QString *erro) {
  // Every step below runs inside this transaction, and each early return leaves it uncommitted.
  Transacao transacao(banco);
  if (!transacao.iniciada()) {
    if (erro)
      *erro = transacao.erro();
    return false;
  }
  // For a loaded document, the row under its original key is deleted first, so a changed COO,
  // company or printer moves the row instead of duplicating it. For a new document nothing is
  // deleted, and an existing key makes the insert fail.
  if (original &&
      !executaNaChave(banco, QStringLiteral("DELETE FROM DocumentosECF WHERE ") + CondicaoChave, *original, erro))
    return false;
  QSqlQuery consulta(banco);
  if (!consulta.prepare(QStringLiteral(
          "INSERT INTO DocumentosECF (EmpresaID, ECFEmpresaID, COO, Denominacao, DataMovimento, DataFinal, "
          "HoraFinal, GNF, GRG, CDC, CRZ, CRO, TotalGeral, VendaBrutaDiaria, CancelamentoICMS) VALUES (:Emp, :ECF, "
          ":COO, :Den, :DataMov, :DataFinal, :Hora, :GNF, :GRG, :CDC, :CRZ, :CRO, :TG, :VB, :Canc)")))
    return falha(consulta, erro);
  // A missing company or printer goes as NULL, so that the database refuses it with its own message.
  consulta.bindValue(QStringLiteral(":Emp"), d.empresaID ? QVariant(d.empresaID) : QVariant());
  consulta.bindValue(QStringLiteral(":ECF"), d.ecfEmpresaID ? QVariant(d.ecfEmpresaID) : QVariant());
  // COO is bound as it is, 0 included.
  consulta.bindValue(QStringLiteral(":COO"), d.coo);
  consulta.bindValue(QStringLiteral(":Den"), texto(d.denominacao));
  consulta.bindValue(QStringLiteral(":DataMov"), data(d.dataMovimento));
  consulta.bindValue(QStringLiteral(":DataFinal"), data(d.dataFinal));
  consulta.bindValue(QStringLiteral(":Hora"), hora(d.horaFinal));
  consulta.bindValue(QStringLiteral(":GNF"), opcional(d.gnf));
  consulta.bindValue(QStringLiteral(":GRG"), opcional(d.grg));
  consulta.bindValue(QStringLiteral(":CDC"), opcional(d.cdc));
  consulta.bindValue(QStringLiteral(":CRZ"), opcional(d.crz));
  consulta.bindValue(QStringLiteral(":CRO"), opcional(d.cro));
  consulta.bindValue(QStringLiteral(":TG"), dinheiro(d.totalGeral));
  consulta.bindValue(QStringLiteral(":VB"), dinheiro(d.vendaBrutaDiaria));
  consulta.bindValue(QStringLiteral(":Canc"), dinheiro(d.cancelamentoICMS));
  if (!consulta.exec())
    return falha(consulta, erro);
  if (!transacao.commit()) {
    if (erro)
      *erro = transacao.erro();
    return false;
  }
  return true;
}

// Runs without a transaction. Deleting a key with no row still returns true.
bool excluiDocumentoECF(const QSqlDatabase &banco, const ChaveDocumentoECF &chave, QString *erro) {
  return executaNaChave(banco, QStringLiteral("DELETE FROM DocumentosECF WHERE ") + CondicaoChave, chave, erro);
}

// Gives true when a row matches and false when none does; nullopt means the query itself failed.
std::optional<bool> existeDocumentoECF(const QSqlDatabase &banco, const ChaveDocumentoECF &chave, QString *erro) {
  QSqlQuery consulta(banco);
  if (!executaNaChave(banco, QStringLiteral("SELECT 1 FROM DocumentosECF WHERE ") + CondicaoChave, chave, erro,
                      &consulta))
    return std::nullopt;
  return consulta.next();
}

// Orders by company, then final date and time, then printer and COO, so navigation walks a
// company's documents in time order. On a failed query defineChaves is not called.
bool IndiceDocumentosECF::carrega(const QSqlDatabase &banco, QString *erro) {
  QSqlQuery consulta(banco);
  if (!consulta.exec(QStringLiteral("SELECT EmpresaID, ECFEmpresaID, COO FROM DocumentosECF "
                                    "ORDER BY EmpresaID, DataFinal, HoraFinal, ECFEmpresaID, COO")))
    return falha(consulta, erro);
  QList<ChaveDocumentoECF> chaves;
  while (consulta.next())
    chaves.append({consulta.value(0).toInt(), consulta.value(1).toInt(), consulta.value(2).toInt()});
  defineChaves(std::move(chaves));
  return true;
}

// With repetition and a previous document, only the company and printer are carried over; every
// other field starts at its default.
DocumentoECF novoDocumentoECF(const DocumentoECF *anterior, bool repetirDados) {
  DocumentoECF documento;
  if (repetirDados && anterior) {
    documento.empresaID = anterior->empresaID;
    documento.ecfEmpresaID = anterior->ecfEmpresaID;
  }
  return documento;
}

// Missing make, model or serial parts become empty text, and the LEFT JOIN keeps printers without
// an ECFs row. On failure the list comes back empty with text in *erro, so an empty list alone
// does not signal an error.
QList<ECFDocumento> ecfsDoDocumentoECF(const QSqlDatabase &banco, int empresa, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT EE.ECFEmpresaID, COALESCE(E.Marca, '') || ' - ' || COALESCE(E.Modelo, '') "
                                  "|| ' - ' || COALESCE(EE.NroSerie, '') "
                                  "FROM ECFsEmpresas EE LEFT JOIN ECFs E ON EE.ECFID = E.ECFID "
                                  "WHERE EE.EmpresaID = :Emp ORDER BY EE.ECFEmpresaID"));
  consulta.bindValue(QStringLiteral(":Emp"), empresa);
  QList<ECFDocumento> lista;
  if (!consulta.exec()) {
    falha(consulta, erro);
    return lista;
  }
  while (consulta.next())
    lista.append({consulta.value(0).toInt(), consulta.value(1).toString()});
  return lista;
}

// The query is made scrollable. Each filter adds its condition only when filled, and the same
// tests decide the bindings further down, so the two blocks must change together.
bool pesquisaDocumentosECF(const QSqlDatabase &banco, const FiltroPesquisaDocumentosECF &filtro, const QString &ordem,
                           QSqlQuery &consulta, QString *erro) {
  completaCopiasBusca(banco, QStringLiteral("Empresas"));
  QStringList sql{
      QStringLiteral("SELECT EE.NroSerie AS NroSerie, DCF.COO AS COO, E.RazaoSocial AS Empresa, "
                     "TC.Descricao AS TipoDocumento, DCF.EmpresaID AS EmpresaID, DCF.ECFEmpresaID AS ECFEmpresaID, "
                     "COALESCE(EC.Marca, '') || ' - ' || COALESCE(EC.Modelo, '') AS ECF"),
      QStringLiteral("FROM DocumentosECF DCF LEFT JOIN Empresas E ON DCF.EmpresaID = E.EmpresaID"),
      QStringLiteral(
          "LEFT JOIN ECFsEmpresas EE ON DCF.EmpresaID = EE.EmpresaID AND DCF.ECFEmpresaID = EE.ECFEmpresaID"),
      QStringLiteral("LEFT JOIN ECFs EC ON EC.ECFID = EE.ECFID"),
      QStringLiteral("LEFT JOIN TiposDocumento TC ON DCF.Denominacao = TC.Sigla"),
      QStringLiteral("WHERE DCF.EmpresaID IS NOT NULL")};
  // Always computed, but its condition and bounds are used only when filtro.empresa is not empty.
  const FaixaBusca empresa =
      faixaBusca(QStringLiteral("E.RazaoSocialBusca"), QStringLiteral("Empresa"), filtro.empresa);
  if (!filtro.nroSerie.isEmpty())
    sql << QStringLiteral("AND EE.NroSerie = :Serie");
  if (filtro.coo)
    sql << QStringLiteral("AND DCF.COO = :COO");
  if (!filtro.sigla.isEmpty())
    sql << QStringLiteral("AND DCF.Denominacao = :Sigla");
  if (!filtro.empresa.isEmpty())
    sql << QStringLiteral("AND ") + empresa.condicao;
  // The key columns follow the chosen order so that ties sort the same way each time; for example,
  // "Empresa" sorts by E.RazaoSocialOrdem, DCF.EmpresaID, DCF.ECFEmpresaID, DCF.COO.
  sql << QStringLiteral("ORDER BY ") + expressaoOrdem(dialeto(banco), ordem) +
             QStringLiteral(", DCF.EmpresaID, DCF.ECFEmpresaID, DCF.COO");

  // Assigning a new query drops whatever result the caller's consulta held before.
  consulta = QSqlQuery(banco);
  consulta.setForwardOnly(false);
  bool ok = consulta.prepare(sql.join(u'\n'));
  if (ok) {
    if (!filtro.nroSerie.isEmpty())
      consulta.bindValue(QStringLiteral(":Serie"), filtro.nroSerie);
    if (filtro.coo)
      consulta.bindValue(QStringLiteral(":COO"), *filtro.coo);
    if (!filtro.sigla.isEmpty())
      consulta.bindValue(QStringLiteral(":Sigla"), filtro.sigla);
    if (!filtro.empresa.isEmpty()) {
      consulta.bindValue(empresa.nomeInicio, empresa.inicio);
      consulta.bindValue(empresa.nomeFim, empresa.fim);
    }
    ok = consulta.exec();
  }
  if (!ok && erro)
    *erro = consulta.lastError().text();
  return ok;
}

// Returns empty when the COO is free. A loaded document whose key is unchanged counts as free
// without a query, and a database error also counts as free, so the save reports the database's
// reason. The COO is padded to six digits, so 42 shows as "000042".
QString cooOcupadoDocumentoECF(const QSqlDatabase &banco, const DocumentoECF &documento,
                               const std::optional<ChaveDocumentoECF> &original) {
  const ChaveDocumentoECF chave = documento.chave();
  if (original && *original == chave)
    return {};
  const auto existe = existeDocumentoECF(banco, chave);
  if (!existe || !*existe)
    return {};
  return QStringLiteral("Já existe um Documento com o COO %1 neste ECF!\n\nInforme o COO deste documento.")
      .arg(documento.coo, 6, 10, QLatin1Char('0'));
}
