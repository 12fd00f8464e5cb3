/*
 * Converts between QString and Windows-1252 bytes through one codec looked up once and shared by
 * both directions; encoding writes no byte-order header.
 */
#include "core/Windows1252.h"

#include <QTextCodec>

namespace {
QTextCodec *codec() {
  static QTextCodec *const c = QTextCodec::codecForName("windows-1252");
  Q_ASSERT(c);
  return c;
}
} // namespace

QByteArray CodificaWindows1252(const QString &texto) {
  QTextCodec::ConverterState estado(QTextCodec::IgnoreHeader);
  estado.invalidChars = 0;
  QByteArray bytes = codec()->fromUnicode(texto.constData(), int(texto.size()), &estado);
  return bytes;
}

QString DecodificaWindows1252(const QByteArray &bytes) { return codec()->toUnicode(bytes); }
