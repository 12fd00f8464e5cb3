/*
 * Stores and reads model-1 and model-2 notas with their items and their single invoice in three
 * tables, keyed by the five columns of ChaveNota. It also holds the checks run before a save. For
 * each table a colunas* function builds name/value pairs that insere and atualiza turn into
 * named-parameter SQL, and a *DoRegistro function reads a row back. Empty texts, invalid dates and
 * absent optionals are written as NULL and read back as empty. gravaNota and excluiNota run inside
 * a Transacao, so the nota and its detail rows change together. verificaGravacao walks an ordered
 * list of EtapaGravacao and stops at the first refusal; the participant lookups fill the recipient
 * and carrier fields from Pessoas.
 */
#include "notas/NotaFiscal.h"

#include "core/Busca.h"
#include "core/FuncoesBanco.h"
#include "core/RegrasCampo.h"
#include "core/Texto.h"
#include "core/Transacao.h"
#include "core/Validacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace {

using Coluna = std::pair<QString, QVariant>;

// Dates and times are stored as text in these formats. leData and leHora parse with the same
// formats, so a stored value in any other format reads back as invalid.
const QString FormatoData = QStringLiteral("yyyy-MM-dd");
const QString FormatoHora = QStringLiteral("HH:mm:ss");
// The earliest emission date that RegraNota::DataLimite accepts.
const QDate DataLimite(2007, 10, 1);

// An empty text is stored as NULL, and leTexto reads NULL back as an empty QString, so empty
// survives the round trip.
QVariant texto(const QString &valor) { return valor.isEmpty() ? QVariant() : QVariant(valor); }
QVariant data(const QDate &valor) { return valor.isValid() ? QVariant(valor.toString(FormatoData)) : QVariant(); }
QVariant hora(const QTime &valor) { return valor.isValid() ? QVariant(valor.toString(FormatoHora)) : QVariant(); }
// Money goes to the database as its raw integer (bruto) and comes back through Dinheiro::deBruto,
// so no floating-point conversion is involved.
QVariant dinheiro(Dinheiro valor) { return QVariant(valor.bruto()); }
// An absent amount is stored as NULL, which leDinheiro turns back into nullopt.
QVariant dinheiro(const std::optional<Dinheiro> &valor) { return valor ? dinheiro(*valor) : QVariant(); }
// Used for optional numbers such as Numero, ContabilID and the weights; nullopt becomes a NULL
// QVariant.
template <typename T> QVariant opcional(const std::optional<T> &valor) {
  return valor ? QVariant::fromValue(*valor) : QVariant();
}

QString leTexto(const QSqlRecord &r, const char *nome) { return r.value(QLatin1String(nome)).toString(); }
QDate leData(const QSqlRecord &r, const char *nome) {
  return QDate::fromString(r.value(QLatin1String(nome)).toString(), FormatoData);
}
QTime leHora(const QSqlRecord &r, const char *nome) {
  return QTime::fromString(r.value(QLatin1String(nome)).toString(), FormatoHora);
}
// A NULL column becomes nullopt; callers that need a plain value fall back to
// value_or(Dinheiro()).
std::optional<Dinheiro> leDinheiro(const QSqlRecord &r, const char *nome) {
  const QVariant v = r.value(QLatin1String(nome));
  return v.isNull() ? std::nullopt : std::optional(Dinheiro::deBruto(v.toLongLong()));
}
std::optional<int> leInteiro(const QSqlRecord &r, const char *nome) {
  const QVariant v = r.value(QLatin1String(nome));
  return v.isNull() ? std::nullopt : std::optional(v.toInt());
}
std::optional<qint64> leInteiro64(const QSqlRecord &r, const char *nome) {
  const QVariant v = r.value(QLatin1String(nome));
  return v.isNull() ? std::nullopt : std::optional(v.toLongLong());
}
std::optional<double> leReal(const QSqlRecord &r, const char *nome) {
  const QVariant v = r.value(QLatin1String(nome));
  return v.isNull() ? std::nullopt : std::optional(v.toDouble());
}

// These five columns identify a nota and are repeated in every item and invoice row. CondicaoChave
// and ligaChave match on exactly these.
QList<Coluna> colunasChave(const ChaveNota &c) {
  return {{QStringLiteral("NotaFiscalID"), c.notaFiscalID},
          {QStringLiteral("EmpresaID"), c.empresaID},
          {QStringLiteral("Modelo"), c.modelo},
          {QStringLiteral("Serie"), c.serie},
          {QStringLiteral("SubSerie"), c.subSerie}};
}

// The names must match the NotasFiscais columns. atualiza uses this same list, so a column added
// here is written by both insert and update.
QList<Coluna> colunasNota(const NotaFiscal &n) {
  QList<Coluna> c = colunasChave(n.chave());
  // RazaoSocialBusca is derived from razaoSocial through DobraBusca on each save, and
  // notaDoRegistro never reads it back. Cancelada is written as 1 or 0.
  c += QList<Coluna>{{QStringLiteral("Tipo"), n.tipo},
                     {QStringLiteral("DataEmissao"), data(n.dataEmissao)},
                     {QStringLiteral("DataSaida"), data(n.dataSaida)},
                     {QStringLiteral("HoraSaida"), hora(n.horaSaida)},
                     {QStringLiteral("ContabilID"), opcional(n.contabilID)},
                     {QStringLiteral("IESubTrib"), texto(n.iESubTrib)},
                     {QStringLiteral("InscMunEmit"), texto(n.inscMunEmit)},
                     {QStringLiteral("CNPJCPF"), texto(n.cnpjCpf)},
                     {QStringLiteral("RazaoSocial"), texto(n.razaoSocial)},
                     {QStringLiteral("RazaoSocialBusca"), texto(DobraBusca(n.razaoSocial))},
                     {QStringLiteral("Logradouro"), texto(n.logradouro)},
                     {QStringLiteral("Numero"), opcional(n.numero)},
                     {QStringLiteral("Complemento"), texto(n.complemento)},
                     {QStringLiteral("Bairro"), texto(n.bairro)},
                     {QStringLiteral("Municipio"), texto(n.municipio)},
                     {QStringLiteral("UF"), texto(n.uf)},
                     {QStringLiteral("CEP"), texto(n.cep)},
                     {QStringLiteral("Pais"), texto(n.pais)},
                     {QStringLiteral("Telefone"), texto(n.telefone)},
                     {QStringLiteral("InscEstDest"), texto(n.inscEstDest)},
                     {QStringLiteral("BaseICMS"), dinheiro(n.baseICMS)},
                     {QStringLiteral("ValorICMS"), dinheiro(n.valorICMS)},
                     {QStringLiteral("BaseICMSSubs"), dinheiro(n.baseICMSSubs)},
                     {QStringLiteral("ValorICMSSubs"), dinheiro(n.valorICMSSubs)},
                     {QStringLiteral("Frete"), dinheiro(n.frete)},
                     {QStringLiteral("Seguro"), dinheiro(n.seguro)},
                     {QStringLiteral("Desconto"), dinheiro(n.desconto)},
                     {QStringLiteral("OutrasDespesas"), dinheiro(n.outrasDespesas)},
                     {QStringLiteral("ValorIPI"), dinheiro(n.valorIPI)},
                     {QStringLiteral("ValorServSemICMS"), dinheiro(n.valorServSemICMS)},
                     {QStringLiteral("AliqISS"), opcional(n.aliqISS)},
                     {QStringLiteral("ValorISS"), dinheiro(n.valorISS)},
                     {QStringLiteral("ModalidadeFrete"), opcional(n.modalidadeFrete)},
                     {QStringLiteral("CNPJTransp"), texto(n.cnpjTransp)},
                     {QStringLiteral("NomeTransp"), texto(n.nomeTransp)},
                     {QStringLiteral("InscEstadualTransp"), texto(n.inscEstadualTransp)},
                     {QStringLiteral("EnderecoTransp"), texto(n.enderecoTransp)},
                     {QStringLiteral("MunicipioTransp"), texto(n.municipioTransp)},
                     {QStringLiteral("UFTransp"), texto(n.ufTransp)},
                     {QStringLiteral("Placa"), texto(n.placa)},
                     {QStringLiteral("SiglaPlaca"), texto(n.siglaPlaca)},
                     {QStringLiteral("QuantVolumes"), opcional(n.quantVolumes)},
                     {QStringLiteral("EspecieVolumes"), texto(n.especieVolumes)},
                     {QStringLiteral("MarcaVolumes"), texto(n.marcaVolumes)},
                     {QStringLiteral("NumeracaoVolumes"), texto(n.numeracaoVolumes)},
                     {QStringLiteral("PesoLiquido"), opcional(n.pesoLiquido)},
                     {QStringLiteral("PesoBruto"), opcional(n.pesoBruto)},
                     {QStringLiteral("InfoFisco"), texto(n.infoFisco)},
                     {QStringLiteral("InfoComplementares"), texto(n.infoComplementares)},
                     {QStringLiteral("Cancelada"), n.cancelada ? 1 : 0},
                     {QStringLiteral("MotivoCancelamento"), texto(n.motivoCancelamento)}};
  return c;
}

// Each item row carries the nota's key plus its Sequencia; carregaNota reads the rows back ordered
// by Sequencia.
QList<Coluna> colunasItem(const ChaveNota &chave, const ItemNota &i) {
  QList<Coluna> c = colunasChave(chave);
  c += QList<Coluna>{{QStringLiteral("Sequencia"), i.sequencia},
                     {QStringLiteral("Codigo"), texto(i.codigo)},
                     {QStringLiteral("Descricao"), texto(i.descricao)},
                     {QStringLiteral("NCM"), texto(i.ncm)},
                     {QStringLiteral("Unidade"), texto(i.unidade)},
                     {QStringLiteral("Quantidade"), i.quantidade},
                     {QStringLiteral("Valor"), dinheiro(i.valor)},
                     {QStringLiteral("ST"), texto(i.st)},
                     {QStringLiteral("CFOPID"), texto(i.cfop)},
                     {QStringLiteral("AliqICMS"), i.aliqICMS},
                     {QStringLiteral("AliqIPI"), i.aliqIPI},
                     {QStringLiteral("ValorIPI"), dinheiro(i.valorIPI)},
                     {QStringLiteral("PercRedICMS"), opcional(i.percRedICMS)},
                     {QStringLiteral("SimplesID"), opcional(i.simplesID)},
                     {QStringLiteral("TipoReceita"), opcional(i.tipoReceita)},
                     {QStringLiteral("Aliq_IBPT"), opcional(i.aliqIBPT)},
                     {QStringLiteral("Imposto"), dinheiro(i.imposto)}};
  return c;
}

// The invoice row carries the nota's key and its Parcela; the dates use the same text format as
// the nota.
QList<Coluna> colunasFatura(const ChaveNota &chave, const FaturaNota &f) {
  QList<Coluna> c = colunasChave(chave);
  c += QList<Coluna>{{QStringLiteral("Parcela"), f.parcela},
                     {QStringLiteral("Valor"), dinheiro(f.valor)},
                     {QStringLiteral("Vencimento"), data(f.vencimento)},
                     {QStringLiteral("Emissao"), data(f.emissao)},
                     {QStringLiteral("Duplicata"), opcional(f.duplicata)},
                     {QStringLiteral("Pedido"), opcional(f.pedido)},
                     {QStringLiteral("NFFatura"), opcional(f.nfFatura)},
                     {QStringLiteral("CodCli"), opcional(f.codCli)},
                     {QStringLiteral("PagtoAte"), data(f.pagtoAte)},
                     {QStringLiteral("CondEspeciais"), texto(f.condEspeciais)},
                     {QStringLiteral("DescDe"), texto(f.descDe)},
                     {QStringLiteral("EndCobranca"), texto(f.endCobranca)},
                     {QStringLiteral("Vendedor"), texto(f.vendedor)}};
  return c;
}

// The key columns, Tipo and Cancelada are read with toInt directly, so a NULL there becomes 0
// rather than an absent value.
NotaFiscal notaDoRegistro(const QSqlRecord &r) {
  NotaFiscal n;
  n.notaFiscalID = r.value(QStringLiteral("NotaFiscalID")).toInt();
  n.empresaID = r.value(QStringLiteral("EmpresaID")).toInt();
  n.modelo = r.value(QStringLiteral("Modelo")).toInt();
  n.serie = r.value(QStringLiteral("Serie")).toInt();
  n.subSerie = r.value(QStringLiteral("SubSerie")).toInt();
  n.tipo = r.value(QStringLiteral("Tipo")).toInt();
  n.dataEmissao = leData(r, "DataEmissao");
  n.dataSaida = leData(r, "DataSaida");
  n.horaSaida = leHora(r, "HoraSaida");
  n.contabilID = leInteiro(r, "ContabilID");
  n.iESubTrib = leTexto(r, "IESubTrib");
  n.inscMunEmit = leTexto(r, "InscMunEmit");
  n.cnpjCpf = leTexto(r, "CNPJCPF");
  n.razaoSocial = leTexto(r, "RazaoSocial");
  n.logradouro = leTexto(r, "Logradouro");
  n.numero = leInteiro(r, "Numero");
  n.complemento = leTexto(r, "Complemento");
  n.bairro = leTexto(r, "Bairro");
  n.municipio = leTexto(r, "Municipio");
  n.uf = leTexto(r, "UF");
  n.cep = leTexto(r, "CEP");
  n.pais = leTexto(r, "Pais");
  n.telefone = leTexto(r, "Telefone");
  n.inscEstDest = leTexto(r, "InscEstDest");
  n.baseICMS = leDinheiro(r, "BaseICMS");
  n.valorICMS = leDinheiro(r, "ValorICMS");
  n.baseICMSSubs = leDinheiro(r, "BaseICMSSubs");
  n.valorICMSSubs = leDinheiro(r, "ValorICMSSubs");
  n.frete = leDinheiro(r, "Frete");
  n.seguro = leDinheiro(r, "Seguro");
  n.desconto = leDinheiro(r, "Desconto");
  n.outrasDespesas = leDinheiro(r, "OutrasDespesas");
  n.valorIPI = leDinheiro(r, "ValorIPI");
  n.valorServSemICMS = leDinheiro(r, "ValorServSemICMS");
  n.aliqISS = leReal(r, "AliqISS");
  n.valorISS = leDinheiro(r, "ValorISS");
  n.modalidadeFrete = leInteiro(r, "ModalidadeFrete");
  n.cnpjTransp = leTexto(r, "CNPJTransp");
  n.nomeTransp = leTexto(r, "NomeTransp");
  n.inscEstadualTransp = leTexto(r, "InscEstadualTransp");
  n.enderecoTransp = leTexto(r, "EnderecoTransp");
  n.municipioTransp = leTexto(r, "MunicipioTransp");
  n.ufTransp = leTexto(r, "UFTransp");
  n.placa = leTexto(r, "Placa");
  n.siglaPlaca = leTexto(r, "SiglaPlaca");
  n.quantVolumes = leInteiro(r, "QuantVolumes");
  n.especieVolumes = leTexto(r, "EspecieVolumes");
  n.marcaVolumes = leTexto(r, "MarcaVolumes");
  n.numeracaoVolumes = leTexto(r, "NumeracaoVolumes");
  n.pesoLiquido = leReal(r, "PesoLiquido");
  n.pesoBruto = leReal(r, "PesoBruto");
  n.infoFisco = leTexto(r, "InfoFisco");
  n.infoComplementares = leTexto(r, "InfoComplementares");
  n.cancelada = r.value(QStringLiteral("Cancelada")).toInt() != 0;
  n.motivoCancelamento = leTexto(r, "MotivoCancelamento");
  return n;
}

// Valor and ValorIPI are plain values in ItemNota, so a NULL reads as zero. A NULL Quantidade,
// AliqICMS or AliqIPI also reads as 0.
ItemNota itemDoRegistro(const QSqlRecord &r) {
  ItemNota i;
  i.sequencia = r.value(QStringLiteral("Sequencia")).toInt();
  i.codigo = leTexto(r, "Codigo");
  i.descricao = leTexto(r, "Descricao");
  i.cfop = leTexto(r, "CFOPID");
  i.ncm = leTexto(r, "NCM");
  i.st = leTexto(r, "ST");
  i.simplesID = leInteiro(r, "SimplesID");
  i.unidade = leTexto(r, "Unidade");
  i.quantidade = r.value(QStringLiteral("Quantidade")).toDouble();
  i.valor = leDinheiro(r, "Valor").value_or(Dinheiro());
  i.aliqICMS = r.value(QStringLiteral("AliqICMS")).toDouble();
  i.percRedICMS = leReal(r, "PercRedICMS");
  i.aliqIPI = r.value(QStringLiteral("AliqIPI")).toDouble();
  i.valorIPI = leDinheiro(r, "ValorIPI").value_or(Dinheiro());
  i.tipoReceita = leInteiro(r, "TipoReceita");
  i.aliqIBPT = leReal(r, "Aliq_IBPT");
  i.imposto = leDinheiro(r, "Imposto");
  return i;
}

// The four numeric references are read as 64-bit optionals, so a NULL stays absent.
FaturaNota faturaDoRegistro(const QSqlRecord &r) {
  FaturaNota f;
  f.parcela = r.value(QStringLiteral("Parcela")).toInt();
  f.valor = leDinheiro(r, "Valor");
  f.vencimento = leData(r, "Vencimento");
  f.emissao = leData(r, "Emissao");
  f.duplicata = leInteiro64(r, "Duplicata");
  f.pedido = leInteiro64(r, "Pedido");
  f.nfFatura = leInteiro64(r, "NFFatura");
  f.codCli = leInteiro64(r, "CodCli");
  f.pagtoAte = leData(r, "PagtoAte");
  f.condEspeciais = leTexto(r, "CondEspeciais");
  f.descDe = leTexto(r, "DescDe");
  f.endCobranca = leTexto(r, "EndCobranca");
  f.vendedor = leTexto(r, "Vendedor");
  return f;
}

// The WHERE clause shared by every statement that works on one nota; ligaChave fills its
// placeholders.
const QString CondicaoChave = QStringLiteral(
    "NotaFiscalID = :NF AND EmpresaID = :Emp AND Modelo = :Modelo AND Serie = :Serie AND SubSerie = :SubSerie");

void ligaChave(QSqlQuery &consulta, const ChaveNota &chave) {
  consulta.bindValue(QStringLiteral(":NF"), chave.notaFiscalID);
  consulta.bindValue(QStringLiteral(":Emp"), chave.empresaID);
  consulta.bindValue(QStringLiteral(":Modelo"), chave.modelo);
  consulta.bindValue(QStringLiteral(":Serie"), chave.serie);
  consulta.bindValue(QStringLiteral(":SubSerie"), chave.subSerie);
}

// Always returns false, so a failure can be returned in a single statement; *erro is written only
// when it is non-null.
bool falha(const QSqlQuery &consulta, QString *erro) {
  if (erro)
    *erro = consulta.lastError().text();
  return false;
}

// Runs a statement on the rows of one nota.
bool executaNaChave(const QSqlDatabase &banco, const QString &sql, const ChaveNota &chave, QString *erro,
                    QSqlQuery *resultado = nullptr) {
  // Without resultado the statement runs only for its effect. With it, the finished query is moved
  // out so the caller can step through its rows.
  QSqlQuery consulta(banco);
  if (!consulta.prepare(sql))
    return falha(consulta, erro);
  ligaChave(consulta, chave);
  if (!consulta.exec())
    return falha(consulta, erro);
  if (resultado)
    *resultado = std::move(consulta);
  return true;
}

// Builds one named parameter per column: columns A and B give "INSERT INTO T (A, B) VALUES (:A,
// :B)". Table and column names go into the SQL text and here come only from literals in this file;
// the values are bound.
bool insere(const QSqlDatabase &banco, const QString &tabela, const QList<Coluna> &colunas, QString *erro) {
  QStringList nomes;
  QStringList marcas;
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
  // falha runs only when exec fails, so the result is true on success and false with *erro filled
  // on failure.
  return consulta.exec() || falha(consulta, erro);
}

// Replaces the stored row `original` by the nota's values (the key may change; the detail rows follow it).
bool atualiza(const QSqlDatabase &banco, const NotaFiscal &nota, const ChaveNota &original, bool *achou,
              QString *erro) {
  // The prefix n_ is needed because colunasNota includes Modelo, Serie and SubSerie, whose plain
  // names would collide with :Modelo, :Serie and :SubSerie in CondicaoChave. The new values bind
  // to :n_ names and the original key binds to the WHERE names.
  QStringList atribuicoes;
  const QList<Coluna> colunas = colunasNota(nota);
  for (const auto &[nome, valor] : colunas)
    atribuicoes << nome + QStringLiteral(" = :n_") + nome;
  QSqlQuery consulta(banco);
  if (!consulta.prepare(QStringLiteral("UPDATE NotasFiscais SET %1 WHERE %2")
                            .arg(atribuicoes.join(QStringLiteral(", ")), CondicaoChave)))
    return falha(consulta, erro);
  for (const auto &[nome, valor] : colunas)
    consulta.bindValue(QStringLiteral(":n_") + nome, valor);
  ligaChave(consulta, original);
  // After a successful run, *achou reports whether a row with the original key existed; zero rows
  // affected tells gravaNota to insert instead.
  if (!consulta.exec())
    return falha(consulta, erro);
  *achou = consulta.numRowsAffected() > 0;
  return true;
}

bool vazioTexto(const QString &texto) { return texto.isEmpty(); }

} // namespace

// Returns nullopt both when the nota is absent, with *erro cleared, and on a database error, with
// its text. A missing item or invoice row is not an error.
std::optional<DocumentoNota> carregaNota(const QSqlDatabase &banco, const ChaveNota &chave, QString *erro) {
  if (erro)
    erro->clear();
  QSqlQuery consulta(banco);
  if (!executaNaChave(banco, QStringLiteral("SELECT * FROM NotasFiscais WHERE ") + CondicaoChave, chave, erro,
                      &consulta) ||
      !consulta.next())
    return std::nullopt;
  DocumentoNota documento;
  documento.nota = notaDoRegistro(consulta.record());

  QSqlQuery itens(banco);
  if (!executaNaChave(banco,
                      QStringLiteral("SELECT * FROM ItensNotaFiscal WHERE ") + CondicaoChave +
                          QStringLiteral(" ORDER BY Sequencia"),
                      chave, erro, &itens))
    return std::nullopt;
  // Items come in Sequencia order, as the ORDER BY above sets.
  while (itens.next())
    documento.itens << itemDoRegistro(itens.record());

  QSqlQuery fatura(banco);
  if (!executaNaChave(banco,
                      QStringLiteral("SELECT * FROM FaturasNotaFiscal WHERE ") + CondicaoChave +
                          QStringLiteral(" ORDER BY Parcela"),
                      chave, erro, &fatura))
    return std::nullopt;
  // Only the row with the lowest Parcela is loaded into the single fatura; any further rows are
  // ignored.
  if (fatura.next())
    documento.fatura = faturaDoRegistro(fatura.record());
  return documento;
}

// With an original key, the stored nota is updated in place and may take a new key. With none, or
// when no row had the original key, it is inserted. Detail rows are then deleted under the new key
// and reinserted from the document, all inside one Transacao. Any early return happens before
// commit.
bool gravaNota(const QSqlDatabase &banco, const DocumentoNota &documento, const std::optional<ChaveNota> &original,
               QString *erro) {
  Transacao transacao(banco);
  if (!transacao.iniciada()) {
    if (erro)
      *erro = banco.lastError().text();
    return false;
  }
  // The new key, taken from the nota as it stands, addresses the detail rows and the insert.
  const ChaveNota chave = documento.nota.chave();
  bool achou = false;
  if (original && !atualiza(banco, documento.nota, *original, &achou, erro))
    return false;
  // achou stays false for a nota with no original key, so it goes straight to the insert.
  if (!achou && !insere(banco, QStringLiteral("NotasFiscais"), colunasNota(documento.nota), erro))
    return false;
  // The stored detail rows are replaced by the pending ones.
  if (!executaNaChave(banco, QStringLiteral("DELETE FROM ItensNotaFiscal WHERE ") + CondicaoChave, chave, erro) ||
      !executaNaChave(banco, QStringLiteral("DELETE FROM FaturasNotaFiscal WHERE ") + CondicaoChave, chave, erro))
    return false;
  // Items are inserted as they stand, so their Sequencia values must already be distinct; the
  // first failure returns before commit.
  for (const ItemNota &item : documento.itens)
    if (!insere(banco, QStringLiteral("ItensNotaFiscal"), colunasItem(chave, item), erro))
      return false;
  if (documento.fatura &&
      !insere(banco, QStringLiteral("FaturasNotaFiscal"), colunasFatura(chave, *documento.fatura), erro))
    return false;
  // A failed commit reports the Transacao's own error text instead of the database's last error.
  if (!transacao.commit()) {
    if (erro)
      *erro = transacao.erro();
    return false;
  }
  return true;
}

// Rows are deleted inside one Transacao, and any failure returns before commit.
bool excluiNota(const QSqlDatabase &banco, const ChaveNota &chave, QString *erro) {
  Transacao transacao(banco);
  if (!transacao.iniciada()) {
    if (erro)
      *erro = banco.lastError().text();
    return false;
  }
  // Detail tables are deleted before NotasFiscais. A key without rows deletes nothing, and that is
  // not treated as an error.
  for (const char *tabela : {"ItensNotaFiscal", "FaturasNotaFiscal", "NotasFiscais"})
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

// nullopt on a database error; otherwise whether at least one row has this key.
std::optional<bool> existeNota(const QSqlDatabase &banco, const ChaveNota &chave, QString *erro) {
  QSqlQuery consulta(banco);
  if (!executaNaChave(banco, QStringLiteral("SELECT 1 FROM NotasFiscais WHERE ") + CondicaoChave, chave, erro,
                      &consulta))
    return std::nullopt;
  return consulta.next();
}

bool IndiceNotas::carrega(const QSqlDatabase &banco, QString *erro) {
  QSqlQuery consulta(banco);
  // Model 2 orders by series and subseries before the number, and the other models by number
  // before series. This order is the order in which defineChaves receives the keys.
  const QString ordem = m_modelo == 2 ? QStringLiteral("EmpresaID, Serie, SubSerie, NotaFiscalID")
                                      : QStringLiteral("EmpresaID, NotaFiscalID, Serie");
  if (!consulta.prepare(QStringLiteral("SELECT NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie FROM NotasFiscais "
                                       "WHERE Modelo = :Modelo ORDER BY ") +
                        ordem))
    return falha(consulta, erro);
  consulta.bindValue(QStringLiteral(":Modelo"), m_modelo);
  if (!consulta.exec())
    return falha(consulta, erro);
  QList<ChaveNota> chaves;
  while (consulta.next())
    chaves.append({consulta.value(0).toInt(), consulta.value(1).toInt(), consulta.value(2).toInt(),
                   consulta.value(3).toInt(), consulta.value(4).toInt()});
  // The IndiceRegistros base is reset to a default-constructed state before the new keys are set.
  static_cast<IndiceRegistros<ChaveNota> &>(*this) = {};
  defineChaves(std::move(chaves));
  return true;
}

// Matches on company and number only; model, series and subseries are not compared.
bool IndiceNotas::localizaNumero(int empresa, int notaFiscalID) {
  return localizaSe([=](const ChaveNota &c) { return c.empresaID == empresa && c.notaFiscalID == notaFiscalID; });
}

// Without repetirDados, or without a previous nota, the result is a default nota with no number
// and no database access. Otherwise it copies the company, series and nature. Installation B dates
// it today, while the others copy the previous nota's dates.
std::optional<NotaFiscal> novaNota(const QSqlDatabase &banco, const NotaFiscal *anterior, bool repetirDados,
                                   PerfilInstalacao perfil, const QDate &hoje, QString *erro) {
  NotaFiscal nota;
  if (!repetirDados || !anterior)
    return nota;
  nota.empresaID = anterior->empresaID;
  nota.serie = anterior->serie;
  nota.contabilID = anterior->contabilID;
  if (perfil == PerfilInstalacao::B) {
    nota.dataEmissao = hoje;
    nota.dataSaida = hoje;
  } else {
    nota.dataEmissao = anterior->dataEmissao;
    nota.dataSaida = anterior->dataSaida;
  }
  // modelo and subSerie here are the defaults of a fresh NotaFiscal, not copied from anterior. A
  // failed lookup returns nullopt with the text in *erro.
  const auto numero = ProximoNumeroNF(banco, nota.empresaID, nota.modelo, nota.serie, nota.subSerie, erro);
  if (!numero)
    return std::nullopt;
  nota.notaFiscalID = *numero;
  return nota;
}

// A model-2 nota starts on series D with no freight modality. A fresh one is dated today. A
// repeated one copies the company, series, subseries and emission date, and asks ProximoNumeroNF
// for model 2.
std::optional<NotaFiscal> novaNotaMod2(const QSqlDatabase &banco, const NotaFiscal *anterior, bool repetirDados,
                                       const QDate &hoje, QString *erro) {
  NotaFiscal nota;
  nota.modelo = 2;
  nota.serie = SerieD;
  nota.modalidadeFrete.reset();
  if (!repetirDados || !anterior) {
    nota.dataEmissao = hoje;
    return nota;
  }
  nota.empresaID = anterior->empresaID;
  nota.serie = anterior->serie;
  nota.subSerie = anterior->subSerie;
  nota.dataEmissao = anterior->dataEmissao;
  const auto numero = ProximoNumeroNF(banco, nota.empresaID, 2, nota.serie, nota.subSerie, erro);
  if (!numero)
    return std::nullopt;
  nota.notaFiscalID = *numero;
  return nota;
}

// Steps run in list order and stop at the first failure. The emission date is therefore required
// before its limit is checked, and the company before any field.
QList<EtapaGravacao> etapasGravacaoMod2() {
  using enum RegraNota;
  const QString data = QStringLiteral("dtDataEmissao");
  const QString nomeData = QStringLiteral("Data da Emissão");
  return {{Empresa, QStringLiteral("btnEscolheEmpresa"), {}},
          {std::nullopt, data, nomeData},
          {DataLimite, data, {}},
          {CEP, QStringLiteral("txtCEP"), {}},
          {InscEstadual, QStringLiteral("txtInscEstadual"), {}},
          {std::nullopt, QStringLiteral("txtNotaFiscal"), QStringLiteral("Número da Nota Fiscal")},
          {std::nullopt, QStringLiteral("cbSerie"), QStringLiteral("Série")},
          {std::nullopt, QStringLiteral("txtSubSerie"), QStringLiteral("SubSérie")},
          {std::nullopt, data, nomeData},
          {ItensMod2, {}, {}}};
}

// An IE with no digits is accepted unchecked. Otherwise the recipient's UF, trimmed and
// upper-cased, must be present, and ValidaIE must accept the IE for it.
Resultado<void> falhaInscEstadual(const NotaFiscal &nota) {
  const QString uf = nota.uf.trimmed().toUpper();
  if (SomenteNumeros(nota.inscEstDest).isEmpty())
    return {};
  if (uf.isEmpty())
    return Recusa{QStringLiteral("Informe a UF do Destinatário para conferir a sua Inscrição Estadual!"),
                  QStringLiteral("Atenção"), Icone::Aviso, Motivo::Invalido, QStringLiteral("txtUF")};
  if (ValidaIE(nota.inscEstDest, uf))
    return {};
  return Recusa{QStringLiteral("Inscrição Estadual do Destinatário inválida para \"") + uf + QStringLiteral("\"!"),
                QStringLiteral("Atenção"), Icone::Aviso, Motivo::Invalido, QStringLiteral("txtInscEstadual")};
}

// An EmpresaID of 0 means no company has been chosen.
Resultado<void> falhaSemEmpresa(const NotaFiscal &nota) {
  if (nota.empresaID != 0)
    return {};
  return Recusa{QStringLiteral("Selecione a empresa desta Nota Fiscal!"), QStringLiteral("Atenção"), Icone::Aviso,
                Motivo::Invalido, QStringLiteral("btnEscolheEmpresa")};
}

// Installation A checks the company and then the common list. The other installations also require
// both dates and check the date limit and the nature before the items. Freight modality appears
// twice: the rule refuses values of 3 or more, and a missing modality passes the rule and is then
// refused as a required field.
QList<EtapaGravacao> etapasGravacao(PerfilInstalacao perfil) {
  using enum RegraNota;
  QList<EtapaGravacao> etapas{{Empresa, QStringLiteral("btnEscolheEmpresa"), {}}};
  if (perfil != PerfilInstalacao::A) {
    etapas +=
        QList<EtapaGravacao>{{std::nullopt, QStringLiteral("dtDataEmissao"), QStringLiteral("Data da Emissão")},
                             {std::nullopt, QStringLiteral("dtDataSaida"), QStringLiteral("Data da Saída/Entrada")},
                             {DataLimite, QStringLiteral("dtDataEmissao"), {}},
                             {Natureza, QStringLiteral("lkContabil"), {}}};
  }
  etapas +=
      QList<EtapaGravacao>{{Itens, {}, {}},
                           {CEP, QStringLiteral("txtCEP"), {}},
                           {std::nullopt, QStringLiteral("txtNotaFiscal"), QStringLiteral("Número da Nota Fiscal")},
                           {std::nullopt, QStringLiteral("lkContabil"), QStringLiteral("Natureza da Operação")},
                           {std::nullopt, QStringLiteral("txtSerie"), QStringLiteral("Série")},
                           {std::nullopt, QStringLiteral("txtNome"), QStringLiteral("Nome do Destinatário")},
                           {std::nullopt, QStringLiteral("txtEndereco"), QStringLiteral("Endereço do Destinatário")},
                           {std::nullopt, QStringLiteral("txtNumero"), QStringLiteral("Número do Destinatário")},
                           {std::nullopt, QStringLiteral("txtBairro"), QStringLiteral("Bairro do Destinatário")},
                           {std::nullopt, QStringLiteral("txtMunicipio"), QStringLiteral("Município do Destinatário")},
                           {std::nullopt, QStringLiteral("txtUF"), QStringLiteral("UF do Destinatário")},
                           {InscEstadual, QStringLiteral("txtInscEstadual"), {}},
                           {ModalidadeFrete, QStringLiteral("txtFrete"), {}},
                           {MotivoCancelamento, QStringLiteral("txtMotivoCancelamento"), {}},
                           {std::nullopt, QStringLiteral("txtFrete"), QStringLiteral("Modalidade do Frete")}};
  return etapas;
}

Resultado<void> verificaRegra(RegraNota regra, const DocumentoNota &documento, const QSqlDatabase &banco) {
  const NotaFiscal &nota = documento.nota;
  switch (regra) {
  case RegraNota::Empresa:
    return falhaSemEmpresa(nota);
  case RegraNota::DataLimite:
    // An invalid or empty date passes here; the required-field step is the one that reports it.
    if (nota.dataEmissao.isValid() && nota.dataEmissao < DataLimite)
      return Recusa{QStringLiteral("Não é possível lançar notas anteriores a 01/10/2007!"), QStringLiteral("Atenção"),
                    Icone::Erro, Motivo::Invalido, QStringLiteral("dtDataEmissao")};
    return {};
  case RegraNota::Natureza: {
    const Recusa invalida{QStringLiteral("Natureza da operação inválida!"), QStringLiteral("Atenção"), Icone::Erro,
                          Motivo::Invalido, QStringLiteral("lkContabil")};
    // The nature must exist in TabelaContabil with Tipo equal to the nota's Tipo plus 1: a nota of
    // Tipo 0 needs a nature of Tipo 1. A missing row or a NULL Tipo is invalid too, and a query
    // failure becomes a database refusal.
    if (!nota.contabilID)
      return invalida;
    QSqlQuery consulta(banco);
    bool ok = consulta.prepare(QStringLiteral("SELECT Tipo FROM TabelaContabil WHERE ContabilID = :Cod"));
    if (ok) {
      consulta.bindValue(QStringLiteral(":Cod"), *nota.contabilID);
      ok = consulta.exec();
    }
    if (!ok)
      return Recusa::doBanco(consulta.lastError().text());
    if (!consulta.next() || consulta.value(0).isNull() || consulta.value(0).toInt() != nota.tipo + 1)
      return invalida;
    return {};
  }
  case RegraNota::Itens:
    // No field is named, since the items are not a single entry field.
    if (documento.itens.isEmpty())
      return Recusa{QStringLiteral("Não é possível cadastrar uma Nota Fiscal sem produtos!"),
                    QStringLiteral("Atenção"),
                    Icone::Aviso,
                    Motivo::Invalido,
                    {}};
    return {};
  case RegraNota::ItensMod2:
    if (documento.itens.isEmpty())
      return Recusa{QStringLiteral("É necessário incluir os produtos da Nota Fiscal!"),
                    QStringLiteral("Atenção"),
                    Icone::Aviso,
                    Motivo::Invalido,
                    {}};
    return {};
  case RegraNota::CEP: {
    // Only a partly typed CEP is refused. No digits passes, and 8 or more digits pass; "01310-10"
    // has 7 digits and is refused.
    const QString digitos = SomenteNumeros(nota.cep);
    if (!digitos.isEmpty() && digitos.size() < 8)
      return Recusa{QStringLiteral("O campo CEP não está preenchido corretamente!"), QStringLiteral("Atenção"),
                    Icone::Aviso, Motivo::Invalido, QStringLiteral("txtCEP")};
    return {};
  }
  case RegraNota::InscEstadual:
    return falhaInscEstadual(nota);
  case RegraNota::ModalidadeFrete:
    // Anything below 3 passes, and so does an absent value.
    if (nota.modalidadeFrete && *nota.modalidadeFrete >= 3)
      return Recusa{QStringLiteral("O campo Modalidade do Frete só pode conter os valores 1 - \"Frete por conta do "
                                   "emitente\" ou 2 - \"Frete por conta do destinatário\"."),
                    QStringLiteral("Atenção"), Icone::Aviso, Motivo::Invalido, QStringLiteral("txtFrete")};
    return {};
  case RegraNota::MotivoCancelamento:
    // Only a cancelled nota needs a reason, of at least 15 characters after trimming.
    if (nota.cancelada && nota.motivoCancelamento.trimmed().size() < 15)
      return Recusa{QStringLiteral("Campo Motivo do Cancelamento deve conter no mínimo 15 caracteres!"),
                    QStringLiteral("Atenção"), Icone::Aviso, Motivo::Invalido, QStringLiteral("txtMotivoCancelamento")};
    return {};
  }
  // Reached only by a value outside the handled cases, which passes.
  return {};
}

// Maps an entry-field name to the nota field it fills; any name not listed counts as filled.
bool campoVazioNota(const NotaFiscal &nota, const QString &campo) {
  if (campo == u"dtDataEmissao")
    return !nota.dataEmissao.isValid();
  if (campo == u"dtDataSaida")
    return !nota.dataSaida.isValid();
  if (campo == u"txtNotaFiscal")
    return nota.notaFiscalID == 0;
  if (campo == u"lkContabil")
    return !nota.contabilID;
  if (campo == u"txtSerie" || campo == u"cbSerie")
    return nota.serie == 0;
  if (campo == u"txtSubSerie") // typed for series D only
    return nota.modelo == 2 && nota.serie == SerieD && nota.subSerie == 0;
  if (campo == u"txtNome")
    return vazioTexto(nota.razaoSocial);
  if (campo == u"txtEndereco")
    return vazioTexto(nota.logradouro);
  // An absent number and a number of 0 both count as empty.
  if (campo == u"txtNumero")
    return nota.numero.value_or(0) == 0;
  if (campo == u"txtBairro")
    return vazioTexto(nota.bairro);
  if (campo == u"txtMunicipio")
    return vazioTexto(nota.municipio);
  if (campo == u"txtUF")
    return vazioTexto(nota.uf);
  if (campo == u"txtFrete")
    return !nota.modalidadeFrete;
  return false;
}

Recusa falhaObrigatorio(const EtapaGravacao &etapa) {
  return {QStringLiteral("O campo ") + etapa.nome + QStringLiteral(" é de preenchimento obrigatório!"),
          QStringLiteral("Atenção"), Icone::Aviso, Motivo::Invalido, etapa.campo};
}

// Runs the step list of the installation.
Resultado<void> verificaGravacao(const DocumentoNota &documento, PerfilInstalacao perfil, const QSqlDatabase &banco,
                                 const std::function<bool(const EtapaGravacao &)> &vazio) {
  return verificaGravacao(documento, etapasGravacao(perfil), banco, vazio);
}

// When vazio is given it decides emptiness for every required-field step, in place of
// campoVazioNota; rule steps always go through verificaRegra.
Resultado<void> verificaGravacao(const DocumentoNota &documento, const QList<EtapaGravacao> &etapas,
                                 const QSqlDatabase &banco, const std::function<bool(const EtapaGravacao &)> &vazio) {
  for (const EtapaGravacao &etapa : etapas) {
    if (etapa.regra) {
      if (auto regra = verificaRegra(*etapa.regra, documento, banco); !regra)
        return regra;
    } else if (vazio ? vazio(etapa) : campoVazioNota(documento.nota, etapa.campo)) {
      return falhaObrigatorio(etapa);
    }
  }
  return {};
}

// Maps each ClassificaDocumento species one to one onto TipoDocumento; the digits, formatted text
// and message are copied as given.
DocumentoDigitado verificaDocumento(const QString &texto) {
  const DocumentoFiscal documento = ClassificaDocumento(texto);
  DocumentoDigitado d;
  d.digitos = documento.caracteres;
  d.formatado = documento.formatado;
  d.mensagem = documento.mensagem();
  switch (documento.especie) {
  case EspecieDocumento::Vazio:
    d.tipo = TipoDocumento::Vazio;
    break;
  case EspecieDocumento::CPF:
    d.tipo = TipoDocumento::CPF;
    break;
  case EspecieDocumento::CNPJ:
    d.tipo = TipoDocumento::CNPJ;
    break;
  case EspecieDocumento::CPFIncorreto:
    d.tipo = TipoDocumento::CPFInvalido;
    break;
  case EspecieDocumento::CNPJIncorreto:
    d.tipo = TipoDocumento::CNPJInvalido;
    break;
  case EspecieDocumento::Outro:
    d.tipo = TipoDocumento::Outro;
    break;
  }
  return d;
}

namespace {

// The caller prepares the query and binds its values. *erro is cleared first, so "no row" gives
// nullopt with an empty message while a failed exec fills it. Only the first row is read.
std::optional<ParticipanteNota> leParticipanteDa(QSqlQuery &consulta, QString *erro) {
  if (erro)
    erro->clear();
  if (!consulta.exec()) {
    falha(consulta, erro);
    return std::nullopt;
  }
  if (!consulta.next())
    return std::nullopt;
  const QSqlRecord r = consulta.record();
  ParticipanteNota p;
  p.pessoaID = r.value(QStringLiteral("PessoaID")).toInt();
  p.nome = leTexto(r, "Nome");
  p.cpfCnpj = leTexto(r, "CPF_CNPJ");
  p.endereco = leTexto(r, "Endereco");
  p.numero = leInteiro(r, "Numero");
  p.complemento = leTexto(r, "Complemento");
  const QString cep = SomenteNumeros(leTexto(r, "CEP"));
  // An 8-digit CEP becomes "12345-678"; any other count of digits is kept as bare digits.
  p.cep = cep.size() == 8 ? cep.left(5) + u'-' + cep.mid(5) : cep;
  p.bairro = leTexto(r, "Bairro");
  p.municipio = leTexto(r, "Cidade");
  p.uf = leTexto(r, "Estado");
  p.telefone = leTexto(r, "Telefone");
  p.ie = leTexto(r, "IE");
  return p;
}

// The LEFT JOIN keeps a person with no municipality, whose Cidade and Estado then read as empty.
const QString ConsultaParticipante =
    QStringLiteral("SELECT P.*, M.Nome AS Cidade, M.UF AS Estado "
                   "FROM Pessoas P LEFT JOIN Municipios M ON P.MunicipioID = M.MunicipioID WHERE ");

// The nota's telephone column holds 14 characters.
constexpr int TamanhoTelefoneNota = 14;

// Example: "(11) 98765-4321" has 15 characters. If formaFinal gives nothing for it, dropping ") "
// yields "(11)98765-4321", 14 characters, which fits.
QString telefoneNota(const QString &telefone) {
  // A number of 10 or 11 digits takes the nota's form, its digits never moved.
  if (const auto forma = formaFinal(TipoCampo::TelefoneNota, telefone); forma && !forma->isEmpty())
    return *forma;
  // A text of up to 14 characters is kept as it came.
  if (telefone.size() <= TamanhoTelefoneNota)
    return telefone;
  // A mobile number "(99) 99999-9999" loses its blank; any other longer text is written again from its digits.
  QString semEspaco = telefone;
  semEspaco.replace(QStringLiteral(") "), QStringLiteral(")"));
  if (semEspaco.size() <= TamanhoTelefoneNota)
    return semEspaco;
  // Otherwise only the digits are kept and put into the 14-character mask "(99)99999-9999".
  return FormataDigitos(SomenteNumeros(telefone), u"(99)99999-9999");
}

} // namespace

// Returns the person with the lowest PessoaID whose CPF_CNPJ equals this text exactly, as given.
std::optional<ParticipanteNota> BuscaParticipante(const QSqlDatabase &banco, const QString &documento, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(ConsultaParticipante + QStringLiteral("CPF_CNPJ = :Docto ORDER BY P.PessoaID"));
  consulta.bindValue(QStringLiteral(":Docto"), documento);
  return leParticipanteDa(consulta, erro);
}

// Looks the person up by PessoaID; the same reading rules apply as in BuscaParticipante.
std::optional<ParticipanteNota> leParticipante(const QSqlDatabase &banco, int pessoaID, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(ConsultaParticipante + QStringLiteral("P.PessoaID = :Pessoa"));
  consulta.bindValue(QStringLiteral(":Pessoa"), pessoaID);
  return leParticipanteDa(consulta, erro);
}

// Replaces every carrier field from the participant, including the CNPJ/CPF and IE.
void preencheTransportador(NotaFiscal &nota, const ParticipanteNota &participante) {
  nota.nomeTransp = participante.nome;
  nota.cnpjTransp = participante.cpfCnpj;
  // "Rua X" with number 10 gives "Rua X, 10"; without a number the text ends in ", ".
  nota.enderecoTransp = participante.endereco + QStringLiteral(", ") +
                        (participante.numero ? QString::number(*participante.numero) : QString());
  nota.municipioTransp = participante.municipio;
  nota.ufTransp = participante.uf;
  nota.inscEstadualTransp = participante.ie;
}

// Copies the recipient fields except the CEP and the CNPJ/CPF; the telephone is fitted to the
// nota's 14-character column.
void preencheDestinatarioSemCEP(NotaFiscal &n, const ParticipanteNota &participante) {
  n.razaoSocial = participante.nome;
  n.logradouro = participante.endereco;
  n.numero = participante.numero;
  n.complemento = participante.complemento;
  n.bairro = participante.bairro;
  n.municipio = participante.municipio;
  n.uf = participante.uf;
  n.telefone = telefoneNota(participante.telefone);
  n.inscEstDest = participante.ie;
}

void preencheDestinatario(DocumentoNota &documento, const ParticipanteNota &participante, PerfilInstalacao perfil) {
  NotaFiscal &n = documento.nota;
  preencheDestinatarioSemCEP(n, participante);
  n.cep = participante.cep;
  // Only a model-1 nota has an invoice: a model-2 nota of installation A takes none.
  if (perfil == PerfilInstalacao::A && n.modelo == 1) {
    // An existing invoice keeps its other fields, and only CodCli is set to the participant's
    // PessoaID.
    if (!documento.fatura)
      documento.fatura = FaturaNota{};
    documento.fatura->codCli = participante.pessoaID;
  }
}
