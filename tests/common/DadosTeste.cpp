/*
 * Prepares a program folder the way a real start would. It writes the given Quarela.conf, creates
 * Dados.db, builds TdmDados on the folder's paths and runs its start with a test interlocutor. Any
 * failing step ends the constructor early with ok() false. A failed configuration write leaves the
 * error text empty, while the database creation and the start's refusal fill it.
 */
#include "DadosTeste.h"

#include "InterlocutorTeste.h"
#include "core/BancoDados.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

DadosTeste::DadosTeste(const QByteArray &configuracao) {
  QFile conf(QDir(m_pasta.path()).filePath(QStringLiteral("Quarela.conf")));
  if (!conf.open(QIODevice::WriteOnly) || conf.write(configuracao) < 0)
    return;
  conf.close();
  if (!criaBanco(QDir(m_pasta.path()).filePath(QStringLiteral("Dados.db")), &m_erro))
    return;
  m_dados = std::make_unique<TdmDados>(caminhos());
  InterlocutorTeste interlocutor;
  // The callback passed to iniciar answers false for every path it receives, and the interlocutor
  // gives default answers to every question.
  const auto inicio = m_dados->iniciar([](TCaminho) { return false; }, interlocutor);
  m_ok = inicio.ok();
  if (!inicio)
    m_erro = inicio.recusa().mensagem;
}

DadosTeste::~DadosTeste() = default;

Caminhos DadosTeste::caminhos() const {
  return {m_pasta.path(), QDir(m_pasta.path()).filePath(QStringLiteral("Quarela.conf")),
          QDir(m_pasta.path()).filePath(QStringLiteral("velmora.conf"))};
}

bool DadosTeste::executa(const QString &sql) {
  QSqlQuery consulta(m_dados->conPrincipal);
  if (!consulta.exec(sql)) {
    m_erro = consulta.lastError().text();
    return false;
  }
  return true;
}
