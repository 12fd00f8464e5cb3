#include "updates/Atualizacao.h"

#include "Versao.h"
#include "core/Configuracao.h"
#include "internet/Internet.h"
#include "updates/ArquivoZip.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSaveFile>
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

bool instalaAtualizacao(const QByteArray &zip, const QString &pastaPrograma, const QString &executavel, QString *erro) {
  QList<EntradaZip> entradas;
  if (!leArquivoZip(zip, &entradas, erro))
    return false;
  const QDir pasta(pastaPrograma);
  const QString nomeExecutavel = pasta.relativeFilePath(executavel);
  bool temExecutavel = false;
  for (const EntradaZip &e : entradas)
    temExecutavel = temExecutavel || (!e.pasta && e.nome == nomeExecutavel);
  if (!temExecutavel)
    return falha(erro, QStringLiteral("O arquivo da atualização não contém o programa %1.").arg(nomeExecutavel));

  const QString naoGravou = QStringLiteral("Não foi possível gravar %1: %2");
  // Every entry is written aside first, in the program's folder (so that moving it into place is a rename).
  QTemporaryDir provisoria(pasta.filePath(QStringLiteral(".atualizacao-XXXXXX")));
  if (!provisoria.isValid())
    return falha(erro, naoGravou.arg(QDir::toNativeSeparators(pastaPrograma), provisoria.errorString()));
  const QDir aParte(provisoria.path());
  for (const EntradaZip &e : entradas) {
    const QString caminho = aParte.filePath(e.nome);
    if (e.pasta) {
      if (!aParte.mkpath(e.nome))
        return falha(erro, naoGravou.arg(e.nome, QStringLiteral("pasta não criada")));
      continue;
    }
    const QFileInfo alvo(pasta.filePath(e.nome));
    if (alvo.isDir() || alvo.isSymLink())
      return falha(erro, naoGravou.arg(QDir::toNativeSeparators(alvo.filePath()),
                                       QStringLiteral("há uma pasta ou um atalho com esse nome")));
    aParte.mkpath(QFileInfo(e.nome).path());
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(e.dados) != e.dados.size() || !arquivo.commit())
      return falha(erro, naoGravou.arg(e.nome, arquivo.errorString()));
    QFile::Permissions permissoes = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (e.executavel || e.nome == nomeExecutavel)
      permissoes |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(caminho, permissoes);
  }

  // The swap. Each step is noted so that a failure puts everything back.
  struct Passo {
    QString de;
    QString para; // undone by renaming `para` back to `de`; an empty `de` means: remove `para`
  };
  QList<Passo> feitos;
  const QString guardados = aParte.filePath(QStringLiteral(".anteriores"));
  auto desfaz = [&] {
    for (auto i = feitos.size() - 1; i >= 0; --i) {
      if (feitos[i].de.isEmpty())
        QFile::remove(feitos[i].para);
      else
        QFile::rename(feitos[i].para, feitos[i].de);
    }
  };
  auto move = [&](const QString &de, const QString &para) {
    if (!QFile::rename(de, para)) {
      desfaz();
      return falha(erro, naoGravou.arg(QDir::toNativeSeparators(para), QStringLiteral("a troca de arquivos falhou")));
    }
    feitos.append({de, para});
    return true;
  };

  const QString anterior =
      QFileInfo(executavel).path() + u'/' + QFileInfo(executavel).completeBaseName() + QStringLiteral(".ant");
  if (QFileInfo::exists(executavel)) {
    if (QFileInfo::exists(anterior) && !QFile::remove(anterior))
      return falha(erro, naoGravou.arg(QDir::toNativeSeparators(anterior), QStringLiteral("não pôde ser apagado")));
    if (!move(executavel, anterior))
      return false;
  }
  for (const EntradaZip &e : entradas) {
    if (e.pasta) {
      pasta.mkpath(e.nome);
      continue;
    }
    const QString destino = pasta.filePath(e.nome);
    pasta.mkpath(QFileInfo(e.nome).path());
    if (QFileInfo::exists(destino)) {
      const QString guardado = guardados + u'/' + e.nome;
      QDir().mkpath(QFileInfo(guardado).path());
      if (!move(destino, guardado))
        return false;
    }
    if (!QFile::rename(aParte.filePath(e.nome), destino)) {
      desfaz();
      return falha(erro,
                   naoGravou.arg(QDir::toNativeSeparators(destino), QStringLiteral("a troca de arquivos falhou")));
    }
    feitos.append({QString(), destino});
  }
  return true; // the older files kept aside go with the temporary folder; the old program stays as ".ant"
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
}

void TransferenciaAtualizacao::inicia(const QUrl &url, qint64 tamanhoMaximo) {
  m_dados.clear();
  m_erro.clear();
  m_tamanhoMaximo = tamanhoMaximo;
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
  connect(resposta, &QNetworkReply::downloadProgress, this, [this](qint64 recebidos, qint64 total) {
    if (total > m_tamanhoMaximo || recebidos > m_tamanhoMaximo) {
      m_erro = QStringLiteral("O arquivo é grande demais.");
      m_resposta->abort();
      return;
    }
    emit progresso(recebidos, total);
  });
  connect(resposta, &QNetworkReply::finished, this, [this, resposta] {
    resposta->deleteLater();
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_erro.isEmpty() && resposta->error() != QNetworkReply::NoError)
      m_erro = resposta->errorString();
    if (m_erro.isEmpty() && (status < 200 || status > 299))
      m_erro = QStringLiteral("O site respondeu %1.").arg(status);
    if (m_erro.isEmpty() && !enderecoSeguro(resposta->url()))
      m_erro = QStringLiteral("O site redirecionou para um endereço que não é seguro.");
    if (m_erro.isEmpty())
      m_dados = resposta->readAll();
    emit terminou(m_erro.isEmpty());
  });
}

void TransferenciaAtualizacao::cancela() {
  if (m_resposta) {
    m_erro = QStringLiteral("Cancelado.");
    m_resposta->abort();
  }
}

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
