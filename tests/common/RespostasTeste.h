// Answers the program's messages and file pickers in tests, recording what was shown.
#pragma once

#include "core/Mensagem.h"

#include <QList>
#include <QQueue>

class RespostasTeste {
public:
  RespostasTeste();  // installs itself as the message and file-picker handler
  ~RespostasTeste(); // puts back the handlers it replaced
  RespostasTeste(const RespostasTeste &) = delete;
  RespostasTeste &operator=(const RespostasTeste &) = delete;

  // Answers for the next messages, in order; without one, a message gets its default button (or OK).
  void responde(Botao botao) { m_botoes.enqueue(botao); }
  // Answers for the next file pickers; an empty text is the user giving up.
  void respondeArquivo(const QString &caminho) { m_arquivos.enqueue(caminho); }

  const QList<PedidoMensagem> &mensagens() const { return m_mensagens; }
  const QList<PedidoArquivo> &pedidosArquivo() const { return m_pedidosArquivo; }
  QStringList textos() const;
  void limpa();

private:
  QQueue<Botao> m_botoes;
  QQueue<QString> m_arquivos;
  QList<PedidoMensagem> m_mensagens;
  QList<PedidoArquivo> m_pedidosArquivo;
  TratadorMensagem m_anteriorMensagem;
  TratadorArquivo m_anteriorArquivo;
};
