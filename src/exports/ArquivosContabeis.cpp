/*
 * Turns one company's notas fiscais and cupons fiscais for a period into the fixed-width text
 * files of two accounting programs, Pelorio and Contmatic. Each export first counts its rows, so
 * an empty period or a cancelled file choice ends before anything is written. It then checks the
 * chosen path against the database's folder, streams a forward-only query, and folds consecutive
 * rows with equal key columns into one output line, summing quantity × value in Soma. Lines go
 * through EscritorLinhas, which encodes Windows-1252 and replaces the target file only when every
 * line was written. desfechoExportacao turns the outcome code into an Aviso or a Recusa with its
 * text and icon.
 */
#include "exports/ArquivosContabeis.h"

#include "core/DestinoArquivo.h"
#include "core/Dinheiro.h"
#include "core/Formatacao.h"
#include "core/Texto.h"
#include "core/Validacao.h"
#include "core/Windows1252.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

namespace {

// Two-decimal mask shared by valor12 and taxa5.
const MascaraNumero MascaraCentavos(u"0.00");
const QString A = QStringLiteral("A");
const QString N = QStringLiteral("N");

// Products of quantity and price are summed at 10^-12 before they are kept to four decimals.
constexpr int CasasSoma = 12;

// 10^n as a 128-bit integer; here n is at most 8 (CasasSoma - 4), far inside its range.
__int128 potencia10(int n) {
  __int128 r = 1;
  for (int i = 0; i < n; ++i)
    r *= 10;
  return r;
}

// A null column counts as zero raw units; any other value is read as a 64-bit integer of raw
// units.
Dinheiro dinheiroDe(const QVariant &valor) { return Dinheiro::deBruto(valor.isNull() ? 0 : valor.toLongLong()); }

// Null, or a double that Decimal cannot take, both give a default Decimal instead of failing, so
// one bad column does not stop the export.
Decimal decimalDe(const QVariant &valor) {
  if (valor.isNull())
    return {};
  return Decimal::deDouble(valor.toDouble()).value_or(Decimal{});
}

// Compares at four decimals after rounding half to even, so 17.99996 counts as 18 (mantissa 180000
// = 18 × 10000) while 17.9999 does not.
bool igual(const Decimal &valor, qint64 inteiro) {
  const Decimal d = valor.arredondado(4, Arredondamento::MeioParaPar);
  return d.mantissa == inteiro * 10000;
}

// Reads an ISO date string; anything else gives an invalid QDate.
QDate dataDe(const QVariant &valor) { return QDate::fromString(valor.toString(), Qt::ISODate); }

// A sum of quantity × unit value at 10^-12, kept to four decimals when read.
struct Soma {
  // The running sum at 12 decimals: the quantity scaled to 8 decimals times the raw value at 4.
  __int128 total = 0;
  void soma(const QVariant &quantidade, Dinheiro valor) {
    const Decimal q = decimalDe(quantidade);
    // A quantity with more than 8 decimals is first rounded half away from zero to 8. One with
    // fewer is scaled up by the missing powers of ten, so every term lands at 10^-12. Example:
    // quantity 2.5 (mantissa 25, 1 decimal) times 3.3333 (raw 33333) adds 25 × 33333 × 10^7.
    if (q.casas > CasasSoma - 4)
      total += __int128(q.arredondado(CasasSoma - 4, Arredondamento::MeioAfastandoDoZero).mantissa) * valor.bruto();
    else
      total += __int128(q.mantissa) * valor.bruto() * potencia10(CasasSoma - 4 - q.casas);
  }
  // Divides the 12-decimal sum by 10^8, rounding half away from zero. The example above gives
  // 8.33325, which becomes raw 83333, that is 8.3333.
  Dinheiro valor() const {
    return Dinheiro::deBruto(
        qint64(divideArredondando(total, potencia10(CasasSoma - 4), Arredondamento::MeioAfastandoDoZero)));
  }
};

// Field kinds of the fixed-width files.
// A character outside the basic plane (two UTF-16 units, no Windows-1252 form) is taken as one "?", so the
// field keeps its width in the file.
QString campoA(const QString &texto, int largura) {
  QString simples;
  simples.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    // Only a high surrogate directly followed by a low one is replaced; a lone surrogate passes
    // through unchanged.
    if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
      simples += u'?';
      ++i;
    } else {
      simples += texto.at(i);
    }
  }
  return FormataCampo(simples, A, largura);
}
QString campoN(const QString &texto, int largura) { return FormataCampo(texto, N, largura); }
QString campoN(qint64 numero, int largura) { return FormataCampo(QString::number(numero), N, largura); }
// An amount in cents, rounded half away from zero, its sign dropped.
QString valor12(Dinheiro valor) { return campoN(FormataNumero(valor, MascaraCentavos), 12); }
// A rate such as 18 written "01800".
QString taxa5(const Decimal &taxa) { return campoN(FormataNumero(taxa, MascaraCentavos), 5); }
QString zeros(int n) { return QString(n, u'0'); }
QString brancos(int n) { return QString(n, u' '); }
QString dataD(const QDate &dia) { return FormataData(dia, u"ddMMyyyy"); }

// A document number as the files take it: a lettered CNPJ keeps its letters, any other gives its digits.
QString documento(const QVariant &valor) { return DocumentoArquivo(valor.toString()); }

// Line ends typed in a memo are dropped: CR LF pairs first, then any CR or LF left alone, so a record stays on
// one line.
QString semQuebras(QString texto) {
  texto.remove(QStringLiteral("\r\n"));
  texto.remove(u'\r');
  texto.remove(u'\n');
  return texto;
}

// Prepares the query, binds every named value and runs it forward-only. On a failure in either
// step the driver's text goes to *erro, so erro must point to a string.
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

// Writes lines of a fixed width in Windows-1252 through a buffer into a file saved only when complete.
class EscritorLinhas {
public:
  // Reserving twice the flush threshold leaves room for the line that pushes the buffer past it,
  // so the buffer need not grow before descarrega empties it.
  explicit EscritorLinhas(const QString &caminho) : m_arquivo(caminho) { m_buffer.reserve(TamanhoBuffer * 2); }
  bool abre() { return m_arquivo.open(QIODevice::WriteOnly); }
  // Every line ends in CR LF, and the buffer is flushed once it reaches 64 KiB; abre must have
  // succeeded first.
  void linha(const QString &texto) {
    m_buffer += CodificaWindows1252(texto);
    m_buffer += "\r\n";
    ++m_linhas;
    if (m_buffer.size() >= TamanhoBuffer)
      descarrega();
  }
  // After a short write, later calls skip writing and only clear the buffer, so conclui still sees
  // the failure.
  bool descarrega() {
    if (!m_buffer.isEmpty() && m_ok)
      m_ok = m_arquivo.write(m_buffer) == m_buffer.size();
    m_buffer.clear();
    return m_ok;
  }
  // Saves the file under its name; false with the reason in `erro`.
  bool conclui(QString *erro) {
    // The buffer is flushed before commit because QSaveFile renames its temporary file into place
    // only on commit. On any failure the temporary file is discarded and the old target stays as
    // it was.
    if (!descarrega() || !m_arquivo.commit()) {
      *erro = mensagemFalhaGravacao(m_arquivo.fileName(), m_arquivo.errorString());
      m_arquivo.cancelWriting();
      return false;
    }
    return true;
  }
  // Throws away everything written so far without touching the target file.
  void desiste() { m_arquivo.cancelWriting(); }
  QString erroAbertura() const { return mensagemFalhaGravacao(m_arquivo.fileName(), m_arquivo.errorString()); }
  int linhas() const { return m_linhas; }

private:
  static constexpr qsizetype TamanhoBuffer = 1 << 16;
  QSaveFile m_arquivo;
  QByteArray m_buffer;
  // Turns false at the first incomplete write and stays false.
  bool m_ok = true;
  int m_linhas = 0;
};

// The target check of every writer: never the database or the files that go with it.
bool destinoAceito(const QSqlDatabase &banco, const QString &caminho, QString *erro) {
  // A database with no file name, or an in-memory one, has no folder to protect, so any path is
  // accepted. Otherwise verificaDestino judges the path against the folder that holds the database
  // file.
  if (const QString arquivo = banco.databaseName(); !arquivo.isEmpty() && arquivo != u":memory:") {
    const DestinoArquivo destino = verificaDestino(caminho, QFileInfo(arquivo).absolutePath());
    if (!destino.aceito) {
      *erro = destino.mensagem;
      return false;
    }
  }
  return true;
}

// ---- Pelorio ----

const QString SqlNotasPelorio = QStringLiteral(
    "SELECT E.CNPJ, E.RazaoSocial, NF.RazaoSocial, NF.Municipio, NF.UF, NF.CNPJCPF, NF.InscEstDest, "
    "NF.DataEmissao, NF.Modelo, NF.Serie, NF.SubSerie, NF.NotaFiscalID, NF.ContabilID, NF.BaseICMSSubs, "
    "NF.ValorICMSSubs, NF.InfoComplementares, E.SimplesNacional, NF.Frete, NF.Seguro, NF.OutrasDespesas, "
    "NF.ValorServSemICMS, NF.AliqISS, NF.ValorISS, NF.Desconto, NF.Cancelada, NF.MotivoCancelamento, NF.Tipo "
    "FROM NotasFiscais NF LEFT JOIN Empresas E ON NF.EmpresaID = E.EmpresaID "
    "WHERE NF.EmpresaID = :Emp AND NF.DataEmissao BETWEEN :Ini AND :Fim "
    "ORDER BY NF.Modelo, NF.NotaFiscalID, NF.Serie, NF.SubSerie");
// Indexes into the columns of SqlNotasPelorio, in the order of its SELECT list; a column added to
// or moved in the query must move here too.
enum ColunaNotaPelorio {
  pCNPJ,
  pEmpresa,
  pRazaoSocial,
  pMunicipio,
  pUF,
  pCNPJCPF,
  pInscEstDest,
  pDataEmissao,
  pModelo,
  pSerie,
  pSubSerie,
  pNotaFiscalID,
  pContabilID,
  pBaseICMSSubs,
  pValorICMSSubs,
  pInfoComplementares,
  pSimplesNacional,
  pFrete,
  pSeguro,
  pOutrasDespesas,
  pValorServSemICMS,
  pAliqISS,
  pValorISS,
  pDesconto,
  pCancelada,
  pMotivoCancelamento,
  pTipo,
};

// The items of one nota in the order of their groups; consecutive items with the same six columns form a group.
const QString SqlItensPelorio =
    QStringLiteral("SELECT AliqICMS, AliqIPI, SimplesID, CFOPID, TipoReceita, PercRedICMS, Quantidade, Valor, ValorIPI "
                   "FROM ItensNotaFiscal WHERE EmpresaID = :Emp AND NotaFiscalID = :Nota AND Modelo = :Modelo "
                   "AND Serie = :Serie AND SubSerie = :Subserie "
                   "ORDER BY AliqICMS, AliqIPI, SimplesID, CFOPID, TipoReceita, PercRedICMS");

// The cupons' items in the order of their rows; consecutive items with the same columns form a row, the
// lowest COO first.
const QString SqlCuponsPelorio = QStringLiteral(
    "SELECT CF.ECFEmpresaID, CF.DataEmissao, PCF.Tributacao, TEE.Aliquota, CF.ContabilID, CF.COO, "
    "PCF.Quantidade, PCF.Valor, PCF.AcrescimoUnitario, PCF.DescontoUnitario "
    "FROM CuponsFiscais CF "
    "JOIN ProdutosCF PCF ON CF.EmpresaID = PCF.EmpresaID AND CF.ECFEmpresaID = PCF.ECFEmpresaID "
    "AND CF.COO = PCF.COO "
    "LEFT JOIN TributacaoECFsEmpresas TEE ON PCF.EmpresaID = TEE.EmpresaID "
    "AND PCF.ECFEmpresaID = TEE.ECFEmpresaID AND PCF.Tributacao = TEE.Tributacao "
    "WHERE CF.EmpresaID = :Emp AND CF.DataEmissao BETWEEN :Ini AND :Fim AND COALESCE(CF.Cancelada, 0) = 0 "
    "ORDER BY CF.ECFEmpresaID, CF.DataEmissao, PCF.Tributacao, TEE.Aliquota, CF.ContabilID, CF.COO");

// One run of items sharing the six key columns of SqlItensPelorio. The decoded fields come from
// the run's first row, while produtos and ipi accumulate over all its rows.
struct GrupoItens {
  QVariantList chave;
  Decimal aliqICMS;
  QVariant simplesID;
  QString cfop;
  QVariant tipoReceita;
  Decimal percRed;
  Soma produtos;
  Dinheiro ipi;
};

// One cupom "30" record: the five key columns of SqlCuponsPelorio, the decoded fields of its first
// row and its running sum.
struct LinhaCupom {
  QVariantList chave;
  QDate data;
  QString tributacao;
  QVariant contabil;
  // The COO of the group's first row; SqlCuponsPelorio sorts COO last, so it is the group's
  // lowest.
  qint64 primeiroCOO = 0;
  Dinheiro total;
  Soma soma;
};

class GeradorPelorio {
public:
  // The bound period is the whole month of pedido.mes, from day 1 to the day before the next
  // month's first, so a leap-year February runs from the 1st to the 29th.
  GeradorPelorio(QSqlDatabase banco, PedidoPelorio pedido) : m_banco(std::move(banco)), m_pedido(std::move(pedido)) {
    const QDate primeiro(m_pedido.mes.year(), m_pedido.mes.month(), 1);
    m_valores = {{QStringLiteral(":Emp"), m_pedido.empresa},
                 {QStringLiteral(":Ini"), primeiro.toString(Qt::ISODate)},
                 {QStringLiteral(":Fim"), primeiro.addMonths(1).addDays(-1).toString(Qt::ISODate)}};
  }

  // Counts the notas and the cupom rows and reads the company; false with erro on a database error.
  bool seleciona() {
    QSqlQuery empresa(m_banco);
    if (!executa(empresa, QStringLiteral("SELECT CNPJ, RazaoSocial FROM Empresas WHERE EmpresaID = :Emp"),
                 {{QStringLiteral(":Emp"), m_pedido.empresa}}, &m_erro))
      return false;
    // A company that is not found leaves CNPJ and name empty without failing.
    if (empresa.next()) {
      m_cnpj = empresa.value(0).toString();
      m_nomeEmpresa = empresa.value(1).toString();
    }
    QSqlQuery notas(m_banco);
    if (!executa(notas,
                 QStringLiteral("SELECT COUNT(*) FROM NotasFiscais NF WHERE NF.EmpresaID = :Emp "
                                "AND NF.DataEmissao BETWEEN :Ini AND :Fim"),
                 m_valores, &m_erro))
      return false;
    m_notas = notas.next() ? notas.value(0).toInt() : 0;
    QSqlQuery cupons(m_banco);
    if (!executa(cupons,
                 QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM CuponsFiscais CF JOIN ProdutosCF PCF "
                                "ON CF.EmpresaID = PCF.EmpresaID AND CF.ECFEmpresaID = PCF.ECFEmpresaID "
                                "AND CF.COO = PCF.COO WHERE CF.EmpresaID = :Emp AND CF.DataEmissao BETWEEN :Ini "
                                "AND :Fim AND COALESCE(CF.Cancelada, 0) = 0 LIMIT 1)"),
                 m_valores, &m_erro))
      return false;
    // The subquery stops at LIMIT 1, so the count is 0 or 1 and only tells whether any
    // non-cancelled cupom item exists.
    m_temCupons = cupons.next() && cupons.value(0).toInt() > 0;
    return true;
  }
  // Empty only when the month has neither a nota nor a cupom item.
  bool vazio() const { return m_notas == 0 && !m_temCupons; }
  QString nomeEmpresa() const { return m_nomeEmpresa; }
  QString erro() const { return m_erro; }

  // Writes the header, one "10" per nota followed by that nota's "30"/"40" records, a closing
  // "100", the cupom "30" records and the "90" trailer, in that order. Each record's field widths
  // add up to 276 characters.
  ResultadoExportacao grava(const QString &caminho, const ProgressoExportacao &progresso, int *linhas) {
    m_erro.clear();
    if (!destinoAceito(m_banco, caminho, &m_erro))
      return ResultadoExportacao::ErroGravacao;
    QSqlQuery notas(m_banco);
    if (!executa(notas, SqlNotasPelorio, m_valores, &m_erro))
      return ResultadoExportacao::ErroBanco;
    QSqlQuery itens(m_banco);
    // Prepared once, then re-bound for each nota in leGrupos while notas is still being read.
    itens.setForwardOnly(true);
    if (!itens.prepare(SqlItensPelorio)) {
      m_erro = itens.lastError().text();
      return ResultadoExportacao::ErroBanco;
    }
    EscritorLinhas escritor(caminho);
    if (!escritor.abre()) {
      m_erro = escritor.erroAbertura();
      return ResultadoExportacao::ErroGravacao;
    }
    // Database errors after the file is open go through here, so a failed export leaves no partial
    // file behind.
    const auto desiste = [&](ResultadoExportacao resultado) {
      escritor.desiste();
      return resultado;
    };

    escritor.linha(cabecalho());
    int n10 = 0, n30 = 0, n40 = 0, feitas = 0;
    while (notas.next()) {
      escritor.linha(registro10(notas));
      ++n10;
      // Only notas of Tipo 1 get item records; any other nota gives just its "10".
      if (notas.value(pTipo).toInt() == 1) {
        QList<GrupoItens> grupos;
        if (!leGrupos(itens, notas, grupos))
          return desiste(ResultadoExportacao::ErroBanco);
        for (const QString &linha : registrosNota(notas, grupos)) {
          escritor.linha(linha);
          // These counts feed the trailer: records starting "40" are service records, and all
          // others from registrosNota are "30".
          linha.startsWith(u"40") ? ++n40 : ++n30;
        }
      }
      if (progresso)
        progresso(++feitas, m_notas);
    }
    if (notas.lastError().isValid()) {
      m_erro = notas.lastError().text();
      return desiste(ResultadoExportacao::ErroBanco);
    }
    // The "100" closing record is counted among the n10 records.
    escritor.linha(QStringLiteral("100") + zeros(14) + brancos(258) + u'*');
    ++n10;

    QSqlQuery cupons(m_banco);
    if (!executa(cupons, SqlCuponsPelorio, m_valores, &m_erro))
      return desiste(ResultadoExportacao::ErroBanco);
    // The open cupom row. fecha writes it when its key changes, and once more after the last row.
    std::optional<LinhaCupom> atual;
    const auto fecha = [&] {
      if (atual) {
        atual->total = atual->soma.valor();
        escritor.linha(registroCupom(*atual));
        ++n30;
      }
    };
    while (cupons.next()) {
      const QVariantList chave{cupons.value(0), cupons.value(1), cupons.value(2), cupons.value(3), cupons.value(4)};
      if (!atual || atual->chave != chave) {
        fecha();
        atual = LinhaCupom{chave,
                           dataDe(cupons.value(1)),
                           cupons.value(2).toString(),
                           cupons.value(4),
                           cupons.value(5).toLongLong(),
                           {},
                           {}};
      }
      // Each item adds quantity × (value + unit surcharge − unit discount). For example, quantity
      // 2 at 5.00 + 0.10 − 0.50 adds 9.20.
      atual->soma.soma(cupons.value(6),
                       dinheiroDe(cupons.value(7)) + dinheiroDe(cupons.value(8)) - dinheiroDe(cupons.value(9)));
    }
    if (cupons.lastError().isValid()) {
      m_erro = cupons.lastError().text();
      return desiste(ResultadoExportacao::ErroBanco);
    }
    fecha();

    // Trailer counts: n10 covers every "10" and the "100", n30 the nota and cupom "30" records,
    // and n40 the service records; the header and trailer themselves are not counted.
    escritor.linha(QStringLiteral("90") + campoN(n10, 6) + zeros(6) + campoN(n30, 6) + campoN(n40, 6) + zeros(12) +
                   brancos(237) + u'*');
    // On success, linhas receives the writer's count, which does include the header and trailer.
    if (!escritor.conclui(&m_erro))
      return ResultadoExportacao::ErroGravacao;
    *linhas = escritor.linhas();
    return ResultadoExportacao::Sucesso;
  }

private:
  // Header: company CNPJ and name, the month as MMyyyy, then the generation date and time taken
  // from pedido.geracao.
  QString cabecalho() const {
    const QDate dia = m_pedido.geracao.date();
    return QStringLiteral("001") + campoA(documento(m_cnpj), 14) + campoA(m_nomeEmpresa, 40) +
           FormataData(m_pedido.mes, u"MMyyyy") + dataD(dia) + FormataHora(m_pedido.geracao.time(), u"hhmmss") +
           QStringLiteral("0140") + brancos(194) + u'*';
  }

  static QString registro10(const QSqlQuery &nota) {
    const QString doc = documento(nota.value(pCNPJCPF));
    // The document kind follows its length after documento(): 11 characters give '3', 14 give '1',
    // and any other length gives '0'.
    const QChar tipo = doc.size() == 11 ? u'3' : doc.size() == 14 ? u'1' : u'0';
    // The document right-aligned in fourteen zeros: a numeric one as its digits, a lettered CNPJ with its letters.
    const QString doc14 = doc.left(14).rightJustified(14, u'0');
    return QStringLiteral("10") + tipo + doc14 + campoA(nota.value(pInscEstDest).toString(), 18) +
           campoA(nota.value(pRazaoSocial).toString(), 50) + campoA(nota.value(pMunicipio).toString(), 30) +
           campoA(nota.value(pUF).toString(), 2) + brancos(158) + u'*';
  }

  // Re-executes the shared prepared itens query for this nota's key and folds its ordered rows
  // into groups; a row whose key equals the last group's joins that group. AliqIPI is only part of
  // the key and is never decoded. Returns false with m_erro set on a database error.
  bool leGrupos(QSqlQuery &itens, const QSqlQuery &nota, QList<GrupoItens> &grupos) {
    itens.bindValue(QStringLiteral(":Emp"), m_pedido.empresa);
    itens.bindValue(QStringLiteral(":Nota"), nota.value(pNotaFiscalID));
    itens.bindValue(QStringLiteral(":Modelo"), nota.value(pModelo));
    itens.bindValue(QStringLiteral(":Serie"), nota.value(pSerie));
    itens.bindValue(QStringLiteral(":Subserie"), nota.value(pSubSerie));
    if (!itens.exec()) {
      m_erro = itens.lastError().text();
      return false;
    }
    while (itens.next()) {
      const QVariantList chave{itens.value(0), itens.value(1), itens.value(2),
                               itens.value(3), itens.value(4), itens.value(5)};
      if (grupos.isEmpty() || grupos.last().chave != chave)
        grupos.append(GrupoItens{chave,
                                 decimalDe(itens.value(0)),
                                 itens.value(2),
                                 itens.value(3).toString(),
                                 itens.value(4),
                                 decimalDe(itens.value(5)),
                                 {},
                                 {}});
      grupos.last().produtos.soma(itens.value(6), dinheiroDe(itens.value(7)));
      grupos.last().ipi += dinheiroDe(itens.value(8));
    }
    if (itens.lastError().isValid()) {
      m_erro = itens.lastError().text();
      return false;
    }
    return true;
  }

  // The "30" records of a nota's item groups, its other-expenses "30" and its "40".
  static QStringList registrosNota(const QSqlQuery &nota, const QList<GrupoItens> &grupos) {
    QStringList linhas;
    const int modelo = nota.value(pModelo).toInt();
    const qint64 serie = nota.value(pSerie).toLongLong();
    const QString uf = nota.value(pUF).toString();
    // A nota with no UF is treated as paulista, which picks the 5xxx CFOPs below.
    const bool paulista = uf.isEmpty() || uf == u"SP";
    const bool simples = nota.value(pSimplesNacional).toInt() == 1;
    const bool cancelada = nota.value(pCancelada).toInt() == 1;
    const Dinheiro outras =
        dinheiroDe(nota.value(pFrete)) + dinheiroDe(nota.value(pSeguro)) + dinheiroDe(nota.value(pOutrasDespesas));
    const Dinheiro desconto = dinheiroDe(nota.value(pDesconto));
    const Dinheiro icmsSubs = dinheiroDe(nota.value(pValorICMSSubs));
    const QString texto =
        campoA(semQuebras(nota.value(cancelada ? pMotivoCancelamento : pInfoComplementares).toString()), 50);
    const QString situacao = cancelada ? QStringLiteral("S") : QStringLiteral("N");

    QString serieCampo;
    // Modelo 2 series 1, 2 and 3 are written as the fixed texts "D  ", "Dun" and "Un "; any other
    // series is written as its number in three characters.
    if (modelo == 2 && serie >= 1 && serie <= 3)
      serieCampo = serie == 1 ? QStringLiteral("D  ") : serie == 2 ? QStringLiteral("Dun") : QStringLiteral("Un ");
    else
      serieCampo = campoA(QString::number(serie), 3);
    const QString inicio = QStringLiteral("30") + dataD(dataDe(nota.value(pDataEmissao))) + campoN(modelo, 3) +
                           serieCampo + campoN(nota.value(pNotaFiscalID).toLongLong(), 6);
    const QString contabil = campoN(nota.value(pContabilID).toString(), 3);

    // The discount is shared over products plus frete, seguro and other expenses.
    Dinheiro totalProdutos;
    for (const GrupoItens &g : grupos)
      totalProdutos += g.produtos.valor();
    const Dinheiro baseRateio = totalProdutos + outras;

    // restante tracks the discount not yet given to a group. descontoOutras is set only while
    // handling the last group, so earlier groups subtract zero for it.
    Dinheiro restante = desconto;
    Dinheiro descontoOutras;
    bool rateioCom18 = false;
    bool registroCom18 = false;
    // The share of the discount that falls on `parte`: desconto × parte ÷ (products + other expenses), rounded
    // half to even to the cent. With nothing to share by, every share is 0 and the last group takes it all.
    const auto parcela = [&](Dinheiro parte) {
      if (baseRateio.bruto() <= 0)
        return Dinheiro();
      const __int128 numerador = __int128(parte.bruto()) * desconto.bruto();
      const qint64 centavos =
          qint64(divideArredondando(numerador, __int128(baseRateio.bruto()) * 100, Arredondamento::MeioParaPar));
      return Dinheiro::deCentavos(centavos);
    };

    // One "30" record per group. For an 18% group, both its discount share and its base include
    // the nota's other expenses; other groups use their products only.
    for (int i = 0; i < grupos.size(); ++i) {
      const GrupoItens &g = grupos[i];
      const Dinheiro tp = g.produtos.valor();
      const bool aliq18 = igual(g.aliqICMS, 18);
      const bool aliqZero = igual(g.aliqICMS, 0);
      Dinheiro descontoGrupo;
      // Rounding leftovers land on the last group. Example: a 10.00 discount over groups of 33.33,
      // 33.33 and 33.34 gives shares of 3.33 each (3.334 rounds down), so 0.01 is left and the
      // last group takes 3.34.
      if (desconto > Dinheiro()) {
        if (aliq18) {
          descontoGrupo = parcela(tp + outras);
          rateioCom18 = true;
        } else {
          descontoGrupo = parcela(tp);
        }
        restante -= descontoGrupo;
        // On the last group, if no 18% group took the other expenses into its share, they get a
        // share of their own; only a positive remainder after that share is added to the group.
        if (i == grupos.size() - 1) {
          if (!rateioCom18)
            descontoOutras = parcela(outras);
          if (restante - descontoOutras > Dinheiro())
            descontoGrupo += restante - descontoOutras;
        }
      }
      // reducao comes from tp and the group's percRed, kept to four decimals and rounded half away
      // from zero.
      const Dinheiro reducao = tp.percentual(g.percRed, 4, Arredondamento::MeioAfastandoDoZero);
      // For Simples Nacional companies and for 18% groups, the record total carries the other
      // expenses, their discount share and the substituted ICMS; other groups carry only their own
      // net products.
      const Dinheiro total =
          simples || aliq18 ? tp - descontoGrupo - descontoOutras + outras + icmsSubs : tp - descontoGrupo;
      // A zero-rate group keeps a default base.
      Dinheiro base;
      if (aliq18)
        base = tp - reducao - descontoGrupo + outras - descontoOutras;
      else if (!aliqZero)
        base = tp - reducao - descontoGrupo;
      Dinheiro icms;
      // Simples Nacional companies write no ICMS value. At 18%, the tax is taken at a fixed 18 on
      // the base that includes other expenses; other rates apply the group's own rate to products
      // less discount and reduction. Both round half to even to the cent.
      if (!simples) {
        if (aliq18) {
          icms = (tp - descontoGrupo - reducao + outras - descontoOutras)
                     .percentual(Decimal{18, 0}, 2, Arredondamento::MeioParaPar);
          registroCom18 = true;
        } else {
          icms = (tp - descontoGrupo - reducao).percentual(g.aliqICMS, 2, Arredondamento::MeioParaPar);
        }
      }
      // For a zero rate, the whole net amount is written as other values. With a reduction, it is
      // the reduced part on the cent grid: for tp 100.0000 and reducao 33.3333, 66.6667 rounds to
      // 66.67, leaving 33.33.
      Dinheiro outrosValores;
      if (aliqZero)
        outrosValores = simples ? tp - descontoGrupo + outras - descontoOutras : tp - descontoGrupo;
      else if (g.percRed.arredondado(4, Arredondamento::MeioParaPar).mantissa != 0)
        outrosValores = tp - (tp - reducao).arredondado(2, Arredondamento::MeioAfastandoDoZero);

      QString cfop;
      const QString digitosCFOP = SomenteNumeros(g.cfop);
      // A modelo 2 nota with CFOP "5.102" gets a code chosen by TipoReceita and by whether it is
      // paulista; for example, tipo 3 outside SP gives 6404. Every other case writes the CFOP's
      // digits.
      if (modelo == 2 && g.cfop == u"5.102") {
        const int tipo = g.tipoReceita.toInt();
        if (tipo == 1)
          cfop = paulista ? QStringLiteral("5102") : QStringLiteral("6102");
        else if (tipo == 2)
          cfop = paulista ? QStringLiteral("5123") : QStringLiteral("6123");
        else if (tipo == 3)
          cfop = paulista ? QStringLiteral("5405") : QStringLiteral("6404");
        else
          cfop = campoN(digitosCFOP, 4);
      } else {
        cfop = campoN(digitosCFOP, 4);
      }
      linhas << inicio + valor12(total) + contabil + campoN(g.simplesID.toString(), 2) + cfop + valor12(base) +
                    taxa5(g.aliqICMS) + valor12(icms) + zeros(12) + valor12(outrosValores) +
                    valor12(dinheiroDe(nota.value(pBaseICMSSubs))) + valor12(icmsSubs) + valor12(g.ipi) + zeros(48) +
                    brancos(30) + zeros(14) + texto + situacao + u'*';
    }

    // When the company is not Simples Nacional and no 18% record carried the other expenses, they
    // get a "30" record of their own at 18%, net of their discount share. This record rounds its
    // tax half away from zero.
    if (!simples && outras > Dinheiro() && !registroCom18) {
      // With no item groups, an empty GrupoItens supplies the simplesID and CFOP fields.
      const GrupoItens ultimo = grupos.isEmpty() ? GrupoItens{} : grupos.last();
      const Dinheiro liquido = outras - descontoOutras;
      linhas << inicio + valor12(outras) + contabil + campoN(ultimo.simplesID.toString(), 2) +
                    campoN(SomenteNumeros(ultimo.cfop), 4) + valor12(liquido) + QStringLiteral("01800") +
                    valor12(liquido.percentual(Decimal{18, 0}, 2, Arredondamento::MeioAfastandoDoZero)) + zeros(108) +
                    brancos(30) + zeros(14) + texto + situacao + u'*';
    }

    // A "40" service record is written only when ValorServSemICMS is positive.
    const Dinheiro servicos = dinheiroDe(nota.value(pValorServSemICMS));
    if (servicos > Dinheiro()) {
      const Dinheiro iss = dinheiroDe(nota.value(pValorISS));
      // With ISS, the service amount, the ISS rate and the ISS value fill the taxed fields.
      // Without it, those fields stay zero and the amount goes to a later field instead.
      const bool comISS = iss > Dinheiro();
      linhas << QStringLiteral("40") + dataD(dataDe(nota.value(pDataEmissao))) + campoN(modelo, 3) +
                    campoN(nota.value(pNotaFiscalID).toLongLong(), 6) + valor12(servicos) + QStringLiteral("20129") +
                    (paulista ? QStringLiteral("5933") : QStringLiteral("6933")) + zeros(12) +
                    (comISS ? valor12(servicos) : zeros(12)) +
                    (comISS ? taxa5(decimalDe(nota.value(pAliqISS))) : zeros(5)) + (comISS ? valor12(iss) : zeros(12)) +
                    zeros(12) + (comISS ? zeros(12) : valor12(servicos)) + zeros(84) + texto + situacao + brancos(35) +
                    u'*';
    }
    return linhas;
  }

  // A cupom row as a "30" record with modelo 224, a blank series and the row's lowest COO as its
  // number.
  static QString registroCupom(const LinhaCupom &cupom) {
    // Tributacao codes starting with F write 02 and 5405 in the places a nota record uses for
    // simplesID and CFOP, and put the total in the second amount field; all other codes write 00
    // and 5102 and use the first field.
    const bool substituicao = cupom.tributacao.startsWith(u'F');
    return QStringLiteral("30") + dataD(cupom.data) + QStringLiteral("224") + brancos(3) +
           campoN(cupom.primeiroCOO, 6) + valor12(cupom.total) + campoN(cupom.contabil.toString(), 3) +
           (substituicao ? QStringLiteral("025405") : QStringLiteral("005102")) + zeros(29) +
           (substituicao ? zeros(12) : valor12(cupom.total)) + (substituicao ? valor12(cupom.total) : zeros(12)) +
           zeros(84) + brancos(30) + zeros(14) + brancos(50) + QStringLiteral("N*");
  }

  QSqlDatabase m_banco;
  PedidoPelorio m_pedido;
  // The bound values :Emp, :Ini and :Fim, shared by the count, nota and cupom queries.
  QVariantMap m_valores;
  QString m_cnpj;
  QString m_nomeEmpresa;
  // Total for progress reports, taken from seleciona.
  int m_notas = 0;
  bool m_temCupons = false;
  QString m_erro;
};

// ---- Contmatic ----

// One row per item (a nota without items gives one row of nulls), in the order of the lines; consecutive rows of
// the same nota, CFOP and tax situation form a line.
const QString SqlContmatic = QStringLiteral(
    "SELECT N.NotaFiscalID, N.Serie, N.SubSerie, N.DataEmissao, P.CFOPID, P.ST, N.Desconto, N.RazaoSocial, "
    "N.CNPJCPF, N.InscEstDest, N.UF, P.Quantidade, P.Valor "
    "FROM NotasFiscais N LEFT JOIN ItensNotaFiscal P ON P.NotaFiscalID = N.NotaFiscalID "
    "AND P.EmpresaID = N.EmpresaID AND P.Modelo = N.Modelo AND P.Serie = N.Serie AND P.SubSerie = N.SubSerie "
    "WHERE N.DataEmissao BETWEEN :Ini AND :Fim AND N.EmpresaID = :Emp AND N.Modelo = 1 "
    "ORDER BY N.NotaFiscalID, N.Serie, N.DataEmissao, N.SubSerie, P.CFOPID, P.ST");

// One output line: the six key columns, the first row's columns 0 to 10 and the summed items.
struct LinhaContmatic {
  QVariantList chave;
  QVariantList nota; // the columns 0 to 10 of the first row
  Soma soma;
};

// Builds one Contmatic record, whose field widths add up to 595 characters when the nota number
// fits in six digits. The nota's discount is repeated on every line of that nota.
QString linhaContmatic(const LinhaContmatic &l) {
  const QDate emissao = dataDe(l.nota[3]);
  const QString cfopItem = l.nota[4].toString();
  const QString st = l.nota[5].toString();
  const QString uf = l.nota[10].toString();
  // devolucao lines are found by characters 3 to 5 of the dotted CFOP, as in "1.411" or "2.202",
  // and keep the item's own CFOP.
  const bool devolucao = cfopItem.mid(2, 3) == u"411" || cfopItem.mid(2, 3) == u"202";
  const bool st060 = st == u"060";
  // Other lines get 5 for UF SP and 6 for any other UF, an empty one included, followed by .405
  // for ST 060 and .102 otherwise.
  const QString cfop = devolucao ? cfopItem
                                 : (uf == u"SP" ? QStringLiteral("5") : QStringLiteral("6")) +
                                       (st060 ? QStringLiteral(".405") : QStringLiteral(".102"));
  const Dinheiro total = l.soma.valor();
  const QString ddmm = FormataData(emissao, u"ddMM");
  // Only ASCII a to z are upper-cased, so accented letters keep their case.
  QString nome = l.nota[7].toString().left(35);
  for (QChar &c : nome)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - 'a' + 'A');
  // The total goes to one field for lines that are neither ST 060 nor devolucao, and to a later
  // field for the rest; "13" marks ST 060 lines that are not devolucao.
  return QStringLiteral("R1") + ddmm + ddmm + QStringLiteral("00NF ") + campoN(l.nota[1].toString(), 3) +
         FormataNumero(l.nota[0].toLongLong(), u"000000") + zeros(6) + campoA(cfop, 5) + valor12(total) +
         (!st060 && !devolucao ? valor12(total) : zeros(12)) + zeros(6 + 12 + 12) +
         (st060 || devolucao ? valor12(total) : zeros(12)) + zeros(12 + 6 + 48 + 6 + 48 + 6 + 48 + 6 + 156) + u'0' +
         (st060 && !devolucao ? QStringLiteral("13") : QStringLiteral("00")) + QStringLiteral("00") + brancos(14) +
         campoA(documento(l.nota[8]), 14) + campoA(SomenteNumeros(l.nota[9].toString()), 16) + campoA(nome, 35) +
         brancos(18) + campoA(uf, 2) + QStringLiteral("0000") + valor12(dinheiroDe(l.nota[6])) + zeros(12) +
         brancos(5 + 21);
}

} // namespace

// Maps an export outcome to its notice: success and the two fixed refusals each have their own
// text, and ErroGravacao wraps erro as a system refusal.
Resultado<Aviso> desfechoExportacao(ResultadoExportacao resultado, ProgramaContabil programa, const QString &erro) {
  const QString atencao = QStringLiteral("Atenção");
  switch (resultado) {
  case ResultadoExportacao::Sucesso:
    return Aviso{QStringLiteral("Geração concluída com sucesso!"), atencao, Icone::Informacao};
  case ResultadoExportacao::SemLancamentos:
    return Recusa{programa == ProgramaContabil::Pelorio
                      ? QStringLiteral("Não existem lançamentos da empresa selecionada no período informado!")
                      : QStringLiteral("Não existem Notas Fiscais no período informado!"),
                  atencao, Icone::Aviso, Motivo::SemDados};
  case ResultadoExportacao::Cancelado:
    return Recusa{QStringLiteral("Geração cancelada pelo usuário!"), atencao, Icone::Aviso, Motivo::Cancelado};
  case ResultadoExportacao::ErroGravacao:
    return Recusa::doSistema(erro);
  case ResultadoExportacao::ErroBanco:
    // ErroBanco, and any value outside the listed cases, ends as a database refusal.
    break;
  }
  return Recusa::doBanco(erro);
}

// Slashes become hyphens, so neither the MM/yyyy month nor a slash in the company name acts as a
// path separator; month 03 gives "- 03-" followed by the year.
QString nomeArquivoPelorio(const QString &empresa, const QDate &mes) {
  QString nome = QStringLiteral("Pelorio ") + empresa + QStringLiteral(" - ") + FormataData(mes, u"MM/yyyy");
  return nome.replace(u'/', u'-');
}

// The start month's two digits end the name; March gives the suffix ".S03".
QString nomeArquivoContmatic(const QDate &inicio) { return QStringLiteral("PNechar.S") + FormataData(inicio, u"MM"); }

// The order matters: seleciona fills in the company name used in the suggested file name, an empty
// month stops before any file is chosen, and an empty path from escolheArquivo yields Cancelado.
ResultadoArquivoContabil geraPelorio(const QSqlDatabase &banco, const PedidoPelorio &pedido,
                                     const EscolhaDestino &escolheArquivo, const ProgressoExportacao &progresso) {
  GeradorPelorio gerador(banco, pedido);
  if (!gerador.seleciona())
    return {ResultadoExportacao::ErroBanco, gerador.erro(), {}, 0};
  if (gerador.vazio())
    return {ResultadoExportacao::SemLancamentos, {}, {}, 0};
  const QString caminho = escolheArquivo(nomeArquivoPelorio(gerador.nomeEmpresa(), pedido.mes));
  if (caminho.isEmpty())
    return {ResultadoExportacao::Cancelado, {}, {}, 0};
  int linhas = 0;
  const ResultadoExportacao resultado = gerador.grava(caminho, progresso, &linhas);
  return {resultado, gerador.erro(), caminho, linhas};
}

ResultadoArquivoContabil geraContmatic(const QSqlDatabase &banco, const PedidoContmatic &pedido,
                                       const EscolhaDestino &escolheArquivo, const ProgressoExportacao &progresso) {
  QString erro;
  const QVariantMap valores{{QStringLiteral(":Emp"), pedido.empresa},
                            {QStringLiteral(":Ini"), pedido.inicio.toString(Qt::ISODate)},
                            {QStringLiteral(":Fim"), pedido.fim.toString(Qt::ISODate)}};
  QSqlQuery contagem(banco);
  if (!executa(contagem,
               QStringLiteral("SELECT COUNT(*) FROM NotasFiscais N WHERE N.DataEmissao BETWEEN :Ini AND :Fim "
                              "AND N.EmpresaID = :Emp AND N.Modelo = 1"),
               valores, &erro))
    return {ResultadoExportacao::ErroBanco, erro, {}, 0};
  // The progress total is the count of modelo 1 notas in the period.
  const int total = contagem.next() ? contagem.value(0).toInt() : 0;
  if (total == 0)
    return {ResultadoExportacao::SemLancamentos, {}, {}, 0};
  const QString caminho = escolheArquivo(nomeArquivoContmatic(pedido.inicio));
  if (caminho.isEmpty())
    return {ResultadoExportacao::Cancelado, {}, {}, 0};
  if (!destinoAceito(banco, caminho, &erro))
    return {ResultadoExportacao::ErroGravacao, erro, caminho, 0};
  QSqlQuery consulta(banco);
  if (!executa(consulta, SqlContmatic, valores, &erro))
    return {ResultadoExportacao::ErroBanco, erro, caminho, 0};
  EscritorLinhas escritor(caminho);
  if (!escritor.abre())
    return {ResultadoExportacao::ErroGravacao, escritor.erroAbertura(), caminho, 0};
  std::optional<LinhaContmatic> atual;
  QVariantList notaAtual;
  int feitas = 0;
  // Rows arrive sorted by nota, then CFOP and ST, so each key change closes the line being built
  // and writes it before a new line starts.
  while (consulta.next()) {
    const QVariantList nota{consulta.value(0), consulta.value(1), consulta.value(2), consulta.value(3)};
    const QVariantList chave{nota[0], nota[1], nota[2], nota[3], consulta.value(4), consulta.value(5)};
    if (!atual || atual->chave != chave) {
      if (atual)
        escritor.linha(linhaContmatic(*atual));
      // number, series, subseries, date, CFOP, ST, discount, name, document, registration, state
      const QVariantList colunas = {consulta.value(0), consulta.value(1), consulta.value(2), consulta.value(3),
                                    consulta.value(4), consulta.value(5), consulta.value(6), consulta.value(7),
                                    consulta.value(8), consulta.value(9), consulta.value(10)};
      atual = LinhaContmatic{chave, colunas, {}};
      // Progress advances once per nota (number, series, subseries, date) as it changes, not once
      // per line.
      if (nota != notaAtual) {
        notaAtual = nota;
        if (progresso)
          progresso(++feitas, total);
      }
    }
    // A nota without items yields one row of nulls, which is skipped here, so that nota's line
    // keeps an empty sum and a zero total.
    if (!consulta.value(11).isNull() || !consulta.value(12).isNull())
      atual->soma.soma(consulta.value(11), dinheiroDe(consulta.value(12)));
  }
  // A read error drops the partial file; the last open line is written only after the loop ends
  // without error.
  if (consulta.lastError().isValid()) {
    escritor.desiste();
    return {ResultadoExportacao::ErroBanco, consulta.lastError().text(), caminho, 0};
  }
  if (atual)
    escritor.linha(linhaContmatic(*atual));
  // On success, the count is the number of lines written, one per key group.
  if (!escritor.conclui(&erro))
    return {ResultadoExportacao::ErroGravacao, erro, caminho, 0};
  return {ResultadoExportacao::Sucesso, {}, caminho, escritor.linhas()};
}
