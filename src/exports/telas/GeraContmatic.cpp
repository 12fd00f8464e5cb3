/*
 * A child screen for the Contmatic file: a company list, a start and an end date each with "Hoje"
 * and "Limpar" buttons, and "&Gerar Arquivo". Unlike the Pelorio screen, it does not refuse a
 * missing company or an empty date. It only refuses an impossible typed date, and leaves
 * geraContmatic to report that nothing was found. The proposed name goes to the dialog as
 * geraContmatic gives it, and with empty filter and extension executaExportacao adds no extension.
 */
#include "exports/telas/GeraContmatic.h"

#include "exports/ArquivosContabeis.h"
#include "exports/telas/CamposExportacao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A date field with the "Hoje" and "Limpar" buttons beside it.
QHBoxLayout *campoData(QWidget *tela, CampoData *campo) {
  // The buttons' names are built from the field's objectName, so the field must be named before
  // this is called; the constructor names dtIni and dtFim first.
  auto *hoje = new QToolButton(tela);
  hoje->setText(QStringLiteral("Hoje"));
  hoje->setObjectName(campo->objectName() + QStringLiteral("Hoje"));
  // The field is the connection's context, so the connection ends when the field is destroyed.
  QObject::connect(hoje, &QAbstractButton::clicked, campo, [campo] { campo->setDate(QDate::currentDate()); });
  auto *limpar = new QToolButton(tela);
  limpar->setText(QStringLiteral("Limpar"));
  limpar->setObjectName(campo->objectName() + QStringLiteral("Limpar"));
  // A default QDate is invalid, which the field takes as empty.
  QObject::connect(limpar, &QAbstractButton::clicked, campo, [campo] { campo->setDate(QDate()); });
  auto *linha = new QHBoxLayout;
  linha->addWidget(campo, 1);
  linha->addWidget(hoje);
  linha->addWidget(limpar);
  return linha;
}
} // namespace

TfrmGeraContmatic::TfrmGeraContmatic(TdmDados &dados, QWidget *parent)
    : QWidget(parent), lkEmpresa(new QComboBox(this)),
      dtIni(new CampoData(TipoCampo::Data, QStringLiteral("Data Inicial"), this)),
      dtFim(new CampoData(TipoCampo::Data, QStringLiteral("Data Final"), this)), btnGerar(new QToolButton(this)),
      btnSair(new QToolButton(this)), m_dados(dados) {
  setObjectName(QStringLiteral("TfrmGeraContmatic"));
  setWindowTitle(QStringLiteral("Geração do Arquivo da Contmatic"));
  lkEmpresa->setObjectName(QStringLiteral("lkEmpresa"));
  dtIni->setObjectName(QStringLiteral("dtIni"));
  dtFim->setObjectName(QStringLiteral("dtFim"));
  btnGerar->setObjectName(QStringLiteral("btnGerar"));
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnGerar->setText(QStringLiteral("&Gerar Arquivo"));
  btnSair->setText(QStringLiteral("&Sair"));

  auto *layout = new QVBoxLayout(this);
  auto *barra = new QHBoxLayout;
  barra->addWidget(btnGerar);
  barra->addWidget(btnSair);
  barra->addStretch();
  layout->addLayout(barra);
  auto *lblEmpresa = new QLabel(QStringLiteral("Empresa ( F2 - Pesquisa )"), this);
  lblEmpresa->setBuddy(lkEmpresa);
  layout->addWidget(lblEmpresa);
  layout->addWidget(lkEmpresa);
  auto *grade = new QGridLayout;
  auto *lblIni = new QLabel(QStringLiteral("Data Inicial"), this);
  lblIni->setBuddy(dtIni);
  auto *lblFim = new QLabel(QStringLiteral("Data Final"), this);
  lblFim->setBuddy(dtFim);
  grade->addWidget(lblIni, 0, 0);
  grade->addWidget(lblFim, 0, 1);
  grade->addLayout(campoData(this, dtIni), 1, 0);
  grade->addLayout(campoData(this, dtFim), 1, 1);
  layout->addLayout(grade);
  layout->addStretch();
  resize(480, 170);

  preparaListaEmpresas(lkEmpresa, m_dados);
  // The default range is the whole previous month. On 15 March the start is 1 February and the end
  // is 1 March minus one day, 28 or 29 February. In January the start is 1 December of the year
  // before and the end is 31 December.
  const QDate inicioMes(QDate::currentDate().year(), QDate::currentDate().month(), 1);
  dtIni->setDate(inicioMes.addMonths(-1));
  dtFim->setDate(inicioMes.addDays(-1));

  connect(btnGerar, &QAbstractButton::clicked, this, &TfrmGeraContmatic::btnGerarClick);
  // The screen is a child widget, so Sair closes the window holding it when there is one, and the
  // screen itself otherwise.
  connect(btnSair, &QAbstractButton::clicked, this, [this] { parentWidget() ? parentWidget()->close() : close(); });
  lkEmpresa->setFocus();
}

// Escape goes through btnSair so it closes the same window as the button.
void TfrmGeraContmatic::keyPressEvent(QKeyEvent *evento) {
  if (evento->key() == Qt::Key_Escape) {
    btnSair->click();
    return;
  }
  // The company search is the screen's only one: F2 opens it from any field.
  if (evento->key() == Qt::Key_F2 && evento->modifiers() == Qt::NoModifier) {
    // The popup is closed first so the search does not open over the open list.
    lkEmpresa->hidePopup();
    pesquisaEmpresa(lkEmpresa, m_dados);
    return;
  }
  QWidget::keyPressEvent(evento);
}

void TfrmGeraContmatic::btnGerarClick() {
  // An impossible date is refused naming its field. No company or an empty date selects nothing: the message
  // that no notas exist.
  if (!dtIni->confere() || !dtFim->confere())
    return;
  PedidoContmatic pedido;
  pedido.empresa = empresaEscolhida(lkEmpresa, m_dados);
  pedido.inicio = dtIni->date();
  pedido.fim = dtFim->date();
  // With no filter and no extension, the dialog shows every file and the chosen name is kept as
  // typed.
  executaExportacao(this, ProgramaContabil::Contmatic, QString(), QString(),
                    [&](const EscolhaDestino &escolhe, const ProgressoExportacao &progresso) {
                      // `escolhe` is passed straight on, so the name geraContmatic proposes is the
                      // one offered in the dialog.
                      return geraContmatic(m_dados.conPrincipal, pedido, escolhe, progresso);
                    });
}
