// The product register: products of each company, one at a time, on the record-screen base; also opened
// modally by the document screens to register a product typed on a nota.
#pragma once

#include "core/Dados.h"
#include "core/IndiceRegistros.h"
#include "core/telas/TelaRegistro.h"
#include "registers/Produtos.h"

#include <memory>
#include <optional>

namespace Ui {
class TfrmCadProdutos;
}

class TfrmCadProdutos : public TelaRegistro {
  Q_OBJECT
public:
  explicit TfrmCadProdutos(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmCadProdutos() override;

  // The key of the product shown; while inserting, the company typed and the number given so far.
  ChaveProduto produtoAtual() const;
  // What a document screen does before showing the register: a new product of `empresa` with `codigo`
  // (on installations A and B an empty code gets the next number), numbered within its company; once shown,
  // the description takes the focus.
  void iniciaLancamento(int empresa, const QString &codigo);

signals:
  void produtoGravado(const Produto &produto);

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
  void showEvent(QShowEvent *evento) override;
  void changeEvent(QEvent *evento) override;

private:
  void txtEmpresaExit();
  void txtCodigoExit();
  void txtEmpresaF2();
  // Opens the product of the row's company with the row's code, when there is one; true when it did.
  bool localizaProduto();
  void aoDigitar();
  bool leIndice();
  void posiciona(ChaveProduto chave);
  void mostra();
  void limpa();
  void mostraNomeEmpresa();
  void mostraST();
  void aoAlterarCadastro(Cadastro cadastro);
  int empresaDigitada() const;
  std::optional<Dinheiro> valorDigitado(bool *valido) const;
  Produto produtoDigitado() const;
  // Shows why the product was not saved and puts the focus on the field to correct; true when it was accepted.
  bool mostraRecusa(const ResultadoProduto &resultado);
  void mostraErro(const QString &erro);
  // Sets the next automatic code on installations A and B; false after a database error.
  bool numeraCodigo(int empresa);

  std::unique_ptr<Ui::TfrmCadProdutos> ui;
  TdmDados &m_dados;
  IndiceRegistros<ChaveProduto> m_indice;
  // The row as read: its key and code (a new row has none), so leaving a field knows whether it changed.
  std::optional<ChaveProduto> m_lido;
  std::optional<QString> m_codigoLido;
  int m_produtoID = 0; // the row's ProdutoID; 0 while a new row has no number yet
  std::optional<Dinheiro> m_valorLido;
  bool m_valorEditado = false;
  bool m_mostrando = false;
  bool m_digitando = false;
  bool m_lancamento = false;     // opened by a document screen to register the product typed there
  bool m_focoLancamento = false; // shown for a document: the description takes the focus on activation
  QString m_stid;                // the tax situation chosen
  QString m_codigoAutomatico;    // the code last numbered automatically for the new row
  QList<QObject *> m_filtros;    // the exit rules of txtEmpresa and txtCodigo
};

// Registers a product typed on a document: the product register is shown as a centred modal dialog over
// `parent`, inserting a product of `empresa` with `codigo` (iniciaLancamento). Returns the last product
// saved there, or nullopt when the user closed it without saving one.
std::optional<Produto> CadastraProdutoLancamento(TdmDados &dados, int empresa, const QString &codigo,
                                                 QWidget *parent = nullptr);
