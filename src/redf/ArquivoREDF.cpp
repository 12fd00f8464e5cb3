/*
 * Writes REDF text files from the notas of one company, model and period. seleciona counts the
 * notas and loads the company's CNPJ, plus the CFOP descriptions for model 1 on installation A.
 * grava then streams each nota with its items and parcels from three ordered queries read side by
 * side, writing pipe-separated UTF-8 records through a buffer into a QSaveFile. Model 1 writes
 * records 20–60 per nota, model 2 writes 20–22; both start with header 10 and end with trailer 90.
 * The file is committed only if every read and write succeeded, and it is then deleted if it
 * exceeds the model's size limit.
 */
#include "redf/ArquivoREDF.h"

#include "core/Configuracao.h"
#include "core/DestinoArquivo.h"
#include "core/Formatacao.h"
#include "core/Texto.h"
#include "core/Validacao.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTime>
#include <array>
#include <vector>

namespace {

// Each mask sets the digit layout FormataNumero uses for one kind of field; the record code below
// chooses the mask per field.
const MascaraNumero MascaraValor(u"000000000000.00");
const MascaraNumero MascaraTaxa(u"00.00");
const MascaraNumero MascaraContador(u"00000");
const MascaraNumero MascaraSerie(u"000");
const MascaraNumero MascaraNumeroNota(u"000000000");
const MascaraNumero MascaraQuantidade1(u"0000000.0000");
const MascaraNumero MascaraQuantidade2(u"0000000.000");
const MascaraNumero MascaraPreco(u"00000000000.0000");
const MascaraNumero MascaraVolumes(u"000000000000000");
const MascaraNumero MascaraPeso(u"00000000000.000");
const MascaraNumero MascaraParcelas(u"00");
const QString MascaraData = QStringLiteral("dd/MM/yyyy");
// Written once, in front of the header line, by cabecalho.
const QByteArray MarcaOrdem("\xEF\xBB\xBF");
// Every record ends with these two bytes except model 2's trailer, which is the last line of the
// file.
const QByteArray FimLinha("\r\n");

// Model 1 is limited in bytes, model 2 in whole KiB after integer division. For example, 513023
// bytes gives 500 KiB and is accepted; 513024 gives 501 and is refused.
constexpr qint64 LimiteModelo1 = 1048576; // bytes kept at most
constexpr qint64 LimiteModelo2KiB = 500;  // whole KiB kept at most

// Products of quantity and price are summed at 10^-12 before they are kept to four decimals.
constexpr int CasasSoma = 12;

// Computes 10^n by repeated multiplication in 128 bits, which holds up to 10^38; n of zero or less
// gives 1.
__int128 potencia10(int n) {
  __int128 r = 1;
  for (int i = 0; i < n; ++i)
    r *= 10;
  return r;
}

// The first n characters, never cutting a character in two.
QString primeiros(const QString &texto, int n) {
  if (texto.size() <= n)
    return texto;
  // When the cut would leave a high surrogate as the last character, one character fewer is kept.
  // For example, n = 3 on "ab" followed by a surrogate pair keeps only "ab".
  if (n > 0 && texto.at(n - 1).isHighSurrogate())
    --n;
  return texto.left(n);
}

// Line ends typed in a memo are dropped: CR LF pairs first, then any CR or LF left alone.
QString semQuebras(QString texto) {
  texto.remove(QStringLiteral("\r\n"));
  texto.remove(u'\r');
  texto.remove(u'\n');
  return texto;
}

Decimal decimalDe(const QVariant &valor) {
  if (valor.isNull())
    return {};
  // A null value, or a double that Decimal::deDouble cannot represent, becomes a default Decimal.
  return Decimal::deDouble(valor.toDouble()).value_or(Decimal{});
}

// The column holds Dinheiro's raw integer units; null reads as 0.
Dinheiro dinheiroDe(const QVariant &valor) { return Dinheiro::deBruto(valor.isNull() ? 0 : valor.toLongLong()); }

// Dates are stored as ISO text; text that does not parse gives an invalid QDate.
QDate dataDe(const QVariant &valor) { return QDate::fromString(valor.toString(), Qt::ISODate); }

QString data(const QDate &dia) { return FormataData(dia, MascaraData); }

// Date and time written side by side, without going through a time zone.
QString dataHora(const QDate &dia, const QTime &hora) {
  return FormataData(dia, MascaraData) + u' ' + FormataHora(hora, u"hh:mm:ss");
}

// The WHERE lines shared by the notas, items and parcels of one request.
struct Filtro {
  QString sql;
  QVariantMap valores;
};

// Company, model and both dates are always bound, the dates as ISO text. Model 2 then excludes
// cancelled notas whatever the request type. For model 1, a cancellation request keeps only
// cancelled notas, and a rectification keeps only the listed numbers, bound as :N0, :N1 and so on.
// An inclusion adds no further condition.
Filtro filtro(const PedidoREDF &pedido) {
  Filtro f;
  f.sql = QStringLiteral("WHERE NF.EmpresaID = :Emp AND NF.Modelo = :Modelo "
                         "AND NF.DataEmissao BETWEEN :Ini AND :Fim ");
  f.valores.insert(QStringLiteral(":Emp"), pedido.empresa);
  f.valores.insert(QStringLiteral(":Modelo"), pedido.modelo);
  f.valores.insert(QStringLiteral(":Ini"), pedido.inicio.toString(Qt::ISODate));
  f.valores.insert(QStringLiteral(":Fim"), pedido.fim.toString(Qt::ISODate));
  if (pedido.modelo == 2) {
    f.sql += QStringLiteral("AND NF.Cancelada = 0 ");
  } else if (pedido.tipo == TipoREDF::Cancelamento) {
    f.sql += QStringLiteral("AND NF.Cancelada = 1 ");
  } else if (pedido.tipo == TipoREDF::Retificacao) {
    QStringList nomes;
    for (int i = 0; i < pedido.notas.size(); ++i) {
      const QString nome = QStringLiteral(":N%1").arg(i);
      nomes << nome;
      f.valores.insert(nome, pedido.notas[i]);
    }
    // An empty list of numbers becomes "AND 0", which selects no rows, instead of an IN with
    // nothing inside.
    f.sql += nomes.isEmpty() ? QStringLiteral("AND 0 ")
                             : QStringLiteral("AND NF.NotaFiscalID IN (%1) ").arg(nomes.join(QStringLiteral(", ")));
  }
  return f;
}

// All three queries sort by this same list so LeitorNotas can walk them together; items and
// parcels add their own order after it.
const QString OrdemNotas = QStringLiteral("NF.NotaFiscalID, NF.DataEmissao, NF.Serie, NF.SubSerie");
const QString JuncaoNota = QStringLiteral("X.EmpresaID = NF.EmpresaID AND X.Modelo = NF.Modelo AND "
                                          "X.NotaFiscalID = NF.NotaFiscalID AND X.Serie = NF.Serie AND "
                                          "X.SubSerie = NF.SubSerie");

// Every value in the map is bound by name after prepare; a failed prepare or exec copies the
// driver's text into *erro.
bool executa(QSqlQuery &consulta, const QString &sql, const QVariantMap &valores, QString *erro) {
  consulta.setForwardOnly(true);
  if (!consulta.prepare(sql)) {
    *erro = consulta.lastError().text();
    return false;
  }
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    consulta.bindValue(it.key(), it.value());
  if (!consulta.exec()) {
    *erro = consulta.lastError().text();
    return false;
  }
  return true;
}

} // namespace

// Appends records to the file through a buffer.
class EscritorREDF {
public:
  // Records build up in memory and go to the file once the buffer reaches 64 KiB; reserving twice
  // that lets one record push past the threshold without a reallocation.
  explicit EscritorREDF(QSaveFile &arquivo) : m_arquivo(arquivo) { m_buffer.reserve(TamanhoBuffer * 2); }

  void grava(const QByteArray &bytes) {
    m_buffer += bytes;
    if (m_buffer.size() >= TamanhoBuffer)
      descarrega();
  }
  void registro(const QStringList &campos, bool fimLinha = true) {
    grava(campos.join(u'|').toUtf8());
    if (fimLinha)
      grava(FimLinha);
  }
  bool descarrega() {
    // After one short write, m_ok stays false and later buffers are cleared without being written,
    // so the failure shows up at the final descarrega in grava.
    if (!m_buffer.isEmpty() && m_ok)
      m_ok = m_arquivo.write(m_buffer) == m_buffer.size();
    m_buffer.clear();
    return m_ok;
  }

private:
  static constexpr qsizetype TamanhoBuffer = 1 << 16;
  QSaveFile &m_arquivo;
  QByteArray m_buffer;
  bool m_ok = true;
};

namespace {

// The nota's columns the file reads, in the order of the SELECT.
enum ColunaNota {
  // The enumerators are positions in the SELECT: proxima reads value(coluna) by index, so their
  // order must match SelecaoNota entry for entry, and ColunasNota gives the count.
  cNotaFiscalID,
  cSerie,
  cSubSerie,
  cDataEmissao,
  cDataSaida,
  cHoraSaida,
  cTipo,
  cMotivoCancelamento,
  cNaturezaOperacao,
  cCNPJCPF,
  cRazaoSocial,
  cLogradouro,
  cNumero,
  cComplemento,
  cBairro,
  cMunicipio,
  cUF,
  cCEP,
  cTelefone,
  cInscEstDest,
  cBaseICMS,
  cValorICMS,
  cBaseICMSSubs,
  cValorICMSSubs,
  cFrete,
  cSeguro,
  cDesconto,
  cValorIPI,
  cOutrasDespesas,
  cValorServSemICMS,
  cAliqISS,
  cValorISS,
  cModalidadeFrete,
  cCNPJTransp,
  cNomeTransp,
  cInscEstadualTransp,
  cEnderecoTransp,
  cMunicipioTransp,
  cUFTransp,
  cPlaca,
  cSiglaPlaca,
  cQuantVolumes,
  cEspecieVolumes,
  cMarcaVolumes,
  cNumeracaoVolumes,
  cPesoLiquido,
  cPesoBruto,
  cInfoFisco,
  cInfoComplementares,
  ColunasNota
};

// cNaturezaOperacao reads TC.Descricao through a LEFT JOIN, so a nota without an accounting row
// gives null, which turns into empty text.
const char *const SelecaoNota[ColunasNota] = {
    "NF.NotaFiscalID",
    "NF.Serie",
    "NF.SubSerie",
    "NF.DataEmissao",
    "NF.DataSaida",
    "NF.HoraSaida",
    "NF.Tipo",
    "NF.MotivoCancelamento",
    "TC.Descricao",
    "NF.CNPJCPF",
    "NF.RazaoSocial",
    "NF.Logradouro",
    "NF.Numero",
    "NF.Complemento",
    "NF.Bairro",
    "NF.Municipio",
    "NF.UF",
    "NF.CEP",
    "NF.Telefone",
    "NF.InscEstDest",
    "NF.BaseICMS",
    "NF.ValorICMS",
    "NF.BaseICMSSubs",
    "NF.ValorICMSSubs",
    "NF.Frete",
    "NF.Seguro",
    "NF.Desconto",
    "NF.ValorIPI",
    "NF.OutrasDespesas",
    "NF.ValorServSemICMS",
    "NF.AliqISS",
    "NF.ValorISS",
    "NF.ModalidadeFrete",
    "NF.CNPJTransp",
    "NF.NomeTransp",
    "NF.InscEstadualTransp",
    "NF.EnderecoTransp",
    "NF.MunicipioTransp",
    "NF.UFTransp",
    "NF.Placa",
    "NF.SiglaPlaca",
    "NF.QuantVolumes",
    "NF.EspecieVolumes",
    "NF.MarcaVolumes",
    "NF.NumeracaoVolumes",
    "NF.PesoLiquido",
    "NF.PesoBruto",
    "NF.InfoFisco",
    "NF.InfoComplementares",
};

struct ItemREDF {
  QString codigo;
  QString descricao;
  QString cfop; // as stored, empty when null
  QString st;
  QString unidade;
  QString ncm;
  QVariant tipoReceita;
  Decimal quantidade;
  Dinheiro valor;
  Decimal aliqICMS;
  Decimal aliqIPI;
  Dinheiro valorIPI;
  Dinheiro total; // quantity × price rounded to the cent
  __int128 bruto; // quantity × price at 10^-12
};

struct ParcelaREDF {
  Dinheiro valor;
  QDate vencimento;
};

struct NotaREDF {
  std::array<QVariant, ColunasNota> valores;
  std::vector<ItemREDF> itens;
  std::vector<ParcelaREDF> parcelas;

  const QVariant &valor(ColunaNota coluna) const { return valores[coluna]; }
  QString texto(ColunaNota coluna) const { return valores[coluna].toString(); }
  QString primeiros(ColunaNota coluna, int n) const { return ::primeiros(texto(coluna), n); }
  QString digitos(ColunaNota coluna) const { return SomenteNumeros(texto(coluna)); }
  // A CPF or CNPJ without punctuation, the letters of a CNPJ kept.
  QString documento(ColunaNota coluna) const { return DocumentoArquivo(texto(coluna)); }
  Dinheiro dinheiro(ColunaNota coluna) const { return dinheiroDe(valor(coluna)); }
  QString valorMascara(ColunaNota coluna) const { return FormataNumero(dinheiro(coluna), MascaraValor); }
  QString decimalMascara(ColunaNota coluna, const MascaraNumero &mascara) const {
    return FormataNumero(decimalDe(valor(coluna)), mascara);
  }

  // The CFOP found on most items; among equally frequent ones the lowest code. Empty without items.
  QString cfopPredominante() const {
    // QMap walks its keys in ascending string order, and only a strictly larger count replaces the
    // choice. For items 5102, 5102, 5405, 5405, 6102 the result is 5102. Items with a null CFOP
    // are counted under the empty key.
    QMap<QString, int> contagem;
    for (const auto &item : itens)
      ++contagem[item.cfop];
    QString escolhido;
    int maior = 0;
    for (auto it = contagem.cbegin(); it != contagem.cend(); ++it)
      if (it.value() > maior) {
        maior = it.value();
        escolhido = it.key();
      }
    return escolhido;
  }
  Dinheiro totalProdutos() const {
    Dinheiro soma;
    for (const auto &item : itens)
      soma += item.total;
    return soma;
  }
  // The unrounded sum of quantity × price, kept to four decimals.
  Dinheiro vrTotal() const {
    // Item products at 10^-12 are summed, then divided by 10^8, rounding half away from zero, down
    // to Dinheiro's raw 10^-4 units.
    __int128 soma = 0;
    for (const auto &item : itens)
      soma += item.bruto;
    return Dinheiro::deBruto(divideArredondando(soma, potencia10(CasasSoma - 4), Arredondamento::MeioAfastandoDoZero));
  }
};

// A nota's key; its items and parcels start with the same three columns.
struct ChaveNota {
  // Compared field by field in proxima against the first three columns of the item and parcel
  // rows.
  qint64 numero = 0;
  qint64 serie = 0;
  qint64 subSerie = 0;
  bool operator==(const ChaveNota &) const = default;
};

ChaveNota chaveDe(const QSqlQuery &consulta) {
  return {consulta.value(0).toLongLong(), consulta.value(1).toLongLong(), consulta.value(2).toLongLong()};
}

ItemREDF itemDe(const QSqlQuery &itens) {
  ItemREDF item;
  item.codigo = itens.value(3).toString();
  item.descricao = itens.value(4).toString();
  item.cfop = itens.value(5).toString();
  item.st = itens.value(6).toString();
  item.unidade = itens.value(7).toString();
  item.quantidade = decimalDe(itens.value(8));
  item.valor = dinheiroDe(itens.value(9));
  item.aliqICMS = decimalDe(itens.value(10));
  item.aliqIPI = decimalDe(itens.value(11));
  item.valorIPI = dinheiroDe(itens.value(12));
  item.tipoReceita = itens.value(13);
  item.ncm = itens.value(14).toString();
  // Rounded to the cent for each item separately, so totalProdutos sums already-rounded values.
  item.total = item.valor.vezes(item.quantidade, 2, Arredondamento::MeioAfastandoDoZero);
  // The price's raw value is at 10^-4, so the product sits at 10^-(4 + quantity decimals) and is
  // scaled to 10^-12. For example, raw price 12345 times quantity 1.5 (mantissa 15, one decimal)
  // gives 185175 at 10^-5; multiplying by 10^7 gives 1851750000000 at 10^-12. A quantity with more
  // than 8 decimals is divided down and rounded instead.
  const __int128 produto = static_cast<__int128>(item.valor.bruto()) * item.quantidade.mantissa;
  const int escala = 4 + item.quantidade.casas;
  item.bruto = escala <= CasasSoma
                   ? produto * potencia10(CasasSoma - escala)
                   : divideArredondando(produto, potencia10(escala - CasasSoma), Arredondamento::MeioAfastandoDoZero);
  return item;
}

// The notas of a request, one at a time with their items and parcels. The three queries are read side by side:
// they share the notas' order, so each nota's items (and parcels) are the rows that follow with its key.
class LeitorNotas {
public:
  // The notas and items queries are always opened; the parcels query only for model 2. Each child
  // query is moved onto its first row here, so proxima can compare its key with each nota's key as
  // the nota is read.
  bool abre(const QSqlDatabase &banco, const PedidoREDF &pedido, QString *erro) {
    const Filtro f = filtro(pedido);
    QStringList colunas;
    for (const char *coluna : SelecaoNota)
      colunas << QLatin1String(coluna);
    m_notas = QSqlQuery(banco);
    m_itens = QSqlQuery(banco);
    if (!executa(m_notas,
                 QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                     QStringLiteral(" FROM NotasFiscais NF LEFT JOIN TabelaContabil TC ON NF.ContabilID = "
                                    "TC.ContabilID ") +
                     f.sql + QStringLiteral("ORDER BY ") + OrdemNotas,
                 f.valores, erro))
      return false;
    if (!executa(m_itens,
                 QStringLiteral("SELECT X.NotaFiscalID, X.Serie, X.SubSerie, X.Codigo, X.Descricao, X.CFOPID, X.ST, "
                                "X.Unidade, X.Quantidade, X.Valor, X.AliqICMS, X.AliqIPI, X.ValorIPI, X.TipoReceita, "
                                "X.NCM FROM NotasFiscais NF JOIN ItensNotaFiscal X ON ") +
                     JuncaoNota + u' ' + f.sql + QStringLiteral("ORDER BY ") + OrdemNotas +
                     QStringLiteral(", X.Sequencia"),
                 f.valores, erro))
      return false;
    m_temItem = m_itens.next();
    m_comParcelas = pedido.modelo == 2;
    if (m_comParcelas) {
      m_parcelas = QSqlQuery(banco);
      if (!executa(m_parcelas,
                   QStringLiteral("SELECT X.NotaFiscalID, X.Serie, X.SubSerie, X.Valor, X.Vencimento "
                                  "FROM NotasFiscais NF JOIN FaturasNotaFiscal X ON ") +
                       JuncaoNota + u' ' + f.sql +
                       // A row with neither value nor due date is no parcel (an invoice row holding only the
                       // customer's code).
                       QStringLiteral("AND (X.Valor IS NOT NULL OR X.Vencimento IS NOT NULL) ORDER BY ") + OrdemNotas +
                       QStringLiteral(", X.Vencimento, X.Parcela"),
                   f.valores, erro))
        return false;
      // m_temParcela stays false for model 1, and m_comParcelas also guards the loop in proxima.
      m_temParcela = m_parcelas.next();
    }
    return true;
  }

  // The next nota in `nota`; false after the last one (or when reading failed: see `erro`).
  bool proxima(NotaREDF &nota) {
    // Rows whose key matches the current nota are consumed; the first row that does not match
    // stays for a later nota. A nota without items or parcels gets empty vectors.
    if (!m_notas.next())
      return false;
    for (int coluna = 0; coluna < ColunasNota; ++coluna)
      nota.valores[size_t(coluna)] = m_notas.value(coluna);
    const ChaveNota chave{nota.valores[cNotaFiscalID].toLongLong(), nota.valores[cSerie].toLongLong(),
                          nota.valores[cSubSerie].toLongLong()};
    nota.itens.clear();
    while (m_temItem && chaveDe(m_itens) == chave) {
      nota.itens.push_back(itemDe(m_itens));
      m_temItem = m_itens.next();
    }
    nota.parcelas.clear();
    while (m_comParcelas && m_temParcela && chaveDe(m_parcelas) == chave) {
      nota.parcelas.push_back({dinheiroDe(m_parcelas.value(3)), dataDe(m_parcelas.value(4))});
      m_temParcela = m_parcelas.next();
    }
    return true;
  }

  // The database's text when a row could not be read; empty when every row was.
  QString erro() const {
    // The parcels query is never executed for model 1, so its isActive test skips it. A failed
    // next() also ends proxima early, which is why grava checks this after its loop.
    for (const QSqlQuery *consulta : {&m_notas, &m_itens, &m_parcelas})
      if (consulta->isActive() && consulta->lastError().isValid())
        return consulta->lastError().text();
    return {};
  }

private:
  QSqlQuery m_notas;
  QSqlQuery m_itens;
  QSqlQuery m_parcelas;
  bool m_temItem = false;
  bool m_temParcela = false;
  bool m_comParcelas = false;
};

} // namespace

// Maps each result to the message shown to the user. The over-size text depends on the model's
// limit, and a write error becomes a system refusal built from erro.
Resultado<Aviso> desfechoREDF(ResultadoREDF resultado, int modelo, const QString &erro) {
  const QString atencao = QStringLiteral("Atenção");
  switch (resultado) {
  case ResultadoREDF::Sucesso:
    return Aviso{QStringLiteral("Geração concluída com sucesso!"), atencao, Icone::Informacao};
  case ResultadoREDF::SemLancamentos:
    return Recusa{QStringLiteral("Não existem lançamentos da empresa selecionada no período informado!"), atencao,
                  Icone::Aviso, Motivo::SemDados};
  case ResultadoREDF::Cancelado:
    return Recusa{QStringLiteral("Geração cancelada pelo usuário!"), atencao, Icone::Aviso, Motivo::Cancelado};
  case ResultadoREDF::TamanhoExcedido:
    return Recusa{modelo == 2 ? QStringLiteral("Tamanho do arquivo excedeu 500 kb e será excluído!")
                              : QStringLiteral("Tamanho do arquivo excedeu 1 Megabyte e será excluído!"),
                  QStringLiteral("Erro"), Icone::Informacao, Motivo::Excedido};
  case ResultadoREDF::PeriodoInvertido:
    return Recusa{QStringLiteral("A Data Inicial é posterior à Data Final! Corrija o período."), atencao, Icone::Aviso,
                  Motivo::Invalido};
  case ResultadoREDF::ErroGravacao:
    return Recusa::doSistema(erro);
  case ResultadoREDF::ErroBanco:
    break;
  }
  // Reached by ErroBanco and by any value the switch does not list.
  return Recusa::doBanco(erro);
}

QString nomeArquivoREDF(int modelo, TipoREDF tipo) {
  // Model 2 uses one name whatever the request type.
  if (modelo == 2)
    return QStringLiteral("REDF.txt");
  switch (tipo) {
  case TipoREDF::Cancelamento:
    return QStringLiteral("REDF - Cancelamento.txt");
  case TipoREDF::Retificacao:
    return QStringLiteral("REDF - Retificacao.txt");
  case TipoREDF::Inclusao:
    break;
  }
  return QStringLiteral("REDF - Inclusao.txt");
}

bool tamanhoAceito(int modelo, qint64 bytes) {
  return modelo == 2 ? bytes / 1024 <= LimiteModelo2KiB : bytes <= LimiteModelo1;
}

PeriodoREDF periodoProposto(const QDate &hoje) {
  // The proposed month is the one holding the day 20 days before today. Up to the 20th of a month
  // that is the previous month; from the 21st on it is the current month.
  const QDate referencia = hoje.addDays(-20);
  const QDate primeiro(referencia.year(), referencia.month(), 1);
  return {primeiro, primeiro.addMonths(1).addDays(-1)};
}

bool ehInstalacaoA(const QString &cnpjInstalacao, const QString &arquivoConfigPrograma) {
  return perfilInstalacao(cnpjInstalacao, arquivoConfigPrograma) == PerfilInstalacao::A;
}

QString cnpjInstalacao(const QSqlDatabase &banco) {
  QSqlQuery consulta(banco);
  // Uses the company with the lowest ID; a failed query or no company gives an empty string.
  consulta.exec(QStringLiteral("SELECT CNPJ FROM Empresas ORDER BY EmpresaID LIMIT 1"));
  return consulta.next() ? consulta.value(0).toString() : QString();
}

// Lists model-1 notas that are not cancelled, with the total of their items. The LEFT JOIN keeps a
// nota without items, and its total stays zero.
std::optional<QList<NotaRetificacao>> notasRetificacao(const QSqlDatabase &banco, int empresa, const QDate &inicio,
                                                       const QDate &fim, QString *erro) {
  QSqlQuery consulta(banco);
  const QString sql =
      QStringLiteral("SELECT NF.NotaFiscalID, NF.RazaoSocial, X.Quantidade, X.Valor "
                     "FROM NotasFiscais NF LEFT JOIN ItensNotaFiscal X ON ") +
      JuncaoNota +
      QStringLiteral(" WHERE NF.EmpresaID = :Emp AND NF.Modelo = 1 AND NF.DataEmissao BETWEEN :Ini AND :Fim "
                     "AND NF.Cancelada <> 1 "
                     "ORDER BY NF.NotaFiscalID, NF.RazaoSocial");
  if (!executa(consulta, sql,
               {{QStringLiteral(":Emp"), empresa},
                {QStringLiteral(":Ini"), inicio.toString(Qt::ISODate)},
                {QStringLiteral(":Fim"), fim.toString(Qt::ISODate)}},
               erro))
    return std::nullopt;
  QList<NotaRetificacao> lista;
  bool razaoNula = false;
  // Rows with the same number and name are adjacent because of the ORDER BY. razaoNula separates a
  // null name from an empty one, since both read as empty text.
  while (consulta.next()) {
    const int numero = consulta.value(0).toInt();
    const QVariant razao = consulta.value(1);
    // One row per number and participant, as a GROUP BY on both (a null name is a group of its own).
    if (lista.isEmpty() || lista.last().numero != numero || razaoNula != razao.isNull() ||
        lista.last().razaoSocial != razao.toString()) {
      lista.append({numero, razao.toString(), Dinheiro()});
      razaoNula = razao.isNull();
    }
    // A joined row with both quantity and price null adds nothing. Otherwise price times quantity
    // is rounded to the cent for each row, and a null side counts as 0.
    if (!consulta.value(2).isNull() || !consulta.value(3).isNull())
      lista.last().total +=
          dinheiroDe(consulta.value(3)).vezes(decimalDe(consulta.value(2)), 2, Arredondamento::MeioAfastandoDoZero);
  }
  return lista;
}

ArquivoREDF::ArquivoREDF(QSqlDatabase banco, PedidoREDF pedido)
    : m_banco(std::move(banco)), m_pedido(std::move(pedido)) {}

ArquivoREDF::~ArquivoREDF() = default;

bool ArquivoREDF::vazio() const { return m_quantidade == 0; }

int ArquivoREDF::quantidadeNotas() const { return m_quantidade; }

// Runs before grava: it resets the count and the error, reads the company's CNPJ, and counts the
// notas with the same filter the file will use. A missing company is not an error; the header then
// carries an empty CNPJ.
bool ArquivoREDF::seleciona() {
  m_quantidade = 0;
  m_erro.clear();
  QSqlQuery empresa(m_banco);
  if (!executa(empresa, QStringLiteral("SELECT CNPJ FROM Empresas WHERE EmpresaID = :Emp"),
               {{QStringLiteral(":Emp"), m_pedido.empresa}}, &m_erro))
    return false;
  m_empresaEncontrada = empresa.next();
  m_cnpj = m_empresaEncontrada ? empresa.value(0).toString() : QString();

  const Filtro f = filtro(m_pedido);
  QSqlQuery contagem(m_banco);
  if (!executa(contagem, QStringLiteral("SELECT COUNT(*) FROM NotasFiscais NF ") + f.sql, f.valores, &m_erro))
    return false;
  // With no notas it returns true early without loading CFOP descriptions; the caller then reports
  // SemLancamentos.
  m_quantidade = contagem.next() ? contagem.value(0).toInt() : 0;
  if (m_quantidade == 0)
    return true;

  m_descricoesCFOP.clear();
  // The descriptions are needed only where record 20 takes the nature of operation from the
  // predominant CFOP instead of the accounting table.
  if (m_pedido.modelo == 1 && m_pedido.instalacaoA) {
    QSqlQuery cfops(m_banco);
    if (!executa(cfops, QStringLiteral("SELECT CFOPID, Descricao FROM CFOP"), {}, &m_erro))
      return false;
    while (cfops.next())
      m_descricoesCFOP.insert(cfops.value(0).toString(), cfops.value(1).toString());
  }
  return true;
}

QByteArray ArquivoREDF::cabecalho() const {
  // The declared end date is capped at today, so a period that reaches past today is declared only
  // up to today.
  const QDate ultimo = m_pedido.fim > m_pedido.hoje ? m_pedido.hoje : m_pedido.fim;
  const QStringList campos{QStringLiteral("10"), m_pedido.modelo == 2 ? QStringLiteral("1.00") : QStringLiteral("1,00"),
                           DocumentoArquivo(m_cnpj), data(m_pedido.inicio), data(ultimo)};
  return MarcaOrdem + campos.join(u'|').toUtf8() + FimLinha;
}

ResultadoREDF ArquivoREDF::grava(const QString &caminho, const std::function<void(int, int)> &progresso) {
  m_erro.clear();
  m_tamanho = 0;
  // The destination is checked against the database's folder only when the database has a file
  // name; an unnamed or in-memory database skips the check.
  if (const QString banco = m_banco.databaseName(); !banco.isEmpty() && banco != u":memory:") {
    const DestinoArquivo destino = verificaDestino(caminho, QFileInfo(banco).absolutePath());
    if (!destino.aceito) {
      m_erro = destino.mensagem;
      return ResultadoREDF::ErroGravacao;
    }
  }
  LeitorNotas leitor;
  if (!leitor.abre(m_banco, m_pedido, &m_erro))
    return ResultadoREDF::ErroBanco;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
  // cancelled run leaves any existing file untouched.
  QSaveFile arquivo(caminho);
  if (!arquivo.open(QIODevice::WriteOnly)) {
    m_erro = mensagemFalhaGravacao(caminho, arquivo.errorString());
    return ResultadoREDF::ErroGravacao;
  }
  EscritorREDF escritor(arquivo);
  escritor.grava(cabecalho());

  const int total = m_quantidade;
  int feitas = 0;
  if (m_pedido.modelo == 1) {
    // The request type's enum value is written as a single Latin-1 character.
    const QString tipo(QChar::fromLatin1(char(m_pedido.tipo)));
    const bool cancelamento = m_pedido.tipo == TipoREDF::Cancelamento;
    int n20 = 0, n30 = 0, n40 = 0, n50 = 0, n60 = 0;
    for (NotaREDF nota; leitor.proxima(nota);) {
      const QString cfop = nota.cfopPredominante();
      // A null exit hour becomes midnight; the same hour is written with both the emission date
      // and the exit date.
      const QTime hora = nota.valor(cHoraSaida).isNull()
                             ? QTime(0, 0)
                             : QTime::fromString(nota.texto(cHoraSaida), QStringLiteral("HH:mm:ss"));
      // A null exit date is replaced by a fixed date instead of being left empty.
      const QDate saida = nota.valor(cDataSaida).isNull() ? QDate(1899, 12, 30) : dataDe(nota.valor(cDataSaida));
      const QString bairro = nota.texto(cBairro);
      // On installation A the nature of operation is the description of the predominant CFOP
      // (empty when that CFOP is unknown); otherwise it is the accounting description. A null
      // street number is written as "0", an empty district as "Nao informado".
      escritor.registro({
          QStringLiteral("20"),
          tipo,
          cancelamento ? nota.primeiros(cMotivoCancelamento, 255) : QString(),
          m_pedido.instalacaoA ? primeiros(m_descricoesCFOP.value(cfop), 60) : nota.primeiros(cNaturezaOperacao, 60),
          FormataNumero(nota.valor(cSerie).toLongLong(), MascaraSerie),
          FormataNumero(nota.valor(cNotaFiscalID).toLongLong(), MascaraNumeroNota),
          dataHora(dataDe(nota.valor(cDataEmissao)), hora),
          dataHora(saida, hora),
          nota.texto(cTipo),
          SomenteNumeros(cfop),
          QString(),
          QString(),
          nota.documento(cCNPJCPF),
          nota.primeiros(cRazaoSocial, 60),
          nota.primeiros(cLogradouro, 60),
          nota.valor(cNumero).isNull() ? QStringLiteral("0") : nota.primeiros(cNumero, 60),
          nota.primeiros(cComplemento, 60),
          bairro.isEmpty() ? QStringLiteral("Nao informado") : primeiros(bairro, 60),
          nota.primeiros(cMunicipio, 60),
          nota.primeiros(cUF, 2),
          nota.digitos(cCEP),
          QStringLiteral("Brasil"),
          nota.digitos(cTelefone),
          nota.digitos(cInscEstDest),
      });
      ++n20;
      // A cancellation writes only record 20, so records 30 to 60 stay at 0 in the trailer.
      if (!cancelamento) {
        for (const ItemREDF &item : nota.itens) {
          // An item whose CFOP differs from the predominant one has its description cut to 108
          // characters and gets " CFOP: " and the code appended. For a four-digit code that makes
          // 108 + 7 + 4 = 119 characters.
          escritor.registro({
              QStringLiteral("30"),
              primeiros(item.codigo, 60),
              item.cfop == cfop ? primeiros(item.descricao, 120)
                                : primeiros(item.descricao, 108) + QStringLiteral(" CFOP: ") + item.cfop,
              primeiros(item.ncm, 8).trimmed(),
              FormataCampo(item.unidade, QStringLiteral("A"), 6),
              FormataNumero(item.quantidade, MascaraQuantidade1),
              FormataNumero(item.valor, MascaraPreco),
              FormataNumero(item.total, MascaraValor),
              item.st,
              FormataNumero(item.aliqICMS, MascaraTaxa),
              FormataNumero(item.aliqIPI, MascaraTaxa),
              FormataNumero(item.valorIPI, MascaraValor),
          });
          ++n30;
        }
        const Dinheiro produtos = nota.totalProdutos();
        // The nota's total is products plus ST ICMS, freight, insurance, other expenses and IPI,
        // minus the discount. For example, products 100.00, freight 10.00 and discount 5.00 give
        // 105.00; the products figure is the sum of the per-item cent totals.
        const Dinheiro totalNota = nota.dinheiro(cValorICMSSubs) + produtos + nota.dinheiro(cFrete) +
                                   nota.dinheiro(cSeguro) + nota.dinheiro(cOutrasDespesas) + nota.dinheiro(cValorIPI) -
                                   nota.dinheiro(cDesconto);
        escritor.registro({
            QStringLiteral("40"),
            nota.valorMascara(cBaseICMS),
            nota.valorMascara(cValorICMS),
            nota.valorMascara(cBaseICMSSubs),
            nota.valorMascara(cValorICMSSubs),
            FormataNumero(produtos, MascaraValor),
            nota.valorMascara(cFrete),
            nota.valorMascara(cSeguro),
            nota.valorMascara(cDesconto),
            nota.valorMascara(cValorIPI),
            nota.valorMascara(cOutrasDespesas),
            FormataNumero(totalNota, MascaraValor),
            nota.valorMascara(cValorServSemICMS),
            nota.decimalMascara(cAliqISS, MascaraTaxa),
            nota.valorMascara(cValorISS),
        });
        ++n40;
        const QVariant modalidade = nota.valor(cModalidadeFrete);
        // Freight modality 1 is written as "0" and 2 as "1"; null or any other value leaves the
        // field empty.
        const QString freteConta = modalidade.isNull()       ? QString()
                                   : modalidade.toInt() == 1 ? QStringLiteral("0")
                                   : modalidade.toInt() == 2 ? QStringLiteral("1")
                                                             : QString();
        escritor.registro({
            QStringLiteral("50"),
            freteConta,
            nota.documento(cCNPJTransp),
            nota.primeiros(cNomeTransp, 60),
            nota.digitos(cInscEstadualTransp),
            nota.primeiros(cEnderecoTransp, 60),
            nota.primeiros(cMunicipioTransp, 60),
            nota.primeiros(cUFTransp, 2),
            nota.primeiros(cPlaca, 8),
            nota.primeiros(cSiglaPlaca, 2),
            FormataNumero(nota.valor(cQuantVolumes).toLongLong(), MascaraVolumes),
            nota.primeiros(cEspecieVolumes, 60),
            nota.primeiros(cMarcaVolumes, 60),
            nota.primeiros(cNumeracaoVolumes, 60),
            nota.decimalMascara(cPesoLiquido, MascaraPeso),
            nota.decimalMascara(cPesoBruto, MascaraPeso),
        });
        ++n50;
        // Line breaks are removed before the text is cut, so they do not count toward the 256 and
        // 5000 character limits.
        escritor.registro({
            QStringLiteral("60"),
            QString(),
            primeiros(semQuebras(nota.texto(cInfoFisco)), 256),
            primeiros(semQuebras(nota.texto(cInfoComplementares)), 5000),
        });
        ++n60;
      }
      // Progress is reported once per nota against the count from seleciona.
      if (progresso)
        progresso(++feitas, total);
    }
    // The trailer counts each record type written, each padded by MascaraContador.
    escritor.registro({QStringLiteral("90"), FormataNumero(n20, MascaraContador), FormataNumero(n30, MascaraContador),
                       FormataNumero(n40, MascaraContador), FormataNumero(n50, MascaraContador),
                       FormataNumero(n60, MascaraContador)});
  } else {
    int n20 = 0, n21 = 0, n22 = 0;
    Dinheiro soma;
    const QString zero = FormataNumero(Dinheiro(), MascaraValor);
    for (NotaREDF nota; leitor.proxima(nota);) {
      // vrTotal is the unrounded sum rounded once to four decimals, unlike the cent totals of the
      // items. Two items at 0.3333 each give item totals of 0.33, but vrTotal 0.6666. The net
      // value subtracts the discount and is added to the trailer's sum.
      const Dinheiro vrTotal = nota.vrTotal();
      const Dinheiro liquido = vrTotal - nota.dinheiro(cDesconto);
      // Model 2 writes the emission date in both date fields.
      const QDate emissao = dataDe(nota.valor(cDataEmissao));
      escritor.registro({
          QStringLiteral("20"),
          QString::number(nota.valor(cSerie).toLongLong()),
          QString::number(nota.valor(cSubSerie).toLongLong()),
          FormataNumero(nota.valor(cNotaFiscalID).toLongLong(), MascaraNumeroNota),
          data(emissao),
          data(emissao),
          nota.documento(cCNPJCPF),
          nota.primeiros(cRazaoSocial, 60),
          nota.primeiros(cLogradouro, 60),
          nota.primeiros(cNumero, 60),
          nota.primeiros(cComplemento, 60),
          nota.primeiros(cBairro, 60),
          nota.primeiros(cMunicipio, 60),
          nota.primeiros(cUF, 2),
          primeiros(nota.digitos(cCEP), 8),
          primeiros(nota.digitos(cTelefone), 11),
          FormataNumero(vrTotal, MascaraValor),
          nota.valorMascara(cDesconto),
          zero,
          zero,
          zero,
          QString(),
          FormataNumero(liquido, MascaraValor),
          QString(),
          QString(),
          QStringLiteral("2"),
          QString(),
          QString(),
          QString(),
          QString(),
          QString(),
          QString(),
          QStringLiteral("2"),
          QString(),
          QString(),
          FormataNumero(qint64(nota.parcelas.size()), MascaraParcelas),
      });
      ++n20;
      soma += liquido;
      int posicao = 0;
      for (const ItemREDF &item : nota.itens) {
        escritor.registro({
            QStringLiteral("21"),
            FormataNumero(++posicao, MascaraSerie),
            primeiros(item.codigo, 60),
            item.tipoReceita.isNull() ? QString() : QString::number(item.tipoReceita.toLongLong()),
            primeiros(item.descricao, 120),
            primeiros(item.unidade, 6),
            FormataNumero(item.quantidade, MascaraQuantidade2),
            FormataNumero(item.valor, MascaraValor),
            FormataNumero(item.total, MascaraValor),
        });
        ++n21;
      }
      for (const ParcelaREDF &parcela : nota.parcelas) {
        // Parcels come in the query's order: by due date, then by parcel number.
        escritor.registro({QStringLiteral("22"), FormataNumero(parcela.valor, MascaraValor), data(parcela.vencimento)});
        ++n22;
      }
      if (progresso)
        progresso(++feitas, total);
    }
    // The trailer holds the three record counts and the sum of the net values. It is written
    // without a line end.
    escritor.registro({QStringLiteral("90"), FormataNumero(n20, MascaraContador), FormataNumero(n21, MascaraContador),
                       FormataNumero(n22, MascaraContador), FormataNumero(soma, MascaraValor)},
                      false);
  }

  // A query that failed partway ended the loop early and would leave a short file, so the
  // temporary file is discarded and ErroBanco is returned.
  if (m_erro = leitor.erro(); !m_erro.isEmpty()) {
    arquivo.cancelWriting();
    return ResultadoREDF::ErroBanco;
  }
  // The last buffer is flushed before commit; if any write failed or the commit fails, the
  // temporary file is discarded and the target is not replaced.
  if (!escritor.descarrega() || !arquivo.commit()) {
    m_erro = mensagemFalhaGravacao(caminho, arquivo.errorString());
    arquivo.cancelWriting();
    return ResultadoREDF::ErroGravacao;
  }
  const QFileInfo gravado(caminho);
  m_tamanho = gravado.size();
  // The size is checked after commit, so an oversize file has already replaced the target and is
  // then deleted; m_tamanho keeps its size.
  if (gravado.exists() && !tamanhoAceito(m_pedido.modelo, m_tamanho)) {
    QFile::remove(caminho);
    return ResultadoREDF::TamanhoExcedido;
  }
  return ResultadoREDF::Sucesso;
}

ResultadoGeracao geraREDF(const QSqlDatabase &banco, const PedidoREDF &pedido,
                          const std::function<QString(const QString &)> &escolheArquivo,
                          const std::function<void(int, int)> &progresso) {
  // An inverted period is refused before any query runs.
  if (pedido.inicio > pedido.fim)
    return {ResultadoREDF::PeriodoInvertido, {}, {}};
  ArquivoREDF arquivo(banco, pedido);
  if (!arquivo.seleciona())
    return {ResultadoREDF::ErroBanco, arquivo.erro(), {}};
  // With no notas the user is never asked for a file.
  if (arquivo.vazio())
    return {ResultadoREDF::SemLancamentos, {}, {}};
  const QString caminho = escolheArquivo(nomeArquivoREDF(pedido.modelo, pedido.tipo));
  // An empty path from escolheArquivo means the user cancelled the save dialog.
  if (caminho.isEmpty())
    return {ResultadoREDF::Cancelado, {}, {}};
  const ResultadoREDF resultado = arquivo.grava(caminho, progresso);
  return {resultado, arquivo.erro(), caminho};
}
