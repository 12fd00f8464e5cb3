/*
 * Accepts connections on localhost, buffers each socket's bytes until a blank line ends the
 * request head, then parses the method, target and lower-cased headers, records the request and
 * answers it. The answer is chosen in order: a missing or wrong proxy login gets 407 and the
 * socket closes; a CONNECT marks the socket as a tunnel and gets 200 at once or is held until
 * liberaConnects(); anything else, unless naoResponde() was called, gets the configured status and
 * body and the connection closes. Request bodies are never read.
 */
#include "ServidorHttpTeste.h"

#include <QTcpSocket>

ServidorHttpTeste::ServidorHttpTeste() {
  // No port is given, so the system picks a free one; porta() and endereco() report it.
  m_servidor.listen(QHostAddress::LocalHost);
  connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket *socket = m_servidor.nextPendingConnection()) {
      ++m_conexoes;
      // The server becomes the socket's parent, so every accepted socket lives until the server is
      // destroyed.
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { recebe(socket); });
    }
  });
}

QString ServidorHttpTeste::endereco() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta()); }

void ServidorHttpTeste::respondeCom(int status, QByteArray corpo, bool informaTamanho) {
  m_status = status;
  m_corpo = std::move(corpo);
  m_informaTamanho = informaTamanho;
}

void ServidorHttpTeste::exigeLoginProxy(const QByteArray &usuario, const QByteArray &senha) {
  m_loginProxy = "Basic " + (usuario + ':' + senha).toBase64();
}

void ServidorHttpTeste::liberaConnects() {
  m_seguraConnects = false;
  // std::exchange empties the held list before the loop, so a second call writes nothing; sockets
  // that closed while held are skipped.
  for (QTcpSocket *socket : std::exchange(m_connectsSeguros, {}))
    if (socket->state() == QAbstractSocket::ConnectedState)
      socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
}

void ServidorHttpTeste::recebe(QTcpSocket *socket) {
  if (socket->property("tunel").toBool()) {
    socket->readAll();
    return;
  }
  // A head split over several reads is kept in the socket's "dados" property between readyRead
  // calls until "\r\n\r\n" arrives.
  QByteArray dados = socket->property("dados").toByteArray() + socket->readAll();
  const qsizetype fim = dados.indexOf("\r\n\r\n");
  if (fim < 0) {
    socket->setProperty("dados", dados);
    return;
  }
  // Bytes after the head are dropped with the buffer, so the next request on the socket starts
  // clean.
  socket->setProperty("dados", QByteArray());
  const QList<QByteArray> linhas = dados.left(fim).split('\n');
  const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
  Pedido pedido{inicio.value(0), inicio.value(1), {}};
  for (qsizetype i = 1; i < linhas.size(); ++i) {
    const qsizetype doisPontos = linhas[i].indexOf(':');
    // A position above 0 skips lines with no colon or an empty name; trimmed() also removes the
    // '\r' left by splitting on '\n'.
    if (doisPontos > 0)
      pedido.cabecalhos.insert(linhas[i].left(doisPontos).trimmed().toLower(), linhas[i].mid(doisPontos + 1).trimmed());
  }
  m_pedidos.append(pedido);
  if (m_aoReceber)
    m_aoReceber(pedido);
  atende(socket, pedido);
}

void ServidorHttpTeste::atende(QTcpSocket *socket, const Pedido &pedido) {
  // The header must equal "Basic " plus base64 of "usuario:senha" exactly: for "a" and "b" that is
  // "Basic YTpi".
  if (!m_loginProxy.isEmpty() && pedido.cabecalhos.value("proxy-authorization") != m_loginProxy) {
    socket->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"teste\"\r\n"
                  "Content-Length: 0\r\nConnection: close\r\nProxy-Connection: close\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  if (pedido.metodo == "CONNECT") {
    socket->setProperty("tunel", true);
    if (m_seguraConnects)
      m_connectsSeguros.append(socket);
    else
      socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
    return;
  }
  if (m_silencioso)
    return;
  const QByteArray tamanho =
      m_informaTamanho ? "Content-Length: " + QByteArray::number(m_corpo.size()) + "\r\n" : QByteArray();
  // Any status other than 200 gets the reason phrase "Erro"; without Content-Length the client
  // reads the body until the close below.
  socket->write("HTTP/1.1 " + QByteArray::number(m_status) + (m_status == 200 ? " OK" : " Erro") +
                "\r\nContent-Type: text/plain\r\n" + tamanho + "Connection: close\r\n\r\n");
  socket->write(m_corpo);
  socket->disconnectFromHost();
}
