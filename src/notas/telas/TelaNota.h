// The record behaviour both nota entry screens share: the navigation index of their model's notas, the nota
// shown and its pending items, the cancel, delete, search and item-removal commands, the field kinds of the
// nota's fields and the grid of items.
#pragma once

#include "core/Dados.h"
#include "core/RegrasCampo.h"
#include "core/telas/TelaRegistro.h"
#include "notas/NotaFiscal.h"
#include "notas/telas/PartesNota.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QScrollArea;
class QTableWidget;

class TelaNota : public TelaRegistro {
  Q_OBJECT
public:
  TelaNota(TdmDados &dados, int modelo, QWidget *parent = nullptr);
  ~TelaNota() override;

  // The nota as it stands on the screen, with its pending items.
  const DocumentoNota &documento() const { return m_documento; }
  // The key of the stored nota shown (or being edited); nullopt for a new nota or an empty index.
  std::optional<ChaveNota> notaAtual() const { return m_original; }

protected:
  void cancelaRegistro() override;
  void excluiRegistro() override;
  void pesquisaRegistro() override;
  void mostraRegistro() override { mostraNota(); }
  bool condicaoComando(Comando comando) const override;

  // Shows the nota the index points to; the screens build on carregaAtual.
  virtual void mostraNota() = 0;
  // Shows the nota's values in the fields again.
  virtual void preencheCampos() = 0;
  // Empties the row where an item is typed.
  virtual void limpaEntrada() = 0;
  // Shows the items and the totals again after an item was added or removed.
  virtual void itensMudaram() = 0;
  // The screen's search dialog; the chosen nota or nullopt.
  virtual std::optional<ChaveNota> escolheNota() = 0;

  // Creates the shared parts over the screen's controls (once, after setupUi).
  void criaPartes(const ControlesNota &controles, PartesNota::Regras regras, std::function<void()> aoMudar,
                  std::function<void(bool)> aplicaSimples);
  // Gives a bound field of the nota its kind: checked when left and again when the nota is saved.
  void tipaCampoNota(QLineEdit *campo, TipoCampo tipo, const char *nome, int casas);
  void leIndice();
  // Reads the nota the index points to (an empty nota of the model when there is none) and shows the company
  // block; the screen then shows the fields.
  void carregaAtual();
  // After a save: the index read again and positioned on the saved nota, which is shown.
  void mostraGravada();
  // The checks of saving over the screen's controls (a hidden control is decided by the nota's values); the
  // first failure is shown and false returned.
  bool confereGravacao(const QList<EtapaGravacao> &etapas);
  // Writes the nota and its items (a new one when inserting); false with the database's text in *erro.
  bool gravaDocumento(QString *erro);
  // The search dialog of the screen's model; the chosen nota or nullopt.
  template <class Dialogo> std::optional<ChaveNota> escolheCom() {
    Dialogo pesquisa(m_dados.conPrincipal, this);
    if (pesquisa.exec() != QDialog::Accepted)
      return std::nullopt;
    return pesquisa.chave();
  }
  // The keys both screens share: F2 in the recipient's name and municipality, Delete in the items grid, Enter
  // on the items' "+" (`inclui`) adds the item as Space or a click do.
  bool teclaComum(QWidget *receptor, const QKeyEvent *tecla, QTableWidget *grade, QAbstractButton *inclui);
  // The form scrolled by `area` follows the cursor: a field that takes the focus by any way (Tab, Enter, Page
  // Down, a check that puts the cursor back) is brought into view.
  void segueFoco(QScrollArea *area);
  // Asks the removal of the grid's item and removes it.
  void removeItem(int linha);
  // The grid's columns fit their values on one line; `larga` keeps its width. The grid is shown from its
  // first column.
  static void ajustaColunas(QTableWidget *grade, int larga);

  TdmDados &m_dados;
  IndiceNotas m_indice;
  DocumentoNota m_documento;
  std::optional<ChaveNota> m_original;
  // The company block, the recipient and the searches.
  std::unique_ptr<PartesNota> m_partes;

private:
  int m_modelo;
};
