// A small HTTP server on 127.0.0.1 for the tests of the web requests; it can also play an HTTP proxy
// that demands a basic login and answers every request itself.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

class ServidorHttpTeste : public QObject {
  Q_OBJECT
public:
  struct Pedido {
    QByteArray metodo;
    QByteArray alvo;                         // as sent: a path, an absolute address or host:port
    QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
  };

  ServidorHttpTeste();
  quint16 porta() const { return m_servidor.serverPort(); }
  QString endereco() const; // "http://127.0.0.1:<porta>"

  // Without `informaTamanho` the reply has no Content-Length and ends when the connection closes.
  void respondeCom(int status, QByteArray corpo, bool informaTamanho = true);
  void naoResponde() { m_silencioso = true; }
  // Acts as a proxy: a request without "Proxy-Authorization: Basic" of this login gets 407.
  void exigeLoginProxy(const QByteArray &usuario, const QByteArray &senha);
  // Holds the CONNECT requests unanswered until liberaConnects().
  void seguraConnects() { m_seguraConnects = true; }
  void liberaConnects();
  // Called for every request as it arrives.
  void aoReceber(std::function<void(const Pedido &)> funcao) { m_aoReceber = std::move(funcao); }

  const QList<Pedido> &pedidos() const { return m_pedidos; }
  int conexoes() const { return m_conexoes; }

private:
  void recebe(QTcpSocket *socket);
  void atende(QTcpSocket *socket, const Pedido &pedido);

  QTcpServer m_servidor;
  QList<Pedido> m_pedidos;
  int m_conexoes = 0;
  int m_status = 200;
  QByteArray m_corpo;
  bool m_informaTamanho = true;
  bool m_silencioso = false;
  QByteArray m_loginProxy;
  bool m_seguraConnects = false;
  QList<QTcpSocket *> m_connectsSeguros;
  std::function<void(const Pedido &)> m_aoReceber;
};
