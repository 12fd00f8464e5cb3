/*
 * Starts a transaction on construction and rolls it back in the destructor unless commit
 * succeeded. A failed start or commit keeps the database's text for erro().
 */
#include "core/Transacao.h"

#include <QSqlError>

Transacao::Transacao(QSqlDatabase banco) : m_banco(std::move(banco)) {
  m_iniciada = m_banco.transaction();
  if (!m_iniciada)
    m_erro = m_banco.lastError().text();
}

Transacao::~Transacao() {
  if (m_iniciada && !m_encerrada)
    m_banco.rollback();
}

bool Transacao::commit() {
  if (!m_iniciada || m_encerrada)
    return false;
  if (!m_banco.commit()) {
    m_erro = m_banco.lastError().text();
    return false;
  }
  m_encerrada = true;
  return true;
}
