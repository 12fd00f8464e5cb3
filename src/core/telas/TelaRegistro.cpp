/*
 * The base of the record screens. ligaComandos finds each command by name, first as a button and
 * then as an action, and connects it through parallel arrays indexed by the Comando value. It also
 * installs an application-wide key filter and sets each command's enabled state. Each slot checks
 * comandoAtivo before calling a virtual hook, and defineEstado keeps the buttons, the state signal
 * and the change counter in step. Keys on any widget of the screen are mapped by acaoTecla to
 * focus moves, a cancel question or those same slots. At save, the change counter reveals exit
 * checks that opened another record.
 */
#include "core/telas/TelaRegistro.h"

#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Campos.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TiposCampo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QStyle>

namespace {

// Index i stands for Comando i, so this order must match the enumeration, acoes and m_comandos.
constexpr const char *nomesComandos[] = {"btNovo",   "btAltera",  "btExclui",   "btGrava",    "btCancela", "btPesquisa",
                                         "btFechar", "btImprime", "btPrimeiro", "btAnterior", "btProximo", "btUltimo"};
// A missing optional command draws no warning.
constexpr Comando opcionais[] = {Comando::Imprime, Comando::Primeiro, Comando::Anterior, Comando::Proximo,
                                 Comando::Ultimo};

constexpr int EspacoComandos = 2;

// A focus target must be reachable by Tab, visible, enabled and without a focus proxy.
bool aceitaFoco(const QWidget *w) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() && !w->focusProxy();
}

} // namespace

TelaRegistro::TelaRegistro(TipoRegistro tipo, QWidget *parent) : QWidget(parent), m_tipo(tipo) {}

// The application-wide filter is removed only if ligaComandos installed it.
TelaRegistro::~TelaRegistro() {
  if (m_ligada)
    qApp->removeEventFilter(this);
  // The fields lose the focus while the screen goes away: no field kind checks them then.
  qDeleteAll(findChildren<CampoTipado *>());
}

void TelaRegistro::ligaComandos() {
  static_assert(std::size(nomesComandos) == std::tuple_size_v<decltype(m_comandos)>);
  using Slot = void (TelaRegistro::*)();
  constexpr Slot acoes[] = {
      &TelaRegistro::btNovoClick,     &TelaRegistro::btAlteraClick,  &TelaRegistro::btExcluiClick,
      &TelaRegistro::btGravaClick,    &TelaRegistro::btCancelaClick, &TelaRegistro::btPesquisaClick,
      &TelaRegistro::btFecharClick,   &TelaRegistro::btImprimeClick, &TelaRegistro::btPrimeiroClick,
      &TelaRegistro::btAnteriorClick, &TelaRegistro::btProximoClick, &TelaRegistro::btUltimoClick};
  for (int i = 0; i < int(m_comandos.size()); ++i) {
    const QString nome = QString::fromLatin1(nomesComandos[i]);
    if (auto *botao = findChild<QAbstractButton *>(nome)) {
      // Record commands are toolbar buttons: the arrows move the focus over the fields only.
      botao->setFocusPolicy(Qt::NoFocus);
      // On a narrow screen they may be as narrow as their captions, never narrower.
      const int margem = 2 * botao->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, botao) + 2;
      botao->setMinimumWidth(botao->fontMetrics().horizontalAdvance(QString(botao->text()).remove(u'&')) + 2 * margem);
      connect(botao, &QAbstractButton::clicked, this, acoes[i]);
      m_comandos[i] = botao;
    } else if (auto *acao = findChild<QAction *>(nome)) {
      connect(acao, &QAction::triggered, this, acoes[i]);
      m_comandos[i] = acao;
    } else if (std::find(std::begin(opcionais), std::end(opcionais), static_cast<Comando>(i)) == std::end(opcionais)) {
      qWarning("%s: comando %s ausente", metaObject()->className(), nomesComandos[i]);
    }
  }
  // The command bar keeps its buttons close together, so that it fits a narrow screen.
  if (QWidget *novo = qobject_cast<QWidget *>(m_comandos[int(Comando::Novo)].data()))
    for (QBoxLayout *barra : findChildren<QBoxLayout *>())
      if (barra->indexOf(novo) >= 0)
        barra->setSpacing(EspacoComandos);
  preparaListas(this);
  preparaMascaras(this);
  // m_ligada keeps a second call from installing the filter twice.
  if (!m_ligada)
    qApp->installEventFilter(this);
  m_ligada = true;
  atualizaComandos();
}

bool TelaRegistro::comandoAtivo(Comando comando) const {
  // The situation is built fresh on each call, from the current state and the end flags.
  const SituacaoRegistro situacao{m_estado, registroNoInicio(), registroNoFim()};
  return comandoHabilitado(comando, situacao, condicaoComando(comando));
}

void TelaRegistro::atualizaComandos() {
  for (int i = 0; i < int(m_comandos.size()); ++i) {
    const bool ativo = comandoAtivo(static_cast<Comando>(i));
    if (auto *botao = qobject_cast<QAbstractButton *>(m_comandos[i].data()))
      botao->setEnabled(ativo);
    else if (auto *acao = qobject_cast<QAction *>(m_comandos[i].data()))
      acao->setEnabled(ativo);
  }
}

void TelaRegistro::defineEstado(EstadoRegistro estado) {
  const bool mudou = estado != m_estado;
  m_estado = estado;
  // Commands are refreshed even when the state stays the same; the counter and the signal change
  // only on a real change.
  atualizaComandos();
  if (mudou) {
    ++m_mudancasEstado;
    emit estadoMudou(estado);
  }
}

bool TelaRegistro::iniciaEdicao() {
  // A record already being edited or inserted returns true without calling alteraRegistro again.
  if (editando())
    return true;
  if (!estadoApos(m_estado, Comando::Altera))
    return false;
  // The state is set before the hook, so alteraRegistro sees Editando.
  defineEstado(EstadoRegistro::Editando);
  if (!alteraRegistro()) {
    defineEstado(EstadoRegistro::Navegando);
    return false;
  }
  return true;
}

void TelaRegistro::btNovoClick() {
  if (!comandoAtivo(Comando::Novo))
    return;
  defineEstado(EstadoRegistro::Inserindo);
  // When incluiRegistro refuses, the partial record is cancelled first and then the screen returns
  // to browsing.
  if (!incluiRegistro()) {
    cancelaRegistro();
    defineEstado(EstadoRegistro::Navegando);
  }
}

void TelaRegistro::btAlteraClick() {
  if (comandoAtivo(Comando::Altera))
    iniciaEdicao();
}

void TelaRegistro::btExcluiClick() {
  if (!comandoAtivo(Comando::Exclui))
    return;
  // Deleting leaves the state alone; only the end flags may change, so only the commands are
  // refreshed.
  excluiRegistro();
  atualizaComandos();
}

void TelaRegistro::btGravaClick() {
  // The short-circuit order matters: leave the current field, then rerun the field checks, then
  // store. The screen returns to browsing only when the store succeeds.
  if (comandoAtivo(Comando::Grava) && saiDoCampoAtual() && conferemCampos() && gravaRegistro())
    defineEstado(EstadoRegistro::Navegando);
}

void TelaRegistro::confereAoGravar(QWidget *campo, std::function<bool()> verifica) {
  m_conferencias.append({campo, std::move(verifica)});
}

bool TelaRegistro::conferemCampos() {
  // If any check changes the state, for example by opening another record, the save stops.
  const int mudancas = m_mudancasEstado;
  for (const auto &[campo, verifica] : std::as_const(m_conferencias)) {
    // A field deleted since it was registered shows up as a null QPointer and is skipped.
    if (!campo)
      continue;
    CampoTipado *tipo = CampoTipado::de(campo);
    if ((tipo && !tipo->confere()) || (verifica && !verifica()))
      return false;
    if (m_mudancasEstado != mudancas || !editando())
      return false;
  }
  return true;
}

void TelaRegistro::focaCampo(QWidget *campo) {
  mostraPagina(campo);
  campo->setFocus(Qt::OtherFocusReason);
}

bool TelaRegistro::saiDoCampoAtual() {
  // When the focus is outside the screen, there is no field to leave.
  QWidget *focado = QApplication::focusWidget();
  if (!focado || !isAncestorOf(focado))
    return true;
  const int mudancas = m_mudancasEstado;
  m_saidaRecusada = false;
  // Clearing the focus runs the field's exit handling, which may call recusaSaida. If nothing took
  // the focus afterwards, the field gets it back.
  focado->clearFocus();
  if (!QApplication::focusWidget())
    focado->setFocus(Qt::OtherFocusReason);
  return !m_saidaRecusada && m_mudancasEstado == mudancas && editando();
}

void TelaRegistro::btCancelaClick() {
  if (!comandoAtivo(Comando::Cancela))
    return;
  cancelaRegistro();
  defineEstado(EstadoRegistro::Navegando);
}

void TelaRegistro::btPesquisaClick() {
  if (!comandoAtivo(Comando::Pesquisa))
    return;
  pesquisaRegistro();
  atualizaComandos();
}

void TelaRegistro::btImprimeClick() {
  if (comandoAtivo(Comando::Imprime))
    imprimeRegistro();
}

void TelaRegistro::btFecharClick() {
  // janela() may be the MDI child window; closeEvent can still refuse the close.
  if (comandoAtivo(Comando::Fechar))
    janela()->close();
}

void TelaRegistro::navega(Comando comando, Navegacao destino) {
  if (!comandoAtivo(comando))
    return;
  navegaRegistro(destino);
  atualizaComandos();
}

void TelaRegistro::navegaRegistro(Navegacao destino) {
  // Without an index, mostraRegistro still runs.
  if (m_indice)
    m_indice->navega(destino);
  mostraRegistro();
}

void TelaRegistro::btPrimeiroClick() { navega(Comando::Primeiro, Navegacao::Primeiro); }
void TelaRegistro::btAnteriorClick() { navega(Comando::Anterior, Navegacao::Anterior); }
void TelaRegistro::btProximoClick() { navega(Comando::Proximo, Navegacao::Proximo); }
void TelaRegistro::btUltimoClick() { navega(Comando::Ultimo, Navegacao::Ultimo); }

QWidget *TelaRegistro::janela() {
  for (QWidget *w = this; w; w = w->parentWidget())
    if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
      return w;
  return this;
}

bool TelaRegistro::usaSetas(const QWidget *controle) const {
  // The walk stops below this screen, so a combo box's inner line edit also counts as the combo
  // box.
  for (const QWidget *w = controle; w && w != this; w = w->parentWidget()) {
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QDateTimeEdit *>(w))
      return true;
    if (const CampoTipado *tipo = CampoTipado::de(w);
        tipo && (tipo->tipo() == TipoCampo::Data || tipo->tipo() == TipoCampo::Hora))
      return true;
  }
  return false;
}

bool TelaRegistro::eventFilter(QObject *objeto, QEvent *evento) {
  const bool tecla = evento->type() == QEvent::KeyPress || evento->type() == QEvent::ShortcutOverride;
  if (!tecla || !objeto->isWidgetType())
    return false;
  auto *receptor = static_cast<QWidget *>(objeto);
  // The filter is application-wide; keys for widgets outside this screen are ignored.
  if (receptor != this && !isAncestorOf(receptor))
    return false;
  auto *teclado = static_cast<QKeyEvent *>(evento);
  if (evento->type() == QEvent::ShortcutOverride) {
    // The screen's keys come to it as key presses, before any shortcut of the main window.
    if (acaoTecla(teclado->key(), teclado->modifiers(), m_estado) != AcaoTecla::Nenhuma)
      teclado->accept();
    return false;
  }
  if (teclaPropria(receptor, teclado))
    return true;
  return executaTecla(receptor, teclado->key(), teclado->modifiers());
}

bool TelaRegistro::executaTecla(QWidget *receptor, int tecla, Qt::KeyboardModifiers modificadores) {
  const AcaoTecla acao = acaoTecla(tecla, modificadores, m_estado);
  switch (acao) {
  case AcaoTecla::Nenhuma:
    return false;
  case AcaoTecla::FocoAnterior:
  case AcaoTecla::FocoProximo: {
    QWidget *focado = QApplication::focusWidget();
    // When the focus is outside the screen, the move starts from the widget that received the key.
    if (!focado || (focado != this && !isAncestorOf(focado)))
      focado = receptor;
    // A control that uses the arrows keeps the key, because false lets it through.
    if (usaSetas(focado))
      return false;
    moveFoco(focado, acao == AcaoTecla::FocoProximo);
    return true;
  }
  case AcaoTecla::PerguntaCancela: {
    const QString pergunta = m_tipo == TipoRegistro::Cadastro
                                 ? QStringLiteral("Deseja cancelar a edição do cadastro?")
                                 : QStringLiteral("Deseja cancelar a edição do lançamento?");
    // Yes is the default button; btCancelaClick checks comandoAtivo itself.
    if (Mensagem(pergunta, QStringLiteral("Sair"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoSim) == BotaoSim)
      btCancelaClick();
    return true;
  }
  default:
    break;
  }
  // Every action not handled above is taken as a command. The Cancela and Imprime cases do nothing
  // here, yet the key still counts as handled.
  switch (*comandoDaTecla(acao)) {
  case Comando::Novo:
    btNovoClick();
    break;
  case Comando::Altera:
    btAlteraClick();
    break;
  case Comando::Exclui:
    btExcluiClick();
    break;
  case Comando::Grava:
    btGravaClick();
    break;
  case Comando::Pesquisa:
    btPesquisaClick();
    break;
  case Comando::Fechar:
    btFecharClick();
    break;
  case Comando::Primeiro:
    btPrimeiroClick();
    break;
  case Comando::Anterior:
    btAnteriorClick();
    break;
  case Comando::Proximo:
    btProximoClick();
    break;
  case Comando::Ultimo:
    btUltimoClick();
    break;
  case Comando::Cancela:
  case Comando::Imprime:
    break;
  }
  // The key is consumed even when its command was disabled.
  return true;
}

void TelaRegistro::moveFoco(QWidget *atual, bool proximo) {
  QWidget *w = atual;
  // The focus chain is circular over the whole window: leaving the screen and coming back wraps.
  for (int passos = 0; passos < 10000; ++passos) {
    w = proximo ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == atual)
      return;
    // Only widgets of this screen that accept Tab focus are chosen.
    if ((w == this || isAncestorOf(w)) && aceitaFoco(w)) {
      w->setFocus(proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

void TelaRegistro::showEvent(QShowEvent *evento) {
  QWidget::showEvent(evento);
  // std::exchange returns the old flag, so only the first show positions the window.
  if (std::exchange(m_posicionada, true))
    return;
  // The window is moved only when the direct parent is a QMdiSubWindow.
  if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
    janela->move(0, 0);
}

void TelaRegistro::closeEvent(QCloseEvent *evento) {
  // While editing, the close is refused when m_recusaFechar is set. Otherwise the pending changes
  // are dropped and the screen returns to browsing before the close goes on.
  if (editando()) {
    if (m_recusaFechar) {
      Mensagem(QStringLiteral("É necessário salvar o cadastro antes de fechar!!"), QStringLiteral("Atenção"),
               Icone::Aviso);
      evento->ignore();
      return;
    }
    cancelaRegistro();
    defineEstado(EstadoRegistro::Navegando);
  }
  QWidget::closeEvent(evento);
}
