// The company panel of the ECF screens: the chosen company's name on its button and its address, city,
// telephone, CNPJ and state registration below.
#pragma once

class QAbstractButton;
class QComboBox;
class QLabel;
class QSqlQueryModel;

struct PainelEmpresaECF {
  QAbstractButton *botao;
  QLabel *endereco;
  QLabel *cidade;
  QLabel *fone;
  QLabel *cnpj;
  QLabel *inscEstadual;
};

// Shows the company of `empresas` whose EmpresaID is `empresa`; with none, the panel is cleared.
void mostraEmpresaECF(const PainelEmpresaECF &painel, const QSqlQueryModel &empresas, int empresa);
// "Clique aqui para selecionar a empresa" and empty labels.
void limpaEmpresaECF(const PainelEmpresaECF &painel);

// The printer list of the ECF screens, refilled: never narrower than its longest entry, so that the printer's
// serial at the end of each shows whole, nor narrower than `caracteres` characters.
void larguraListaECFs(QComboBox *lista, int caracteres);
