#include "core/telas/DialogosPadrao.h"

#include "core/Mensagem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

QMessageBox::Icon iconeQt(Icone icone) {
  switch (icone) {
  case Icone::Informacao:
    return QMessageBox::Information;
  case Icone::Aviso:
    return QMessageBox::Warning;
  case Icone::Erro:
    return QMessageBox::Critical;
  case Icone::Pergunta:
    return QMessageBox::Question;
  case Icone::Nenhum:
    break;
  }
  return QMessageBox::NoIcon;
}

struct ParBotao {
  Botao nosso;
  QMessageBox::StandardButton qt;
  const char *texto;
};

constexpr ParBotao pares[] = {
    {BotaoOk, QMessageBox::Ok, "OK"},
    {BotaoCancelar, QMessageBox::Cancel, "Cancelar"},
    {BotaoSim, QMessageBox::Yes, "&Sim"},
    {BotaoNao, QMessageBox::No, "&Não"},
    {BotaoAbortar, QMessageBox::Abort, "&Anular"},
    {BotaoRepetir, QMessageBox::Retry, "&Repetir"},
    {BotaoIgnorar, QMessageBox::Ignore, "&Ignorar"},
};

// A modal window over the active one; when it closes, the window that was active is activated again. Without a
// window manager that does it (a bare X server, the offscreen platform), the screen would otherwise stay
// inactive: the keys still reach its field, but no field hears that it is left, so no exit check runs.
class DevolveAtivacao {
public:
  DevolveAtivacao() : m_janela(QApplication::activeWindow()) {}
  ~DevolveAtivacao() {
    if (m_janela && m_janela->isVisible() && !m_janela->isActiveWindow())
      m_janela->activateWindow();
  }
  QWidget *janela() const { return m_janela; }

private:
  QPointer<QWidget> m_janela;
};

Botao mostraMensagem(const PedidoMensagem &pedido) {
  const DevolveAtivacao ativa;
  QMessageBox caixa(iconeQt(pedido.icone), pedido.titulo, pedido.texto, QMessageBox::NoButton, ativa.janela());
  for (const auto &par : pares) {
    if (pedido.botoes & par.nosso) {
      caixa.addButton(par.qt);
      caixa.button(par.qt)->setText(QString::fromUtf8(par.texto));
      if (pedido.padrao == par.nosso)
        caixa.setDefaultButton(par.qt);
    }
  }
  caixa.exec();
  const auto clicado = caixa.standardButton(caixa.clickedButton());
  for (const auto &par : pares)
    if (par.qt == clicado)
      return par.nosso;
  return BotaoCancelar;
}

QString mostraEscolha(const PedidoArquivo &pedido) {
  const DevolveAtivacao ativa;
  QWidget *pai = ativa.janela();
  switch (pedido.tipo) {
  case TipoEscolha::AbrirArquivo:
    return QFileDialog::getOpenFileName(pai, pedido.titulo, pedido.caminhoInicial, pedido.filtro);
  case TipoEscolha::SalvarArquivo:
    return QFileDialog::getSaveFileName(pai, pedido.titulo, pedido.caminhoInicial, pedido.filtro);
  case TipoEscolha::Pasta:
    return QFileDialog::getExistingDirectory(pai, pedido.titulo, pedido.caminhoInicial);
  }
  return {};
}

} // namespace

void instalaDialogosPadrao() {
  instalaTratadorMensagem(mostraMensagem);
  instalaTratadorArquivo(mostraEscolha);
}
