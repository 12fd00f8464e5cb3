// The companies register: the company's data on one page and its fiscal printers on another.
#pragma once

#include "core/Dados.h"
#include "core/IndiceRegistros.h"
#include "core/telas/TelaRegistro.h"
#include "internet/telas/ConsultaCEP.h"
#include "registers/Empresas.h"

#include <QStandardItemModel>
#include <memory>
#include <optional>

namespace Ui {
class TfrmCadEmpresas;
}

class TfrmCadEmpresas : public TelaRegistro {
  Q_OBJECT
public:
  explicit TfrmCadEmpresas(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmCadEmpresas() override;

  // The code of the company shown (0 when none).
  int empresaAtual() const;
  // Brings the field's page forward and focuses it without running the exit check of the field left.
  void focaCampo(QWidget *campo) override;

public slots:
  void btnIncECFClick();
  void btnEscolheLogotipoClick();
  void mnuAliquotasClick();

protected:
  bool incluiRegistro() override;
  bool alteraRegistro() override;
  bool gravaRegistro() override;
  void cancelaRegistro() override;
  void excluiRegistro() override;
  void pesquisaRegistro() override;
  void mostraRegistro() override { mostra(); }
  bool condicaoComando(Comando comando) const override;
  bool teclaPropria(QWidget *receptor, const QKeyEvent *tecla) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void preencheListas();
  void leIndice();
  void posiciona(int empresaID);
  void mostra();
  void limpaCampos();
  // Puts a browsed company into editing without moving the focus, as typing into a field does.
  bool editaNoCampo();
  void mostraLogotipo();
  Empresa empresaDosCampos() const;
  QString ufEscolhida() const;
  void escolheMunicipio(int municipioID);

  // The checks run when the user leaves a field; false keeps the focus there (or moved to another record).
  bool saiDoCampo(QWidget *campo, Qt::FocusReason motivo);
  void focaSemSaida(QWidget *campo);
  bool txtCodigoExit();
  bool txtCEPExit();
  bool txtCNPJExit();
  // The registration is checked against the city's state: the user may go back towards the city (Shift+Tab,
  // Up) or straight to it to correct it without the check; the save checks both again.
  bool txtInscEstExit(Qt::FocusReason motivo);
  bool confereInscEst();
  bool verificaCNPJ();
  // The number is a whole number or nothing ("s/n" is left blank); false with the message and the focus on it.
  bool verificaNumero();
  void pesquisaMunicipio();

  void carregaECFs();
  void limpaECF();
  void carregaECFNaEntrada(int linha);
  void excluiECF(int linha);
  int linhaECFAtual() const;

  std::unique_ptr<Ui::TfrmCadEmpresas> ui;
  TdmDados &m_dados;
  IndiceRegistros<int> m_indice;
  int m_codigoLinha = 0;               // the code the row had when shown or proposed
  std::optional<int> m_empresaGravada; // the stored company shown or changed; none while inserting
  QByteArray m_logotipo;
  BuscaCEP m_buscaCEP;
  QList<ECFEmpresa> m_ecfs;
  QStandardItemModel m_modeloECFs;
  QList<QWidget *> m_camposDados;
  QList<QWidget *> m_camposECF;
  bool m_carregando = false;
  bool m_semSaida = false;
  bool m_editandoNoCampo = false;
};
