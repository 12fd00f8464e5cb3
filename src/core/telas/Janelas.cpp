/*
 * Helpers for the MDI area. PosicionaJanela sizes a new subwindow and puts it at the top-left
 * corner. FechaJanelas asks the user, closes every subwindow and reports whether all of them
 * closed.
 */
#include "core/telas/Janelas.h"

#include "core/telas/Mensagem.h"

#include <QApplication>

void PosicionaJanela(QMdiArea *area, QMdiSubWindow *janela, QSize desenhado) {
  QWidget *tela = janela->widget();
  const QMargins moldura = janela->contentsMargins();
  // The frame margins are added so the inner screen gets its drawn size. For example, 600x400
  // drawn with margins 4+4 and 24+4 becomes 608x428 before being cut to the viewport.
  const QSize extra(moldura.left() + moldura.right(), moldura.top() + moldura.bottom());
  const QSize desejado = desenhado.expandedTo(tela->minimumSizeHint()) + extra;
  janela->resize(desejado.boundedTo(area->viewport()->size()));
  janela->move(0, 0);
}

bool FechaJanelas(QMdiArea *area) {
  if (area->subWindowList().isEmpty())
    return true;
  if (Mensagem(QStringLiteral("Para efetuar esta operação, é necessário fechar todas as janelas!\nDeseja continuar?"),
               QStringLiteral("Atenção"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao) != BotaoSim)
    return false;
  auto janelas = area->subWindowList(QMdiArea::CreationOrder);
  // Reverse creation order closes the most recent window first.
  for (auto it = janelas.crbegin(); it != janelas.crend(); ++it)
    (*it)->close();
  // A screen may refuse to close (a register being edited): then the operation must not go on.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // After the deferred deletes have run, any subwindow still visible refused to close.
  for (QMdiSubWindow *janela : area->subWindowList())
    if (janela->isVisible())
      return false;
  return true;
}
