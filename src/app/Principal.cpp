#include "app/Principal.h"

#include "Versao.h"
#include "ui_Principal.h"

TfrmPrincipal::TfrmPrincipal(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TfrmPrincipal>()) {
  ui->setupUi(this);
  setWindowTitle(tituloPrograma());
}

TfrmPrincipal::~TfrmPrincipal() = default;

QString TfrmPrincipal::tituloPrograma() {
  return QStringLiteral("Velmora® Quarela v.") + QStringLiteral(QUARELA_VERSAO);
}
