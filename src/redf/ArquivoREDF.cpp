#include "redf/ArquivoREDF.h"

#include "core/Configuracao.h"
#include "core/DestinoArquivo.h"
#include "core/Formatacao.h"
#include "core/Texto.h"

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

namespace {

const QString MascaraValor = QStringLiteral("000000000000.00");
const QString MascaraTaxa = QStringLiteral("00.00");
const QString MascaraContador = QStringLiteral("00000");
const QString MascaraData = QStringLiteral("dd/MM/yyyy");
const QByteArray MarcaOrdem("\xEF\xBB\xBF");
const QByteArray FimLinha("\r\n");

constexpr qint64 LimiteModelo1 = 1048576; // bytes kept at most
constexpr qint64 LimiteModelo2KiB = 500;  // whole KiB kept at most

// Products of quantity and price are summed at 10^-12 before they are kept to four decimals.
constexpr int CasasSoma = 12;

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
  return Decimal::deDouble(valor.toDouble()).value_or(Decimal{});
}

Dinheiro dinheiroDe(const QVariant &valor) { return Dinheiro::deBruto(valor.isNull() ? 0 : valor.toLongLong()); }

QDate dataDe(const QVariant &valor) { return QDate::fromString(valor.toString(), Qt::ISODate); }

QString data(const QDate &dia) { return FormataData(dia, MascaraData); }

// Date and time written side by side, without going through a time zone.
QString dataHora(const QDate &dia, const QTime &hora) {
  return FormataData(dia, MascaraData) + u' ' + FormataHora(hora, u"hh:mm:ss");
}

qint64 chaveNota(qint64 numero, qint64 serie, qint64 subSerie) {
  return (numero << 32) ^ ((serie & 0xFFFF) << 16) ^ (subSerie & 0xFFFF);
}

// The WHERE lines shared by the notas, items and parcels of one request.
struct Filtro {
  QString sql;
  QVariantMap valores;
};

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
    f.sql += nomes.isEmpty() ? QStringLiteral("AND 0 ")
                             : QStringLiteral("AND NF.NotaFiscalID IN (%1) ").arg(nomes.join(QStringLiteral(", ")));
  }
  return f;
}

const QString OrdemNotas = QStringLiteral("NF.NotaFiscalID, NF.DataEmissao, NF.Serie, NF.SubSerie");
const QString JuncaoNota = QStringLiteral("X.EmpresaID = NF.EmpresaID AND X.Modelo = NF.Modelo AND "
                                          "X.NotaFiscalID = NF.NotaFiscalID AND X.Serie = NF.Serie AND "
                                          "X.SubSerie = NF.SubSerie");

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

// Appends records to the file through a buffer, counting the bytes.
class Escritor {
public:
  explicit Escritor(QSaveFile &arquivo) : m_arquivo(arquivo) { m_buffer.reserve(TamanhoBuffer * 2); }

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

} // namespace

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
  QSqlRecord registro;
  std::vector<ItemREDF> itens;
  std::vector<ParcelaREDF> parcelas;

  QVariant valor(const char *coluna) const { return registro.value(QLatin1String(coluna)); }
  QString texto(const char *coluna) const { return registro.value(QLatin1String(coluna)).toString(); }
  QString primeiros(const char *coluna, int n) const { return ::primeiros(texto(coluna), n); }
  QString digitos(const char *coluna) const { return SomenteNumeros(texto(coluna)); }
  Dinheiro dinheiro(const char *coluna) const { return dinheiroDe(valor(coluna)); }
  QString valorMascara(const char *coluna) const { return FormataNumero(dinheiro(coluna), MascaraValor); }
  QString decimalMascara(const char *coluna, QStringView mascara) const {
    return FormataNumero(decimalDe(valor(coluna)), mascara);
  }

  // The CFOP found on most items; among equally frequent ones the lowest code. Empty without items.
  QString cfopPredominante() const {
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
    __int128 soma = 0;
    for (const auto &item : itens)
      soma += item.bruto;
    return Dinheiro::deBruto(divideArredondando(soma, potencia10(CasasSoma - 4), Arredondamento::MeioAfastandoDoZero));
  }
};

PedidoMensagem mensagemREDF(ResultadoREDF resultado, int modelo, const QString &erro) {
  const QString atencao = QStringLiteral("Atenção");
  switch (resultado) {
  case ResultadoREDF::Sucesso:
    return {QStringLiteral("Geração concluída com sucesso!"), atencao, Icone::Informacao};
  case ResultadoREDF::SemLancamentos:
    return {QStringLiteral("Não existem lançamentos da empresa selecionada no período informado!"), atencao,
            Icone::Aviso};
  case ResultadoREDF::Cancelado:
    return {QStringLiteral("Geração cancelada pelo usuário!"), atencao, Icone::Aviso};
  case ResultadoREDF::TamanhoExcedido:
    return {modelo == 2 ? QStringLiteral("Tamanho do arquivo excedeu 500 kb e será excluído!")
                        : QStringLiteral("Tamanho do arquivo excedeu 1 Megabyte e será excluído!"),
            QStringLiteral("Erro"), Icone::Informacao};
  case ResultadoREDF::PeriodoInvertido:
    return {QStringLiteral("A Data Inicial é posterior à Data Final! Corrija o período."), atencao, Icone::Aviso};
  case ResultadoREDF::ErroGravacao:
  case ResultadoREDF::ErroBanco:
    break;
  }
  return {erro, QStringLiteral("Erro"), Icone::Erro};
}

QString nomeArquivoREDF(int modelo, TipoREDF tipo) {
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
  const QDate referencia = hoje.addDays(-20);
  const QDate primeiro(referencia.year(), referencia.month(), 1);
  return {primeiro, primeiro.addMonths(1).addDays(-1)};
}

bool ehInstalacaoA(const QString &cnpjInstalacao, const QString &arquivoConfigPrograma) {
  return perfilInstalacao(cnpjInstalacao, arquivoConfigPrograma) == PerfilInstalacao::A;
}

QString cnpjInstalacao(const QSqlDatabase &banco) {
  QSqlQuery consulta(banco);
  consulta.exec(QStringLiteral("SELECT CNPJ FROM Empresas ORDER BY EmpresaID LIMIT 1"));
  return consulta.next() ? consulta.value(0).toString() : QString();
}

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
  while (consulta.next()) {
    const int numero = consulta.value(0).toInt();
    const QVariant razao = consulta.value(1);
    // One row per number and participant, as a GROUP BY on both (a null name is a group of its own).
    if (lista.isEmpty() || lista.last().numero != numero || razaoNula != razao.isNull() ||
        lista.last().razaoSocial != razao.toString()) {
      lista.append({numero, razao.toString(), Dinheiro()});
      razaoNula = razao.isNull();
    }
    if (!consulta.value(2).isNull() || !consulta.value(3).isNull())
      lista.last().total +=
          dinheiroDe(consulta.value(3)).vezes(decimalDe(consulta.value(2)), 2, Arredondamento::MeioAfastandoDoZero);
  }
  return lista;
}

ArquivoREDF::ArquivoREDF(QSqlDatabase banco, PedidoREDF pedido)
    : m_banco(std::move(banco)), m_pedido(std::move(pedido)) {}

ArquivoREDF::~ArquivoREDF() = default;

bool ArquivoREDF::vazio() const { return m_notas.empty(); }

int ArquivoREDF::quantidadeNotas() const { return int(m_notas.size()); }

bool ArquivoREDF::seleciona() {
  m_notas.clear();
  m_erro.clear();
  QSqlQuery empresa(m_banco);
  if (!executa(empresa, QStringLiteral("SELECT CNPJ FROM Empresas WHERE EmpresaID = :Emp"),
               {{QStringLiteral(":Emp"), m_pedido.empresa}}, &m_erro))
    return false;
  m_empresaEncontrada = empresa.next();
  m_cnpj = m_empresaEncontrada ? empresa.value(0).toString() : QString();

  const Filtro f = filtro(m_pedido);
  QSqlQuery notas(m_banco);
  if (!executa(notas,
               QStringLiteral("SELECT NF.*, TC.Descricao AS NaturezaOperacao "
                              "FROM NotasFiscais NF LEFT JOIN TabelaContabil TC ON NF.ContabilID = TC.ContabilID ") +
                   f.sql + QStringLiteral("ORDER BY ") + OrdemNotas,
               f.valores, &m_erro))
    return false;
  QHash<qint64, qsizetype> posicao;
  int iNumero = -1, iSerie = -1, iSubSerie = -1;
  while (notas.next()) {
    NotaREDF nota;
    nota.registro = notas.record();
    if (iNumero < 0) {
      iNumero = nota.registro.indexOf(QStringLiteral("NotaFiscalID"));
      iSerie = nota.registro.indexOf(QStringLiteral("Serie"));
      iSubSerie = nota.registro.indexOf(QStringLiteral("SubSerie"));
    }
    posicao.insert(chaveNota(notas.value(iNumero).toLongLong(), notas.value(iSerie).toLongLong(),
                             notas.value(iSubSerie).toLongLong()),
                   qsizetype(m_notas.size()));
    m_notas.push_back(std::move(nota));
  }
  if (m_notas.empty())
    return true;

  m_descricoesCFOP.clear();
  if (m_pedido.modelo == 1 && m_pedido.instalacaoA) {
    QSqlQuery cfops(m_banco);
    if (!executa(cfops, QStringLiteral("SELECT CFOPID, Descricao FROM CFOP"), {}, &m_erro))
      return false;
    while (cfops.next())
      m_descricoesCFOP.insert(cfops.value(0).toString(), cfops.value(1).toString());
  }

  QSqlQuery itens(m_banco);
  if (!executa(itens,
               QStringLiteral("SELECT X.NotaFiscalID, X.Serie, X.SubSerie, X.Codigo, X.Descricao, X.CFOPID, X.ST, "
                              "X.Unidade, X.Quantidade, X.Valor, X.AliqICMS, X.AliqIPI, X.ValorIPI, X.TipoReceita, "
                              "X.NCM FROM NotasFiscais NF JOIN ItensNotaFiscal X ON ") +
                   JuncaoNota + u' ' + f.sql + QStringLiteral("ORDER BY ") + OrdemNotas +
                   QStringLiteral(", X.Sequencia"),
               f.valores, &m_erro))
    return false;
  while (itens.next()) {
    const auto achada = posicao.constFind(
        chaveNota(itens.value(0).toLongLong(), itens.value(1).toLongLong(), itens.value(2).toLongLong()));
    if (achada == posicao.cend())
      continue;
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
    item.total = item.valor.vezes(item.quantidade, 2, Arredondamento::MeioAfastandoDoZero);
    const __int128 produto = static_cast<__int128>(item.valor.bruto()) * item.quantidade.mantissa;
    const int escala = 4 + item.quantidade.casas;
    item.bruto = escala <= CasasSoma
                     ? produto * potencia10(CasasSoma - escala)
                     : divideArredondando(produto, potencia10(escala - CasasSoma), Arredondamento::MeioAfastandoDoZero);
    m_notas[size_t(*achada)].itens.push_back(std::move(item));
  }

  if (m_pedido.modelo == 2) {
    QSqlQuery parcelas(m_banco);
    if (!executa(parcelas,
                 QStringLiteral("SELECT X.NotaFiscalID, X.Serie, X.SubSerie, X.Valor, X.Vencimento "
                                "FROM NotasFiscais NF JOIN FaturasNotaFiscal X ON ") +
                     JuncaoNota + u' ' + f.sql + QStringLiteral("ORDER BY X.Vencimento, X.Parcela"),
                 f.valores, &m_erro))
      return false;
    while (parcelas.next()) {
      const auto achada = posicao.constFind(
          chaveNota(parcelas.value(0).toLongLong(), parcelas.value(1).toLongLong(), parcelas.value(2).toLongLong()));
      if (achada != posicao.cend())
        m_notas[size_t(*achada)].parcelas.push_back({dinheiroDe(parcelas.value(3)), dataDe(parcelas.value(4))});
    }
  }
  return true;
}

QByteArray ArquivoREDF::cabecalho() const {
  const QDate ultimo = m_pedido.fim > m_pedido.hoje ? m_pedido.hoje : m_pedido.fim;
  const QStringList campos{QStringLiteral("10"), m_pedido.modelo == 2 ? QStringLiteral("1.00") : QStringLiteral("1,00"),
                           SomenteNumeros(m_cnpj), data(m_pedido.inicio), data(ultimo)};
  return MarcaOrdem + campos.join(u'|').toUtf8() + FimLinha;
}

ResultadoREDF ArquivoREDF::grava(const QString &caminho, const std::function<void(int, int)> &progresso) {
  m_erro.clear();
  m_tamanho = 0;
  if (const QString banco = m_banco.databaseName(); !banco.isEmpty() && banco != u":memory:") {
    const DestinoArquivo destino = verificaDestino(caminho, QFileInfo(banco).absolutePath());
    if (!destino.aceito) {
      m_erro = destino.mensagem;
      return ResultadoREDF::ErroGravacao;
    }
  }
  QSaveFile arquivo(caminho);
  if (!arquivo.open(QIODevice::WriteOnly)) {
    m_erro = mensagemFalhaGravacao(caminho, arquivo.errorString());
    return ResultadoREDF::ErroGravacao;
  }
  Escritor escritor(arquivo);
  escritor.grava(cabecalho());

  const int total = int(m_notas.size());
  int feitas = 0;
  if (m_pedido.modelo == 1) {
    const QString tipo(QChar::fromLatin1(char(m_pedido.tipo)));
    const bool cancelamento = m_pedido.tipo == TipoREDF::Cancelamento;
    int n20 = 0, n30 = 0, n40 = 0, n50 = 0, n60 = 0;
    for (const NotaREDF &nota : m_notas) {
      const QString cfop = nota.cfopPredominante();
      const QTime hora = nota.valor("HoraSaida").isNull()
                             ? QTime(0, 0)
                             : QTime::fromString(nota.texto("HoraSaida"), QStringLiteral("HH:mm:ss"));
      const QDate saida = nota.valor("DataSaida").isNull() ? QDate(1899, 12, 30) : dataDe(nota.valor("DataSaida"));
      const QString bairro = nota.texto("Bairro");
      escritor.registro({
          QStringLiteral("20"),
          tipo,
          cancelamento ? nota.primeiros("MotivoCancelamento", 255) : QString(),
          m_pedido.instalacaoA ? primeiros(m_descricoesCFOP.value(cfop), 60) : nota.primeiros("NaturezaOperacao", 60),
          FormataNumero(nota.valor("Serie").toLongLong(), u"000"),
          FormataNumero(nota.valor("NotaFiscalID").toLongLong(), u"000000000"),
          dataHora(dataDe(nota.valor("DataEmissao")), hora),
          dataHora(saida, hora),
          nota.texto("Tipo"),
          SomenteNumeros(cfop),
          QString(),
          QString(),
          nota.digitos("CNPJCPF"),
          nota.primeiros("RazaoSocial", 60),
          nota.primeiros("Logradouro", 60),
          nota.valor("Numero").isNull() ? QStringLiteral("0") : nota.primeiros("Numero", 60),
          nota.primeiros("Complemento", 60),
          bairro.isEmpty() ? QStringLiteral("Nao informado") : primeiros(bairro, 60),
          nota.primeiros("Municipio", 60),
          nota.primeiros("UF", 2),
          nota.digitos("CEP"),
          QStringLiteral("Brasil"),
          nota.digitos("Telefone"),
          nota.digitos("InscEstDest"),
      });
      ++n20;
      if (!cancelamento) {
        for (const ItemREDF &item : nota.itens) {
          escritor.registro({
              QStringLiteral("30"),
              primeiros(item.codigo, 60),
              item.cfop == cfop ? primeiros(item.descricao, 120)
                                : primeiros(item.descricao, 108) + QStringLiteral(" CFOP: ") + item.cfop,
              primeiros(item.ncm, 8).trimmed(),
              FormataCampo(item.unidade, QStringLiteral("A"), 6),
              FormataNumero(item.quantidade, u"0000000.0000"),
              FormataNumero(item.valor, u"00000000000.0000"),
              FormataNumero(item.total, MascaraValor),
              item.st,
              FormataNumero(item.aliqICMS, MascaraTaxa),
              FormataNumero(item.aliqIPI, MascaraTaxa),
              FormataNumero(item.valorIPI, MascaraValor),
          });
          ++n30;
        }
        const Dinheiro produtos = nota.totalProdutos();
        const Dinheiro totalNota = nota.dinheiro("ValorICMSSubs") + produtos + nota.dinheiro("Frete") +
                                   nota.dinheiro("Seguro") + nota.dinheiro("OutrasDespesas") +
                                   nota.dinheiro("ValorIPI") - nota.dinheiro("Desconto");
        escritor.registro({
            QStringLiteral("40"),
            nota.valorMascara("BaseICMS"),
            nota.valorMascara("ValorICMS"),
            nota.valorMascara("BaseICMSSubs"),
            nota.valorMascara("ValorICMSSubs"),
            FormataNumero(produtos, MascaraValor),
            nota.valorMascara("Frete"),
            nota.valorMascara("Seguro"),
            nota.valorMascara("Desconto"),
            nota.valorMascara("ValorIPI"),
            nota.valorMascara("OutrasDespesas"),
            FormataNumero(totalNota, MascaraValor),
            nota.valorMascara("ValorServSemICMS"),
            nota.decimalMascara("AliqISS", MascaraTaxa),
            nota.valorMascara("ValorISS"),
        });
        ++n40;
        const QVariant modalidade = nota.valor("ModalidadeFrete");
        const QString freteConta = modalidade.isNull()       ? QString()
                                   : modalidade.toInt() == 1 ? QStringLiteral("0")
                                   : modalidade.toInt() == 2 ? QStringLiteral("1")
                                                             : QString();
        escritor.registro({
            QStringLiteral("50"),
            freteConta,
            nota.digitos("CNPJTransp"),
            nota.primeiros("NomeTransp", 60),
            nota.digitos("InscEstadualTransp"),
            nota.primeiros("EnderecoTransp", 60),
            nota.primeiros("MunicipioTransp", 60),
            nota.primeiros("UFTransp", 2),
            nota.primeiros("Placa", 8),
            nota.primeiros("SiglaPlaca", 2),
            FormataNumero(nota.valor("QuantVolumes").toLongLong(), u"000000000000000"),
            nota.primeiros("EspecieVolumes", 60),
            nota.primeiros("MarcaVolumes", 60),
            nota.primeiros("NumeracaoVolumes", 60),
            nota.decimalMascara("PesoLiquido", u"00000000000.000"),
            nota.decimalMascara("PesoBruto", u"00000000000.000"),
        });
        ++n50;
        escritor.registro({
            QStringLiteral("60"),
            QString(),
            primeiros(semQuebras(nota.texto("InfoFisco")), 256),
            primeiros(semQuebras(nota.texto("InfoComplementares")), 5000),
        });
        ++n60;
      }
      if (progresso)
        progresso(++feitas, total);
    }
    escritor.registro({QStringLiteral("90"), FormataNumero(n20, MascaraContador), FormataNumero(n30, MascaraContador),
                       FormataNumero(n40, MascaraContador), FormataNumero(n50, MascaraContador),
                       FormataNumero(n60, MascaraContador)});
  } else {
    int n20 = 0, n21 = 0, n22 = 0;
    Dinheiro soma;
    const QString zero = FormataNumero(Dinheiro(), MascaraValor);
    for (const NotaREDF &nota : m_notas) {
      const Dinheiro vrTotal = nota.vrTotal();
      const Dinheiro liquido = vrTotal - nota.dinheiro("Desconto");
      const QDate emissao = dataDe(nota.valor("DataEmissao"));
      escritor.registro({
          QStringLiteral("20"),
          QString::number(nota.valor("Serie").toLongLong()),
          QString::number(nota.valor("SubSerie").toLongLong()),
          FormataNumero(nota.valor("NotaFiscalID").toLongLong(), u"000000000"),
          data(emissao),
          data(emissao),
          nota.digitos("CNPJCPF"),
          nota.primeiros("RazaoSocial", 60),
          nota.primeiros("Logradouro", 60),
          nota.primeiros("Numero", 60),
          nota.primeiros("Complemento", 60),
          nota.primeiros("Bairro", 60),
          nota.primeiros("Municipio", 60),
          nota.primeiros("UF", 2),
          primeiros(nota.digitos("CEP"), 8),
          primeiros(nota.digitos("Telefone"), 11),
          FormataNumero(vrTotal, MascaraValor),
          nota.valorMascara("Desconto"),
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
          FormataNumero(qint64(nota.parcelas.size()), u"00"),
      });
      ++n20;
      soma += liquido;
      int posicao = 0;
      for (const ItemREDF &item : nota.itens) {
        escritor.registro({
            QStringLiteral("21"),
            FormataNumero(++posicao, u"000"),
            primeiros(item.codigo, 60),
            item.tipoReceita.isNull() ? QString() : QString::number(item.tipoReceita.toLongLong()),
            primeiros(item.descricao, 120),
            primeiros(item.unidade, 6),
            FormataNumero(item.quantidade, u"0000000.000"),
            FormataNumero(item.valor, MascaraValor),
            FormataNumero(item.total, MascaraValor),
        });
        ++n21;
      }
      for (const ParcelaREDF &parcela : nota.parcelas) {
        escritor.registro({QStringLiteral("22"), FormataNumero(parcela.valor, MascaraValor), data(parcela.vencimento)});
        ++n22;
      }
      if (progresso)
        progresso(++feitas, total);
    }
    escritor.registro({QStringLiteral("90"), FormataNumero(n20, MascaraContador), FormataNumero(n21, MascaraContador),
                       FormataNumero(n22, MascaraContador), FormataNumero(soma, MascaraValor)},
                      false);
  }

  if (!escritor.descarrega() || !arquivo.commit()) {
    m_erro = mensagemFalhaGravacao(caminho, arquivo.errorString());
    arquivo.cancelWriting();
    return ResultadoREDF::ErroGravacao;
  }
  const QFileInfo gravado(caminho);
  m_tamanho = gravado.size();
  if (gravado.exists() && !tamanhoAceito(m_pedido.modelo, m_tamanho)) {
    QFile::remove(caminho);
    return ResultadoREDF::TamanhoExcedido;
  }
  return ResultadoREDF::Sucesso;
}

ResultadoGeracao geraREDF(const QSqlDatabase &banco, const PedidoREDF &pedido,
                          const std::function<QString(const QString &)> &escolheArquivo,
                          const std::function<void(int, int)> &progresso) {
  if (pedido.inicio > pedido.fim)
    return {ResultadoREDF::PeriodoInvertido, {}, {}};
  ArquivoREDF arquivo(banco, pedido);
  if (!arquivo.seleciona())
    return {ResultadoREDF::ErroBanco, arquivo.erro(), {}};
  if (arquivo.vazio())
    return {ResultadoREDF::SemLancamentos, {}, {}};
  const QString caminho = escolheArquivo(nomeArquivoREDF(pedido.modelo, pedido.tipo));
  if (caminho.isEmpty())
    return {ResultadoREDF::Cancelado, {}, {}};
  const ResultadoREDF resultado = arquivo.grava(caminho, progresso);
  return {resultado, arquivo.erro(), caminho};
}
