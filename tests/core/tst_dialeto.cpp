// The dialect of the connection, on a real database: what each piece of SQL it writes matches, what its
// introspection finds, and its integrity check, online copy and lock of a database file.
#include "BancoTeste.h"
#include "Testes.h"
#include "core/Dialeto.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// The names of Textos that the condition `condicao` (naming :v) keeps, with `valor` bound to :v.
QStringList filtra(QSqlDatabase &banco, const QString &condicao, const QString &nome, const QVariant &valor) {
  QSqlQuery consulta(banco);
  // A failed prepare or exec returns a one-item list holding the driver's error text, so the
  // caller's QCOMPARE prints the SQL problem instead of just reporting a mismatch.
  if (!consulta.prepare(QStringLiteral("SELECT Texto FROM Textos WHERE %1 ORDER BY Id").arg(condicao)))
    return {QStringLiteral("erro: ") + consulta.lastError().text()};
  // The placeholder name is bound exactly as the caller gives it, colon included (":v").
  consulta.bindValue(nome, valor);
  if (!consulta.exec())
    return {QStringLiteral("erro: ") + consulta.lastError().text()};
  QStringList textos;
  // Rows come back in Id order, which is the order of `textos`, so the expected lists in the data
  // tables follow that order.
  while (consulta.next())
    textos << consulta.value(0).toString();
  return textos;
}

} // namespace

// One BancoTeste database is shared by every slot: initTestCase fills Textos, introspeccao adds
// the index TextosId, and copiaETrava copies the file after those changes.
class TesteDialeto : public QObject {
  Q_OBJECT
  BancoTeste banco;
  // Each text's position in this list becomes its Id. The entries cover the LIKE wildcards % and
  // _, case and accent variants, a digit-only text, the empty text, and a padded and an unpadded
  // date.
  const QStringList textos{QStringLiteral("50% Mais"),  QStringLiteral("500 Mais"),   QStringLiteral("a_b"),
                           QStringLiteral("axb"),       QStringLiteral("SÃO PAULO"),  QStringLiteral("são paulo"),
                           QStringLiteral("Sao Paulo"), QStringLiteral("123"),        QStringLiteral("12a"),
                           QStringLiteral(""),          QStringLiteral("2024-01-31"), QStringLiteral("2024-1-31")};

private slots:
  void initTestCase() {
    // banco.erro() explains the failure when the test database could not be opened or prepared.
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    QVERIFY(banco.executa(QStringLiteral("CREATE TABLE Textos (Id INTEGER, Texto TEXT)")));
    // Inserted backwards: the insertion order is not the order of Id.
    for (qsizetype i = textos.size() - 1; i >= 0; --i)
      QVERIFY(banco.executa(QStringLiteral("INSERT INTO Textos VALUES (:id, :t)"), {{"id", int(i)}, {"t", textos[i]}}));
  }

  // The start typed matches literally and without regard to case; with `semAcento`, accents are ignored too.
  void inicioSemCaixa_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("semAcento");
    QTest::addColumn<QStringList>("esperados");
    // A wildcard % would also match "500 Mais", so only "50% Mais" proves the typed % is literal.
    QTest::newRow("por cento literal") << "50%" << false << QStringList{"50% Mais"};
    // The _ is literal too, so "axb" is left out, while case folding lets "A_B" find "a_b".
    QTest::newRow("sublinhado literal") << "A_B" << false << QStringList{"a_b"};
    // Case is folded, but ã still differs from a, so "Sao Paulo" is not found.
    QTest::newRow("sem caixa") << "são p" << false << QStringList{"SÃO PAULO", "são paulo"};
    QTest::newRow("acento conta") << "sao" << false << QStringList{"Sao Paulo"};
    QTest::newRow("sem acento") << "sao" << true << QStringList{"SÃO PAULO", "são paulo", "Sao Paulo"};
    // Brackets are not a character class here: no text starts with the literal "S[AÃ]O", so
    // nothing matches.
    QTest::newRow("colchete literal") << "S[AÃ]O" << false << QStringList{};
  }
  void inicioSemCaixa() {
    QFETCH(QString, digitado);
    QFETCH(bool, semAcento);
    QFETCH(QStringList, esperados);
    // The dialect returns the condition together with the parameter name and value it expects
    // bound; filtra binds them exactly as returned.
    const CondicaoBusca busca =
        dialeto(banco.banco()).inicioSemCaixa(QStringLiteral("Texto"), QStringLiteral("v"), digitado, semAcento);
    // The bare name "v" comes back as the placeholder ":v".
    QCOMPARE(busca.nome, QStringLiteral(":v"));
    QCOMPARE(filtra(banco.banco(), busca.condicao, busca.nome, busca.valor), esperados);
  }

  void condicoes_data() {
    QTest::addColumn<QString>("peca");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("igual sem caixa") << "igual"
                                     << "SÃO paulo" << QStringList{"SÃO PAULO", "são paulo"};
    // somenteDigitos keeps "123" and also the empty text, while rejecting "12a" and the dates.
    QTest::newRow("somente dígitos") << "digitos"
                                     << "" << QStringList{"123", ""};
    // dataIso keeps only the zero-padded "2024-01-31"; "2024-1-31" is rejected.
    QTest::newRow("data AAAA-MM-DD") << "data"
                                     << "" << QStringList{"2024-01-31"};
  }
  void condicoes() {
    QFETCH(QString, peca);
    QFETCH(QString, valor);
    QFETCH(QStringList, esperados);
    const Dialeto &motor = dialeto(banco.banco());
    const QString texto = QStringLiteral("Texto");
    QString condicao;
    if (peca == u"igual")
      condicao = motor.igualSemCaixa(texto, QStringLiteral(":v"));
    else if (peca == u"digitos")
      condicao = motor.somenteDigitos(texto) + QStringLiteral(" AND (:v = '' OR 1)");
    else
      condicao = motor.dataIso(texto) + QStringLiteral(" AND (:v = '' OR 1)");
    QCOMPARE(filtra(banco.banco(), condicao, QStringLiteral(":v"), valor), esperados);
  }

  void ordens() {
    const Dialeto &motor = dialeto(banco.banco());
    QSqlQuery consulta(banco.banco());
    // Ids were inserted from 11 down to 0, so insertion order yields descending Ids; the check
    // walks the list backwards and expects it ascending.
    QVERIFY(consulta.exec(QStringLiteral("SELECT Id FROM Textos ORDER BY %1").arg(motor.ordemInsercao())));
    QList<int> ids;
    while (consulta.next())
      ids << consulta.value(0).toInt();
    QCOMPARE(ids.size(), textos.size());
    QVERIFY(std::is_sorted(ids.crbegin(), ids.crend()));
    // '%ulo' selects the three São Paulo variants, and Id breaks ties left by the dialect's
    // alphabetical order.
    QVERIFY(consulta.exec(QStringLiteral("SELECT Texto FROM Textos WHERE Texto LIKE '%ulo' ORDER BY %1, Id")
                              .arg(motor.ordemAlfabetica(QStringLiteral("Texto")))));
    QStringList nomes;
    while (consulta.next())
      nomes << consulta.value(0).toString();
    // Letters first, then accents, case ignored; texts equal but for case keep the order of Id.
    QCOMPARE(nomes, (QStringList{"Sao Paulo", "SÃO PAULO", "são paulo"}));
  }

  void introspeccao() {
    const Dialeto &motor = dialeto(banco.banco());
    QString erro;
    const auto tabelas = motor.tabelas(banco.banco(), &erro);
    QVERIFY2(tabelas, qPrintable(erro));
    // Empresas is expected to be in the test database before this test creates anything.
    QVERIFY(tabelas->contains(QStringLiteral("Textos")));
    QVERIFY(tabelas->contains(QStringLiteral("Empresas")));
    // value_or with a sentinel separates a failed lookup (empty optional) from a real empty
    // result: an unknown table must give an empty list, not a failure.
    QCOMPARE(motor.colunas(banco.banco(), QStringLiteral("Textos"), &erro).value_or(QStringList{"erro"}),
             QStringList({"Id", "Texto"}));
    QCOMPARE(motor.colunas(banco.banco(), QStringLiteral("NaoExiste"), &erro).value_or(QStringList{"erro"}),
             QStringList());
    QVERIFY(banco.executa(QStringLiteral("CREATE INDEX TextosId ON Textos (Id)")));
    // The same sentinel trick applies to indexes: true for TextosId, which was just created, and
    // false for one that does not exist.
    QCOMPARE(motor.existeIndice(banco.banco(), QStringLiteral("TextosId"), &erro).value_or(false), true);
    QCOMPARE(motor.existeIndice(banco.banco(), QStringLiteral("TextosTexto"), &erro).value_or(true), false);
    QVERIFY(!motor.emTransacao(banco.banco()));
    QVERIFY(banco.banco().transaction());
    QVERIFY(motor.emTransacao(banco.banco()));
    // The rollback leaves the shared database as it was for the slots that follow.
    QVERIFY(banco.banco().rollback());
  }

  // The check of a sound database, and of a file that is not one.
  void integridade() {
    const Dialeto &motor = dialeto(banco.banco());
    // Both the full and the quick check must report the filled test database as sound.
    for (const bool completa : {true, false})
      QCOMPARE(motor.confereIntegridade(banco.banco(), completa).situacao, Integridade::Integro);
    const QString texto = QDir(banco.pasta()).filePath(QStringLiteral("texto.db"));
    QFile arquivo(texto);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    // The file holds 4096 bytes of 'x' and no SQLite header, so the check must classify it as
    // NaoEBanco and give an explanatory text.
    arquivo.write(QByteArray(4096, 'x'));
    arquivo.close();
    {
      // A separately named connection leaves the shared one untouched; the inner block ends
      // `outro` before removeDatabase, which Qt needs so that no object still uses the connection.
      QSqlDatabase outro = QSqlDatabase::addDatabase(motor.driver(), QStringLiteral("dialeto-texto"));
      outro.setDatabaseName(texto);
      QVERIFY(outro.open());
      const Integridade integridade = motor.confereIntegridade(outro, false);
      QCOMPARE(integridade.situacao, Integridade::NaoEBanco);
      QVERIFY(!integridade.texto.isEmpty());
      outro.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dialeto-texto"));
  }

  // The online copy holds the committed rows; the lock keeps a second one (and a copy) out until released.
  void copiaETrava() {
    const Dialeto &motor = dialeto(banco.banco());
    const QString copia = QDir(banco.pasta()).filePath(QStringLiteral("copia.db"));
    // The copy is made from the shared database's file and must contain all twelve inserted rows.
    QCOMPARE(motor.copiaConsistente(banco.arquivo(), copia, 100).situacao, CopiaBanco::Copiada);
    {
      QSqlDatabase lida = QSqlDatabase::addDatabase(motor.driver(), QStringLiteral("dialeto-copia"));
      lida.setDatabaseName(copia);
      QVERIFY(lida.open());
      QSqlQuery consulta(lida);
      QVERIFY(consulta.exec(QStringLiteral("SELECT count(*) FROM Textos")) && consulta.next());
      QCOMPARE(consulta.value(0).toInt(), textos.size());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dialeto-copia"));

    // trava fills the unique_ptr on success. A second trava on the same file fails and leaves its
    // pointer null, and a copy of the locked file reports EmUso.
    std::unique_ptr<TravaBanco> primeira;
    QVERIFY(motor.trava(copia, 100, primeira));
    QVERIFY(primeira);
    std::unique_ptr<TravaBanco> segunda;
    QVERIFY(!motor.trava(copia, 100, segunda));
    QVERIFY(!segunda);
    const QString outra = QDir(banco.pasta()).filePath(QStringLiteral("outra.db"));
    QCOMPARE(motor.copiaConsistente(copia, outra, 100).situacao, CopiaBanco::EmUso);
    // Destroying the TravaBanco releases the lock, so the second attempt then succeeds.
    primeira.reset();
    QVERIFY(motor.trava(copia, 100, segunda));
    QVERIFY(segunda);
  }
};

QUARELA_TESTE(TesteDialeto)
#include "tst_dialeto.moc"
