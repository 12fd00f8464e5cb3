#include "core/FuncoesSQLite.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

namespace {

QString dobra(const QString &texto) { return texto.toCaseFolded(); }

// Matches the class that starts at padrao[i] == '['; on return i is past the closing ']'.
// Returns nullopt when the bracket has no closing ']' (then it is a plain character).
std::optional<bool> casaClasse(const QString &padrao, qsizetype &i, QChar c) {
  qsizetype j = i + 1;
  bool nega = false;
  if (j < padrao.size() && padrao[j] == u'!') {
    nega = true;
    ++j;
  }
  const qsizetype inicio = j;
  bool achou = false;
  while (j < padrao.size() && (padrao[j] != u']' || j == inicio)) {
    if (j + 2 < padrao.size() && padrao[j + 1] == u'-' && padrao[j + 2] != u']') {
      if (padrao[j] <= c && c <= padrao[j + 2])
        achou = true;
      j += 3;
    } else {
      if (padrao[j] == c)
        achou = true;
      ++j;
    }
  }
  if (j >= padrao.size())
    return std::nullopt;
  i = j + 1;
  return achou != nega;
}

bool casa(const QString &padrao, const QString &texto, QChar escape) {
  qsizetype p = 0, t = 0;
  qsizetype estrelaP = -1, estrelaT = 0;
  while (t < texto.size()) {
    if (p < padrao.size()) {
      const QChar c = padrao[p];
      if (c == u'%') {
        estrelaP = ++p;
        estrelaT = t;
        continue;
      }
      if (c == u'_') {
        ++p;
        ++t;
        continue;
      }
      if (!escape.isNull() && c == escape && p + 1 < padrao.size()) {
        if (padrao[p + 1] == texto[t]) {
          p += 2;
          ++t;
          continue;
        }
      } else if (c == u'[') {
        qsizetype q = p;
        const auto resultado = casaClasse(padrao, q, texto[t]);
        if (resultado && *resultado) {
          p = q;
          ++t;
          continue;
        }
        if (!resultado && texto[t] == u'[') {
          ++p;
          ++t;
          continue;
        }
      } else if (c == texto[t]) {
        ++p;
        ++t;
        continue;
      }
    }
    if (estrelaP < 0)
      return false;
    p = estrelaP;
    t = ++estrelaT;
  }
  while (p < padrao.size() && padrao[p] == u'%')
    ++p;
  return p == padrao.size();
}

QString textoDe(sqlite3_value *valor) {
  const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(valor));
  return bytes ? QString::fromUtf8(bytes, sqlite3_value_bytes(valor)) : QString();
}

void funcaoLike(sqlite3_context *contexto, int argc, sqlite3_value **argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(contexto);
    return;
  }
  QChar escape;
  if (argc == 3) {
    const QString e = textoDe(argv[2]);
    if (e.size() != 1) {
      sqlite3_result_error(contexto, "ESCAPE expression must be a single character", -1);
      return;
    }
    escape = e[0];
  }
  // like(X, Y) is "Y LIKE X". The pattern is the same on every row of a statement: it is folded once and kept
  // with the statement.
  QString padrao;
  if (const auto *guardado = static_cast<const QString *>(sqlite3_get_auxdata(contexto, 0))) {
    padrao = *guardado;
  } else {
    padrao = dobra(textoDe(argv[0]));
    sqlite3_set_auxdata(contexto, 0, new QString(padrao), [](void *p) { delete static_cast<QString *>(p); });
  }
  sqlite3_result_int(contexto,
                     casa(padrao, dobra(textoDe(argv[1])), escape.isNull() ? escape : escape.toCaseFolded()) ? 1 : 0);
}

// dobra(X): the folded form of a name kept beside it for searches by its start.
void funcaoDobra(sqlite3_context *contexto, int, sqlite3_value **argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(contexto);
    return;
  }
  const QByteArray dobrado = dobra(textoDe(argv[0])).toUtf8();
  sqlite3_result_text(contexto, dobrado.constData(), int(dobrado.size()), SQLITE_TRANSIENT);
}

// PTBR_NOCASE orders as a Brazilian dictionary (ICU's pt_BR collation at the secondary strength: letters first,
// then accents, case ignored: "abacate", "ÁLCOOL EM GEL", "álcool líquido", "BANANA"). Two texts the dictionary
// ranks equal fall back to their case-folded code units, so the collation stays a total order and calls equal
// exactly the texts that differ only by case, as the connection's LIKE does. Each connection has its own
// collator, used only by that connection's statements.
int comparaSemCaixa(void *colacao, int tamanhoA, const void *a, int tamanhoB, const void *b) {
  UErrorCode estado = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator *>(colacao), static_cast<const char *>(a), tamanhoA,
                                              static_cast<const char *>(b), tamanhoB, &estado);
  if (U_SUCCESS(estado) && r != UCOL_EQUAL)
    return r == UCOL_LESS ? -1 : 1;
  const QString ta = QString::fromUtf8(static_cast<const char *>(a), tamanhoA);
  const QString tb = QString::fromUtf8(static_cast<const char *>(b), tamanhoB);
  const int c = ta.compare(tb, Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ordem(X): X's order key, a BLOB whose bytes sort as PTBR_NOCASE orders the texts: the collator's version (4
// bytes), ICU's sort key (ended by its 0 byte) and the case-folded text, the collation's tie-break.
void funcaoOrdem(sqlite3_context *contexto, int, sqlite3_value **argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(contexto);
    return;
  }
  const auto *colacao = static_cast<const UCollator *>(sqlite3_user_data(contexto));
  const QString texto = textoDe(argv[0]);
  const auto *utf16 = reinterpret_cast<const UChar *>(texto.utf16());
  UVersionInfo versao;
  ucol_getVersion(colacao, versao);
  QByteArray chave(reinterpret_cast<const char *>(versao), U_MAX_VERSION_LENGTH);
  const int tamanho = ucol_getSortKey(colacao, utf16, int(texto.size()), nullptr, 0);
  chave.resize(U_MAX_VERSION_LENGTH + tamanho);
  ucol_getSortKey(colacao, utf16, int(texto.size()), reinterpret_cast<uint8_t *>(chave.data() + U_MAX_VERSION_LENGTH),
                  tamanho);
  chave += dobra(texto).toUtf8();
  sqlite3_result_blob(contexto, chave.constData(), int(chave.size()), SQLITE_TRANSIENT);
}

// versaoOrdem(): the version that starts every order key this connection makes.
void funcaoVersaoOrdem(sqlite3_context *contexto, int, sqlite3_value **) {
  UVersionInfo versao;
  ucol_getVersion(static_cast<const UCollator *>(sqlite3_user_data(contexto)), versao);
  sqlite3_result_blob(contexto, versao, U_MAX_VERSION_LENGTH, SQLITE_TRANSIENT);
}

UCollator *abreColacao() {
  UErrorCode estado = U_ZERO_ERROR;
  UCollator *colacao = ucol_open("pt_BR", &estado);
  if (U_FAILURE(estado))
    return nullptr;
  ucol_setStrength(colacao, UCOL_SECONDARY);
  return colacao;
}

} // namespace

bool ComparaLike(const QString &padrao, const QString &texto, QChar escape) {
  return casa(dobra(padrao), dobra(texto), escape.isNull() ? escape : escape.toCaseFolded());
}

bool registraFuncoesSQLite(sqlite3 *banco) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  UCollator *colacao = abreColacao();
  if (!colacao)
    return false;
  // From here on SQLite closes the collator with the connection; when registering fails it does not.
  if (sqlite3_create_collation_v2(banco, "PTBR_NOCASE", SQLITE_UTF8, colacao, comparaSemCaixa,
                                  [](void *c) { ucol_close(static_cast<UCollator *>(c)); }) != SQLITE_OK) {
    ucol_close(colacao);
    return false;
  }
  return sqlite3_create_function_v2(banco, "like", 2, flags, nullptr, funcaoLike, nullptr, nullptr, nullptr) ==
             SQLITE_OK &&
         sqlite3_create_function_v2(banco, "like", 3, flags, nullptr, funcaoLike, nullptr, nullptr, nullptr) ==
             SQLITE_OK &&
         sqlite3_create_function_v2(banco, "dobra", 1, flags, nullptr, funcaoDobra, nullptr, nullptr, nullptr) ==
             SQLITE_OK &&
         sqlite3_create_function_v2(banco, "ordem", 1, flags, colacao, funcaoOrdem, nullptr, nullptr, nullptr) ==
             SQLITE_OK &&
         sqlite3_create_function_v2(banco, "versaoOrdem", 0, flags, colacao, funcaoVersaoOrdem, nullptr, nullptr,
                                    nullptr) == SQLITE_OK;
}
