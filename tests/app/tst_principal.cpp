/*
 * Exercises the main window and the helpers it relies on: the group bar, the MDI work area, the
 * screens opened in it and the small dialogs. Most tests build a DadosTeste, open TfrmPrincipal
 * over it and act through `barraGrupos()` and `areaTrabalho()`. The window tests use a bare
 * QMdiArea with TelaSimples and OutraTela, which record the order they close in into a shared
 * list. The layout tests size the window to 1024x768 or 1366x768 and compare widths with text
 * metrics through `larguraTexto`, `listaMostraInteira` and `verificaTitulos`. Modal screens are
 * met by zero-delay timers set before the click that opens them, and questions by RespostasTeste
 * answers queued before the call.
 */
#include "Construtores.h"
#include "DadosTeste.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "app/BarraGrupos.h"
#include "app/Parametros.h"
#include "app/Principal.h"
#include "app/Sobre.h"
#include "app/Splash.h"
#include "core/telas/EscolheEmpresa.h"
#include "core/telas/Janelas.h"
#include "ecf/CupomFiscal.h"
#include "ecf/telas/PesqCupomFiscal.h"
#include "ecf/telas/PesqDocECF.h"
#include "notas/telas/NotaFiscalMod1.h"
#include "notas/telas/PesqNotaFiscalMod1.h"
#include "redf/telas/GeraREDF.h"
#include "registers/telas/CadEmpresas.h"
#include "registers/telas/CadPessoas.h"
#include "registers/telas/CadProdutos.h"
#include "registers/telas/PesqEmpresas.h"
#include "registers/telas/PesqPessoas.h"
#include "registers/telas/PesqProdutos.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <vector>

namespace {
// A plain child screen for the window tests.
class TelaSimples : public QWidget {
  Q_OBJECT
public:
  // fechadas is optional; when given, each accepted close appends nome to it, which is how
  // fechaJanelas reads the order of closing. The list is not owned and must outlive the screen.
  explicit TelaSimples(QStringList *fechadas = nullptr, QString nome = {}) : m_fechadas(fechadas), m_nome(nome) {}
  // Set true to make the screen ignore close events, as a screen with unsaved work would.
  bool recusaFechar = false;

protected:
  void closeEvent(QCloseEvent *evento) override {
    if (recusaFechar) {
      evento->ignore();
      return;
    }
    if (m_fechadas)
      m_fechadas->append(m_nome);
    evento->accept();
  }

private:
  QStringList *m_fechadas;
  QString m_nome;
};

// A distinct type, because AbreFormulario reuses an open screen of the same type; OutraTela
// therefore gets a second window.
class OutraTela : public TelaSimples {
  Q_OBJECT
public:
  using TelaSimples::TelaSimples;
};
// Every visible column title of the widget's grids is a caption, not a column name, and shows whole.
// The width a grid cell needs to show the text whole: the text and the delegate's margin on each side.
int larguraTexto(const QAbstractItemView *grade, const QString &texto) {
  // The delegate's margin is the focus-frame margin plus one pixel, on each side. With a margin
  // metric of 2 and text 100 px wide, the cell needs 100 + 2 × 3 = 106 px.
  const int margem = grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1;
  return grade->fontMetrics().horizontalAdvance(texto) + 2 * margem;
}

// Whether a closed list shows its chosen entry whole.
bool listaMostraInteira(const QComboBox *lista) {
  // Builds the option the box paints with, then asks the style for the edit field's rectangle,
  // which leaves out the frame and the arrow.
  QStyleOptionComboBox opcao;
  opcao.initFrom(lista);
  opcao.editable = lista->isEditable();
  const QRect campo = lista->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, lista);
  // The field's width is compared with the current text's advance alone; no margin is added.
  return campo.width() >= lista->fontMetrics().horizontalAdvance(lista->currentText());
}

void verificaTitulos(const QWidget *tela) {
  // Matches titles that look like raw column names: a capital, lowercase letters and another
  // capital at the start, as in EmpresaID, or any title ending in ID. The ^ binds only to the
  // first alternative, so ID is matched at the end alone.
  const QRegularExpression nomeDeColuna(QStringLiteral("^[A-Z][a-z]+[A-Z]|ID$"));
  for (const QHeaderView *cabecalho : tela->findChildren<QHeaderView *>()) {
    // Vertical headers hold row numbers, and a header without a model has no titles, so only
    // horizontal headers with a model are checked.
    if (cabecalho->orientation() != Qt::Horizontal || !cabecalho->model())
      continue;
    for (int secao = 0; secao < cabecalho->count(); ++secao) {
      if (cabecalho->isSectionHidden(secao))
        continue;
      const QString titulo = cabecalho->model()->headerData(secao, Qt::Horizontal).toString();
      QVERIFY2(!nomeDeColuna.match(titulo).hasMatch(), qPrintable(titulo));
      // A section narrower than its size hint would cut its title.
      QVERIFY2(cabecalho->sectionSize(secao) >= cabecalho->sectionSizeHint(secao), qPrintable(titulo));
    }
  }
}
} // namespace

class TestePrincipal : public QObject {
  Q_OBJECT
private slots:
  void tituloEBarraDeStatus() {
    DadosTeste dados;
    QVERIFY(dados.ok());
    TfrmPrincipal principal(dados.dados());
    principal.show();
    QCOMPARE(principal.windowTitle(), QStringLiteral("Velmora® Quarela v.5.2.2.0"));
    QVERIFY(principal.findChild<QMdiArea *>(QStringLiteral("mdiArea")));
    QVERIFY(!principal.findChild<QLabel *>(QStringLiteral("lblDireitos"))->text().isEmpty());
    QVERIFY(!principal.findChild<QLabel *>(QStringLiteral("lblContato"))->text().isEmpty());
    QCOMPARE(principal.statusBar()->currentMessage(), QString());
  }

  // The first start creates the database in the user's data folder and the main window says where.
  void bancoCriadoNoInicio() {
    QTemporaryDir programa;
    QTemporaryDir usuario;
    const QString conf = programa.filePath(QStringLiteral("Quarela.conf"));
    // A config file and two temporary folders; pastaDados names a folder not yet created, so
    // iniciar has to create the database there.
    abreIni(conf)->setValue(QStringLiteral("Dados/UtilizaPL"), 0);
    const QString pastaDados = usuario.filePath(QStringLiteral("Quarela"));
    TdmDados dados(Caminhos{programa.path(), conf, programa.filePath(QStringLiteral("velmora.conf")), pastaDados});
    InterlocutorTela interlocutor;
    // iniciar runs before TfrmPrincipal is built; the status-bar message checked below is the
    // window's report of that start.
    QVERIFY(dados.iniciar([](TCaminho) { return false; }, interlocutor));
    TfrmPrincipal principal(dados);
    principal.show();
    // Exposure is awaited so the labels have their final visibility before isVisible is read.
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    QCOMPARE(principal.statusBar()->currentMessage(), QStringLiteral("Banco de dados criado em ") + pastaDados);
    // The message takes the place of the rights notice; it is not drawn over it.
    QVERIFY(!principal.findChild<QLabel *>(QStringLiteral("lblDireitos"))->isVisible());
  }

  void grupos_data() {
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<bool>("abertoNoInicio");
    QTest::addColumn<bool>("recolhivel");
    QTest::addColumn<bool>("negrito");
    QTest::addColumn<QStringList>("itens");
    // Each row gives whether the group starts open, whether a header click may collapse it,
    // whether its items are bold, and its items in order. Relatórios is the one group with plain
    // items.
    QTest::newRow("Cadastros") << "Cadastros" << true << false << true
                               << QStringList{"Empresas", "Participantes", "Produtos"};
    QTest::newRow("Lançamentos") << QString::fromUtf8("Lançamentos") << true << false << true
                                 << QStringList{"NF - Mod. 1", "NF - Mod. 2", "Cupom Fiscal", "Documentos ECF"};
    QTest::newRow("Exportar") << "Exportar" << true << false << true
                              << QStringList{"REDF - Mod. 1", "REDF - Mod. 2", "REDF - ECF", "Pelorio", "Contmatic"};
    QTest::newRow("Relatórios") << QString::fromUtf8("Relatórios") << false << true << false
                                << QStringList{"Notas Fiscais", "Cupons Fiscais", "Documentos do ECF", "Produtos"};
    QTest::newRow("Ferramentas") << "Ferramentas" << false << true << true
                                 << QStringList{"Reparar", "Backupear", "Restaurar", "Importar tabela IBPT",
                                                QString::fromUtf8("Parâmetros")};
    QTest::newRow("Ajuda") << "Ajuda" << false << true << true
                           << QStringList{"Ajuda do REDF", "Suporte On-Line via Chat ",
                                          QString::fromUtf8("Nova versão?"), "Sobre ..."};
  }
  void grupos() {
    QFETCH(QString, grupo);
    QFETCH(bool, abertoNoInicio);
    QFETCH(bool, recolhivel);
    QFETCH(bool, negrito);
    QFETCH(QStringList, itens);
    DadosTeste dados;
    QVERIFY(dados.ok());
    TfrmPrincipal principal(dados.dados());
    principal.show();
    auto *g = principal.barraGrupos()->grupo(grupo);
    QVERIFY(g);
    QCOMPARE(g->aberto(), abertoNoInicio);
    QCOMPARE(g->recolhivel(), recolhivel);
    QStringList legendas;
    for (auto *item : g->itens()) {
      legendas << item->text();
      QCOMPARE(item->font().bold(), negrito);
    }
    QCOMPARE(legendas, itens);
    // A click on the title collapses only the groups that can be collapsed.
    QTest::mouseClick(g->cabecalho(), Qt::LeftButton);
    // A collapsible group toggles, so Relatórios, closed at start, opens; a group that cannot
    // collapse must still be open after the click.
    QCOMPARE(g->aberto(), recolhivel ? !abertoNoInicio : true);
  }

  void ordemDosGruposEDicas() {
    DadosTeste dados;
    QVERIFY(dados.ok());
    TfrmPrincipal principal(dados.dados());
    // Built but never shown: order and tooltips do not need a visible window.
    QStringList titulos;
    for (auto *g : principal.barraGrupos()->grupos())
      titulos << g->titulo();
    QCOMPARE(titulos, (QStringList{"Cadastros", QString::fromUtf8("Lançamentos"), "Exportar",
                                   QString::fromUtf8("Relatórios"), "Ferramentas", "Ajuda"}));
    const struct {
      const char *grupo, *item, *dica;
    } dicas[] = {
        {"Cadastros", "Empresas", "Cadastro das Empresas (contribuintes)"},
        {"Cadastros", "Participantes", "Cadastro de Clientes/Fornecedores/Transportadoras"},
        {"Lançamentos", "NF - Mod. 2", "Lançamento das Notas Fiscais de Venda a Consumidor Mod. 2"},
        {"Lançamentos", "Documentos ECF", "Lançamento da Redução Z, Leitura X, etc."},
        {"Exportar", "REDF - Mod. 1", "Gera arquivo para transmissão da Not@ Fiscal Paulista e Alagoana (Mod. 1)"},
        {"Exportar", "Pelorio", "Gera arquivo para importação no programa PELORIO (Livros Fiscais)"},
        {"Relatórios", "Cupons Fiscais", "Listagens dos Cupons Fiscais digitados"},
        {"Ferramentas", "Reparar", "Reparar e Compactar o bando de dados"},
        {"Ferramentas", "Parâmetros", "Configurações do programa Quarela"},
        {"Ajuda", "Nova versão?",
         "Verificar se existe nova versão do programa Quarela disponível (você deve estar conectado com a Internet)"},
        {"Ajuda", "Sobre ...", "Sobre nós..."},
    };
    for (const auto &d : dicas) {
      auto *item = principal.barraGrupos()->item(QString::fromUtf8(d.grupo), QString::fromUtf8(d.item));
      // The item caption doubles as the failure message when the lookup finds nothing.
      QVERIFY2(item, d.item);
      QCOMPARE(item->toolTip(), QString::fromUtf8(d.dica));
    }
    // The REDF help item is listed but disabled, while Sobre stays enabled.
    QVERIFY(!principal.barraGrupos()->item(QStringLiteral("Ajuda"), QStringLiteral("Ajuda do REDF"))->isEnabled());
    QVERIFY(principal.barraGrupos()->item(QStringLiteral("Ajuda"), QStringLiteral("Sobre ..."))->isEnabled());
  }

  void contmaticSoNaInstalacaoB_data() {
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("visivel");
    // The Exportar item is visible for one company number only; no company, an unrelated company
    // and the other special number all hide it.
    QTest::newRow("sem empresa") << "" << false;
    QTest::newRow("outra empresa") << "11.222.333/0001-81" << false;
    QTest::newRow("instalacao A") << "12.345.678/0001-95" << false;
    QTest::newRow("instalacao B") << "98.765.432/0001-98" << true;
  }
  void contmaticSoNaInstalacaoB() {
    QFETCH(QString, cnpj);
    QFETCH(bool, visivel);
    DadosTeste dados;
    QVERIFY(dados.ok());
    if (!cnpj.isEmpty()) {
      QCOMPARE(umaEmpresa(1)
                   .razaoSocial(QStringLiteral("Empresa"))
                   .cnpj(cnpj)
                   .simplesNacional(false)
                   .grava(dados.dados().conPrincipal),
               QString());
      // The data object's CNPJ is set by hand, as the start would set it, before the window is
      // built.
      dados.dados().CNPJ = cnpj; // as read at start
    }
    TfrmPrincipal principal(dados.dados());
    principal.show();
    QCOMPARE(principal.barraGrupos()->item(QStringLiteral("Exportar"), QStringLiteral("Contmatic"))->isVisible(),
             visivel);
  }

  void cnpjEspecialBEConfiguravel() {
    // The special B number comes from [Instalacao] CnpjEspecialB, so a number that hides the item
    // in contmaticSoNaInstalacaoB shows it here.
    DadosTeste dados("[Dados]\nUtilizaPL=0\n[Instalacao]\nCnpjEspecialB=11.222.333/0001-81\n");
    QVERIFY(dados.ok());
    dados.dados().CNPJ = QStringLiteral("11.222.333/0001-81");
    TfrmPrincipal principal(dados.dados());
    principal.show();
    QVERIFY(principal.barraGrupos()->item(QStringLiteral("Exportar"), QStringLiteral("Contmatic"))->isVisible());
  }

  void fechaJanelas() {
    QMdiArea area;
    area.show();
    RespostasTeste respostas;
    // With no windows open, FechaJanelas succeeds without asking anything.
    QVERIFY(FechaJanelas(&area));
    QVERIFY(respostas.mensagens().isEmpty());

    QStringList fechadas;
    AbreFormulario<TelaSimples>(&area, &fechadas, QStringLiteral("primeira"));
    AbreFormulario<OutraTela>(&area, &fechadas, QStringLiteral("segunda"));
    QCOMPARE(area.subWindowList().size(), 2);

    // Answering No keeps both windows and returns false; the question's text, title, buttons and
    // its No default are checked once.
    respostas.responde(BotaoNao);
    QVERIFY(!FechaJanelas(&area));
    QCOMPARE(respostas.mensagens().size(), 1);
    const auto pergunta = respostas.mensagens().first();
    QCOMPARE(pergunta.texto,
             QString::fromUtf8("Para efetuar esta operação, é necessário fechar todas as janelas!\nDeseja continuar?"));
    QCOMPARE(pergunta.titulo, QString::fromUtf8("Atenção"));
    QCOMPARE(pergunta.botoes, BotaoSim | BotaoNao);
    QCOMPARE(pergunta.padrao, BotaoNao);
    QCOMPARE(area.subWindowList().size(), 2);

    respostas.responde(BotaoSim);
    QVERIFY(FechaJanelas(&area));
    // Answering Yes closes the newest window first: segunda before primeira.
    QCOMPARE(fechadas, (QStringList{"segunda", "primeira"}));
    QCOMPARE(area.subWindowList().size(), 0);
  }

  void fechaJanelasComTelaQueRecusa() {
    QMdiArea area;
    area.show();
    // A screen that ignores the close makes FechaJanelas return false even after Yes, and its
    // window stays.
    auto *teimosa = AbreFormulario<TelaSimples>(&area);
    teimosa->recusaFechar = true;
    RespostasTeste respostas;
    respostas.responde(BotaoSim);
    QVERIFY(!FechaJanelas(&area));
    QCOMPARE(area.subWindowList().size(), 1);
  }

  void abreFormularioUmaInstancia() {
    QMdiArea area;
    area.show();
    auto *primeira = AbreFormulario<TelaSimples>(&area);
    // Minimizing the first window shows that asking again for the same type restores and activates
    // it instead of opening another.
    area.subWindowList().first()->showMinimized();
    auto *segunda = AbreFormulario<TelaSimples>(&area);
    QCOMPARE(segunda, primeira);
    QCOMPARE(area.subWindowList().size(), 1);
    QVERIFY(!area.subWindowList().first()->isMinimized());
    QCOMPARE(area.activeSubWindow(), area.subWindowList().first());
    AbreFormulario<OutraTela>(&area);
    QCOMPARE(area.subWindowList().size(), 2);
    // After OutraTela opened, asking again for TelaSimples brings the first window back to the
    // front.
    AbreFormulario<TelaSimples>(&area);
    QCOMPARE(area.activeSubWindow()->widget(), primeira);
  }

  void itensAbremSuasTelas() {
    DadosTeste dados;
    QVERIFY(dados.ok());
    TfrmPrincipal principal(dados.dados());
    principal.show();
    for (int modelo : {1, 2}) {
      QString aberta;
      int modeloAberto = 0;
      // The REDF screen opens modally, so click() returns only once it closes. The zero-delay
      // timer runs inside that modal loop, records the class and Modelo, and rejects the screen.
      QTimer::singleShot(0, [&] {
        auto *tela = qobject_cast<TfrmGeraREDF *>(QApplication::activeModalWidget());
        if (tela) {
          aberta = tela->metaObject()->className();
          // Modelo must equal the number in the caption: REDF - Mod. 2 gives 2.
          modeloAberto = tela->Modelo;
          tela->reject();
        }
      });
      principal.barraGrupos()->item(QStringLiteral("Exportar"), QStringLiteral("REDF - Mod. %1").arg(modelo))->click();
      QCOMPARE(aberta, QStringLiteral("TfrmGeraREDF"));
      QCOMPARE(modeloAberto, modelo);
    }
  }

  // The main window comes back at the size and place the user left it; the first time it covers the screen.
  void lembraTamanhoELugar() {
    DadosTeste dados;
    QVERIFY(dados.ok());
    const QRect escolhida(40, 50, 900, 600);
    {
      TfrmPrincipal principal(dados.dados());
      // On a first start, with nothing saved, mostra must open the window maximized.
      principal.mostra();
      QVERIFY(QTest::qWaitForWindowExposed(&principal));
      QVERIFY(principal.isMaximized());
      // Leaving the maximized state first makes escolhida the normal geometry that the second
      // window must come back at.
      principal.showNormal();
      principal.setGeometry(escolhida);
      // The first window closes and is destroyed at the end of this block; the second, built over
      // the same data, must open at escolhida and not maximized.
      QVERIFY(principal.close());
    }
    TfrmPrincipal principal(dados.dados());
    principal.mostra();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    QVERIFY(!principal.isMaximized());
    QCOMPARE(principal.geometry(), escolhida);
  }

  // At 1024x768 and 1366x768 every screen opens at the top-left corner of the area and inside it, at a size
  // that shows all its controls whole; a form longer than the area scrolls up and down only; column titles
  // are whole captions.
  void telasCabemNaArea_data() {
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("item");
    for (const QSize tamanho : {QSize(1024, 768), QSize(1366, 768)}) {
      // Row names begin with the size, as in 1024x768 Produtos.
      const QByteArray tela = QByteArray::number(tamanho.width()) + "x" + QByteArray::number(tamanho.height());
      for (const char *item : {"Empresas", "Participantes", "Produtos"})
        QTest::newRow(tela + " " + item) << tamanho << "Cadastros" << item;
      QTest::newRow(tela + " NF - Mod. 1") << tamanho << QString::fromUtf8("Lançamentos") << "NF - Mod. 1";
      QTest::newRow(tela + " Cupom Fiscal") << tamanho << QString::fromUtf8("Lançamentos") << "Cupom Fiscal";
      QTest::newRow(tela + " Documentos ECF") << tamanho << QString::fromUtf8("Lançamentos") << "Documentos ECF";
      for (const char *item : {"Notas Fiscais", "Cupons Fiscais", "Documentos do ECF", "Produtos"})
        QTest::newRow(tela + " Relatório " + item) << tamanho << QString::fromUtf8("Relatórios") << item;
    }
  }
  void telasCabemNaArea() {
    QFETCH(QSize, tamanho);
    QFETCH(QString, grupo);
    QFETCH(QString, item);
    DadosTeste dados;
    QVERIFY(dados.ok());
    TfrmPrincipal principal(dados.dados());
    principal.resize(tamanho);
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    principal.barraGrupos()->item(grupo, item)->click();
    QMdiSubWindow *janela = principal.areaTrabalho()->activeSubWindow();
    QVERIFY(janela);
    // Each screen opens at the area's top-left corner and wholly inside its viewport.
    QCOMPARE(janela->pos(), QPoint(0, 0));
    QVERIFY(principal.areaTrabalho()->viewport()->rect().contains(janela->geometry()));
    QWidget *tela = janela->widget();
    // The screen must be at least its minimum size hint, so no control is squeezed.
    const QSize minimo = tela->minimumSizeHint();
    QVERIFY2(tela->width() >= minimo.width() && tela->height() >= minimo.height(),
             qPrintable(QStringLiteral("%1x%2 < %3x%4")
                            .arg(tela->width())
                            .arg(tela->height())
                            .arg(minimo.width())
                            .arg(minimo.height())));
    // Each scroll area's content must fit its viewport's width, so any scrolling is up and down
    // only.
    for (const QScrollArea *rolagem : tela->findChildren<QScrollArea *>())
      QVERIFY2(rolagem->widget()->minimumSizeHint().width() <= rolagem->viewport()->width(),
               qPrintable(QStringLiteral("%1 > %2")
                              .arg(rolagem->widget()->minimumSizeHint().width())
                              .arg(rolagem->viewport()->width())));
    verificaTitulos(tela);
  }

  // At 1024x768 the cupom's item list shows every column without scrolling sideways, each value whole but the
  // description; the printer lists and the searches of cupons and documents show the printer's serial whole.
  void ecfCabeEm1024() {
    DadosTeste dados;
    QVERIFY(dados.ok());
    // A 20-character serial, long enough that a narrow column or list would cut it.
    const QString serie = QStringLiteral("DR0123456789ABCDEFGH");
    QCOMPARE(umaEmpresa(1)
                 .razaoSocial(QStringLiteral("Comércio de Materiais de Construção Irmãos Albuquerque e Filhos Ltda"))
                 .simplesNacional(false)
                 .grava(dados.dados().conPrincipal),
             QString());
    QCOMPARE(umECF(1, 1).modelo(2).serie(serie).grava(dados.dados().conPrincipal), QString());
    QCOMPARE(umDocumentoECF(1, 1, 7)
                 .tipo(QStringLiteral("RZ"))
                 .dataFinal(QDate(2024, 5, 13))
                 .grava(dados.dados().conPrincipal),
             QString());
    DocumentoCupom cupom;
    cupom.cupom.empresaID = 1;
    cupom.cupom.ecfEmpresaID = 1;
    cupom.cupom.coo = 123456;
    cupom.cupom.razaoSocial = QStringLiteral("Maria");
    ProdutoCupom item;
    item.codigo = QStringLiteral("7891234567895");
    // A 100-character description is the one value allowed to be cut, which is why column 1 is
    // skipped below.
    item.descricao = QString(100, u'M');
    item.unidade = QStringLiteral("UNI");
    item.quantidade = 12.5;
    // Values in cents: 123456 is 1234,56 and 1050 is 10,50, giving figures of realistic width.
    item.valor = Dinheiro::deCentavos(123456);
    item.descontoUnitario = Dinheiro::deCentavos(1050);
    item.acrescimoUnitario = Dinheiro::deCentavos(125);
    item.tributacao = QStringLiteral("Can-T");
    item.modoOperacao = QStringLiteral("A");
    incluiItemCupom(cupom, item);
    QString erro;
    QVERIFY2(gravaCupom(dados.dados().conPrincipal, cupom, std::nullopt, &erro), qPrintable(erro));
    // Announced and refreshed after the direct writes, so the screens opened next start from these
    // rows.
    dados.dados().notificaAlteracao(Cadastro::Empresa);
    dados.dados().atualizaListas();

    TfrmPrincipal principal(dados.dados());
    principal.resize(1024, 768);
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    principal.barraGrupos()->item(QString::fromUtf8("Lançamentos"), QStringLiteral("Cupom Fiscal"))->click();
    QWidget *tela = principal.areaTrabalho()->activeSubWindow()->widget();
    auto *itens = tela->findChild<QTableView *>(QStringLiteral("RzDBGrid1"));
    QCOMPARE(itens->model()->rowCount(), 1);
    const int ultima = itens->model()->columnCount() - 1;
    // The last column's right edge must lie within the viewport: no sideways scrolling.
    QVERIFY2(itens->columnViewportPosition(ultima) + itens->columnWidth(ultima) <= itens->viewport()->width(),
             qPrintable(QStringLiteral("%1 + %2 > %3")
                            .arg(itens->columnViewportPosition(ultima))
                            .arg(itens->columnWidth(ultima))
                            .arg(itens->viewport()->width())));
    for (int coluna = 0; coluna <= ultima; ++coluna)
      if (coluna != 1) {
        const QString texto = itens->model()->index(0, coluna).data().toString();
        QVERIFY2(itens->columnWidth(coluna) >= larguraTexto(itens, texto), qPrintable(texto));
      }
    // The entry's last fields are inside the form's visible width.
    auto *rolagem = tela->findChild<QScrollArea *>(QStringLiteral("scrCupom"));
    for (const char *nome : {"txtTotal", "cbTributacao", "btnInclui"}) {
      auto *campo = tela->findChild<QWidget *>(QLatin1String(nome));
      // The control's right edge, mapped into the scroll area's viewport, must not pass the
      // viewport's width.
      const QPoint direita = campo->mapTo(rolagem->viewport(), QPoint(campo->width(), 0));
      QVERIFY2(direita.x() <= rolagem->viewport()->width(), nome);
    }
    auto *ecfCupom = tela->findChild<QComboBox *>(QStringLiteral("lkECF"));
    // The chosen ECF's text ends with the serial, and the closed list must show it uncut.
    QVERIFY(ecfCupom->currentText().endsWith(serie));
    QVERIFY(listaMostraInteira(ecfCupom));

    principal.barraGrupos()->item(QString::fromUtf8("Lançamentos"), QStringLiteral("Documentos ECF"))->click();
    auto *ecfDocumento =
        principal.areaTrabalho()->activeSubWindow()->widget()->findChild<QComboBox *>(QStringLiteral("lkECF"));
    QVERIFY(ecfDocumento->currentText().endsWith(serie));
    QVERIFY(listaMostraInteira(ecfDocumento));

    TfrmPesqCupomFiscal pesquisaCupons(dados.dados().conPrincipal);
    TfrmPesqDocECF pesquisaDocumentos(dados.dados());
    // The two searches are shown one at a time over the same data: column 0 holds the serial,
    // column 1 must also show whole, and column 2 must begin within view.
    for (QDialog *pesquisa : std::initializer_list<QDialog *>{&pesquisaCupons, &pesquisaDocumentos}) {
      pesquisa->show();
      auto *grade = pesquisa->findChild<QTableView *>(QStringLiteral("DBGrid1"));
      QCOMPARE(grade->model()->index(0, 0).data().toString(), serie);
      QVERIFY2(grade->columnWidth(0) >= larguraTexto(grade, serie), pesquisa->metaObject()->className());
      QVERIFY2(grade->columnWidth(1) >= larguraTexto(grade, grade->model()->index(0, 1).data().toString()),
               pesquisa->metaObject()->className());
      QVERIFY2(grade->columnViewportPosition(2) < grade->viewport()->width(), pesquisa->metaObject()->className());
      pesquisa->hide();
    }
  }

  // The dialogs fit a 1024x768 screen (less a title bar) at the size they open, and title their columns whole.
  void dialogosCabemNaTela() {
    DadosTeste dados;
    QVERIFY(dados.ok());
    // 40 px are taken off 768 for a title bar.
    const QSize tela(1024, 768 - 40);
    std::vector<std::unique_ptr<QWidget>> dialogos;
    dialogos.push_back(std::make_unique<TfrmGeraREDF>(dados.dados(), 1));
    dialogos.push_back(std::make_unique<TfrmPesqEmpresas>(dados.dados()));
    dialogos.push_back(std::make_unique<TfrmPesqPessoas>(dados.dados()));
    dialogos.push_back(std::make_unique<TfrmPesqProdutos>(dados.dados()));
    dialogos.push_back(std::make_unique<TfrmPesqNotaFiscalMod1>(dados.dados().conPrincipal));
    dialogos.push_back(std::make_unique<TfrmPesqCupomFiscal>(dados.dados().conPrincipal));
    dialogos.push_back(std::make_unique<TfrmPesqDocECF>(dados.dados()));
    dialogos.push_back(std::make_unique<TfrmEscolheEmpresa>(dados.dados()));
    dialogos.push_back(std::make_unique<TformParametros>(dados.dados()));
    for (const auto &dialogo : dialogos) {
      const char *nome = dialogo->metaObject()->className();
      // expandedTo keeps the larger value in each direction, so a dialog that would open below its
      // minimum is judged at the minimum.
      const QSize tamanho = dialogo->size().expandedTo(dialogo->minimumSizeHint());
      QVERIFY2(tamanho.width() <= tela.width() && tamanho.height() <= tela.height(), nome);
      verificaTitulos(dialogo.get());
    }
  }

  void cadastrosAbremUmaVez() {
    DadosTeste dados;
    QVERIFY(dados.ok());
    TfrmPrincipal principal(dados.dados());
    principal.show();
    auto *empresas = principal.barraGrupos()->item(QStringLiteral("Cadastros"), QStringLiteral("Empresas"));
    auto *produtos = principal.barraGrupos()->item(QStringLiteral("Cadastros"), QStringLiteral("Produtos"));
    // Empresas is clicked twice but gets one window, so the four windows in creation order are
    // Empresas, Produtos, Participantes and NF - Mod. 1.
    empresas->click();
    empresas->click();
    produtos->click();
    principal.barraGrupos()->item(QStringLiteral("Cadastros"), QStringLiteral("Participantes"))->click();
    principal.barraGrupos()->item(QString::fromUtf8("Lançamentos"), QStringLiteral("NF - Mod. 1"))->click();
    const auto janelas = principal.areaTrabalho()->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(janelas.size(), 4);
    QVERIFY(qobject_cast<TfrmNotaFiscalMod1 *>(janelas[3]->widget()));
    QVERIFY(qobject_cast<TfrmCadEmpresas *>(janelas[0]->widget()));
    QVERIFY(qobject_cast<TfrmCadProdutos *>(janelas[1]->widget()));
    QVERIFY(qobject_cast<TfrmCadPessoas *>(janelas[2]->widget()));
    RespostasTeste respostas;
    // Yes is queued so FechaJanelas's question is answered and all four windows close.
    respostas.responde(BotaoSim);
    QVERIFY(FechaJanelas(principal.areaTrabalho()));
    QVERIFY(principal.areaTrabalho()->subWindowList().isEmpty());
  }

  // The bar is used from the keyboard: Up and Down go over the headers and the open groups' items, Enter opens.
  void barraPeloTeclado() {
    DadosTeste dados;
    QVERIFY(dados.ok());
    TfrmPrincipal principal(dados.dados());
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    BarraGrupos *barra = principal.barraGrupos();
    const QString cadastros = QStringLiteral("Cadastros");
    barra->grupo(cadastros)->cabecalho()->setFocus();
    const auto focoEm = [&] { return qobject_cast<QToolButton *>(principal.focusWidget()); };
    // Up on the first header leaves the focus where it is.
    QTest::keyClick(focoEm(), Qt::Key_Up); // the first one stays
    QCOMPARE(focoEm(), barra->grupo(cadastros)->cabecalho());
    QTest::keyClick(focoEm(), Qt::Key_Down);
    QTest::keyClick(focoEm(), Qt::Key_Down);
    QCOMPARE(focoEm(), barra->item(cadastros, QStringLiteral("Participantes")));
    QTest::keyClick(focoEm(), Qt::Key_Up);
    QCOMPARE(focoEm(), barra->item(cadastros, QStringLiteral("Empresas")));
    // A closed group's items are skipped; Enter on its header opens it.
    const QString relatorios = QString::fromUtf8("Relatórios");
    QVERIFY(!barra->grupo(relatorios)->aberto());
    // botoesAlcancaveis lists the buttons that Up and Down move between; the one before the
    // Relatórios header is used to reach it from above.
    const QList<QToolButton *> botoes = barra->botoesAlcancaveis();
    botoes[botoes.indexOf(barra->grupo(relatorios)->cabecalho()) - 1]->setFocus();
    QTest::keyClick(focoEm(), Qt::Key_Down);
    QCOMPARE(focoEm(), barra->grupo(relatorios)->cabecalho());
    // Down from the closed Relatórios header skips its items and lands on the next header.
    QTest::keyClick(focoEm(), Qt::Key_Down);
    QCOMPARE(focoEm(), barra->grupo(QStringLiteral("Ferramentas"))->cabecalho());
    QTest::keyClick(focoEm(), Qt::Key_Up);
    // Return on the header opens the group, and Down then reaches its first item.
    QTest::keyClick(focoEm(), Qt::Key_Return);
    QVERIFY(barra->grupo(relatorios)->aberto());
    QTest::keyClick(focoEm(), Qt::Key_Down);
    QCOMPARE(focoEm(), barra->grupo(relatorios)->itens().first());
    // Enter opens the item's screen.
    barra->grupo(QString::fromUtf8("Lançamentos"))->cabecalho()->setFocus();
    QTest::keyClick(focoEm(), Qt::Key_Down);
    QCOMPARE(focoEm(), barra->item(QString::fromUtf8("Lançamentos"), QStringLiteral("NF - Mod. 1")));
    // Return opened a group above; here the keypad's Enter, sent with KeypadModifier, must open
    // the item's screen.
    QTest::keyClick(focoEm(), Qt::Key_Enter, Qt::KeypadModifier);
    const auto janelas = principal.areaTrabalho()->subWindowList();
    QCOMPARE(janelas.size(), 1);
    QVERIFY(qobject_cast<TfrmNotaFiscalMod1 *>(janelas.first()->widget()));
    RespostasTeste respostas;
    respostas.responde(BotaoSim);
    QVERIFY(FechaJanelas(principal.areaTrabalho()));
  }

  // Closing the program while a record is being typed keeps it open with the record as it was.
  void fecharOProgramaNaoPerdeOQueFoiDigitado() {
    DadosTeste dados;
    QVERIFY(dados.ok());
    TfrmPrincipal principal(dados.dados());
    principal.show();
    for (const char *item : {"Empresas", "Participantes", "Produtos"})
      principal.barraGrupos()->item(QStringLiteral("Cadastros"), QLatin1String(item))->click();
    principal.barraGrupos()->item(QString::fromUtf8("Lançamentos"), QStringLiteral("NF - Mod. 1"))->click();
    auto *empresas = qobject_cast<TfrmCadEmpresas *>(
        principal.areaTrabalho()->subWindowList(QMdiArea::CreationOrder).first()->widget());
    QVERIFY(empresas);
    // Starts a new company record, leaving the screen in Inserindo.
    empresas->btNovoClick();
    QCOMPARE(empresas->estado(), EstadoRegistro::Inserindo);
    RespostasTeste respostas;
    // Closing the main window is refused while the record is being typed: the window stays
    // visible, the record stays in Inserindo and its window stays in the area.
    QVERIFY(!principal.close());
    QVERIFY(principal.isVisible());
    QCOMPARE(empresas->estado(), EstadoRegistro::Inserindo);
    QVERIFY(
        principal.areaTrabalho()->subWindowList().contains(qobject_cast<QMdiSubWindow *>(empresas->parentWidget())));
    empresas->btCancelaClick();
    // Once the record is cancelled, closing succeeds.
    QVERIFY(principal.close());
  }

  void ferramentasFechamAsJanelasAntes() {
    DadosTeste dados;
    QVERIFY(dados.ok());
    TfrmPrincipal principal(dados.dados());
    principal.show();
    // One open screen makes each tool ask to close the windows first.
    AbreFormulario<TelaSimples>(principal.areaTrabalho());
    RespostasTeste respostas;
    for (const char *item : {"Reparar", "Backupear", "Restaurar"}) {
      // Answering No must stop the tool: no modal screen opens and the window stays. The timer
      // closes any modal screen that did open, so the test can record it and go on.
      respostas.responde(BotaoNao);
      bool abriuTela = false;
      QTimer::singleShot(0, [&] {
        if (auto *tela = QApplication::activeModalWidget()) {
          abriuTela = true;
          tela->close();
        }
      });
      principal.barraGrupos()->item(QStringLiteral("Ferramentas"), QLatin1String(item))->click();
      // Runs the pending zero-delay timer when no modal loop ran it.
      QCoreApplication::processEvents();
      QVERIFY2(!abriuTela, item);
      QCOMPARE(principal.areaTrabalho()->subWindowList().size(), 1);
    }
    // One question per tool, three in all.
    QCOMPARE(respostas.mensagens().size(), 3);
  }

  void splashFechaSozinho() {
    TfrmSplash splash;
    QElapsedTimer relogio;
    relogio.start();
    // exec must return Accepted by itself, and no sooner than 900 ms.
    QCOMPARE(splash.exec(), int(QDialog::Accepted));
    QVERIFY(relogio.elapsed() >= 900);
  }

  void sobreFechaComOkOuEsc() {
    TfrmSobre sobre;
    sobre.show();
    // Both OK and Escape must hide the dialog; it is shown again between them.
    QTest::mouseClick(sobre.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QVERIFY(!sobre.isVisible());
    sobre.show();
    QTest::keyClick(&sobre, Qt::Key_Escape);
    QVERIFY(!sobre.isVisible());
  }
};

QUARELA_TESTE(TestePrincipal)
#include "tst_principal.moc"
