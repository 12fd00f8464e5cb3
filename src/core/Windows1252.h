// Windows-1252 text for the files read by Windows programs (ECF file, accounting exports).
#pragma once

#include <QByteArray>
#include <QString>

// The text in Windows-1252; a character without a Windows-1252 form becomes "?".
QByteArray CodificaWindows1252(const QString &texto);
QString DecodificaWindows1252(const QByteArray &bytes);
