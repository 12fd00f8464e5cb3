// Names in the order of a Brazilian dictionary: the connection's collation itself, and every list of the program
// that is ordered by a name (companies, participants, municipalities, products, a search dialog, a report).
#include "DadosTeste.h"
#include "Testes.h"
#include "core/telas/Lista.h"
#include "core/telas/Pesquisa.h"
#include "notas/telas/NotaFiscalMod2.h"
#include "registers/Empresas.h"
#include "registers/Pessoas.h"
#include "registers/Produtos.h"
#include "reports/RelatoriosCadastros.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

// The names of the product report, stored in this shuffled order; the dictionary order is ordem().
const QStringList Embaralhados = {QStringLiteral("ZÍPER"),         QStringLiteral("álcool líquido"),
                                  QStringLiteral("BANANA"),        QStringLiteral("ÉTER FRASCO"),
                                  QStringLiteral("ÁLCOOL EM GEL"), QStringLiteral("abacate")};
// The six names of Embaralhados in dictionary order. Case is ignored and an accented letter sorts
// with its plain letter, so "abacate" comes before "ÁLCOOL EM GEL". "ÁLCOOL EM GEL" comes before
// "álcool líquido" because, after the common "álcool ", 'e' sorts before 'l'. Every list checked
// in listasPorNome must equal this.
QStringList ordem() {
  return {QStringLiteral("abacate"), QStringLiteral("ÁLCOOL EM GEL"), QStringLiteral("álcool líquido"),
          QStringLiteral("BANANA"),  QStringLiteral("ÉTER FRASCO"),   QStringLiteral("ZÍPER")};
}

// Reads one named column from each row the model reports, in model order. A QSqlQueryModel reports
// only the rows it has fetched so far.
QStringList coluna(const QSqlQueryModel &modelo, const QString &nome) {
  QStringList valores;
  for (int linha = 0; linha < modelo.rowCount(); ++linha)
    valores << modelo.record(linha).value(nome).toString();
  return valores;
}

// Overload for a query that has already run. It reads forward from the query's current position,
// so it consumes the result, and a second call on the same query returns an empty list.
QStringList coluna(QSqlQuery &consulta, const QString &nome) {
  QStringList valores;
  while (consulta.next())
    valores << consulta.value(nome).toString();
  return valores;
}

} // namespace

// Shares one DadosTeste across all tests. Its main connection carries the PTBR_NOCASE collation
// and the dobra function used below.
class TesteOrdemNomes : public QObject {
  Q_OBJECT
  DadosTeste dados;

  // Binds the values positionally, in list order. On failure it logs the driver's text and returns
  // false, so the caller's QVERIFY fails on the statement that broke.
  bool executa(const QString &sql, const QVariantList &valores) {
    QSqlQuery q(dados.dados().conPrincipal);
    q.prepare(sql);
    for (const QVariant &valor : valores)
      q.addBindValue(valor);
    if (q.exec())
      return true;
    qWarning() << q.lastError().text();
    return false;
  }

  // The names ordered by the connection's collation.
  QStringList ordena(const QStringList &nomes) {
    // Uses a temporary table, dropped and recreated on each call, so names from an earlier call
    // never mix in. The rows are inserted in the caller's order, so only the ORDER BY decides the
    // result.
    QSqlQuery q(dados.dados().conPrincipal);
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.Nomes"));
    q.exec(QStringLiteral("CREATE TEMP TABLE Nomes (Nome TEXT)"));
    for (const QString &nome : nomes)
      executa(QStringLiteral("INSERT INTO temp.Nomes VALUES (?)"), {nome});
    // The order comes only from the connection's PTBR_NOCASE collation, never from insertion
    // order.
    q.exec(QStringLiteral("SELECT Nome FROM temp.Nomes ORDER BY Nome COLLATE PTBR_NOCASE"));
    return coluna(q, QStringLiteral("Nome"));
  }

private slots:
  // Each shuffled name becomes a company, a participant, a product of company 1 and a
  // TabelaContabil row. Their IDs are 1 to 6, and 9001 to 9006 for TabelaContabil, in shuffled
  // order. The Busca columns are filled by the connection's dobra function applied to the same
  // name.
  void initTestCase() {
    QVERIFY(dados.ok());
    for (int i = 0; i < Embaralhados.size(); ++i) {
      const QVariantList valores = {i + 1, Embaralhados[i], Embaralhados[i]};
      QVERIFY(executa(QStringLiteral("INSERT INTO Empresas (EmpresaID, RazaoSocial, RazaoSocialBusca, MunicipioID, "
                                     "CNPJ) VALUES (?, ?, dobra(?), 3550308, '11.222.333/0001-81')"),
                      valores));
      QVERIFY(executa(QStringLiteral("INSERT INTO Pessoas (PessoaID, Nome, NomeBusca, Endereco, Bairro, MunicipioID) "
                                     "VALUES (?, ?, dobra(?), 'Rua A', 'Centro', 3550308)"),
                      valores));
      // The code is '00' concatenated with the ID, so the first product gets "001".
      QVERIFY(executa(QStringLiteral("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo, Descricao, DescricaoBusca, "
                                     "Unidade) VALUES (1, ?, '00' || ?, ?, dobra(?), 'UN')"),
                      {i + 1, i + 1, Embaralhados[i], Embaralhados[i]}));
      QVERIFY(executa(QStringLiteral("INSERT INTO TabelaContabil (ContabilID, Tipo, Descricao) VALUES (?, 2, ?)"),
                      {9001 + i, Embaralhados[i]}));
    }
    // Runs after all the inserts, so the data module's lists read later in listasPorNome can hold
    // the new rows.
    dados.dados().atualizaListas();
  }

  void colacaoDeDicionario_data() {
    QTest::addColumn<QStringList>("esperado");
    // Each row lists names in the expected order; colacaoDeDicionario feeds them reversed.
    QTest::newRow("acentos no lugar da letra") << ordem();
    // Letters are compared first, and accents only break ties. "Santos" precedes "SÃO CARLOS"
    // because 'n' sorts before 'o'. "SÃO CARLOS" precedes "Sao Paulo" because 'c' sorts before
    // 'p'. Between "Sao Paulo" and "São Paulo" only the accent differs, and the plain form comes
    // first.
    QTest::newRow("letras primeiro, depois acentos")
        << QStringList{QStringLiteral("Santos"), QStringLiteral("SÃO CARLOS"), QStringLiteral("Sao Paulo"),
                       QStringLiteral("São Paulo")};
    // 'ç' sorts as 'c': "caçamba" against "cacau" compares "cacam" with "cacau", and 'm' sorts
    // before 'u'. "cacau" precedes "Cáceres" because 'a' sorts before 'e', which in turn precedes
    // "Cachaça" because 'e' sorts before 'h'.
    QTest::newRow("cedilha como c") << QStringList{QStringLiteral("Caçamba"), QStringLiteral("cacau"),
                                                   QStringLiteral("Cáceres"), QStringLiteral("Cachaça")};
    // A space sorts before any letter: "Água Branca" precedes "Aguaí" because ' ' sorts before
    // 'i'. "Aguaí" precedes "Águas Belas" because 'i' sorts before 's'.
    QTest::newRow("espaço antes das letras")
        << QStringList{QStringLiteral("Água Branca"), QStringLiteral("Aguaí"), QStringLiteral("Águas Belas")};
    QTest::newRow("maiúsculas e minúsculas juntas") << QStringList{
        QStringLiteral("ana"),   QStringLiteral("Beatriz"), QStringLiteral("beto"),      QStringLiteral("CARLA"),
        QStringLiteral("Óscar"), QStringLiteral("otávio"),  QStringLiteral("Ubirajara"), QStringLiteral("úrsula")};
  }
  // Reversing the expected list ensures the input is never already in the answer's order, so the
  // collation must move the names.
  void colacaoDeDicionario() {
    QFETCH(QStringList, esperado);
    QStringList invertido = esperado;
    std::reverse(invertido.begin(), invertido.end());
    QCOMPARE(ordena(invertido), esperado);
  }

  // Equal means equal but for case, as before and as the connection's LIKE; an accent keeps two names apart.
  void colacaoIgualdade_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("iguais");
    QTest::newRow("caixa") << QStringLiteral("ÁLCOOL EM GEL") << QStringLiteral("álcool em gel") << true;
    QTest::newRow("acento") << QStringLiteral("alcool em gel") << QStringLiteral("álcool em gel") << false;
    // Ignoring accents for ordering does not make names equal: "MACA" and "maçã" differ by their
    // cedilla and tilde.
    QTest::newRow("cedilha") << QStringLiteral("MACA") << QStringLiteral("maçã") << false;
    // Repeated spaces are not collapsed, so two spaces keep the names apart.
    QTest::newRow("espaço") << QStringLiteral("São Paulo") << QStringLiteral("São  Paulo") << false;
    QTest::newRow("apóstrofo") << QStringLiteral("O'HIGGINS") << QStringLiteral("o'higgins") << true;
  }
  void colacaoIgualdade() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, iguais);
    QSqlQuery q(dados.dados().conPrincipal);
    // One query evaluates both comparisons. The bind order a, b, b, a makes column 0 "a = b" and
    // column 1 "b < a". The COLLATE on the right operand makes each comparison use PTBR_NOCASE.
    q.prepare(QStringLiteral("SELECT ? = ? COLLATE PTBR_NOCASE, ? < ? COLLATE PTBR_NOCASE"));
    for (const QString &valor : {a, b, b, a})
      q.addBindValue(valor);
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
    QCOMPARE(q.value(0).toBool(), iguais);
    // For unequal names, "b < a" must be true exactly when ordena puts b first. For "alcool em
    // gel" against "álcool em gel", the plain a sorts first, so column 1 must be false.
    if (!iguais) // the other way round they differ too
      QCOMPARE(q.value(1).toBool(), ordena({a, b}).first() == b);
  }

  // Every list ordered by a name, from the same six names.
  void listasPorNome() {
    // Each entry pairs a label, used only in the failure message, with a function that reads that
    // list's names. Every list must come out exactly as ordem().
    auto &d = dados.dados();
    const QList<std::pair<const char *, std::function<QStringList()>>> listas = {
        {"lista de empresas (Selecione a empresa)",
         [&] { return coluna(d.qrPesqEmpresa, QStringLiteral("RazaoSocial")); }},
        {"Pesquisa de Empresas",
         [&] {
           QSqlQuery q(d.conPrincipal);
           // The filter is default-constructed, so all six companies are expected in the result.
           pesquisaEmpresas(q, FiltroEmpresas{});
           return coluna(q, QStringLiteral("RazaoSocial"));
         }},
        {"lista de participantes", [&] { return coluna(d.qrPesqPessoas, QStringLiteral("Nome")); }},
        {"Pesquisa de Clientes",
         [&] {
           QSqlQuery q(d.conPrincipal);
           QString erro;
           pesquisaPessoas(q, FiltrosPessoas{}, QStringLiteral("Nome"), &erro);
           return coluna(q, QStringLiteral("Nome"));
         }},
        {"Pesquisa de Produtos",
         [&] {
           QSqlQueryModel modelo;
           PesquisaProdutos(d.conPrincipal, FiltroProdutos{}, modelo);
           return coluna(modelo, QStringLiteral("Descricao"));
         }},
        {"relatório de produtos por descrição",
         [&] {
           QStringList nomes;
           // This is the product report for company 1, ordered by description; only each line's
           // description is kept.
           for (const auto &linha : consultaRelatorioProdutos(d.conPrincipal, 1, OrdemProdutos::Descricao).linhas)
             nomes << linha.descricao;
           return nomes;
         }},
        {"Listagem por RazaoSocial (F2 das empresas nos relatórios e arquivos)",
         [&] {
           PedidoLista pedido;
           pedido.colunas = QStringLiteral("EmpresaID AS Cod, RazaoSocial AS Nome");
           pedido.tabela = QStringLiteral("Empresas");
           // The listing dialog is given RazaoSocial as its order column, while the search dialog
           // below is given RazaoSocialOrdem. Both must still produce ordem().
           pedido.ordem = QStringLiteral("RazaoSocial");
           TformLista tela(d.conPrincipal, pedido);
           const auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdLista"));
           // The grid is found by object name, and its model is read as the QSqlQueryModel the
           // dialog filled when it was built.
           return coluna(*qobject_cast<const QSqlQueryModel *>(grade->model()), QStringLiteral("Nome"));
         }},
        {"Pesquisa de Empresas (F2 dos produtos)",
         [&] {
           PedidoPesquisa pedido;
           pedido.colunas = QStringLiteral("EmpresaID, RazaoSocial");
           pedido.tabela = QStringLiteral("Empresas");
           pedido.ordem = QStringLiteral("RazaoSocialOrdem");
           pedido.colunaRetorno = QStringLiteral("EmpresaID");
           pedido.colunaPesquisa = QStringLiteral("RazaoSocial");
           pedido.operador = QStringLiteral("LIKE");
           pedido.colunaDobrada = QStringLiteral("RazaoSocialBusca");
           TfrmPesquisa tela(d.conPrincipal, pedido);
           const auto *grade = tela.findChild<QTableView *>(QStringLiteral("grdPesquisa"));
           return coluna(*qobject_cast<const QSqlQueryModel *>(grade->model()), QStringLiteral("RazaoSocial"));
         }},
        {"naturezas da operação da NF - Mod. 2",
         [&] {
           // The combo box can hold other operation types besides the six inserted here. Only the
           // test's names are kept, in combo order.
           TfrmNotaFiscalMod2 tela(d);
           const auto *lista = tela.findChild<QComboBox *>(QStringLiteral("lkContabil"));
           QStringList nomes;
           for (int i = 0; i < lista->count(); ++i)
             if (Embaralhados.contains(lista->itemText(i)))
               nomes << lista->itemText(i);
           return nomes;
         }},
    };
    for (const auto &[nome, lista] : listas)
      QVERIFY2(lista() == ordem(),
               qPrintable(QString::fromUtf8(nome) + QStringLiteral(": ") + lista().join(QStringLiteral(", "))));
  }

  // The 5,570 municipalities: "Água Branca" among the A's, before "Aguaí", in the lists and in "Pesquisa de
  // Cidades" (whose first 200 rows then hold only names with an A); typing a start still finds by its accents.
  void municipiosPorNome() {
    // Converts the list size to int, so QCOMPARE compares the result with the literal 5 as the
    // same type.
    const auto tamanho = [](const QStringList &lista) { return int(lista.size()); };
    auto &d = dados.dados();
    const QStringList cidades = coluna(d.qrPesqCidades, QStringLiteral("Cidade"));
    // A space sorts before letters, so "Água Branca" precedes "Aguaí".
    QVERIFY(cidades.indexOf(QStringLiteral("Água Branca")) < cidades.indexOf(QStringLiteral("Aguaí")));
    // 'ç' sorts as 'c', which sorts before 'd'.
    QVERIFY(cidades.indexOf(QStringLiteral("Açailândia")) < cidades.indexOf(QStringLiteral("Adamantina")));
    // 'É' sorts as 'e', and "er" sorts before "es".
    QVERIFY(cidades.indexOf(QStringLiteral("Érico Cardoso")) < cidades.indexOf(QStringLiteral("Esperantina")));
    // An accent on the first letter does not move "Óbidos" out of the O's, so it stays before "Zé
    // Doca".
    QVERIFY(cidades.indexOf(QStringLiteral("Zé Doca")) > cidades.indexOf(QStringLiteral("Óbidos")));

    QString erro;
    QStringList doRelatorio;
    // Participants 1 and 2 move to other municipalities, and the other four stay in 3550308. The
    // report lists each municipality once, as "name - UF", in name order, so six participants
    // yield three lines.
    QVERIFY(executa(QStringLiteral("UPDATE Pessoas SET MunicipioID = ? WHERE PessoaID = 1"), {2700102})); // Água Branca
    QVERIFY(executa(QStringLiteral("UPDATE Pessoas SET MunicipioID = ? WHERE PessoaID = 2"), {2704302})); // Maceió
    for (const MunicipioRelatorio &m : municipiosParticipantes(d.conPrincipal, &erro))
      doRelatorio << m.nome;
    QCOMPARE(doRelatorio, (QStringList{QStringLiteral("Água Branca - AL"), QStringLiteral("Maceió - AL"),
                                       QStringLiteral("São Paulo - SP")}));

    // Returns a negative code naming the check that failed: -1 when "Água Branca" is not among the
    // first 200 rows, -2 when one of those rows does not start with an A form, and -3 when "agua
    // b" finds rows. Otherwise it returns how many rows "ÁGUA B" finds.
    const int achadas = [&] {
      // The dialog of "Pesquisa de Cidades", as PesquisaMunicipio opens it.
      PedidoPesquisa pedido;
      pedido.colunas = QStringLiteral("MunicipioID, (Nome || ' - ' || UF) AS Cidade, Nome");
      pedido.tabela = QStringLiteral("Municipios");
      // Orders by NomeOrdem then UF, so that namesakes from different states follow each other.
      pedido.ordem = QStringLiteral("NomeOrdem, UF");
      pedido.colunaRetorno = QStringLiteral("MunicipioID");
      pedido.colunaPesquisa = QStringLiteral("Nome");
      pedido.operador = QStringLiteral("LIKE");
      pedido.colunaDobrada = QStringLiteral("NomeBusca");
      TfrmPesquisa pesquisa(d.conPrincipal, pedido);
      const auto *grade = pesquisa.findChild<QTableView *>(QStringLiteral("grdPesquisa"));
      const QStringList pagina =
          coluna(*qobject_cast<const QSqlQueryModel *>(grade->model()), QStringLiteral("Nome")).mid(0, 200);
      if (!pagina.contains(QStringLiteral("Água Branca")))
        return -1;
      for (const QString &nome : pagina)
        if (!QStringLiteral("AÁÂÃ").contains(nome.front()))
          return -2;
      // Setting the text is enough for the grid to be queried again, as the read that follows
      // shows.
      pesquisa.findChild<QLineEdit *>(QStringLiteral("txtPesquisa"))->setText(QStringLiteral("agua b"));
      if (!coluna(*qobject_cast<const QSqlQueryModel *>(grade->model()), QStringLiteral("Nome")).isEmpty())
        return -3; // "agua b" does not find "Água Branca"
      // Case is ignored but accents must be typed, so "ÁGUA B" finds all five "Água B…"
      // municipalities.
      pesquisa.findChild<QLineEdit *>(QStringLiteral("txtPesquisa"))->setText(QStringLiteral("ÁGUA B"));
      return tamanho(coluna(*qobject_cast<const QSqlQueryModel *>(grade->model()), QStringLiteral("Nome")));
    }();
    QCOMPARE(achadas, 5); // Água Boa (MG, MT) and Água Branca (AL, PB, PI)
  }
};

QUARELA_TESTE(TesteOrdemNomes)
#include "tst_ordemnomes.moc"
