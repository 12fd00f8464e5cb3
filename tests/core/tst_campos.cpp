#include "Teclado.h"
#include "Testes.h"
#include "core/telas/Campos.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A field, a list of cities and another field; Enter moves to the next control, as on the record screens. The
// list shows the second column of its rows (code, name), as the screens' lists of a query do.
class Ficha : public QWidget {
public:
  Ficha() {
    auto *layout = new QVBoxLayout(this);
    for (QWidget *w : {static_cast<QWidget *>(antes), static_cast<QWidget *>(lista), static_cast<QWidget *>(depois)})
      layout->addWidget(w);
    int codigo = 3509502;
    for (const char *nome : {"Campinas", "Santos", "São Paulo", "Sorocaba"})
      cidades->appendRow({new QStandardItem(QString::number(codigo++)), new QStandardItem(QString::fromUtf8(nome))});
    lista->setModel(cidades);
    lista->setModelColumn(1);
    lista->setCurrentIndex(-1);
  }
  QLineEdit *antes = new QLineEdit(this);
  QComboBox *lista = new QComboBox(this);
  QStandardItemModel *cidades = new QStandardItemModel(lista);
  QLineEdit *depois = new QLineEdit(this);

protected:
  void keyPressEvent(QKeyEvent *tecla) override {
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
      focusNextChild();
    else
      QWidget::keyPressEvent(tecla);
  }
};

// Where the user's keys go: the focused control, or the open list.
QWidget *alvo() { return QApplication::focusWidget(); }

void tecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
  QTest::keyClick(alvo(), tecla, modificadores);
}

void escreve(const QString &texto) { digita(alvo(), texto); }

bool aberta(const QComboBox *lista) { return lista->view()->isVisible(); }

} // namespace

class TesteCampos : public QObject {
  Q_OBJECT
private slots:
  // Entering a list leaves it closed; a text typed there selects by its start and what is typed in the next
  // field after Tab stays there.
  void listaFechadaSelecionaPeloInicio_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("escolhida");
    QTest::newRow("duas letras") << "So"
                                 << "Sorocaba";
    QTest::newRow("acento") << "São"
                            << "São Paulo";
    QTest::newRow("minúscula") << "c"
                               << "Campinas";
    QTest::newRow("nada começa assim") << "x" << QString();
  }
  void listaFechadaSelecionaPeloInicio() {
    QFETCH(QString, digitado);
    QFETCH(QString, escolhida);
    Ficha ficha;
    preparaListas(&ficha);
    ficha.show();
    QVERIFY(QTest::qWaitForWindowActive(&ficha));
    ficha.antes->setFocus();
    tecla(Qt::Key_Tab);
    QTest::qWait(20);
    QCOMPARE(alvo(), ficha.lista);
    QVERIFY(!aberta(ficha.lista));
    escreve(digitado);
    QCOMPARE(ficha.lista->currentText(), escolhida);
    QVERIFY(!aberta(ficha.lista));
    tecla(Qt::Key_Tab);
    escreve(QStringLiteral("123.456.789-09"));
    QCOMPARE(ficha.depois->text(), QStringLiteral("123.456.789-09"));
  }

  void tecladoAbreALista_data() {
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("modificadores");
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    QTest::newRow("Alt+Baixo") << int(Qt::Key_Down) << int(Qt::AltModifier);
  }
  void tecladoAbreALista() {
    QFETCH(int, tecla);
    QFETCH(int, modificadores);
    Ficha ficha;
    preparaListas(&ficha);
    ficha.show();
    QVERIFY(QTest::qWaitForWindowActive(&ficha));
    ficha.lista->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    QVERIFY(!aberta(ficha.lista));
    ::tecla(Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
    QTRY_VERIFY(aberta(ficha.lista));
    // Once open, Tab chooses the highlighted city and moves on like on the closed list.
    escreve(QStringLiteral("San"));
    ::tecla(Qt::Key_Tab);
    QVERIFY(!aberta(ficha.lista));
    QCOMPARE(ficha.lista->currentText(), QStringLiteral("Santos"));
    QCOMPARE(alvo(), ficha.depois);
  }

  // A list that opens on entry: typing selects within the open list, and the key that leaves it chooses the
  // city, closes the list and moves on, so the next keys reach the field they are meant for.
  void listaQueAbreNaEntrada_data() {
    QTest::addColumn<int>("saida");
    QTest::addColumn<QString>("destino");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << "depois";
    QTest::newRow("Enter") << int(Qt::Key_Return) << "depois";
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << "antes";
  }
  void listaQueAbreNaEntrada() {
    QFETCH(int, saida);
    QFETCH(QString, destino);
    Ficha ficha;
    abreListaNoTab(ficha.lista);
    preparaListas(&ficha); // applying it again adds nothing
    QSignalSpy escolhas(ficha.lista, &QComboBox::activated);
    ficha.show();
    QVERIFY(QTest::qWaitForWindowActive(&ficha));
    ficha.antes->setFocus();
    tecla(Qt::Key_Tab);
    QTRY_VERIFY(aberta(ficha.lista));
    escreve(QStringLiteral("São"));
    QVERIFY(aberta(ficha.lista));
    QCOMPARE(ficha.lista->view()->currentIndex().data().toString(), QStringLiteral("São Paulo"));
    tecla(Qt::Key(saida));
    QVERIFY(!aberta(ficha.lista));
    QCOMPARE(ficha.lista->currentText(), QStringLiteral("São Paulo"));
    QCOMPARE(escolhas.count(), 1);
    QLineEdit *campo = destino == u"antes" ? ficha.antes : ficha.depois;
    QCOMPARE(alvo(), campo);
    escreve(QStringLiteral("12345678909"));
    QCOMPARE(campo->text(), QStringLiteral("12345678909"));
    QTest::qWait(20);
    QVERIFY(!aberta(ficha.lista));
  }

  // Tab through an open list where nothing was typed leaves it as it was and moves on.
  void tabSemDigitarNaoEscolhe() {
    Ficha ficha;
    abreListaNoTab(ficha.lista);
    QSignalSpy escolhas(ficha.lista, &QComboBox::activated);
    ficha.show();
    QVERIFY(QTest::qWaitForWindowActive(&ficha));
    ficha.antes->setFocus();
    tecla(Qt::Key_Tab);
    QTRY_VERIFY(aberta(ficha.lista));
    tecla(Qt::Key_Tab);
    QVERIFY(!aberta(ficha.lista));
    QCOMPARE(ficha.lista->currentIndex(), -1);
    QCOMPARE(escolhas.count(), 0);
    QCOMPARE(alvo(), ficha.depois);
  }

  // The wheel over a list the user is not in leaves its choice (it goes on to the screen, which scrolls).
  void rodaSoNaListaComFoco() {
    Ficha ficha;
    preparaListas(&ficha);
    ficha.lista->setCurrentIndex(1);
    ficha.show();
    QVERIFY(QTest::qWaitForWindowActive(&ficha));
    const auto roda = [&ficha] {
      const QPointF centro = QPointF(ficha.lista->rect().center());
      QWheelEvent roda(centro, ficha.lista->mapToGlobal(centro), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
      QApplication::sendEvent(ficha.lista, &roda);
    };
    ficha.antes->setFocus();
    roda();
    QCOMPARE(ficha.lista->currentIndex(), 1);
    ficha.lista->setFocus();
    roda();
    QCOMPARE(ficha.lista->currentIndex(), 2);
  }

  // Esc closes the open list without choosing; the list keeps the focus.
  // A click anywhere in an empty masked field (a date, a time, a CEP) starts the typing at its first position;
  // in a field that holds something the click places the cursor where it falls.
  void cliqueEmMascaraVazia_data() {
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("data vazia") << "99/99/9999;_"
                                << ""
                                << "10112026"
                                << "10/11/2026";
    QTest::newRow("hora vazia") << "99:99:99;_"
                                << ""
                                << "103000"
                                << "10:30:00";
    QTest::newRow("CEP vazio") << "99999-999;_"
                               << ""
                               << "01310100"
                               << "01310-100";
    QTest::newRow("data preenchida") << "99/99/9999;_"
                                     << "10/11/2026"
                                     << "7"
                                     << "10/11/2026";
  }
  void cliqueEmMascaraVazia() {
    QFETCH(QString, mascara);
    QFETCH(QString, inicial);
    QFETCH(QString, digitado);
    QFETCH(QString, esperado);
    QWidget tela;
    auto *campo = new QLineEdit(&tela);
    new QLineEdit(&tela); // the focus starts elsewhere
    campo->setInputMask(mascara);
    campo->setText(inicial);
    campo->resize(200, campo->sizeHint().height());
    preparaMascaras(&tela);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(campo->width() - 4, campo->height() / 2));
    QTest::keyClicks(campo, digitado);
    QCOMPARE(campo->text(), esperado);
  }

  void escFechaSemEscolher() {
    Ficha ficha;
    abreListaNoTab(ficha.lista);
    ficha.show();
    QVERIFY(QTest::qWaitForWindowActive(&ficha));
    ficha.antes->setFocus();
    tecla(Qt::Key_Tab);
    QTRY_VERIFY(aberta(ficha.lista));
    escreve(QStringLiteral("Soro"));
    tecla(Qt::Key_Escape);
    QVERIFY(!aberta(ficha.lista));
    QCOMPARE(ficha.lista->currentIndex(), -1);
    QCOMPARE(alvo(), ficha.lista);
  }
};

QUARELA_TESTE(TesteCampos)
#include "tst_campos.moc"
