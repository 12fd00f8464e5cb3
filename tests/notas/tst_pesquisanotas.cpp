/*
 * Tests the two nota search dialogs, model 1 and model 2, against a fresh test database and a
 * fresh message recorder built in init and dropped in cleanup, so each test starts from the same
 * seven notas. The helpers run beneath QTest: numeros reads the dialog's result rows,
 * titulosVisiveis and clicaTitulo work on the grid's header by title, clicaOpcao clicks a radio
 * mark, and insereNota writes a nota row directly. Each test then drives the dialog by keyboard or
 * mouse and compares the listed numbers, their order, the chosen key and that no message was
 * shown.
 */
#include "BancoTeste.h"
#include "Construtores.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "notas/telas/PesqNotaFiscalMod1.h"
#include "notas/telas/PesqNotaFiscalMod2.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

namespace {

// Types text with accents too (QTest::keyClicks refuses non-ASCII).
// The numbers of the notas the dialog lists, in its order.
QList<int> numeros(const DialogoPesquisaNotas &tela) {
  // Reads the dialog's result model rather than the grid, so the list shows the filtered rows in
  // the order the query returned them, including rows scrolled out of view.
  QList<int> lista;
  for (int linha = 0; linha < tela.resultado().rowCount(); ++linha)
    lista << tela.resultado().record(linha).value(QStringLiteral("NotaFiscalID")).toInt();
  return lista;
}

// Only columns the grid shows count, so hidden key columns such as empresa or sub-series never
// appear in the expected title lists.
QStringList titulosVisiveis(QTableView *grade) {
  QStringList titulos;
  for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna)
    if (!grade->isColumnHidden(coluna))
      titulos << grade->model()->headerData(coluna, Qt::Horizontal).toString();
  return titulos;
}

// Uses the first column whose header text equals the title; the click lands mid-section in the
// header's viewport, as a user's would.
void clicaTitulo(QTableView *grade, const QString &titulo) {
  for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna)
    if (grade->model()->headerData(coluna, Qt::Horizontal).toString() == titulo) {
      auto *cabecalho = grade->horizontalHeader();
      // sectionViewportPosition follows the header's scrolling, so the point stays on the section
      // even if the grid has been scrolled sideways.
      const QPoint ponto(cabecalho->sectionViewportPosition(coluna) + cabecalho->sectionSize(coluna) / 2,
                         cabecalho->height() / 2);
      QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, ponto);
      return;
    }
  // Reached only when no header matched; the test stops here rather than going on unsorted.
  QFAIL(qPrintable(QStringLiteral("no title ") + titulo));
}

// A radio button takes a click on its mark, not anywhere in its row.
void clicaOpcao(QRadioButton *opcao) { QTest::mouseClick(opcao, Qt::LeftButton, {}, QPoint(8, opcao->height() / 2)); }

// Goes around the nota screens so a test can set any model, series, sub-series and type; Cancelada
// is always 0 and the date is left unset, and the result is whether the insert ran.
bool insereNota(BancoTeste &banco, int numero, int empresa, int modelo, int serie, int subSerie, int tipo,
                const QString &cliente) {
  return banco.executa(
      QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Tipo, RazaoSocial, "
                     "Cancelada) VALUES (:nf, :e, :m, :s, :ss, :t, :r, 0)"),
      {{QStringLiteral("nf"), numero},
       {QStringLiteral("e"), empresa},
       {QStringLiteral("m"), modelo},
       {QStringLiteral("s"), serie},
       {QStringLiteral("ss"), subSerie},
       {QStringLiteral("t"), tipo},
       {QStringLiteral("r"), cliente}});
}

} // namespace

// Each slot builds its own dialog on the database from init; no state passes from one test to the
// next.
class TestePesquisaNotas : public QObject {
  Q_OBJECT

  std::unique_ptr<BancoTeste> banco;
  std::unique_ptr<RespostasTeste> respostas;

private slots:
  // The recorder is created before any dialog, so every message box opened during the test is
  // captured and none blocks the run.
  void init() {
    banco = std::make_unique<BancoTeste>();
    respostas = std::make_unique<RespostasTeste>();
    QVERIFY(banco->ok());
    // Company 1's name starts with an accented capital so that sorting and filtering by company
    // must treat Ô as O, placing Ômega after Alfa.
    QCOMPARE(umaEmpresa(1).razaoSocial(QStringLiteral("Ômega Comércio")).grava(banco->banco()), QString());
    QCOMPARE(umaEmpresa(2)
                 .razaoSocial(QStringLiteral("Alfa Indústria"))
                 .cnpj(QStringLiteral("60.701.190/0001-04"))
                 .grava(banco->banco()),
             QString());
    // Tipo 1 is shown as saída and 0 as entrada. The names mix case, accents and the LIKE signs %,
    // _ and [, and the last two notas are model 2, which the model-1 dialog must leave out.
    QVERIFY(insereNota(*banco, 30, 1, 1, 1, 0, 1, QStringLiteral("SILVA & Filhos")));
    QVERIFY(insereNota(*banco, 10, 1, 1, 1, 0, 0, QStringLiteral("Souza Ltda")));
    QVERIFY(insereNota(*banco, 20, 2, 1, 2, 0, 1, QStringLiteral("silveira Ltda")));
    QVERIFY(insereNota(*banco, 40, 2, 1, 1, 0, 0, QStringLiteral("Sil%va_[1]")));
    QVERIFY(insereNota(*banco, 50, 1, 1, 1, 0, 1, QStringLiteral("Ândrade")));
    QVERIFY(insereNota(*banco, 5, 1, 2, 3, 7, 1, QStringLiteral("Silva Modelo 2")));
    QVERIFY(insereNota(*banco, 6, 2, 2, 1, 0, 1, QStringLiteral("Bento")));
  }
  // The recorder goes first, before the database it outlives nothing of.
  void cleanup() {
    respostas.reset();
    banco.reset();
  }

  // At first every model-1 nota, by participant without regard to case.
  void abreTodasPorCliente() {
    TfrmPesqNotaFiscalMod1 tela(banco->banco());
    QCOMPARE(tela.windowTitle(), QStringLiteral("Pesquisa de Notas Fiscais - Modelo 1"));
    QCOMPARE(tela.Ordem(), QStringLiteral("NF.RazaoSocial"));
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdNotas"));
    QCOMPARE(titulosVisiveis(grade), (QStringList{"Nota Fiscal", "Cliente", "Empresa", "Tipo", "Série"}));
    // Ândrade sorts before Sil%va_[1] by its plain letter A; a byte order would put Â after every
    // ASCII letter.
    QCOMPARE(numeros(tela), (QList<int>{50, 40, 30, 20, 10})); // as a dictionary: "Ândrade" among the A's
    QCOMPARE(tela.resultado().record(2).value(QStringLiteral("Empresa")).toString(), QStringLiteral("Ômega Comércio"));
    QCOMPARE(tela.resultado().record(2).value(QStringLiteral("TipoNota")).toString(), QStringLiteral("S"));
    QCOMPARE(tela.resultado().record(4).value(QStringLiteral("TipoNota")).toString(), QStringLiteral("E"));
    QVERIFY(respostas->mensagens().isEmpty());
  }

  void filtros_data() {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QList<int>>("esperado");
    QTest::newRow("SIL") << ""
                         << "SIL"
                         << ""
                         << "" << QList<int>{40, 30, 20};
    // The client filter matches from the start of the name only: Ltda occurs only at the end of
    // names, so nothing is listed.
    QTest::newRow("prefix only") << ""
                                 << "Ltda"
                                 << ""
                                 << "" << QList<int>{};
    // With the signs taken as wildcards, % would match every name and _ any letter; only the nota
    // whose name holds them literally may match.
    QTest::newRow("% and _ and [ are literal") << ""
                                               << "Sil%va_["
                                               << ""
                                               << "" << QList<int>{40};
    QTest::newRow("% does not match everything") << ""
                                                 << "%"
                                                 << ""
                                                 << "" << QList<int>{};
    // A quote must neither break the query nor raise a message; filtros checks that the recorder
    // stays empty.
    QTest::newRow("a quote") << ""
                             << "O'"
                             << ""
                             << "" << QList<int>{};
    QTest::newRow("accented capital") << ""
                                      << "ân"
                                      << ""
                                      << "" << QList<int>{50};
    QTest::newRow("company") << ""
                             << ""
                             << "ômega"
                             << "" << QList<int>{50, 30, 10};
    QTest::newRow("number") << "20"
                            << ""
                            << ""
                            << "" << QList<int>{20};
    // The number filter matches the whole number: 50 does not match 5, and nota 5 exists only as
    // model 2, so the list is empty.
    QTest::newRow("number of a model-2 nota") << "5"
                                              << ""
                                              << ""
                                              << "" << QList<int>{};
    QTest::newRow("saída") << ""
                           << ""
                           << ""
                           << "rbSaida" << QList<int>{50, 30, 20};
    QTest::newRow("entrada of a company") << ""
                                          << ""
                                          << "Alfa"
                                          << "rbEntrada" << QList<int>{40};
    QTest::newRow("all together") << "30"
                                  << "si"
                                  << "Ômega"
                                  << "rbSaida" << QList<int>{30};
    QTest::newRow("empty result") << ""
                                  << "ZZZ"
                                  << ""
                                  << "" << QList<int>{};
  }
  // Each row fills the three filters in the same order and clicks a type only when one is given;
  // filters left empty are typed as empty text.
  void filtros() {
    QFETCH(QString, numero);
    QFETCH(QString, cliente);
    QFETCH(QString, empresa);
    QFETCH(QString, tipo);
    QFETCH(QList<int>, esperado);
    TfrmPesqNotaFiscalMod1 tela(banco->banco());
    tela.show();
    digitaTexto(tela.findChild<QLineEdit *>(QStringLiteral("txtNotaFiscal")), numero);
    digitaTexto(tela.findChild<QLineEdit *>(QStringLiteral("txtRazao")), cliente);
    digitaTexto(tela.findChild<QLineEdit *>(QStringLiteral("txtEmpresa")), empresa);
    if (!tipo.isEmpty())
      clicaOpcao(tela.findChild<QRadioButton *>(tipo));
    QCOMPARE(numeros(tela), esperado);
    QVERIFY(respostas->mensagens().isEmpty());
  }

  // Once chosen, the type stays chosen: clicking it again changes nothing.
  void tipoNaoVoltaAoNenhum() {
    TfrmPesqNotaFiscalMod1 tela(banco->banco());
    tela.show();
    auto *saida = tela.findChild<QRadioButton *>(QStringLiteral("rbSaida"));
    auto *entrada = tela.findChild<QRadioButton *>(QStringLiteral("rbEntrada"));
    QVERIFY(!saida->isChecked() && !entrada->isChecked());
    clicaOpcao(saida);
    // The second click on a checked radio must not clear it; the type has no way back to showing
    // both.
    clicaOpcao(saida);
    QVERIFY(saida->isChecked());
    QCOMPARE(numeros(tela), (QList<int>{50, 30, 20}));
    clicaOpcao(entrada);
    QVERIFY(!saida->isChecked());
    // Entrada leaves 40 and 10, still ordered by client: Sil%va_[1] before Souza Ltda.
    QCOMPARE(numeros(tela), (QList<int>{40, 10}));
  }

  // A click on a title sorts by that column and keeps the filters.
  void ordenaPelaColunaClicada() {
    TfrmPesqNotaFiscalMod1 tela(banco->banco());
    tela.show();
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdNotas"));
    clicaTitulo(grade, QStringLiteral("Nota Fiscal"));
    QCOMPARE(tela.Ordem(), QStringLiteral("NotaFiscalID"));
    QCOMPARE(numeros(tela), (QList<int>{10, 20, 30, 40, 50}));
    clicaTitulo(grade, QStringLiteral("Empresa"));
    // Ties within one company keep number order: 20 and 40 for Alfa, then 10, 30 and 50 for Ômega.
    QCOMPARE(numeros(tela), (QList<int>{20, 40, 10, 30, 50})); // Alfa before Ômega, then by number
    digitaTexto(tela.findChild<QLineEdit *>(QStringLiteral("txtRazao")), QStringLiteral("s"));
    // Typing a filter after sorting keeps the Empresa order; only Ândrade drops out for not
    // starting with s.
    QCOMPARE(numeros(tela), (QList<int>{20, 40, 10, 30}));
    clicaTitulo(grade, QStringLiteral("Série"));
    // Series 1 holds 10, 30 and 40, in number order, before 20 of series 2.
    QCOMPARE(numeros(tela), (QList<int>{10, 30, 40, 20}));
    clicaTitulo(grade, QStringLiteral("Cliente"));
    QCOMPARE(numeros(tela), (QList<int>{40, 30, 20, 10}));
  }

  // Enter in the grid chooses the current row, and is consumed; a double click chooses too; from a filter, Down
  // moves the grid's row and Enter chooses it.
  void escolhe() {
    TfrmPesqNotaFiscalMod1 tela(banco->banco());
    tela.show();
    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdNotas"));
    auto *razao = tela.findChild<QLineEdit *>(QStringLiteral("txtRazao"));
    razao->setFocus();
    // PageDown in a filter passes focus to the grid; the following Down then lands on the second
    // row, nota 40 in the starting client order 50, 40, 30, 20, 10.
    QTest::keyClick(razao, Qt::Key_PageDown);
    QCOMPARE(QApplication::focusWidget(), grade);
    QTest::keyClick(grade, Qt::Key_Down);
    QTest::keyClick(grade, Qt::Key_Return);
    QCOMPARE(tela.result(), int(QDialog::Accepted));
    // ChaveNota lists number, company, model, series and sub-series, as nota 40 was inserted with
    // 2, 1, 1, 0.
    QCOMPARE(tela.chave(), std::optional(ChaveNota{40, 2, 1, 1, 0}));

    TfrmPesqNotaFiscalMod1 outra(banco->banco());
    outra.show();
    auto *grade2 = outra.findChild<QTableView *>(QStringLiteral("grdNotas"));
    // Row 2 in client order is nota 30; the single click makes it current before the double click
    // chooses it.
    const QPoint ponto = grade2->visualRect(grade2->model()->index(2, 1)).center();
    QTest::mouseClick(grade2->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(grade2->viewport(), Qt::LeftButton, {}, ponto);
    QCOMPARE(outra.result(), int(QDialog::Accepted));
    QCOMPARE(outra.chave(), std::optional(ChaveNota{30, 1, 1, 1, 0}));

    TfrmPesqNotaFiscalMod1 terceira(banco->banco());
    terceira.show();
    terceira.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&terceira));
    auto *filtro = terceira.findChild<QLineEdit *>(QStringLiteral("txtRazao"));
    filtro->setFocus();
    // Down in a filter moves the grid's current row but leaves focus in the filter, so Enter from
    // there chooses the same nota 40.
    QTest::keyClick(filtro, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), filtro);
    QTest::keyClick(filtro, Qt::Key_Return);
    QCOMPARE(terceira.result(), int(QDialog::Accepted));
    QCOMPARE(terceira.chave(), std::optional(ChaveNota{40, 2, 1, 1, 0}));
  }

  // An empty result leaves the grid empty: Enter closes with OK on no nota, Fechar cancels.
  void resultadoVazio() {
    TfrmPesqNotaFiscalMod1 tela(banco->banco());
    tela.show();
    digitaTexto(tela.findChild<QLineEdit *>(QStringLiteral("txtRazao")), QStringLiteral("ZZZ"));
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdNotas"));
    QCOMPARE(grade->model()->rowCount(), 0);
    grade->setFocus();
    // Enter accepts even with no row; the caller must take the empty key as no nota chosen.
    QTest::keyClick(grade, Qt::Key_Enter);
    QCOMPARE(tela.result(), int(QDialog::Accepted));
    QCOMPARE(tela.chave(), std::nullopt);

    TfrmPesqNotaFiscalMod1 outra(banco->banco());
    outra.show();
    QTest::mouseClick(outra.findChild<QPushButton *>(QStringLiteral("btFechar")), Qt::LeftButton);
    QCOMPARE(outra.result(), int(QDialog::Rejected));
    QVERIFY(!outra.isVisible());
  }

  // The model-2 search lists model-2 notas only, with their sub-series, filtered in its own order.
  void modelo2() {
    TfrmPesqNotaFiscalMod2 tela(banco->banco());
    tela.show();
    QCOMPARE(tela.windowTitle(), QStringLiteral("Pesquisa de Notas Fiscais - Modelo 2"));
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdNotas"));
    QCOMPARE(titulosVisiveis(grade), (QStringList{"Nota Fiscal", "Empresa", "Cliente", "Série"}));
    // Only the two model-2 notas appear, Bento before Silva Modelo 2 by client, and the type
    // radios do not exist on this dialog.
    QCOMPARE(numeros(tela), (QList<int>{6, 5}));
    QVERIFY(!tela.findChild<QWidget *>(QStringLiteral("rgTipo")));
    digitaTexto(tela.findChild<QLineEdit *>(QStringLiteral("txtEmpresa")), QStringLiteral("ôm"));
    QCOMPARE(numeros(tela), (QList<int>{5}));
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Return);
    QCOMPARE(tela.chave(), std::optional(ChaveNota{5, 1, 2, 3, 7}));

    TfrmPesqNotaFiscalMod2 outra(banco->banco());
    outra.show();
    digitaTexto(outra.findChild<QLineEdit *>(QStringLiteral("txtCliente")), QStringLiteral("b"));
    QCOMPARE(numeros(outra), (QList<int>{6}));
    // Filters combine: number 5 belongs to a client not starting with b, so adding it empties the
    // list.
    digitaTexto(outra.findChild<QLineEdit *>(QStringLiteral("txtNotaFiscal")), QStringLiteral("5"));
    QCOMPARE(numeros(outra), QList<int>{});
    clicaTitulo(outra.findChild<QTableView *>(QStringLiteral("grdNotas")), QStringLiteral("Nota Fiscal"));
    QCOMPARE(outra.Ordem(), QStringLiteral("NotaFiscalID"));
  }
};

QUARELA_TESTE(TestePesquisaNotas)
#include "tst_pesquisanotas.moc"
