// The connection's own SQL: a LIKE that folds case by Unicode rules and understands bracket
// classes ("s[AÁÀÂÄÃ]o%"), and the collation PTBR_NOCASE for lists and lookups by name.
#pragma once

#include <QString>

struct sqlite3;

// True when `texto` matches the LIKE pattern: % any run, _ one character, [abc] / [a-c] / [!abc]
// a class; letters compared without regard to case, accented capitals included.
bool ComparaLike(const QString &padrao, const QString &texto, QChar escape = QChar());

// Registers like(), dobra() (the folded form kept for searches by the start of a name), PTBR_NOCASE, ordem() (a
// name's order key: its bytes sort as PTBR_NOCASE orders the names), versaoOrdem() and the other functions on the
// connection. PTBR_NOCASE orders names as a Brazilian dictionary (ICU's pt_BR collation,
// case ignored) and calls equal the texts that differ only by case. Returns false on failure.
bool registraFuncoesSQLite(sqlite3 *banco);
