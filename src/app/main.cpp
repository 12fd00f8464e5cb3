// The desktop program.
#include "app/Principal.h"
#include "core/DialogosPadrao.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  instalaDialogosPadrao();
  TfrmPrincipal principal;
  principal.showMaximized();
  return app.exec();
}
