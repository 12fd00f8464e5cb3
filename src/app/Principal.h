// The main window: the group bar and the area that holds every child screen.
#pragma once

#include <QMainWindow>
#include <memory>

namespace Ui {
class TfrmPrincipal;
}

class TfrmPrincipal : public QMainWindow {
  Q_OBJECT
public:
  explicit TfrmPrincipal(QWidget *parent = nullptr);
  ~TfrmPrincipal() override;

  // "Velmora® Quarela v." followed by the file version.
  static QString tituloPrograma();

private:
  std::unique_ptr<Ui::TfrmPrincipal> ui;
};
