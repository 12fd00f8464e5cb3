/*
 * Qt Test suite for the company register: saving and reading companies, CNPJ checks, masked time
 * parsing, each company's fiscal printers and their tax codes, refused deletions and company
 * search. Each slot runs against a new BancoTeste that init creates and cleanup drops, so rows
 * never carry over between tests. Data-driven checks pair a *_data slot, which fills the table,
 * with the slot of the same name, which reads each row through QFETCH.
 */
#include "BancoTeste.h"
#include "Testes.h"
#include "registers/Empresas.h"

#include <QSqlQuery>
#include <QTest>

// Lets QTest::addColumn and QFETCH carry std::optional<QTime> in hora_data and hora.
Q_DECLARE_METATYPE(std::optional<QTime>)

class TesteEmpresas : public QObject {
  Q_OBJECT

  std::unique_ptr<BancoTeste> banco;

  // Runs pesquisaEmpresas on a query bound to the test database and returns RazaoSocial for each
  // row, in result order. A failed search returns the single entry "erro", so it cannot match an
  // empty expected list.
  QStringList encontradas(const FiltroEmpresas &filtro) {
    QSqlQuery consulta(banco->banco());
    if (!pesquisaEmpresas(consulta, filtro))
      return {QStringLiteral("erro")};
    QStringList nomes;
    while (consulta.next())
      nomes << consulta.value(QStringLiteral("RazaoSocial")).toString();
    return nomes;
  }

  // Fixes ecfID and nroUsuario at 1, so tests only choose the company and serial number.
  static ECFEmpresa impressora(int empresa, const QString &serie) {
    ECFEmpresa e;
    e.empresaID = empresa;
    e.ecfID = 1;
    e.nroSerie = serie;
    e.nroUsuario = 1;
    return e;
  }

private slots:
  void init() {
    // A new database for every slot keeps counts such as COUNT(*) on ECFsEmpresas independent of
    // earlier tests.
    banco = std::make_unique<BancoTeste>();
    QVERIFY2(banco->ok(), qPrintable(banco->erro()));
  }
  void cleanup() { banco.reset(); }

  void gravaELeEmpresaComVazioComoNulo() {
    Empresa e;
    e.empresaID = 4;
    e.razaoSocial = QStringLiteral("Padaria d'Ouro Ltda");
    e.municipioID = 3550308;
    e.cnpj = QStringLiteral("11.222.333/0001-81");
    e.numero = 120;
    // The length 6 keeps the bytes after the embedded zero, so the read-back compares real binary
    // content.
    e.logotipo = QByteArray("\x89PNG\0\1", 6);
    e.simplesNacional = false;
    // std::nullopt as the old code means an insert; an empty returned string means success.
    QCOMPARE(gravaEmpresa(banco->banco(), e, std::nullopt), QString());
    // Fields left empty must be stored as NULL, and the false simplesNacional as 0.
    QCOMPARE(banco
                 ->valor(QStringLiteral("SELECT COUNT(*) FROM Empresas WHERE Fantasia IS NULL AND CEP IS NULL "
                                        "AND Telefone IS NULL AND InscEstadual IS NULL AND SimplesNacional = 0"))
                 .toInt(),
             1);
    const auto lida = leEmpresa(banco->banco(), 4);
    QVERIFY(lida);
    QCOMPARE(lida->razaoSocial, e.razaoSocial);
    QCOMPARE(lida->numero, std::optional<int>(120));
    QCOMPARE(lida->logotipo, e.logotipo);
    QVERIFY(!lida->simplesNacional);
    // A code with no row gives an empty optional.
    QVERIFY(!leEmpresa(banco->banco(), 5));

    // A change may give the company another code.
    e.empresaID = 9;
    e.numero.reset();
    // The third argument is the stored code being changed, 4, while e carries the new code, 9.
    QCOMPARE(gravaEmpresa(banco->banco(), e, 4), QString());
    QCOMPARE(codigosEmpresas(banco->banco()), QList<int>{9});
    // A reset numero clears the stored column to NULL.
    QVERIFY(banco->valor(QStringLiteral("SELECT Numero FROM Empresas")).isNull());
    // Changing a company that is no longer stored is not reported as done.
    QVERIFY(!gravaEmpresa(banco->banco(), e, 4).isEmpty());
  }

  void codigoDeEmpresaComImpressoraNaoMuda() {
    QVERIFY(banco->insereEmpresa(1));
    QVERIFY(banco->insereECF(1, 1));
    auto e = leEmpresa(banco->banco(), 1);
    e->empresaID = 2;
    // The printer row refers to company 1, so renumbering it fails with the database's foreign key
    // error and code 1 stays.
    QVERIFY(gravaEmpresa(banco->banco(), *e, 1).contains(QLatin1String("FOREIGN KEY")));
    QCOMPARE(codigosEmpresas(banco->banco()), QList<int>{1});
  }

  void cnpj_data() {
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("valido");
    // An empty CNPJ, or only its mask, is accepted; only a filled-in number is checked.
    QTest::newRow("vazio") << QString() << true;
    QTest::newRow("só a máscara") << QStringLiteral("  .   .   /    -  ") << true;
    QTest::newRow("válido") << QStringLiteral("11.222.333/0001-81") << true;
    QTest::newRow("dígito trocado") << QStringLiteral("11.222.333/0001-82") << false;
    QTest::newRow("incompleto") << QStringLiteral("11.222.333/0001") << false;
  }
  void cnpj() {
    QFETCH(QString, cnpj);
    QFETCH(bool, valido);
    QCOMPARE(cnpjEmpresaValido(cnpj), valido);
  }

  void hora_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<std::optional<QTime>>("hora");
    // The expected value has three states: empty for blank input, an invalid QTime for
    // out-of-range or half-filled input, and a valid time otherwise.
    QTest::newRow("em branco") << QStringLiteral("  :  :  ") << std::optional<QTime>();
    QTest::newRow("vazia") << QString() << std::optional<QTime>();
    QTest::newRow("completa") << QStringLiteral("08:05:09") << std::optional<QTime>(QTime(8, 5, 9));
    QTest::newRow("hora de um dígito") << QStringLiteral(" 8:05:09") << std::optional<QTime>(QTime(8, 5, 9));
    QTest::newRow("25 horas") << QStringLiteral("25:00:00") << std::optional<QTime>(QTime());
    QTest::newRow("61 minutos") << QStringLiteral("10:61:00") << std::optional<QTime>(QTime());
    QTest::newRow("pela metade") << QStringLiteral("10:  :  ") << std::optional<QTime>(QTime());
  }
  void hora() {
    QFETCH(QString, texto);
    QFETCH(std::optional<QTime>, hora);
    const auto lida = leHoraMascara(texto);
    QCOMPARE(lida.has_value(), hora.has_value());
    if (hora) {
      // Validity is compared before value, and values only when valid, so any invalid parse
      // matches an expected QTime().
      QCOMPARE(lida->isValid(), hora->isValid());
      if (hora->isValid())
        QCOMPARE(*lida, *hora);
    }
  }

  void impressorasNumeradasPorEmpresa() {
    QVERIFY(banco->insereEmpresa(1));
    QVERIFY(banco->insereEmpresa(2, QStringLiteral("04.252.011/0001-10")));
    QVERIFY(banco->insereECF(1, 1));
    // Company 1 then holds printers 1 and 7. The next one gets 8, one above the highest, not 3
    // from a count.
    QVERIFY(banco->executa(QStringLiteral("INSERT INTO ECFsEmpresas (EmpresaID, ECFEmpresaID, NroSerie) "
                                          "VALUES (1, 7, 'OUTRA')")));
    auto nova = impressora(2, QStringLiteral("BE0001"));
    nova.horaSB = QTime(10, 20, 30);
    nova.dataSB = QDate(2023, 2, 1);
    nova.modoOperacao = QStringLiteral("T");
    ResultadoGravacaoECF r = gravaECFEmpresa(banco->banco(), nova);
    QVERIFY2(r.ok, qPrintable(r.erro));
    QVERIFY(r.novo);
    // Company 2 had no printers, so its first one is numbered 1.
    QCOMPARE(r.ecfEmpresaID, 1);
    r = gravaECFEmpresa(banco->banco(), impressora(1, QStringLiteral("NOVA")));
    QCOMPARE(r.ecfEmpresaID, 8);

    // The same serial number changes that printer; a time left blank keeps the stored one.
    auto alterada = impressora(2, QStringLiteral("BE0001"));
    alterada.nroUsuario = 3;
    alterada.horaCadastroUsuario = QTime(7, 0, 0);
    r = gravaECFEmpresa(banco->banco(), alterada);
    QVERIFY(r.ok);
    QVERIFY(!r.novo);
    QCOMPARE(r.ecfEmpresaID, 1);
    const auto lista = ecfsDaEmpresa(banco->banco(), 2);
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista[0].nroUsuario, 3);
    // horaSB was blank in alterada and keeps the stored 10:20:30, while horaCadastroUsuario takes
    // the new 7:00.
    QCOMPARE(lista[0].horaSB, std::optional<QTime>(QTime(10, 20, 30)));
    QCOMPARE(lista[0].horaCadastroUsuario, std::optional<QTime>(QTime(7, 0, 0)));
    // dataSB and modoOperacao, unlike blank times, are not kept from the first save: the date
    // comes back null and the mode "A" instead of "T".
    QCOMPARE(lista[0].dataSB, QDate());
    QCOMPARE(lista[0].modoOperacao, QStringLiteral("A"));
    // marca comes back filled although neither record set it.
    QVERIFY(!lista[0].marca.isEmpty());
  }

  void impressoraRecusadaNaoDeixaLinha() {
    QVERIFY(banco->insereEmpresa(1));
    auto e = impressora(1, QStringLiteral("X1"));
    e.tipoECF = QStringLiteral("12345678"); // longer than the column
    const ResultadoGravacaoECF r = gravaECFEmpresa(banco->banco(), e);
    QVERIFY(!r.ok);
    QVERIFY(!r.erro.isEmpty());
    // A refused insert must leave no partial row in ECFsEmpresas.
    QCOMPARE(banco->valor(QStringLiteral("SELECT COUNT(*) FROM ECFsEmpresas")).toInt(), 0);
  }

  void exclusoesRecusadas() {
    QVERIFY(banco->insereEmpresa(1));
    QVERIFY(banco->insereECF(1, 1));
    QVERIFY(banco->insereECF(1, 2));
    QVERIFY(banco->executa(QStringLiteral("INSERT INTO TributacaoECFsEmpresas VALUES (1, 1, '01T1800', 18), "
                                          "(1, 1, '02T0700', 7)")));
    // Printer 1 gets a coupon with one item taxed by 01T1800. Printer 2 and tax code 02T0700 stay
    // unused.
    QVERIFY(
        banco->executa(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO) VALUES (1, 1, 5)")));
    QVERIFY(banco->executa(QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, "
                                          "Tributacao) VALUES (1, 1, 5, 1, '01T1800')")));

    // Only the code used by a coupon item is refused; the unused one is deleted, leaving one of
    // the two.
    QCOMPARE(excluiTributacaoECF(banco->banco(), 1, 1, QStringLiteral("01T1800")).resultado, Exclusao::Recusado);
    QCOMPARE(excluiTributacaoECF(banco->banco(), 1, 1, QStringLiteral("02T0700")).resultado, Exclusao::Excluido);
    QCOMPARE(tributacoesECF(banco->banco(), 1, 1).size(), 1);
    // Printer 1 has a coupon and is refused; printer 2 has none and is removed.
    QCOMPARE(excluiECFEmpresa(banco->banco(), 1, 1).resultado, Exclusao::Recusado);
    QCOMPARE(excluiECFEmpresa(banco->banco(), 1, 2).resultado, Exclusao::Excluido);
    // Company 1 still has printer 1, so it is refused and keeps its one printer.
    QCOMPARE(excluiEmpresa(banco->banco(), 1).resultado, Exclusao::Recusado);
    QCOMPARE(ecfsDaEmpresa(banco->banco(), 1).size(), 1);
    QCOMPARE(codigosEmpresas(banco->banco()), QList<int>{1});

    // A company with no printers or coupons can be deleted.
    QVERIFY(banco->insereEmpresa(3, QStringLiteral("04.252.011/0001-10")));
    QCOMPARE(excluiEmpresa(banco->banco(), 3).resultado, Exclusao::Excluido);
  }

  void tributacao() {
    QVERIFY(banco->insereEmpresa(1));
    QVERIFY(banco->insereECF(1, 1));
    QCOMPARE(incluiTributacaoECF(banco->banco(), 1, 1, {QStringLiteral("01T1800"), 18.0}), QString());
    QCOMPARE(incluiTributacaoECF(banco->banco(), 1, 1, {QStringLiteral("03T1200"), std::nullopt}), QString());
    // The same code twice is refused by the table's key.
    QVERIFY(!incluiTributacaoECF(banco->banco(), 1, 1, {QStringLiteral("01T1800"), 12.0}).isEmpty());
    const auto lista = tributacoesECF(banco->banco(), 1, 1);
    QCOMPARE(lista.size(), 2);
    QCOMPARE(lista[0].aliquota, std::optional<double>(18.0));
    // The std::nullopt rate is read back as empty, after the 18.0 row.
    QVERIFY(!lista[1].aliquota);
  }

  void pesquisa_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperadas");
    // Converts UTF-8 literals so accented names compare equal to what the database returns.
    const auto lista = [](std::initializer_list<const char *> nomes) {
      QStringList l;
      for (const char *n : nomes)
        l << QString::fromUtf8(n);
      return l;
    };
    // With no filter every company comes back, in the order the search gives by default.
    QTest::newRow("nada") << QString() << QString()
                          << lista({"Águia Comércio", "d'Ávila 100% Ltda", "Dávila Filhos", "Zebu Ltda"});
    // A match must start the field and ignores case: "zEB" finds Zebu, while "Ltda", found only
    // inside names, finds nothing.
    QTest::newRow("início, sem caixa") << "razao"
                                       << "zEB" << lista({"Zebu Ltda"});
    // Lower-case "águia" finds "Águia", so case folding also covers accented letters.
    QTest::newRow("acento maiúsculo") << "razao" << QString::fromUtf8("águia") << lista({"Águia Comércio"});
    QTest::newRow("só pelo início") << "razao"
                                    << "Ltda" << QStringList();
    // Apostrophe, percent and underscore are matched as typed. As a wildcard, "D_" would match
    // both Ávila names; it finds none.
    QTest::newRow("apóstrofo literal") << "razao"
                                       << "d'" << lista({"d'Ávila 100% Ltda"});
    QTest::newRow("porcento literal") << "razao" << QString::fromUtf8("d'Ávila 100%") << lista({"d'Ávila 100% Ltda"});
    QTest::newRow("sublinhado literal") << "razao"
                                        << "D_" << QStringList();
    // Other fields follow the same start-of-text rule; "pad" matches the fantasy name "Padaria".
    QTest::newRow("fantasia") << "fantasia"
                              << "pad" << lista({"Dávila Filhos"});
    QTest::newRow("bairro") << "bairro"
                            << "Cen" << lista({"Zebu Ltda"});
    QTest::newRow("endereço") << "endereco"
                              << "Rua" << lista({"Águia Comércio", "Zebu Ltda"});
  }
  void pesquisa() {
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QStringList, esperadas);
    // The doubled quote stores a single apostrophe in "d'Ávila 100% Ltda".
    QVERIFY(banco->executa(QString::fromUtf8(
        "INSERT INTO Empresas (EmpresaID, RazaoSocial, Fantasia, Endereco, Bairro, MunicipioID, CNPJ, CEP) VALUES "
        "(1, 'Zebu Ltda', NULL, 'Rua A', 'Centro', 3550308, 'x', '01000-000'), "
        "(2, 'Dávila Filhos', 'Padaria', 'Av B', 'Vila', 2704302, 'x', NULL), "
        "(3, 'Águia Comércio', 'Aguia', 'Rua C', 'Jardim', 3550308, 'x', NULL), "
        "(4, 'd''Ávila 100% Ltda', NULL, NULL, NULL, 2704302, 'x', NULL)")));
    // An empty campo leaves the filter empty, for the "nada" row.
    FiltroEmpresas filtro;
    if (campo == u"razao")
      filtro.razaoSocial = texto;
    else if (campo == u"fantasia")
      filtro.fantasia = texto;
    else if (campo == u"bairro")
      filtro.bairro = texto;
    else if (campo == u"endereco")
      filtro.endereco = texto;
    QCOMPARE(encontradas(filtro), esperadas);
  }

  void pesquisaPorCodigoCidadeEOrdem() {
    QVERIFY(banco->executa(
        QStringLiteral("INSERT INTO Empresas (EmpresaID, RazaoSocial, MunicipioID, CNPJ, Telefone) VALUES "
                       "(1, 'Bravo', 3550308, 'x', '(11) 3333-0000'), (2, 'Alfa', 2704302, 'x', '(82) 1111-0000'), "
                       "(3, 'Charlie', 3550308, 'x', NULL)")));
    FiltroEmpresas filtro;
    // A code filter returns only that company.
    filtro.codigo = 2;
    QCOMPARE(encontradas(filtro), QStringList{QStringLiteral("Alfa")});
    filtro = {};
    // Only companies 1 and 3 share this municipality.
    filtro.municipioID = 3550308;
    QCOMPARE(encontradas(filtro), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Charlie")}));
    // A municipality of 0 means no city filter, so all three return, here ordered by code.
    filtro.municipioID = 0;
    filtro.ordem = QStringLiteral("EmpresaID");
    QCOMPARE(encontradas(filtro),
             (QStringList{QStringLiteral("Bravo"), QStringLiteral("Alfa"), QStringLiteral("Charlie")}));
    filtro.ordem = QStringLiteral("Cidade");
    // Ordering by Cidade sorts on the city text, so Maceió's company comes first.
    QCOMPARE(encontradas(filtro).first(), QStringLiteral("Alfa")); // Maceió before São Paulo
    // An order that is not a column of the search orders by name instead of reaching the SQL.
    filtro.ordem = QStringLiteral("RazaoSocial; DROP TABLE Empresas");
    QCOMPARE(encontradas(filtro),
             (QStringList{QStringLiteral("Alfa"), QStringLiteral("Bravo"), QStringLiteral("Charlie")}));
    QSqlQuery consulta(banco->banco());
    // An empty filter returns the Cidade column as city and state, shown here for company 2.
    QVERIFY(pesquisaEmpresas(consulta, {}));
    QVERIFY(consulta.next());
    QCOMPARE(consulta.value(QStringLiteral("Cidade")).toString(), QString::fromUtf8("Maceió - AL"));
    QCOMPARE(consulta.value(QStringLiteral("EmpresaID")).toInt(), 2);
  }
};

QUARELA_TESTE(TesteEmpresas)
#include "tst_empresas.moc"
