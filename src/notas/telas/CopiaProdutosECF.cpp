/*
 * Copies the items of a cupom fiscal into the open nota. The user types a COO, and copiaItensCupom
 * receives it with the nota's document. If that succeeds, the dialog keeps the count for
 * copiados() and closes accepted. If it fails, the error is shown and the dialog stays open.
 */
#include "notas/telas/CopiaProdutosECF.h"

#include "core/telas/Mensagem.h"
#include "notas/ItensNota.h"
#include "ui_CopiaProdutosECF.h"

#include <QIntValidator>

TfrmCopiaProdutosECF::TfrmCopiaProdutosECF(const QSqlDatabase &banco, DocumentoNota &documento, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmCopiaProdutosECF>()), m_banco(banco), m_documento(documento) {
  ui->setupUi(this);
  // The validator accepts 0 to 999999. On leaving the field, a typed number is padded to six
  // digits ("123" becomes "000123"); an empty field stays empty.
  ui->txtCOO->setValidator(new QIntValidator(0, 999999, ui->txtCOO));
  connect(ui->txtCOO, &QLineEdit::editingFinished, this, [this] {
    if (!ui->txtCOO->text().isEmpty())
      ui->txtCOO->setText(QStringLiteral("%1").arg(ui->txtCOO->text().toInt(), 6, 10, QLatin1Char('0')));
  });
  connect(ui->btnGravar, &QAbstractButton::clicked, this, &TfrmCopiaProdutosECF::btnGravarClick);
  connect(ui->btnCancelar, &QAbstractButton::clicked, this, &QDialog::reject);
}

TfrmCopiaProdutosECF::~TfrmCopiaProdutosECF() = default;

void TfrmCopiaProdutosECF::btnGravarClick() {
  QString erro;
  // An empty or unreadable COO reaches copiaItensCupom as 0, since toLongLong returns 0 on
  // failure.
  const auto copiados = copiaItensCupom(m_banco, m_documento, ui->txtCOO->text().toLongLong(), &erro);
  if (!copiados) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  m_copiados = *copiados;
  accept();
}
