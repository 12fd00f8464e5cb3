/*
 * Helpers for the CLI commands: strict parsers that match a fixed pattern before converting, a
 * connection holder giving each command its own uniquely named database connection, an
 * interlocutor that takes default answers unattended, and printers that turn refusals and outcomes
 * into text plus an exit status.
 */
#include "cli/ApoioCli.h"

#include "core/Conexao.h"

#include <QRegularExpression>
#include <QTextStream>
#include <QUuid>

std::optional<QDate> leData(const QString &texto) {
  // The pattern demands two, two and four digits; fromString then rejects impossible days, so a
  // 31st of February passes the pattern but yields nothing.
  static const QRegularExpression forma(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}\\z"));
  if (!forma.match(texto).hasMatch())
    return std::nullopt;
  const QDate data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
  return data.isValid() ? std::optional<QDate>(data) : std::nullopt;
}

std::optional<int> leCodigo(const QString &texto) {
  // At most nine digits keeps toInt inside int range, 999999999 being the largest; "0" or "000"
  // match the pattern but are refused by the zero check.
  static const QRegularExpression forma(QStringLiteral("^\\d{1,9}\\z"));
  if (!forma.match(texto).hasMatch())
    return std::nullopt;
  const int codigo = texto.toInt();
  return codigo > 0 ? std::optional<int>(codigo) : std::nullopt;
}

int destinoNaoIndicado(const QString &opcao, bool pasta) {
  return usoCli(pasta ? QStringLiteral("A pasta de saída não foi indicada em %1.").arg(opcao)
                      : QStringLiteral("O arquivo de saída não foi indicado em %1.").arg(opcao));
}

ConexaoCli::ConexaoCli(const QString &arquivo, const QString &prefixo)
    : m_nome(prefixo + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  m_banco = abreConexao(arquivo, m_nome, &m_erro);
}

ConexaoCli::~ConexaoCli() {
  // The handle is released before the name is closed, so this object no longer holds the
  // connection at that point.
  m_banco = QSqlDatabase();
  fechaConexao(m_nome);
}

Botao InterlocutorCli::pergunta(const Pergunta &pergunta) {
  QTextStream(stderr) << pergunta.titulo << ": " << pergunta.texto << Qt::endl;
  return respostaPadrao(pergunta);
}

QString InterlocutorCli::escolheArquivo(const PedidoArquivo &) { return {}; }

int imprimeRecusa(const Recusa &recusa) {
  QTextStream(stderr) << recusa.mensagem << Qt::endl;
  return SaidaRecusa;
}

int imprimeDesfecho(const Resultado<Aviso> &desfecho) {
  if (desfecho) {
    QTextStream(stdout) << desfecho->texto << Qt::endl;
    return SaidaSucesso;
  }
  if (desfecho.recusa().icone == Icone::Erro)
    return imprimeRecusa(desfecho.recusa());
  QTextStream(stdout) << desfecho.recusa().mensagem << Qt::endl;
  return SaidaRecusa;
}
