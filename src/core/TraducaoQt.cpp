#include "core/TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *instalaTraducaoQt(const QString &pasta) {
  const QString origem = pasta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : pasta;
  auto *traducao = new QTranslator(QCoreApplication::instance());
  if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                      origem) ||
      !QCoreApplication::installTranslator(traducao)) {
    delete traducao;
    return nullptr;
  }
  return traducao;
}
