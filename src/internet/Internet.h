// The program's web work without screens: the settings of the postal-code service, its request and the
// reading of its reply, and the TCP connection attempt of the connectivity check.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <atomic>

class QNetworkAccessManager;

// Answers the application proxy's login request with the proxy's user and password, once: a refused login is
// not retried.
void respondeLoginProxy(QNetworkAccessManager &rede);

// The reply of a lookup: all five texts are empty when nothing was found.
struct TEndereco {
  QString logradouro;
  QString bairro;
  QString cidade;
  QString uf;
  QString complemento; // the fifth part of the reply; nothing uses it
  bool vazio() const { return logradouro.isEmpty() && bairro.isEmpty() && cidade.isEmpty() && uf.isEmpty(); }
};

// The postal-code service, read from Quarela.conf [CEP]; an empty `servico` means there is none.
struct ServicoCEP {
  QString servico;           // Servico: base address, such as "https://cep.example.com.br"
  QString usuario;           // Usuario
  QString senha;             // Senha
  int tempoLimiteMs = 15000; // TempoLimite, in seconds (default 15)
};
ServicoCEP leServicoCEP(const QString &arquivoConfigPrograma);

// The time limit of the connectivity check: Quarela.conf [Internet] TempoLimite, in seconds (default 5).
int leTempoLimiteInternet(const QString &arquivoConfigPrograma);

// GET <servico>/site/webservice.php/ws/cep?httpmethod=obterlogradouroauth&cep=..&usuario=..&senha=..,
// every value percent-encoded so that no typed character can change the request.
QUrl urlConsultaCEP(const ServicoCEP &servico, const QString &cep);

// The reply split at its commas: exactly five parts give the address, anything else (or a body that is
// not text) gives five empty texts.
TEndereco interpretaRespostaCEP(const QByteArray &corpo);

// A reply longer than this is abandoned.
inline constexpr qint64 TamanhoMaximoRespostaCEP = 64 * 1024;

enum class SituacaoCEP { Respondeu, Falhou };
struct ResultadoCEP {
  SituacaoCEP situacao = SituacaoCEP::Respondeu;
  TEndereco endereco;
};

// Sends the request through the application proxy and waits for it within the service's time limit,
// letting the current thread's events run. An HTTP error, a network failure or the time limit gives
// Falhou; a reply that is too long or malformed gives Respondeu with five empty texts.
ResultadoCEP consultaServicoCEP(const ServicoCEP &servico, const QString &cep);

// The host and port of an address ("http://host" gives port 80, "https://host" 443).
struct DestinoConexao {
  QString host;
  quint16 porta = 0;
  bool valido() const { return !host.isEmpty() && porta != 0; }
};
DestinoConexao destinoConexao(const QString &site);

// Tries a TCP connection to the site's host and port (through the application proxy when there is one)
// and says whether it was established within `tempoLimiteMs`. Returns early, with false, once `parar`
// is set. Runs its own event loop: meant for a worker thread.
bool tentaConexao(const QString &site, int tempoLimiteMs, const std::atomic<bool> &parar);
