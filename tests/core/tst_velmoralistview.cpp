#include "Testes.h"
#include "core/telas/VelmoraListView.h"

#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <utility>

namespace {

using Marca = TVelmoraListView::Marca;

// A list with a name column and a number column, shown so that its titles can be clicked.
void preenche(TVelmoraListView &lista) {
  lista.setColumnCount(2);
  lista.setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Valor")});
  for (const auto &[nome, valor] : {std::pair{"b", "2"}, {"A", "10"}, {"á", "3"}, {"C", "1"}})
    lista.addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(nome), QString::fromUtf8(valor)}));
  lista.resize(300, 200);
  lista.show();
  QVERIFY(QTest::qWaitForWindowExposed(&lista));
}

QStringList textos(const TVelmoraListView &lista, int coluna) {
  QStringList saida;
  for (int linha = 0; linha < lista.topLevelItemCount(); ++linha)
    saida << lista.topLevelItem(linha)->text(coluna);
  return saida;
}

void clicaTitulo(TVelmoraListView &lista, int coluna) {
  QHeaderView *titulos = lista.header();
  const QPoint ponto(titulos->sectionViewportPosition(coluna) + 10, titulos->height() / 2);
  QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, ponto);
}

} // namespace

class TesteVelmoraListView : public QObject {
  Q_OBJECT
  QLocale anterior;

private slots:
  void initTestCase() {
    anterior = QLocale();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  }
  void cleanupTestCase() { QLocale::setDefault(anterior); }

  void mesmaColunaInverteOutraMantemADirecao() {
    TVelmoraListView lista;
    preenche(lista);
    QCOMPARE(lista.marca(0), Marca::Nenhuma);

    clicaTitulo(lista, 0);
    QCOMPARE(textos(lista, 0), (QStringList{"A", "á", "b", "C"}));
    QCOMPARE(lista.marca(0), Marca::Ascendente);

    clicaTitulo(lista, 0);
    QCOMPARE(textos(lista, 0), (QStringList{"C", "b", "á", "A"}));
    QCOMPARE(lista.marca(0), Marca::Descendente);

    // Another column keeps the descending direction; the values are compared as texts.
    clicaTitulo(lista, 1);
    QCOMPARE(textos(lista, 1), (QStringList{"3", "2", "10", "1"}));
    QCOMPARE(lista.marca(0), Marca::Nenhuma);
    QCOMPARE(lista.marca(1), Marca::Descendente);

    // OrdenaColuna sorts with the current direction and leaves the marks alone.
    lista.OrdenaColuna(&lista, 0);
    QCOMPARE(textos(lista, 0), (QStringList{"C", "b", "á", "A"}));
    QCOMPARE(lista.marca(0), Marca::Nenhuma);
    QCOMPARE(lista.marca(1), Marca::Descendente);
    clicaTitulo(lista, 1); // column 1 is still the remembered one
    QCOMPARE(textos(lista, 1), (QStringList{"1", "10", "2", "3"}));
  }

  void umEstadoParaTodasAsListas() {
    TVelmoraListView primeira;
    TVelmoraListView segunda;
    preenche(primeira);
    preenche(segunda);
    clicaTitulo(primeira, 0);
    QCOMPARE(textos(primeira, 0), (QStringList{"A", "á", "b", "C"}));
    // The other list's click on the same column continues the shared state.
    clicaTitulo(segunda, 0);
    QCOMPARE(textos(segunda, 0), (QStringList{"C", "b", "á", "A"}));
    QCOMPARE(primeira.marca(0), Marca::Ascendente);
    QCOMPARE(segunda.marca(0), Marca::Descendente);
    // A new list starts the state again.
    TVelmoraListView terceira;
    preenche(terceira);
    clicaTitulo(terceira, 0);
    QCOMPARE(textos(terceira, 0), (QStringList{"A", "á", "b", "C"}));
  }

  void linhaSelecionadaContinuaSelecionada() {
    TVelmoraListView lista;
    preenche(lista);
    QTreeWidgetItem *c = lista.findItems(QStringLiteral("C"), Qt::MatchExactly).value(0);
    lista.setCurrentItem(c);
    clicaTitulo(lista, 0);
    QCOMPARE(lista.selectedItems(), QList<QTreeWidgetItem *>{c});
    QCOMPARE(lista.currentItem(), c);
    QCOMPARE(lista.indexOfTopLevelItem(c), 3);
    QVERIFY(lista.hasFocus());
  }

  void zebradoPintaAsLinhasPares_data() {
    QTest::addColumn<bool>("zebrado");
    QTest::addColumn<QColor>("par");
    QTest::addColumn<QColor>("impar");
    QTest::newRow("zebrado") << true << QColor(233, 254, 236) << QColor(Qt::white);
    QTest::newRow("liso") << false << QColor(Qt::white) << QColor(Qt::white);
  }
  void zebradoPintaAsLinhasPares() {
    QFETCH(bool, zebrado);
    QFETCH(QColor, par);
    QFETCH(QColor, impar);
    TVelmoraListView lista;
    QPalette paleta = lista.palette();
    paleta.setColor(QPalette::Base, Qt::white);
    lista.setPalette(paleta);
    QCOMPARE(lista.CorZebrar(), QColor(233, 254, 236));
    QVERIFY(!lista.Zebrado());
    lista.setZebrado(zebrado);
    preenche(lista);
    lista.clearSelection();
    lista.setCurrentItem(nullptr);
    const QImage imagem = lista.viewport()->grab().toImage();
    const int x = lista.header()->sectionViewportPosition(1) + 40; // inside "Valor", right of the short texts
    for (int linha = 0; linha < 4; ++linha) {
      const QRect area = lista.visualItemRect(lista.topLevelItem(linha));
      QCOMPARE(QColor(imagem.pixel(x, area.center().y())), linha % 2 == 0 ? par : impar);
    }
  }

  void marcaAparecaADireitaDoTitulo() {
    TVelmoraListView lista;
    preenche(lista);
    QHeaderView *titulos = lista.header();
    auto pixelsEscuros = [&] {
      const QImage imagem = titulos->viewport()->grab().toImage();
      const int fim = titulos->sectionViewportPosition(0) + titulos->sectionSize(0);
      int escuros = 0;
      for (int x = fim - 16; x < fim - 2; ++x)
        for (int y = 0; y < imagem.height(); ++y)
          if (QColor(imagem.pixel(x, y)).lightness() < 128)
            ++escuros;
      return escuros;
    };
    const int semMarca = pixelsEscuros();

    clicaTitulo(lista, 0);
    QVERIFY2(pixelsEscuros() > semMarca + 10, "the sort mark is not drawn");
  }
};

QUARELA_TESTE(TesteVelmoraListView)
#include "tst_velmoralistview.moc"
