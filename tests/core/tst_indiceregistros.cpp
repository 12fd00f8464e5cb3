/*
 * Tests IndiceRegistros, a list of keys with a current position that moves by Navegacao steps and
 * can be set by key or by predicate. Each navega row builds the keys 10, 20, 30 and so on, goes to
 * a start key with localiza, steps once, and checks the position, the current key and the start
 * and end flags. releituraMantemRegistro checks which record defineChaves keeps current when the
 * keys are read again.
 */
#include "Testes.h"
#include "core/IndiceRegistros.h"

#include <QTest>

// The navigation index every record screen keeps over the keys of its stored records.
class TesteIndiceRegistros : public QObject {
  Q_OBJECT
private slots:
  void navega_data() {
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<int>("posicao");
    QTest::addColumn<Navegacao>("destino");
    QTest::addColumn<int>("esperada");
    QTest::newRow("primeiro") << 3 << 2 << Navegacao::Primeiro << 0;
    QTest::newRow("último") << 3 << 0 << Navegacao::Ultimo << 2;
    QTest::newRow("anterior no início fica") << 3 << 0 << Navegacao::Anterior << 0;
    QTest::newRow("anterior") << 3 << 2 << Navegacao::Anterior << 1;
    QTest::newRow("próximo no fim fica") << 3 << 2 << Navegacao::Proximo << 2;
    QTest::newRow("próximo") << 3 << 0 << Navegacao::Proximo << 1;
    // Position -1 means there is no current record; Proximo from there goes to the first, but on
    // an empty list every step leaves -1.
    QTest::newRow("próximo sem atual vai ao primeiro") << 3 << -1 << Navegacao::Proximo << 0;
    QTest::newRow("vazio: último não tem atual") << 0 << -1 << Navegacao::Ultimo << -1;
    QTest::newRow("vazio: próximo não tem atual") << 0 << -1 << Navegacao::Proximo << -1;
  }
  void navega() {
    QFETCH(int, tamanho);
    QFETCH(int, posicao);
    QFETCH(Navegacao, destino);
    QFETCH(int, esperada);
    IndiceRegistros<int> indice;
    QList<int> chaves;
    for (int i = 0; i < tamanho; ++i)
      chaves.append(10 * (i + 1));
    indice.defineChaves(chaves);
    if (posicao >= 0)
      QVERIFY(indice.localiza(chaves[posicao]));
    indice.navega(destino);
    QCOMPARE(indice.posicao(), esperada);
    QCOMPARE(indice.atual(), esperada < 0 ? std::nullopt : std::optional(chaves[esperada]));
    // noInicio is also true with no current record, since -1 <= 0; on an empty list noFim is true
    // because -1 equals 0 - 1.
    QCOMPARE(indice.noInicio(), esperada <= 0);
    QCOMPARE(indice.noFim(), esperada == tamanho - 1);
  }

  // Reading the keys again keeps the record shown; when it is gone, the same place or the last record.
  void releituraMantemRegistro_data() {
    QTest::addColumn<QList<int>>("novas");
    QTest::addColumn<std::optional<int>>("esperado");
    QTest::newRow("registro ainda listado em outra posição") << QList<int>{5, 10, 20, 30} << std::optional(20);
    // 20 is gone, so the index stays at position 1, which now holds 30.
    QTest::newRow("registro excluído: mesma posição") << QList<int>{10, 30, 40} << std::optional(30);
    // Position 1 no longer exists in a one-key list, so the last key is taken.
    QTest::newRow("lista encurtou: o último") << QList<int>{10} << std::optional(10);
    QTest::newRow("lista vazia") << QList<int>{} << std::optional<int>();
  }
  void releituraMantemRegistro() {
    QFETCH(QList<int>, novas);
    QFETCH(std::optional<int>, esperado);
    IndiceRegistros<int> indice;
    indice.defineChaves({10, 20, 30});
    QVERIFY(indice.localiza(20));
    indice.defineChaves(novas);
    QCOMPARE(indice.atual(), esperado);
  }

  void localiza() {
    IndiceRegistros<int> indice;
    indice.defineChaves({10, 20, 30});
    indice.ultimo();
    // A failed localiza leaves the position where it was: index 2, set by ultimo.
    QVERIFY(!indice.localiza(25));
    QCOMPARE(indice.posicao(), 2);
    // Of 20 and 30, both above 15, it lands on 20, not on the current 30, so the search runs in
    // key order.
    QVERIFY(indice.localizaSe([](int chave) { return chave > 15; }));
    QCOMPARE(indice.atual(), std::optional(20));
  }
};

QUARELA_TESTE(TesteIndiceRegistros)
#include "tst_indiceregistros.moc"
