/*
 * Encodes the record screen's rules as pure functions. estadoApos is the table of moves, and
 * comandoHabilitado adds the position flags and the screen's own condition on top of it. acaoTecla
 * and comandoDaTecla turn a key into a command. Focus moves and PerguntaCancela have no command,
 * so the screen handles them itself; Cancela and Imprime have no key.
 */
#include "core/EstadoRegistro.h"

std::optional<EstadoRegistro> estadoApos(EstadoRegistro atual, Comando comando) {
  const bool navegando = atual == EstadoRegistro::Navegando;
  switch (comando) {
  case Comando::Novo:
    return navegando ? std::optional(EstadoRegistro::Inserindo) : std::nullopt;
  case Comando::Altera:
    return navegando ? std::optional(EstadoRegistro::Editando) : std::nullopt;
  case Comando::Grava:
  case Comando::Cancela:
    // Saving or cancelling leaves either edit state and is refused while browsing.
    return navegando ? std::nullopt : std::optional(EstadoRegistro::Navegando);
  case Comando::Exclui:
  case Comando::Pesquisa:
  case Comando::Fechar:
  case Comando::Imprime:
  case Comando::Primeiro:
  case Comando::Anterior:
  case Comando::Proximo:
  case Comando::Ultimo:
    return navegando ? std::optional(EstadoRegistro::Navegando) : std::nullopt;
  }
  // Reached only by a value outside the enum's named commands.
  return std::nullopt;
}

bool comandoHabilitado(Comando comando, const SituacaoRegistro &situacao, bool condicaoTela) {
  if (!condicaoTela || !estadoApos(situacao.estado, comando))
    return false;
  switch (comando) {
  case Comando::Primeiro:
  case Comando::Anterior:
    // On the first record Primeiro and Anterior are off, even though the state allows them.
    return !situacao.noInicio;
  case Comando::Proximo:
  case Comando::Ultimo:
    return !situacao.noFim;
  default:
    return true;
  }
}

namespace {
// Ctrl+key means Ctrl alone held; the keypad flag is no key the user holds.
bool soCtrl(Qt::KeyboardModifiers modificadores) {
  // Only four modifiers are compared, so Ctrl with the keypad flag still counts, while Ctrl+Shift
  // does not.
  const auto seguros = modificadores & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  return seguros == Qt::ControlModifier;
}
} // namespace

AcaoTecla acaoTecla(int tecla, Qt::KeyboardModifiers modificadores, EstadoRegistro estado) {
  const bool ctrl = soCtrl(modificadores);
  // Plain arrows move focus in every state, so they are tested before the state.
  if (!ctrl && tecla == Qt::Key_Up)
    return AcaoTecla::FocoAnterior;
  if (!ctrl && tecla == Qt::Key_Down)
    return AcaoTecla::FocoProximo;
  const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;

  // While editing only Ctrl+Enter and Esc act; Ctrl+Insert or Ctrl+arrows do nothing.
  if (estado != EstadoRegistro::Navegando) {
    if (ctrl && enter)
      return AcaoTecla::Grava;
    if (tecla == Qt::Key_Escape)
      return AcaoTecla::PerguntaCancela;
    return AcaoTecla::Nenhuma;
  }

  // F3 and Esc act with any modifiers; every other browsing key needs Ctrl alone.
  if (tecla == Qt::Key_F3)
    return AcaoTecla::Pesquisa;
  if (tecla == Qt::Key_Escape)
    return AcaoTecla::Fecha;
  if (!ctrl)
    return AcaoTecla::Nenhuma;
  if (enter)
    return AcaoTecla::Altera;
  switch (tecla) {
  case Qt::Key_Insert:
    return AcaoTecla::Novo;
  case Qt::Key_Delete:
    return AcaoTecla::Exclui;
  case Qt::Key_Right:
    return AcaoTecla::Proximo;
  case Qt::Key_Left:
    return AcaoTecla::Anterior;
  case Qt::Key_Up:
    return AcaoTecla::Primeiro;
  case Qt::Key_Down:
    return AcaoTecla::Ultimo;
  default:
    return AcaoTecla::Nenhuma;
  }
}

std::optional<Comando> comandoDaTecla(AcaoTecla acao) {
  switch (acao) {
  case AcaoTecla::Novo:
    return Comando::Novo;
  case AcaoTecla::Altera:
    return Comando::Altera;
  case AcaoTecla::Exclui:
    return Comando::Exclui;
  case AcaoTecla::Grava:
    return Comando::Grava;
  case AcaoTecla::Pesquisa:
    return Comando::Pesquisa;
  case AcaoTecla::Fecha:
    return Comando::Fechar;
  case AcaoTecla::Primeiro:
    return Comando::Primeiro;
  case AcaoTecla::Anterior:
    return Comando::Anterior;
  case AcaoTecla::Proximo:
    return Comando::Proximo;
  case AcaoTecla::Ultimo:
    return Comando::Ultimo;
  case AcaoTecla::Nenhuma:
  case AcaoTecla::FocoAnterior:
  case AcaoTecla::FocoProximo:
  case AcaoTecla::PerguntaCancela:
    break;
  }
  return std::nullopt;
}
