// What the two nota entry screens share: the values shown in and read from their fields, the fields bound to
// the nota, the issuing company's block, the recipient looked up by its CPF/CNPJ or postal code or chosen with
// F2, the municipality, product and CFOP searches and the product register offered for an unknown code.
#pragma once

#include "core/Dados.h"
#include "core/Dinheiro.h"
#include "internet/telas/ConsultaCEP.h"
#include "notas/NotaFiscal.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <functional>
#include <optional>

class CampoTipado;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TelaRegistro;

// The field texts of a nota: amounts "###,###,###,###0.00", dates dd/MM/yyyy, rates "0.00".
QString mostraDinheiro(const std::optional<Dinheiro> &valor);
std::optional<Dinheiro> leDinheiro(const QString &texto);
// A typed decimal as the stored floating-point value of its shortest decimal form; nullopt when empty or invalid.
std::optional<double> leDecimal(const QString &texto);
QString mostraData(const QDate &data);
QDate leData(const QString &texto);
QString mostraPercentual(double valor);

// The controls of the company block and of the recipient, by the names both screens give them.
struct ControlesNota {
  QLabel *imgLogotipo;
  QPushButton *btnEscolheEmpresa;
  QLabel *lblEndereco;
  QLabel *lblCidade;
  QLabel *lblFone;
  QLabel *lblCNPJ;
  QLabel *lblInscEstadual;
  QLineEdit *txtNome;
  QLineEdit *txtCNPJCPF;
  QLineEdit *txtCEP;
  QLineEdit *txtEndereco;
  QLineEdit *txtNumero;
  QLineEdit *txtBairro;
  QLineEdit *txtMunicipio;
  QLineEdit *txtUF;
  QLineEdit *txtComplemento;
  QLineEdit *txtFone;
  QLineEdit *txtInscEstadual;
};

// The controls of a screen whose form names them as above.
template <class Formulario> ControlesNota controlesNota(const Formulario &ui) {
  return {ui.imgLogotipo,    ui.btnEscolheEmpresa, ui.lblEndereco,    ui.lblCidade,    ui.lblFone,
          ui.lblCNPJ,        ui.lblInscEstadual,   ui.txtNome,        ui.txtCNPJCPF,   ui.txtCEP,
          ui.txtEndereco,    ui.txtNumero,         ui.txtBairro,      ui.txtMunicipio, ui.txtUF,
          ui.txtComplemento, ui.txtFone,           ui.txtInscEstadual};
}

class PartesNota {
public:
  // Where the two models differ.
  struct Regras {
    bool codigoNoBotao = true;     // the company button shows "code - name" (model 1) or the name alone
    bool cepDoParticipante = true; // the CPF/CNPJ lookup fills the CEP too
    bool ofereceCadastro = true;   // an unknown CPF/CNPJ offers the people register (with the parameter on)
  };
  // `paraEditar` puts a browsed nota into editing (true when it is now being edited); `mostraCampos` shows
  // the whole nota again; `aoMudar` runs after a typed change; `aplicaSimples` gets the company's Simples flag.
  struct Ganchos {
    std::function<bool()> paraEditar;
    std::function<void()> mostraCampos;
    std::function<void()> aoMudar;
    std::function<void(bool)> aplicaSimples;
  };
  PartesNota(TdmDados &dados, TelaRegistro &tela, DocumentoNota &documento, const ControlesNota &controles,
             Regras regras, Ganchos ganchos);

  // ---- fields bound to the nota: typing writes the value, preencheCampos shows them all again.
  void liga(QLineEdit *campo, std::function<QString()> mostra, std::function<void(const QString &)> guarda);
  void ligaTexto(QLineEdit *campo, QString NotaFiscal::*membro, bool maiusculas = false);
  void ligaDinheiro(QLineEdit *campo, std::optional<Dinheiro> NotaFiscal::*membro);
  void ligaData(QLineEdit *campo, QDate NotaFiscal::*membro);
  void ligaInteiro(QLineEdit *campo, std::optional<int> NotaFiscal::*membro);
  // The final form a field kind gives a bound field's value (a telephone written again) goes into the nota.
  void ligaCorrecao(CampoTipado *tipado, QLineEdit *campo);
  // Binds the recipient's fields but the CEP (each screen has its own) and gives them their lengths.
  void ligaDestinatario();
  void preencheCampos();
  bool mostrando() const { return m_mostrando; }
  // A browsed nota goes into editing as typing does; false (the typing undone) when it cannot be edited.
  bool aoDigitar();

  // ---- the company block
  void MostraEmpresa(int empresa);
  void LimpaEmpresa();
  // The company chooser; true when the nota took the chosen company.
  bool escolheEmpresa();
  // The company of a new nota: the one it repeats, the only one, or the chooser when there are several.
  void empresaDaNovaNota();

  // ---- the recipient and the carrier
  // Checks the CPF/CNPJ typed in `campo` and writes it formatted into `coluna`; an invalid one is kept as digits,
  // its message shown and the field refused. The valid document, or nullopt.
  std::optional<QString> confereDocumento(QLineEdit *campo, QString &coluna);
  // confereDocumento as the save runs it: true when the field is empty or holds a valid CPF or CNPJ.
  bool documentoAceito(QLineEdit *campo, QString &coluna);
  // Leaving the recipient's CPF/CNPJ: the participant with that document fills the recipient.
  void destinatarioExit();
  void cepExit();
  // Leaving the recipient's state registration: checked by the recipient's state; a refused one keeps the
  // cursor. Going to the state itself, on which the check depends, is let through (saving checks both).
  void inscEstadualExit();
  // F2 in a name field: the people search fills the recipient (or the carrier).
  void pessoaF2(bool destinatario);
  // F2 in a municipality field: the chosen municipality and its state.
  void municipioF2(QString NotaFiscal::*municipio, QString NotaFiscal::*uf);
  // F2 in the recipient's name or municipality opens its search; false for any other control.
  bool teclaF2(QWidget *receptor);
  // Tells the postal-code lookup the CEP now shown, so that leaving the field unchanged looks nothing up.
  void defineCEPMostrado() { m_buscaCEP.defineMostrado(m_documento.nota.cep); }

  // ---- the products
  // The product search of the nota's company; an empty record when none was chosen.
  QSqlRecord produtoF2();
  // The list of CFOPs of the nota's direction; the chosen one goes into `campo`.
  void cfopF2(QLineEdit *campo);
  // An unknown product code: with the parameter CadastraProduto the register is offered. On No the focus goes
  // to `descricao`, after the register back to `codigo`.
  void produtoNaoEncontrado(const QString &codigo, QWidget *campoCodigo, QWidget *descricao);

  // The checks of the item typed, in order: the field kinds of `tipados`, the required fields, the CFOP for the
  // nota's direction. False at the first failure, shown with the cursor on its field.
  bool confereItem(const QList<QLineEdit *> &tipados, const QList<std::pair<QWidget *, QString>> &obrigatorios,
                   QLineEdit *cfop);

  // Shows a failed check and puts the cursor on its control.
  void mostraFalha(const Recusa &falha);

private:
  struct Ligacao {
    QLineEdit *campo;
    std::function<QString()> mostra;
    std::function<void(const QString &)> guarda;
  };
  TdmDados &m_dados;
  TelaRegistro &m_tela;
  DocumentoNota &m_documento;
  ControlesNota m_c;
  Regras m_regras;
  Ganchos m_ganchos;
  QList<Ligacao> m_ligacoes;
  bool m_mostrando = false;
  BuscaCEP m_buscaCEP;
};
