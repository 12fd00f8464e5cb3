/*
 * Tests the path-setup dialog in its two modes, the system database folder and the Pelorio
 * executable folder, each reading and writing its own key in a config file kept in a temporary
 * folder. RespostasTeste records the dialog's messages and folder requests and plays back queued
 * chooser answers, so no real box or chooser opens. The tests check the texts each mode shows,
 * that confirming needs the expected file in the chosen folder, how the folder chooser fills the
 * path, and what confirm, "não uso" and cancel leave in the file.
 */
#include "RespostasTeste.h"
#include "Testes.h"
#include "core/Configuracao.h"
#include "core/telas/ConfigBD.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class TesteConfigBD : public QObject {
  Q_OBJECT

  QTemporaryDir pasta;
  // The folder lives as long as the test object, so every test writes to the same file path and
  // init must empty it.
  QString config() const { return pasta.filePath(QStringLiteral("Quarela.conf")); }

  // Makes an empty file: the dialog's checks need the file to exist, not to hold anything.
  static void toca(const QString &arquivo) {
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
  }

private slots:
  // Runs before each test, so no key written by an earlier test can prefill the dialog or satisfy
  // a check.
  void init() { QFile::remove(config()); }

  void textosDeCadaModo_data() {
    QTest::addColumn<TCaminho>("modo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("pergunta");
    QTest::addColumn<QString>("exemplo");
    QTest::addColumn<bool>("naoUso");
    QTest::newRow("banco") << TCaminho::BancoSistema << "Configuração do banco de dados do sistema"
                           << "Informe o caminho onde está o banco de dados"
                           << "Exemplo: /home/usuario/.local/share/Quarela" << false;
    QTest::newRow("pelorio") << TCaminho::ExePelorio << "Configuração do local do executável do Pelorio"
                             << "Informe o caminho do executável do Pelorio"
                             << "Exemplo: /opt/Velmora Sistemas/Pelorio" << true;
  }
  void textosDeCadaModo() {
    QFETCH(TCaminho, modo);
    QFETCH(QString, titulo);
    QFETCH(QString, pergunta);
    QFETCH(QString, exemplo);
    QFETCH(bool, naoUso);
    // Both keys are set so the path field proves each mode reads only its own key: "/opt/pelorio"
    // shows in the Pelorio mode and "/dados/quarela" in the other.
    abreIni(config())->setValue(QStringLiteral("Dados/Caminho"), QStringLiteral("/dados/quarela"));
    abreIni(config())->setValue(QStringLiteral("Pelorio/Exe"), QStringLiteral("/opt/pelorio"));
    TformConfigBD tela(modo, config());
    tela.show();
    QCOMPARE(tela.windowTitle(), titulo);
    QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("Label2"))->text(), pergunta);
    QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("Label1"))->text(), exemplo);
    // isVisible is true only while the dialog itself is shown, which is why it is shown above.
    QCOMPARE(tela.findChild<QPushButton *>(QStringLiteral("btnNaoUsoPL"))->isVisible(), naoUso);
    QCOMPARE(tela.findChild<QLineEdit *>(QStringLiteral("txtCaminho"))->text(),
             naoUso ? QStringLiteral("/opt/pelorio") : QStringLiteral("/dados/quarela"));
    QCOMPARE(tela.findChild<QPushButton *>(QStringLiteral("btOk"))->text(), QStringLiteral("&Confirma"));
    QCOMPARE(tela.findChild<QPushButton *>(QStringLiteral("btCancela"))->text(), QStringLiteral("&Cancela"));
  }

  void confirmaExigeOArquivo() {
    QTemporaryDir destino;
    RespostasTeste respostas;
    TformConfigBD tela(TCaminho::BancoSistema, config());
    tela.show();
    auto *caminho = tela.findChild<QLineEdit *>(QStringLiteral("txtCaminho"));
    auto *ok = tela.findChild<QPushButton *>(QStringLiteral("btOk"));
    // The folder exists but holds no Dados.db, so the first confirm must be refused with a warning
    // and leave the dialog open.
    caminho->setText(destino.path());
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("O caminho informado não é válido!")});
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Aviso"));
    QCOMPARE(respostas.mensagens().first().icone, Icone::Aviso);
    QVERIFY(tela.isVisible());
    // The refused path is not saved; the key is still empty because init removed the file.
    QVERIFY(abreIni(config())->value(QStringLiteral("Dados/Caminho")).toString().isEmpty());

    toca(QDir(destino.path()).filePath(QStringLiteral("Dados.db")));
    QTest::mouseClick(ok, Qt::LeftButton);
    // Once Dados.db is there, the same folder is accepted and stored as typed.
    QCOMPARE(tela.result(), int(QDialog::Accepted));
    QCOMPARE(abreIni(config())->value(QStringLiteral("Dados/Caminho")).toString(), destino.path());
  }

  void procuraUsaOSeletorDePasta() {
    RespostasTeste respostas;
    respostas.respondeArquivo(QStringLiteral("/srv/dados"));
    respostas.respondeArquivo(QString()); // the user gives up the second time
    TformConfigBD tela(TCaminho::ExePelorio, config());
    tela.show();
    auto *procura = tela.findChild<QToolButton *>(QStringLiteral("btProcura"));
    QTest::mouseClick(procura, Qt::LeftButton);
    // The second answer is empty, as a cancelled chooser gives; the field must keep the first
    // folder rather than be cleared.
    QTest::mouseClick(procura, Qt::LeftButton);
    QCOMPARE(tela.findChild<QLineEdit *>(QStringLiteral("txtCaminho"))->text(), QStringLiteral("/srv/dados"));
    QCOMPARE(respostas.pedidosArquivo().size(), 2);
    QCOMPARE(respostas.pedidosArquivo().first().tipo, TipoEscolha::Pasta);
    QCOMPARE(respostas.pedidosArquivo().first().titulo,
             QStringLiteral("Selecione a pasta está o executável do Pelorio"));
  }

  void pelorio() {
    QTemporaryDir exe;
    // The Pelorio mode looks for Pelorio.exe, so this empty file is enough for the confirm to be
    // accepted.
    toca(QDir(exe.path()).filePath(QStringLiteral("Pelorio.exe")));
    {
      // Each block builds a new dialog and ends it before the file is read.
      TformConfigBD tela(TCaminho::ExePelorio, config());
      tela.findChild<QLineEdit *>(QStringLiteral("txtCaminho"))->setText(exe.path());
      QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btOk")), Qt::LeftButton);
      QCOMPARE(tela.result(), int(QDialog::Accepted));
    }
    QCOMPARE(abreIni(config())->value(QStringLiteral("Pelorio/Exe")).toString(), exe.path());
    // Confirming a Pelorio folder also turns the use of Pelorio on, stored as "1".
    QCOMPARE(leAjuste(*abreIni(config()), Ajustes::UtilizaPL), QStringLiteral("1"));
    {
      TformConfigBD tela(TCaminho::ExePelorio, config());
      QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnNaoUsoPL")), Qt::LeftButton);
      QCOMPARE(tela.result(), int(QDialog::Accepted));
    }
    // "Não uso" accepts the dialog too, but turns the use off.
    QVERIFY(!leBooleano(*abreIni(config()), Ajustes::UtilizaPL));
    {
      // Cancel must give Rejected; nothing is checked in the file afterwards.
      TformConfigBD tela(TCaminho::ExePelorio, config());
      tela.show();
      QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btCancela")), Qt::LeftButton);
      QCOMPARE(tela.result(), int(QDialog::Rejected));
    }
  }
};

QUARELA_TESTE(TesteConfigBD)
#include "tst_configbd.moc"
