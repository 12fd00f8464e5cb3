/*
 * Builds a frameless splash dialog showing the splash SVG over a white background inside a
 * thin-bordered label. A single-shot timer accepts the dialog one second after construction, so a
 * caller's exec() returns by itself.
 */
#include "app/Splash.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  QSvgRenderer figura(QStringLiteral(":/imagens/splash.svg"));
  // The pixmap takes the SVG's own default size; filling it white first gives the drawing an
  // opaque background.
  QPixmap imagem(figura.defaultSize());
  imagem.fill(Qt::white);
  QPainter pintor(&imagem);
  figura.render(&pintor);
  pintor.end();
  auto *painel = new QLabel(this);
  painel->setObjectName(QStringLiteral("imgSplash"));
  painel->setPixmap(imagem);
  painel->setStyleSheet(QStringLiteral("background: white; border: 1px solid #1d4b6e;"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(painel);
  auto *relogio = new QTimer(this);
  relogio->setObjectName(QStringLiteral("tmrSplash"));
  relogio->setSingleShot(true);
  relogio->setInterval(1000);
  connect(relogio, &QTimer::timeout, this, &QDialog::accept);
  relogio->start();
}
