// quarela-cli: the headless tool for accounting offices that automate their monthly files.
#include "cli/Comandos.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <memory>

int main(int argc, char *argv[]) {
  // The reports paint their pages, which takes a GUI application; it never needs a display (offscreen unless
  // QT_QPA_PLATFORM says otherwise). Every other command runs without one.
  std::unique_ptr<QCoreApplication> app;
  if (argc > 1 && qstrcmp(argv[1], "relatorio") == 0) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  return executaComando(app->arguments().mid(1));
}
