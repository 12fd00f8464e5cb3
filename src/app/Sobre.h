// The about box.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmSobre;
}

class TfrmSobre : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSobre(QWidget *parent = nullptr);
  // Defined in the source file, where Ui::TfrmSobre is complete, so unique_ptr can destroy it.
  ~TfrmSobre() override;

private:
  std::unique_ptr<Ui::TfrmSobre> ui;
};
