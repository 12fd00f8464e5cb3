/*
 * Builds Dados.db with the program's creation routine inside the object's temporary folder. It
 * then opens a connection on it under a name made unique by a UUID, so several instances can
 * coexist. executa and valor prepare a statement, bind each map key with a ':' prefix, and keep
 * the database's error text for ultimoErro. insereEmpresa and insereECF report through that same
 * field.
 */
#include "BancoTeste.h"

#include "Construtores.h"
#include "core/BancoDados.h"
#include "core/Conexao.h"

#include <QDir>
#include <QSqlError>
#include <QUuid>

BancoTeste::BancoTeste()
    : m_nomeConexao(QStringLiteral("teste-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  // On failure m_erro holds the reason and m_banco is never opened, so ok() reports false.
  if (!criaBanco(arquivo(), &m_erro))
    return;
  m_banco = abreConexao(arquivo(), m_nomeConexao, &m_erro);
}

BancoTeste::~BancoTeste() {
  // The handle is released first, so the named connection is no longer in use when fechaConexao
  // removes it.
  m_banco = QSqlDatabase();
  fechaConexao(m_nomeConexao);
}

QString BancoTeste::arquivo() const { return QDir(m_pasta.path()).filePath(QStringLiteral("Dados.db")); }

bool BancoTeste::executa(const QString &sql, const QVariantMap &valores) {
  QSqlQuery consulta(m_banco);
  consulta.prepare(sql);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    consulta.bindValue(u':' + it.key(), it.value());
  if (!consulta.exec()) {
    m_ultimoErro = consulta.lastError().text();
    return false;
  }
  m_ultimoErro.clear();
  return true;
}

QVariant BancoTeste::valor(const QString &sql, const QVariantMap &valores) {
  QSqlQuery consulta(m_banco);
  consulta.prepare(sql);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    consulta.bindValue(u':' + it.key(), it.value());
  // A query that runs but returns no row also yields an invalid QVariant, with whatever text
  // lastError then holds.
  if (!consulta.exec() || !consulta.next()) {
    m_ultimoErro = consulta.lastError().text();
    return {};
  }
  return consulta.value(0);
}

bool BancoTeste::insereEmpresa(int empresa, const QString &cnpj) {
  // The builder's text, empty on success, becomes both the result and ultimoErro.
  m_ultimoErro = umaEmpresa(empresa).cnpj(cnpj).grava(m_banco);
  return m_ultimoErro.isEmpty();
}

// Raw, because printers of one company here may share a serial number, which the register would take for the same
// printer.
bool BancoTeste::insereECF(int empresa, int ecf) {
  return executa(QStringLiteral("INSERT INTO ECFsEmpresas (EmpresaID, ECFEmpresaID, ECFID, NroSerie, ModoOperacao) "
                                "VALUES (:e, :ecf, 1, 'BE0001', 'A')"),
                 {{QStringLiteral("e"), empresa}, {QStringLiteral("ecf"), ecf}});
}
