#include "core/telas/Janelas.h"

#include "core/Mensagem.h"

#include <QApplication>

bool FechaJanelas(QMdiArea *area) {
  if (area->subWindowList().isEmpty())
    return true;
  if (Mensagem(QStringLiteral("Para efetuar esta operação, é necessário fechar todas as janelas!\nDeseja continuar?"),
               QStringLiteral("Atenção"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao) != BotaoSim)
    return false;
  auto janelas = area->subWindowList(QMdiArea::CreationOrder);
  for (auto it = janelas.crbegin(); it != janelas.crend(); ++it)
    (*it)->close();
  // A screen may refuse to close (a register being edited): then the operation must not go on.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QMdiSubWindow *janela : area->subWindowList())
    if (janela->isVisible())
      return false;
  return true;
}
