// Test support for the updates: ZIP archives written here, keys and signatures, and an HTTPS server on
// 127.0.0.1 with a certificate made by the test and trusted by this process only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSslServer>
#include <QString>

struct EntradaZipTeste {
  QString nome;
  QByteArray dados;
  bool comprime = true;
  quint32 modoUnix = 0100644; // 0120777 makes a link
};
QByteArray montaZip(const QList<EntradaZipTeste> &entradas);

struct ParDeChaves {
  QByteArray privadaPem;
  QByteArray publicaPem;
};
ParDeChaves geraChaves(bool rsa = false);
QByteArray assina(const QByteArray &dados, const QByteArray &privadaPem);

// Serves fixed answers by path; every request is kept.
class ServidorHttpsTeste : public QObject {
  Q_OBJECT
public:
  ServidorHttpsTeste();
  QString endereco() const; // "https://127.0.0.1:<porta>"
  void publica(const QByteArray &caminho, const QByteArray &corpo, int status = 200) {
    m_respostas.insert(caminho, {status, corpo});
  }
  // A body without end (no Content-Length), sent as fast as the client takes it.
  void publicaSemFim(const QByteArray &caminho) { m_semFim.insert(caminho); }
  // Announces a long body, sends its first bytes `inicio` and then nothing more, keeping the connection open.
  void publicaParado(const QByteArray &caminho, const QByteArray &inicio) { m_parados.insert(caminho, inicio); }
  struct Pedido {
    QByteArray alvo;
    QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
  };
  const QList<Pedido> &pedidos() const { return m_pedidos; }

private:
  QSslServer m_servidor;
  QMap<QByteArray, QPair<int, QByteArray>> m_respostas;
  QSet<QByteArray> m_semFim;
  QMap<QByteArray, QByteArray> m_parados;
  QList<Pedido> m_pedidos;
};
