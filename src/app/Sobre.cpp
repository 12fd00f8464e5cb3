/*
 * Fills the about dialog built from its designer form: the logo drawn from the SVG resource at
 * 280×200, and the program's title set bold and two points larger.
 */
#include "app/Sobre.h"

#include "app/Principal.h"
#include "ui_Sobre.h"

#include <QIcon>

TfrmSobre::TfrmSobre(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmSobre>()) {
  ui->setupUi(this);
  ui->imgLogo->setPixmap(QIcon(QStringLiteral(":/imagens/fundo.svg")).pixmap(QSize(280, 200)));
  ui->lblPrograma->setText(TfrmPrincipal::tituloPrograma());
  QFont fonte = ui->lblPrograma->font();
  fonte.setBold(true);
  fonte.setPointSize(fonte.pointSize() + 2);
  ui->lblPrograma->setFont(fonte);
}

TfrmSobre::~TfrmSobre() = default;
