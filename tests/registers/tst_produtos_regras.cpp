/*
 * Tests the product rules on a new BancoTeste for each test: numbering per company, lookup by
 * code, saving, reading, moving and deleting, the checks and automatic numbering of SalvaProduto,
 * the unique-code index and the search. criaProdutos seeds companies 1 and 2 and then products
 * given as "empresa:codigo", numbering each company's ProdutoID from 1 in the given order, so
 * every test knows the exact keys. Several tests check the refusal and also the row count before
 * and after, which shows that a refused save writes nothing. One test opens the same file through
 * the SQLite C API, outside Qt.
 */
#include "BancoTeste.h"
#include "Testes.h"
#include "registers/Produtos.h"

#include <QFile>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>
#include <sqlite3.h>

// The product rules on a real database: numbering, code lookups, saving and the search.
class TesteProdutos : public QObject {
  Q_OBJECT

  std::unique_ptr<BancoTeste> banco;

  // Products given as "empresa:codigo" in order; each company's ProdutoID counts from 1.
  void criaProdutos(const QStringList &produtos) {
    // Companies 1 and 2 are created even for an empty list, and company 2 is given a document of
    // its own.
    QVERIFY(banco->insereEmpresa(1));
    QVERIFY(banco->insereEmpresa(2, QStringLiteral("12.345.678/0001-95")));
    // numeros counts per company, and ++ on a missing key starts at 1. For example, {"1:1", "2:1",
    // "1:2"} gives the keys 1/1, 2/1 and 1/2.
    QHash<int, int> numeros;
    for (const QString &p : produtos) {
      const int empresa = p.section(u':', 0, 0).toInt();
      const int numero = ++numeros[empresa];
      // section(':', 1) keeps everything after the first colon, so "1:" stores an empty code. The
      // description is built in SQL as 'Produto ' || code, so code 1 is described as "Produto 1".
      QVERIFY2(banco->executa(QStringLiteral("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo, Descricao) "
                                             "VALUES (:e, :p, :c, 'Produto ' || :c)"),
                              {{QStringLiteral("e"), empresa},
                               {QStringLiteral("p"), numero},
                               {QStringLiteral("c"), p.section(u':', 1)}}),
               qPrintable(banco->ultimoErro()));
    }
  }

private slots:
  void init() {
    banco = std::make_unique<BancoTeste>();
    QVERIFY2(banco->ok(), qPrintable(banco->erro()));
  }
  void cleanup() { banco.reset(); }

  // Columns: the seeded products, the company asked about, and that company's expected next
  // ProdutoID and next code.
  void numeracaoPorEmpresa_data() {
    QTest::addColumn<QStringList>("produtos");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("produtoID");
    QTest::addColumn<QString>("codigo");
    // Company 2 has no products, so its ProdutoID and its code both start at 1.
    QTest::newRow("empresa sem produtos, outra com") << QStringList{"1:1", "1:2", "1:3"} << 2 << 1 << "1";
    // Company 1 holds IDs 1 and 2, so the next ID is 3. Its largest code is 2, so the next code is
    // "3".
    QTest::newRow("depois do maior da empresa") << QStringList{"1:1", "2:1", "1:2"} << 1 << 3 << "3";
    // As texts "9" is above "10": the next code would repeat "10" forever.
    QTest::newRow("códigos comparados como números") << QStringList{"1:8", "1:9", "1:10"} << 1 << 4 << "11";
    // Non-numeric and empty codes are ignored, so only 7 counts and the next code is "8".
    // ProdutoID still counts all four rows and gives 5.
    QTest::newRow("códigos com letras não contam") << QStringList{"1:7", "1:12B", "1:X99", "1:"} << 1 << 5 << "8";
    // "00042" is read as 42, and the next code "43" has no leading zeros.
    QTest::newRow("zeros à esquerda") << QStringList{"1:00042"} << 1 << 2 << "43";
    // Company 2's code 500 is ignored. Company 1's largest code is 3.
    QTest::newRow("código de outra empresa não conta") << QStringList{"2:500", "1:3"} << 1 << 2 << "4";
  }
  void numeracaoPorEmpresa() {
    QFETCH(QStringList, produtos);
    QFETCH(int, empresa);
    QFETCH(int, produtoID);
    QFETCH(QString, codigo);
    criaProdutos(produtos);
    QCOMPARE(ProximoProdutoID(banco->banco(), empresa), std::optional<int>(produtoID));
    QCOMPARE(ProximoCodigoProduto(banco->banco(), empresa), std::optional<QString>(codigo));
  }

  // Columns: company, typed code, and the expected ProdutoID, where 0 means not found.
  void localizaPorEmpresaECodigo_data() {
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("produto");
    QTest::newRow("da empresa") << 1 << "B-2" << 2;
    QTest::newRow("sem distinção de caixa") << 1 << "b-2" << 2;
    // "B-2" exists only in company 1.
    QTest::newRow("só em outra empresa") << 2 << "B-2" << 0;
    // The whole code must match, not just its beginning.
    QTest::newRow("prefixo não basta") << 1 << "B-" << 0;
    // An empty code finds nothing, even though product 1/9 has a NULL code.
    QTest::newRow("código vazio") << 1 << "" << 0;
    // "O'X" is company 2's first product, and the apostrophe is matched as plain text.
    QTest::newRow("aspas") << 2 << "O'X" << 1;
  }
  void localizaPorEmpresaECodigo() {
    QFETCH(int, empresa);
    QFETCH(QString, codigo);
    QFETCH(int, produto);
    criaProdutos({"1:A-1", "1:B-2", "2:O'X"});
    QVERIFY(banco->executa(QStringLiteral("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo, Descricao) "
                                          "VALUES (1, 9, NULL, 'sem código')")));
    // Not found comes back as 0 inside the optional. An empty optional is not expected here.
    QCOMPARE(LocalizaProduto(banco->banco(), empresa, codigo), std::optional<int>(produto));
  }

  void gravaLeEExclui() {
    // An empty list still creates both companies, which the save needs.
    criaProdutos({});
    Produto p;
    p.empresaID = 1;
    p.produtoID = 1;
    p.codigo = QStringLiteral("789");
    p.descricao = QStringLiteral("Café torrado");
    p.stid = QStringLiteral("060");
    // The raw amount given to deBruto is what lands in ValorUnit, as the next check reads it back
    // unchanged.
    p.valorUnit = Dinheiro::deBruto(123456);
    QVERIFY(GravaProduto(banco->banco(), p, std::nullopt));
    QCOMPARE(banco->valor(QStringLiteral("SELECT ValorUnit FROM Produtos")).toLongLong(), 123456);
    // Fields never set, such as Unidade and NCM, are stored as NULL rather than as empty text.
    QVERIFY(banco->valor(QStringLiteral("SELECT Unidade FROM Produtos")).isNull());
    QVERIFY(banco->valor(QStringLiteral("SELECT NCM IS NULL FROM Produtos")).toBool());

    // {1, 1} is the key: company, then ProdutoID.
    std::optional<Produto> lido = LeProduto(banco->banco(), {1, 1});
    QVERIFY(lido);
    QCOMPARE(lido->descricao, p.descricao);
    QCOMPARE(lido->valorUnit, p.valorUnit);
    QCOMPARE(lido->stid, p.stid);

    // A change may move the product to another key.
    Produto movido = *lido;
    movido.empresaID = 2;
    // Clearing the price must store NULL, which reads back as an empty optional.
    movido.valorUnit.reset();
    // Passing the old key replaces 1/1 with 2/1 instead of leaving a copy behind.
    QVERIFY(GravaProduto(banco->banco(), movido, ChaveProduto{1, 1}));
    QVERIFY(!LeProduto(banco->banco(), {1, 1}));
    lido = LeProduto(banco->banco(), {2, 1});
    QVERIFY(lido);
    QVERIFY(!lido->valorUnit);
    // IndiceProdutos lists every key, and only 2/1 is left.
    QCOMPARE(IndiceProdutos(banco->banco()), std::optional<QList<ChaveProduto>>(QList<ChaveProduto>{{2, 1}}));

    QVERIFY(ExcluiProduto(banco->banco(), {2, 1}));
    QCOMPARE(banco->valor(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(), 0);
  }

  // The database's refusal comes back as its text; showing it is the screen's work (the rules have no message box
  // to open: quarela_core holds none).
  void recusaDoBancoVoltaComOTexto() {
    // Product 1/1 already exists, so saving another 1/1 breaks the key.
    criaProdutos({"1:1"});
    Produto p;
    p.empresaID = 1;
    p.produtoID = 1;
    p.descricao = QStringLiteral("repetido");
    QString erro;
    QVERIFY(!GravaProduto(banco->banco(), p, std::nullopt, &erro));
    QVERIFY2(erro.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive), qPrintable(erro));
    p.empresaID = 7; // no such company
    QVERIFY(!GravaProduto(banco->banco(), p, std::nullopt, &erro));
    // An unknown company violates the foreign key, and the driver's message says so.
    QVERIFY2(erro.contains(QStringLiteral("FOREIGN KEY")), qPrintable(erro));
    // Both refusals leave the original row untouched.
    QCOMPARE(banco->valor(QStringLiteral("SELECT Descricao FROM Produtos")).toString(), QStringLiteral("Produto 1"));
  }

  // The rules of saving, checked in order: the company, the code, the description. Products 1:A-1 and 1:B-2
  // exist, and 2:A-1 in the other company.
  void regrasDeGravacao_data() {
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<int>("editado"); // ProdutoID of company 1 being changed; 0 for a new product
    QTest::addColumn<int>("recusa");
    // The enum values travel as ints, so the columns need no meta-type registration for
    // RecusaProduto.
    const int nenhuma = int(RecusaProduto::Nenhuma);
    const int empresa = int(RecusaProduto::EmpresaNaoCadastrada);
    const int repetido = int(RecusaProduto::CodigoRepetido);
    const int descricao = int(RecusaProduto::SemDescricao);
    QTest::newRow("novo com código livre") << 1 << "C-3"
                                           << "Novo" << 0 << nenhuma;
    QTest::newRow("novo sem código") << 1 << ""
                                     << "Novo" << 0 << nenhuma;
    QTest::newRow("novo com código já usado") << 1 << "A-1"
                                              << "Novo" << 0 << repetido;
    // Codes are compared without regard to case.
    QTest::newRow("novo, código em outra caixa") << 1 << "b-2"
                                                 << "Novo" << 0 << repetido;
    // Product 1 may keep its own code, because the row being edited does not count as a duplicate.
    QTest::newRow("alterado mantém o seu código") << 1 << "A-1"
                                                  << "Outro nome" << 1 << nenhuma;
    QTest::newRow("alterado toma o código de outro") << 1 << "B-2"
                                                     << "Outro nome" << 1 << repetido;
    // Moving product 1 into company 2 clashes with company 2's own "A-1".
    QTest::newRow("movido para empresa com o código") << 2 << "A-1"
                                                      << "Movido" << 1 << repetido;
    QTest::newRow("empresa inexistente") << 7 << "C-3"
                                         << "Novo" << 0 << empresa;
    // The description is empty too, but the company is reported first.
    QTest::newRow("empresa antes do código") << 7 << "A-1"
                                             << "" << 0 << empresa;
    // The code is reported before the missing description.
    QTest::newRow("código antes da descrição") << 1 << "A-1"
                                               << "" << 0 << repetido;
    // A description of spaces only counts as missing.
    QTest::newRow("descrição em branco") << 1 << "C-3"
                                         << "   " << 0 << descricao;
  }
  void regrasDeGravacao() {
    QFETCH(int, empresa);
    QFETCH(QString, codigo);
    QFETCH(QString, descricao);
    QFETCH(int, editado);
    QFETCH(int, recusa);
    criaProdutos({"1:A-1", "1:B-2", "2:A-1"});
    // editado 0 means a new product, passed on as std::nullopt.
    const std::optional<ChaveProduto> chave =
        editado ? std::optional<ChaveProduto>(ChaveProduto{1, editado}) : std::nullopt;
    Produto p;
    p.empresaID = empresa;
    p.codigo = codigo;
    p.descricao = descricao;
    // ConfereProduto only checks. SalvaProduto must give the same refusal before it writes
    // anything.
    QCOMPARE(int(ConfereProduto(banco->banco(), p, chave).recusa), recusa);
    const int antes = banco->valor(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt();
    const ResultadoProduto salvo = SalvaProduto(banco->banco(), p, chave, PerfilInstalacao::Outra);
    QCOMPARE(int(salvo.recusa), recusa);
    const int depois = banco->valor(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt();
    // An accepted new product adds one row, while an accepted edit or any refusal leaves the count
    // unchanged.
    QCOMPARE(depois, antes + (salvo.aceito() && !editado ? 1 : 0));
    if (salvo.aceito()) {
      // The product is read back through the key SalvaProduto returns, because the rules may
      // change the ProdutoID.
      const auto lido = LeProduto(banco->banco(), salvo.produto.chave());
      QVERIFY(lido);
      QCOMPARE(lido->descricao, descricao);
      QCOMPARE(lido->codigo, codigo);
    }
  }

  // The number comes from the company at the moment of saving; the automatic code only for a new product
  // without a code, in installations A and B.
  void numeracaoAoGravar_data() {
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("editado"); // ProdutoID of company 1 being changed; 0 for a new product
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("perfil");
    QTest::addColumn<int>("produtoID");
    QTest::addColumn<QString>("codigoGravado");
    // The profiles travel as ints in the table and are cast back at the call.
    const int a = int(PerfilInstalacao::A);
    const int b = int(PerfilInstalacao::B);
    const int outra = int(PerfilInstalacao::Outra);
    // Company 1 holds two products, so a new one gets 3, and its typed code stays.
    QTest::newRow("novo: próximo da empresa") << 1 << 0 << "X" << outra << 3 << "X";
    // Company 3, created in the test, has no products, so it starts at 1.
    QTest::newRow("novo em empresa sem produtos") << 3 << 0 << "X" << outra << 1 << "X";
    // An edit inside the same company keeps its ProdutoID.
    QTest::newRow("alterado guarda o número") << 1 << 2 << "X" << outra << 2 << "X";
    // Moved into company 2, which holds one product, the product takes number 2.
    QTest::newRow("movido toma o número da outra empresa") << 2 << 1 << "X" << outra << 2 << "X";
    // Company 1's only numeric code is "10", so the automatic code is "11".
    QTest::newRow("instalação A numera o código") << 1 << 0 << "" << a << 3 << "11";
    // Company 2's only code, "P", is not numeric, so numbering starts at "1".
    QTest::newRow("instalação B numera o código") << 2 << 0 << "" << b << 2 << "1";
    QTest::newRow("código digitado fica") << 1 << 0 << "Y" << a << 3 << "Y";
    QTest::newRow("outra instalação deixa sem código") << 1 << 0 << "" << outra << 3 << "";
    // An edited product with no code keeps no code, even in installation A.
    QTest::newRow("alterado sem código fica sem") << 1 << 2 << "" << a << 2 << "";
  }
  void numeracaoAoGravar() {
    QFETCH(int, empresa);
    QFETCH(int, editado);
    QFETCH(QString, codigo);
    QFETCH(int, perfil);
    QFETCH(int, produtoID);
    QFETCH(QString, codigoGravado);
    // Company 1 holds the codes "10" and empty, and company 2 holds "P".
    criaProdutos({"1:10", "1:", "2:P"});
    QVERIFY(banco->insereEmpresa(3, QStringLiteral("11.444.777/0001-61")));
    const std::optional<ChaveProduto> chave =
        editado ? std::optional<ChaveProduto>(ChaveProduto{1, editado}) : std::nullopt;
    Produto p;
    p.empresaID = empresa;
    p.produtoID = 99; // whatever the screen held: the rules decide
    p.codigo = codigo;
    p.descricao = QStringLiteral("Produto");
    const ResultadoProduto salvo = SalvaProduto(banco->banco(), p, chave, static_cast<PerfilInstalacao>(perfil));
    QVERIFY2(salvo.aceito(), qPrintable(salvo.erro));
    // chave() gives the key the product was actually saved under.
    QCOMPARE(salvo.produto.chave(), (ChaveProduto{empresa, produtoID}));
    QCOMPARE(salvo.produto.codigo, codigoGravado);
    const auto lido = LeProduto(banco->banco(), {empresa, produtoID});
    QVERIFY(lido);
    QCOMPARE(lido->codigo, codigoGravado);
    // After a move to another company, the old key must be gone.
    if (chave && chave->empresa != empresa)
      QVERIFY(!LeProduto(banco->banco(), *chave));
  }

  // The database itself refuses a company's repeated code, for any SQLite program (no function of ours is
  // registered on this connection); empty and missing codes may repeat, and another company may have the code.
  void indiceRecusaCodigoRepetido() {
    // Seeds 1:A-1, an empty code at 1/2 and 2:B, then adds a NULL code at 1/9.
    criaProdutos({"1:A-1", "1:", "2:B"});
    QVERIFY(banco->executa(QStringLiteral("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo) VALUES (1, 9, NULL)")));
    // Opens a second, raw connection to the same file, so the check does not go through the Qt
    // driver.
    sqlite3 *bruto = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(banco->arquivo()).constData(), &bruto, SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    // Returns SQLite's result code with its error text, empty when there is none, and frees the
    // message that sqlite3_exec allocated.
    auto executa = [bruto](const char *sql) {
      char *mensagem = nullptr;
      const int codigo = sqlite3_exec(bruto, sql, nullptr, nullptr, &mensagem);
      const QString texto = QString::fromUtf8(mensagem ? mensagem : "");
      sqlite3_free(mensagem);
      return std::pair{codigo, texto};
    };
    // Waits up to 2000 ms for a locked file instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(bruto, 2000);
    // The same code in the same company is refused, and the message names the column
    // Produtos.Codigo.
    const auto repetido = executa("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo) VALUES (1, 5, 'A-1')");
    QCOMPARE(repetido.first, SQLITE_CONSTRAINT);
    QVERIFY2(repetido.second.contains(QStringLiteral("Produtos.Codigo")), qPrintable(repetido.second));
    // The index also catches an update that would give product 1/2 the code "A-1".
    QCOMPARE(executa("UPDATE Produtos SET Codigo = 'A-1' WHERE EmpresaID = 1 AND ProdutoID = 2").first,
             SQLITE_CONSTRAINT);
    // An empty code, a NULL code and another company's "A-1" are all accepted.
    QCOMPARE(executa("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo) VALUES (1, 6, '')").first, SQLITE_OK);
    QCOMPARE(executa("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo) VALUES (1, 7, NULL)").first, SQLITE_OK);
    QCOMPARE(executa("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo) VALUES (2, 8, 'A-1')").first, SQLITE_OK);
    sqlite3_close(bruto);
  }

  void indiceEmOrdemDeEmpresaENumero() {
    // The products are seeded out of company order: keys 2/1, 1/1, 2/2, 1/2.
    criaProdutos({"2:a", "1:b", "2:c", "1:d"});
    // IndiceProdutos sorts by company, then by ProdutoID.
    QCOMPARE(IndiceProdutos(banco->banco()),
             std::optional<QList<ChaveProduto>>(QList<ChaveProduto>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
  }

  // NomeEmpresa looks the company up in the model's rows. Company 3 does not exist and 0 is no
  // company, so both give empty text.
  void nomeDaEmpresa() {
    criaProdutos({});
    QSqlQueryModel empresas;
    empresas.setQuery(QStringLiteral("SELECT * FROM Empresas ORDER BY RazaoSocial"), banco->banco());
    QCOMPARE(NomeEmpresa(empresas, 2), QStringLiteral("Empresa 2"));
    QCOMPARE(NomeEmpresa(empresas, 3), QString());
    QCOMPARE(NomeEmpresa(empresas, 0), QString());
  }

  // Columns: the company filter (empty for any), description, code, ordering name, and the
  // expected "empresa/codigo" list.
  void pesquisa_data() {
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QStringList>("esperado"); // "empresa/codigo" in order
    // "água com gás" sorts before "Água mineral" and "caixa dagua" right after "Caixa d'água", so
    // description order ignores case and the accent on Á.
    QTest::newRow("tudo por descrição") << ""
                                        << ""
                                        << ""
                                        << "Descricao" << QStringList{"2/10", "1/10", "1/2", "2/3", "1/1", "1/4"};
    QTest::newRow("empresa") << "2"
                             << ""
                             << ""
                             << "Descricao" << QStringList{"2/10", "2/3"};
    // Only 1/2 matches, because "caixa dagua" has no apostrophe.
    QTest::newRow("descrição com apóstrofo, literal") << ""
                                                      << "caixa d'"
                                                      << ""
                                                      << "Descricao" << QStringList{"1/2"};
    // "ÁGUA" finds the two descriptions that begin with água, but not "Caixa d'água", so
    // descriptions are matched from the start.
    QTest::newRow("descrição sem distinção de caixa") << ""
                                                      << "ÁGUA"
                                                      << ""
                                                      << "Descricao" << QStringList{"2/10", "1/10"};
    // "%" is literal, so "Sabão 500g" is not found.
    QTest::newRow("porcento é literal") << ""
                                        << "Sabão 50%"
                                        << ""
                                        << "Descricao" << QStringList{"1/1"};
    // The codes "1" and "10" in both companies begin with "1", and the code "3" does not.
    QTest::newRow("código é prefixo") << ""
                                      << ""
                                      << "1"
                                      << "Codigo" << QStringList{"1/1", "1/10", "2/10"};
    QTest::newRow("todos os filtros") << "1"
                                      << "água"
                                      << "10"
                                      << "Descricao" << QStringList{"1/10"};
    // Within a company the rows follow ProdutoID, so code 10 comes after code 4.
    QTest::newRow("ordem por empresa") << ""
                                       << ""
                                       << ""
                                       << "EmpresaID" << QStringList{"1/1", "1/2", "1/4", "1/10", "2/3", "2/10"};
    // An unknown ordering falls back to description order, and the table survives, as the final
    // count checks.
    QTest::newRow("ordem desconhecida é descrição")
        << ""
        << ""
        << ""
        << "Descricao; DROP TABLE Produtos" << QStringList{"2/10", "1/10", "1/2", "2/3", "1/1", "1/4"};
  }
  void pesquisa() {
    QFETCH(QString, empresa);
    QFETCH(QString, descricao);
    QFETCH(QString, codigo);
    QFETCH(QString, ordem);
    QFETCH(QStringList, esperado);
    criaProdutos({});
    // Product 1/3 has code "4", and both companies use code "10", so each expected label is
    // unique.
    const std::tuple<int, int, const char *, const char *> linhas[] = {
        {1, 1, "1", "Sabão 50%"},     {1, 2, "2", "Caixa d'água"}, {1, 3, "4", "Sabão 500g"},
        {1, 4, "10", "Água mineral"}, {2, 1, "3", "caixa dagua"},  {2, 2, "10", "água com gás"}};
    for (const auto &[e, p, c, d] : linhas)
      QVERIFY(banco->executa(QStringLiteral("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo, Descricao, Unidade) "
                                            "VALUES (:e, :p, :c, :d, 'UN')"),
                             {{QStringLiteral("e"), e},
                              {QStringLiteral("p"), p},
                              {QStringLiteral("c"), QString::fromUtf8(c)},
                              {QStringLiteral("d"), QString::fromUtf8(d)}}));
    FiltroProdutos filtro;
    // An empty company text means no company filter.
    if (!empresa.isEmpty())
      filtro.empresa = empresa.toInt();
    filtro.descricao = descricao;
    filtro.codigo = codigo;
    filtro.ordem = ordem;
    QSqlQueryModel modelo;
    QVERIFY(PesquisaProdutos(banco->banco(), filtro, modelo));
    QStringList obtido;
    for (int i = 0; i < modelo.rowCount(); ++i)
      obtido << modelo.record(i).value(QStringLiteral("EmpresaID")).toString() + u'/' +
                    modelo.record(i).value(QStringLiteral("Codigo")).toString();
    QCOMPARE(obtido, esperado);
    QStringList colunas;
    for (int i = 0; i < modelo.record().count(); ++i)
      colunas << modelo.record().fieldName(i);
    // The model's columns must be exactly ColunasPesquisaProdutos, in the same order.
    QCOMPARE(colunas, ColunasPesquisaProdutos());
    // The search must leave all six rows in place.
    QCOMPARE(banco->valor(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(), 6);
  }
};

// As above, the moc file is included because the Q_OBJECT class lives in this .cpp file.
QUARELA_TESTE(TesteProdutos)
#include "tst_produtos_regras.moc"
