/*
 * Builds the signed ECF day files for one company's printer over a period of days. geraECF checks
 * the period and the key with confereECF, reads the printer's row, then calls conteudoDiaECF for
 * each day. That function reads the day's cupons, other documents, redução Z, items and payments,
 * and joins fixed-width records E00 to E21 with CRLF; the text is encoded as Windows-1252 and
 * ended by "EAD". The content is signed with the RSA key that ChaveEAD loads, and the signature in
 * hex is appended; every file is written under a temporary name, and all are renamed only at the
 * end. geraChaveEAD creates such a key, and desfechoECF turns a ResultadoECF into the message the
 * user sees.
 */
#include "ecf/ArquivoECF.h"

#include "core/BancoDados.h"
#include "core/Configuracao.h"
#include "core/DestinoArquivo.h"
#include "core/Dinheiro.h"
#include "core/Formatacao.h"
#include "core/Texto.h"
#include "core/Validacao.h"
#include "core/Windows1252.h"

#include "Versao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <filesystem>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

// Both loading and generating require exactly this size, so a key of any other size is refused.
constexpr int BitsChave = 1024;
// The key file name used when the settings have no ChaveEAD; it is resolved beside the
// configuration file.
const QString NomeChavePadrao = QStringLiteral("chave-ead.pem");

// ---- fields -------------------------------------------------------------------------------------------------

QString A(const QString &texto, int largura) { return FormataCampo(texto, QStringLiteral("A"), largura); }
QString N(const QString &texto, int largura) { return FormataCampo(texto, QStringLiteral("N"), largura); }

// Both masks are built once, on first use, and shared by every record.
const MascaraNumero &mascaraV2() {
  static const MascaraNumero mascara(u"0.00");
  return mascara;
}
const MascaraNumero &mascaraV3() {
  static const MascaraNumero mascara(u"0.000");
  return mascara;
}

// The stored integer is taken as Dinheiro's raw value without conversion; a null column gives
// zero.
Dinheiro dinheiro(const QVariant &valor) { return Dinheiro::deBruto(valor.toLongLong()); }
// An amount as cents (V2) or thousandths (V3) in an N field; the sign is dropped with every other non-digit.
QString V2(Dinheiro valor, int largura) { return N(FormataNumero(valor, mascaraV2()), largura); }
QString V2(const QVariant &valor, int largura) { return V2(dinheiro(valor), largura); }
QString V3(const Decimal &valor, int largura) { return N(FormataNumero(valor, mascaraV3()), largura); }
// An integer column: its decimal text, empty (all zeros) when null.
QString inteiro(const QVariant &valor, int largura) {
  return N(valor.isNull() ? QString() : QString::number(valor.toLongLong()), largura);
}
// A stored date as yyyyMMdd; a missing one is the calendar's zero day, or `vazio` when given.
QString data(const QVariant &valor, const QString &vazio = QStringLiteral("18991230")) {
  // Only ISO date text is read, so a null or malformed value gives vazio.
  const QDate dia = QDate::fromString(valor.toString(), Qt::ISODate);
  return dia.isValid() ? dia.toString(QStringLiteral("yyyyMMdd")) : vazio;
}
QString hora(const QVariant &valor, const QString &vazio = QStringLiteral("000000")) {
  // Only HH:mm:ss is read; anything else gives vazio.
  const QTime momento = QTime::fromString(valor.toString(), QStringLiteral("HH:mm:ss"));
  return momento.isValid() ? momento.toString(QStringLiteral("HHmmss")) : vazio;
}
// A CNPJ or CPF as the file takes it (a CNPJ with letters keeps them), zero-padded on the left.
QString documento(const QString &texto, int largura) {
  // A value longer than largura is cut from the right before padding, so an 11-character result in
  // width 14 gets 3 leading zeros.
  return DocumentoArquivo(texto).left(largura).rightJustified(largura, u'0');
}

// ---- item amounts -------------------------------------------------------------------------------------------

// Amounts below are exact products in units of 10^-13: the quantity brought to 9 decimals times an amount in
// ten-thousandths.
constexpr int CasasQuantidade = 9;
constexpr __int128 UmCentavo = 100'000'000'000; // 10^11 units

// A null column, or a double that Decimal::deDouble cannot represent, both count as zero.
Decimal quantidade(const QVariant &valor) {
  if (valor.isNull())
    return {};
  return Decimal::deDouble(valor.toDouble()).value_or(Decimal{});
}

__int128 produto(const Decimal &quantidade, Dinheiro unitario) {
  // A quantity with more than 9 decimals is rounded half to even to 9; one with fewer is only
  // extended, so truncating loses nothing. Quantity 1.5 has mantissa 1 500 000 000; times a raw
  // unit of 25000 (2.50) this gives 37 500 000 000 000, which is 3.75.
  const Decimal q = quantidade.casas > CasasQuantidade
                        ? quantidade.arredondado(CasasQuantidade, Arredondamento::MeioParaPar)
                        : quantidade.arredondado(CasasQuantidade, Arredondamento::Truncar);
  // The 128-bit product cannot overflow where a 9-decimal mantissa times a 64-bit raw amount would
  // overflow 64 bits.
  return static_cast<__int128>(q.mantissa) * unitario.bruto();
}

Dinheiro centavos(__int128 valor, Arredondamento modo) {
  // Dividing by 10^11 gives whole cents under the given mode: 37 500 000 000 000 becomes 375
  // cents.
  return Dinheiro::deCentavos(divideArredondando(valor, UmCentavo, modo));
}

// One ProdutosCF row: the columns as read, kept for the E15 fields, plus the parsed quantity and
// the exact amount used by E13, E14 and E15.
struct ItemECF {
  qint64 coo = 0;
  QVariant sequencia, codigo, descricao, unidade, quantidadeBruta, valor, desconto, acrescimo, tributacao, modo;
  bool cancelado = false;
  Decimal qtd;
  __int128 exato = 0; // q × (v − d + a)
};

// ---- reading ------------------------------------------------------------------------------------------------

class Consulta {
public:
  // Runs a forward-only prepared query at construction. Binding stops after a failed prepare, the
  // first error text goes to erro, and ok() is what callers check before returning nullopt.
  Consulta(const QSqlDatabase &banco, const QString &sql, const QVariantMap &valores, QString *erro)
      : m_consulta(banco) {
    m_consulta.setForwardOnly(true);
    m_ok = m_consulta.prepare(sql);
    for (auto it = valores.cbegin(); m_ok && it != valores.cend(); ++it)
      m_consulta.bindValue(it.key(), it.value());
    m_ok = m_ok && m_consulta.exec();
    if (!m_ok && erro)
      *erro = m_consulta.lastError().text();
  }
  bool ok() const { return m_ok; }
  bool proxima() { return m_consulta.next(); }
  QVariant operator[](int coluna) const { return m_consulta.value(coluna); }

private:
  QSqlQuery m_consulta;
  bool m_ok = false;
};

// The :Dia parameter is ISO text, matched against dates stored as ISO text.
QString diaSql(const QDate &dia) { return dia.toString(Qt::ISODate); }

} // namespace

// ---- settings -----------------------------------------------------------------------------------------------

ConstantesECF leConstantesECF(const QString &arquivoConfigPrograma) {
  const auto ini = abreIni(arquivoConfigPrograma);
  ConstantesECF constantes{leAjuste(*ini, Ajustes::CNPJDesenvolvedor), leAjuste(*ini, Ajustes::IEDesenvolvedor),
                           leAjuste(*ini, Ajustes::IMDesenvolvedor),   leAjuste(*ini, Ajustes::NomeDesenvolvedor),
                           leAjuste(*ini, Ajustes::NomeAplicativo),    leAjuste(*ini, Ajustes::VersaoAplicativo)};
  // A blank version setting falls back to the build's own version.
  if (constantes.versaoAplicativo.trimmed().isEmpty())
    constantes.versaoAplicativo = QStringLiteral(QUARELA_VERSAO);
  return constantes;
}

QString arquivoChaveEAD(const QString &arquivoConfigPrograma) {
  const auto ini = abreIni(arquivoConfigPrograma);
  const QString ajuste = leAjuste(*ini, Ajustes::ChaveEAD).trimmed();
  const QDir pasta = QFileInfo(arquivoConfigPrograma).absoluteDir();
  // A relative setting is resolved against the configuration file's folder, an absolute one stays
  // as it is, and cleanPath removes . and .. parts.
  return QDir::cleanPath(pasta.absoluteFilePath(ajuste.isEmpty() ? NomeChavePadrao : ajuste));
}

QString CodigoDataECF(const QDate &data) {
  // Each part is one character: 0–9, then A for 10, B for 11 and so on. This fits day 31 and year
  // offsets up to 31, which is why only 2000 to 2031 is accepted. Day 5, month 11 and year offset
  // 10 give "5BA". A date outside the range gives an empty text, which confereECF reports.
  if (!data.isValid() || data.year() < 2000 || data.year() > 2031)
    return {};
  const auto codigo = [](int n) { return n < 10 ? QChar(u'0' + n) : QChar(u'A' + (n - 10)); };
  return QString(codigo(data.day())) + codigo(data.month()) + codigo(data.year() - 2000);
}

// ---- the key ------------------------------------------------------------------------------------------------

namespace {
// A key protected by a pass phrase is refused instead of asking for the phrase on the terminal.
int semFraseSenha(char *, int, int, void *) { return -1; }

QString erroOpenSSL() {
  // Takes the earliest queued error and clears the rest of the queue; an empty queue gives empty
  // text.
  const unsigned long codigo = ERR_get_error();
  ERR_clear_error();
  if (codigo == 0)
    return {};
  char texto[256];
  ERR_error_string_n(codigo, texto, sizeof texto);
  return QString::fromLatin1(texto);
}

QString mostrado(const QString &arquivo) { return QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()); }
} // namespace

// Frees the EVP_PKEY this object owns.
ChaveEAD::~ChaveEAD() { EVP_PKEY_free(static_cast<EVP_PKEY *>(m_chave)); }

std::unique_ptr<ChaveEAD> ChaveEAD::le(const QString &arquivo, QString *erro) {
  const auto recusa = [&](const QString &motivo) {
    if (erro)
      *erro = QStringLiteral("A chave de assinatura do arquivo do ECF (%1) %2").arg(mostrado(arquivo), motivo);
    return nullptr;
  };
  // Every refusal below writes the motive into erro, prefixed with the path, and returns null.
  if (arquivo.trimmed().isEmpty())
    return recusa(QStringLiteral("não foi indicada."));
  QFile pem(arquivo);
  if (!QFileInfo(arquivo).isFile())
    return recusa(QStringLiteral("não foi encontrada. Crie a chave com \"quarela-cli gerar-chave\" ou indique o "
                                 "arquivo da chave em [ECF] ChaveEAD do Quarela.conf."));
  if (!pem.open(QIODevice::ReadOnly))
    return recusa(QStringLiteral("não pôde ser lida: %1.").arg(pem.errorString()));
  // At most 64 KiB of the file are read.
  const QByteArray bytes = pem.read(64 * 1024);
  BIO *bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
  // A null BIO gives a null key, with the same refusal as a file that holds no PEM; the error
  // queue is then cleared so a later erroOpenSSL does not report it.
  EVP_PKEY *chave = bio ? PEM_read_bio_PrivateKey(bio, nullptr, semFraseSenha, nullptr) : nullptr;
  BIO_free(bio);
  ERR_clear_error();
  if (!chave)
    return recusa(QStringLiteral("não contém uma chave privada RSA em formato PEM sem senha."));
#ifndef Q_OS_WIN
  // As ssh does: a private key that the group or other users can reach is not used.
  std::error_code falhou;
  const auto permissoes = std::filesystem::status(caminhoSistema(arquivo), falhou).permissions();
  // When the file's status cannot be read the check is skipped. Any group or other permission bit
  // refuses the key, and the mode is shown in octal, for example 0640.
  if (!falhou && (permissoes & (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) !=
                     std::filesystem::perms::none) {
    EVP_PKEY_free(chave);
    QString caminho = QFileInfo(arquivo).absoluteFilePath();
    // Each single quote in the path becomes '\'' so the suggested chmod command can be pasted into
    // a shell.
    caminho.replace(u'\'', QStringLiteral("'\\''"));
    return recusa(QStringLiteral("pode ser lida por outros usuários (permissões %1): restrinja-a ao dono com "
                                 "\"chmod 600 '%2'\" e tente novamente.")
                      .arg(int(permissoes & std::filesystem::perms::mask), 4, 8, QChar(u'0'))
                      .arg(caminho));
  }
#endif
  // Only an RSA key of exactly BitsChave bits is used; any other is freed before refusing.
  if (EVP_PKEY_get_base_id(chave) != EVP_PKEY_RSA || EVP_PKEY_get_bits(chave) != BitsChave) {
    EVP_PKEY_free(chave);
    return recusa(QStringLiteral("não é uma chave RSA de %1 bits.").arg(BitsChave));
  }
  return std::unique_ptr<ChaveEAD>(new ChaveEAD(chave));
}

QByteArray ChaveEAD::assina(const QByteArray &bytes, QString *erro) const {
  EVP_MD_CTX *contexto = EVP_MD_CTX_new();
  EVP_PKEY_CTX *contextoChave = nullptr;
  // The buffer is sized to the key, 128 bytes for 1024 bits, and cut to the length OpenSSL
  // reports; the hex text returned is twice as long.
  QByteArray assinatura(EVP_PKEY_get_size(static_cast<EVP_PKEY *>(m_chave)), '\0');
  size_t tamanho = size_t(assinatura.size());
  // The key context set by EVP_DigestSignInit belongs to the digest context and is freed with it.
  // The signature is an MD5 digest with PKCS#1 v1.5 padding.
  const bool ok =
      contexto &&
      EVP_DigestSignInit(contexto, &contextoChave, EVP_md5(), nullptr, static_cast<EVP_PKEY *>(m_chave)) == 1 &&
      EVP_PKEY_CTX_set_rsa_padding(contextoChave, RSA_PKCS1_PADDING) == 1 &&
      EVP_DigestSign(contexto, reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                     reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size())) == 1;
  EVP_MD_CTX_free(contexto);
  if (!ok) {
    if (erro)
      *erro = QStringLiteral("O arquivo do ECF não pôde ser assinado (%1).").arg(erroOpenSSL());
    // An empty result means failure; geraECF checks for exactly that.
    return {};
  }
  assinatura.resize(qsizetype(tamanho));
  return assinatura.toHex();
}

bool geraChaveEAD(const QString &arquivo, QByteArray *chavePublica, QString *erro) {
  const auto falha = [&](const QString &texto) {
    if (erro)
      *erro = texto;
    return false;
  };
  // An existing file, or a symbolic link even if it points nowhere, is never overwritten.
  if (QFileInfo::exists(arquivo) || QFileInfo(arquivo).isSymLink())
    return falha(QStringLiteral("O arquivo %1 já existe e não foi alterado. Escolha outro nome para a nova chave.")
                     .arg(mostrado(arquivo)));
  EVP_PKEY *chave = EVP_RSA_gen(BitsChave);
  if (!chave)
    return falha(QStringLiteral("A chave não pôde ser criada (%1).").arg(erroOpenSSL()));
  QByteArray privada, publica;
  // Writes the private key (unencrypted) and the public key to memory as PEM. A BIO or write that
  // fails leaves that text empty, which the check below catches.
  for (const bool ehPrivada : {true, false}) {
    BIO *bio = BIO_new(BIO_s_mem());
    const int ok = !bio        ? 0
                   : ehPrivada ? PEM_write_bio_PrivateKey(bio, chave, nullptr, nullptr, 0, nullptr, nullptr)
                               : PEM_write_bio_PUBKEY(bio, chave);
    char *dados = nullptr;
    const long tamanho = ok == 1 ? BIO_get_mem_data(bio, &dados) : 0;
    (ehPrivada ? privada : publica) = QByteArray(dados, tamanho);
    BIO_free(bio);
  }
  EVP_PKEY_free(chave);
  if (privada.isEmpty() || publica.isEmpty())
    return falha(QStringLiteral("A chave não pôde ser criada (%1).").arg(erroOpenSSL()));
  // Created new, readable by its owner only from the first byte on.
  QFile saida(arquivo);
  // NewOnly fails when the file appeared after the first check, and the message tells that case
  // apart from other write errors.
  if (!saida.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return falha(saida.exists() ? QStringLiteral("O arquivo %1 já existe e não foi alterado.").arg(mostrado(arquivo))
                                : mensagemFalhaGravacao(arquivo, saida.errorString()));
  const bool gravou = saida.write(privada) == privada.size() && saida.flush();
  saida.close();
  // The in-memory copy of the private PEM is overwritten with zeros whether or not the write
  // worked.
  privada.fill('\0');
  if (!gravou) {
    // A partly written key file is removed, and the public key is returned only on success.
    QFile::remove(arquivo);
    return falha(mensagemFalhaGravacao(arquivo, saida.errorString()));
  }
  if (chavePublica)
    *chavePublica = publica;
  return true;
}

// ---- messages -----------------------------------------------------------------------------------------------

Resultado<Aviso> desfechoECF(const ResultadoECF &resultado) {
  const QString atencao = QStringLiteral("Atenção");
  // Success is an information notice with the count of files; the input refusals show erro as a
  // warning; database errors go through Recusa::doBanco. Writing and signing errors leave the
  // switch and go through Recusa::doSistema.
  switch (resultado.situacao) {
  case SituacaoECF::Sucesso: {
    const QString pasta = QDir::toNativeSeparators(resultado.pasta);
    const qsizetype quantos = resultado.arquivos.size();
    // Zero files is still a success, told in its own sentence.
    const QString gravados =
        quantos == 0 ? QStringLiteral("Nenhum arquivo gravado na pasta %1: nenhum dia do período tem cupons ou "
                                      "documentos do ECF escolhido.")
                           .arg(pasta)
        : quantos == 1 ? QStringLiteral("1 arquivo gravado na pasta %1.").arg(pasta)
                       : QStringLiteral("%1 arquivos gravados na pasta %2.").arg(quantos).arg(pasta);
    return Aviso{QStringLiteral("Geração concluída com sucesso!\n") + gravados, atencao, Icone::Informacao};
  }
  case SituacaoECF::PeriodoInvertido:
    return Recusa{QStringLiteral("A Data Inicial é posterior à Data Final! Corrija o período."), atencao, Icone::Aviso,
                  Motivo::Invalido};
  case SituacaoECF::PeriodoForaFaixa:
  case SituacaoECF::ChaveRecusada:
  case SituacaoECF::NomeInvalido:
  case SituacaoECF::DestinoRecusado:
    return Recusa{resultado.erro, atencao, Icone::Aviso, Motivo::Invalido};
  case SituacaoECF::ErroBanco:
    return Recusa::doBanco(resultado.erro);
  case SituacaoECF::ErroGravacao:
  case SituacaoECF::ErroAssinatura:
    break;
  }
  return Recusa::doSistema(resultado.erro);
}

// ---- one day ------------------------------------------------------------------------------------------------

namespace {

// The printer's columns used by every record.
struct DadosECF {
  // False when the company has no such printer; every field then stays empty and the records carry
  // blanks and zeros.
  bool encontrado = false;
  QString nroSerie, mfAdicional, tipoECF, versaoSB, marca, modelo, sigla, codigo;
  QVariant nroUsuario, dataSB, horaSB, nroEstabelecimento, dataCadastro, horaCadastro, croUsuario;

  // A serial shorter than five characters is used whole, and a day outside 2000–2031 gives an
  // empty extension after the dot.
  QString nome(const QDate &dia) const { return sigla + codigo + nroSerie.right(5) + u'.' + CodigoDataECF(dia); }
  // "E12" and the fields every record from E12 on starts with.
  QString inicio(const char *tipo) const {
    // Every record from E12 on starts with these same printer fields.
    return QLatin1String(tipo) + A(nroSerie, 20) + A(mfAdicional, 1) + A(modelo, 20) + inteiro(nroUsuario, 2);
  }
};

// A failed query gives nullopt. No row gives a DadosECF with encontrado false. The LEFT JOIN
// leaves marca, modelo, sigla and codigo empty when the model row is missing.
std::optional<DadosECF> leECF(const QSqlDatabase &banco, const PedidoECF &pedido, QString *erro) {
  Consulta c(banco,
             QStringLiteral("SELECT EE.NroSerie, EE.MFAdicional, EE.NroUsuario, EE.TipoECF, EE.VersaoSB, EE.DataSB, "
                            "EE.HoraSB, EE.NroECFEstabelecimento, EE.DataCadastroUsuario, EE.HoraCadastroUsuario, "
                            "EE.CROUsuario, E.Marca, E.Modelo, E.Sigla, E.Codigo FROM ECFsEmpresas EE "
                            "LEFT JOIN ECFs E ON E.ECFID = EE.ECFID WHERE EE.EmpresaID = :Emp AND "
                            "EE.ECFEmpresaID = :ECF"),
             {{QStringLiteral(":Emp"), pedido.empresa}, {QStringLiteral(":ECF"), pedido.ecf}}, erro);
  if (!c.ok())
    return std::nullopt;
  DadosECF ecf;
  if (!c.proxima())
    return ecf;
  ecf.encontrado = true;
  ecf.nroSerie = c[0].toString();
  ecf.mfAdicional = c[1].toString();
  ecf.nroUsuario = c[2];
  ecf.tipoECF = c[3].toString();
  ecf.versaoSB = c[4].toString();
  ecf.dataSB = c[5];
  ecf.horaSB = c[6];
  ecf.nroEstabelecimento = c[7];
  ecf.dataCadastro = c[8];
  ecf.horaCadastro = c[9];
  ecf.croUsuario = c[10];
  ecf.marca = c[11].toString();
  ecf.modelo = c[12].toString();
  ecf.sigla = c[13].toString();
  ecf.codigo = c[14].toString();
  return ecf;
}

// A name that stays one file in the chosen folder.
bool nomeValido(const QString &nome) {
  // Refuses a leading dot, control characters, path separators and the characters Windows does not
  // allow in names, so the name stays a single file inside the chosen folder.
  if (nome.startsWith(u'.'))
    return false;
  for (const QChar c : nome)
    if (c < QChar(0x20) || QStringView(u"/\\:*?\"<>|").contains(c))
      return false;
  return true;
}

} // namespace

// Gives nullopt on any database error, an empty array for a day with no cupons and no documents
// (no file), and otherwise the bytes to sign. nome is set only when there is content.
std::optional<QByteArray> conteudoDiaECF(const QSqlDatabase &banco, const PedidoECF &pedido, const QDate &dia,
                                         QString *nome, QString *erro) {
  const QVariantMap chave{{QStringLiteral(":Emp"), pedido.empresa},
                          {QStringLiteral(":ECF"), pedido.ecf},
                          {QStringLiteral(":Dia"), diaSql(dia)}};
  const QString doDia = QStringLiteral(" C.EmpresaID = :Emp AND C.ECFEmpresaID = :ECF AND C.DataEmissao = :Dia ");

  // The cupons and the other documents first: a day without any has no file.
  struct Cupom {
    QVariant coo, ccf, gnf, data, desconto, acrescimo, razaoSocial, cnpjCpf;
    bool cancelada = false;
    __int128 total = 0; // in units of 10^-13, each item already brought to the cent
  };
  QList<Cupom> cupons;
  // Lets items and payments find their cupom's CCF, GNF and running total by COO.
  QHash<qint64, qsizetype> posicao; // COO → index in cupons
  {
    Consulta c(banco,
               QStringLiteral("SELECT C.COO, C.CCF, C.GNF, C.DataEmissao, C.Desconto, C.Acrescimo, C.Cancelada, "
                              "C.RazaoSocial, C.CNPJCPF FROM CuponsFiscais C WHERE") +
                   doDia + QStringLiteral("ORDER BY C.COO"),
               chave, erro);
    if (!c.ok())
      return std::nullopt;
    while (c.proxima()) {
      posicao.insert(c[0].toLongLong(), cupons.size());
      // The struct's member order differs from the column order, so Cancelada (column 6) is passed
      // last.
      cupons.append({c[0], c[1], c[2], c[3], c[4], c[5], c[7], c[8], c[6].toInt() != 0});
    }
  }
  struct Documento {
    QVariant coo, gnf, grg, cdc, denominacao, dataFinal, horaFinal;
  };
  QList<Documento> documentos;
  {
    Consulta c(banco,
               QStringLiteral("SELECT COO, GNF, GRG, CDC, Denominacao, DataFinal, HoraFinal FROM DocumentosECF "
                              "WHERE EmpresaID = :Emp AND ECFEmpresaID = :ECF AND Denominacao <> 'RZ' AND "
                              "DataFinal = :Dia ORDER BY COO"),
               chave, erro);
    if (!c.ok())
      return std::nullopt;
    while (c.proxima())
      documentos.append({c[0], c[1], c[2], c[3], c[4], c[5], c[6]});
  }
  if (cupons.isEmpty() && documentos.isEmpty())
    return QByteArray();

  // Read only after the empty check, so a day with nothing costs two queries.
  const auto ecfLido = leECF(banco, pedido, erro);
  if (!ecfLido)
    return std::nullopt;
  const DadosECF &ecf = *ecfLido;
  if (nome)
    *nome = ecf.nome(dia);

  QVariant empresaRazao, empresaEndereco, empresaNumero, empresaCNPJ, empresaIE;
  {
    Consulta c(banco,
               QStringLiteral("SELECT RazaoSocial, Endereco, Numero, CNPJ, InscEstadual FROM Empresas "
                              "WHERE EmpresaID = :Emp"),
               {{QStringLiteral(":Emp"), pedido.empresa}}, erro);
    if (!c.ok())
      return std::nullopt;
    // A missing company row leaves every company field null, which gives blank or zero fields.
    if (c.proxima()) {
      empresaRazao = c[0];
      empresaEndereco = c[1];
      empresaNumero = c[2];
      empresaCNPJ = c[3];
      empresaIE = c[4];
    }
  }
  // The day's redução Z (the first by COO) and the previous day's grand total.
  QVariant rzCOO, rzGNF, rzCRZ, rzCRO, rzMovimento, rzDataFinal, rzHoraFinal, rzVendaBruta, totalGeralAnterior;
  {
    // The same query runs twice: for the day, and for the day before, from which only TotalGeral
    // (column 8) is used as the previous grand total.
    const QString sql = QStringLiteral("SELECT COO, GNF, CRZ, CRO, DataMovimento, DataFinal, HoraFinal, "
                                       "VendaBrutaDiaria, TotalGeral FROM DocumentosECF WHERE EmpresaID = :Emp AND "
                                       "ECFEmpresaID = :ECF AND Denominacao = 'RZ' AND DataMovimento = :Dia "
                                       "ORDER BY COO LIMIT 1");
    Consulta c(banco, sql, chave, erro);
    if (!c.ok())
      return std::nullopt;
    if (c.proxima()) {
      rzCOO = c[0];
      rzGNF = c[1];
      rzCRZ = c[2];
      rzCRO = c[3];
      rzMovimento = c[4];
      rzDataFinal = c[5];
      rzHoraFinal = c[6];
      rzVendaBruta = c[7];
    }
    QVariantMap ontem = chave;
    ontem.insert(QStringLiteral(":Dia"), diaSql(dia.addDays(-1)));
    Consulta anterior(banco, sql, ontem, erro);
    if (!anterior.ok())
      return std::nullopt;
    if (anterior.proxima())
      totalGeralAnterior = anterior[8];
  }

  QList<ItemECF> itens;
  {
    Consulta c(banco,
               QStringLiteral("SELECT P.COO, P.Sequencia, P.Codigo, P.Descricao, P.Unidade, P.Quantidade, P.Valor, "
                              "P.DescontoUnitario, P.AcrescimoUnitario, P.Cancelado, P.ModoOperacao, P.Tributacao "
                              "FROM ProdutosCF P JOIN CuponsFiscais C ON C.EmpresaID = P.EmpresaID AND "
                              "C.ECFEmpresaID = P.ECFEmpresaID AND C.COO = P.COO WHERE") +
                   doDia + QStringLiteral("ORDER BY P.COO, P.Sequencia"),
               chave, erro);
    if (!c.ok())
      return std::nullopt;
    while (c.proxima()) {
      ItemECF item;
      item.coo = c[0].toLongLong();
      item.sequencia = c[1];
      item.codigo = c[2];
      item.descricao = c[3];
      item.unidade = c[4];
      item.quantidadeBruta = c[5];
      item.valor = c[6];
      item.desconto = c[7];
      item.acrescimo = c[8];
      item.cancelado = c[9].toInt() != 0;
      item.modo = c[10];
      item.tributacao = c[11];
      // Quantity 2, value 1.00, discount 0.10 and no surcharge give 2 × 0.90, which is 1.80 in
      // units of 10^-13.
      item.qtd = quantidade(item.quantidadeBruta);
      item.exato = produto(item.qtd, dinheiro(item.valor) - dinheiro(item.desconto) + dinheiro(item.acrescimo));
      itens.append(item);
    }
  }

  // E13: the exact amounts summed by tax code (ascending), the cancelled items apart; E14's total: each item
  // brought to the cent by its mode ("A" rounds half to even, any other mode truncates, no mode counts 0).
  QMap<QString, __int128> porTributacao;
  __int128 cancelados = 0;
  for (const ItemECF &item : itens) {
    if (item.cancelado)
      cancelados += item.exato;
    else
      porTributacao[item.tributacao.toString()] += item.exato;
    const QString modo = item.modo.toString();
    // Items without a mode, or whose COO has no cupom, add nothing to a cupom's total. Each item
    // is rounded to whole cents and scaled back, so the total stays in 10^-13 units: 1.235 gives
    // 1.24 under mode "A" and 1.23 under any other mode.
    if (!modo.isEmpty() && posicao.contains(item.coo))
      cupons[posicao.value(item.coo)].total +=
          divideArredondando(item.exato, UmCentavo,
                             modo == u"A" ? Arredondamento::MeioParaPar : Arredondamento::Truncar) *
          UmCentavo;
  }

  QString texto;
  // Each record is followed by CRLF, the last one included.
  const auto registro = [&texto](const QString &linha) {
    texto += linha;
    texto += QStringLiteral("\r\n");
  };
  const ConstantesECF &k = pedido.constantes;
  // E00: the printer's identity followed by the developer and application constants from the
  // settings.
  registro(QStringLiteral("E00") + A(ecf.nroSerie, 20) + A(ecf.mfAdicional, 1) + inteiro(ecf.nroUsuario, 2) +
           A(ecf.tipoECF, 7) + A(ecf.marca, 20) + A(ecf.modelo, 20) + N(QStringLiteral("0"), 6) + QStringLiteral("01") +
           documento(k.cnpjDesenvolvedor, 14) + N(k.ieDesenvolvedor, 14) + N(k.imDesenvolvedor, 14) +
           A(k.nomeDesenvolvedor, 40) + A(k.nomeAplicativo, 40) + A(k.versaoAplicativo, 10) + A({}, 42) + A({}, 42));
  // The same day is written as both start and end of the period E01 declares.
  const QString diaArquivo = dia.toString(QStringLiteral("yyyyMMdd"));
  // A missing software-version date or time is written as blanks of the same width, not as the
  // zero date; the day's CRZ fills both CRZ fields.
  registro(QStringLiteral("E01") + A(ecf.nroSerie, 20) + A(ecf.mfAdicional, 1) + A(ecf.tipoECF, 7) + A(ecf.marca, 20) +
           A(ecf.modelo, 20) + A(ecf.versaoSB, 10) + data(ecf.dataSB, A({}, 8)) + hora(ecf.horaSB, A({}, 6)) +
           inteiro(ecf.nroEstabelecimento, 3) + documento(empresaCNPJ.toString(), 14) + QStringLiteral("APL") +
           inteiro(rzCRZ, 6) + inteiro(rzCRZ, 6) + diaArquivo + diaArquivo + QStringLiteral("01.00.00") +
           QStringLiteral("PC5207 01.00.00"));
  // A null number leaves the address ending in the comma and space.
  const QString endereco = empresaEndereco.toString() + QStringLiteral(", ") +
                           (empresaNumero.isNull() ? QString() : QString::number(empresaNumero.toLongLong()));
  // The grand total here comes from the previous day's redução Z and is zero when there is none.
  registro(QStringLiteral("E02") + A(ecf.nroSerie, 20) + A(ecf.mfAdicional, 1) + A(ecf.modelo, 20) +
           documento(empresaCNPJ.toString(), 14) + N(empresaIE.toString(), 14) + A(empresaRazao.toString(), 40) +
           A(endereco, 120) + data(ecf.dataCadastro) + hora(ecf.horaCadastro) +
           N(FormataNumero(ecf.croUsuario.toLongLong(), u"000"), 6) + V2(totalGeralAnterior, 18) +
           inteiro(ecf.nroUsuario, 2));
  // E12 is written even when the day has no redução Z; its fields are then zeros.
  registro(ecf.inicio("E12") + inteiro(rzCRZ, 6) + inteiro(rzCOO, 6) + inteiro(rzCRO, 6) + data(rzMovimento) +
           data(rzDataFinal) + hora(rzHoraFinal) + V2(rzVendaBruta, 14) + QStringLiteral("N"));
  // QMap iterates tax codes in ascending order; each exact sum is rounded half away from zero only
  // here, once per code.
  for (auto it = porTributacao.cbegin(); it != porTributacao.cend(); ++it)
    registro(ecf.inicio("E13") + inteiro(rzCRZ, 6) + A(it.key(), 7) +
             V2(centavos(it.value(), Arredondamento::MeioAfastandoDoZero), 13));
  // The cancelled items get their own E13 with code Can-T, only when their sum is positive.
  if (cancelados > 0)
    registro(ecf.inicio("E13") + inteiro(rzCRZ, 6) + A(QStringLiteral("Can-T"), 7) +
             V2(centavos(cancelados, Arredondamento::MeioAfastandoDoZero), 13));
  for (const Cupom &cupom : cupons) {
    // For example, items of 1.235 (mode "A" gives 1.24) and 2.001 (truncated to 2.00) make a total
    // of 3.24; a discount of 0.24 leaves a net of 3.00.
    const Dinheiro total = centavos(cupom.total, Arredondamento::MeioAfastandoDoZero);
    const Dinheiro liquido = total - dinheiro(cupom.desconto) + dinheiro(cupom.acrescimo);
    registro(ecf.inicio("E14") + inteiro(cupom.ccf, 6) + inteiro(cupom.coo, 6) + data(cupom.data) + V2(total, 14) +
             V2(cupom.desconto, 13) + QStringLiteral("V") + V2(cupom.acrescimo, 13) + QStringLiteral("V") +
             V2(liquido, 14) + (cupom.cancelada ? QStringLiteral("S") : QStringLiteral("N")) +
             N(QStringLiteral("0"), 13) + QStringLiteral("D") + A(cupom.razaoSocial.toString(), 40) +
             documento(cupom.cnpjCpf.toString(), 14));
  }
  for (const ItemECF &item : itens) {
    // A COO missing from posicao looks up index -1, which gives a default Cupom, so its CCF is
    // written as zeros.
    const QVariant ccf = cupons.value(posicao.value(item.coo, -1)).ccf;
    const QString modo = item.modo.toString();
    // The item total truncates only under mode "T"; every other mode, an empty one included,
    // rounds half to even.
    const Dinheiro total = centavos(item.exato, modo == u"T" ? Arredondamento::Truncar : Arredondamento::MeioParaPar);
    registro(ecf.inicio("E15") + N(QString::number(item.coo), 6) + inteiro(ccf, 6) + inteiro(item.sequencia, 3) +
             A(item.codigo.toString(), 14) + A(item.descricao.toString(), 100) + V3(item.qtd, 7) +
             A(item.unidade.toString(), 3) + V3(dinheiro(item.valor).decimal(), 8) + V2(item.desconto, 8) +
             V2(item.acrescimo, 8) + V2(total, 14) + A(item.tributacao.toString(), 7) +
             (item.cancelado ? QStringLiteral("S") : QStringLiteral("N")) + N(QStringLiteral("0"), 7) +
             N(QStringLiteral("0"), 13) + N(QStringLiteral("0"), 13) + A(modo, 1) + QStringLiteral("33"));
  }
  for (const Documento &doc : documentos) {
    const QString denominacao = doc.denominacao.toString();
    // GRG is written only for an RG document and CDC only for a CC; other documents get zeros in
    // those fields.
    registro(ecf.inicio("E16") + inteiro(doc.coo, 6) + inteiro(doc.gnf, 6) +
             (denominacao == u"RG" ? inteiro(doc.grg, 6) : QStringLiteral("000000")) +
             (denominacao == u"CC" ? inteiro(doc.cdc, 4) : QStringLiteral("0000")) + QStringLiteral("000000") +
             A(denominacao, 2) + data(doc.dataFinal) + hora(doc.horaFinal));
  }
  // One E16 for the redução Z is always written, with zeros when the day has none.
  registro(ecf.inicio("E16") + inteiro(rzCOO, 6) + inteiro(rzGNF, 6) + QStringLiteral("000000") +
           QStringLiteral("0000") + inteiro(rzCRZ, 6) + QStringLiteral("RZ") + data(rzDataFinal) + hora(rzHoraFinal));
  {
    Consulta c(banco,
               QStringLiteral("SELECT F.COO, F.FormaPagto, F.Valor FROM FormasPagtoCF F JOIN CuponsFiscais C ON "
                              "C.EmpresaID = F.EmpresaID AND C.ECFEmpresaID = F.ECFEmpresaID AND C.COO = F.COO "
                              "WHERE") +
                   doDia + QStringLiteral("ORDER BY F.COO, F.Sequencia"),
               chave, erro);
    if (!c.ok())
      return std::nullopt;
    while (c.proxima()) {
      // A payment whose COO matches no cupom gets zero CCF and GNF.
      const Cupom cupom = cupons.value(posicao.value(c[0].toLongLong(), -1));
      registro(ecf.inicio("E21") + inteiro(c[0], 6) + inteiro(cupom.ccf, 6) + inteiro(cupom.gnf, 6) +
               A(c[1].toString(), 15) + V2(c[2], 13) + QStringLiteral("N") + QStringLiteral("0000000000000"));
    }
  }
  // geraECF signs exactly these bytes, "EAD" included, and writes the signature right after them.
  return CodificaWindows1252(texto) + QByteArrayLiteral("EAD");
}

// ---- the period ---------------------------------------------------------------------------------------------

ResultadoECF confereECF(const PedidoECF &pedido) {
  // The checks run in order and the first failure wins. The key is loaded only to test it and is
  // then freed. When every check passes the result comes back as it was built.
  ResultadoECF resultado;
  if (pedido.inicio > pedido.fim) {
    resultado.situacao = SituacaoECF::PeriodoInvertido;
  } else if (CodigoDataECF(pedido.inicio).isEmpty() || CodigoDataECF(pedido.fim).isEmpty()) {
    resultado.situacao = SituacaoECF::PeriodoForaFaixa;
    // The same range that CodigoDataECF accepts, so every day in the period has a file name.
    resultado.erro = QStringLiteral("O arquivo do ECF só pode ser gerado para dias de 01/01/2000 a 31/12/2031.");
  } else if (!ChaveEAD::le(pedido.arquivoChave, &resultado.erro)) {
    resultado.situacao = SituacaoECF::ChaveRecusada;
  }
  return resultado;
}

ResultadoECF geraECF(const QSqlDatabase &banco, const PedidoECF &pedido, const QString &pasta,
                     const std::function<void(int, int)> &progresso) {
  ResultadoECF resultado;
  resultado.pasta = QDir(pasta).absolutePath();
  const auto falha = [&resultado](SituacaoECF situacao, const QString &erro) {
    resultado.situacao = situacao;
    resultado.erro = erro;
    return resultado;
  };
  if (const ResultadoECF conferido = confereECF(pedido); conferido.situacao != SituacaoECF::Sucesso)
    return falha(conferido.situacao, conferido.erro);
  QString erro;
  // The key is loaded again here because confereECF only tests it.
  const std::unique_ptr<ChaveEAD> chave = ChaveEAD::le(pedido.arquivoChave, &erro);
  if (!chave)
    return falha(SituacaoECF::ChaveRecusada, erro);
  const auto ecf = leECF(banco, pedido, &erro);
  if (!ecf)
    return falha(SituacaoECF::ErroBanco, erro);
  // The prefix of the name is the same for every day, so checking it with the first day covers the
  // whole period; the check is skipped when the printer is not found.
  if (ecf->encontrado && !nomeValido(ecf->nome(pedido.inicio)))
    return falha(SituacaoECF::NomeInvalido,
                 QStringLiteral("O nome do arquivo formado pela sigla e código do modelo do ECF e pelo número de série "
                                "(%1) não é um nome de arquivo válido. Corrija o cadastro do ECF.")
                     .arg(ecf->nome(pedido.inicio)));
  // The destination check runs only for a database stored in a file, against that file's folder;
  // an unnamed or in-memory database skips it.
  const QString pastaBanco = banco.databaseName().isEmpty() || banco.databaseName() == u":memory:"
                                 ? QString()
                                 : QFileInfo(banco.databaseName()).absolutePath();

  // Every day is written and signed under a temporary name first; the days take their own names together once
  // all of them are written, so a refusal on any day leaves nothing of the run in the folder.
  struct Pronto {
    QString temporario;
    QString caminho;
  };
  QList<Pronto> prontos;
  // Twelve characters of a new UUID keep the temporary names of different runs apart.
  const QString marca = QUuid::createUuid().toString(QUuid::Id128).left(12);
  // Removes every temporary written so far, then fails with the given situation.
  const auto desfaz = [&prontos, &falha](SituacaoECF situacao, const QString &motivo) {
    for (const Pronto &pronto : std::as_const(prontos))
      QFile::remove(pronto.temporario);
    return falha(situacao, motivo);
  };
  // The count includes both ends, so a one-day period has a total of 1; progress advances for
  // every day, with or without a file.
  const int total = int(pedido.inicio.daysTo(pedido.fim)) + 1;
  int feitos = 0;
  for (QDate dia = pedido.inicio; dia <= pedido.fim; dia = dia.addDays(1)) {
    QString nome;
    const auto conteudo = conteudoDiaECF(banco, pedido, dia, &nome, &erro);
    if (!conteudo)
      return desfaz(SituacaoECF::ErroBanco, erro);
    if (!conteudo->isEmpty()) {
      const QString caminho = QDir(pasta).absoluteFilePath(nome);
      if (!pastaBanco.isEmpty())
        if (const DestinoArquivo destino = verificaDestino(caminho, pastaBanco); !destino.aceito)
          return desfaz(SituacaoECF::DestinoRecusado, destino.mensagem);
      // A folder at the final name is refused before anything is written.
      if (QFileInfo(caminho).isDir())
        return desfaz(SituacaoECF::ErroGravacao,
                      mensagemFalhaGravacao(
                          caminho, QString::fromStdString(std::make_error_code(std::errc::is_a_directory).message())));
      const QString temporario = caminho + QStringLiteral(".gerando-") + marca;
      // QSaveFile writes into a file of its own and moves it to the temporary name only on commit,
      // so cancelWriting leaves nothing behind.
      QSaveFile arquivo(temporario);
      if (!arquivo.open(QIODevice::WriteOnly))
        return desfaz(SituacaoECF::ErroGravacao, mensagemFalhaGravacao(caminho, arquivo.errorString()));
      // A failed write shows up as a failed commit below.
      arquivo.write(*conteudo);
      const QByteArray assinatura = chave->assina(*conteudo, &erro);
      if (assinatura.isEmpty()) {
        arquivo.cancelWriting();
        return desfaz(SituacaoECF::ErroAssinatura, erro);
      }
      arquivo.write(assinatura);
      if (!arquivo.commit())
        return desfaz(SituacaoECF::ErroGravacao, mensagemFalhaGravacao(caminho, arquivo.errorString()));
      prontos.append({temporario, caminho});
    }
    if (progresso)
      progresso(++feitos, total);
  }
  // Renames run in day order. On a failure the entries already renamed are dropped from prontos,
  // so desfaz removes only the temporaries still left. With three files and a failure on the
  // second, the first stays, the second and third are removed, and the message names the second.
  for (qsizetype i = 0; i < prontos.size(); ++i) {
    std::error_code falhou;
    std::filesystem::rename(caminhoSistema(prontos[i].temporario), caminhoSistema(prontos[i].caminho), falhou);
    if (falhou) {
      // Only a folder changed meanwhile gets here: the days already renamed keep their new files.
      prontos.remove(0, i);
      return desfaz(SituacaoECF::ErroGravacao,
                    mensagemFalhaGravacao(prontos.first().caminho, QString::fromStdString(falhou.message())));
    }
    // The final paths are listed in day order, and their count is what desfechoECF reports.
    resultado.arquivos << prontos[i].caminho;
  }
  return resultado;
}
