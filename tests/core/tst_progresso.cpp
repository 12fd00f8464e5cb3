#include "Testes.h"
#include "core/telas/Progresso.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace {

// The progress boxes on screen: the progress bars shown.
int caixasVisiveis() {
  int caixas = 0;
  for (QWidget *controle : QApplication::allWidgets())
    if (qobject_cast<QProgressBar *>(controle) && controle->isVisible())
      ++caixas;
  return caixas;
}

} // namespace

class TesteProgresso : public QObject {
  Q_OBJECT

private slots:
  // No box before the first step nor before the delay; then one box, over the screen, with the text and the
  // share done; it closes at the end.
  void caixaSoDuranteOTrabalho() {
    QDialog tela;
    tela.setWindowTitle(QStringLiteral("Tela"));
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    {
      Progresso progresso(&tela, QStringLiteral("Gerando o arquivo..."), 200);
      QTest::qWait(400); // e.g. the user still in the save dialog: no step yet
      QCOMPARE(caixasVisiveis(), 0);
      progresso.passo(1, 4);
      QCOMPARE(caixasVisiveis(), 0);
      QTest::qWait(250);
      progresso.passo(2, 4);
      QVERIFY(progresso.caixaAberta());
      QCOMPARE(caixasVisiveis(), 1);
      QWidget *caixa = QApplication::activeModalWidget();
      QVERIFY(caixa && caixa != &tela);
      QCOMPARE(caixa->parentWidget(), &tela);
      QCOMPARE(caixa->findChild<QLabel *>()->text(), QStringLiteral("Gerando o arquivo..."));
      QCOMPARE(caixa->findChild<QProgressBar *>()->value(), 2);
      QCOMPARE(caixa->findChild<QProgressBar *>()->maximum(), 4);
      progresso.termina();
      QVERIFY(!progresso.caixaAberta());
      QCOMPARE(caixasVisiveis(), 0);
    }
    {
      Progresso progresso(&tela, QStringLiteral("Gerando o arquivo..."), 0);
      progresso.passo(1, 2);
      QCOMPARE(caixasVisiveis(), 1);
    } // the end of the work closes it too
    QCOMPARE(caixasVisiveis(), 0);
  }

  // While another modal dialog is up (a question during the work, a file chooser), no box opens; it opens at
  // the first step after that dialog closed.
  void nuncaSobreOutroDialogo() {
    QDialog tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QVERIFY(!Progresso::outroDialogoModal(&tela));
    Progresso progresso(&tela, QStringLiteral("Gravando..."), 0);
    QDialog pergunta(&tela);
    pergunta.setModal(true);
    pergunta.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pergunta));
    QVERIFY(Progresso::outroDialogoModal(&tela));
    QVERIFY(!Progresso::outroDialogoModal(&pergunta));
    for (int feitos = 1; feitos <= 3; ++feitos) {
      progresso.passo(feitos, 10);
      QTest::qWait(20);
    }
    QVERIFY(!progresso.caixaAberta());
    QCOMPARE(caixasVisiveis(), 0);
    pergunta.close();
    QVERIFY(!Progresso::outroDialogoModal(&tela));
    progresso.passo(4, 10);
    QVERIFY(progresso.caixaAberta());
  }

  // A bar the screen shows: every step sets it, a large total as a share.
  void barraDaTela_data() {
    QTest::addColumn<qint64>("feitos");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("maximo");
    QTest::newRow("percent") << qint64(40) << qint64(100) << 40 << 100;
    QTest::newRow("all") << qint64(7) << qint64(7) << 7 << 7;
    QTest::newRow("large total") << qint64(3'000'000'000) << qint64(6'000'000'000) << 5000 << 10000;
    QTest::newRow("no total") << qint64(0) << qint64(0) << 0 << 1;
  }
  void barraDaTela() {
    QFETCH(qint64, feitos);
    QFETCH(qint64, total);
    QFETCH(int, valor);
    QFETCH(int, maximo);
    QProgressBar barra;
    Progresso progresso(&barra);
    progresso.passo(feitos, total);
    QCOMPARE(barra.value(), valor);
    QCOMPARE(barra.maximum(), maximo);
    QVERIFY(!progresso.caixaAberta());
  }
};

QUARELA_TESTE(TesteProgresso)
#include "tst_progresso.moc"
