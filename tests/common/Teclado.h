// Typing and modal-window helpers for screen tests.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>

// Types a text as the user would, accented characters included (QTest::keyClicks refuses non-ASCII).
inline void digita(QWidget *campo, const QString &texto) {
  for (QChar c : texto) {
    if (c.unicode() < 128)
      QTest::keyClick(campo, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Types a text as an input method delivers it: each character as text only, without a key code.
inline void digitaTexto(QWidget *campo, const QString &texto) {
  for (QChar c : texto)
    QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Clicks the tool button of that object name in a window.
inline void clicaBotao(QWidget *janela, const char *botao) {
  QTest::mouseClick(janela->findChild<QToolButton *>(QLatin1String(botao)), Qt::LeftButton);
}

// Runs `acao` on the first visible modal window of type T once the modal loop started by the caller
// runs (after `atrasoMs`).
template <class T> void quandoAbrir(std::function<void(T *)> acao, int atrasoMs = 0) {
  QTimer::singleShot(atrasoMs, [acao] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *janela = qobject_cast<T *>(w); janela && janela->isVisible() && janela->isModal()) {
        acao(janela);
        return;
      }
    qWarning("janela modal não encontrada");
  });
}
