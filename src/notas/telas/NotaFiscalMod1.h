// The entry screen of the notas fiscais of model 1/1A: the nota, its products and its invoice typed in
// memory and written together, over the navigation index of the stored model-1 notas.
#pragma once

#include "core/Dados.h"
#include "core/telas/TelaRegistro.h"
#include "notas/NotaFiscal.h"
#include "notas/telas/PartesNota.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class TfrmNotaFiscalMod1;
}

class TfrmNotaFiscalMod1 : public TelaRegistro {
  Q_OBJECT
public:
  explicit TfrmNotaFiscalMod1(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmNotaFiscalMod1() override;

  // The nota as it stands on the screen, with its pending items and invoice.
  const DocumentoNota &documento() const { return m_documento; }
  // The key of the stored nota shown (or being edited); nullopt for a new nota or an empty index.
  std::optional<ChaveNota> notaAtual() const { return m_original; }

public slots:
  void btnEscolheEmpresaClick();
  void btnIncProdClick();
  // Opens the copy of a cupom fiscal's items into the nota being edited.
  void copiaProdutosECF();

protected:
  bool incluiRegistro() override;
  bool gravaRegistro() override;
  void cancelaRegistro() override;
  void excluiRegistro() override;
  void pesquisaRegistro() override;
  void mostraRegistro() override { mostraNota(); }
  bool condicaoComando(Comando comando) const override;
  bool teclaPropria(QWidget *receptor, const QKeyEvent *tecla) override;

private:
  void ligaCampos();
  // The field kinds of the nota's fields and of the product being typed.
  void aplicaTipos();
  void ligaDataFatura(QLineEdit *campo, QDate FaturaNota::*membro);
  void ligaNumeroFatura(QLineEdit *campo, std::optional<qint64> FaturaNota::*membro);
  void ligaTextoFatura(QLineEdit *campo, QString FaturaNota::*membro);
  FaturaNota &fatura();

  void leIndice();
  void mostraNota();
  void preencheCampos();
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
  void removeItem(int linha);
  void devolveItem(int linha);
  void atualizaTotalEntrada();
  void limpaEntrada();
  void itensMudaram();

  std::unique_ptr<Ui::TfrmNotaFiscalMod1> ui;
  TdmDados &m_dados;
  PerfilInstalacao m_perfil;
  IndiceNotas m_indice;
  DocumentoNota m_documento;
  std::optional<ChaveNota> m_original;
  QList<QObject *> m_filtros;
  // The company block, the recipient and the searches shared with the model-2 screen.
  std::unique_ptr<PartesNota> m_partes;
  // The company, series and sub-series the number was last proposed for, and that number: leaving the
  // series again proposes a new number only when one of them changed or the number is still the proposed one.
  std::optional<std::tuple<int, int, int>> m_seriePropostas;
  int m_numeroProposto = -1;
  // Kept for printing: the current print line, the count of situation-060 lines and the approximate tax.
  int Linha = 0;
  int qtd060 = 0;
  Dinheiro TotalImposto;
};
