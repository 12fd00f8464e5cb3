// The one way the program shows a message box or asks for a file or folder, and how the screens show a rule's
// outcome and answer a rule's questions. Screens install the widget implementation; tests install an answerer.
#pragma once

#include "core/Interlocutor.h"
#include "core/Resultado.h"

#include <QString>
#include <functional>

class QWidget;

// What a message box shows: text, caption, icon, buttons and the default one.
using PedidoMensagem = Pergunta;

// Shows a message and returns the button pressed. With no handler installed, the text goes to standard error and
// the default button is returned.
Botao Mensagem(const QString &texto, const QString &titulo, Icone icone, Botoes botoes = BotaoOk,
               Botao padrao = BotaoNenhum);

// Asks for a file or folder; an empty text means the user gave up.
QString EscolheArquivo(const PedidoArquivo &pedido);

using TratadorMensagem = std::function<Botao(const PedidoMensagem &)>;
using TratadorArquivo = std::function<QString(const PedidoArquivo &)>;

// Installs the handlers and returns the previous ones.
TratadorMensagem instalaTratadorMensagem(TratadorMensagem tratador);
TratadorArquivo instalaTratadorArquivo(TratadorArquivo tratador);

// Shows a notice in its box.
void mostra(const Aviso &aviso);
// Shows a refusal in its box; then, when it names a field, that child of `tela` takes the focus.
void mostra(const Recusa &recusa, QWidget *tela = nullptr);
// Shows the notice of an outcome, or its refusal as above.
void mostra(const Resultado<Aviso> &resultado, QWidget *tela = nullptr);
// Shows the refusal of an outcome (nothing when it holds a value); true when it held a value.
template <class T> bool mostraRecusa(const Resultado<T> &resultado, QWidget *tela = nullptr) {
  if (resultado)
    return true;
  mostra(resultado.recusa(), tela);
  return false;
}

// A rule's questions answered by message boxes and file dialogs.
class InterlocutorTela : public Interlocutor {
public:
  Botao pergunta(const Pergunta &pergunta) override;
  QString escolheArquivo(const PedidoArquivo &pedido) override;
};
