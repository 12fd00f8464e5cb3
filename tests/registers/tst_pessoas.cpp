/*
 * Exercises the person register rules against a fresh test database for every test: document
 * classification with confereDocumento, field and document checks in preparaPessoa, saving,
 * reading and deleting, code numbering, and the filtered search pesquisaPessoas. init builds a new
 * BancoTeste before each test and cleanup drops it, so rows planted by one test never reach
 * another. The helpers in the anonymous namespace find a municipality by name and state, build a
 * Pessoa with every required field filled, and insert raw rows with SQL, so the duplicate checks
 * and the searches run over known data. Each data-driven test pairs a *_data table with a test
 * that fetches its columns by name.
 */
#include "BancoTeste.h"
#include "Testes.h"
#include "registers/Pessoas.h"

#include <QTest>

// Registers the enum and the filter struct with Qt's meta-type system, which QTest::addColumn and
// QFETCH need for custom column types.
Q_DECLARE_METATYPE(SituacaoDocumento)
Q_DECLARE_METATYPE(FiltrosPessoas)

namespace {

// Reads the ID by name and state, so no test depends on a fixed municipality code; the name goes
// through fromUtf8 so accented names can be looked up.
int municipio(BancoTeste &banco, const char *nome, const char *uf) {
  return banco
      .valor(QStringLiteral("SELECT MunicipioID FROM Municipios WHERE Nome = :n AND UF = :uf"),
             {{QStringLiteral("n"), QString::fromUtf8(nome)}, {QStringLiteral("uf"), QString::fromLatin1(uf)}})
      .toInt();
}

// Builds a Pessoa that passes every required-field check: code, name, street, number 120,
// neighbourhood and municipality are set, while the document and the other optional fields stay at
// their defaults, so each test sets only what it examines.
Pessoa completa(int codigo, int municipioID) {
  Pessoa p;
  p.pessoaID = codigo;
  p.nome = QStringLiteral("Mercearia Boa Vista");
  p.endereco = QStringLiteral("Rua das Flores");
  p.numero = 120;
  p.bairro = QStringLiteral("Centro");
  p.municipioID = municipioID;
  return p;
}

// Inserts a row with raw SQL, without going through preparaPessoa, so tests can plant rows whose
// text the rules would otherwise reshape. An empty document is bound as a null QVariant, so the
// column holds NULL rather than empty text. outros may override Fantasia, IE, Endereco, Bairro and
// MunicipioID; street and neighbourhood fall back to "Rua A" and "Centro", and the rest to NULL.
// Returns whether executa succeeded.
bool insere(BancoTeste &banco, int codigo, const QString &nome, const QString &documento = {},
            const QVariantMap &outros = {}) {
  QVariantMap valores{{QStringLiteral("id"), codigo},
                      {QStringLiteral("nome"), nome},
                      {QStringLiteral("doc"), documento.isEmpty() ? QVariant() : QVariant(documento)},
                      {QStringLiteral("fantasia"), outros.value(QStringLiteral("Fantasia"))},
                      {QStringLiteral("ie"), outros.value(QStringLiteral("IE"))},
                      {QStringLiteral("end"), outros.value(QStringLiteral("Endereco"), QStringLiteral("Rua A"))},
                      {QStringLiteral("bairro"), outros.value(QStringLiteral("Bairro"), QStringLiteral("Centro"))},
                      {QStringLiteral("mun"), outros.value(QStringLiteral("MunicipioID"))}};
  // Numero is the literal 1 for every planted row, which the search test later reads back on row
  // 2.
  return banco.executa(QStringLiteral("INSERT INTO Pessoas (PessoaID, Nome, Fantasia, CPF_CNPJ, IE, Endereco, Numero, "
                                      "Bairro, MunicipioID) VALUES (:id, :nome, :fantasia, :doc, :ie, :end, 1, "
                                      ":bairro, :mun)"),
                       valores);
}

} // namespace

// Qt Test fixture: each private slot other than init, cleanup and the *_data tables runs as a
// test, bracketed by init and cleanup.
class TestePessoas : public QObject {
  Q_OBJECT

  std::unique_ptr<BancoTeste> banco;

private slots:
  // Qt Test calls init before each test function and each of its data rows. Every run therefore
  // starts from a new database, and QVERIFY2 fails with the database's own error text if it could
  // not be set up.
  void init() {
    banco = std::make_unique<BancoTeste>();
    QVERIFY2(banco->ok(), qPrintable(banco->erro()));
  }
  // Drops the database after each run so nothing carries over to the next.
  void cleanup() { banco.reset(); }

  // Columns: the typed text, the expected classification and the text stored afterwards. Valid
  // CPFs and CNPJs come back punctuated. Incorrect ones, and values of the wrong length, come back
  // reduced to their digits and letters. Text without any digit comes back empty.
  void documento_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<SituacaoDocumento>("situacao");
    QTest::addColumn<QString>("guardado");
    // Empty input and blank-only input both count as Vazio and store nothing.
    QTest::newRow("vazio") << QString() << SituacaoDocumento::Vazio << QString();
    QTest::newRow("só brancos") << QStringLiteral("   ") << SituacaoDocumento::Vazio << QString();
    QTest::newRow("CPF pontuado") << QStringLiteral("529.982.247-25") << SituacaoDocumento::CPF
                                  << QStringLiteral("529.982.247-25");
    // Digits alone are enough: the stored value gains the CPF punctuation.
    QTest::newRow("CPF só dígitos") << QStringLiteral("52998224725") << SituacaoDocumento::CPF
                                    << QStringLiteral("529.982.247-25");
    // This row differs from the valid CPF only in the last digit (24 instead of 25). It is flagged
    // as incorrect and stored bare, as "52998224724".
    QTest::newRow("CPF errado") << QStringLiteral("529.982.247-24") << SituacaoDocumento::CPFIncorreto
                                << QStringLiteral("52998224724");
    QTest::newRow("CNPJ só dígitos") << QStringLiteral("11222333000181") << SituacaoDocumento::CNPJ
                                     << QStringLiteral("11.222.333/0001-81");
    QTest::newRow("CNPJ errado") << QStringLiteral("11.222.333/0001-82") << SituacaoDocumento::CNPJIncorreto
                                 << QStringLiteral("11222333000182");
    // Length alone rules these out: the CPF rows have 11 characters and the CNPJ rows 14, so
    // values of 12 or 13 digits are neither.
    QTest::newRow("12 dígitos") << QStringLiteral("529982247251") << SituacaoDocumento::NaoEDocumento
                                << QStringLiteral("529982247251");
    QTest::newRow("13 dígitos") << QStringLiteral("1122233300018") << SituacaoDocumento::NaoEDocumento
                                << QStringLiteral("1122233300018");
    QTest::newRow("sem dígitos") << QStringLiteral("isento") << SituacaoDocumento::NaoEDocumento << QString();
    // A CNPJ may have letters in its first 12 places; a value with a letter is never a CPF.
    QTest::newRow("CNPJ com letras") << QStringLiteral("12.ABC.345/01DE-35") << SituacaoDocumento::CNPJ
                                     << QStringLiteral("12.ABC.345/01DE-35");
    // Lower-case letters are upper-cased in the stored, punctuated value.
    QTest::newRow("CNPJ com letras minúsculas sem pontuação")
        << QStringLiteral("12abc34501de35") << SituacaoDocumento::CNPJ << QStringLiteral("12.ABC.345/01DE-35");
    QTest::newRow("CNPJ com letras errado")
        << QStringLiteral("12.ABC.345/01DE-53") << SituacaoDocumento::CNPJIncorreto << QStringLiteral("12ABC34501DE53");
    // Thirteen characters with a letter are not a document, but they are still stripped of
    // punctuation.
    QTest::newRow("13 com letra") << QStringLiteral("12.ABC.345/01DE-3") << SituacaoDocumento::NaoEDocumento
                                  << QStringLiteral("12ABC34501DE3");
    // Eleven characters with a letter: the letter rules out a CPF, and the length rules out a
    // CNPJ.
    QTest::newRow("11 com letra") << QStringLiteral("529.982.247-2X") << SituacaoDocumento::NaoEDocumento
                                  << QStringLiteral("5299822472X");
  }
  // Runs confereDocumento once per row and checks both the classification and the normalized text.
  void documento() {
    QFETCH(QString, digitado);
    QFETCH(SituacaoDocumento, situacao);
    QFETCH(QString, guardado);
    const DocumentoPessoa d = confereDocumento(digitado);
    QCOMPARE(d.situacao, situacao);
    QCOMPARE(d.valor, guardado);
  }

  // Each row empties some fields and expects the refusal to name the first empty one. The order is
  // code, name, street, number, neighbourhood, then municipality.
  void camposObrigatoriosEmOrdem_data() {
    QTest::addColumn<QStringList>("vazios");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("todos") << QStringList{"nome", "endereco", "numero", "bairro", "municipio"} << CamposPessoa::Nome
                           << QStringLiteral("O Campo \"Nome\" deve ser preenchido!");
    QTest::newRow("nome em branco") << QStringList{"nome-brancos"} << CamposPessoa::Nome
                                    << QStringLiteral("O Campo \"Nome\" deve ser preenchido!");
    QTest::newRow("endereço e bairro") << QStringList{"endereco", "bairro"} << CamposPessoa::Endereco
                                       << QStringLiteral("O Campo \"Endereço\" deve ser preenchido!");
    QTest::newRow("número") << QStringList{"numero", "municipio"} << CamposPessoa::Numero
                            << QStringLiteral("O Campo \"Número\" deve ser preenchido!");
    QTest::newRow("bairro") << QStringList{"bairro"} << CamposPessoa::Bairro
                            << QStringLiteral("O Campo \"Bairro\" deve ser preenchido!");
    // The municipality refusal carries no field name, so campo is compared with an empty string.
    QTest::newRow("município") << QStringList{"municipio"} << QString()
                               << QStringLiteral("O Campo \"Município\" deve ser preenchido!");
    // Code and name are both empty here and the code is reported, so the code is checked before
    // the name.
    QTest::newRow("código") << QStringList{"codigo", "nome"} << CamposPessoa::Codigo
                            << QStringLiteral("O Campo \"Código\" deve ser preenchido!");
  }
  void camposObrigatoriosEmOrdem() {
    QFETCH(QStringList, vazios);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    // Starts from a complete person in Campinas-SP and then empties only what the row lists.
    Pessoa p = completa(1, municipio(*banco, "Campinas", "SP"));
    p.cpfCnpj = QStringLiteral("123"); // wrong, but the required fields come first
    // Each token empties one field. "nome-brancos" shows that a name of spaces only also counts as
    // empty, and municipality 0 stands for none.
    for (const QString &v : vazios) {
      if (v == u"codigo")
        p.pessoaID.reset();
      if (v == u"nome")
        p.nome.clear();
      if (v == u"nome-brancos")
        p.nome = QStringLiteral("  ");
      if (v == u"endereco")
        p.endereco.clear();
      if (v == u"numero")
        p.numero.reset();
      if (v == u"bairro")
        p.bairro.clear();
      if (v == u"municipio")
        p.municipioID = 0;
    }
    // The third argument true marks an insertion. A missing field must give a warning-icon refusal
    // with Motivo::Invalido and the title "Atenção".
    const auto preparada = preparaPessoa(banco->banco(), p, true);
    QVERIFY(!preparada);
    const Recusa &falha = preparada.recusa();
    QCOMPARE(falha.campo, campo);
    QCOMPARE(falha.mensagem, texto);
    QCOMPARE(falha.titulo, QStringLiteral("Atenção"));
    QCOMPARE(falha.icone, Icone::Aviso);
    QCOMPARE(falha.motivo, Motivo::Invalido);
    // The invalid document is still exactly as typed, so preparaPessoa stopped at the missing
    // field before it normalized the document.
    QCOMPARE(p.cpfCnpj, QStringLiteral("123"));
  }

  // Rows 1, 2 and 5 already hold a CPF, a numeric CNPJ and a lettered CNPJ when each row runs. A
  // document that another row holds is refused on insertion. The alteration row edits code 2 with
  // row 1's CPF and still expects acceptance.
  void documentoNaGravacao_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("inserindo");
    QTest::addColumn<QString>("erro"); // empty: accepted
    QTest::addColumn<QString>("guardado");
    // Expected text of the duplicate refusal. The test maps messages that begin this way to
    // Motivo::Repetido.
    const QString duplicado = QStringLiteral("CPF ou CNPJ já cadastrado anteriormente!");
    QTest::newRow("CPF de outro na inclusão")
        << QStringLiteral("52998224725") << true << duplicado << QStringLiteral("529.982.247-25");
    QTest::newRow("CNPJ de outro na inclusão")
        << QStringLiteral("11.222.333/0001-81") << true << duplicado << QStringLiteral("11.222.333/0001-81");
    QTest::newRow("CPF de outro na alteração")
        << QStringLiteral("529.982.247-25") << false << QString() << QStringLiteral("529.982.247-25");
    QTest::newRow("vazio na inclusão") << QString() << true << QString() << QString();
    QTest::newRow("CPF novo") << QStringLiteral("111.444.777-35") << true << QString()
                              << QStringLiteral("111.444.777-35");
    QTest::newRow("13 dígitos") << QStringLiteral("1122233300018") << true
                                << QStringLiteral("O número digitado não é CNPJ nem CPF!")
                                << QStringLiteral("1122233300018");
    // An incorrect CNPJ is refused even on alteration, and it is stored as bare digits.
    QTest::newRow("CNPJ errado") << QStringLiteral("11222333000182") << false
                                 << QStringLiteral("Este CNPJ está incorreto!") << QStringLiteral("11222333000182");
    // Lower-case input is normalized before the duplicate lookup, so it matches row 5's
    // upper-case, punctuated CNPJ.
    QTest::newRow("CNPJ com letras de outro, em minúsculas")
        << QStringLiteral("12abc34501de35") << true << duplicado << QStringLiteral("12.ABC.345/01DE-35");
    QTest::newRow("CNPJ com letras novo")
        << QStringLiteral("a1b2c3d4e5f668") << true << QString() << QStringLiteral("A1.B2C.3D4/E5F6-68");
    QTest::newRow("CNPJ com letras errado")
        << QStringLiteral("A1.B2C.3D4/E5F6-86") << true << QStringLiteral("Este CNPJ está incorreto!")
        << QStringLiteral("A1B2C3D4E5F686");
  }
  void documentoNaGravacao() {
    QFETCH(QString, digitado);
    QFETCH(bool, inserindo);
    QFETCH(QString, erro);
    QFETCH(QString, guardado);
    // Person 3 has no document, so an empty typed document is accepted next to a row whose
    // document is NULL.
    QVERIFY(insere(*banco, 1, QStringLiteral("Ana"), QStringLiteral("529.982.247-25")));
    QVERIFY(insere(*banco, 2, QStringLiteral("Bar do Zé"), QStringLiteral("11.222.333/0001-81")));
    QVERIFY(insere(*banco, 3, QStringLiteral("Sem documento")));
    QVERIFY(insere(*banco, 5, QStringLiteral("Nova Ltda"), QStringLiteral("12.ABC.345/01DE-35")));
    // A new person gets code 4, which no planted row uses. An alteration reuses code 2, the
    // numeric CNPJ holder.
    Pessoa p = completa(inserindo ? 4 : 2, municipio(*banco, "Campinas", "SP"));
    p.cpfCnpj = digitado;
    const auto preparada = preparaPessoa(banco->banco(), p, inserindo);
    // The normalized document is written back into p whether or not it is accepted.
    QCOMPARE(p.cpfCnpj, guardado);
    if (erro.isEmpty()) {
      // The refusal is only read when preparada is false, as the ternary guards.
      QVERIFY2(preparada, preparada ? "" : qPrintable(preparada.recusa().mensagem));
      return;
    }
    QVERIFY(!preparada);
    const Recusa &falha = preparada.recusa();
    QCOMPARE(falha.mensagem, erro);
    QCOMPARE(falha.campo, CamposPessoa::CpfCnpj);
    // Duplicates report Motivo::Repetido and every other document refusal reports
    // Motivo::Invalido. Both use the error icon, unlike the warning icon of missing fields.
    QCOMPARE(falha.motivo, erro.startsWith(QStringLiteral("CPF ou CNPJ já")) ? Motivo::Repetido : Motivo::Invalido);
    QCOMPARE(falha.icone, Icone::Erro);
    QCOMPARE(falha.titulo, QStringLiteral("Atenção"));
  }

  // Round trip: insert, read back, edit while changing the code, confirm the old code is gone,
  // then delete.
  void gravaLeEAltera() {
    const int campinas = municipio(*banco, "Campinas", "SP");
    Pessoa p = completa(7, campinas);
    p.fantasia = QStringLiteral("Boa Vista");
    p.cep = QStringLiteral("13010-000");
    p.telefone = QStringLiteral("(19) 3232-1000");
    p.cpfCnpj = QStringLiteral("111.444.777-35");
    p.ie = QStringLiteral("12.345.678-9");
    QString erro;
    // std::nullopt as the original code marks a new row. The later calls pass 7, the code being
    // edited.
    QVERIFY2(gravaPessoa(banco->banco(), p, std::nullopt, &erro), qPrintable(erro));
    auto lida = lePessoa(banco->banco(), 7, &erro);
    QVERIFY(lida);
    QCOMPARE(lida->nome, p.nome);
    QCOMPARE(lida->numero, std::optional<int>(120));
    QCOMPARE(lida->municipioID, campinas);
    QCOMPARE(lida->telefone, p.telefone);
    QCOMPARE(lida->ie, p.ie);
    // Complemento was never set, so it must be stored as NULL rather than as empty text.
    QVERIFY(banco->valor(QStringLiteral("SELECT Complemento IS NULL FROM Pessoas")).toBool());

    // The code itself may change while the row is edited.
    p.pessoaID = 9;
    p.complemento = QStringLiteral("Sala 2");
    // Passing the original code 7 moves the row to code 9 and stores the new complement in the
    // same save.
    QVERIFY2(gravaPessoa(banco->banco(), p, 7, &erro), qPrintable(erro));
    QCOMPARE(banco->valor(QStringLiteral("SELECT PessoaID || '/' || Complemento FROM Pessoas")).toString(),
             QStringLiteral("9/Sala 2"));
    // Reading a code that no longer exists returns nothing and leaves the error text empty, so
    // callers can tell "absent" from "failed".
    QVERIFY(!lePessoa(banco->banco(), 7, &erro));
    QVERIFY(erro.isEmpty());

    // A row that is gone is not silently "saved".
    QVERIFY(!gravaPessoa(banco->banco(), p, 7, &erro));
    // The failed save must explain itself through erro.
    QVERIFY(!erro.isEmpty());
    // The database's refusals come back as its text.
    p.nome = QString(51, u'x');
    // A 51-character name is rejected by a database constraint, and the driver's message, which
    // mentions "constraint", is handed back.
    QVERIFY(!gravaPessoa(banco->banco(), p, std::nullopt, &erro));
    QVERIFY(erro.contains(QStringLiteral("constraint"), Qt::CaseInsensitive));

    // Deletes by the new code 9. The zero count shows that no other row was left behind.
    QVERIFY2(excluiPessoa(banco->banco(), 9, &erro), qPrintable(erro));
    QCOMPARE(banco->valor(QStringLiteral("SELECT COUNT(*) FROM Pessoas")).toInt(), 0);
  }

  // With no rows the next code is 1. Otherwise it is one more than the largest code, not the row
  // count: codes 41 and 5 give 42. codigosPessoas lists the existing codes in ascending order.
  void proximoCodigo() {
    QCOMPARE(proximaPessoa(banco->banco()), std::optional<int>(1));
    QVERIFY(insere(*banco, 41, QStringLiteral("A")));
    QVERIFY(insere(*banco, 5, QStringLiteral("B")));
    QCOMPARE(proximaPessoa(banco->banco()), std::optional<int>(42));
    QString erro;
    QCOMPARE(codigosPessoas(banco->banco(), &erro), std::optional<QList<int>>(QList<int>{5, 41}));
  }

  // A CPF or CNPJ is found by its start with or without punctuation, letters in any case.
  void pesquisaPorDocumento_data() {
    // Planted rows: 1 holds a CPF, 2 a lettered CNPJ, 3 a numeric CNPJ and 4 nothing. Their names
    // sort in code order, so each expected list reads the same either way.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QList<int>>("esperados");
    QTest::newRow("CPF pontuado") << QStringLiteral("529.") << QList<int>{1};
    QTest::newRow("CPF sem pontuação") << QStringLiteral("5299822") << QList<int>{1};
    QTest::newRow("CNPJ com letras sem pontuação") << QStringLiteral("12ABC") << QList<int>{2};
    QTest::newRow("CNPJ com letras em minúsculas") << QStringLiteral("12.abc.3") << QList<int>{2};
    QTest::newRow("CNPJ com letras inteiro") << QStringLiteral("12abc34501de35") << QList<int>{2};
    QTest::newRow("CNPJ com letras pontuado") << QStringLiteral("12.ABC.345/01DE-35") << QList<int>{2};
    // Punctuation is ignored on both sides: "12-ABC" matches "12.ABC…" although the dash is not
    // where the stored dot is.
    QTest::newRow("pontuação diferente") << QStringLiteral("12-ABC") << QList<int>{2};
    QTest::newRow("CNPJ numérico") << QStringLiteral("11222333000181") << QList<int>{3};
    // "1" begins both CNPJs but not the CPF, which begins with 5.
    QTest::newRow("início comum") << QStringLiteral("1") << QList<int>{2, 3};
    // Only the start is matched: "ABC" sits inside row 2's CNPJ and is still not found.
    QTest::newRow("meio, não início") << QStringLiteral("ABC") << QList<int>{};
    // Punctuation alone matches nothing, not even the row without a document.
    QTest::newRow("só pontuação") << QStringLiteral(".") << QList<int>{};
    // "%" is taken literally rather than as a LIKE wildcard, so "1%5" finds nothing.
    QTest::newRow("curinga sem efeito") << QStringLiteral("1%5") << QList<int>{};
  }
  void pesquisaPorDocumento() {
    QFETCH(QString, digitado);
    QFETCH(QList<int>, esperados);
    QVERIFY(insere(*banco, 1, QStringLiteral("Ana"), QStringLiteral("529.982.247-25")));
    QVERIFY(insere(*banco, 2, QStringLiteral("Beta Nova"), QStringLiteral("12.ABC.345/01DE-35")));
    QVERIFY(insere(*banco, 3, QStringLiteral("Casa Velha"), QStringLiteral("11.222.333/0001-81")));
    QVERIFY(insere(*banco, 4, QStringLiteral("Sem documento")));
    FiltrosPessoas filtros;
    filtros.cpfCnpj = digitado;
    QSqlQuery consulta(banco->banco());
    QString erro;
    QVERIFY2(pesquisaPessoas(consulta, filtros, QStringLiteral("P.Nome"), &erro), qPrintable(erro));
    QList<int> achados;
    while (consulta.next())
      achados << consulta.value(QStringLiteral("PessoaID")).toInt();
    QCOMPARE(achados, esperados);
  }

  // Seven rows remain for every row of this table. Their names carry an apostrophe, "%", "_",
  // brackets and mixed case, and only rows 2 and 3 have a municipality.
  void pesquisa_data() {
    QTest::addColumn<FiltrosPessoas>("filtros");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QList<int>>("esperados");
    // Builds a FiltrosPessoas by filling it in place, so each data row can give its filter as one
    // expression.
    const auto com = [](auto preenche) {
      FiltrosPessoas f;
      preenche(f);
      return f;
    };
    // "[A] Fretes" comes first and "dias Ltda" falls between "D'Avila" and "Zélia", so name order
    // here is not plain byte order.
    QTest::newRow("sem filtro, por nome")
        << FiltrosPessoas{} << QStringLiteral("P.Nome") << QList<int>{7, 6, 5, 4, 2, 3, 1};
    // The apostrophe must reach the query as data and still match.
    QTest::newRow("apóstrofo literal") << com([](FiltrosPessoas &f) { f.nome = QStringLiteral("D'A"); })
                                       << QStringLiteral("P.Nome") << QList<int>{2};
    QTest::newRow("sem diferença de caixa")
        << com([](FiltrosPessoas &f) { f.nome = QStringLiteral("d'a"); }) << QStringLiteral("P.Nome") << QList<int>{2};
    // Only row 5 is found. If "%" were a wildcard, "100 Tintas" would match too.
    QTest::newRow("por cento literal") << com([](FiltrosPessoas &f) { f.nome = QStringLiteral("100%"); })
                                       << QStringLiteral("P.Nome") << QList<int>{5};
    // "_" must match only itself. Row 4 is the only name that starts with "Abc_".
    QTest::newRow("sublinhado literal") << com([](FiltrosPessoas &f) { f.nome = QStringLiteral("Abc_"); })
                                        << QStringLiteral("P.Nome") << QList<int>{4};
    // Brackets are plain characters here, not a character class.
    QTest::newRow("colchete literal") << com([](FiltrosPessoas &f) { f.nome = QStringLiteral("[A]"); })
                                      << QStringLiteral("P.Nome") << QList<int>{7};
    // Name filters match from the start: "Tintas" sits inside rows 5 and 6 but finds nothing.
    QTest::newRow("início, não meio") << com([](FiltrosPessoas &f) { f.nome = QStringLiteral("Tintas"); })
                                      << QStringLiteral("P.Nome") << QList<int>{};
    // Row 3 is the only row whose document starts with "529.".
    QTest::newRow("documento") << com([](FiltrosPessoas &f) { f.cpfCnpj = QStringLiteral("529."); })
                               << QStringLiteral("P.Nome") << QList<int>{3};
    // Filters combine: IE and fantasia must both match, and only row 1 satisfies both.
    QTest::newRow("IE e fantasia") << com([](FiltrosPessoas &f) {
      f.ie = QStringLiteral("ISENTO");
      f.fantasia = QStringLiteral("Zé");
    }) << QStringLiteral("P.Nome") << QList<int>{1};
    // "Av" begins only row 3's street, and only row 3 is in Cambuí.
    QTest::newRow("endereço e bairro") << com([](FiltrosPessoas &f) {
      f.endereco = QStringLiteral("Av");
      f.bairro = QStringLiteral("Cambuí");
    }) << QStringLiteral("P.Nome") << QList<int>{3};
    QTest::newRow("código") << com([](FiltrosPessoas &f) { f.codigo = 4; }) << QStringLiteral("P.Nome")
                            << QList<int>{4};
    // -1 stands for Campinas, whose code is read once the database exists.
    QTest::newRow("município") << com([](FiltrosPessoas &f) { f.municipioID = -1; }) << QStringLiteral("Cidade")
                               << QList<int>{2, 3};
    QTest::newRow("por código") << FiltrosPessoas{} << QStringLiteral("PessoaID") << QList<int>{1, 2, 3, 4, 5, 6, 7};
    // Rows without a municipality come before those with one, and among them the expected order is
    // 1, 4, 5, 6, 7.
    QTest::newRow("por cidade, sem cidade primeiro")
        << FiltrosPessoas{} << QStringLiteral("Cidade") << QList<int>{1, 4, 5, 6, 7, 2, 3};
    // An ordering text outside the accepted names falls back to name order, and the table
    // survives, as the final count checks.
    QTest::newRow("ordem estranha vira nome")
        << FiltrosPessoas{} << QStringLiteral("Nome; DROP TABLE Pessoas") << QList<int>{7, 6, 5, 4, 2, 3, 1};
  }
  void pesquisa() {
    QFETCH(FiltrosPessoas, filtros);
    QFETCH(QString, ordem);
    QFETCH(QList<int>, esperados);
    const int campinas = municipio(*banco, "Campinas", "SP");
    const QVariant campinasV = campinas;
    // Row 1 carries fantasia and IE. Rows 2 and 3 are in Campinas, and row 3 also has a CPF, its
    // own street and a neighbourhood. Rows 4 to 7 hold the awkward names.
    QVERIFY(insere(
        *banco, 1, QStringLiteral("Zélia Modas"), {},
        {{QStringLiteral("Fantasia"), QStringLiteral("Zé Modas")}, {QStringLiteral("IE"), QStringLiteral("ISENTO")}}));
    QVERIFY(insere(*banco, 2, QStringLiteral("D'Avila & Filhos"), {}, {{QStringLiteral("MunicipioID"), campinasV}}));
    QVERIFY(insere(*banco, 3, QStringLiteral("dias Ltda"), QStringLiteral("529.982.247-25"),
                   {{QStringLiteral("MunicipioID"), campinasV},
                    {QStringLiteral("Endereco"), QStringLiteral("Av. Brasil")},
                    {QStringLiteral("Bairro"), QStringLiteral("Cambuí")}}));
    QVERIFY(insere(*banco, 4, QStringLiteral("Abc_Def")));
    QVERIFY(insere(*banco, 5, QStringLiteral("100% Tintas")));
    QVERIFY(insere(*banco, 6, QStringLiteral("100 Tintas")));
    QVERIFY(insere(*banco, 7, QStringLiteral("[A] Fretes")));
    // Row 8 is planted and then deleted, which leaves seven rows.
    QVERIFY(insere(*banco, 8, QStringLiteral("AbcXDef"), {}, {{QStringLiteral("Bairro"), QStringLiteral("Vila")}}));
    QVERIFY(banco->executa(QStringLiteral("DELETE FROM Pessoas WHERE PessoaID = 8")));
    if (filtros.municipioID == -1)
      filtros.municipioID = campinas;

    QSqlQuery consulta(banco->banco());
    QString erro;
    QVERIFY2(pesquisaPessoas(consulta, filtros, ordem, &erro), qPrintable(erro));
    QList<int> achados;
    while (consulta.next()) {
      achados << consulta.value(QStringLiteral("PessoaID")).toInt();
      // On row 2 the joined columns are checked: Cidade reads "name - UF", Municipio and UF come
      // separately, and Numero is the 1 that insere always writes.
      if (achados.last() == 2) {
        QCOMPARE(consulta.value(QStringLiteral("Cidade")).toString(), QStringLiteral("Campinas - SP"));
        QCOMPARE(consulta.value(QStringLiteral("Municipio")).toString(), QStringLiteral("Campinas"));
        QCOMPARE(consulta.value(QStringLiteral("UF")).toString(), QStringLiteral("SP"));
        QCOMPARE(consulta.value(QStringLiteral("Numero")).toInt(), 1);
      }
    }
    QCOMPARE(achados, esperados);
    // The search must leave all seven rows in place, including after the row whose ordering text
    // carries a DROP TABLE.
    QCOMPARE(banco->valor(QStringLiteral("SELECT COUNT(*) FROM Pessoas")).toInt(), 7);
  }
};

QUARELA_TESTE(TestePessoas)
#include "tst_pessoas.moc"
