// quarela-cli: the headless tool for accounting offices that automate their monthly files.
#include "cli/Comandos.h"

#include <QCoreApplication>
#include <QLocale>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  return executaComando(app.arguments().mid(1));
}
