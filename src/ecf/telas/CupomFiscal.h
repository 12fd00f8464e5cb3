// The entry screen of the cupons fiscais: the cupom, its items and its payments typed in memory and written
// together, over the navigation index of the stored cupons.
#pragma once

#include "ecf/telas/PainelEmpresaECF.h"

#include "core/Dados.h"
#include "core/telas/TelaRegistro.h"
#include "ecf/CupomFiscal.h"

#include <QList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class TfrmCupomFiscal;
}

class TfrmCupomFiscal : public TelaRegistro {
  Q_OBJECT
public:
  explicit TfrmCupomFiscal(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmCupomFiscal() override;

  // The cupom as it stands on the screen, with its pending items and payments.
  const DocumentoCupom &documento() const { return m_documento; }
  // The key of the stored cupom shown (or being edited); nullopt for a new cupom or an empty index.
  std::optional<ChaveCupom> cupomAtual() const { return m_original; }

public slots:
  void btnEscolheEmpresaClick();
  void btnIncluiClick();
  void btnIncFormaPgtoClick();

protected:
  bool incluiRegistro() override;
  bool gravaRegistro() override;
  void cancelaRegistro() override;
  void excluiRegistro() override;
  void pesquisaRegistro() override;
  void mostraRegistro() override { mostraCupom(); }
  bool condicaoComando(Comando comando) const override;
  bool teclaPropria(QWidget *receptor, const QKeyEvent *tecla) override;

private:
  struct Ligacao {
    QLineEdit *campo;
    std::function<QString()> mostra;
  };
  void liga(QLineEdit *campo, std::function<QString()> mostra, std::function<void(const QString &)> guarda);
  void ligaCampos();
  bool aoDigitar();

  void leIndice();
  void mostraCupom();
  void preencheCampos();
  void mostraItens();
  void mostraPagamentos();
  void mostraTotais();
  void MostraEmpresa(int empresa);
  void LimpaEmpresa();
  PainelEmpresaECF painelEmpresa() const;
  // The company's printers into lkECF, and the tax codes of the cupom's printer.
  void carregaECFs();
  void CarregaTributacoes();
  QString modoECFAtual() const;

  void LocalizaCupom();
  void txtCNPJCPFExit();
  void txtCodProdExit();
  void lkECFEscolhido(int indice);
  // A new cupom proposes its printer's next COO when its company or printer changes; a COO the user typed stays.
  void propoeCOO();
  void pessoaF2();
  void produtoF2(bool comCodigo);
  void CalculaTotalItem();
  void removeItem(int linha);
  void removePagamento(int linha);
  void devolveItem(int linha);
  void devolvePagamento(int linha);
  // Empty the entry of an item (the payment's stays) and of a payment; limpaEntrada empties both.
  void limpaItem();
  void limpaPagamento();
  void limpaEntrada();
  bool entradaItemVazia() const;
  bool teclaEnter(QWidget *receptor);
  // Step 4 of adding an item or a payment: a browsed cupom goes into editing.
  bool preparaInclusao();

  std::unique_ptr<Ui::TfrmCupomFiscal> ui;
  TdmDados &m_dados;
  IndiceCupons m_indice;
  DocumentoCupom m_documento;
  std::optional<ChaveCupom> m_original;
  int m_cooInicial = 0;  // the COO when the edit began (0 for a new cupom)
  int m_cooProposto = 0; // the COO the screen proposed for a new cupom (0: none)
  QList<ECFCupom> m_ecfs;
  QList<Ligacao> m_ligacoes;
  QList<QObject *> m_filtros;
  bool m_mostrando = false;
  QTimer m_pisca;
};
