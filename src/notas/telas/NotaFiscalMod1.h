// The entry screen of the notas fiscais of model 1/1A: the nota, its products and its invoice typed in
// memory and written together, over the navigation index of the stored model-1 notas.
#pragma once

#include "core/Dados.h"
#include "notas/NotaFiscal.h"
#include "notas/telas/TelaNota.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class TfrmNotaFiscalMod1;
}

class TfrmNotaFiscalMod1 : public TelaNota {
  Q_OBJECT
public:
  explicit TfrmNotaFiscalMod1(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmNotaFiscalMod1() override;

public slots:
  void btnEscolheEmpresaClick();
  void btnIncProdClick();
  // Opens the copy of a cupom fiscal's items into the nota being edited.
  void copiaProdutosECF();

protected:
  bool incluiRegistro() override;
  bool gravaRegistro() override;
  std::optional<ChaveNota> escolheNota() override;
  void mostraNota() override;
  void preencheCampos() override;
  void limpaEntrada() override;
  void itensMudaram() override;
  bool condicaoComando(Comando comando) const override;
  bool teclaPropria(QWidget *receptor, const QKeyEvent *tecla) override;
  // Installation A prints its form with the approximate taxes; installation B chooses between its form and the
  // A4 copy from a menu beside the button.
  void imprimeRegistro() override;

private:
  void ligaCampos();
  // The field kinds of the nota's fields and of the product being typed.
  void aplicaTipos();
  void ligaDataFatura(QLineEdit *campo, QDate FaturaNota::*membro);
  void ligaNumeroFatura(QLineEdit *campo, std::optional<qint64> FaturaNota::*membro);
  void ligaTextoFatura(QLineEdit *campo, QString FaturaNota::*membro);
  FaturaNota &fatura();

  void ajustaLarguras();
  void mostraItens();
  void mostraTotais();
  void mostraExtenso();
  void aplicaSimples(bool simples);

  void txtSerieExit(Qt::FocusReason motivo);
  void txtNotaFiscalExit();
  void dtDataEmissaoExit();
  void documentoExit(bool destinatario);
  void txtCodProdExit();
  void txtPercIPIProdExit();
  void txtCodProdF2();
  void txtCFOPF2();
  void devolveItem(int linha);
  void atualizaTotalEntrada();
  void imprimeFormularioA();
  void imprimeFormularioB();
  void imprimeCopiaA4();
  QString descricaoCFOPEntrada() const;

  std::unique_ptr<Ui::TfrmNotaFiscalMod1> ui;
  PerfilInstalacao m_perfil;
  QList<QObject *> m_filtros;
  // The company, series and sub-series the number was last proposed for, and that number: leaving the
  // series again proposes a new number only when one of them changed or the number is still the proposed one.
  std::optional<std::tuple<int, int, int>> m_seriePropostas;
  int m_numeroProposto = -1;
  // Kept for printing: the current print line, the count of situation-060 lines and the approximate tax.
  int Linha = 0;
  int qtd060 = 0;
  Dinheiro TotalImposto;
};
