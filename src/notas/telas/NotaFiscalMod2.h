// The entry screen of the notas fiscais de venda a consumidor of model 2 typed from their paper copies: the
// nota and its products typed in memory and written together, over the navigation index of the stored
// model-2 notas. The company block, the recipient and the searches are those of the model-1 screen.
#pragma once

#include "core/Dados.h"
#include "notas/NotaFiscal.h"
#include "notas/telas/TelaNota.h"

#include <QList>
#include <memory>
#include <optional>
#include <tuple>

namespace Ui {
class TfrmNotaFiscalMod2;
}

class TfrmNotaFiscalMod2 : public TelaNota {
  Q_OBJECT
public:
  explicit TfrmNotaFiscalMod2(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmNotaFiscalMod2() override;

public slots:
  void btnEscolheEmpresaClick();
  void btnIncluiClick();

protected:
  bool incluiRegistro() override;
  bool gravaRegistro() override;
  std::optional<ChaveNota> escolheNota() override;
  void mostraNota() override;
  void preencheCampos() override;
  void limpaEntrada() override;
  void itensMudaram() override;
  bool teclaPropria(QWidget *receptor, const QKeyEvent *tecla) override;

private:
  void preencheListas();
  void ligaCampos();
  void mostraSubSerie();
  void mostraTotal();

  void cbSerieMudou(int linha);
  void numeraNota();
  void txtNotaFiscalExit();
  void VerificaNotaExistente();
  void txtCodProdExit();
  void produtoF2(bool comCodigo);
  void atualizaTotalEntrada();
  void devolveItem(int linha);

  std::unique_ptr<Ui::TfrmNotaFiscalMod2> ui;
  QList<QObject *> m_filtros;
  // The number last shown, proposed or checked: leaving the number field with another one looks it up.
  int m_numeroConferido = 0;
  // The nota a new number starts (VerificaNotaExistente): taken by the next incluiRegistro instead of the
  // usual new nota.
  std::optional<NotaFiscal> m_novaComNumero;
  // The company, series and sub-series the number was last proposed for, and that number.
  std::optional<std::tuple<int, int, int>> m_seriePropostas;
  int m_numeroProposto = -1;
};
