/*
 * Installs Qt's own Brazilian Portuguese translation and, on top of it, a small in-code translator
 * for the kinds of entry in the file chooser. The loaded qtbase translator is parented to the
 * application and the extra one is parented to it, so both live as long as the application.
 */
#include "core/TraducaoQt.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's texts that qtbase_pt_BR leaves in English: the kinds of entry of the file chooser's list ("Folder").
class TraducoesComplementares : public QTranslator {
public:
  using QTranslator::QTranslator;
  // Answers only in the two icon-provider contexts. Anything else returns an empty string, so Qt
  // falls through to the translators installed before this one.
  QString translate(const char *contexto, const char *texto, const char * = nullptr, int = -1) const override {
    static const QHash<QByteArray, QString> provedorIcones{
        {"Folder", QStringLiteral("Pasta")},         {"File Folder", QStringLiteral("Pasta")},
        {"Drive", QStringLiteral("Unidade")},        {"File", QStringLiteral("Arquivo")},
        {"Shortcut", QStringLiteral("Atalho")},      {"Alias", QStringLiteral("Atalho")},
        {"Unknown", QStringLiteral("Desconhecido")}, {"%1 File", QStringLiteral("Arquivo %1")}};
    // An unknown text inside those contexts also gives an empty string, through QHash::value's
    // default.
    if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0 && qstrcmp(contexto, "QFileIconProvider") != 0)
      return {};
    return provedorIcones.value(QByteArray(texto));
  }
  bool isEmpty() const override { return false; }
};

} // namespace

QTranslator *instalaTraducaoQt(const QString &pasta) {
  const QString origem = pasta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : pasta;
  auto *traducao = new QTranslator(QCoreApplication::instance());
  if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                      origem) ||
      !QCoreApplication::installTranslator(traducao)) {
    // A failed load or install deletes the translator and installs nothing else, so Qt's texts
    // stay in English.
    delete traducao;
    return nullptr;
  }
  // Installed after qtbase, so asked first; it goes with it.
  QCoreApplication::installTranslator(new TraducoesComplementares(traducao));
  return traducao;
}
