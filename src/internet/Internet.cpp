/*
 * Builds the postal-code request, reads the service's reply, answers proxy logins and tries TCP
 * connections for the connectivity check. consultaServicoCEP builds its address with
 * urlConsultaCEP and waits on a local event loop, capping the body at TamanhoMaximoRespostaCEP. It
 * then hands the body to interpretaRespostaCEP, which decodes it with textoDaResposta and cuts
 * each part with parte. tentaConexao takes host and port from destinoConexao and waits on a loop
 * of its own, polling the caller's stop flag. The service's settings and both time limits come
 * from the program's configuration file.
 */
#include "internet/Internet.h"

#include "core/Configuracao.h"
#include "core/Windows1252.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {
constexpr int TamanhoMaximoParteCEP = 255;

// Text as the service writes it: UTF-8, or else Windows-1252; empty when it holds control characters.
QString textoDaResposta(const QByteArray &corpo) {
  // UTF-8 is tried first. One invalid sequence anywhere makes the whole body be decoded again as
  // Windows-1252, so a body is never half in one encoding and half in the other.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString texto = utf8(corpo);
  if (utf8.hasError())
    texto = DecodificaWindows1252(corpo);
  for (const QChar c : texto) {
    const char16_t u = c.unicode();
    const bool espaco = u == u'\t' || u == u'\r' || u == u'\n';
    // C0 controls other than tab, CR and LF are refused, and so is the C1 range 0x7F–0x9F. A body
    // holding a NUL gives empty text, which splits into one part and so fails the five-part check.
    if ((u < 0x20 && !espaco) || (u >= 0x7F && u <= 0x9F))
      return {};
  }
  return texto;
}

// Each field is trimmed and cut to 255 characters, so a reply cannot put an unbounded text into an
// address field.
QString parte(const QString &texto) { return texto.trimmed().left(TamanhoMaximoParteCEP); }
} // namespace

void respondeLoginProxy(QNetworkAccessManager &rede) {
  // The counter lives on the heap and is shared by every copy of the lambda, so it lasts as long
  // as the connection does. It counts proxy requests for this network manager only: the first is
  // answered and every later one is left unanswered.
  auto pedidosProxy = std::make_shared<int>(0);
  QObject::connect(&rede, &QNetworkAccessManager::proxyAuthenticationRequired,
                   [pedidosProxy](const QNetworkProxy &proxy, QAuthenticator *autenticacao) {
                     if ((*pedidosProxy)++ > 0)
                       return; // the proxy refused its login once: no endless retries
                     // When the proxy that asks carries no user, the credentials come from the
                     // application-wide proxy.
                     const QNetworkProxy conhecido = proxy.user().isEmpty() ? QNetworkProxy::applicationProxy() : proxy;
                     autenticacao->setUser(conhecido.user());
                     autenticacao->setPassword(conhecido.password());
                   });
}

ServicoCEP leServicoCEP(const QString &arquivoConfigPrograma) {
  const auto ini = abreIni(arquivoConfigPrograma);
  ServicoCEP servico;
  servico.servico = leAjuste(*ini, Ajustes::ServicoCEP).trimmed();
  servico.usuario = leAjuste(*ini, Ajustes::UsuarioCEP);
  servico.senha = leAjuste(*ini, Ajustes::SenhaCEP);
  servico.tempoLimiteMs = leSegundosMs(*ini, Ajustes::TempoLimiteCEP);
  if (!servico.senha.isEmpty())
    protegeArquivo(arquivoConfigPrograma); // it holds the service's password
  return servico;
}

int leTempoLimiteInternet(const QString &arquivoConfigPrograma) {
  return leSegundosMs(*abreIni(arquivoConfigPrograma), Ajustes::TempoLimiteInternet);
}

QUrl urlConsultaCEP(const ServicoCEP &servico, const QString &cep) {
  QUrl url = QUrl::fromUserInput(servico.servico);
  QString caminho = url.path();
  while (caminho.endsWith(u'/'))
    caminho.chop(1);
  url.setPath(caminho + QStringLiteral("/site/webservice.php/ws/cep"));
  // The fragment is cleared so that a '#' in the configured address cannot hide the query.
  url.setFragment({});
  const QByteArray consulta = "httpmethod=obterlogradouroauth&cep=" + QUrl::toPercentEncoding(cep) +
                              "&usuario=" + QUrl::toPercentEncoding(servico.usuario) +
                              "&senha=" + QUrl::toPercentEncoding(servico.senha);
  // Every value is already percent-encoded, so StrictMode takes the query exactly as it was built.
  url.setQuery(QString::fromLatin1(consulta), QUrl::StrictMode);
  return url;
}

TEndereco interpretaRespostaCEP(const QByteArray &corpo) {
  // An empty body or one over the limit is treated like a lookup that found nothing.
  if (corpo.isEmpty() || corpo.size() > TamanhoMaximoRespostaCEP)
    return {};
  const QStringList partes = textoDaResposta(corpo).split(u',');
  if (partes.size() != 5)
    return {};
  QString logradouro = partes[0].trimmed();
  // Only the text after the first bar is kept as the street. For example, "Rua|Das Flores" gives
  // "Das Flores"; a street with no bar stays whole.
  const qsizetype barra = logradouro.indexOf(u'|');
  if (barra >= 0)
    logradouro = logradouro.mid(barra + 1);
  return {parte(logradouro), parte(partes[1]), parte(partes[2]), parte(partes[3]), parte(partes[4])};
}

ResultadoCEP consultaServicoCEP(const ServicoCEP &servico, const QString &cep) {
  // A fresh manager for each lookup, so the proxy-login counter starts at zero every time.
  QNetworkAccessManager rede;
  respondeLoginProxy(rede);

  QNetworkRequest pedido(urlConsultaCEP(servico, cep));
  pedido.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Velmora Sistemas"));
  QNetworkReply *resposta = rede.get(pedido);

  QByteArray corpo;
  bool longa = false;
  bool esgotou = false;
  auto le = [&] {
    // Reads no more than one byte past the limit, which is enough to notice an oversized body
    // without buffering all of it. With the 65 536-byte limit, reaching 65 537 bytes marks the
    // reply as long and aborts it.
    corpo += resposta->read(TamanhoMaximoRespostaCEP + 1 - corpo.size());
    if (corpo.size() > TamanhoMaximoRespostaCEP && !longa) {
      longa = true;
      resposta->abort();
    }
  };
  // A declared Content-Length above the limit aborts the reply before any of its body is read.
  QObject::connect(resposta, &QNetworkReply::metaDataChanged, [&] {
    if (resposta->header(QNetworkRequest::ContentLengthHeader).toLongLong() > TamanhoMaximoRespostaCEP && !longa) {
      longa = true;
      resposta->abort();
    }
  });
  QObject::connect(resposta, &QIODevice::readyRead, le);

  QEventLoop laco;
  QTimer limite;
  limite.setSingleShot(true);
  QObject::connect(&limite, &QTimer::timeout, [&] {
    esgotou = true;
    resposta->abort();
  });
  QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
  limite.start(servico.tempoLimiteMs);
  // A reply that has already finished would never emit finished again, so the loop is entered only
  // while it is still running.
  if (!resposta->isFinished())
    laco.exec(QEventLoop::ExcludeUserInputEvents);
  limite.stop();

  // A reply that was too long counts as answered with nothing found. This test comes before the
  // error test because aborting the reply also sets an error.
  if (longa)
    return {SituacaoCEP::Respondeu, {}};
  // A reply without an HTTP status gives 0, which falls outside 200–299 and counts as Falhou.
  const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (esgotou || resposta->error() != QNetworkReply::NoError || status < 200 || status > 299)
    return {SituacaoCEP::Falhou, {}};
  // Bytes can still be buffered when finished arrives without a readyRead for them. They are
  // drained here and the length limit is checked again.
  le();
  if (longa)
    return {SituacaoCEP::Respondeu, {}};
  return {SituacaoCEP::Respondeu, interpretaRespostaCEP(corpo)};
}

DestinoConexao destinoConexao(const QString &site) {
  const QUrl url = QUrl::fromUserInput(site.trimmed());
  if (!url.isValid())
    return {};
  const QString esquema = url.scheme().toLower();
  // The default port follows the scheme: https 443, ftp 21, anything else 80. A port written in
  // the address takes precedence.
  const int padrao = esquema == QLatin1String("https") ? 443 : esquema == QLatin1String("ftp") ? 21 : 80;
  const int porta = url.port(padrao);
  if (porta <= 0 || porta > 65535)
    return {};
  return {url.host(), quint16(porta)};
}

bool tentaConexao(const QString &site, int tempoLimiteMs, const std::atomic<bool> &parar) {
  const DestinoConexao destino = destinoConexao(site);
  // A stop requested before the call means no socket is created at all.
  if (!destino.valido() || parar)
    return false;
  QTcpSocket conexao; // the application proxy, when there is one, is asked to open the connection
  QEventLoop laco;
  bool terminou = false;
  auto termina = [&] {
    terminou = true;
    laco.quit();
  };
  // Every handler uses the loop as its context, so none of them can run after the loop is
  // destroyed.
  QObject::connect(&conexao, &QAbstractSocket::connected, &laco, termina);
  QObject::connect(&conexao, &QAbstractSocket::errorOccurred, &laco, termina);
  QTimer limite;
  limite.setSingleShot(true);
  QObject::connect(&limite, &QTimer::timeout, &laco, termina);
  QTimer vigia; // notices a request to stop
  // The atomic flag emits no signal, so it is polled every 50 ms.
  QObject::connect(&vigia, &QTimer::timeout, &laco, [&] {
    if (parar)
      termina();
  });
  limite.start(tempoLimiteMs);
  vigia.start(50);
  conexao.connectToHost(destino.host, destino.porta);
  // connectToHost can fail at once, in which case termina has already run or the socket is back in
  // UnconnectedState. Entering the loop then would wait out the whole time limit, so it is
  // skipped.
  if (!terminou && conexao.state() != QAbstractSocket::UnconnectedState)
    laco.exec();
  // A stop that arrives just as the connection opens still gives false.
  const bool conectou = conexao.state() == QAbstractSocket::ConnectedState && !parar;
  // abort drops the connection at once without a graceful close; only reaching the host mattered.
  conexao.abort();
  return conectou;
}
