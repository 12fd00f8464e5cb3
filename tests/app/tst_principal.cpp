#include "RespostasTeste.h"
#include "Testes.h"
#include "app/Principal.h"

#include <QMdiArea>
#include <QTest>

class TestePrincipal : public QObject {
  Q_OBJECT
private slots:
  void tituloComVersaoDoArquivo() {
    TfrmPrincipal principal;
    principal.show();
    QCOMPARE(principal.windowTitle(), QStringLiteral("Velmora® Quarela v.5.2.2.0"));
    QVERIFY(principal.findChild<QMdiArea *>(QStringLiteral("mdiArea")));
  }
};

QUARELA_TESTE(TestePrincipal)
#include "tst_principal.moc"
