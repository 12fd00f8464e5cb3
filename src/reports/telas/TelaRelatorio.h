// What the report screens share: the toolbar "&Visualizar", "&Imprimir", "PDF" and "&Sair", the filters' keys
// (Enter moves on, Esc closes, F2 searches the company) and the three ways out of a built report.
#pragma once

#include "core/Dados.h"
#include "core/telas/CampoData.h"
#include "reports/Relatorio.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QToolButton;
class QVBoxLayout;

class TelaRelatorio : public QWidget {
  Q_OBJECT
public:
  QToolButton *btnVisualizar;
  QToolButton *btnImprimir;
  QToolButton *btnPDF;
  QToolButton *btnSair;

protected:
  TelaRelatorio(TdmDados &dados, const QString &nome, const QString &titulo, QWidget *parent);

  // The report built from the filters, or nullopt after telling the user why there is none.
  virtual std::optional<DocumentoRelatorio> montaRelatorio() = 0;

  // The layout under the toolbar where a screen puts its filters.
  QVBoxLayout *filtros() const { return m_filtros; }
  // Adds the company list "Empresa ( F2 - Pesquisa )" (empty: every company); F2 anywhere opens its search.
  QComboBox *adicionaEmpresa();
  // Adds "Data Inicial" and "Data Final", starting at the first and the last day of the previous month.
  void adicionaPeriodo(CampoData *inicio, CampoData *fim);
  // The chosen company's code; 0 when none is chosen.
  int empresaEscolhida() const;
  // The period's fields hold dates (an impossible or missing date is refused naming its field) and the period is
  // not upside down ("A Data Inicial é posterior à Data Final!"); true when it is usable.
  bool periodoValido(const QDate &inicio, const QDate &fim) const;
  // Tab goes through `campos` in this order, then through the toolbar.
  void ordemTabulacao(const QList<QWidget *> &campos);
  // Shows the message for rows that cannot be shown; true when they are ready.
  static bool linhasProntas(SituacaoRelatorio situacao, const QString &erro);

  void keyPressEvent(QKeyEvent *evento) override;

  TdmDados &m_dados;
  QComboBox *m_empresa = nullptr;

private:
  void visualiza();
  void imprime();
  void gravaPdf();

  QVBoxLayout *m_filtros;
  CampoData *m_inicio = nullptr;
  CampoData *m_fim = nullptr;
  int m_empresaAntes = 0; // the company chosen while the list is read again
};
