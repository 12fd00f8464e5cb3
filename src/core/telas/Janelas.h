// The child windows of the main window: one instance of each screen, and closing them all.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <utility>

// Places a new child window at the top-left corner of the area, at the size its screen was drawn at (`desenhado`),
// grown to what shows all its controls whole and shrunk to the area (a screen longer than the area scrolls inside it).
void PosicionaJanela(QMdiArea *area, QMdiSubWindow *janela, QSize desenhado);

// Shows the screen of kind T in the area: creates it (with the arguments given) when there is none,
// otherwise restores it when minimised or maximised and brings it forward. Returns the screen.
template <class T, class... Argumentos> T *AbreFormulario(QMdiArea *area, Argumentos &&...argumentos) {
  for (QMdiSubWindow *janela : area->subWindowList()) {
    if (auto *tela = qobject_cast<T *>(janela->widget())) {
      if (janela->isMinimized() || janela->isMaximized())
        janela->showNormal();
      janela->show();
      area->setActiveSubWindow(janela);
      janela->raise();
      return tela;
    }
  }
  auto *tela = new T(std::forward<Argumentos>(argumentos)...);
  const QSize desenhado = tela->size();
  QMdiSubWindow *janela = area->addSubWindow(tela);
  janela->setAttribute(Qt::WA_DeleteOnClose);
  tela->setAttribute(Qt::WA_DeleteOnClose);
  janela->setWindowIcon(tela->windowIcon());
  janela->show();
  PosicionaJanela(area, janela, desenhado);
  area->setActiveSubWindow(janela);
  return tela;
}

// True at once when no child window is open. Otherwise asks whether to close them all (No is the
// default); on Yes closes every child, the most recent first, and is true when all of them closed.
bool FechaJanelas(QMdiArea *area);
