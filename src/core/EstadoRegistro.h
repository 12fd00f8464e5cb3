// The rules shared by every record screen: its three states and the moves between them, which
// command is enabled in each situation, and what each key does at screen level.
#pragma once

#include <Qt>
#include <optional>

enum class EstadoRegistro { Navegando, Editando, Inserindo };

// Registers (companies, participants, products) and documents (notas, cupons, ECF documents)
// differ only in the question asked when an edit is left with Esc.
enum class TipoRegistro { Cadastro, Lancamento };

enum class Comando {
  Novo,
  Altera,
  Exclui,
  Grava,
  Cancela,
  Pesquisa,
  Fechar,
  Imprime,
  Primeiro,
  Anterior,
  Proximo,
  Ultimo
};

struct SituacaoRegistro {
  EstadoRegistro estado = EstadoRegistro::Navegando;
  bool noInicio = true; // nothing before the current record
  bool noFim = true;    // nothing after it
};

// The state a command leads to when it succeeds; nullopt when the command cannot run in `atual`.
// Commands that keep the state (delete, search, navigation, print, close) run only while browsing.
std::optional<EstadoRegistro> estadoApos(EstadoRegistro atual, Comando comando);

// Whether a command is enabled: the common rule for the situation, and the screen's own condition.
bool comandoHabilitado(Comando comando, const SituacaoRegistro &situacao, bool condicaoTela = true);

enum class AcaoTecla {
  Nenhuma,
  FocoAnterior,
  FocoProximo,
  PerguntaCancela, // ask "Sair" and cancel on Yes
  Novo,
  Altera,
  Exclui,
  Grava,
  Pesquisa,
  Fecha,
  Primeiro,
  Anterior,
  Proximo,
  Ultimo,
};

// What a record screen does with a key pressed in one of its controls. Focus moves are reported for
// every control; the screen leaves them out for the controls that use the arrows themselves.
AcaoTecla acaoTecla(int tecla, Qt::KeyboardModifiers modificadores, EstadoRegistro estado);

// The command a key action runs, when it is one.
std::optional<Comando> comandoDaTecla(AcaoTecla acao);
