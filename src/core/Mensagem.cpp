/*
 * Sends message boxes and file requests to replaceable handlers kept in function-local statics,
 * built on first use; installing one swaps it in and returns the previous one, so a caller can put
 * it back.
 */
#include "core/Mensagem.h"

#include <QTextStream>
#include <utility>

namespace {
TratadorMensagem &tratadorMensagem() {
  static TratadorMensagem tratador;
  return tratador;
}
TratadorArquivo &tratadorArquivo() {
  static TratadorArquivo tratador;
  return tratador;
}
} // namespace

Botao Mensagem(const QString &texto, const QString &titulo, Icone icone, Botoes botoes, Botao padrao) {
  const PedidoMensagem pedido{texto, titulo, icone, botoes, padrao};
  if (tratadorMensagem())
    return tratadorMensagem()(pedido);
  QTextStream(stderr) << titulo << ": " << texto << Qt::endl;
  if (padrao != BotaoNenhum)
    return padrao;
  // With no handler and no default, the answer is Ok only when Ok is offered: BotaoOk |
  // BotaoCancelar gives BotaoOk, and BotaoSim | BotaoNao gives BotaoNenhum.
  return (botoes & BotaoOk) ? BotaoOk : BotaoNenhum;
}

QString EscolheArquivo(const PedidoArquivo &pedido) {
  if (tratadorArquivo())
    return tratadorArquivo()(pedido);
  return {};
}

TratadorMensagem instalaTratadorMensagem(TratadorMensagem tratador) {
  return std::exchange(tratadorMensagem(), std::move(tratador));
}

TratadorArquivo instalaTratadorArquivo(TratadorArquivo tratador) {
  return std::exchange(tratadorArquivo(), std::move(tratador));
}
