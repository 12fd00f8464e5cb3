/*
 * Loads, saves, deletes and checks fiscal cupons kept in three tables: the CuponsFiscais header,
 * its ProdutosCF items and its FormasPagtoCF payments, all keyed by company, printer
 * (ECFEmpresaID) and COO. The helpers in the unnamed namespace turn fields into bound values, with
 * empty text and invalid dates stored as NULL, read them back, and build the keyed queries and
 * INSERTs. Saving runs inside one Transacao, which deletes the rows under the old key and then
 * inserts the header, items and payments before committing. Totals come from the items and each
 * item's rounding mode. The checks at the end give the screen a Recusa that names the field to
 * focus.
 */
#include "ecf/CupomFiscal.h"

#include "core/FuncoesBanco.h"
#include "core/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <utility>

namespace {

using Coluna = std::pair<QString, QVariant>;

// Dates and times are stored as text in these formats, and carregaCupom parses them back with the
// same ones. CondicaoChave is shared by every keyed query; ligaChave fills its three placeholders.
const QString FormatoData = QStringLiteral("yyyy-MM-dd");
const QString FormatoHora = QStringLiteral("HH:mm:ss");
const QString CondicaoChave = QStringLiteral("EmpresaID = :Emp AND ECFEmpresaID = :ECF AND COO = :COO");

// An empty string is stored as NULL, and leTexto reads NULL back as an empty string, so the two
// round-trip.
QVariant texto(const QString &valor) { return valor.isEmpty() ? QVariant() : QVariant(valor); }
// An invalid date or time is stored as NULL; reading it back fails to parse and gives an invalid
// value again.
QVariant data(const QDate &valor) { return valor.isValid() ? QVariant(valor.toString(FormatoData)) : QVariant(); }
QVariant hora(const QTime &valor) { return valor.isValid() ? QVariant(valor.toString(FormatoHora)) : QVariant(); }
// Money goes to the database as its raw integer from bruto(), and leDinheiro rebuilds it with
// deBruto from a long long.
QVariant dinheiro(Dinheiro valor) { return QVariant(valor.bruto()); }
QVariant dinheiro(const std::optional<Dinheiro> &valor) { return valor ? dinheiro(*valor) : QVariant(); }
QVariant opcional(const std::optional<int> &valor) { return valor ? QVariant(*valor) : QVariant(); }

QString leTexto(const QSqlRecord &r, const char *nome) { return r.value(QLatin1String(nome)).toString(); }
std::optional<Dinheiro> leDinheiro(const QSqlRecord &r, const char *nome) {
  const QVariant v = r.value(QLatin1String(nome));
  // A NULL column gives nullopt, so a missing discount stays distinct from a zero one.
  return v.isNull() ? std::nullopt : std::optional(Dinheiro::deBruto(v.toLongLong()));
}
std::optional<int> leInteiro(const QSqlRecord &r, const char *nome) {
  const QVariant v = r.value(QLatin1String(nome));
  return v.isNull() ? std::nullopt : std::optional(v.toInt());
}

// Always returns false, so a caller can write `return falha(...)`. erro may be null.
bool falha(const QSqlQuery &consulta, QString *erro) {
  if (erro)
    *erro = consulta.lastError().text();
  return false;
}

void ligaChave(QSqlQuery &consulta, const ChaveCupom &chave) {
  consulta.bindValue(QStringLiteral(":Emp"), chave.empresaID);
  consulta.bindValue(QStringLiteral(":ECF"), chave.ecfEmpresaID);
  consulta.bindValue(QStringLiteral(":COO"), chave.coo);
}

// When resultado is given, the caller's query runs the statement so it can step through the rows
// afterwards. Otherwise a local query runs it and is discarded. The `||` calls falha only when
// exec fails.
bool executaNaChave(const QSqlDatabase &banco, const QString &sql, const ChaveCupom &chave, QString *erro,
                    QSqlQuery *resultado = nullptr) {
  QSqlQuery local(banco);
  QSqlQuery &consulta = resultado ? *resultado : local;
  if (!consulta.prepare(sql))
    return falha(consulta, erro);
  ligaChave(consulta, chave);
  return consulta.exec() || falha(consulta, erro);
}

// Each column gets a placeholder of its own name. For the key columns this builds "INSERT INTO t
// (EmpresaID, ECFEmpresaID, COO) VALUES (:EmpresaID, :ECFEmpresaID, :COO)". Column and table names
// come from the literal lists of the callers here.
bool insere(const QSqlDatabase &banco, const QString &tabela, const QList<Coluna> &colunas, QString *erro) {
  QStringList nomes, marcas;
  for (const auto &[nome, valor] : colunas) {
    nomes << nome;
    marcas << u':' + nome;
  }
  QSqlQuery consulta(banco);
  if (!consulta.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")))))
    return falha(consulta, erro);
  for (const auto &[nome, valor] : colunas)
    consulta.bindValue(u':' + nome, valor);
  return consulta.exec() || falha(consulta, erro);
}

// The three key columns, placed first in the row of every one of the three tables.
QList<Coluna> colunasChave(const ChaveCupom &c) {
  return {{QStringLiteral("EmpresaID"), c.empresaID},
          {QStringLiteral("ECFEmpresaID"), c.ecfEmpresaID},
          {QStringLiteral("COO"), c.coo}};
}

// Cancelada is written as 1 or 0, and carregaCupom counts only 1 as cancelled.
QList<Coluna> colunasCupom(const CupomFiscal &c) {
  return colunasChave(c.chave()) + QList<Coluna>{{QStringLiteral("CCF"), opcional(c.ccf)},
                                                 {QStringLiteral("GNF"), opcional(c.gnf)},
                                                 {QStringLiteral("ContabilID"), opcional(c.contabilID)},
                                                 {QStringLiteral("DataEmissao"), data(c.dataEmissao)},
                                                 {QStringLiteral("HoraEmissao"), hora(c.horaEmissao)},
                                                 {QStringLiteral("RazaoSocial"), texto(c.razaoSocial)},
                                                 {QStringLiteral("Endereco"), texto(c.endereco)},
                                                 {QStringLiteral("Numero"), opcional(c.numero)},
                                                 {QStringLiteral("CNPJCPF"), texto(c.cnpjCpf)},
                                                 {QStringLiteral("InscEst"), texto(c.inscEst)},
                                                 {QStringLiteral("Desconto"), dinheiro(c.desconto)},
                                                 {QStringLiteral("Acrescimo"), dinheiro(c.acrescimo)},
                                                 {QStringLiteral("Cancelada"), c.cancelada ? 1 : 0}};
}

// The next number is the highest in use plus one, not the count plus one, so gaps never lead to a
// repeat. Sequences 1, 2, 5 give 6; an empty list gives 1.
template <class Linha> int proximaSequencia(const QList<Linha> &linhas) {
  int maior = 0;
  for (const Linha &l : linhas)
    maior = std::max(maior, l.sequencia);
  return maior + 1;
}

} // namespace

// The item total is (unit value − unit discount + unit surcharge) × quantity at 2 decimals. A
// ModoOperacao of "T" truncates; any other value, empty included, uses MeioParaPar. For example,
// 10.00 − 0.50 + 0 with quantity 3 gives 28.50. A quantity that Decimal cannot take falls back to
// a default Decimal.
Dinheiro TotalItemCupom(double quantidade, Dinheiro valor, Dinheiro desconto, Dinheiro acrescimo,
                        const QString &modoOperacao) {
  const auto q = Decimal::deDouble(quantidade).value_or(Decimal{});
  const Arredondamento modo = modoOperacao == u"T" ? Arredondamento::Truncar : Arredondamento::MeioParaPar;
  return (valor - desconto + acrescimo).vezes(q, 2, modo);
}

// An absent unit discount or surcharge counts as a zero Dinheiro.
Dinheiro TotalItemCupom(const ProdutoCupom &item) {
  return TotalItemCupom(item.quantidade, item.valor, item.descontoUnitario.value_or(Dinheiro()),
                        item.acrescimoUnitario.value_or(Dinheiro()), item.modoOperacao);
}

// Adds up every item in the list exactly as given.
Dinheiro TotalProdutosCupom(const QList<ProdutoCupom> &itens) {
  Dinheiro total;
  for (const ProdutoCupom &item : itens)
    total += TotalItemCupom(item);
  return total;
}

// The header's discount and surcharge apply once to the sum of the items, and an absent one counts
// as zero.
Dinheiro TotalCupom(const DocumentoCupom &documento) {
  return TotalProdutosCupom(documento.itens) - documento.cupom.desconto.value_or(Dinheiro()) +
         documento.cupom.acrescimo.value_or(Dinheiro());
}

// Numbers the item after the highest sequence in use, appends it, and returns the number it got.
int incluiItemCupom(DocumentoCupom &documento, ProdutoCupom item) {
  item.sequencia = proximaSequencia(documento.itens);
  documento.itens.append(std::move(item));
  return documento.itens.last().sequencia;
}

int incluiPagamentoCupom(DocumentoCupom &documento, PagamentoCupom pagamento) {
  pagamento.sequencia = proximaSequencia(documento.pagamentos);
  documento.pagamentos.append(std::move(pagamento));
  return documento.pagamentos.last().sequencia;
}

// One QSqlQuery serves all three selects in turn. The result is nullopt on a database error, and
// also when no header row exists; in that case *erro is left untouched. The key fields are copied
// from `chave` rather than read from the row.
std::optional<DocumentoCupom> carregaCupom(const QSqlDatabase &banco, const ChaveCupom &chave, QString *erro) {
  QSqlQuery consulta(banco);
  if (!executaNaChave(banco, QStringLiteral("SELECT * FROM CuponsFiscais WHERE ") + CondicaoChave, chave, erro,
                      &consulta) ||
      !consulta.next())
    return std::nullopt;
  DocumentoCupom d;
  const QSqlRecord r = consulta.record();
  CupomFiscal &c = d.cupom;
  c.empresaID = chave.empresaID;
  c.ecfEmpresaID = chave.ecfEmpresaID;
  c.coo = chave.coo;
  c.ccf = leInteiro(r, "CCF");
  c.gnf = leInteiro(r, "GNF");
  c.contabilID = leInteiro(r, "ContabilID");
  // NULL or unparsable text gives an invalid date or time, which campoVazioCupom reports as empty.
  c.dataEmissao = QDate::fromString(leTexto(r, "DataEmissao"), FormatoData);
  c.horaEmissao = QTime::fromString(leTexto(r, "HoraEmissao"), FormatoHora);
  c.razaoSocial = leTexto(r, "RazaoSocial");
  c.endereco = leTexto(r, "Endereco");
  c.numero = leInteiro(r, "Numero");
  c.cnpjCpf = leTexto(r, "CNPJCPF");
  c.inscEst = leTexto(r, "InscEst");
  c.desconto = leDinheiro(r, "Desconto");
  c.acrescimo = leDinheiro(r, "Acrescimo");
  c.cancelada = r.value(QStringLiteral("Cancelada")).toInt() == 1;

  if (!executaNaChave(banco,
                      QStringLiteral("SELECT * FROM ProdutosCF WHERE ") + CondicaoChave +
                          QStringLiteral(" ORDER BY Sequencia"),
                      chave, erro, &consulta))
    return std::nullopt;
  while (consulta.next()) {
    const QSqlRecord i = consulta.record();
    ProdutoCupom item;
    item.sequencia = i.value(QStringLiteral("Sequencia")).toInt();
    item.codigo = leTexto(i, "Codigo");
    item.descricao = leTexto(i, "Descricao");
    item.unidade = leTexto(i, "Unidade");
    item.quantidade = i.value(QStringLiteral("Quantidade")).toDouble();
    // A NULL item value reads as a zero Dinheiro, while the unit discount and surcharge stay
    // optional.
    item.valor = leDinheiro(i, "Valor").value_or(Dinheiro());
    item.descontoUnitario = leDinheiro(i, "DescontoUnitario");
    item.acrescimoUnitario = leDinheiro(i, "AcrescimoUnitario");
    item.tributacao = leTexto(i, "Tributacao");
    item.modoOperacao = leTexto(i, "ModoOperacao");
    item.cancelado = i.value(QStringLiteral("Cancelado")).toInt() == 1;
    d.itens.append(item);
  }
  if (!executaNaChave(banco,
                      QStringLiteral("SELECT * FROM FormasPagtoCF WHERE ") + CondicaoChave +
                          QStringLiteral(" ORDER BY Sequencia"),
                      chave, erro, &consulta))
    return std::nullopt;
  while (consulta.next()) {
    const QSqlRecord p = consulta.record();
    d.pagamentos.append({p.value(QStringLiteral("Sequencia")).toInt(), leTexto(p, "FormaPagto"),
                         leDinheiro(p, "Valor").value_or(Dinheiro())});
  }
  return d;
}

// When `original` is given, its rows are deleted first, so changing the COO moves the cupom
// instead of copying it. Every row is inserted under documento.cupom's key. Any failure returns
// before commit, with the reason in *erro.
bool gravaCupom(const QSqlDatabase &banco, const DocumentoCupom &documento, const std::optional<ChaveCupom> &original,
                QString *erro) {
  Transacao transacao(banco);
  if (!transacao.iniciada()) {
    if (erro)
      *erro = transacao.erro();
    return false;
  }
  // The item and payment rows are deleted before their header.
  if (original)
    for (const char *tabela : {"ProdutosCF", "FormasPagtoCF", "CuponsFiscais"})
      if (!executaNaChave(banco, QStringLiteral("DELETE FROM %1 WHERE ").arg(QLatin1String(tabela)) + CondicaoChave,
                          *original, erro))
        return false;
  const CupomFiscal &c = documento.cupom;
  if (!insere(banco, QStringLiteral("CuponsFiscais"), colunasCupom(c), erro))
    return false;
  for (const ProdutoCupom &i : documento.itens) {
    const QList<Coluna> colunas =
        colunasChave(c.chave()) + QList<Coluna>{{QStringLiteral("Sequencia"), i.sequencia},
                                                {QStringLiteral("Codigo"), texto(i.codigo)},
                                                {QStringLiteral("Descricao"), texto(i.descricao)},
                                                {QStringLiteral("Unidade"), texto(i.unidade)},
                                                {QStringLiteral("Quantidade"), i.quantidade},
                                                {QStringLiteral("Valor"), dinheiro(i.valor)},
                                                {QStringLiteral("DescontoUnitario"), dinheiro(i.descontoUnitario)},
                                                {QStringLiteral("AcrescimoUnitario"), dinheiro(i.acrescimoUnitario)},
                                                {QStringLiteral("Tributacao"), texto(i.tributacao)},
                                                {QStringLiteral("ModoOperacao"), texto(i.modoOperacao)},
                                                {QStringLiteral("Cancelado"), i.cancelado ? 1 : 0}};
    if (!insere(banco, QStringLiteral("ProdutosCF"), colunas, erro))
      return false;
  }
  for (const PagamentoCupom &p : documento.pagamentos) {
    const QList<Coluna> colunas =
        colunasChave(c.chave()) + QList<Coluna>{{QStringLiteral("Sequencia"), p.sequencia},
                                                {QStringLiteral("FormaPagto"), texto(p.formaPagto)},
                                                {QStringLiteral("Valor"), dinheiro(p.valor)}};
    if (!insere(banco, QStringLiteral("FormasPagtoCF"), colunas, erro))
      return false;
  }
  if (!transacao.commit()) {
    if (erro)
      *erro = transacao.erro();
    return false;
  }
  return true;
}

// Deletes the items, payments and header in that order inside a transaction of its own. A key with
// no rows still succeeds, because the DELETEs simply match nothing.
bool excluiCupom(const QSqlDatabase &banco, const ChaveCupom &chave, QString *erro) {
  Transacao transacao(banco);
  if (!transacao.iniciada()) {
    if (erro)
      *erro = transacao.erro();
    return false;
  }
  for (const char *tabela : {"ProdutosCF", "FormasPagtoCF", "CuponsFiscais"})
    if (!executaNaChave(banco, QStringLiteral("DELETE FROM %1 WHERE ").arg(QLatin1String(tabela)) + CondicaoChave,
                        chave, erro))
      return false;
  if (!transacao.commit()) {
    if (erro)
      *erro = transacao.erro();
    return false;
  }
  return true;
}

// nullopt on a database error; otherwise whether a header row exists under the key. Only
// CuponsFiscais is consulted.
std::optional<bool> existeCupom(const QSqlDatabase &banco, const ChaveCupom &chave, QString *erro) {
  QSqlQuery consulta(banco);
  if (!executaNaChave(banco, QStringLiteral("SELECT 1 FROM CuponsFiscais WHERE ") + CondicaoChave, chave, erro,
                      &consulta))
    return std::nullopt;
  return consulta.next();
}

// A failed query returns before the index is touched, so the old keys stay. On success the base
// index is reset before the new, ordered keys are set, so no earlier state survives.
bool IndiceCupons::carrega(const QSqlDatabase &banco, QString *erro) {
  QSqlQuery consulta(banco);
  if (!consulta.exec(QStringLiteral("SELECT EmpresaID, ECFEmpresaID, COO FROM CuponsFiscais "
                                    "ORDER BY EmpresaID, ECFEmpresaID, COO")))
    return falha(consulta, erro);
  QList<ChaveCupom> chaves;
  while (consulta.next())
    chaves.append({consulta.value(0).toInt(), consulta.value(1).toInt(), consulta.value(2).toInt()});
  static_cast<IndiceRegistros<ChaveCupom> &>(*this) = {};
  defineChaves(std::move(chaves));
  return true;
}

// Without repeating, or with no previous cupom, the result is a blank cupom. With both, it copies
// the company, printer and date, and gives the next COO from ProximoCOO; nullopt when that lookup
// fails.
std::optional<CupomFiscal> novoCupom(const QSqlDatabase &banco, const CupomFiscal *anterior, bool repetirDados,
                                     QString *erro) {
  CupomFiscal cupom;
  if (!repetirDados || !anterior)
    return cupom;
  cupom.empresaID = anterior->empresaID;
  cupom.ecfEmpresaID = anterior->ecfEmpresaID;
  cupom.dataEmissao = anterior->dataEmissao;
  const auto coo = ProximoCOO(banco, cupom.empresaID, cupom.ecfEmpresaID, erro);
  if (!coo)
    return std::nullopt;
  cupom.coo = *coo;
  return cupom;
}

// The label is "Marca - Modelo - NroSerie" with any missing part shown as empty. The LEFT JOIN
// keeps printers that have no ECFs row. A failed query gives an empty list, with the reason in
// *erro.
QList<ECFCupom> ecfsDoCupom(const QSqlDatabase &banco, int empresa, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT EE.ECFEmpresaID, COALESCE(E.Marca, '') || ' - ' || COALESCE(E.Modelo, '') "
                                  "|| ' - ' || COALESCE(EE.NroSerie, ''), EE.ModoOperacao "
                                  "FROM ECFsEmpresas EE LEFT JOIN ECFs E ON EE.ECFID = E.ECFID "
                                  "WHERE EE.EmpresaID = :Emp ORDER BY EE.ECFEmpresaID"));
  consulta.bindValue(QStringLiteral(":Emp"), empresa);
  QList<ECFCupom> lista;
  if (!consulta.exec()) {
    falha(consulta, erro);
    return lista;
  }
  while (consulta.next())
    lista.append({consulta.value(0).toInt(), consulta.value(1).toString(), consulta.value(2).toString()});
  return lista;
}

// The eight fixed codes always come first, followed by the printer's own codes, each labelled by
// the code itself. On a database error only the fixed eight are returned.
QList<TributacaoCupom> CarregaTributacoes(const QSqlDatabase &banco, int empresa, int ecf, QString *erro) {
  QList<TributacaoCupom> lista{{QStringLiteral("F1 - Substituição Tributária - ICMS"), QStringLiteral("F1")},
                               {QStringLiteral("I1 - Isento - ICMS"), QStringLiteral("I1")},
                               {QStringLiteral("N1 - Não incidência - ICMS"), QStringLiteral("N1")},
                               {QStringLiteral("Can-T - Cancelamento - ICMS"), QStringLiteral("Can-T")},
                               {QStringLiteral("FS1 - Substituição Tributária - ISS"), QStringLiteral("FS1")},
                               {QStringLiteral("IS1 - Isento - ISS"), QStringLiteral("IS1")},
                               {QStringLiteral("NS1 - Não incidência - ISS"), QStringLiteral("NS1")},
                               {QStringLiteral("Can-S - Cancelamento - ISS"), QStringLiteral("Can-S")}};
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT Tributacao FROM TributacaoECFsEmpresas "
                                  "WHERE EmpresaID = :Emp AND ECFEmpresaID = :ECF ORDER BY Tributacao"));
  consulta.bindValue(QStringLiteral(":Emp"), empresa);
  consulta.bindValue(QStringLiteral(":ECF"), ecf);
  if (!consulta.exec()) {
    falha(consulta, erro);
    return lista;
  }
  while (consulta.next())
    lista.append({consulta.value(0).toString(), consulta.value(0).toString()});
  return lista;
}

// Checks the company before the printer, so only the first missing one is reported; the second
// refusal names lkECF as its field.
Resultado<void> verificaInclusaoCupom(const CupomFiscal &cupom) {
  if (cupom.empresaID == 0)
    return Recusa{QStringLiteral("Selecione a empresa desta Nota Fiscal!"), QStringLiteral("Atenção"), Icone::Aviso,
                  Motivo::Invalido};
  if (cupom.ecfEmpresaID == 0)
    return Recusa{QStringLiteral("Selecione o ECF desta Nota Fiscal!"), QStringLiteral("Atenção"), Icone::Aviso,
                  Motivo::Invalido, QStringLiteral("lkECF")};
  return {};
}

// The order of the save checks. Entries with a rule go to verificaRegraCupom. Entries without one
// pair a field name with its label, using the names that campoVazioCupom recognises. An empty date
// is therefore caught before the DataLimite rule sees it.
QList<EtapaCupom> etapasGravacaoCupom() {
  return {{RegraCupom::Empresa, QStringLiteral("btnEscolheEmpresa"), {}},
          {std::nullopt, QStringLiteral("lkECF"), QStringLiteral("ECF")},
          {std::nullopt, QStringLiteral("dtDataEmissao"), QStringLiteral("Data da Emissão")},
          {RegraCupom::DataLimite, QStringLiteral("dtDataEmissao"), {}},
          {std::nullopt, QStringLiteral("txtCOO"), QStringLiteral("COO")}};
}

Resultado<void> verificaRegraCupom(RegraCupom regra, const CupomFiscal &cupom) {
  switch (regra) {
  case RegraCupom::Empresa:
    if (cupom.empresaID == 0)
      return Recusa{QStringLiteral("Selecione a empresa deste Cupom Fiscal!"), QStringLiteral("Atenção"), Icone::Aviso,
                    Motivo::Invalido, QStringLiteral("btnEscolheEmpresa")};
    break;
  case RegraCupom::DataLimite:
    // An invalid date passes here, because the emptiness step for dtDataEmissao handles it.
    if (cupom.dataEmissao.isValid() && cupom.dataEmissao < DataInicialCupons)
      return Recusa{QStringLiteral("Não é possível lançar cupons anteriores a 01/10/2007!"), QStringLiteral("Atenção"),
                    Icone::Erro, Motivo::Invalido, QStringLiteral("dtDataEmissao")};
    break;
  }
  return {};
}

// A field name not listed here never counts as empty.
bool campoVazioCupom(const CupomFiscal &cupom, const QString &campo) {
  if (campo == u"lkECF")
    return cupom.ecfEmpresaID == 0;
  if (campo == u"dtDataEmissao")
    return !cupom.dataEmissao.isValid();
  if (campo == u"txtCOO")
    return cupom.coo == 0;
  return false;
}

// Saving under an unchanged key is always allowed. A database error while checking counts as a
// free COO. The COO in the message is padded to six digits, so 42 shows as "000042".
Resultado<void> verificaCOOLivre(const QSqlDatabase &banco, const CupomFiscal &cupom,
                                 const std::optional<ChaveCupom> &original) {
  const ChaveCupom chave = cupom.chave();
  if (original && *original == chave)
    return {};
  const auto existe = existeCupom(banco, chave);
  if (!existe || !*existe)
    return {};
  return Recusa{QStringLiteral("Já existe um Cupom Fiscal com o COO %1 neste ECF!\n\nInforme o COO deste cupom.")
                    .arg(cupom.coo, 6, 10, QLatin1Char('0')),
                QStringLiteral("Atenção"), Icone::Aviso, Motivo::Repetido, QStringLiteral("txtCOO")};
}
