/*
 * Builds the products report screen: a company list and an order choice feed a products query, and
 * the result becomes a document dated today. It also holds the functions that open a report
 * screen, either inside the MDI area that contains the calling screen or as a window of its own.
 * When a company code is given, that company is selected before the screen is used.
 */
#include "reports/telas/RelProdutos.h"

#include "core/telas/Janelas.h"
#include "core/telas/Mensagem.h"
#include "reports/telas/RelPessoas.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlRecord>
#include <QVBoxLayout>

TfrmRelProdutos::TfrmRelProdutos(TdmDados &dados, QWidget *parent)
    : TelaRelatorio(dados, QStringLiteral("TfrmRelProdutos"), QStringLiteral("Relatório de Produtos"), parent),
      cbOrdem(new QComboBox(this)) {
  // The company list is added to the filters before the order choice, so it is shown above it.
  lkEmpresa = adicionaEmpresa();
  cbOrdem->setObjectName(QStringLiteral("cbOrdem"));
  cbOrdem->addItems({QStringLiteral("Código"), QStringLiteral("Descrição")});
  auto *rotulo = new QLabel(QStringLiteral("Ordenação"), this);
  rotulo->setBuddy(cbOrdem);
  filtros()->addWidget(rotulo);
  filtros()->addWidget(cbOrdem);
  // Tab goes through the company, then the order, then the toolbar buttons.
  ordemTabulacao({lkEmpresa, cbOrdem});
  resize(440, 200);
  lkEmpresa->setFocus();
}

// Every row is checked and the last one with a matching "EmpresaID" becomes current. When no row
// matches, the current choice stays as it was.
void TfrmRelProdutos::escolheEmpresa(int empresa) {
  for (int linha = 0; linha < m_dados.qrPesqEmpresa.rowCount(); ++linha)
    if (m_dados.qrPesqEmpresa.record(linha).value(QStringLiteral("EmpresaID")).toInt() == empresa)
      lkEmpresa->setCurrentIndex(linha);
}

std::optional<DocumentoRelatorio> TfrmRelProdutos::montaRelatorio() {
  const int empresa = empresaEscolhida();
  // 0 means no company is chosen, and this report needs one.
  if (empresa == 0) {
    Mensagem(MensagemSelecioneEmpresaProdutos, QStringLiteral("Atenção"), Icone::Aviso);
    lkEmpresa->setFocus();
    return std::nullopt;
  }
  const auto linhas = consultaRelatorioProdutos(
      m_dados.conPrincipal, empresa, cbOrdem->currentIndex() == 1 ? OrdemProdutos::Descricao : OrdemProdutos::Codigo);
  if (!linhasProntas(linhas.situacao, linhas.erro))
    return std::nullopt;
  return documentoProdutos(linhas.linhas, QDate::currentDate());
}

namespace {
// Walks up the parent chain to the first QMdiSubWindow and returns its area, or null when the
// screen is not inside one.
QMdiArea *areaDe(QWidget *origem) {
  for (QWidget *w = origem; w; w = w->parentWidget())
    if (auto *janela = qobject_cast<QMdiSubWindow *>(w))
      return janela->mdiArea();
  return nullptr;
}

template <class T> T *abreRelatorio(TdmDados &dados, QWidget *origem) {
  if (QMdiArea *area = areaDe(origem))
    return AbreFormulario<T>(area, dados);
  // A register shown on its own (a dialog): the report is a window of its own over it.
  auto *tela = new T(dados, origem ? origem->window() : nullptr);
  tela->setWindowFlag(Qt::Window);
  tela->setAttribute(Qt::WA_DeleteOnClose);
  tela->show();
  return tela;
}
} // namespace

void AbreRelatorioProdutos(TdmDados &dados, QWidget *origem, int empresa) {
  auto *tela = abreRelatorio<TfrmRelProdutos>(dados, origem);
  // A code of 0 or less leaves the company list empty.
  if (empresa > 0)
    tela->escolheEmpresa(empresa);
}

void AbreRelatorioPessoas(TdmDados &dados, QWidget *origem) { abreRelatorio<TFrmRelPessoas>(dados, origem); }
