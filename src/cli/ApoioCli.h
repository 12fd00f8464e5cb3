// Pieces the file-writing commands of quarela-cli share.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A date written dd/mm/aaaa; nothing when the text is another shape or no real day.
std::optional<QDate> leData(const QString &texto);
// A code of 1 to 9 digits greater than zero.
std::optional<int> leCodigo(const QString &texto);

// Opens Dados.db under its own connection name (`prefixo` + a unique suffix) and closes it when the command ends.
class ConexaoCli {
public:
  ConexaoCli(const QString &arquivo, const QString &prefixo);
  ~ConexaoCli();
  ConexaoCli(const ConexaoCli &) = delete;
  ConexaoCli &operator=(const ConexaoCli &) = delete;
  QSqlDatabase &banco() { return m_banco; }
  QString erro() const { return m_erro; }

private:
  QString m_nome;
  QSqlDatabase m_banco;
  QString m_erro;
};
