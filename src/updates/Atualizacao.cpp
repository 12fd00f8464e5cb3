#include "updates/Atualizacao.h"

#include "Versao.h"
#include "core/Configuracao.h"
#include "core/DestinoArquivo.h"
#include "internet/Internet.h"
#include "updates/ArquivoZip.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <openssl/evp.h>
#include <openssl/pem.h>

const char ChavePublicaAtualizacao[] = "-----BEGIN PUBLIC KEY-----\n"
                                       "MCowBQYDK2VwAyEAlyha1zy2JwyE7qMvzBOuHN4omrDKyq7nmLAHlf1IZzU=\n"
                                       "-----END PUBLIC KEY-----\n";

namespace {

QString semBarraFinal(QString texto) {
  texto = texto.trimmed();
  while (texto.endsWith(u'/'))
    texto.chop(1);
  return texto;
}

QString digitos(const QString &versao) {
  QString numero;
  for (const QChar c : versao)
    if (c >= u'0' && c <= u'9')
      numero += c;
  while (numero.startsWith(u'0'))
    numero.remove(0, 1);
  return numero;
}

bool falha(QString *erro, const QString &motivo) {
  if (erro)
    *erro = motivo;
  return false;
}

} // namespace

ParametrosAtualizacao parametrosPadrao(const QString &arquivoConfigPrograma, int clienteID) {
  const auto ini = abreIni(arquivoConfigPrograma);
  ParametrosAtualizacao p;
  p.site = semBarraFinal(leAjuste(*ini, Ajustes::SiteAtualizacao));
  p.espelho = semBarraFinal(leAjuste(*ini, Ajustes::EspelhoAtualizacao));
  p.clienteID = clienteID;
  p.versaoPrograma = QStringLiteral(QUARELA_VERSAO);
  p.chavePublicaPem = QByteArray(ChavePublicaAtualizacao);
  return p;
}

int comparaVersoes(const QString &a, const QString &b) {
  const QString x = digitos(a);
  const QString y = digitos(b);
  if (x.size() != y.size())
    return x.size() < y.size() ? -1 : 1;
  return x.compare(y);
}

QString primeiraLinha(const QByteArray &conteudo) {
  QByteArray linha = conteudo.left(conteudo.indexOf('\n') < 0 ? conteudo.size() : conteudo.indexOf('\n'));
  if (linha.endsWith('\r'))
    linha.chop(1);
  return QString::fromLatin1(linha).trimmed();
}

QUrl urlVersao(const ParametrosAtualizacao &p) {
  return QUrl(semBarraFinal(p.site) + p.pastaAtualizacao + QStringLiteral("versao.txt"));
}

QString hostDownload(const ParametrosAtualizacao &p) {
  return semBarraFinal(p.clienteID % 2 != 0 ? p.espelho : p.site);
}

QUrl urlDownload(const ParametrosAtualizacao &p) { return QUrl(hostDownload(p) + p.pastaAtualizacao + p.arquivo); }

QUrl urlAssinatura(const QUrl &arquivo) {
  QUrl url = arquivo;
  url.setPath(arquivo.path() + QStringLiteral(".sig"));
  return url;
}

bool enderecoSeguro(const QUrl &url) {
  return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
         !url.host().isEmpty();
}

bool assinaturaValida(const QByteArray &dados, const QByteArray &assinatura, const QByteArray &chavePublicaPem) {
  if (assinatura.isEmpty())
    return false;
  BIO *bio = BIO_new_mem_buf(chavePublicaPem.constData(), int(chavePublicaPem.size()));
  EVP_PKEY *chave = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  if (!chave)
    return false;
  bool valida = false;
  const int tipo = EVP_PKEY_get_base_id(chave);
  const EVP_MD *resumo = tipo == EVP_PKEY_ED25519 ? nullptr : tipo == EVP_PKEY_RSA ? EVP_sha256() : nullptr;
  if (tipo == EVP_PKEY_ED25519 || tipo == EVP_PKEY_RSA) {
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    if (ctx && EVP_DigestVerifyInit(ctx, nullptr, resumo, nullptr, chave) == 1)
      valida = EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(assinatura.constData()),
                                size_t(assinatura.size()), reinterpret_cast<const unsigned char *>(dados.constData()),
                                size_t(dados.size())) == 1;
    EVP_MD_CTX_free(ctx);
  }
  EVP_PKEY_free(chave);
  return valida;
}

bool programaSubstituivel(const QString &pastaPrograma, const QString &executavel) {
  const QFileInfo pasta(pastaPrograma);
  return pasta.isDir() && pasta.isWritable() && (!QFileInfo::exists(executavel) || QFileInfo(executavel).isWritable());
}

namespace {

// The update's own names in the program's folder: the journal of a swap, the lock held while one runs, and the
// work files and folders (".atualizacao-…"), which no archive entry may use.
constexpr auto NomeDiario = ".atualizacao.diario";
constexpr auto NomeTrava = ".atualizacao.trava";
constexpr auto PrefixoTrabalho = ".atualizacao-";
constexpr auto PrefixoReservado = ".atualizacao";
// Inside a work folder: the new files waiting for their names, and the replaced ones kept until the swap ends.
constexpr auto PastaNovos = "novos";
constexpr auto PastaAnteriores = "anteriores";

const QString naoGravou = QStringLiteral("Não foi possível gravar %1: %2");

// A swap of the program's files, as its journal lists it; every name is relative to the program's folder.
struct TrocaPrograma {
  QString trabalho;   // the work folder, ".atualizacao-…"
  QString executavel; // the program file: the last to take its new name
  QString anterior;   // "<executável>.ant", where the replaced program file ends up
  struct Arquivo {
    QString nome;
    bool existia = false; // whether a file of that name was replaced (or the new one was added)
  };
  QList<Arquivo> arquivos; // in the order of the swap, the program file last
  QStringList pastas;      // the folders the swap creates, parents first
};

std::filesystem::file_type tipoDe(const QString &caminho) {
  std::error_code falhou;
  return std::filesystem::symlink_status(caminhoSistema(caminho), falhou).type();
}
bool existe(const QString &caminho) {
  const auto tipo = tipoDe(caminho);
  return tipo != std::filesystem::file_type::not_found && tipo != std::filesystem::file_type::none;
}
bool renomeia(const QString &de, const QString &para) {
  std::error_code falhou;
  std::filesystem::rename(caminhoSistema(de), caminhoSistema(para), falhou);
  return !falhou;
}
bool removeArquivo(const QString &caminho) {
  std::error_code falhou;
  std::filesystem::remove(caminhoSistema(caminho), falhou);
  return !falhou;
}

// Keeps the file `de` under the name `para` too, `de` untouched: a hard link, or a copy that takes its name whole
// where the file system has no links.
bool guardaAnterior(const QString &de, const QString &para) {
  if (!QDir().mkpath(QFileInfo(para).path()))
    return false;
  std::error_code falhou;
  std::filesystem::create_hard_link(caminhoSistema(de), caminhoSistema(para), falhou);
  if (!falhou)
    return true;
  const QString copia = para + QStringLiteral(".copia");
  QFile::remove(copia);
  return QFile::copy(de, copia) && renomeia(copia, para);
}

bool nomeDeTrabalho(const QString &nome) {
  static const QRegularExpression valido(QStringLiteral("^\\.atualizacao-[A-Za-z0-9]+$"));
  return valido.match(nome).hasMatch();
}

bool gravaDiario(const QDir &pasta, const TrocaPrograma &troca) {
  QJsonArray arquivos;
  for (const auto &arquivo : troca.arquivos)
    arquivos.append(QJsonArray{arquivo.nome, arquivo.existia});
  const QJsonObject diario{{QStringLiteral("trabalho"), troca.trabalho},
                           {QStringLiteral("executavel"), troca.executavel},
                           {QStringLiteral("anterior"), troca.anterior},
                           {QStringLiteral("arquivos"), arquivos},
                           {QStringLiteral("pastas"), QJsonArray::fromStringList(troca.pastas)}};
  QSaveFile arquivo(pasta.filePath(QLatin1String(NomeDiario)));
  const QByteArray bytes = QJsonDocument(diario).toJson(QJsonDocument::Compact);
  return arquivo.open(QIODevice::WriteOnly) && arquivo.write(bytes) == bytes.size() && arquivo.commit();
}

// Reads the journal; false when it is not one this program wrote (a name that would leave the folder included).
bool leDiario(const QDir &pasta, TrocaPrograma *troca) {
  QFile arquivo(pasta.filePath(QLatin1String(NomeDiario)));
  if (!arquivo.open(QIODevice::ReadOnly))
    return false;
  const QJsonObject diario = QJsonDocument::fromJson(arquivo.read(16 * 1024 * 1024)).object();
  troca->trabalho = diario.value(QStringLiteral("trabalho")).toString();
  troca->executavel = diario.value(QStringLiteral("executavel")).toString();
  troca->anterior = diario.value(QStringLiteral("anterior")).toString();
  if (!nomeDeTrabalho(troca->trabalho) || !nomeEntradaSeguro(troca->executavel) || !nomeEntradaSeguro(troca->anterior))
    return false;
  for (const QJsonValue &item : diario.value(QStringLiteral("arquivos")).toArray()) {
    const QJsonArray campos = item.toArray();
    const QString nome = campos.at(0).toString();
    if (campos.size() != 2 || !nomeEntradaSeguro(nome) || !campos.at(1).isBool())
      return false;
    troca->arquivos.append({nome, campos.at(1).toBool()});
  }
  for (const QJsonValue &item : diario.value(QStringLiteral("pastas")).toArray()) {
    if (!nomeEntradaSeguro(item.toString()))
      return false;
    troca->pastas.append(item.toString());
  }
  return !troca->arquivos.isEmpty();
}

QString novoDe(const QDir &pasta, const TrocaPrograma &troca, const QString &nome) {
  return pasta.filePath(troca.trabalho + u'/' + QLatin1String(PastaNovos) + u'/' + nome);
}
QString anteriorDe(const QDir &pasta, const TrocaPrograma &troca, const QString &nome) {
  return pasta.filePath(troca.trabalho + u'/' + QLatin1String(PastaAnteriores) + u'/' + nome);
}

// Puts every file of the swap back as it was: a replaced file returns from where it was kept, an added one is
// removed, and so are the folders the swap created. It can be run again after any stop.
bool desfazTroca(const QDir &pasta, const TrocaPrograma &troca, QString *erro) {
  for (auto arquivo = troca.arquivos.crbegin(); arquivo != troca.arquivos.crend(); ++arquivo) {
    const QString destino = pasta.filePath(arquivo->nome);
    const QString guardado = anteriorDe(pasta, troca, arquivo->nome);
    const bool ok = arquivo->existia ? !existe(guardado) || renomeia(guardado, destino)
                                     : !existe(destino) || removeArquivo(destino);
    if (!ok)
      return falha(erro, naoGravou.arg(QDir::toNativeSeparators(destino),
                                       QStringLiteral("o arquivo anterior não pôde ser posto de volta")));
  }
  for (auto nome = troca.pastas.crbegin(); nome != troca.pastas.crend(); ++nome)
    pasta.rmdir(*nome); // only when empty: it held nothing but what the swap added
  return true;
}

// Ends a swap whose program file is already the new one: the replaced program file becomes "<nome>.ant".
bool concluiTroca(const QDir &pasta, const TrocaPrograma &troca, QString *erro) {
  const QString guardado = anteriorDe(pasta, troca, troca.executavel);
  if (existe(guardado) && !renomeia(guardado, pasta.filePath(troca.anterior)))
    return falha(erro, naoGravou.arg(QDir::toNativeSeparators(pasta.filePath(troca.anterior)),
                                     QStringLiteral("o programa anterior não pôde ser guardado")));
  return true;
}

// The journal goes first: a work folder without one is only something to remove.
bool encerraTroca(const QDir &pasta, const TrocaPrograma &troca) {
  if (!QFile::remove(pasta.filePath(QLatin1String(NomeDiario))))
    return false;
  QDir(pasta.filePath(troca.trabalho)).removeRecursively();
  return true;
}

// Whatever an update may leave: its journal, the lock of a killed one, work files and folders.
bool temSobras(const QDir &pasta) {
  return !pasta
              .entryList({QLatin1String(PrefixoReservado) + u'*'},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
              .isEmpty();
}

// The folders on the way to the entry `nome` ("a/b/c.so" gives "a" and "a/b"), and the entry itself when
// `incluiUltimo` (an entry that is a folder).
QStringList pastasNoCaminho(const QString &nome, bool incluiUltimo) {
  QString caminho = nome;
  if (caminho.endsWith(u'/'))
    caminho.chop(1);
  const QStringList partes = caminho.split(u'/');
  QStringList pastas;
  QString parcial;
  for (qsizetype i = 0; i < partes.size() - (incluiUltimo ? 0 : 1); ++i) {
    parcial += (i ? QStringLiteral("/") : QString()) + partes[i];
    pastas.append(parcial);
  }
  return pastas;
}

// The first folder on the way to `nome` (or `nome` itself, for a folder) that is a link or not a folder.
QString caminhoImpedido(const QDir &pasta, const QString &nome, bool incluiUltimo, QString *motivo) {
  for (const QString &parcial : pastasNoCaminho(nome, incluiUltimo)) {
    const auto tipo = tipoDe(pasta.filePath(parcial));
    if (tipo == std::filesystem::file_type::symlink) {
      if (motivo)
        *motivo = QStringLiteral("a pasta %1 é um atalho para outro lugar");
      return parcial;
    }
    if (tipo != std::filesystem::file_type::not_found && tipo != std::filesystem::file_type::directory) {
      if (motivo)
        *motivo = QStringLiteral("há um arquivo com o nome da pasta %1");
      return parcial;
    }
  }
  return {};
}

// Recovery, with the lock already held.
bool recuperaTravado(const QDir &pasta, QString *erro) {
  if (QFileInfo::exists(pasta.filePath(QLatin1String(NomeDiario)))) {
    TrocaPrograma troca;
    if (!leDiario(pasta, &troca))
      return falha(erro, QStringLiteral("O registro da atualização interrompida (%1) está danificado: os arquivos "
                                        "do programa não foram verificados.")
                             .arg(QDir::toNativeSeparators(pasta.filePath(QLatin1String(NomeDiario)))));
    // The program file takes its new name last: once it has, every new file is in place.
    const bool concluida = !existe(novoDe(pasta, troca, troca.executavel));
    if (!(concluida ? concluiTroca(pasta, troca, erro) : desfazTroca(pasta, troca, erro)))
      return false;
    if (!encerraTroca(pasta, troca))
      return falha(erro, naoGravou.arg(QDir::toNativeSeparators(pasta.filePath(QLatin1String(NomeDiario))),
                                       QStringLiteral("não pôde ser apagado")));
  }
  const QStringList sobras = pasta.entryList({QLatin1String(PrefixoTrabalho) + u'*'},
                                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString &nome : sobras) {
    const QString caminho = pasta.filePath(nome);
    if (tipoDe(caminho) != std::filesystem::file_type::directory) {
      removeArquivo(caminho);
      continue;
    }
    // An earlier version's update, stopped without a journal, moved replaced files into ".anteriores" before
    // the new ones took their names: a name left empty gets its file back.
    const QDir guardados(caminho + QStringLiteral("/.anteriores"));
    QDirIterator item(guardados.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (item.hasNext()) {
      const QString guardado = item.next();
      const QString relativo = guardados.relativeFilePath(guardado);
      const QString destino = pasta.filePath(relativo);
      if (nomeEntradaSeguro(relativo) && !existe(destino) && tipoDe(guardado) == std::filesystem::file_type::regular &&
          caminhoImpedido(pasta, relativo, false, nullptr).isEmpty() && pasta.mkpath(QFileInfo(relativo).path()))
        renomeia(guardado, destino);
    }
    QDir(caminho).removeRecursively();
  }
  return true;
}

// The folders on the way to `nome` that do not exist yet, parents first, added to `pastas` once each.
void pastasNovas(const QDir &pasta, const QString &nome, bool incluiUltimo, QStringList *pastas) {
  for (const QString &parcial : pastasNoCaminho(nome, incluiUltimo)) {
    if (!existe(pasta.filePath(parcial)) && !pastas->contains(parcial))
      pastas->append(parcial);
  }
}

} // namespace

bool recuperaAtualizacao(const QString &pastaPrograma, QString *erro) {
  const QDir pasta(pastaPrograma);
  if (!temSobras(pasta))
    return true;
  QLockFile trava(pasta.filePath(QLatin1String(NomeTrava)));
  trava.setStaleLockTime(0); // the lock of a killed update is taken over; a running one's is left alone
  if (!trava.tryLock(0))
    return trava.error() == QLockFile::LockFailedError
               ? true
               : falha(erro, naoGravou.arg(QDir::toNativeSeparators(pastaPrograma),
                                           QStringLiteral("a pasta do programa não pode ser alterada")));
  return recuperaTravado(pasta, erro);
}

bool instalaAtualizacao(const QByteArray &zip, const QString &versaoEmUso, const QString &pastaPrograma,
                        const QString &executavel, QString *erro) {
  QList<EntradaZip> entradas;
  if (!leArquivoZip(zip, &entradas, erro))
    return false;
  const QDir pasta(pastaPrograma);
  TrocaPrograma troca;
  troca.executavel = pasta.relativeFilePath(executavel);
  troca.anterior = pasta.relativeFilePath(QFileInfo(executavel).path() + u'/' +
                                          QFileInfo(executavel).completeBaseName() + QStringLiteral(".ant"));

  // The version the signed archive carries, against the running program's.
  const auto versao = std::find_if(entradas.cbegin(), entradas.cend(),
                                   [](const EntradaZip &e) { return e.nome == QLatin1String(EntradaVersaoZip); });
  if (versao == entradas.cend())
    return falha(
        erro,
        QStringLiteral("O arquivo da atualização não informa a sua versão (%1).").arg(QLatin1String(EntradaVersaoZip)));
  const QString versaoArquivo = primeiraLinha(versao->dados);
  if (comparaVersoes(versaoArquivo, versaoEmUso) <= 0)
    return falha(erro, QStringLiteral("O arquivo da atualização é da versão %1, que não é mais nova que a versão em "
                                      "uso (%2): nada foi instalado.")
                           .arg(versaoArquivo.isEmpty() ? QStringLiteral("(vazia)") : versaoArquivo, versaoEmUso));

  bool temExecutavel = false;
  QSet<QString> nomes;
  for (const EntradaZip &e : std::as_const(entradas)) {
    if (&e == &*versao)
      continue;
    QString nome = e.nome;
    if (nome.endsWith(u'/'))
      nome.chop(1);
    if (nomes.contains(nome))
      return falha(erro, QStringLiteral("O arquivo da atualização contém o nome %1 mais de uma vez.").arg(nome));
    nomes.insert(nome);
    if (nome.section(u'/', 0, 0).startsWith(QLatin1String(PrefixoReservado)) || nome == troca.anterior)
      return falha(
          erro,
          QStringLiteral("O arquivo da atualização contém um nome reservado à própria atualização: %1").arg(nome));
    temExecutavel = temExecutavel || (!e.pasta && e.nome == troca.executavel);
  }
  if (!temExecutavel)
    return falha(erro, QStringLiteral("O arquivo da atualização não contém o programa %1.").arg(troca.executavel));
  // One update at a time in a folder; one stopped earlier is finished first.
  QLockFile trava(pasta.filePath(QLatin1String(NomeTrava)));
  trava.setStaleLockTime(0);
  if (!trava.tryLock(0))
    return falha(erro, trava.error() == QLockFile::LockFailedError
                           ? QStringLiteral("Outra atualização do programa está em andamento na pasta %1.")
                                 .arg(QDir::toNativeSeparators(pastaPrograma))
                           : naoGravou.arg(QDir::toNativeSeparators(pastaPrograma),
                                           QStringLiteral("a pasta do programa não pode ser alterada")));
  if (!recuperaTravado(pasta, erro))
    return false;

  if (const auto tipo = tipoDe(pasta.filePath(troca.anterior));
      tipo == std::filesystem::file_type::directory || tipo == std::filesystem::file_type::symlink)
    return falha(erro, naoGravou.arg(QDir::toNativeSeparators(pasta.filePath(troca.anterior)),
                                     QStringLiteral("há uma pasta ou um atalho com esse nome")));

  // Where every entry goes: no link and no file on its way, and no folder or link where a file goes.
  for (const EntradaZip &e : std::as_const(entradas)) {
    if (&e == &*versao)
      continue;
    QString motivo;
    const QString impedido = caminhoImpedido(pasta, e.nome, e.pasta, &motivo);
    if (!impedido.isEmpty())
      return falha(erro, naoGravou.arg(QDir::toNativeSeparators(pasta.filePath(e.pasta ? e.nome.chopped(1) : e.nome)),
                                       motivo.arg(QDir::toNativeSeparators(pasta.filePath(impedido)))));
    pastasNovas(pasta, e.nome, e.pasta, &troca.pastas);
    if (e.pasta)
      continue;
    const auto tipo = tipoDe(pasta.filePath(e.nome));
    if (tipo == std::filesystem::file_type::directory || tipo == std::filesystem::file_type::symlink)
      return falha(erro, naoGravou.arg(QDir::toNativeSeparators(pasta.filePath(e.nome)),
                                       QStringLiteral("há uma pasta ou um atalho com esse nome")));
    if (e.nome != troca.executavel)
      troca.arquivos.append({e.nome, tipo != std::filesystem::file_type::not_found});
  }
  troca.arquivos.append({troca.executavel, existe(executavel)});

  // Every entry is written aside first, in the program's folder (so that moving it into place is a rename).
  QTemporaryDir provisoria(pasta.filePath(QLatin1String(PrefixoTrabalho) + QStringLiteral("XXXXXX")));
  if (!provisoria.isValid())
    return falha(erro, naoGravou.arg(QDir::toNativeSeparators(pastaPrograma), provisoria.errorString()));
  troca.trabalho = QFileInfo(provisoria.path()).fileName();
  for (const EntradaZip &e : std::as_const(entradas)) {
    if (e.pasta || &e == &*versao)
      continue;
    const QString caminho = novoDe(pasta, troca, e.nome);
    QDir().mkpath(QFileInfo(caminho).path());
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(e.dados) != e.dados.size() || !arquivo.commit())
      return falha(erro, naoGravou.arg(e.nome, arquivo.errorString()));
    QFile::Permissions permissoes = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (e.executavel || e.nome == troca.executavel)
      permissoes |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(caminho, permissoes);
  }

  // The swap. From the journal on, the work folder holds what a recovery needs: it is removed by hand.
  if (!gravaDiario(pasta, troca))
    return falha(erro, naoGravou.arg(QDir::toNativeSeparators(pasta.filePath(QLatin1String(NomeDiario))),
                                     QStringLiteral("o registro da atualização não pôde ser gravado")));
  provisoria.setAutoRemove(false);
  QString motivo;
  const auto volta = [&](const QString &arquivo, const QString &porque) {
    const QString texto = naoGravou.arg(QDir::toNativeSeparators(arquivo), porque);
    if (!desfazTroca(pasta, troca, &motivo)) // the journal stays: the next start puts the rest back
      return falha(erro, texto + u'\n' + motivo);
    encerraTroca(pasta, troca);
    return falha(erro, texto);
  };
  for (const QString &nome : std::as_const(troca.pastas))
    if (!pasta.mkdir(nome))
      return volta(pasta.filePath(nome), QStringLiteral("a pasta não pôde ser criada"));
  for (const auto &arquivo : std::as_const(troca.arquivos)) {
    const QString destino = pasta.filePath(arquivo.nome);
    if (arquivo.existia && !guardaAnterior(destino, anteriorDe(pasta, troca, arquivo.nome)))
      return volta(destino, QStringLiteral("o arquivo anterior não pôde ser guardado"));
    if (!renomeia(novoDe(pasta, troca, arquivo.nome), destino))
      return volta(destino, QStringLiteral("a troca de arquivos falhou"));
  }
  if (!concluiTroca(pasta, troca, erro))
    return false; // the journal stays: the next start tries again
  encerraTroca(pasta, troca);
  return true;
}

QString textoConectando(const QUrl &url) { return QStringLiteral("Conectando ao site %1...").arg(url.host()); }

QString textoBaixando(qint64 recebidos, qint64 total) {
  return QStringLiteral("Baixando %1 kb de %2 kb").arg(recebidos / 1024).arg(qMax<qint64>(total, 0) / 1024);
}

QString textoTempoRestante(qint64 recebidos, qint64 total, qint64 decorridoMs) {
  constexpr qint64 Dia = 24LL * 60 * 60 * 1000;
  if (recebidos <= 0 || total <= 0 || decorridoMs < 0)
    return QStringLiteral("Aguarde alguns instantes");
  const double resta = double(total) * double(decorridoMs) / double(recebidos) - double(decorridoMs);
  if (resta < 0 || resta >= double(Dia))
    return QStringLiteral("Aguarde alguns instantes");
  return QStringLiteral("Tempo Restante : ") + QTime(0, 0).addMSecs(int(resta)).toString(QStringLiteral("hh:mm:ss"));
}

TransferenciaAtualizacao::TransferenciaAtualizacao(QObject *pai) : QObject(pai) {
  m_rede.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  respondeLoginProxy(m_rede);
  m_semDados.setSingleShot(true);
  connect(&m_semDados, &QTimer::timeout, this, [this] {
    const int segundos = qMax(1, m_tempoSemDadosMs / 1000);
    interrompe(QStringLiteral("O site %1 não enviou dados por %2: a transferência foi interrompida.")
                   .arg(m_resposta ? m_resposta->url().host() : QString(),
                        segundos == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(segundos)));
  });
}

void TransferenciaAtualizacao::inicia(const QUrl &url, qint64 tamanhoMaximo, QIODevice *destino) {
  m_dados.clear();
  m_erro.clear();
  m_tamanhoMaximo = tamanhoMaximo;
  m_destino = destino;
  m_recebidos = 0;
  if (!enderecoSeguro(url)) {
    m_erro = QStringLiteral("O endereço %1 não é seguro (HTTPS): nada foi baixado.").arg(url.toDisplayString());
    QTimer::singleShot(0, this, [this] { emit terminou(false); });
    return;
  }
  QNetworkRequest pedido(url);
  pedido.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/5.0 (compatible; Web Update)"));
  pedido.setRawHeader("Accept", "text/html, */*");
  pedido.setRawHeader("Accept-Charset", "ISO-8859-1");
  m_resposta = m_rede.get(pedido);
  QNetworkReply *resposta = m_resposta;
  m_semDados.start(m_tempoSemDadosMs);
  connect(resposta, &QNetworkReply::readyRead, this, &TransferenciaAtualizacao::recebe);
  connect(resposta, &QNetworkReply::downloadProgress, this, [this](qint64 recebidos, qint64 total) {
    if (!m_erro.isEmpty())
      return;
    if (total > m_tamanhoMaximo || recebidos > m_tamanhoMaximo)
      return interrompe(QStringLiteral("O arquivo é grande demais."));
    emit progresso(recebidos, total);
  });
  connect(resposta, &QNetworkReply::finished, this, [this, resposta] {
    m_semDados.stop();
    resposta->deleteLater();
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_erro.isEmpty() && resposta->error() != QNetworkReply::NoError)
      m_erro = resposta->errorString();
    if (m_erro.isEmpty() && (status < 200 || status > 299))
      m_erro = QStringLiteral("O site respondeu %1.").arg(status);
    if (m_erro.isEmpty() && !enderecoSeguro(resposta->url()))
      m_erro = QStringLiteral("O site redirecionou para um endereço que não é seguro.");
    if (m_erro.isEmpty())
      recebe();
    emit terminou(m_erro.isEmpty());
  });
}

// Takes what arrived: to the destination as it comes (memory stays flat however long the body is), or to
// `m_dados`, never past the largest size.
void TransferenciaAtualizacao::recebe() {
  if (!m_resposta || !m_erro.isEmpty())
    return;
  m_semDados.start(m_tempoSemDadosMs);
  while (m_resposta && m_erro.isEmpty() && m_resposta->bytesAvailable() > 0) {
    const QByteArray bloco = m_resposta->read(256 * 1024);
    m_recebidos += bloco.size();
    if (m_recebidos > m_tamanhoMaximo)
      return interrompe(QStringLiteral("O arquivo é grande demais."));
    if (!m_destino)
      m_dados += bloco;
    else if (m_destino->write(bloco) != bloco.size())
      return interrompe(QStringLiteral("Não foi possível gravar o arquivo baixado: %1").arg(m_destino->errorString()));
  }
}

void TransferenciaAtualizacao::interrompe(const QString &motivo) {
  m_semDados.stop();
  if (!m_resposta)
    return;
  if (m_erro.isEmpty())
    m_erro = motivo;
  m_resposta->abort();
}

void TransferenciaAtualizacao::cancela() { interrompe(QStringLiteral("Cancelado.")); }

bool baixaArquivo(const QUrl &url, qint64 tamanhoMaximo, int tempoLimiteMs, QByteArray *dados, QString *erro) {
  TransferenciaAtualizacao transferencia;
  QEventLoop laco;
  bool ok = false;
  bool acabou = false;
  QObject::connect(&transferencia, &TransferenciaAtualizacao::terminou, &laco, [&](bool resultado) {
    ok = resultado;
    acabou = true;
    laco.quit();
  });
  QTimer limite;
  limite.setSingleShot(true);
  QObject::connect(&limite, &QTimer::timeout, &transferencia, [&] { transferencia.cancela(); });
  transferencia.inicia(url, tamanhoMaximo);
  limite.start(tempoLimiteMs);
  if (!acabou)
    laco.exec(QEventLoop::ExcludeUserInputEvents);
  if (!ok)
    return falha(erro, transferencia.erro());
  *dados = transferencia.dados();
  return true;
}
