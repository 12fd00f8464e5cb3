#include "RespostasTeste.h"

RespostasTeste::RespostasTeste() {
  m_anteriorMensagem = instalaTratadorMensagem([this](const PedidoMensagem &pedido) {
    m_mensagens.append(pedido);
    if (!m_botoes.isEmpty())
      return m_botoes.dequeue();
    if (pedido.padrao != BotaoNenhum)
      return pedido.padrao;
    return (pedido.botoes & BotaoOk) ? BotaoOk : BotaoNenhum;
  });
  m_anteriorArquivo = instalaTratadorArquivo([this](const PedidoArquivo &pedido) {
    m_pedidosArquivo.append(pedido);
    return m_arquivos.isEmpty() ? QString() : m_arquivos.dequeue();
  });
}

RespostasTeste::~RespostasTeste() {
  instalaTratadorMensagem(std::move(m_anteriorMensagem));
  instalaTratadorArquivo(std::move(m_anteriorArquivo));
}

QStringList RespostasTeste::textos() const {
  QStringList lista;
  for (const auto &m : m_mensagens)
    lista << m.texto;
  return lista;
}

void RespostasTeste::limpa() {
  m_mensagens.clear();
  m_pedidosArquivo.clear();
}
