/*
 * Sets up the main window: the group bar on the left and an MDI workspace where most screens open
 * as sub-windows, while several tools run as modal dialogs instead. The constructor builds the
 * bar, adds the rights and contact labels to the status bar and watches the workspace viewport, so
 * the background is repainted at every resize. mostra restores the saved geometry or covers the
 * screen when there is none, and closeEvent saves it only after every sub-window has closed.
 * Repair, backup and restore go through fechaJanelasEAbre, so they open only when FechaJanelas
 * reports success.
 */
#include "app/Principal.h"

#include "Versao.h"
#include "app/BarraGrupos.h"
#include "app/Parametros.h"
#include "app/Sobre.h"
#include "core/Configuracao.h"
#include "core/Dados.h"
#include "core/telas/CursorOcupado.h"
#include "core/telas/Janelas.h"
#include "core/telas/Mensagem.h"
#include "ecf/telas/CupomFiscal.h"
#include "ecf/telas/DocumentosECF.h"
#include "ecf/telas/GeraECF.h"
#include "exports/telas/ExportaPelorio.h"
#include "exports/telas/GeraContmatic.h"
#include "ibpt/ImportaIBPT.h"
#include "maintenance/telas/BackupRest.h"
#include "maintenance/telas/Repara.h"
#include "notas/telas/NotaFiscalMod1.h"
#include "notas/telas/NotaFiscalMod2.h"
#include "redf/telas/GeraREDF.h"
#include "registers/telas/CadEmpresas.h"
#include "registers/telas/CadPessoas.h"
#include "registers/telas/CadProdutos.h"
#include "reports/telas/RelCuponsFiscais.h"
#include "reports/telas/RelDocECF.h"
#include "reports/telas/RelNotasFiscais.h"
#include "reports/telas/RelProdutos.h"
#include "ui_Principal.h"
#include "updates/telas/ChecarVersao.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolButton>
#include <QUrl>

namespace {
// Loads an icon from the resource folder, e.g. icone("ajuda") gives :/imagens/ajuda.svg.
QIcon icone(const char *nome) { return QIcon(QStringLiteral(":/imagens/%1.svg").arg(QLatin1String(nome))); }
} // namespace

TfrmPrincipal::TfrmPrincipal(TdmDados &dados, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmPrincipal>()), m_dados(dados), m_barra(new BarraGrupos(this)) {
  ui->setupUi(this);
  setWindowTitle(tituloPrograma());
  setWindowIcon(icone("lancamentos"));
  // Index 0 puts the bar first in the central layout, ahead of the widgets placed by the form.
  ui->layoutPrincipal->insertWidget(0, m_barra);
  montaBarra();

  const auto enderecos = leEnderecosVelmora(m_dados.caminhos().arquivoConfigPrograma);
  auto *direitos = new QLabel(QStringLiteral("© Velmora Sistemas. Todos os direitos reservados."), this);
  direitos->setObjectName(QStringLiteral("lblDireitos"));
  auto *contato = new QLabel(enderecos.contato, this);
  contato->setObjectName(QStringLiteral("lblContato"));
  // Stretch 1 gives the rights notice the spare width; the contact goes to the permanent section,
  // which showMessage does not cover.
  ui->stbPrincipal->addWidget(direitos, 1);
  ui->stbPrincipal->addPermanentWidget(contato);

  // Catches the viewport's resizes; eventFilter repaints the background on each one.
  ui->mdiArea->viewport()->installEventFilter(this);
  // Paints a first background at the current viewport size; later sizes come through eventFilter.
  pintaFundo();
}

TfrmPrincipal::~TfrmPrincipal() = default;

void TfrmPrincipal::showEvent(QShowEvent *evento) {
  QMainWindow::showEvent(evento);
  // Once the window is on screen, so that the message takes the place of the rights notice instead of being
  // drawn over it: e.g. the database created by the first start.
  if (!m_avisoMostrado && !m_dados.AvisoInicio.isEmpty())
    ui->stbPrincipal->showMessage(m_dados.AvisoInicio);
  // Set on every show, so the start message appears on the first show only.
  m_avisoMostrado = true;
}

QString TfrmPrincipal::tituloPrograma() {
  // The version macro must expand to a string literal, since QStringLiteral only accepts literals.
  return QStringLiteral("Velmora® Quarela v.") + QStringLiteral(QUARELA_VERSAO);
}

void TfrmPrincipal::mostra() {
  // The geometry is kept base64-encoded in the program's configuration; an empty entry, or one
  // restoreGeometry rejects, falls through to the full-screen default below.
  const QByteArray guardada = QByteArray::fromBase64(
      leAjuste(*abreIni(m_dados.caminhos().arquivoConfigPrograma), Ajustes::JanelaPrincipal).toLatin1());
  if (!guardada.isEmpty() && restoreGeometry(guardada)) {
    show();
    return;
  }
  // Without a window manager to maximise it, the window still covers the screen.
  if (const QScreen *tela = screen())
    setGeometry(tela->availableGeometry());
  showMaximized();
}

void TfrmPrincipal::gravaGeometria() {
  const auto ini = abreIni(m_dados.caminhos().arquivoConfigPrograma);
  // Latin1 is enough because base64 output is plain ASCII; mostra reverses this with toLatin1 and
  // fromBase64.
  gravaAjuste(*ini, Ajustes::JanelaPrincipal, QString::fromLatin1(saveGeometry().toBase64()));
}

QMdiArea *TfrmPrincipal::areaTrabalho() const { return ui->mdiArea; }

void TfrmPrincipal::montaBarra() {
  // Items whose screens are not available yet are shown disabled.
  auto indisponivel = [](QToolButton *item) { item->setEnabled(false); };

  // The last two arguments are open-at-start and collapsible: the first three groups start open
  // and cannot be folded, and the last three start closed and can be.
  auto *cadastros = m_barra->adicionaGrupo(QStringLiteral("Cadastros"), icone("cadastros"), true, false);
  auto *empresas = cadastros->adicionaItem(QStringLiteral("Empresas"),
                                           QStringLiteral("Cadastro das Empresas (contribuintes)"), true);
  // Registers and launch screens open inside the MDI area through AbreFormulario, while several
  // export tools below run as modal dialogs with exec.
  connect(empresas, &QToolButton::clicked, this, [this] { AbreFormulario<TfrmCadEmpresas>(ui->mdiArea, m_dados); });
  auto *participantes = cadastros->adicionaItem(
      QStringLiteral("Participantes"), QStringLiteral("Cadastro de Clientes/Fornecedores/Transportadoras"), true);
  connect(participantes, &QToolButton::clicked, this, [this] { AbreFormulario<TfrmCadPessoas>(ui->mdiArea, m_dados); });
  auto *produtos = cadastros->adicionaItem(QStringLiteral("Produtos"), QStringLiteral("Cadastro dos produtos"), true);
  connect(produtos, &QToolButton::clicked, this, [this] { AbreFormulario<TfrmCadProdutos>(ui->mdiArea, m_dados); });

  auto *lancamentos = m_barra->adicionaGrupo(QStringLiteral("Lançamentos"), icone("lancamentos"), true, false);
  auto *notaMod1 = lancamentos->adicionaItem(QStringLiteral("NF - Mod. 1"),
                                             QStringLiteral("Lançamento das Notas Fiscais Mod. 1"), true);
  connect(notaMod1, &QToolButton::clicked, this, [this] { AbreFormulario<TfrmNotaFiscalMod1>(ui->mdiArea, m_dados); });
  auto *notaMod2 = lancamentos->adicionaItem(
      QStringLiteral("NF - Mod. 2"), QStringLiteral("Lançamento das Notas Fiscais de Venda a Consumidor Mod. 2"), true);
  connect(notaMod2, &QToolButton::clicked, this, [this] { AbreFormulario<TfrmNotaFiscalMod2>(ui->mdiArea, m_dados); });
  lancamentos->adicionaSeparador();
  auto *cupom =
      lancamentos->adicionaItem(QStringLiteral("Cupom Fiscal"), QStringLiteral("Lançamentos dos Cupons Fiscais"), true);
  connect(cupom, &QToolButton::clicked, this, [this] { AbreFormulario<TfrmCupomFiscal>(ui->mdiArea, m_dados); });
  auto *documentosECF = lancamentos->adicionaItem(QStringLiteral("Documentos ECF"),
                                                  QStringLiteral("Lançamento da Redução Z, Leitura X, etc."), true);
  connect(documentosECF, &QToolButton::clicked, this,
          [this] { AbreFormulario<TfrmDocumentosECF>(ui->mdiArea, m_dados); });

  auto *exportar = m_barra->adicionaGrupo(QStringLiteral("Exportar"), icone("exportar"), true, false);
  // Both REDF items share one handler and differ only by the captured model number, 1 or 2, which
  // abreGeraREDF turns into an index.
  for (int modelo : {1, 2}) {
    auto *redf = exportar->adicionaItem(
        QStringLiteral("REDF - Mod. %1").arg(modelo),
        QStringLiteral("Gera arquivo para transmissão da Not@ Fiscal Paulista e Alagoana (Mod. %1)").arg(modelo), true);
    connect(redf, &QToolButton::clicked, this, [this, modelo] { abreGeraREDF(modelo); });
  }
  auto *redfECF = exportar->adicionaItem(
      QStringLiteral("REDF - ECF"),
      QStringLiteral("Gera arquivo para transmissão da Not@ Fiscal Paulista e Alagoana (ECF)"), true);
  connect(redfECF, &QToolButton::clicked, this, [this] {
    // A fresh dialog on each click, unlike the REDF model screens, which are kept between clicks.
    TfrmGeraECF tela(m_dados, this);
    tela.exec();
  });
  exportar->adicionaSeparador();
  auto *pelorio =
      exportar->adicionaItem(QStringLiteral("Pelorio"),
                             QStringLiteral("Gera arquivo para importação no programa PELORIO (Livros Fiscais)"), true);
  connect(pelorio, &QToolButton::clicked, this, [this] { TfrmExportaPelorio::abre(m_dados, this); });
  auto *contmatic = exportar->adicionaItem(QStringLiteral("Contmatic"), QString(), true);
  connect(contmatic, &QToolButton::clicked, this, [this] { AbreFormulario<TfrmGeraContmatic>(ui->mdiArea, m_dados); });
  // Hidden outside profile B; a hidden item is also skipped by keyboard navigation in the bar.
  contmatic->setVisible(m_dados.perfil() == PerfilInstalacao::B);

  auto *relatorios = m_barra->adicionaGrupo(QStringLiteral("Relatórios"), icone("relatorios"), false, true);
  auto *relNotas = relatorios->adicionaItem(QStringLiteral("Notas Fiscais"),
                                            QStringLiteral("Listagem das notas fiscais digitadas"), false);
  connect(relNotas, &QToolButton::clicked, this, [this] { AbreFormulario<TfrmRelNotasFiscais>(ui->mdiArea, m_dados); });
  auto *relCupons = relatorios->adicionaItem(QStringLiteral("Cupons Fiscais"),
                                             QStringLiteral("Listagens dos Cupons Fiscais digitados"), false);
  connect(relCupons, &QToolButton::clicked, this,
          [this] { AbreFormulario<TfrmRelCuponsFiscais>(ui->mdiArea, m_dados); });
  auto *relDocumentos = relatorios->adicionaItem(QStringLiteral("Documentos do ECF"),
                                                 QStringLiteral("Listagem dos Documentos Fiscais do ECF"), false);
  connect(relDocumentos, &QToolButton::clicked, this, [this] { AbreFormulario<TfrmRelDocECF>(ui->mdiArea, m_dados); });
  auto *relProdutos =
      relatorios->adicionaItem(QStringLiteral("Produtos"), QStringLiteral("Listagem dos produtos"), false);
  connect(relProdutos, &QToolButton::clicked, this, [this] { AbreFormulario<TfrmRelProdutos>(ui->mdiArea, m_dados); });

  auto *ferramentas = m_barra->adicionaGrupo(QStringLiteral("Ferramentas"), icone("ferramentas"), false, true);
  auto *reparar = ferramentas->adicionaItem(QStringLiteral("Reparar"),
                                            QStringLiteral("Reparar e Compactar o bando de dados"), true);
  connect(reparar, &QToolButton::clicked, this,
          [this] { fechaJanelasEAbre([this] { TfrmRepara::abre(m_dados, this); }); });
  ferramentas->adicionaSeparador();
  auto *backupear = ferramentas->adicionaItem(QStringLiteral("Backupear"),
                                              QStringLiteral("Fazer uma cópia de segurança (Backup)"), true);
  connect(backupear, &QToolButton::clicked, this,
          [this] { fechaJanelasEAbre([this] { TfrmBackupRest::abre(m_dados, TfrmBackupRest::Modo::Backup, this); }); });
  auto *restaurar =
      ferramentas->adicionaItem(QStringLiteral("Restaurar"), QStringLiteral("Restaurar cópia de segurança"), true);
  connect(restaurar, &QToolButton::clicked, this, [this] {
    fechaJanelasEAbre([this] { TfrmBackupRest::abre(m_dados, TfrmBackupRest::Modo::Restauracao, this); });
  });
  ferramentas->adicionaSeparador();
  auto *importaIBPT = ferramentas->adicionaItem(
      QStringLiteral("Importar tabela IBPT"),
      QStringLiteral("Importar a tabela oficial do IBPT (tributos aproximados) do seu estado"), true);
  connect(importaIBPT, &QToolButton::clicked, this, [this] {
    // The busy-cursor object is created only when the import calls the callback and is destroyed
    // with the optional when this lambda returns; if the callback never runs, none is created.
    std::optional<CursorOcupado> ocupado;
    InterlocutorTela interlocutor;
    ImportaTabelaIBPT(m_dados.conPrincipal, interlocutor, QDir::homePath(), [&] { ocupado.emplace(); });
  });
  auto *parametros = ferramentas->adicionaItem(QStringLiteral("Parâmetros"),
                                               QStringLiteral("Configurações do programa Quarela"), true);
  connect(parametros, &QToolButton::clicked, this, &TfrmPrincipal::abreParametros);

  auto *ajuda = m_barra->adicionaGrupo(QStringLiteral("Ajuda"), icone("ajuda"), false, true);
  // Added only to be disabled at once; a disabled item is also skipped by Up and Down in the bar.
  indisponivel(ajuda->adicionaItem(QStringLiteral("Ajuda do REDF"), QString(), true));
  auto *suporte = ajuda->adicionaItem(QStringLiteral("Suporte On-Line via Chat "), QString(), true);
  connect(suporte, &QToolButton::clicked, this, &TfrmPrincipal::abreSuporte);
  ajuda->adicionaSeparador();
  auto *novaVersao = ajuda->adicionaItem(
      QStringLiteral("Nova versão?"),
      QStringLiteral("Verificar se existe nova versão do programa Quarela disponível (você deve estar conectado com a "
                     "Internet)"),
      true);
  connect(novaVersao, &QToolButton::clicked, this, [this] {
    // The proxy settings are read from the shared file on every click, before the update check
    // runs.
    ConfiguraProxy(m_dados.caminhos().arquivoConfigComum);
    // Stops here whenever ChecaAtualizacao returns false.
    if (!ChecaAtualizacao(m_dados, true, this))
      return;
    // The open screens close first, asking about what is still being typed.
    if (!FechaJanelas(ui->mdiArea)) {
      Mensagem(QStringLiteral("A nova versão foi instalada e será usada na próxima vez que o programa for aberto."),
               QStringLiteral("Atualização"), Icone::Informacao);
      return;
    }
    IniciaNovaVersao();
    // exit(0) leaves the event loop directly, without closing this window first.
    QCoreApplication::exit(0);
  });
  ajuda->adicionaSeparador();
  auto *sobre = ajuda->adicionaItem(QStringLiteral("Sobre ..."), QStringLiteral("Sobre nós..."), true);
  connect(sobre, &QToolButton::clicked, this, &TfrmPrincipal::abreSobre);
}

void TfrmPrincipal::fechaJanelasEAbre(const std::function<void()> &abre) {
  // Runs `abre` only when FechaJanelas returned true; an empty std::function is skipped.
  if (FechaJanelas(ui->mdiArea) && abre)
    abre();
}

void TfrmPrincipal::abreGeraREDF(int modelo) {
  // Each model's screen is created once and kept, so it remembers the last choices.
  auto &tela = m_geraREDF[modelo - 1];
  // Created on first use with this window as parent and kept, so later clicks reopen the same
  // dialog.
  if (!tela)
    tela = std::make_unique<TfrmGeraREDF>(m_dados, modelo, this);
  tela->exec();
}

void TfrmPrincipal::abreParametros() {
  // Modal and on the stack, so each opening builds a new dialog that reloads the current settings.
  TformParametros parametros(m_dados, this);
  parametros.exec();
}

void TfrmPrincipal::abreSobre() {
  TfrmSobre sobre(this);
  sobre.exec();
}

void TfrmPrincipal::abreSuporte() {
  // The chat link is read from the configuration on each click and passed to the desktop's default
  // handler.
  QDesktopServices::openUrl(QUrl(leEnderecosVelmora(m_dados.caminhos().arquivoConfigPrograma).suporteChat));
}

void TfrmPrincipal::closeEvent(QCloseEvent *evento) {
  // Each screen may refuse to close; screens that do close are deleted later, so the queued
  // deferred deletes are flushed before the remaining windows are checked.
  ui->mdiArea->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QMdiSubWindow *janela : ui->mdiArea->subWindowList()) {
    // A sub-window still visible means a screen stayed open, so the main window stays open and the
    // geometry is not saved.
    if (janela->isVisible()) {
      evento->ignore();
      return;
    }
  }
  // Reached only once no sub-window is visible.
  gravaGeometria();
  QMainWindow::closeEvent(evento);
}

bool TfrmPrincipal::eventFilter(QObject *objeto, QEvent *evento) {
  // Only the workspace viewport's resizes trigger a repaint; every event still goes on to the base
  // class.
  if (objeto == ui->mdiArea->viewport() && evento->type() == QEvent::Resize)
    pintaFundo();
  return QMainWindow::eventFilter(objeto, evento);
}

void TfrmPrincipal::pintaFundo() {
  // expandedTo(1, 1) keeps the pixmap from being null while the viewport still has zero size.
  const QSize tamanho = ui->mdiArea->viewport()->size().expandedTo(QSize(1, 1));
  QPixmap fundo(tamanho);
  fundo.fill(QColor(0xee, 0xf2, 0xf5));
  QSvgRenderer figura(QStringLiteral(":/imagens/fundo.svg"));
  const QSize natural = figura.defaultSize();
  QPainter pintor(&fundo);
  // At 85% opacity the fill colour shows through the figure.
  pintor.setOpacity(0.85);
  // The figure is drawn at its own default size, centred: in a 1200×800 viewport a 400×300 figure
  // starts at (400, 250); a larger figure gets negative offsets and is clipped.
  figura.render(
      &pintor,
      QRectF(QPointF((tamanho.width() - natural.width()) / 2.0, (tamanho.height() - natural.height()) / 2.0), natural));
  // Painting ends before the pixmap is handed to the MDI area as its background.
  pintor.end();
  ui->mdiArea->setBackground(fundo);
}
