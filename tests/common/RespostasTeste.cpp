/*
 * Swaps this object's answers in for the program's message and file-picker handlers, and the
 * destructor installs the handlers it replaced.
 */
#include "RespostasTeste.h"

RespostasTeste::RespostasTeste() {
  m_anteriorMensagem = instalaTratadorMensagem([this](const PedidoMensagem &pedido) { return pergunta(pedido); });
  m_anteriorArquivo = instalaTratadorArquivo([this](const PedidoArquivo &pedido) { return escolheArquivo(pedido); });
}

RespostasTeste::~RespostasTeste() {
  instalaTratadorMensagem(std::move(m_anteriorMensagem));
  instalaTratadorArquivo(std::move(m_anteriorArquivo));
}
