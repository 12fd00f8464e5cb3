// A fresh Dados.db in a temporary folder, built by the program's own code, with a connection open.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariantMap>

class BancoTeste {
public:
  BancoTeste();
  ~BancoTeste();
  BancoTeste(const BancoTeste &) = delete;
  BancoTeste &operator=(const BancoTeste &) = delete;

  bool ok() const { return m_banco.isOpen(); }
  QString erro() const { return m_erro; }
  QString pasta() const { return m_pasta.path(); }
  QString arquivo() const;
  QSqlDatabase &banco() { return m_banco; }

  // Runs a statement with named values; false with the database's text in ultimoErro().
  bool executa(const QString &sql, const QVariantMap &valores = {});
  // The first column of the first row of a query.
  QVariant valor(const QString &sql, const QVariantMap &valores = {});
  QString ultimoErro() const { return m_ultimoErro; }

  // umaEmpresa(empresa) with that CNPJ (Construtores.h); a printer of model 1, serial number BE0001, mode A.
  bool insereEmpresa(int empresa, const QString &cnpj = QStringLiteral("11.222.333/0001-81"));
  bool insereECF(int empresa, int ecf);

private:
  QTemporaryDir m_pasta;
  QString m_nomeConexao;
  QSqlDatabase m_banco;
  QString m_erro;
  QString m_ultimoErro;
};
