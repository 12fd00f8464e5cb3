#include "BancoTeste.h"
#include "Testes.h"
#include "core/Parametros.h"

#include <QTest>

// The one Parametros row, read and written through the core type.
class TesteParametros : public QObject {
  Q_OBJECT
private slots:
  void gravaELe_data() {
    QTest::addColumn<bool>("repetir");
    QTest::addColumn<bool>("produto");
    QTest::addColumn<bool>("cep");
    QTest::addColumn<bool>("cliente");
    QTest::newRow("todos desligados") << false << false << false << false;
    QTest::newRow("todos ligados") << true << true << true << true;
    QTest::newRow("só busca CEP") << false << false << true << false;
    QTest::newRow("repetir e cliente") << true << false << false << true;
  }
  // Each switch lands in its own column and is read back from it, so that no two are swapped.
  void gravaELe() {
    QFETCH(bool, repetir);
    QFETCH(bool, produto);
    QFETCH(bool, cep);
    QFETCH(bool, cliente);
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    const Parametros p{repetir, produto, cep, cliente};
    QCOMPARE(gravaParametros(banco.banco(), p), QString());
    QCOMPARE(banco
                 .valor(QStringLiteral("SELECT RepetirDados || CadastraProduto || BuscaCep || CadCliente || "
                                       "'/' || count(*) FROM Parametros"))
                 .toString(),
             QStringLiteral("%1%2%3%4/1").arg(int(repetir)).arg(int(produto)).arg(int(cep)).arg(int(cliente)));
    const LeituraParametros lido = leParametros(banco.banco());
    QVERIFY(lido.ok());
    QVERIFY(lido.parametros == p);
  }

  // A database without the row gives every switch off; one without the table gives the error text.
  void semLinhaOuSemTabela() {
    BancoTeste banco;
    QVERIFY(banco.executa(QStringLiteral("UPDATE Parametros SET BuscaCep = 1")));
    QVERIFY(banco.executa(QStringLiteral("DELETE FROM Parametros")));
    const LeituraParametros semLinha = leParametros(banco.banco());
    QVERIFY(semLinha.ok());
    QVERIFY(semLinha.parametros == Parametros{});

    QVERIFY(banco.executa(QStringLiteral("DROP TABLE Parametros")));
    const LeituraParametros semTabela = leParametros(banco.banco());
    QVERIFY(!semTabela.ok());
    QVERIFY(semTabela.parametros == Parametros{});
    QVERIFY(!gravaParametros(banco.banco(), Parametros{true, true, true, true}).isEmpty());
  }
};

QUARELA_TESTE(TesteParametros)
#include "tst_parametros.moc"
