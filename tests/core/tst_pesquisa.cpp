/*
 * Tests three dialogs over a test database of municipalities, companies and CFOPs: the search
 * dialog TfrmPesquisa, opened directly or through AbrePesquisa; the listing TformLista, opened
 * directly or through AbreLista; and the company chooser TfrmEscolheEmpresa over a TdmDados. The
 * modal openers block, so quandoAberta queues the checks to run inside the dialog's own event loop
 * and rejects the dialog afterwards so the opener can return. Grid contents are read back through
 * the grid's QSqlQueryModel, one column at a time. TestePesquisa and TesteLista each share one
 * BancoTeste across all their tests, while each company test builds a fresh Ambiente.
 */
#include "BancoTeste.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "core/Dados.h"
#include "core/telas/EscolheEmpresa.h"
#include "core/telas/Lista.h"
#include "core/telas/Pesquisa.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Types text with accents too (QTest::keyClicks refuses non-ASCII).
// A double click on the grid's current row.
void duploClique(QTableView *grade) {
  // The point is the center of the current row's cell, so both clicks land on the row that is
  // already current.
  const QPoint ponto = grade->visualRect(grade->currentIndex()).center();
  QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, ponto);
  QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, ponto);
}

// The values of one column of what a grid shows.
QStringList coluna(QTableView *grade, const QString &nome) {
  // Only the rows the model has fetched so far are read, which is why callers that need every row
  // wait with QTRY_COMPARE first.
  const auto *modelo = qobject_cast<QSqlQueryModel *>(grade->model());
  QStringList valores;
  for (int linha = 0; linha < modelo->rowCount(); ++linha)
    valores << modelo->record(linha).value(nome).toString();
  return valores;
}

// Runs `passo` on the modal dialog once it is shown.
template <typename Tela> void quandoAberta(std::function<void(Tela *)> passo) {
  // A zero-delay timer runs the lambda at the next event loop pass. For callers that open the
  // dialog right after, that pass happens inside the dialog's exec(). The lambda captures passo by
  // value because quandoAberta has already returned by the time it runs.
  QTimer::singleShot(0, [passo] {
    auto *tela = qobject_cast<Tela *>(QApplication::activeModalWidget());
    // If no modal dialog of the expected type is active, it rejects every visible dialog so the
    // opener can return. QFAIL then ends only this lambda, recording the failure for the running
    // test.
    if (!tela) {
      for (QWidget *janela : QApplication::topLevelWidgets())
        if (auto *dialogo = qobject_cast<QDialog *>(janela); dialogo && dialogo->isVisible())
          dialogo->reject();
      QFAIL("the dialog was not shown modally");
    }
    passo(tela);
    if (tela->isVisible()) // a failed check must not leave the dialog waiting
      tela->reject();
  });
}

// With `colunaDobrada`, the typed start is searched as a range of the folded copy's index instead of by LIKE.
PedidoPesquisa pesquisaMunicipios(const QString &colunaDobrada = {}) {
  // Fields in aggregate order: title, label, columns, table, order, return column, search column,
  // operator, width 480 and height 360, a flag, and the folded column. An empty colunaDobrada
  // selects the LIKE search.
  return {QStringLiteral("Pesquisa de Municípios"),
          QStringLiteral("Nome do município"),
          QStringLiteral("MunicipioID, Nome, UF"),
          QStringLiteral("Municipios"),
          QStringLiteral("Nome, UF"),
          QStringLiteral("MunicipioID"),
          QStringLiteral("Nome"),
          QStringLiteral("LIKE"),
          480,
          360,
          true,
          colunaDobrada};
}

// The listing's columns, table and order come first, followed by four empty values and a flag;
// tests set the filter fields afterwards by name.
PedidoLista listaMunicipios() {
  return {QStringLiteral("MunicipioID AS Cod, Nome, UF"),
          QStringLiteral("Municipios"),
          QStringLiteral("Nome"),
          {},
          {},
          {},
          {},
          true};
}

} // namespace

class TestePesquisa : public QObject {
  Q_OBJECT
  BancoTeste banco;

private slots:
  // Every test in this class shares this database, so no test may leave rows changed.
  void initTestCase() { QVERIFY2(banco.ok(), qPrintable(banco.erro())); }

  void semTextoListaTudoEEscDevolveZero() {
    // The expected first row is the first municipality by Nome then UF, the same order the dialog
    // is given.
    const QString primeiro =
        banco.valor(QStringLiteral("SELECT MunicipioID FROM Municipios ORDER BY Nome, UF LIMIT 1")).toString();
    bool verificou = false;
    quandoAberta<TfrmPesquisa>([&](TfrmPesquisa *tela) {
      auto *grade = tela->findChild<QTableView *>(QStringLiteral("grdPesquisa"));
      auto *entrada = tela->findChild<QLineEdit *>(QStringLiteral("txtPesquisa"));
      QCOMPARE(tela->windowTitle(), QStringLiteral("Pesquisa de Municípios"));
      QCOMPARE(tela->findChild<QLabel *>(QStringLiteral("lblPesquisa"))->text(), QStringLiteral("Nome do município"));
      QCOMPARE(tela->size(), QSize(480, 360));
      QCOMPARE(tela->focusWidget(), entrada);
      QVERIFY(grade->horizontalHeader()->font().bold());
      QVERIFY(grade->isColumnHidden(0));
      // The first page at once, the rest read while the dialog stays free.
      QVERIFY(grade->model()->rowCount() < 5570);
      // Waits until all 5,570 municipalities are fetched while the dialog keeps handling events.
      QTRY_COMPARE(grade->model()->rowCount(), 5570);
      QCOMPARE(coluna(grade, QStringLiteral("MunicipioID")).first(), primeiro);
      // Esc in the entry cancels, and the opener returns "0".
      QTest::keyClick(entrada, Qt::Key_Escape);
      verificou = true;
    });
    const QString escolha =
        AbrePesquisa(banco.banco(), QStringLiteral("Pesquisa de Municípios"), QStringLiteral("Nome do município"),
                     QStringLiteral("MunicipioID, Nome, UF"), QStringLiteral("Municipios"), QStringLiteral("Nome, UF"),
                     QStringLiteral("MunicipioID"), QStringLiteral("Nome"), QStringLiteral("LIKE"), 480, 360, false);
    // Proves the queued checks really ran before AbrePesquisa returned, instead of the dialog
    // being closed some other way.
    QVERIFY(verificou);
    QCOMPARE(escolha, QStringLiteral("0"));
  }

  // The same answers by LIKE and by a range of the folded copy's index.
  void textoCasaOInicioSemDobrarAcentos_data() {
    QTest::addColumn<QString>("dobrada");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nomes");
    const QString sp = QStringLiteral("São Paulo");
    // Each case is generated twice, once with LIKE and once with a range over NomeBusca. Both must
    // give the same names.
    for (const QString &dobrada : {QString(), QStringLiteral("NomeBusca")}) {
      // Adds one row named after the case and the method, for example "prefixo (faixa)", with the
      // folded column as its first value.
      const auto linha = [&](const char *nome) -> QTestData & {
        return QTest::addRow("%s (%s)", nome, dobrada.isEmpty() ? "LIKE" : "faixa") << dobrada;
      };
      // "São Paulo" itself is included, because the typed text matches the start of the name.
      linha("prefixo") << sp << QStringList{sp, sp + " das Missões", sp + " de Olivença", sp + " do Potengi"};
      linha("sem caixa") << QStringLiteral("SÃO PAULO D")
                         << QStringList{sp + " das Missões", sp + " de Olivença", sp + " do Potengi"};
      // Accents are not folded: "Sao Paulo" finds nothing.
      linha("sem acento não casa") << QStringLiteral("Sao Paulo") << QStringList{};
      linha("aspa simples") << QStringLiteral("Santa Bárbara d'")
                            << QStringList{QStringLiteral("Santa Bárbara d'Oeste")};
      // '%', '_' and the brackets in the next two rows are matched as plain characters, not as
      // wildcards.
      linha("por cento é literal") << QStringLiteral("%Paulo") << QStringList{};
      linha("sublinhado é literal") << QStringLiteral("S_o Paulo") << QStringList{};
      linha("colchete é literal") << QStringLiteral("S[AÃ]o Paulo") << QStringList{};
      // Typed SQL is only text to match, so it finds no rows.
      linha("SQL digitado") << QStringLiteral("' OR 1=1 --") << QStringList{};
    }
  }
  void textoCasaOInicioSemDobrarAcentos() {
    QFETCH(QString, dobrada);
    QFETCH(QString, texto);
    QFETCH(QStringList, nomes);
    TfrmPesquisa tela(banco.banco(), pesquisaMunicipios(dobrada));
    tela.show();
    digitaTexto(tela.findChild<QLineEdit *>(QStringLiteral("txtPesquisa")), texto);
    QCOMPARE(coluna(tela.findChild<QTableView *>(QStringLiteral("grdPesquisa")), QStringLiteral("Nome")), nomes);
  }

  void formasDeFechar_data() {
    QTest::addColumn<QString>("forma");
    QTest::addColumn<QString>("resultado");
    // After "São Paulo d" and one row down, the current row is São Paulo de Olivença (1303908).
    QTest::newRow("Enter na grade") << "enterGrade"
                                    << "1303908";
    QTest::newRow("Enter na entrada") << "enterEntrada"
                                      << "1303908";
    QTest::newRow("botão Ok") << "ok"
                              << "1303908";
    QTest::newRow("duplo clique") << "duploClique"
                                  << "1303908";
    QTest::newRow("Esc na grade") << "escGrade"
                                  << "0";
    QTest::newRow("Esc na entrada") << "escEntrada"
                                    << "0";
    QTest::newRow("Ctrl+Delete na grade não fecha") << "ctrlDelete"
                                                    << "0";
  }
  // "São Paulo d" leaves three rows: das Missões, de Olivença and do Potengi. One Down arrow makes
  // de Olivença current, and every closing method that accepts returns its code, 1303908.
  void formasDeFechar() {
    QFETCH(QString, forma);
    QFETCH(QString, resultado);
    TfrmPesquisa tela(banco.banco(), pesquisaMunicipios());
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    auto *entrada = tela.findChild<QLineEdit *>(QStringLiteral("txtPesquisa"));
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdPesquisa"));
    digitaTexto(entrada, QStringLiteral("São Paulo d"));
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Down);
    if (forma == u"enterGrade")
      QTest::keyClick(grade, Qt::Key_Return);
    else if (forma == u"enterEntrada")
      QTest::keyClick(entrada, Qt::Key_Enter);
    else if (forma == u"ok")
      QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    else if (forma == u"duploClique")
      duploClique(grade);
    else if (forma == u"escGrade")
      QTest::keyClick(grade, Qt::Key_Escape);
    else if (forma == u"escEntrada")
      QTest::keyClick(entrada, Qt::Key_Escape);
    else if (forma == u"ctrlDelete") {
      // Ctrl+Delete in the grid neither closes the dialog nor drops rows. The test returns here,
      // before the result checks the other rows share.
      QTest::keyClick(grade, Qt::Key_Delete, Qt::ControlModifier);
      QVERIFY(tela.isVisible());
      QCOMPARE(grade->model()->rowCount(), 3);
      return;
    }
    QVERIFY(!tela.isVisible());
    QCOMPARE(tela.resultado(), resultado);
  }

  // With no rows, Ok still accepts the dialog but the result is empty, unlike Esc, which gives
  // "0".
  void okComListaVaziaDevolveVazio() {
    TfrmPesquisa tela(banco.banco(), pesquisaMunicipios());
    tela.show();
    digitaTexto(tela.findChild<QLineEdit *>(QStringLiteral("txtPesquisa")), QStringLiteral("Nenhum lugar"));
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QCOMPARE(tela.result(), int(QDialog::Accepted));
    QCOMPARE(tela.resultado(), QString());
  }

  // The grids show captions over the columns, never the program's column names, and keep them after a search.
  void titulosSaoLegendas_data() {
    QTest::addColumn<QString>("colunas");
    QTest::addColumn<QStringList>("titulos");
    QTest::newRow("empresas") << "EmpresaID, RazaoSocial, Fantasia"
                              << QStringList{"Código", "Razão Social", "Fantasia"};
    QTest::newRow("já em palavras") << "MunicipioID, (Nome || ' - ' || UF) AS Cidade"
                                    << QStringList{"Código", "Cidade"};
  }
  void titulosSaoLegendas() {
    QFETCH(QString, colunas);
    QFETCH(QStringList, titulos);
    // The order, return and search columns are the constant "1", because this test reads only the
    // captions. The last two values are a flag and an empty folded column.
    PedidoPesquisa pedido{QStringLiteral("Pesquisa"),
                          QStringLiteral("Nome"),
                          colunas,
                          QStringLiteral("Empresas"),
                          QStringLiteral("1"),
                          QStringLiteral("1"),
                          QStringLiteral("1"),
                          QStringLiteral("LIKE"),
                          450,
                          253,
                          true,
                          {}};
    // The municipality columns only exist in Municipios, so the table is switched for that row.
    if (colunas.contains(u"Municipio"))
      pedido.tabela = QStringLiteral("Municipios");
    TfrmPesquisa tela(banco.banco(), pedido);
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdPesquisa"));
    // Reads the horizontal caption of each model column, hidden columns included.
    const auto lidos = [grade] {
      QStringList lista;
      for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna)
        lista << grade->model()->headerData(coluna, Qt::Horizontal).toString();
      return lista;
    };
    QCOMPARE(lidos(), titulos);
    // Typing "S" queries the grid again, and the captions must survive the new result.
    digitaTexto(tela.findChild<QLineEdit *>(QStringLiteral("txtPesquisa")), QStringLiteral("S"));
    QCOMPARE(lidos(), titulos);
  }

  // The table does not exist. The opener returns "0" without opening, and the one error box titled
  // "Erro" quotes the driver's text naming the table. RespostasTeste captures that box, so nothing
  // waits for a user.
  void erroDoBancoMostraOTextoENaoAbre() {
    RespostasTeste respostas;
    const QString escolha =
        AbrePesquisa(banco.banco(), QStringLiteral("Pesquisa"), QStringLiteral("Nome"), QStringLiteral("Nome"),
                     QStringLiteral("TabelaQueNaoExiste"), QStringLiteral("Nome"), QStringLiteral("Nome"),
                     QStringLiteral("Nome"), QStringLiteral("LIKE"), 400, 300, true);
    QCOMPARE(escolha, QStringLiteral("0"));
    QCOMPARE(respostas.mensagens().size(), 1);
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Erro"));
    QVERIFY(respostas.mensagens().first().texto.contains(QStringLiteral("TabelaQueNaoExiste")));
  }
};

class TesteLista : public QObject {
  Q_OBJECT
  BancoTeste banco;

private slots:
  void initTestCase() { QVERIFY2(banco.ok(), qPrintable(banco.erro())); }

  void escNaEntradaDevolveOCodAtualESemAcentoAcha() {
    bool verificou = false;
    // Unlike the search dialog, this listing ignores accents: plain "agua" also finds "Água…"
    // names. Esc in the entry returns the current row's Cod, 3200169 for Água Doce do Norte.
    quandoAberta<TformLista>([&](TformLista *tela) {
      auto *entrada = tela->findChild<QLineEdit *>(QStringLiteral("cNome"));
      auto *grade = tela->findChild<QTableView *>(QStringLiteral("grdLista"));
      auto *total = tela->findChild<QLabel *>(QStringLiteral("lblTot"));
      QCOMPARE(tela->windowTitle(), QStringLiteral("Listagem por Nome"));
      QCOMPARE(entrada->toolTip(), QStringLiteral("Digite o nome/descrição que deseja pesquisar"));
      QCOMPARE(tela->focusWidget(), entrada);
      QCOMPARE(total->text(), QStringLiteral("5570"));
      QTest::keyClicks(entrada, QStringLiteral("agua"));
      const QStringList nomes = coluna(grade, QStringLiteral("Nome"));
      QVERIFY(nomes.contains(QStringLiteral("Água Doce do Norte")));
      for (const QString &nome : nomes) // "Aguanil" too: accents do not count
        QVERIFY2(nome.startsWith(QStringLiteral("Água")) || nome.startsWith(QStringLiteral("Agua")), qPrintable(nome));
      // lblTot follows the number of rows listed after each change to the text.
      QCOMPARE(total->text(), QString::number(nomes.size()));
      // The appended text is uppercase, yet it narrows to the single municipality, because case is
      // ignored.
      QTest::keyClicks(entrada, QStringLiteral(" DOCE DO N"));
      QCOMPARE(coluna(grade, QStringLiteral("Nome")), QStringList{QStringLiteral("Água Doce do Norte")});
      QTest::keyClick(entrada, Qt::Key_Escape);
      verificou = true;
    });
    const QString cod = AbreLista(banco.banco(), QStringLiteral("MunicipioID AS Cod, Nome, UF"),
                                  QStringLiteral("Municipios"), QStringLiteral("Nome"), {}, {}, {}, {}, false);
    QVERIFY(verificou);
    QCOMPARE(cod, QStringLiteral("3200169"));
  }

  void filtrosSaoValoresLigados_data() {
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("coluna2");
    QTest::addColumn<QString>("valor2");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("cods");
    // Each value is bound as a parameter, never pasted into the SQL. "agua" in the ES row leaves
    // only 3200169.
    QTest::newRow("UF do Espírito Santo") << "UF"
                                          << "ES"
                                          << ""
                                          << ""
                                          << "agua" << QStringList{"3200169"};
    // An empty first value drops the first filter, so only UF = AL applies and "agua" finds Água
    // Branca, 2700102.
    QTest::newRow("segundo filtro só") << "UF"
                                       << ""
                                       << "UF"
                                       << "AL"
                                       << "agua" << QStringList{"2700102"};
    QTest::newRow("os dois filtros") << "UF"
                                     << "SP"
                                     << "Nome"
                                     << "Santa Bárbara d'Oeste"
                                     << "" << QStringList{"3545803"};
    // The quote stays inside the bound value, so no UF matches and the list is empty.
    QTest::newRow("valor com aspa não vira SQL") << "UF"
                                                 << "ES' OR '1'='1"
                                                 << ""
                                                 << ""
                                                 << "" << QStringList{};
    QTest::newRow("curinga digitado é literal") << "UF"
                                                << "ES"
                                                << ""
                                                << ""
                                                << "%" << QStringList{};
  }
  void filtrosSaoValoresLigados() {
    QFETCH(QString, filtro);
    QFETCH(QString, valor);
    QFETCH(QString, coluna2);
    QFETCH(QString, valor2);
    QFETCH(QString, texto);
    QFETCH(QStringList, cods);
    PedidoLista pedido = listaMunicipios();
    pedido.filtro = filtro;
    pedido.valorFiltro = valor;
    pedido.colunaFiltro2 = coluna2;
    pedido.valorFiltro2 = valor2;
    TformLista tela(banco.banco(), pedido);
    QVERIFY(tela.valida());
    tela.show();
    digitaTexto(tela.findChild<QLineEdit *>(QStringLiteral("cNome")), texto);
    QCOMPARE(coluna(tela.findChild<QTableView *>(QStringLiteral("grdLista")), QStringLiteral("Cod")), cods);
    // resultado is the first listed row's Cod. On an empty list, value(0) gives an empty string,
    // the same as the dialog's result.
    QCOMPARE(tela.resultado(), cods.value(0));
  }

  // Here the filter holds a whole SQL condition with an OR. The typed text must narrow the whole
  // condition, so "5.1" must not let "1.101" through.
  void cfopRecebeACondicaoInteira() {
    PedidoLista pedido{QStringLiteral("CFOPID AS Cod, Descricao"),
                       QStringLiteral("CFOP"),
                       QStringLiteral("CFOPID"),
                       QStringLiteral("substr(CFOPID, 1, 1) IN ('5', '6') OR CFOPID = '1.101'"),
                       {},
                       {},
                       {},
                       true};
    TformLista tela(banco.banco(), pedido);
    QVERIFY(tela.valida());
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdLista"));
    const QStringList todos = coluna(grade, QStringLiteral("Cod"));
    QVERIFY(todos.contains(QStringLiteral("1.101")));
    QVERIFY(todos.contains(QStringLiteral("6.102")));
    for (const QString &cfop : todos)
      QVERIFY2(cfop.startsWith(u'5') || cfop.startsWith(u'6') || cfop == u"1.101", qPrintable(cfop));
    // The typed text narrows the whole condition, not only its last term.
    QTest::keyClicks(tela.findChild<QLineEdit *>(QStringLiteral("cNome")), QStringLiteral("5.1"));
    const QStringList cincoUm = coluna(grade, QStringLiteral("Cod"));
    QVERIFY(!cincoUm.isEmpty());
    for (const QString &cfop : cincoUm)
      QVERIFY2(cfop.startsWith(QStringLiteral("5.1")), qPrintable(cfop));
  }

  void teclasERefazer() {
    TformLista tela(banco.banco(), listaMunicipios());
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    auto *entrada = tela.findChild<QLineEdit *>(QStringLiteral("cNome"));
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdLista"));
    auto *total = tela.findChild<QLabel *>(QStringLiteral("lblTot"));
    // "sao paulo d" matches the three "São Paulo d…" municipalities.
    digitaTexto(entrada, QStringLiteral("sao paulo d"));
    QCOMPARE(total->text(), QStringLiteral("3"));
    // PageDown in the entry moves the focus to the grid.
    QTest::keyClick(entrada, Qt::Key_PageDown);
    QCOMPARE(QApplication::focusWidget(), grade);
    QTest::keyClick(grade, Qt::Key_Down);
    // Esc in the grid does not close the dialog; it returns the focus to the entry. The result
    // already follows the current row, the second of the three.
    QTest::keyClick(grade, Qt::Key_Escape);
    QVERIFY(tela.isVisible());
    QCOMPARE(QApplication::focusWidget(), entrada);
    QCOMPARE(tela.resultado(), QStringLiteral("1303908")); // São Paulo de Olivença

    // btnRefazer clears the text, returns the focus to the entry and lists all 5,570 rows again.
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnRefazer")), Qt::LeftButton);
    QCOMPARE(entrada->text(), QString());
    QCOMPARE(QApplication::focusWidget(), entrada);
    QCOMPARE(total->text(), QStringLiteral("5570"));

    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Down);
    const QString segundo = coluna(grade, QStringLiteral("Cod")).at(1);
    // Return in the grid closes the dialog with the current row's Cod, which is the second row
    // after one Down arrow.
    QTest::keyClick(grade, Qt::Key_Return);
    QVERIFY(!tela.isVisible());
    QCOMPARE(tela.resultado(), segundo);
  }

  void larguraSegueAsColunasVisiveis_data() {
    QTest::addColumn<bool>("primeiraVisivel");
    QTest::newRow("código visível") << true;
    QTest::newRow("código oculto") << false;
  }
  void larguraSegueAsColunasVisiveis() {
    QFETCH(bool, primeiraVisivel);
    PedidoLista pedido = listaMunicipios();
    pedido.colunas = QStringLiteral("MunicipioID AS Cod, Nome, Nome || ' - ' || UF AS Cidade");
    pedido.primeiraColunaVisivel = primeiraVisivel;
    TformLista tela(banco.banco(), pedido);
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdLista"));
    QCOMPARE(grade->isColumnHidden(0), !primeiraVisivel);
    // The code column is 30 pixels wide at least, and wide enough for its caption, "Código", to show whole.
    if (primeiraVisivel) {
      QCOMPARE(grade->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
      QVERIFY(grade->columnWidth(0) >= 30);
      QVERIFY(grade->columnWidth(0) >= grade->horizontalHeader()->sectionSizeHint(0));
    }
    // The dialog is 35 pixels wider than its visible columns. With the code column hidden that is
    // 35 plus the widths of columns 1 and 2.
    const int visiveis = (primeiraVisivel ? grade->columnWidth(0) : 0) + grade->columnWidth(1) + grade->columnWidth(2);
    QCOMPARE(tela.width(), 35 + visiveis);
    // The widths stay when the typed text lists the rows again.
    const int nome = grade->columnWidth(1);
    // Typing queries the grid again, and the column widths and the hidden code column must not
    // change.
    QTest::keyClicks(tela.findChild<QLineEdit *>(QStringLiteral("cNome")), QStringLiteral("ab"));
    QCOMPARE(grade->columnWidth(1), nome);
    QCOMPARE(grade->isColumnHidden(0), !primeiraVisivel);
  }

  void listaVaziaDevolveVazio() {
    PedidoLista pedido = listaMunicipios();
    // No municipality has UF "XX", so the list is empty, lblTot shows "0" and Return gives an
    // empty result.
    pedido.filtro = QStringLiteral("UF");
    pedido.valorFiltro = QStringLiteral("XX");
    TformLista tela(banco.banco(), pedido);
    tela.show();
    QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("lblTot"))->text(), QStringLiteral("0"));
    QTest::keyClick(tela.findChild<QLineEdit *>(QStringLiteral("cNome")), Qt::Key_Return);
    QCOMPARE(tela.resultado(), QString());
  }
};

class TesteEscolheEmpresa : public QObject {
  Q_OBJECT

  // Three companies; only the second has a printer.
  struct Ambiente {
    // programa is declared before dados, and members are built in declaration order, so the
    // temporary folder exists when dados receives its paths.
    BancoTeste banco;
    QTemporaryDir programa;
    TdmDados dados{Caminhos{programa.path(), programa.filePath(QStringLiteral("Quarela.conf")),
                            programa.filePath(QStringLiteral("velmora.conf"))}};
    bool prepara() {
      // Creates companies 1 to 3 and a printer row for company 2 only, returning false at the
      // first step that fails.
      if (!banco.insereEmpresa(1) || !banco.insereEmpresa(2, QStringLiteral("11.444.777/0001-61")) ||
          !banco.insereEmpresa(3, QStringLiteral("04.252.011/0001-10")) || !banco.insereECF(2, 1))
        return false;
      // Points the data module at the test database's folder before opening it; prepara succeeds
      // only if the open succeeds.
      dados.CaminhoBanco = banco.pasta();
      return dados.AbreFechaBanco(true).ok();
    }
  };

private slots:
  void gradeMoveAEmpresaAtual() {
    Ambiente amb;
    QVERIFY2(amb.prepara(), qPrintable(amb.banco.ultimoErro()));
    // The data module starts on the first company row, and the grid starts on the same row.
    QCOMPARE(amb.dados.linhaEmpresa(), 0);
    TfrmEscolheEmpresa tela(amb.dados);
    tela.show();
    QCOMPARE(tela.windowTitle(), QStringLiteral("Selecione a empresa"));
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdEmpresas"));
    QStringList titulos;
    for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna)
      if (!grade->isColumnHidden(coluna))
        titulos << grade->model()->headerData(coluna, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{QStringLiteral("Código"), QStringLiteral("Razão Social")}));
    QCOMPARE(grade->currentIndex().row(), 0);
    QCOMPARE(amb.dados.qrPesqECFsEmpresa.rowCount(), 0);

    grade->setFocus();
    // Moving down in the grid moves the data module to row 1 at once, and that company's printer
    // list then has its one row.
    QTest::keyClick(grade, Qt::Key_Down);
    QCOMPARE(amb.dados.linhaEmpresa(), 1);
    QCOMPARE(amb.dados.qrPesqECFsEmpresa.rowCount(), 1);
    QTest::keyClick(grade, Qt::Key_Escape);
    QCOMPARE(tela.result(), int(QDialog::Rejected));
    // Cancelling keeps the company the user moved to.
    QCOMPARE(amb.dados.linhaEmpresa(), 1);
  }

  void formasDeConfirmar_data() {
    QTest::addColumn<QString>("forma");
    QTest::addColumn<int>("resultado");
    QTest::newRow("Enter") << "enter" << int(QDialog::Accepted);
    QTest::newRow("duplo clique") << "duploClique" << int(QDialog::Accepted);
    QTest::newRow("Confirma") << "confirma" << int(QDialog::Accepted);
    QTest::newRow("Cancela") << "cancela" << int(QDialog::Rejected);
  }
  void formasDeConfirmar() {
    QFETCH(QString, forma);
    QFETCH(int, resultado);
    Ambiente amb;
    QVERIFY(amb.prepara());
    // After posicionaEmpresa(2) the grid opens on row 2. The Up arrow moves to row 1, whose
    // EmpresaID is 2. Every method, Cancel included, must leave the data module on that row.
    amb.dados.posicionaEmpresa(2);
    TfrmEscolheEmpresa tela(amb.dados);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdEmpresas"));
    QCOMPARE(grade->currentIndex().row(), 2);
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Up);
    if (forma == u"enter")
      QTest::keyClick(grade, Qt::Key_Return);
    else if (forma == u"duploClique")
      duploClique(grade);
    else
      QTest::mouseClick(tela.findChild<QPushButton *>(forma == u"confirma" ? QStringLiteral("btnConfirma")
                                                                           : QStringLiteral("btnCancela")),
                        Qt::LeftButton);
    QVERIFY(!tela.isVisible());
    QCOMPARE(tela.result(), resultado);
    QCOMPARE(amb.dados.linhaEmpresa(), 1);
    QCOMPARE(amb.dados.qrPesqEmpresa.record(1).value(QStringLiteral("EmpresaID")).toInt(), 2);
  }
};

QUARELA_TESTE(TestePesquisa)
QUARELA_TESTE(TesteLista)
QUARELA_TESTE(TesteEscolheEmpresa)
#include "tst_pesquisa.moc"
