// The participant register: customers, suppliers and carriers, one at a time, on the record-screen base.
#pragma once

#include "core/Dados.h"
#include "core/IndiceRegistros.h"
#include "core/telas/TelaRegistro.h"
#include "internet/telas/ConsultaCEP.h"
#include "registers/Pessoas.h"

#include <memory>
#include <optional>

namespace Ui {
class TfrmCadPessoas;
}

class TfrmCadPessoas : public TelaRegistro {
  Q_OBJECT
public:
  explicit TfrmCadPessoas(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmCadPessoas() override;

  // Registers a participant typed on a document: the register opens as a centred modal dialog on a new
  // row with the name and the CPF or CNPJ filled and the code fixed, and works as always until closed.
  // Returns the code of the participant that the user saved, or nullopt when none was saved.
  static std::optional<int> CadastraPessoa(TdmDados &dados, const QString &nome, const QString &cpfCnpj,
                                           QWidget *parent = nullptr);

  // The code of the participant shown; nullopt on an empty table or a new row.
  std::optional<int> pessoaAtual() const;

signals:
  // The screen's window was closed.
  void fechada();

protected:
  bool incluiRegistro() override;
  bool alteraRegistro() override;
  bool gravaRegistro() override;
  void cancelaRegistro() override;
  void excluiRegistro() override;
  void pesquisaRegistro() override;
  void imprimeRegistro() override;
  void mostraRegistro() override { mostra(); }
  bool condicaoComando(Comando comando) const override;
  bool teclaPropria(QWidget *receptor, const QKeyEvent *tecla) override;
  void closeEvent(QCloseEvent *evento) override;

private:
  bool leIndice();
  void mostra();
  void limpa();
  void mostraPessoa(const Pessoa &pessoa);
  Pessoa pessoaDosCampos() const;
  void defineMunicipio(int municipioID);
  int municipioEscolhido() const;
  void campoEditado();
  // Puts a browsed participant into editing as typing into a field does, without moving the focus.
  bool editaSemMoverFoco();
  void acompanhaAlteracao(Cadastro cadastro);
  // Leaving txtCodigo: true when another participant was opened for editing.
  bool txtCodigoExit();
  void txtCEPExit();
  void lkMunicipioF2();

  std::unique_ptr<Ui::TfrmCadPessoas> ui;
  TdmDados &m_dados;
  IndiceRegistros<int> m_indice;
  QString m_codigoLido;             // txtCodigo as the row was read; empty for a new row
  int m_municipioGuardado = 0;      // the municipality while the shared list is read again
  std::optional<int> m_gravada;     // the last participant inserted through this screen
  bool m_editaSemMoverFoco = false; // the edit starts from a field, which keeps the focus
  BuscaCEP m_buscaCEP;
  QList<QObject *> m_filtros; // the exit checks of txtCodigo and txtCEP
};
