/*
 * Holds the behaviour shared by the nota search dialogs. A subclass sets up its .ui and then calls
 * liga, which hooks the grid and buttons and runs a first search. Each search sends the subclass's
 * filtro() and the current sort field to pesquisaNotas, then loads the query into the shared
 * model. It titles and hides columns by the nota model and selects the first row. Clicking a title
 * changes the sort field and searches again. chave() reads the current row's key fields by name
 * from the model's record.
 */
#include "notas/telas/DialogoPesquisaNotas.h"

#include "core/telas/Mensagem.h"
#include "core/telas/TeclasPesquisa.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>

DialogoPesquisaNotas::DialogoPesquisaNotas(const QSqlDatabase &banco, int modelo, QWidget *parent)
    : QDialog(parent), m_banco(banco), m_modeloNota(modelo) {}

void DialogoPesquisaNotas::liga(QTableView *grade, QAbstractButton *pesquisa, QAbstractButton *fechar) {
  m_grade = grade;
  grade->setModel(&m_resultado);
  grade->horizontalHeader()->setSectionsClickable(true);
  connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, &DialogoPesquisaNotas::tituloClicado);
  connect(grade, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  connect(pesquisa, &QAbstractButton::clicked, this, &DialogoPesquisaNotas::btPesquisaClick);
  connect(fechar, &QAbstractButton::clicked, this, &QDialog::reject);
  // No push button may be the default, so Enter never clicks one; eventFilter handles Enter in the
  // grid as the choice instead.
  for (auto *botao : findChildren<QPushButton *>()) {
    botao->setAutoDefault(false);
    botao->setDefault(false);
  }
  // Only the children that exist at this call get the filter; a widget created later would not get
  // the Page Down and Enter handling.
  for (auto *filho : findChildren<QWidget *>())
    filho->installEventFilter(this);
  teclasPesquisa(this, grade);
  btPesquisaClick();
}

void DialogoPesquisaNotas::btPesquisaClick() {
  QSqlQuery consulta(m_banco);
  QString erro;
  // On failure the model keeps the previous result, so the grid still shows the last successful
  // search.
  if (!pesquisaNotas(m_banco, filtro(), m_ordem, consulta, &erro)) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  m_resultado.setQuery(std::move(consulta));
  // The gradual reading starts again for each new query, after setQuery has replaced the old one.
  m_carga.inicia();
  const bool modelo1 = m_modeloNota == 1;
  const QStringList titulos =
      modelo1 ? QStringList{QStringLiteral("Nota Fiscal"), QStringLiteral("Cliente"), QStringLiteral("Empresa"),
                            QStringLiteral("Tipo"), QStringLiteral("Série")}
              : QStringList{QStringLiteral("Nota Fiscal"), QStringLiteral("Empresa"), QStringLiteral("Cliente"),
                            QStringLiteral("Série")};
  // A column at or beyond colunasVisiveisPesquisaNotas is hidden but stays in the record. chave()
  // can still read such a field by name.
  for (int coluna = 0; coluna < m_resultado.columnCount(); ++coluna) {
    if (coluna < titulos.size())
      m_resultado.setHeaderData(coluna, Qt::Horizontal, titulos[coluna]);
    m_grade->setColumnHidden(coluna, coluna >= colunasVisiveisPesquisaNotas(m_modeloNota));
  }
  if (m_resultado.rowCount() > 0)
    m_grade->setCurrentIndex(m_resultado.index(0, 0));
}

void DialogoPesquisaNotas::tituloClicado(int coluna) {
  // The sort is the field name at the clicked position, not its title. The titles are set only for
  // the first columns.
  m_ordem = m_resultado.record().fieldName(coluna);
  btPesquisaClick();
}

std::optional<ChaveNota> DialogoPesquisaNotas::chave() const {
  // Before liga has run, m_grade is null and no row counts as current, so the result is nullopt.
  const int linha = m_grade ? m_grade->currentIndex().row() : -1;
  if (linha < 0 || linha >= m_resultado.rowCount())
    return std::nullopt;
  const QSqlRecord r = m_resultado.record(linha);
  return ChaveNota{r.value(QStringLiteral("NotaFiscalID")).toInt(), r.value(QStringLiteral("EmpresaID")).toInt(),
                   r.value(QStringLiteral("Modelo")).toInt(), r.value(QStringLiteral("Serie")).toInt(),
                   r.value(QStringLiteral("SubSerie")).toInt()};
}

bool DialogoPesquisaNotas::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() == QEvent::KeyPress && m_grade) {
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    // Page Down from any other child moves the focus to the grid and is consumed; in the grid
    // itself it keeps its normal paging.
    if (tecla->key() == Qt::Key_PageDown && objeto != m_grade) {
      m_grade->setFocus();
      return true;
    }
    if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && objeto == m_grade) {
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}
