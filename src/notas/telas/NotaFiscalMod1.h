// The entry screen of the notas fiscais of model 1/1A: the nota, its products and its invoice typed in
// memory and written together, over the navigation index of the stored model-1 notas.
#pragma once

#include "core/Dados.h"
#include "core/telas/ConsultaCEP.h"
#include "core/telas/TelaRegistro.h"
#include "notas/NotaFiscal.h"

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
  struct Ligacao {
    QLineEdit *campo;
    std::function<QString()> mostra;
    std::function<void(const QString &)> guarda;
  };
  void ligaCampos();
  // The field kinds of the nota's fields and of the product being typed.
  void aplicaTipos();
  void ligaTexto(QLineEdit *campo, QString NotaFiscal::*membro, bool maiusculas = false);
  void ligaDinheiro(QLineEdit *campo, std::optional<Dinheiro> NotaFiscal::*membro);
  void ligaData(QLineEdit *campo, QDate NotaFiscal::*membro);
  void ligaDataFatura(QLineEdit *campo, QDate FaturaNota::*membro);
  void ligaNumeroFatura(QLineEdit *campo, std::optional<qint64> FaturaNota::*membro);
  void ligaTextoFatura(QLineEdit *campo, QString FaturaNota::*membro);
  void liga(QLineEdit *campo, std::function<QString()> mostra, std::function<void(const QString &)> guarda);
  FaturaNota &fatura();
  // Puts a browsed nota into editing as typing does; false when it cannot be edited.
  bool aoDigitar();

  void leIndice();
  void mostraNota();
  void preencheCampos();
  void ajustaLarguras();
  void mostraItens();
  void mostraTotais();
  void mostraExtenso();
  void MostraEmpresa(int empresa);
  void LimpaEmpresa();
  void aplicaSimples(bool simples);

  void txtSerieExit(Qt::FocusReason motivo);
  void txtNotaFiscalExit();
  void dtDataEmissaoExit();
  void documentoExit(bool destinatario);
  void txtCEPExit();
  void txtCodProdExit();
  void txtPercIPIProdExit();
  void pessoaF2(bool destinatario);
  void municipioF2(bool destinatario);
  void txtCodProdF2();
  void txtCFOPF2();
  void removeItem(int linha);
  void devolveItem(int linha);
  void atualizaTotalEntrada();
  void limpaEntrada();
  void itensMudaram();
  void mostraFalha(const FalhaNota &falha);

  std::unique_ptr<Ui::TfrmNotaFiscalMod1> ui;
  TdmDados &m_dados;
  PerfilInstalacao m_perfil;
  IndiceNotas m_indice;
  DocumentoNota m_documento;
  std::optional<ChaveNota> m_original;
  QList<Ligacao> m_ligacoes;
  QList<QObject *> m_filtros;
  bool m_mostrando = false;
  BuscaCEP m_buscaCEP;
  // The company, series and sub-series the number was last proposed for, and that number: leaving the
  // series again proposes a new number only when one of them changed or the number is still the proposed one.
  std::optional<std::tuple<int, int, int>> m_seriePropostas;
  int m_numeroProposto = -1;
  // Kept for printing: the current print line, the count of situation-060 lines and the approximate tax.
  int Linha = 0;
  int qtd060 = 0;
  Dinheiro TotalImposto;
};
