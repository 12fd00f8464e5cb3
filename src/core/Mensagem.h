// The one way the program shows a message box or asks for a file or folder.
// Screens install the widget implementation; tests install an answerer.
#pragma once

#include <QString>
#include <functional>

enum class Icone { Nenhum, Informacao, Aviso, Erro, Pergunta };

// Buttons of a message box; combine with |.
enum Botao : int {
  BotaoNenhum = 0,
  BotaoOk = 0x1,
  BotaoCancelar = 0x2,
  BotaoSim = 0x4,
  BotaoNao = 0x8,
  BotaoAbortar = 0x10,
  BotaoRepetir = 0x20,
  BotaoIgnorar = 0x40,
};
using Botoes = int;

struct PedidoMensagem {
  QString texto;
  QString titulo;
  Icone icone = Icone::Nenhum;
  Botoes botoes = BotaoOk;
  Botao padrao = BotaoNenhum;
};

enum class TipoEscolha { AbrirArquivo, SalvarArquivo, Pasta };

struct PedidoArquivo {
  TipoEscolha tipo = TipoEscolha::AbrirArquivo;
  QString titulo;
  QString caminhoInicial; // folder, or folder plus proposed file name
  QString filtro;         // "Arquivos texto (*.txt)"; empty for folders
};

// Shows a message and returns the button pressed. With no handler installed
// (quarela-cli), the text goes to standard error and the default button is returned.
Botao Mensagem(const QString &texto, const QString &titulo, Icone icone, Botoes botoes = BotaoOk,
               Botao padrao = BotaoNenhum);

// Asks for a file or folder; an empty text means the user gave up.
QString EscolheArquivo(const PedidoArquivo &pedido);

using TratadorMensagem = std::function<Botao(const PedidoMensagem &)>;
using TratadorArquivo = std::function<QString(const PedidoArquivo &)>;

// Installs the handlers and returns the previous ones.
TratadorMensagem instalaTratadorMensagem(TratadorMensagem tratador);
TratadorArquivo instalaTratadorArquivo(TratadorArquivo tratador);
