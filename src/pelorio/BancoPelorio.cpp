/*
 * Reads Pelorio's database once at start-up and closes it again. abreBancoPelorio picks the reader
 * from the configured kind. The Firebird reader opens a throwaway named Qt connection, reads
 * ClienteID from Controle's first row into *clienteID, and removes the connection. The Access
 * reader only checks that mdb-export can read Controle; it discards the output and sets no
 * customer number. Any failure comes back as ok false with a text; an unknown kind, or missing
 * Access files, gives ok true.
 */
#include "pelorio/BancoPelorio.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUuid>

namespace {

LinkPelorio falha(const QString &detalhe) { return {false, detalhe}; }

LinkPelorio leFirebird(const ConfigPelorio &config, const Segredos &segredos, qint16 *clienteID) {
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
    return falha(QStringLiteral("O acesso ao Firebird não está instalado (pacote libqt6sql6-ibase)."));
  // -1 lets the driver use its default port when none is configured; a configured port must parse
  // and lie within 1..65535.
  int porta = -1;
  if (!config.porta.isEmpty()) {
    bool numero = false;
    porta = config.porta.toInt(&numero);
    if (!numero || porta <= 0 || porta > 65535)
      return falha(QStringLiteral("A porta do servidor Firebird não é válida: %1").arg(config.porta));
  }
  // A UUID in the name keeps this connection from clashing with any other named connection,
  // including one from an earlier call.
  const QString nome = QStringLiteral("pelorio-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  LinkPelorio resultado;
  {
    QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    banco.setHostName(config.servidor);
    banco.setPort(porta);
    banco.setDatabaseName(config.caminho);
    banco.setUserName(segredos.usuarioFirebirdPelorio);
    banco.setPassword(segredos.senhaFirebirdPelorio);
    // The character set is always UTF8; the role option is added only when a role is configured.
    QString opcoes = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
    if (!segredos.papelFirebirdPelorio.isEmpty())
      opcoes += QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + segredos.papelFirebirdPelorio;
    banco.setConnectOptions(opcoes);
    if (!banco.open()) {
      resultado = falha(banco.lastError().text());
    } else {
      QSqlQuery consulta(banco);
      consulta.setForwardOnly(true);
      if (!consulta.exec(QStringLiteral("SELECT * FROM Controle"))) {
        resultado = falha(consulta.lastError().text());
      } else {
        // The column is looked up by name because SELECT * gives no fixed column order.
        const int coluna = consulta.record().indexOf(QStringLiteral("ClienteID"));
        if (coluna < 0) {
          resultado = falha(QStringLiteral("A tabela Controle não tem a coluna ClienteID."));
        } else if (consulta.next()) {
          bool numero = false;
          const QVariant valor = consulta.value(coluna);
          // A null ClienteID counts as 0. A non-null value must convert to a number and fit
          // qint16, so 40000 is refused; on refusal *clienteID is not written.
          const int id = valor.isNull() ? 0 : valor.toInt(&numero);
          if (!valor.isNull() && (!numero || id < -32768 || id > 32767))
            resultado = falha(QStringLiteral("O número do cliente não é válido: %1").arg(valor.toString()));
          else
            *clienteID = static_cast<qint16>(id);
        } else {
          *clienteID = 0;
        }
      }
      consulta.finish();
    }
    banco.close();
  }
  QSqlDatabase::removeDatabase(nome);
  return resultado;
}

LinkPelorio leAccess(const ConfigPelorio &config, const QString &pastaSistema) {
  const QString grupo = QDir(pastaSistema).filePath(QStringLiteral("vmpl32.dll"));
  const QString arquivo = QDir(config.caminho).filePath(QStringLiteral("Dados.mdb"));
  // A missing workgroup file or data file is not a failure: ok stays true and nothing is read.
  if (!QFileInfo::exists(grupo) || !QFileInfo::exists(arquivo))
    return {};
  const QString programa = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
  if (programa.isEmpty())
    return falha(QStringLiteral("Para ler o banco de dados do Pelorio (Access) instale o programa mdb-export "
                                "(pacote mdbtools)."));
  QProcess processo;
  // Only whether the export succeeds matters, so the table's contents are discarded and only
  // stderr is kept for the message.
  processo.setStandardOutputFile(QProcess::nullDevice());
  processo.start(programa, {arquivo, QStringLiteral("Controle")});
  // The export gets 60 seconds. On timeout the process is killed and waited for, so it has ended
  // before the QProcess object is destroyed.
  if (!processo.waitForFinished(60000)) {
    processo.kill();
    processo.waitForFinished();
    return falha(QStringLiteral("A leitura de %1 não terminou.").arg(arquivo));
  }
  // A crash or a non-zero exit code reports the program's trimmed stderr as the detail.
  if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
    return falha(QString::fromLocal8Bit(processo.readAllStandardError()).trimmed());
  return {};
}

} // namespace

LinkPelorio abreBancoPelorio(const ConfigPelorio &config, const Segredos &segredos, const QString &pastaSistema,
                             qint16 *clienteID) {
  if (config.banco == QLatin1String("Firebird"))
    return leFirebird(config, segredos, clienteID);
  if (config.banco == QLatin1String("MSAccess"))
    return leAccess(config, pastaSistema);
  // Any other database kind returns ok true without touching *clienteID.
  return {};
}
