// Answers a rule's questions in tests, recording what was asked or said.
#include "InterlocutorTeste.h"

// Every question is recorded before it is answered; queued buttons are used first, in order, and
// respostaPadrao answers after that.
Botao InterlocutorTeste::pergunta(const Pergunta &pergunta) {
  m_mensagens.append(pergunta);
  return m_botoes.isEmpty() ? respostaPadrao(pergunta) : m_botoes.dequeue();
}

QString InterlocutorTeste::escolheArquivo(const PedidoArquivo &pedido) {
  m_pedidosArquivo.append(pedido);
  // With nothing queued the result is an empty path, the same as the user giving up.
  return m_arquivos.isEmpty() ? QString() : m_arquivos.dequeue();
}

QStringList InterlocutorTeste::textos() const {
  QStringList lista;
  for (const auto &m : m_mensagens)
    lista << m.texto;
  return lista;
}

void InterlocutorTeste::limpa() {
  // Only the records are cleared; answers still queued stay for the next questions.
  m_mensagens.clear();
  m_pedidosArquivo.clear();
}
