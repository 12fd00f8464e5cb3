// A unit of work on a connection: commit() explicitly, rolled back when left without commit.
#pragma once

#include <QSqlDatabase>

class Transacao {
public:
  explicit Transacao(QSqlDatabase banco);
  ~Transacao();
  Transacao(const Transacao &) = delete;
  Transacao &operator=(const Transacao &) = delete;

  bool iniciada() const { return m_iniciada; }
  // Commits; false (with the database's text in erro()) when the commit is refused.
  bool commit();
  QString erro() const { return m_erro; }

private:
  QSqlDatabase m_banco;
  bool m_iniciada = false;
  bool m_encerrada = false;
  QString m_erro;
};
