// A search's results shown at once and read to their end a page at a time while the screen stays free: the
// first page comes with the query, the rest from the event loop, so the query soon ends and holds no read lock
// on the database while the dialog stays open.
#pragma once

#include <QObject>
#include <QSqlQueryModel>
#include <QTimer>

class CargaGradual {
public:
  CargaGradual(QSqlQueryModel &modelo, QObject *dono) : m_modelo(modelo) {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, dono, [this] {
      if (m_modelo.canFetchMore())
        m_modelo.fetchMore();
      else
        m_timer.stop();
    });
  }
  // Call after each new query of the model.
  void inicia() { m_timer.start(); }

private:
  QSqlQueryModel &m_modelo;
  QTimer m_timer;
};
