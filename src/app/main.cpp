// The desktop program.
#include "app/Principal.h"
#include "app/Splash.h"
#include "core/Dados.h"
#include "core/telas/ConfigBD.h"
#include "core/telas/DialogosPadrao.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quarela"));
  instalaDialogosPadrao();
  TdmDados dmDados(caminhosPadrao());
  const QString arquivoConfig = dmDados.caminhos().arquivoConfigPrograma;
  if (!dmDados.iniciar([&](TCaminho modo) { return TformConfigBD::abre(modo, arquivoConfig); }))
    return 1;
  TfrmPrincipal frmPrincipal(dmDados);
  frmPrincipal.showMaximized();
  {
    TfrmSplash splash(&frmPrincipal);
    splash.exec();
  }
  return app.exec();
}
