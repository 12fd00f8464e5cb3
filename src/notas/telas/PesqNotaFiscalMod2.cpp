/*
 * Builds the search filter for model-2 notas from the company, participant and number fields, and
 * leaves running the search to DialogoPesquisaNotas. A change in any of the three fields calls the
 * base class's btPesquisaClick at once; this dialog has no choice of entry or exit type.
 */
#include "notas/telas/PesqNotaFiscalMod2.h"

#include "ui_PesqNotaFiscalMod2.h"

#include <QIntValidator>

TfrmPesqNotaFiscalMod2::TfrmPesqNotaFiscalMod2(const QSqlDatabase &banco, QWidget *parent)
    : DialogoPesquisaNotas(banco, 2, parent), ui(std::make_unique<Ui::TfrmPesqNotaFiscalMod2>()) {
  ui->setupUi(this);
  ui->txtNotaFiscal->setValidator(new QIntValidator(0, 999999999, ui->txtNotaFiscal));
  for (auto *campo : {ui->txtEmpresa, ui->txtCliente, ui->txtNotaFiscal})
    connect(campo, &QLineEdit::textChanged, this, &DialogoPesquisaNotas::btPesquisaClick);
  liga(ui->grdNotas, ui->btPesquisa, ui->btFechar);
}

TfrmPesqNotaFiscalMod2::~TfrmPesqNotaFiscalMod2() = default;

FiltroPesquisaNotas TfrmPesqNotaFiscalMod2::filtro() const {
  FiltroPesquisaNotas f;
  f.modelo = 2;
  f.empresa = ui->txtEmpresa->text();
  f.cliente = ui->txtCliente->text();
  // An empty or unparsable number fails toInt, so no number condition is added and the other
  // fields alone decide the list.
  bool ok = false;
  const int numero = ui->txtNotaFiscal->text().toInt(&ok);
  if (ok)
    f.notaFiscalID = numero;
  return f;
}
