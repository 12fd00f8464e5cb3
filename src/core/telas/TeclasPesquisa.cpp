/*
 * Adds one key filter to a search dialog, sending Up and Down from its filter entries to the grid
 * and accepting the dialog on Enter. The filter is a child of the dialog, so the dialog deletes
 * it. Only the line edits that exist when teclasPesquisa is called are filtered.
 */
#include "core/telas/TeclasPesquisa.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class FiltroTeclasPesquisa : public QObject {
public:
  FiltroTeclasPesquisa(QDialog *dialogo, QAbstractItemView *grade)
      : QObject(dialogo), m_dialogo(dialogo), m_grade(grade) {
    // Line edits inside the grid, or inside combo boxes and spin boxes, are skipped, since those
    // widgets use the arrows and Enter themselves.
    for (QLineEdit *filtro : dialogo->findChildren<QLineEdit *>())
      if (!grade->isAncestorOf(filtro) && !qobject_cast<QComboBox *>(filtro->parentWidget()) &&
          !qobject_cast<QAbstractSpinBox *>(filtro->parentWidget()))
        filtro->installEventFilter(this);
  }

  bool eventFilter(QObject *, QEvent *evento) override {
    if (evento->type() != QEvent::KeyPress)
      return false;
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    // Any modifier other than the keypad one lets the key pass, so Shift+Down keeps its meaning in
    // the entry.
    if ((tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    switch (tecla->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // The grid moves its own cursor, fetching the next rows of a long list as it goes.
      QKeyEvent copia(QEvent::KeyPress, tecla->key(), Qt::NoModifier);
      QCoreApplication::sendEvent(m_grade, &copia);
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With no current row, Enter is left to the entry and the dialog.
      if (!m_grade->currentIndex().isValid())
        return false;
      m_dialogo->accept();
      return true;
    default:
      return false;
    }
  }

private:
  QDialog *m_dialogo;
  QAbstractItemView *m_grade;
};

} // namespace

void teclasPesquisa(QDialog *dialogo, QAbstractItemView *grade) { new FiltroTeclasPesquisa(dialogo, grade); }
