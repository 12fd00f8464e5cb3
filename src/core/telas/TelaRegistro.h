// The common behaviour of the screens that edit one stored record at a time: command enabling,
// navigation, the screen's keyboard map, the exit check of the field being typed in before a save, the
// field checks run again at save, the place of a new child window and the refusal to close while editing.
#pragma once

#include "core/EstadoRegistro.h"
#include "core/IndiceRegistros.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QKeyEvent;

class TelaRegistro : public QWidget {
  Q_OBJECT
public:
  explicit TelaRegistro(TipoRegistro tipo, QWidget *parent = nullptr);
  ~TelaRegistro() override;

  EstadoRegistro estado() const { return m_estado; }
  bool editando() const { return m_estado != EstadoRegistro::Navegando; }
  // Whether the command may run now: the common rule, the record's end flags and the screen's condition.
  bool comandoAtivo(Comando comando) const;

  // The window that holds the screen: its QMdiSubWindow inside the main window, else its own window.
  QWidget *janela();

  // Called by a field's exit check that keeps the user in the field (the check moves the focus back):
  // a save that ran the check does not go on.
  void recusaSaida() { m_saidaRecusada = true; }
  // Puts the cursor on a field whose check refused it, bringing its page forward; a screen whose own
  // exit checks must not run for the field being left then overrides it.
  virtual void focaCampo(QWidget *campo);

public slots:
  // Each runs its command as the button would, and does nothing while the command is disabled.
  void btNovoClick();
  void btAlteraClick();
  void btExcluiClick();
  void btGravaClick();
  void btCancelaClick();
  void btPesquisaClick();
  void btImprimeClick();
  void btFecharClick();
  void btPrimeiroClick();
  void btAnteriorClick();
  void btProximoClick();
  void btUltimoClick();

  // Sets every command's enabled state again; screens call it when they show another record.
  void atualizaComandos();

signals:
  // Every change of the record's state (the screen's state watcher).
  void estadoMudou(EstadoRegistro estado);

protected:
  // Called once after the .ui is set up: finds the commands by name (btNovo, btAltera, btExclui, btGrava,
  // btCancela, btPesquisa, btFechar; where present btImprime, btPrimeiro, btAnterior, btProximo, btUltimo),
  // buttons or actions, connects them and sets their state.
  void ligaComandos();
  // Refuses to close while editing or inserting, with "É necessário salvar o cadastro antes de
  // fechar!!". Without it, closing while editing drops the pending changes.
  void defineRecusaFecharEditando(bool recusa) { m_recusaFechar = recusa; }
  // Puts a browsed record into editing, as typing into a field does; true when the record is now
  // being edited or inserted.
  bool iniciaEdicao();
  // A field whose check runs again when the record is saved, in the order the fields were given, after
  // the field being typed in has been left: the check of its field kind (CampoTipado), then `verifica`
  // when given, which shows its own message and puts the cursor on the field when it refuses. The first
  // refusal stops the save.
  void confereAoGravar(QWidget *campo, std::function<bool()> verifica = {});

  // The record hooks. incluiRegistro/alteraRegistro run with the new state already set; false
  // returns to browsing (after cancelaRegistro for a new record).
  virtual bool incluiRegistro() = 0;
  virtual bool alteraRegistro() { return true; }
  // Runs the validations and stores the record; false keeps the state (the screen focused the field).
  // Before it, the field being typed in is left as the user would leave it: its exit check runs, and the
  // save does not go on when the check refused the field (recusaSaida), opened another record or ended
  // the editing.
  virtual bool gravaRegistro() = 0;
  // Drops the pending changes and shows the stored record again.
  virtual void cancelaRegistro() = 0;
  // Asks the screen's own confirmation and deletes the current record on Yes.
  virtual void excluiRegistro() = 0;
  // Opens the screen's search dialog and moves to the chosen record.
  virtual void pesquisaRegistro() = 0;
  virtual void imprimeRegistro() {}
  // The screen's navigation index (usaIndice): the navigation commands move it and show the record it
  // points to (mostraRegistro); the record's end flags follow it. A screen without one overrides all three.
  void usaIndice(PosicaoIndice &indice) { m_indice = &indice; }
  virtual void mostraRegistro() {}
  virtual void navegaRegistro(Navegacao destino);
  virtual bool registroNoInicio() const { return !m_indice || m_indice->noInicio(); }
  virtual bool registroNoFim() const { return !m_indice || m_indice->noFim(); }
  // The screen's further condition on a command (for example: needs at least one stored record).
  virtual bool condicaoComando(Comando) const { return true; }
  // A key of the screen's own (the model-1 nota's Page Down), seen before the common keyboard map;
  // true when the screen handled it.
  virtual bool teclaPropria(QWidget *, const QKeyEvent *) { return false; }
  // Controls that use the Up and Down arrows themselves keep them: lookup lists, combo boxes, date and
  // time edits and the date and time field kinds.
  virtual bool usaSetas(const QWidget *controle) const;

  bool eventFilter(QObject *objeto, QEvent *evento) override;
  void closeEvent(QCloseEvent *evento) override;
  // The first time the screen is shown inside the main window, its child window goes to the area's corner.
  void showEvent(QShowEvent *evento) override;

private:
  // Leaves the focused field of the screen and gives it the focus back; false when its exit check
  // refused it, opened another record or ended the editing.
  bool saiDoCampoAtual();
  // Runs the checks given to confereAoGravar; false at the first refusal.
  bool conferemCampos();
  void defineEstado(EstadoRegistro estado);
  bool executaTecla(QWidget *receptor, int tecla, Qt::KeyboardModifiers modificadores);
  void moveFoco(QWidget *atual, bool proximo);
  void navega(Comando comando, Navegacao destino);

  TipoRegistro m_tipo;
  EstadoRegistro m_estado = EstadoRegistro::Navegando;
  bool m_recusaFechar = false;
  bool m_ligada = false;
  bool m_posicionada = false;
  PosicaoIndice *m_indice = nullptr;
  bool m_saidaRecusada = false;
  int m_mudancasEstado = 0; // every change of state, so that a save sees an exit check that opened another record
  std::array<QPointer<QObject>, 12> m_comandos{};
  QList<std::pair<QPointer<QWidget>, std::function<bool()>>> m_conferencias;
};
