/*
 * Drives the generation screen TfrmGeraREDF and the retificação chooser TfrmEscolheNFRetificacao
 * in-process: how each model looks, the keys, the checks before generation, and the files written.
 * Each test builds an Ambiente, fills its test database with fixtures, opens the data module on
 * it, and then finds child widgets by object name and clicks btnGerar. RespostasTeste records the
 * messages shown and the save-dialog requests. respondeArquivo sets the name the save dialog
 * returns; without it the dialog closes with no name. Nested modal dialogs are answered by
 * naProximaJanela, which must be armed before the key or click that opens them, because that call
 * only returns after the dialog closes. Written files are compared with stored fixtures or
 * searched for record lines.
 */
#include "BancoTeste.h"
#include "FixturasREDF.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "core/Dados.h"
#include "core/telas/CampoData.h"
#include "redf/ArquivoREDF.h"
#include "redf/telas/EscolheNFRetificacao.h"
#include "redf/telas/GeraREDF.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// The data module on the test's database, as the program holds it after the start.
struct Ambiente {
  // The test database folder and file; fixtures may be written into it before or after abre.
  BancoTeste banco;
  // A temporary folder that plays the program folder and holds the configuration file paths given
  // to the data module.
  QTemporaryDir programa;
  // Empty until abre runs; the screen under test holds a reference to it.
  std::unique_ptr<TdmDados> dados;

  bool abre() {
    // All configuration paths point inside the temporary program folder.
    dados = std::make_unique<TdmDados>(Caminhos{programa.path(), programa.filePath(QStringLiteral("Quarela.conf")),
                                                programa.filePath(QStringLiteral("velmora.conf"))});
    // Points the module at the test database folder before opening.
    dados->CaminhoBanco = banco.pasta();
    if (!dados->AbreFechaBanco(true))
      return false;
    // The installation CNPJ is set after a successful open; inclusaoECancelamento overwrites it
    // before building the screen to test another installation.
    dados->CNPJ = QStringLiteral("33.000.167/0001-01");
    return true;
  }
};

// Runs `acao` on the next modal dialog shown, once it is on screen.
void naProximaJanela(std::function<void(QWidget *)> acao, const char *classe = "TfrmEscolheNFRetificacao") {
  // A zero-delay timer fires once an event loop runs, which is the modal dialog's own loop. If the
  // active modal widget is missing or of another class, the lambda re-arms itself and tries again
  // on a later pass. acao is moved along with each retry.
  QTimer::singleShot(0, [acao = std::move(acao), classe]() mutable {
    QWidget *janela = QApplication::activeModalWidget();
    // inherits matches by class name. The default waits for the retificação chooser, and callers
    // pass "TformLista" for the company search.
    if (!janela || !janela->inherits(classe)) {
      naProximaJanela(std::move(acao), classe);
      return;
    }
    acao(janela);
  });
}

void escolheEmpresa(TfrmGeraREDF &tela, const QString &razao) {
  auto *combo = tela.findChild<QComboBox *>(QStringLiteral("lkEmpresa"));
  // findText returns -1 for an unknown name, which would leave no company chosen.
  combo->setCurrentIndex(combo->findText(razao));
}

void defineDatas(TfrmGeraREDF &tela, QDate inicio, QDate fim) {
  // Sets both dates directly on the fields, with no typing and none of the checks that run when a
  // field is left.
  tela.findChild<CampoData *>(QStringLiteral("dtIni"))->setDate(inicio);
  tela.findChild<CampoData *>(QStringLiteral("dtFim"))->setDate(fim);
}

} // namespace

class TesteGeraREDF : public QObject {
  Q_OBJECT

private slots:
  void aparenciaPorModelo_data() {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("tipoVisivel");
    QTest::addColumn<int>("altura");
    // Model 1 shows the tipo group at a height of 268; model 2 hides it and is 200 high.
    QTest::newRow("modelo 1") << 1 << "Geração do Arquivo da NF Paulista - Mod. 1" << true << 268;
    QTest::newRow("modelo 2") << 2 << "Geração do Arquivo da NF Paulista - Mod. 2" << false << 200;
  }
  void aparenciaPorModelo() {
    QFETCH(int, modelo);
    QFETCH(QString, titulo);
    QFETCH(bool, tipoVisivel);
    QFETCH(int, altura);
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && amb.abre());
    TfrmGeraREDF tela(*amb.dados, modelo);
    tela.show();
    QCOMPARE(tela.windowTitle(), titulo);
    QCOMPARE(tela.findChild<QGroupBox *>(QStringLiteral("gbTipo"))->isVisible(), tipoVisivel);
    QCOMPARE(tela.height(), altura);
    // Every screen opens with inclusão checked and no company chosen out of the two fixtures.
    QVERIFY(tela.findChild<QRadioButton *>(QStringLiteral("rbInclusao"))->isChecked());
    QCOMPARE(tela.findChild<QComboBox *>(QStringLiteral("lkEmpresa"))->currentIndex(), -1);
    QCOMPARE(tela.findChild<QComboBox *>(QStringLiteral("lkEmpresa"))->count(), 2);
    // The proposed period of today.
    const PeriodoREDF proposto = periodoProposto(QDate::currentDate());
    QCOMPARE(tela.findChild<CampoData *>(QStringLiteral("dtIni"))->date(), proposto.inicio);
    QCOMPARE(tela.findChild<CampoData *>(QStringLiteral("dtFim"))->date(), proposto.fim);
  }

  // F2 in the company list picks the company in the list dialog; Enter leaves a date; Esc closes.
  void teclas() {
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && amb.abre());
    TfrmGeraREDF tela(*amb.dados, 1);
    tela.show();
    // Key clicks only reach the screen once its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    auto *combo = tela.findChild<QComboBox *>(QStringLiteral("lkEmpresa"));
    combo->setFocus();
    // Armed before F2: the list dialog's second row is made current and the dialog is rejected.
    // The combo still ends on "Empresa 2", so the current row decides the choice even on reject.
    naProximaJanela(
        [](QWidget *janela) {
          auto *grade = janela->findChild<QAbstractItemView *>(QStringLiteral("grdLista"));
          grade->setCurrentIndex(grade->model()->index(1, 0));
          static_cast<QDialog *>(janela)->reject();
        },
        "TformLista");
    QTest::keyClick(combo, Qt::Key_F2);
    QCOMPARE(combo->currentText(), QStringLiteral("Empresa 2"));

    // After the list dialog closes, the screen is activated again so the next keys reach it.
    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    auto *ini = tela.findChild<CampoData *>(QStringLiteral("dtIni"));
    ini->setFocus();
    // Enter in the start date moves focus to the end date instead of generating or closing.
    QTest::keyClick(ini, Qt::Key_Return);
    QCOMPARE(tela.focusWidget(), tela.findChild<CampoData *>(QStringLiteral("dtFim")));
    QVERIFY(tela.isVisible());
    // Esc from whichever widget has focus hides the screen.
    QTest::keyClick(tela.focusWidget(), Qt::Key_Escape);
    QVERIFY(!tela.isVisible());
  }

  // The only company is chosen already; with two the user chooses.
  void empresaUnicaJaEscolhida() {
    Ambiente amb;
    // Only one company is inserted and no notas. The combo preselects it and takes focus, and
    // generation gets as far as reporting that no lançamentos exist.
    QVERIFY(amb.banco.insereEmpresa(1, QStringLiteral("33.000.167/0001-01")) && amb.abre());
    TfrmGeraREDF tela(*amb.dados, 1);
    tela.show();
    auto *combo = tela.findChild<QComboBox *>(QStringLiteral("lkEmpresa"));
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("Empresa 1"));
    QCOMPARE(tela.focusWidget(), combo);
    QTemporaryDir pasta;
    RespostasTeste respostas;
    respostas.respondeArquivo(pasta.filePath(QStringLiteral("REDF.txt")));
    clicaBotao(&tela, "btnGerar");
    QCOMPARE(respostas.textos(),
             QStringList{QStringLiteral("Não existem lançamentos da empresa selecionada no período informado!")});
  }

  // F2 opens the company search from wherever the screen is: as it opens, in a date, in the open list.
  void f2PesquisaEmpresa() {
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && amb.abre());
    TfrmGeraREDF tela(*amb.dados, 1);
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    auto *combo = tela.findChild<QComboBox *>(QStringLiteral("lkEmpresa"));
    // Arms one answer from the search dialog that accepts the given row; it must be called again
    // before each F2.
    const auto escolheNaPesquisa = [](int linha) {
      naProximaJanela(
          [linha](QWidget *janela) {
            auto *grade = janela->findChild<QAbstractItemView *>(QStringLiteral("grdLista"));
            grade->setCurrentIndex(grade->model()->index(linha, 0));
            static_cast<QDialog *>(janela)->accept();
          },
          "TformLista");
    };
    escolheNaPesquisa(1);
    // F2 goes to whatever widget the screen focused when it opened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(combo->currentText(), QStringLiteral("Empresa 2"));

    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    auto *ini = tela.findChild<CampoData *>(QStringLiteral("dtIni"));
    ini->setFocus();
    escolheNaPesquisa(0);
    QTest::keyClick(ini, Qt::Key_F2);
    QCOMPARE(combo->currentText(), QStringLiteral("Empresa 1"));

    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    combo->setFocus();
    // With the popup open, F2 sent to the popup view must close it and still open the search.
    combo->showPopup();
    QVERIFY(combo->view()->isVisible());
    escolheNaPesquisa(1);
    QTest::keyClick(combo->view(), Qt::Key_F2);
    QVERIFY(!combo->view()->isVisible());
    QCOMPARE(combo->currentText(), QStringLiteral("Empresa 2"));
  }

  // A click on a company in the open list chooses it, and "Gerar Arquivo" then works with it.
  void cliqueNaListaEscolhe() {
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && preparaMarco(amb.banco) && amb.abre());
    TfrmGeraREDF tela(*amb.dados, 1);
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    defineDatas(tela, {2024, 3, 1}, {2024, 3, 31});
    auto *combo = tela.findChild<QComboBox *>(QStringLiteral("lkEmpresa"));
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *lista = combo->view();
    QTRY_VERIFY(lista->isVisible());
    // Waiting past the double-click interval keeps the click on the list from joining the opening
    // click as a double-click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The click lands on the centre of the first row in the combo's display column.
    const QPoint ponto = lista->visualRect(lista->model()->index(0, combo->modelColumn())).center();
    QTest::mouseMove(lista->viewport(), ponto);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, ponto);
    QTRY_VERIFY(!lista->isVisible());
    QCOMPARE(combo->currentText(), QStringLiteral("Empresa 1"));
    QTemporaryDir pasta;
    RespostasTeste respostas;
    respostas.respondeArquivo(pasta.filePath(QStringLiteral("REDF.txt")));
    clicaBotao(&tela, "btnGerar");
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração concluída com sucesso!")});
  }

  // The month typed from the keyboard is kept as typed: a nota of the 31st, the only one of December, is in the
  // file of the period typed as 01122026 to 31122026, over any period the screen proposed.
  void periodoDigitadoIncluiOUltimoDia() {
    Ambiente amb;
    QVERIFY(amb.banco.insereEmpresa(1, QStringLiteral("33.000.167/0001-01")));
    // Nota 77 of 31/12/2026 is the only nota in December, so its record 20 shows whether the last
    // typed day made it into the period.
    QVERIFY(insereNota(amb.banco, {{"NotaFiscalID", 77},
                                   {"Tipo", 1},
                                   {"DataEmissao", "2026-12-31"},
                                   {"DataSaida", "2026-12-31"},
                                   {"ContabilID", 101},
                                   {"RazaoSocial", "Cliente do Dia 31"},
                                   {"UF", "SP"}}));
    QVERIFY(insereItem(amb.banco, {{"NotaFiscalID", 77},
                                   {"Sequencia", 1},
                                   {"Codigo", "X1"},
                                   {"Descricao", "Parafuso"},
                                   {"Quantidade", 2},
                                   {"Valor", 100000},
                                   {"CFOPID", "5.102"}}));
    QVERIFY(amb.abre());
    TfrmGeraREDF tela(*amb.dados, 1);
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    auto *ini = tela.findChild<CampoData *>(QStringLiteral("dtIni"));
    auto *fim = tela.findChild<CampoData *>(QStringLiteral("dtFim"));
    ini->setDate(QDate(2026, 11, 1)); // a November shown, as on the 14th of December
    fim->setDate(QDate(2026, 11, 30));
    // One Tab from the screen's initial focus must reach the start date.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ini);
    // Digits typed without slashes; the field shows them as dd/mm/aaaa.
    QTest::keyClicks(ini, QStringLiteral("01122026"));
    QTest::keyClick(ini, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fim);
    QTest::keyClicks(fim, QStringLiteral("31122026"));
    QTest::keyClick(fim, Qt::Key_Return);
    // Both the text and the date now hold 31 December, not the 30 November set earlier.
    QCOMPARE(fim->text(), QStringLiteral("31/12/2026"));
    QCOMPARE(fim->date(), QDate(2026, 12, 31));

    QTemporaryDir pasta;
    const QString destino = pasta.filePath(QStringLiteral("REDF - Inclusao.txt"));
    RespostasTeste respostas;
    respostas.respondeArquivo(destino);
    clicaBotao(&tela, "btnGerar");
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração concluída com sucesso!")});
    const QString arquivo = QString::fromUtf8(leArquivo(destino));
    // The header holds the typed start of the period, and record 20 holds the nota's emission date
    // and time.
    QVERIFY2(arquivo.contains(QStringLiteral("|01/12/2026|")), qPrintable(arquivo));
    QVERIFY2(arquivo.contains(QStringLiteral("\r\n20|I||Venda de mercadorias|001|000000077|31/12/2026 00:00:00|")),
             qPrintable(arquivo));
  }

  // An impossible date typed is refused naming the field when it is left, and again by "Gerar Arquivo".
  void dataImpossivelRecusada() {
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && amb.abre());
    TfrmGeraREDF tela(*amb.dados, 1);
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    escolheEmpresa(tela, QStringLiteral("Empresa 1"));
    auto *fim = tela.findChild<CampoData *>(QStringLiteral("dtFim"));
    fim->setFocus();
    // "31112026" becomes 31/11/2026, a day that does not exist.
    QTest::keyClicks(fim, QStringLiteral("31112026"));
    RespostasTeste respostas;
    // The RespostasTeste is created before Enter, so the warning shown when the field is left is
    // recorded.
    QTest::keyClick(fim, Qt::Key_Return);
    const QString mensagem = QStringLiteral("A data informada no campo \"Data Final\" é inválida: digite dd/mm/aaaa.");
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    // After the warning, focus stays in the end date and the text is kept as typed.
    QCOMPARE(QApplication::focusWidget(), fim);
    QCOMPARE(fim->text(), QStringLiteral("31/11/2026"));
    respostas.limpa();
    // Generation repeats the same warning and never asks for a file.
    clicaBotao(&tela, "btnGerar");
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QVERIFY(respostas.pedidosArquivo().isEmpty());
  }

  // The checks run in order and stop at the first failure; nothing is asked or written.
  void verificacoes_data() {
    QTest::addColumn<bool>("comEmpresa");
    QTest::addColumn<bool>("comInicio");
    QTest::addColumn<bool>("comFim");
    QTest::addColumn<QString>("mensagem");
    // The rows pin the order of the checks: company first, then start date, then end date.
    QTest::newRow("nada") << false << false << false << "Selecione a empresa que deseja gerar o arquivo.";
    QTest::newRow("sem empresa") << false << true << true << "Selecione a empresa que deseja gerar o arquivo.";
    QTest::newRow("sem datas") << true << false << false << "Selecione a Data Inicial para gerar o arquivo.";
    QTest::newRow("sem data final") << true << true << false << "Selecione a Data Final para gerar o arquivo.";
  }
  void verificacoes() {
    QFETCH(bool, comEmpresa);
    QFETCH(bool, comInicio);
    QFETCH(bool, comFim);
    QFETCH(QString, mensagem);
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && preparaMarco(amb.banco) && amb.abre());
    // Both models run the same checks, each on a fresh screen with its own RespostasTeste.
    for (int modelo : {1, 2}) {
      RespostasTeste respostas;
      TfrmGeraREDF tela(*amb.dados, modelo);
      tela.show();
      if (comEmpresa)
        escolheEmpresa(tela, QStringLiteral("Empresa 1"));
      auto *ini = tela.findChild<CampoData *>(QStringLiteral("dtIni"));
      auto *fim = tela.findChild<CampoData *>(QStringLiteral("dtFim"));
      // A null QDate leaves the field empty.
      ini->setDate(comInicio ? QDate(2024, 3, 1) : QDate());
      fim->setDate(comFim ? QDate(2024, 3, 31) : QDate());
      clicaBotao(&tela, "btnGerar");
      QCOMPARE(respostas.textos(), QStringList{mensagem});
      // Each refusal is a warning titled "Atenção".
      QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Atenção"));
      QCOMPARE(respostas.mensagens().first().icone, Icone::Aviso);
      QVERIFY(respostas.pedidosArquivo().isEmpty());
    }
  }

  void inclusaoECancelamento_data() {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("cnpjInstalacao");
    const QString comum = QStringLiteral("33.000.167/0001-01");
    // Columns: model, the radio button to check (empty for model 2, which has no tipo), the
    // month's first day, the name the save dialog should propose, and the fixture file.
    QTest::newRow("inclusao") << 1 << "rbInclusao" << QDate(2024, 3, 1) << "REDF - Inclusao.txt"
                              << "modelo1-inclusao.txt" << comum;
    // A CNPJ many people type to try a program: without [Instalacao] it is a plain installation,
    // so record 20 carries the nature of the operation.
    QTest::newRow("inclusao, CNPJ de teste") << 1 << "rbInclusao" << QDate(2024, 3, 1) << "REDF - Inclusao.txt"
                                             << "modelo1-inclusao.txt"
                                             << "11.222.333/0001-81";
    QTest::newRow("cancelamento") << 1 << "rbCancelamento" << QDate(2024, 4, 1) << "REDF - Cancelamento.txt"
                                  << "modelo1-cancelamento.txt" << comum;
    QTest::newRow("modelo 2") << 2 << "" << QDate(2024, 5, 1) << "REDF.txt"
                              << "modelo2.txt" << comum;
  }
  void inclusaoECancelamento() {
    QFETCH(int, modelo);
    QFETCH(QString, radio);
    QFETCH(QDate, inicio);
    QFETCH(QString, nome);
    QFETCH(QString, esperado);
    QFETCH(QString, cnpjInstalacao);
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && preparaMarco(amb.banco) && preparaAbril(amb.banco) &&
            preparaMaio(amb.banco) && amb.abre());
    // Replaces the CNPJ set by abre with the row's value before the screen reads it.
    amb.dados->CNPJ = cnpjInstalacao;
    TfrmGeraREDF tela(*amb.dados, modelo);
    tela.show();
    escolheEmpresa(tela, QStringLiteral("Empresa 1"));
    // Adding one month and going back one day gives the month's last day: 2024-03-01 becomes
    // 2024-04-01 and then 2024-03-31.
    defineDatas(tela, inicio, inicio.addMonths(1).addDays(-1));
    if (!radio.isEmpty())
      tela.findChild<QRadioButton *>(radio)->setChecked(true);

    QTemporaryDir pasta;
    const QString destino = pasta.filePath(QStringLiteral("saida.txt"));
    RespostasTeste respostas;
    respostas.respondeArquivo(destino);
    clicaBotao(&tela, "btnGerar");
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração concluída com sucesso!")});
    QCOMPARE(respostas.mensagens().first().icone, Icone::Informacao);
    // Exactly one save dialog is asked for, as a save request titled "Salvar como...".
    QCOMPARE(respostas.pedidosArquivo().size(), 1);
    QCOMPARE(respostas.pedidosArquivo().first().tipo, TipoEscolha::SalvarArquivo);
    QCOMPARE(respostas.pedidosArquivo().first().titulo, QStringLiteral("Salvar como..."));
    // Only the file name of the proposed path is compared; it depends on the model and tipo.
    QCOMPARE(QFileInfo(respostas.pedidosArquivo().first().caminhoInicial).fileName(), nome);
    // The period is in the past, so the header carries its last day.
    QByteArray bytes = ::esperado(esperado);
    // The same header swap as in the command-line test, since March's fixed today differs from its
    // last day.
    bytes.replace("|01/03/2024|15/03/2024\r\n", "|01/03/2024|31/03/2024\r\n");
    QCOMPARE(leArquivo(destino), bytes);
  }

  // The user takes a while in the save dialog (longer than any delay a progress box waits for, 4 s by Qt's
  // default): no progress box opens over it (it would block it), and none is left after the file was written.
  void semProgressoSobreODialogoDeSalvar() {
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && preparaMarco(amb.banco) && amb.abre());
    TfrmGeraREDF tela(*amb.dados, 1);
    tela.show();
    escolheEmpresa(tela, QStringLiteral("Empresa 1"));
    defineDatas(tela, {2024, 3, 1}, {2024, 3, 31});
    QTemporaryDir pasta;
    const QString destino = pasta.filePath(QStringLiteral("REDF.txt"));
    const auto outrasJanelas = [&tela] {
      QStringList abertas;
      for (QWidget *janela : QApplication::topLevelWidgets())
        if (janela != &tela && janela->isVisible())
          abertas << QString::fromLatin1(janela->metaObject()->className());
      return abertas;
    };
    RespostasTeste respostas;
    QStringList sobreODialogo;
    // The handler waits 4.5 seconds, longer than the 4 second default, and records every other
    // visible top-level window at that moment. The previous handler is put back right after
    // generation.
    const TratadorArquivo anterior = instalaTratadorArquivo([&](const PedidoArquivo &) {
      QTest::qWait(4500);
      sobreODialogo = outrasJanelas();
      return destino;
    });
    clicaBotao(&tela, "btnGerar");
    instalaTratadorArquivo(anterior);
    QCOMPARE(sobreODialogo, QStringList());
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração concluída com sucesso!")});
    QVERIFY(QFile::exists(destino));
    // A short wait lets any deferred close finish before checking that no other window is left
    // open.
    QTest::qWait(100);
    QCOMPARE(outrasJanelas(), QStringList());
  }

  void semNotasOuCancelado() {
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && preparaMarco(amb.banco) && amb.abre());
    TfrmGeraREDF tela(*amb.dados, 1);
    tela.show();
    // Empresa 2 has no lançamentos in January 2024, so no save dialog is asked for.
    escolheEmpresa(tela, QStringLiteral("Empresa 2"));
    defineDatas(tela, {2024, 1, 1}, {2024, 1, 31});
    {
      RespostasTeste respostas;
      clicaBotao(&tela, "btnGerar");
      QCOMPARE(respostas.textos(),
               QStringList{QStringLiteral("Não existem lançamentos da empresa selecionada no período informado!")});
      QVERIFY(respostas.pedidosArquivo().isEmpty());
    }
    escolheEmpresa(tela, QStringLiteral("Empresa 1"));
    defineDatas(tela, {2024, 3, 1}, {2024, 3, 31});
    {
      RespostasTeste respostas; // the save dialog is closed without a name
      clicaBotao(&tela, "btnGerar");
      // With no answer set, the save dialog returns no name and the run counts as cancelled by the
      // user.
      QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração cancelada pelo usuário!")});
      QCOMPARE(respostas.pedidosArquivo().size(), 1);
    }
    {
      RespostasTeste respostas;
      QTemporaryDir pasta;
      // The "falta" folder is never created, so writing fails with a single error message and no
      // file.
      const QString destino = pasta.filePath(QStringLiteral("falta/REDF.txt"));
      respostas.respondeArquivo(destino);
      clicaBotao(&tela, "btnGerar");
      QCOMPARE(respostas.mensagens().size(), 1);
      QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Erro"));
      QCOMPARE(respostas.mensagens().first().icone, Icone::Erro);
      QVERIFY(!respostas.mensagens().first().texto.isEmpty());
      QVERIFY(!QFile::exists(destino));
    }
  }

  // The chooser: nothing checked keeps it open with a message; the checked numbers go to the file.
  void retificacao() {
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && preparaMarco(amb.banco) && amb.abre());
    // Adds nota 20 with one item; the list shows a total of 1.234.567,80 for it.
    QVERIFY(insereNota(amb.banco, {{"NotaFiscalID", 20}, {"DataEmissao", "2024-03-25"}, {"RazaoSocial", "Beta"}}));
    QVERIFY(insereItem(amb.banco, {{"NotaFiscalID", 20}, {"Sequencia", 1}, {"Quantidade", 1000}, {"Valor", 12345678}}));
    // A nota 31 of Tipo 1 next to the fixture's cancelled nota 31 of series 2.
    QVERIFY(insereNota(amb.banco,
                       {{"NotaFiscalID", 31}, {"DataEmissao", "2024-03-26"}, {"RazaoSocial", "Gama"}, {"Tipo", 1}}));
    TfrmGeraREDF tela(*amb.dados, 1);
    tela.show();
    escolheEmpresa(tela, QStringLiteral("Empresa 1"));
    defineDatas(tela, {2024, 3, 1}, {2024, 3, 31});
    tela.findChild<QRadioButton *>(QStringLiteral("rbRetificacao"))->setChecked(true);

    QTemporaryDir pasta;
    const QString destino = pasta.filePath(QStringLiteral("r.txt"));
    RespostasTeste respostas;
    respostas.respondeArquivo(destino);
    QStringList linhasLista;
    bool ficouAberta = false;
    // Reads every row, then confirms with nothing checked; that must keep the chooser open. It
    // then checks every row except nota 20 and confirms again.
    naProximaJanela([&](QWidget *janela) {
      QCOMPARE(janela->windowTitle(), QStringLiteral("Seleção de Notas Fiscais de Retificação"));
      auto *lista = janela->findChild<QTableWidget *>(QStringLiteral("lvNFs"));
      for (int linha = 0; linha < lista->rowCount(); ++linha)
        linhasLista << QStringLiteral("%1|%2|%3")
                           .arg(lista->item(linha, 0)->text(), lista->item(linha, 1)->text(),
                                lista->item(linha, 2)->text());
      clicaBotao(janela, "btnConfirma");
      ficouAberta = janela->isVisible();
      for (int linha = 0; linha < lista->rowCount(); ++linha)
        if (lista->item(linha, 0)->text() != u"20")
          lista->item(linha, 0)->setCheckState(Qt::Checked);
      clicaBotao(janela, "btnConfirma");
    });
    clicaBotao(&tela, "btnGerar");

    // Nota 31 of series 2 is cancelled; the one of series 1 is not.
    QCOMPARE(linhasLista,
             (QStringList{"12|Casa | Lar Ltda|17,73", "15|Maria Silva|0,00", "20|Beta|1.234.567,80", "31|Gama|0,00"}));
    QVERIFY(ficouAberta);
    QCOMPARE(respostas.textos(), (QStringList{QStringLiteral("Selecione as Notas Fiscais que deseja retificar."),
                                              QStringLiteral("Geração concluída com sucesso!")}));
    QCOMPARE(QFileInfo(respostas.pedidosArquivo().value(0).caminhoInicial).fileName(),
             QStringLiteral("REDF - Retificacao.txt"));
    // "12, 15, 31" reached the file: both notas 31 (any series, cancelled or not), never nota 20.
    QStringList notas;
    for (const QString &linha : QString::fromUtf8(leArquivo(destino)).split(QStringLiteral("\r\n")))
      if (linha.startsWith(QStringLiteral("20|")))
        notas << linha.section(u'|', 1, 1) + linha.section(u'|', 5, 5);
    QCOMPARE(notas, (QStringList{"R000000012", "R000000015", "R000000031", "R000000031"}));
  }

  void retificacaoSemNotasECancelada() {
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && preparaAbril(amb.banco) && amb.abre());
    TfrmGeraREDF tela(*amb.dados, 1);
    tela.show();
    escolheEmpresa(tela, QStringLiteral("Empresa 1"));
    tela.findChild<QRadioButton *>(QStringLiteral("rbRetificacao"))->setChecked(true);
    {
      // April holds only cancelled notas: the chooser is not shown.
      defineDatas(tela, {2024, 4, 1}, {2024, 4, 30});
      RespostasTeste respostas;
      clicaBotao(&tela, "btnGerar");
      QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Não existem Notas Fiscais no período selecionado!")});
      QVERIFY(respostas.pedidosArquivo().isEmpty());
    }
    {
      // Nota 50 makes April hold a nota that is not cancelled, so the chooser opens. Cancelling it
      // ends generation with no message and no save dialog.
      QVERIFY(insereNota(amb.banco, {{"NotaFiscalID", 50}, {"DataEmissao", "2024-04-10"}}));
      RespostasTeste respostas;
      naProximaJanela([](QWidget *janela) { clicaBotao(janela, "btnCancela"); });
      clicaBotao(&tela, "btnGerar");
      QVERIFY(respostas.textos().isEmpty());
      QVERIFY(respostas.pedidosArquivo().isEmpty());
    }
  }

  void escolhaDiretaNoSeletor() {
    Ambiente amb;
    QVERIFY(preparaEmpresas(amb.banco) && preparaMarco(amb.banco) && amb.abre());
    // The chooser is used without the screen: company and period are set in its fields, and
    // MontaLista fills the list and returns true here.
    TfrmEscolheNFRetificacao escolha(*amb.dados);
    escolha.Empresa = 1;
    escolha.DataIni = QDate(2024, 3, 1);
    escolha.DataFim = QDate(2024, 3, 31);
    QVERIFY(escolha.MontaLista());
    QCOMPARE(escolha.quantidadeNotas(), 2);
    QVERIFY(escolha.MontaLista()); // filling again replaces the rows
    QCOMPARE(escolha.quantidadeNotas(), 2);
    auto *lista = escolha.findChild<QTableWidget *>(QStringLiteral("lvNFs"));
    // The value column is right-aligned, and the three column widths are fixed.
    QCOMPARE(lista->item(0, 2)->textAlignment() & Qt::AlignRight, int(Qt::AlignRight));
    QCOMPARE(lista->columnWidth(0), 80);
    QCOMPARE(lista->columnWidth(1), 250);
    QCOMPARE(lista->columnWidth(2), 81);
    // Rows are checked in reverse order, yet Selecionados lists 12 then 15, so the order follows
    // the rows and not the clicks.
    lista->item(1, 0)->setCheckState(Qt::Checked);
    lista->item(0, 0)->setCheckState(Qt::Checked);
    escolha.show();
    RespostasTeste respostas;
    clicaBotao(&escolha, "btnConfirma");
    QCOMPARE(escolha.result(), int(QDialog::Accepted));
    QCOMPARE(escolha.Selecionados, (QList<int>{12, 15}));
    // A valid choice shows no message.
    QVERIFY(respostas.textos().isEmpty());
  }
};

QUARELA_TESTE(TesteGeraREDF)
#include "tst_geraredf.moc"
