/*
 * Provides the base widget shared by the report screens. The constructor builds the toolbar and an
 * empty filters layout. Subclasses fill that layout through adicionaEmpresa and adicionaPeriodo
 * and implement montaRelatorio. Each toolbar action (preview, print, PDF) first calls
 * montaRelatorio and stops when it yields nothing. The company list and the date fields are
 * remembered in members, so empresaEscolhida, periodoValido and the F2 key act on them only after
 * they have been added.
 */
#include "reports/telas/TelaRelatorio.h"

#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Mensagem.h"
#include "exports/telas/CamposExportacao.h"
#include "reports/impressao/DesenhoRelatorio.h"
#include "reports/telas/ImprimeRelatorio.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

TelaRelatorio::TelaRelatorio(TdmDados &dados, const QString &nome, const QString &titulo, QWidget *parent)
    : QWidget(parent), btnVisualizar(new QToolButton(this)), btnImprimir(new QToolButton(this)),
      btnPDF(new QToolButton(this)), btnSair(new QToolButton(this)), m_dados(dados), m_filtros(new QVBoxLayout) {
  setObjectName(nome);
  setWindowTitle(titulo);
  // Each button is paired with its object name and its text; "&" marks the letter of its Alt
  // shortcut.
  const QList<QPair<QToolButton *, QPair<const char *, QString>>> botoes = {
      {btnVisualizar, {"btnVisualizar", QStringLiteral("&Visualizar")}},
      {btnImprimir, {"btnImprimir", QStringLiteral("&Imprimir")}},
      {btnPDF, {"btnPDF", QStringLiteral("PDF")}},
      {btnSair, {"btnSair", QStringLiteral("&Sair")}}};
  auto *barra = new QHBoxLayout;
  for (const auto &[botao, nomeTexto] : botoes) {
    botao->setObjectName(QLatin1String(nomeTexto.first));
    botao->setText(nomeTexto.second);
    botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
    botao->setMinimumWidth(80);
    barra->addWidget(botao);
  }
  btnPDF->setToolTip(QStringLiteral("Grava o relatório num arquivo PDF"));
  barra->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(barra);
  layout->addLayout(m_filtros);
  layout->addStretch();

  connect(btnVisualizar, &QAbstractButton::clicked, this, &TelaRelatorio::visualiza);
  connect(btnImprimir, &QAbstractButton::clicked, this, &TelaRelatorio::imprime);
  connect(btnPDF, &QAbstractButton::clicked, this, &TelaRelatorio::gravaPdf);
  // When the screen has a parent, such as an MDI subwindow, the parent is closed; otherwise the
  // screen closes itself.
  connect(btnSair, &QAbstractButton::clicked, this, [this] { parentWidget() ? parentWidget()->close() : close(); });
}

QComboBox *TelaRelatorio::adicionaEmpresa() {
  m_empresa = new QComboBox(this);
  m_empresa->setObjectName(QStringLiteral("lkEmpresa"));
  auto *rotulo = new QLabel(QStringLiteral("Empresa ( F2 - Pesquisa )"), this);
  rotulo->setBuddy(m_empresa);
  m_filtros->addWidget(rotulo);
  m_filtros->addWidget(m_empresa);
  preparaListaEmpresas(m_empresa, m_dados);
  m_empresa->setCurrentIndex(-1); // empty: every company
  // The list is read again when a company is saved elsewhere: the choice stays (empty stays empty).
  connect(&m_dados.qrPesqEmpresa, &QAbstractItemModel::modelAboutToBeReset, m_empresa,
          [this] { m_empresaAntes = empresaEscolhida(); });
  // The choice is cleared first, so a company missing from the list read again leaves the list
  // empty. The loop then restores the row whose "EmpresaID" equals the code saved just before the
  // reset.
  connect(&m_dados.qrPesqEmpresa, &QAbstractItemModel::modelReset, m_empresa, [this] {
    m_empresa->setCurrentIndex(-1);
    for (int linha = 0; linha < m_dados.qrPesqEmpresa.rowCount(); ++linha)
      if (m_dados.qrPesqEmpresa.record(linha).value(QStringLiteral("EmpresaID")).toInt() == m_empresaAntes)
        m_empresa->setCurrentIndex(linha);
  });
  return m_empresa;
}

void TelaRelatorio::adicionaPeriodo(CampoData *inicio, CampoData *fim) {
  m_inicio = inicio;
  m_fim = fim;
  auto *grade = new QGridLayout;
  // inicioMes is day 1 of the current month. One month back gives the first day of the previous
  // month, and one day back gives its last day; in January both fall in the previous December.
  const QDate inicioMes(QDate::currentDate().year(), QDate::currentDate().month(), 1);
  int coluna = 0;
  for (auto [campo, nome, legenda, data] :
       {std::tuple{inicio, "dtIni", QStringLiteral("Data Inicial"), inicioMes.addMonths(-1)},
        std::tuple{fim, "dtFim", QStringLiteral("Data Final"), inicioMes.addDays(-1)}}) {
    campo->setObjectName(QLatin1String(nome));
    campo->defineNome(legenda);
    campo->setDate(data);
    auto *rotulo = new QLabel(legenda, this);
    rotulo->setBuddy(campo);
    grade->addWidget(rotulo, 0, coluna);
    grade->addWidget(campo, 1, coluna);
    ++coluna;
  }
  m_filtros->addLayout(grade);
}

// Returns 0 when adicionaEmpresa was never called.
int TelaRelatorio::empresaEscolhida() const { return m_empresa ? ::empresaEscolhida(m_empresa, m_dados) : 0; }

bool TelaRelatorio::periodoValido(const QDate &inicio, const QDate &fim) const {
  // Only the fields added through adicionaPeriodo are checked. A bad field stops the check before
  // the dates are compared, so the user sees one message at a time.
  for (CampoData *campo : {m_inicio, m_fim})
    if (campo && (!campo->confere() || !CampoObrigatorio(campo, campo->nome())))
      return false;
  // The dates compared are the ones passed in, not read from the fields; equal dates are a valid
  // one-day period.
  if (inicio <= fim)
    return true;
  Mensagem(QStringLiteral("A Data Inicial é posterior à Data Final! Corrija o período."), QStringLiteral("Aviso"),
           Icone::Aviso);
  return false;
}

void TelaRelatorio::ordemTabulacao(const QList<QWidget *> &campos) {
  QList<QWidget *> ordem = campos;
  // The toolbar buttons come after the filters, and each pair in the list is chained with
  // setTabOrder.
  ordem << btnVisualizar << btnImprimir << btnPDF << btnSair;
  for (qsizetype i = 1; i < ordem.size(); ++i)
    setTabOrder(ordem[i - 1], ordem[i]);
}

bool TelaRelatorio::linhasProntas(SituacaoRelatorio situacao, const QString &erro) {
  // The check of the situation and the showing of any refusal are done by those two functions
  // together.
  return mostraRecusa(confereSituacao(situacao, erro));
}

void TelaRelatorio::keyPressEvent(QKeyEvent *evento) {
  switch (evento->key()) {
  case Qt::Key_Escape:
    // Esc goes through the Sair button, so it closes the screen the same way a click does.
    btnSair->click();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter and Return move to the next field instead of triggering a button.
    focusNextChild();
    return;
  case Qt::Key_F2:
    // F2 opens the company search only when a company list exists and no modifier key is held. Any
    // other F2 goes on to QWidget.
    if (m_empresa && evento->modifiers() == Qt::NoModifier) {
      // Any open drop-down of the list is closed before the search opens.
      m_empresa->hidePopup();
      pesquisaEmpresa(m_empresa, m_dados);
      return;
    }
    break;
  default:
    break;
  }
  QWidget::keyPressEvent(evento);
}

void TelaRelatorio::visualiza() {
  // The preview is shown over the top-level window that holds this screen.
  if (const auto doc = montaRelatorio())
    visualizaRelatorio(*doc, window());
}

void TelaRelatorio::imprime() {
  const auto doc = montaRelatorio();
  if (!doc)
    return;
  QString erro;
  // A failed print shows the error text filled in by imprimeRelatorio.
  if (!imprimeRelatorio(*doc, &erro))
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
}

void TelaRelatorio::gravaPdf() {
  const auto doc = montaRelatorio();
  if (!doc)
    return;
  // The dialog starts in the Desktop folder, or in the home folder when there is no Desktop folder
  // or it does not exist.
  QString pasta = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (pasta.isEmpty() || !QDir(pasta).exists())
    pasta = QDir::homePath();
  QString caminho = EscolheArquivo({TipoEscolha::SalvarArquivo, QStringLiteral("Salvar como..."),
                                    QDir(pasta).filePath(nomeArquivoRelatorio(doc->nomeDocumento)),
                                    QStringLiteral("Arquivos PDF (*.pdf)")});
  // An empty path means the dialog was cancelled.
  if (caminho.isEmpty())
    return;
  if (!caminho.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
    // The dialog asked about replacing the name as typed: the name with ".pdf" is asked about here.
    caminho += QStringLiteral(".pdf");
    if (QFileInfo::exists(caminho) &&
        Mensagem(QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(QDir::toNativeSeparators(caminho)),
                 QStringLiteral("Atenção"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao) != BotaoSim)
      return;
  }
  // A non-empty text from recusaDestinoRelatorio refuses the path and is shown to the user;
  // nothing is written.
  if (const QString recusa = recusaDestinoRelatorio(m_dados.conPrincipal, caminho); !recusa.isEmpty()) {
    Mensagem(recusa, QStringLiteral("Aviso"), Icone::Aviso);
    return;
  }
  QString erro;
  if (!gravaPdfRelatorio(*doc, caminho, &erro)) {
    Mensagem(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(caminho), erro),
             QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  // The full path is shown with the platform's separators.
  Mensagem(QStringLiteral("Relatório gravado em %1.").arg(QDir::toNativeSeparators(caminho)),
           QStringLiteral("Informação"), Icone::Informacao);
}
