/*
 * Turns name=value texts into xdg-email arguments: options for the subject, the body and the
 * numbered attachments, then a single mailto: argument for the recipient.
 */
#include "email/Email.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

QStringList argumentosEmail(const QStringList &lista) {
  QHash<QString, QString> valores;
  for (const QString &item : lista) {
    const qsizetype igual = item.indexOf(u'=');
    // The name needs at least one character before "="; it is trimmed and lowercased and the value
    // kept as is. Example: " To =a@b" gives "to" → "a@b". A repeated name keeps its last value.
    if (igual > 0)
      valores.insert(item.left(igual).trimmed().toLower(), item.mid(igual + 1));
  }
  QStringList argumentos{QStringLiteral("--utf8")};
  if (valores.contains(QStringLiteral("subject")))
    argumentos << QStringLiteral("--subject") << valores.value(QStringLiteral("subject"));
  if (valores.contains(QStringLiteral("body")))
    argumentos << QStringLiteral("--body") << valores.value(QStringLiteral("body"));
  // Numbering stops at the first gap: attachment0 and attachment2 send only attachment0.
  for (int i = 0;; ++i) {
    const QString nome = QStringLiteral("attachment%1").arg(i);
    if (!valores.contains(nome))
      break;
    argumentos << QStringLiteral("--attach") << QFileInfo(valores.value(nome)).absoluteFilePath();
  }
  // Without a recipient the mail program opens its message with the "To" field empty.
  const QString para = valores.value(QStringLiteral("to")).trimmed();
  // "@" and "+" stay as typed and the rest is percent-encoded; for example, "a b@x" becomes
  // "a%20b@x".
  argumentos << QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(para, "@+"));
  return argumentos;
}
