#include "core/telas/DialogosPadrao.h"

#include "core/telas/Mensagem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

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

// The same for every other modal dialog (searches, lists, choices): the window that was active when it opened is
// activated again once it is gone, unless some other window took the activation meanwhile.
class AtivacaoAposDialogos : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override {
    if (evento->type() != QEvent::Show && evento->type() != QEvent::Hide)
      return false;
    auto *dialogo = qobject_cast<QDialog *>(objeto);
    if (!dialogo || !dialogo->isWindow())
      return false;
    if (evento->type() == QEvent::Show) {
      if (dialogo->isModal() || dialogo->windowModality() != Qt::NonModal)
        m_anteriores.insert(dialogo, QApplication::activeWindow());
      return false;
    }
    const QPointer<QWidget> anterior = m_anteriores.take(dialogo);
    if (anterior && anterior != dialogo)
      QTimer::singleShot(0, this, [anterior] {
        if (anterior && anterior->isVisible() && !QApplication::activeWindow())
          anterior->activateWindow();
      });
    return false;
  }

private:
  QHash<QObject *, QPointer<QWidget>> m_anteriores;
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
  static QPointer<AtivacaoAposDialogos> ativacao;
  if (!ativacao) {
    ativacao = new AtivacaoAposDialogos(qApp);
    qApp->installEventFilter(ativacao);
  }
  instalaTratadorMensagem(mostraMensagem);
  instalaTratadorArquivo(mostraEscolha);
}
