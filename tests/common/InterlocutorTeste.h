// Answers a rule's questions in tests, recording what was asked or said.
#pragma once

#include "core/Interlocutor.h"

#include <QList>
#include <QQueue>
#include <QStringList>

class InterlocutorTeste : public Interlocutor {
public:
  // Answers for the next questions, in order; without one, a question gets its default button (or OK).
  void responde(Botao botao) { m_botoes.enqueue(botao); }
  // Answers for the next file pickers; an empty text is the user giving up.
  void respondeArquivo(const QString &caminho) { m_arquivos.enqueue(caminho); }

  const QList<Pergunta> &mensagens() const { return m_mensagens; }
  const QList<PedidoArquivo> &pedidosArquivo() const { return m_pedidosArquivo; }
  QStringList textos() const;
  void limpa();

  Botao pergunta(const Pergunta &pergunta) override;
  QString escolheArquivo(const PedidoArquivo &pedido) override;

private:
  QQueue<Botao> m_botoes;
  QQueue<QString> m_arquivos;
  QList<Pergunta> m_mensagens;
  QList<PedidoArquivo> m_pedidosArquivo;
};
