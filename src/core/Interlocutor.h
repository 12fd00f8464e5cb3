// How a rule asks what it must ask while it works (a disk for the next volume, a confirmation, a file) and says
// what it must say before going on. The screens and quarela-cli each implement it; a rule never opens a dialog.
#pragma once

#include "core/Resultado.h"

#include <QString>

// Buttons of a question; combine with |.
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

// A question or notice as a message box shows it: text, caption, icon, buttons and the default one.
struct Pergunta {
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

// The button taken when nobody answers: the default one, else OK when offered.
inline Botao respostaPadrao(const Pergunta &pergunta) {
  if (pergunta.padrao != BotaoNenhum)
    return pergunta.padrao;
  return (pergunta.botoes & BotaoOk) ? BotaoOk : BotaoNenhum;
}

class Interlocutor {
public:
  virtual ~Interlocutor() = default;
  // Asks and returns the button chosen.
  virtual Botao pergunta(const Pergunta &pergunta) = 0;
  // Asks for a file or folder; an empty text means the user gave up.
  virtual QString escolheArquivo(const PedidoArquivo &pedido) = 0;

  // Says something with an OK button and returns once it was seen.
  void informa(const Aviso &aviso) { pergunta({aviso.texto, aviso.titulo, aviso.icone, BotaoOk, BotaoNenhum}); }
  void informa(const Recusa &recusa) { informa(recusa.aviso()); }
};
