#include "Testes.h"
#include "core/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr QFileDevice::Permissions SoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions Todos = SoDono | QFileDevice::ReadGroup | QFileDevice::ReadOther;

QFileDevice::Permissions permissoes(const QString &arquivo) {
  // The user's bits are reported twice (owner and user); only the owner's matter here.
  return QFile::permissions(arquivo) & (SoDono | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                        QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}
} // namespace

// A settings file that holds a password is owner-only whenever the program opens or writes it.
class TesteConfiguracao : public QObject {
  Q_OBJECT
private slots:
  void arquivoComSenha_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QByteArray>("conteudo"); // the file as it was, readable by everyone
    QTest::addColumn<QString>("grava");       // a key written by the program; empty: only read
    QTest::addColumn<bool>("protegido");
    QTest::newRow("senha do CEP lida") << "Quarela.conf" << QByteArray("[CEP]\nUsuario=u\nSenha=s\n") << "" << true;
    QTest::newRow("senha do CEP e o programa grava o caminho")
        << "Quarela.conf" << QByteArray("[CEP]\nSenha=s\n") << "Dados/Caminho" << true;
    QTest::newRow("login do Pelorio") << "Quarela.conf" << QByteArray("[Pelorio]\nSenhaFirebird=x\n") << "" << true;
    QTest::newRow("senha gravada agora") << "Quarela.conf" << QByteArray("[Dados]\nCaminho=/x\n") << "CEP/Senha"
                                         << true;
    QTest::newRow("velmora.conf") << "velmora.conf" << QByteArray("[Proxy]\nServidor=\n") << "" << true;
    QTest::newRow("velmora.conf novo") << "velmora.conf" << QByteArray() << "Proxy/Usuario" << true;
    QTest::newRow("sem senha") << "Quarela.conf" << QByteArray("[Dados]\nCaminho=/x\n") << "Dados/UtilizaPL" << false;
  }
  void arquivoComSenha() {
    QFETCH(QString, nome);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, grava);
    QFETCH(bool, protegido);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(nome);
    if (!conteudo.isNull()) {
      QFile f(arquivo);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(conteudo);
      f.close();
      QVERIFY(QFile::setPermissions(arquivo, Todos));
    }
    {
      auto ini = abreIni(arquivo);
      // Protected as soon as it is opened when it already held a password.
      if (!conteudo.isNull() && grava != u"CEP/Senha")
        QCOMPARE(permissoes(arquivo), protegido ? SoDono : Todos);
      if (!grava.isEmpty())
        ini->setValue(grava, QStringLiteral("valor"));
    }
    QCOMPARE(permissoes(arquivo), protegido ? SoDono : Todos);
    if (!grava.isEmpty())
      QCOMPARE(abreIni(arquivo)->value(grava).toString(), QStringLiteral("valor"));
  }
};

QUARELA_TESTE(TesteConfiguracao)
#include "tst_configuracao.moc"
