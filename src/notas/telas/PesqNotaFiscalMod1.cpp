/*
 * Builds the search filter for model-1 notas from the dialog's fields and leaves running the
 * search to DialogoPesquisaNotas. Typing in any text field, or clicking either type option, calls
 * the base class's btPesquisaClick at once, so the list follows each change without a press of the
 * search button.
 */
#include "notas/telas/PesqNotaFiscalMod1.h"

#include "ui_PesqNotaFiscalMod1.h"

#include <QButtonGroup>
#include <QIntValidator>

TfrmPesqNotaFiscalMod1::TfrmPesqNotaFiscalMod1(const QSqlDatabase &banco, QWidget *parent)
    : DialogoPesquisaNotas(banco, 1, parent), ui(std::make_unique<Ui::TfrmPesqNotaFiscalMod1>()) {
  ui->setupUi(this);
  // Only digits within 0..999999999 are accepted, which fits in an int; an empty field fails toInt
  // in filtro and leaves notaFiscalID unset instead of filtering on 0.
  ui->txtNotaFiscal->setValidator(new QIntValidator(0, 999999999, ui->txtNotaFiscal));
  for (auto *campo : {ui->txtNotaFiscal, ui->txtRazao, ui->txtEmpresa})
    connect(campo, &QLineEdit::textChanged, this, &DialogoPesquisaNotas::btPesquisaClick);
  for (auto *opcao : {ui->rbEntrada, ui->rbSaida})
    connect(opcao, &QAbstractButton::clicked, this, &DialogoPesquisaNotas::btPesquisaClick);
  liga(ui->grdNotas, ui->btPesquisa, ui->btFechar);
}

TfrmPesqNotaFiscalMod1::~TfrmPesqNotaFiscalMod1() = default;

FiltroPesquisaNotas TfrmPesqNotaFiscalMod1::filtro() const {
  FiltroPesquisaNotas f;
  f.modelo = 1;
  f.cliente = ui->txtRazao->text();
  f.empresa = ui->txtEmpresa->text();
  bool ok = false;
  const int numero = ui->txtNotaFiscal->text().toInt(&ok);
  if (ok)
    f.notaFiscalID = numero;
  // With neither option checked, tipo keeps the value FiltroPesquisaNotas starts with.
  if (ui->rbEntrada->isChecked())
    f.tipo = 0;
  else if (ui->rbSaida->isChecked())
    f.tipo = 1;
  return f;
}
