/*
 * Loads TabelaIBPT from its one-statement-per-line text form. Each line must match a fixed
 * pattern, and its five captured values are bound to a prepared INSERT, so no line is ever run as
 * SQL. The count of rows inserted is returned.
 */
#include "ibpt/IBPT.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

int carregaIBPT(QSqlDatabase &banco, const QByteArray &conteudo, const QString &nomeArquivo, QString *erro) {
  static const QRegularExpression forma(QStringLiteral(
      R"(^INSERT INTO TabelaIBPT VALUES\((\d{4,9}),(NULL|\d{2}),([012]),(\d{1,3}\.\d{2}),(\d{1,3}\.\d{2})\)$)"));
  QSqlQuery insere(banco);
  if (!insere.prepare(QStringLiteral("INSERT INTO TabelaIBPT (Codigo, EX, tabela, aliqNac, aliqImp) "
                                     "VALUES (?, ?, ?, ?, ?)"))) {
    *erro = insere.lastError().text();
    return -1;
  }
  // The text is split only on "\r\n", so a file with bare line feeds is read as a single line and
  // fails the pattern.
  const QString texto = QString::fromLatin1(conteudo);
  const auto linhas = texto.split(QStringLiteral("\r\n"));
  int inseridas = 0;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const QString &linha = linhas[i];
    // Only the empty piece after the last line end is skipped; an empty line anywhere else fails
    // as invalid.
    if (linha.isEmpty() && i == linhas.size() - 1)
      break; // a line end after the last line
    const auto casamento = forma.match(linha);
    if (!casamento.hasMatch()) {
      *erro = QStringLiteral("Linha %1 do arquivo %2 inválida: %3").arg(i + 1).arg(nomeArquivo, linha.left(120));
      return -1;
    }
    insere.addBindValue(casamento.captured(1));
    // The literal NULL becomes a null string value, not the text "NULL".
    insere.addBindValue(casamento.captured(2) == u"NULL" ? QVariant(QMetaType(QMetaType::QString))
                                                         : QVariant(casamento.captured(2)));
    insere.addBindValue(casamento.captured(3).toInt());
    insere.addBindValue(casamento.captured(4).toDouble());
    insere.addBindValue(casamento.captured(5).toDouble());
    if (!insere.exec()) {
      *erro = insere.lastError().text();
      return -1;
    }
    ++inseridas;
  }
  return inseridas;
}
