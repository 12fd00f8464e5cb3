// The busy cursor while a screen works: set on construction, put back by restaura() or at the end of the
// scope, however the work ends.
#pragma once

#include <QCursor>
#include <QGuiApplication>

class CursorOcupado {
public:
  CursorOcupado() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CursorOcupado() { restaura(); }
  CursorOcupado(const CursorOcupado &) = delete;
  CursorOcupado &operator=(const CursorOcupado &) = delete;

  void restaura() {
    if (m_ativo)
      QGuiApplication::restoreOverrideCursor();
    m_ativo = false;
  }

private:
  bool m_ativo = true;
};
