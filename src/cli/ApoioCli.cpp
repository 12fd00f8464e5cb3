#include "cli/ApoioCli.h"

#include "core/Conexao.h"

#include <QRegularExpression>
#include <QUuid>

std::optional<QDate> leData(const QString &texto) {
  static const QRegularExpression forma(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}\\z"));
  if (!forma.match(texto).hasMatch())
    return std::nullopt;
  const QDate data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
  return data.isValid() ? std::optional<QDate>(data) : std::nullopt;
}

std::optional<int> leCodigo(const QString &texto) {
  static const QRegularExpression forma(QStringLiteral("^\\d{1,9}\\z"));
  if (!forma.match(texto).hasMatch())
    return std::nullopt;
  const int codigo = texto.toInt();
  return codigo > 0 ? std::optional<int>(codigo) : std::nullopt;
}

ConexaoCli::ConexaoCli(const QString &arquivo, const QString &prefixo)
    : m_nome(prefixo + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  m_banco = abreConexao(arquivo, m_nome, &m_erro);
}

ConexaoCli::~ConexaoCli() {
  m_banco = QSqlDatabase();
  fechaConexao(m_nome);
}
