// The keys the search dialogs share: from a filter entry, Down and Up move the grid's current row while the
// cursor stays in the entry, and Enter picks that row. Also F2 on a city list that is open, and the captions of
// the lists and searches.
#include "Construtores.h"
#include "DadosTeste.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "core/telas/Lista.h"
#include "core/telas/Pesquisa.h"
#include "registers/telas/CadEmpresas.h"
#include "registers/telas/CadPessoas.h"
#include "registers/telas/PesqEmpresas.h"
#include "registers/telas/PesqPessoas.h"
#include "registers/telas/PesqProdutos.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Bundles one dialog opened by a test row with what the test needs to drive it. The unique_ptr
// owns the dialog, while the escolha lambdas capture the raw pointer, so escolha may only be
// called while tela still holds the dialog.
struct Dialogo {
  std::unique_ptr<QDialog> tela;
  QString filtro;                   // the entry the keys are typed in
  QString textoFiltro;              // typed first into it
  std::function<QString()> escolha; // what the dialog gives back
};

} // namespace

// Registering the factory type lets QTest::addColumn carry it in a data column, so each row builds
// its dialog only when the test runs, on the base that init has just filled.
Q_DECLARE_METATYPE(std::function<Dialogo(TdmDados &)>)

class TesteTeclasPesquisa : public QObject {
  Q_OBJECT

  std::unique_ptr<DadosTeste> base;

private slots:
  // Runs before every test function, so each one gets a new DadosTeste with three companies, three
  // participants and three products, and nothing is left over from the test before.
  void init() {
    base = std::make_unique<DadosTeste>();
    QVERIFY(base->ok());
    // grava's result is compared with an empty string, so any text it returns fails the test and
    // QCOMPARE prints that text.
    for (const auto &[codigo, razao, cnpj] :
         {std::tuple{1, "Alfa", "11.222.333/0001-81"}, std::tuple{2, "Beta", "34.028.316/0001-03"},
          std::tuple{3, "Gama", "11.444.777/0001-61"}})
      QCOMPARE(umaEmpresa(codigo)
                   .razaoSocial(QString::fromUtf8(razao))
                   .cnpj(QString::fromUtf8(cnpj))
                   .simplesNacional(false)
                   .grava(base->dados().conPrincipal),
               QString());
    // The participants are written with plain SQL, and all three share one MunicipioID.
    QVERIFY(base->executa(QStringLiteral("INSERT INTO Pessoas (PessoaID, Nome, CPF_CNPJ, IE, MunicipioID) VALUES "
                                         "(10, 'Ana', '529.982.247-25', '110.042.490.114', 3550308), "
                                         "(11, 'Bruno', '12.345.678/0001-95', 'ISENTO', 3550308), "
                                         "(12, 'Carla', '', '', 3550308)")));
    // For numero 1, QStringLiteral("00%1").arg(numero) gives the code "001". All three products
    // belong to company 1, the company that the product row passes to defineEmpresa.
    for (const auto &[numero, descricao] :
         {std::pair{1, QStringLiteral("Arroz")}, std::pair{2, QStringLiteral("Feijão")},
          std::pair{3, QStringLiteral("Milho")}})
      QCOMPARE(umProduto(1, numero)
                   .codigo(QStringLiteral("00%1").arg(numero))
                   .descricao(descricao)
                   .grava(base->dados().conPrincipal),
               QString());
    // Called once after every insert above, so a single notice and a single refresh cover all the
    // rows that were written.
    base->dados().notificaAlteracao(Cadastro::Empresa);
    base->dados().atualizaListas();
  }
  // Dropping the base after each test means the next init starts from a new one.
  void cleanup() { base.reset(); }

  // Each row gives a function that opens one dialog on the test's data, plus the value that dialog
  // must return after Down, Down, Up and Return. From the first row, those keys leave the second
  // row current. For the company list ordered by RazaoSocial (Alfa, Beta, Gama), that row is Beta,
  // so the result is "2".
  void setasEEnterNaEntrada_data() {
    QTest::addColumn<std::function<Dialogo(TdmDados &)>>("abre");
    QTest::addColumn<QString>("esperado");
    // This is the only row that types a filter text first, so the arrows act on a grid already
    // narrowed by that text.
    QTest::newRow("Pesquisa de Cidades") << std::function([](TdmDados &d) {
      auto *tela = new TfrmPesquisa(d.conPrincipal, {QStringLiteral("Pesquisa de Cidades"),
                                                     QStringLiteral("Cidade"),
                                                     QStringLiteral("MunicipioID, (Nome || ' - ' || UF) AS Cidade"),
                                                     QStringLiteral("Municipios"),
                                                     QStringLiteral("Nome, UF"),
                                                     QStringLiteral("MunicipioID"),
                                                     QStringLiteral("Nome"),
                                                     QStringLiteral("LIKE"),
                                                     430,
                                                     253,
                                                     false,
                                                     {}});
      // The dialog's ownership passes to the unique_ptr. The lambda keeps only the pointer, so it
      // reads the result from the same dialog.
      return Dialogo{std::unique_ptr<QDialog>(tela), QStringLiteral("txtPesquisa"), QStringLiteral("São Paulo d"),
                     [tela] { return tela->resultado(); }};
    }) << "1303908";
    // The empty filter text leaves all three companies listed, in RazaoSocial order.
    QTest::newRow("Listagem de empresas") << std::function([](TdmDados &d) {
      auto *tela = new TformLista(d.conPrincipal, {QStringLiteral("EmpresaID AS Cod, RazaoSocial AS Nome"),
                                                   QStringLiteral("Empresas"),
                                                   QStringLiteral("RazaoSocial"),
                                                   {},
                                                   {},
                                                   {},
                                                   {},
                                                   true});
      return Dialogo{std::unique_ptr<QDialog>(tela), QStringLiteral("cNome"), QString(),
                     [tela] { return tela->resultado(); }};
    }) << "2";
    QTest::newRow("Pesquisa de Empresas") << std::function([](TdmDados &d) {
      auto *tela = new TfrmPesqEmpresas(d);
      // empresaEscolhida gives a number, which is turned into text so it can be compared with the
      // row's expected string.
      return Dialogo{std::unique_ptr<QDialog>(tela), QStringLiteral("txtRazaoSocial"), QString(),
                     [tela] { return QString::number(tela->empresaEscolhida()); }};
    }) << "2";
    QTest::newRow("participantes") << std::function([](TdmDados &d) {
      auto *tela = new TfrmPesqPessoas(d);
      // The search is run here, before the dialog is shown, so the grid already holds rows when
      // the arrows are pressed.
      tela->btPesquisaClick();
      return Dialogo{std::unique_ptr<QDialog>(tela), QStringLiteral("Edit2"), QString(),
                     [tela] { return tela->registroAtual().value(QStringLiteral("Nome")).toString(); }};
    }) << "Bruno";
    QTest::newRow("Pesquisa de Produtos") << std::function([](TdmDados &d) {
      auto *tela = new TfrmPesqProdutos(d);
      // Company 1 is the one init gave products to. The search that follows then lists Arroz,
      // Feijão and Milho, and the second of these is Feijão.
      tela->defineEmpresa(1, false);
      tela->btPesquisaClick();
      return Dialogo{std::unique_ptr<QDialog>(tela), QStringLiteral("txtDescricao"), QString(),
                     [tela] { return tela->produtoEscolhido().value(QStringLiteral("Descricao")).toString(); }};
    }) << "Feijão";
  }
  void setasEEnterNaEntrada() {
    QFETCH(std::function<Dialogo(TdmDados &)>, abre);
    QFETCH(QString, esperado);
    Dialogo dialogo = abre(base->dados());
    QDialog *tela = dialogo.tela.get();
    // The window must be active before key clicks are sent, so the wait fails the row if
    // activation never comes.
    tela->show();
    tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tela));
    auto *filtro = tela->findChild<QLineEdit *>(dialogo.filtro);
    QVERIFY(filtro);
    filtro->setFocus();
    // Focus arrives through the event loop, so QTRY_VERIFY polls until the entry has it.
    QTRY_VERIFY(filtro->hasFocus());
    digita(filtro, dialogo.textoFiltro);
    // The keys are sent to the entry itself, not to the grid: the grid has to react while the
    // entry keeps focus.
    for (Qt::Key tecla : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
      QTest::keyClick(filtro, tecla);
    // The arrows must neither take focus from the entry nor change its text.
    QVERIFY(filtro->hasFocus());
    QCOMPARE(filtro->text(), dialogo.textoFiltro);
    // Return in the entry must accept the dialog with the row the arrows made current.
    QTest::keyClick(filtro, Qt::Key_Return);
    QCOMPARE(tela->result(), int(QDialog::Accepted));
    QCOMPARE(dialogo.escolha(), esperado);
  }

  // The captions say the columns in words: the company list of the file screens, the code of the product search;
  // the participant search shows a CNPJ and a registration whole, with the code narrow.
  void legendas() {
    // The list is ordered by RazaoSocial, and the caption must name that order in words.
    TformLista lista(base->dados().conPrincipal, {QStringLiteral("EmpresaID AS Cod, RazaoSocial AS Nome"),
                                                  QStringLiteral("Empresas"),
                                                  QStringLiteral("RazaoSocial"),
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  true});
    QCOMPARE(lista.windowTitle(), QStringLiteral("Listagem por Razão Social"));

    TfrmPesqProdutos produtos(base->dados());
    produtos.btPesquisaClick();
    QStringList titulos;
    auto *grade = produtos.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    // Only visible columns are collected. On failure, QVERIFY2 prints every caption joined with
    // "|".
    for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna)
      if (!grade->isColumnHidden(coluna))
        titulos << grade->model()->headerData(coluna, Qt::Horizontal).toString();
    QVERIFY2(titulos.contains(QStringLiteral("Código")), qPrintable(titulos.join(u'|')));

    TfrmPesqPessoas pessoas(base->dados());
    pessoas.btPesquisaClick();
    auto *gradePessoas = pessoas.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    auto *modelo = gradePessoas->model();
    // Widths are measured with the grid's own font, so the comparison is in the same pixels the
    // grid draws with.
    const QFontMetrics medida(gradePessoas->font());
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
      const QString titulo = modelo->headerData(coluna, Qt::Horizontal).toString();
      // Every cell in these two columns must fit strictly inside the column width, so no CNPJ or
      // registration is cut off.
      if (titulo == u"CNPJ / CPF" || titulo == u"Ins. Estadual")
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
          QVERIFY2(gradePessoas->columnWidth(coluna) >
                       medida.horizontalAdvance(modelo->index(linha, coluna).data().toString()),
                   qPrintable(titulo));
      // The code column must be narrower than the width of a full CNPJ mask.
      if (titulo == u"Código")
        QVERIFY(gradePessoas->columnWidth(coluna) < medida.horizontalAdvance(QStringLiteral("00.000.000/0000-00")));
    }
  }

  // F2 ("F2 - Pesquisa") on the company's city list opens the city search even while the list is open; the
  // participants' search of the same list is captioned "Município".
  void f2ComAListaAberta() {
    RespostasTeste respostas;
    TfrmCadEmpresas empresas(base->dados());
    empresas.show();
    empresas.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&empresas));
    // Starting a new record is what lets the city list be opened and changed.
    empresas.findChild<QAbstractButton *>(QStringLiteral("btNovo"))->click();
    auto *cidade = empresas.findChild<QComboBox *>(QStringLiteral("lkMunicipio"));
    cidade->setFocus();
    QTRY_VERIFY(cidade->hasFocus());
    // The popup opens asynchronously, so the test waits until its view is visible before sending
    // F2 to it.
    cidade->showPopup();
    QTRY_VERIFY(cidade->view()->isVisible());
    QString rotulo;
    // The handler is set up before the F2 press that opens the search. It records the label, types
    // a city and accepts with Return.
    quandoAbrir<TfrmPesquisa>([&rotulo](TfrmPesquisa *pesquisa) {
      rotulo = pesquisa->findChild<QLabel *>(QStringLiteral("lblPesquisa"))->text();
      auto *entrada = pesquisa->findChild<QLineEdit *>(QStringLiteral("txtPesquisa"));
      digita(entrada, QStringLiteral("Maceió"));
      QTest::keyClick(entrada, Qt::Key_Return);
    });
    // F2 goes to the popup's view, not to the combo box, to check that the key works while the
    // list is open.
    QTest::keyClick(cidade->view(), Qt::Key_F2);
    QCOMPARE(rotulo, QStringLiteral("Cidade"));
    // Accepting the search must close the popup and set the list's current data to the key of the
    // chosen city.
    QVERIFY(!cidade->view()->isVisible());
    QCOMPARE(cidade->currentData().toInt(), 2704302);
    // The insert is cancelled, so the company screen leaves no record behind.
    empresas.btCancelaClick();

    TfrmCadPessoas pessoas(base->dados());
    pessoas.show();
    pessoas.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pessoas));
    auto *municipio = pessoas.findChild<QComboBox *>(QStringLiteral("lkMunicipio"));
    municipio->setFocus();
    QTRY_VERIFY(municipio->hasFocus());
    rotulo.clear();
    quandoAbrir<TfrmPesquisa>([&rotulo](TfrmPesquisa *pesquisa) {
      rotulo = pesquisa->findChild<QLabel *>(QStringLiteral("lblPesquisa"))->text();
      // The search is rejected: only its label matters for this screen.
      pesquisa->reject();
    });
    QTest::keyClick(municipio, Qt::Key_F2);
    QCOMPARE(rotulo, QStringLiteral("Município"));
  }
};

QUARELA_TESTE(TesteTeclasPesquisa)
#include "tst_teclaspesquisa.moc"
