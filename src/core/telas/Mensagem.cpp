/*
 * Routes messages and file choices through replaceable handlers kept in function-local statics, so
 * a front end can plug in through the instalaTratador functions. The mostra overloads and
 * InterlocutorTela send their requests the same way. Without a message handler, the text goes to
 * stderr and the answer from respostaPadrao is returned. Without a file handler, the choice is
 * empty.
 */
#include "core/telas/Mensagem.h"

#include <QTextStream>
#include <QWidget>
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
  return respostaPadrao(pedido);
}

QString EscolheArquivo(const PedidoArquivo &pedido) {
  if (tratadorArquivo())
    return tratadorArquivo()(pedido);
  return {};
}

TratadorMensagem instalaTratadorMensagem(TratadorMensagem tratador) {
  // The previous handler is returned so the caller can put it back later.
  return std::exchange(tratadorMensagem(), std::move(tratador));
}

TratadorArquivo instalaTratadorArquivo(TratadorArquivo tratador) {
  return std::exchange(tratadorArquivo(), std::move(tratador));
}

void mostra(const Aviso &aviso) { Mensagem(aviso.texto, aviso.titulo, aviso.icone); }

void mostra(const Recusa &recusa, QWidget *tela) {
  Mensagem(recusa.mensagem, recusa.titulo, recusa.icone);
  // Focus moves only when a screen is given and the refusal names a field. The name is looked up
  // with findChild, so a name that matches no child only shows the message.
  if (!tela || recusa.campo.isEmpty())
    return;
  if (auto *campo = tela->findChild<QWidget *>(recusa.campo))
    campo->setFocus();
}

void mostra(const Resultado<Aviso> &resultado, QWidget *tela) {
  // A true Resultado holds an Aviso; otherwise its refusal is shown and focuses the named field.
  if (resultado)
    mostra(resultado.valor());
  else
    mostra(resultado.recusa(), tela);
}

Botao InterlocutorTela::pergunta(const Pergunta &pergunta) {
  return Mensagem(pergunta.texto, pergunta.titulo, pergunta.icone, pergunta.botoes, pergunta.padrao);
}

QString InterlocutorTela::escolheArquivo(const PedidoArquivo &pedido) { return EscolheArquivo(pedido); }
