/*
 * Shared record logic of the nota entry screens, built on TelaRegistro. It keeps an index of the
 * model's notas, the document on screen and m_original, the key the document was read from.
 * Cancel, delete, search and save each read the index again, position it on a nota, and then call
 * the subclass's mostraNota, which builds on carregaAtual. Subclasses must call criaPartes once
 * after their controls exist, because carregaAtual, tipaCampoNota, teclaComum and confereGravacao
 * all use m_partes. Saving is split into confereGravacao for the checks and gravaDocumento for the
 * write.
 */
#include "notas/telas/TelaNota.h"

#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TiposCampo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

// The index is created for this model and registered with the record base through usaIndice; it is
// read later, by leIndice.
TelaNota::TelaNota(TdmDados &dados, int modelo, QWidget *parent)
    : TelaRegistro(TipoRegistro::Lancamento, parent), m_dados(dados), m_indice(modelo), m_modelo(modelo) {
  usaIndice(m_indice);
}

TelaNota::~TelaNota() = default;

void TelaNota::criaPartes(const ControlesNota &controles, PartesNota::Regras regras, std::function<void()> aoMudar,
                          std::function<void(bool)> aplicaSimples) {
  // The first hook returns true when the screen is already editing or edit mode can be entered, so
  // the parts can start editing on demand. The second lets the parts refill the fields after
  // changing the document.
  m_partes = std::make_unique<PartesNota>(m_dados, *this, m_documento, controles, regras,
                                          PartesNota::Ganchos{[this] { return editando() || iniciaEdicao(); },
                                                              [this] { preencheCampos(); }, std::move(aoMudar),
                                                              std::move(aplicaSimples)});
}

void TelaNota::tipaCampoNota(QLineEdit *campo, TipoCampo tipo, const char *nome, int casas) {
  // ligaCorrecao needs the CampoTipado that aplica returns, so the order matters. It also needs
  // criaPartes to have run first, or m_partes is null.
  CampoTipado *tipado = CampoTipado::aplica(campo, tipo, QString::fromUtf8(nome), casas);
  confereAoGravar(campo);
  m_partes->ligaCorrecao(tipado, campo);
}

void TelaNota::leIndice() {
  QString erro;
  // A failed read only shows the message; every caller goes on to position the index and show a
  // nota anyway.
  if (!m_indice.carrega(m_dados.conPrincipal, &erro))
    Mensagem(erro, QStringLiteral("Atenção"), Icone::Erro);
}

void TelaNota::carregaAtual() {
  // The document is reset to an empty nota of the screen's model first. A missing key or a failed
  // read then leaves a blank nota instead of the previous one, and m_original stays empty, so
  // Altera and Exclui are unavailable.
  m_documento = DocumentoNota{};
  m_documento.nota.modelo = m_modelo;
  m_original.reset();
  if (const auto chave = m_indice.atual()) {
    QString erro;
    if (auto lido = carregaNota(m_dados.conPrincipal, *chave, &erro)) {
      m_documento = *lido;
      m_original = chave;
    } else if (!erro.isEmpty()) {
      Mensagem(erro, QStringLiteral("Atenção"), Icone::Erro);
    }
  }
  // The company block is shown only for a stored nota; a blank nota clears it.
  m_partes->defineCEPMostrado();
  if (m_original)
    m_partes->MostraEmpresa(m_documento.nota.empresaID);
  else
    m_partes->LimpaEmpresa();
}

void TelaNota::mostraGravada() {
  m_dados.notificaAlteracao(Cadastro::NotaFiscal);
  // The key is taken before leIndice because the index is read again. If the saved nota cannot be
  // located, the last nota of the index is shown instead.
  const ChaveNota gravada = m_documento.nota.chave();
  leIndice();
  if (!m_indice.localiza(gravada))
    m_indice.ultimo();
  mostraNota();
}

void TelaNota::cancelaRegistro() {
  // The key is copied here because mostraNota runs carregaAtual, which resets m_original. The
  // entry row is emptied only after the restored nota is shown.
  const std::optional<ChaveNota> atual = m_original;
  leIndice();
  if (!atual || !m_indice.localiza(*atual))
    m_indice.ultimo();
  mostraNota();
  limpaEntrada();
}

void TelaNota::excluiRegistro() {
  if (!m_original)
    return;
  // BotaoNao is the default answer, so pressing Enter on the question does not delete the nota.
  if (Mensagem(QStringLiteral("Deseja remover esta Nota Fiscal?"), QStringLiteral("Exclusão de Notas"), Icone::Pergunta,
               BotaoSim | BotaoNao, BotaoNao) != BotaoSim)
    return;
  QString erro;
  // The nota goes with its items and invoice rows, in one transaction.
  if (!excluiNota(m_dados.conPrincipal, *m_original, &erro)) {
    Mensagem(erro, QStringLiteral("Quarela"), Icone::Nenhum);
    return;
  }
  m_dados.notificaAlteracao(Cadastro::NotaFiscal);
  // The position before deletion is kept; after the index is read again, stepping that many times
  // from the first nota lands on the nota that followed. Example: deleting the third of five
  // (position 2) steps twice and shows what was the fourth. Deleting the last of five (position 4,
  // now 4 notas) meets posicao >= quantidade and shows the new last one.
  const int posicao = m_indice.posicao();
  leIndice();
  m_indice.primeiro();
  for (int i = 0; i < posicao && !m_indice.noFim(); ++i)
    m_indice.proximo();
  if (posicao >= m_indice.quantidade())
    m_indice.ultimo();
  mostraNota();
}

void TelaNota::pesquisaRegistro() {
  // A cancelled search changes nothing: the index is not read again and the same nota stays on
  // screen.
  const auto escolhida = escolheNota();
  if (!escolhida)
    return;
  leIndice();
  if (!m_indice.localiza(*escolhida))
    m_indice.ultimo();
  mostraNota();
}

bool TelaNota::condicaoComando(Comando comando) const {
  switch (comando) {
  case Comando::Altera:
  case Comando::Exclui:
    // Altering or deleting needs a stored nota; a new or blank nota has no m_original.
    return m_original.has_value();
  default:
    return true;
  }
}

bool TelaNota::confereGravacao(const QList<EtapaGravacao> &etapas) {
  // For each step, emptiness is judged from the control named by e.campo when that control is
  // visible on this screen, and otherwise from the nota's own value. A field the screen hides is
  // therefore still checked.
  const auto falha = verificaGravacao(m_documento, etapas, m_dados.conPrincipal, [this](const EtapaGravacao &e) {
    const auto *controle = findChild<QWidget *>(e.campo);
    return controle && controle->isVisibleTo(this) ? campoVazio(controle) : campoVazioNota(m_documento.nota, e.campo);
  });
  // Only the first refusal reaches the screen; false is returned after it is shown.
  if (!falha)
    m_partes->mostraFalha(falha.recusa());
  return falha.ok();
}

bool TelaNota::gravaDocumento(QString *erro) {
  // While inserting, the original key is dropped, so gravaNota writes a new nota even though a
  // stored one was on screen when insertion began.
  const std::optional<ChaveNota> original = estado() == EstadoRegistro::Inserindo ? std::nullopt : m_original;
  return gravaNota(m_dados.conPrincipal, m_documento, original, erro);
}

bool TelaNota::teclaComum(QWidget *receptor, const QKeyEvent *tecla, QTableWidget *grade, QAbstractButton *inclui) {
  // F2 handling is left to the parts; their answer decides whether the key counts as handled.
  if (tecla->key() == Qt::Key_F2 && tecla->modifiers() == Qt::NoModifier)
    return m_partes->teclaF2(receptor);
  // Enter on the add button clicks it only when it is enabled, but the key is reported as handled
  // either way. The keypad modifier is ignored, so keypad Enter also counts.
  if (receptor == inclui && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
      (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (inclui->isEnabled())
      inclui->click();
    return true;
  }
  // Delete counts when pressed in the grid or in any widget inside it, such as a cell editor. It
  // is reported as handled even when there is no item or no current row to remove.
  if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier &&
      (receptor == grade || grade->isAncestorOf(receptor))) {
    if (!m_documento.itens.isEmpty() && grade->currentRow() >= 0)
      removeItem(grade->currentRow());
    return true;
  }
  return false;
}

void TelaNota::removeItem(int linha) {
  if (linha < 0 || linha >= m_documento.itens.size())
    return;
  if (Mensagem(QStringLiteral("Deseja remover o produto \"") + m_documento.itens[linha].descricao +
                   QStringLiteral("\" ?"),
               QStringLiteral("Exclusão de Produtos"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao) != BotaoSim)
    return;
  // The question comes before edit mode starts, so answering No leaves the screen out of editing.
  // If edit mode cannot be entered, the item stays.
  if (!editando() && !iniciaEdicao())
    return;
  m_documento.itens.removeAt(linha);
  itensMudaram();
}

void TelaNota::segueFoco(QScrollArea *area) {
  // The connection is on the application-wide focus signal and lasts as long as this screen.
  // QPointer makes it do nothing once the scroll area is gone; the focused widget is kept 10
  // pixels inside the visible edge.
  connect(qApp, &QApplication::focusChanged, this, [area = QPointer<QScrollArea>(area)](QWidget *, QWidget *agora) {
    if (agora && area && area->widget() && area->widget()->isAncestorOf(agora))
      area->ensureWidgetVisible(agora, 10, 10);
  });
}

void TelaNota::ajustaColunas(QTableWidget *grade, int larga) {
  grade->setWordWrap(false);
  for (int coluna = 0; coluna < grade->columnCount(); ++coluna)
    if (coluna != larga) {
      // Columns only ever grow: each takes the larger of its current width and its content width,
      // so a column widened before never shrinks. The column `larga` keeps whatever width it has.
      const int antes = grade->columnWidth(coluna);
      grade->resizeColumnToContents(coluna);
      grade->setColumnWidth(coluna, qMax(antes, grade->columnWidth(coluna)));
    }
  // The grid is scrolled back to its first column.
  grade->horizontalScrollBar()->setValue(0);
}
