#include "Testes.h"
#include "core/TraducaoQt.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

QString textoSemAtalho(const QDialogButtonBox &botoes, QDialogButtonBox::StandardButton botao) {
  return botoes.button(botao)->text().remove(u'&');
}

} // namespace

class TesteTraducaoQt : public QObject {
  Q_OBJECT

private slots:
  // With Qt's translations installed, its standard buttons speak Portuguese.
  void botoesPadraoEmPortugues() {
    QTranslator *traducao = instalaTraducaoQt();
    QVERIFY2(traducao, "qtbase_pt_BR.qm não encontrado (pacote qt6-translations-l10n)");
    QDialogButtonBox botoes(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QCOMPARE(textoSemAtalho(botoes, QDialogButtonBox::Cancel), QStringLiteral("Cancelar"));
    QCOMPARE(textoSemAtalho(botoes, QDialogButtonBox::Save), QStringLiteral("Salvar"));
    QCOMPARE(textoSemAtalho(botoes, QDialogButtonBox::Open), QStringLiteral("Abrir"));
    // The kind of a folder in the file chooser's list, which qtbase_pt_BR leaves in English.
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("Pasta"));
    QCoreApplication::removeTranslator(traducao);
    delete traducao;
  }

  // Without the file the program goes on in Qt's English.
  void semTraducaoSegueEmIngles() {
    QTemporaryDir vazia;
    QCOMPARE(instalaTraducaoQt(vazia.path()), nullptr);
    QDialogButtonBox botoes(QDialogButtonBox::Cancel);
    QCOMPARE(textoSemAtalho(botoes, QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("Folder"));
  }
};

QUARELA_TESTE(TesteTraducaoQt)
#include "tst_traducaoqt.moc"
