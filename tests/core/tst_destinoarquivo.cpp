#include "Testes.h"
#include "core/DestinoArquivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <utility>

namespace {

// Every file the check protects but Dados.db itself: the two copies the program keeps beside the database and
// the files SQLite creates next to each of the three.
QStringList companheiros() {
  QStringList nomes;
  for (const char *arquivo : {"Dados.db", "Dados.db.anterior", "Dados.new"}) {
    for (const char *sufixo : {"", "-journal", "-wal", "-shm"}) {
      const QString nome = QLatin1String(arquivo) + QLatin1String(sufixo);
      if (nome != u"Dados.db")
        nomes.append(nome);
    }
  }
  return nomes;
}

} // namespace

// A database folder (Dados.db, a write-ahead log and its index left by another SQLite program, and the two
// copies the program keeps beside it) and a folder outside it with a link to each protected name.
class TesteDestinoArquivo : public QObject {
  Q_OBJECT
  QTemporaryDir m_raiz;
  QString pasta() const { return m_raiz.filePath(QStringLiteral("banco")); }
  QString fora() const { return m_raiz.filePath(QStringLiteral("fora")); }

private slots:
  void initTestCase() {
    QVERIFY(m_raiz.isValid());
    QVERIFY(QDir().mkpath(pasta()) && QDir().mkpath(fora()));
    for (const char *nome :
         {"Dados.db", "Dados.db-wal", "Dados.db-shm", "Dados.db.anterior", "Dados.new", "outro.txt"}) {
      QFile arquivo(QDir(pasta()).filePath(QLatin1String(nome)));
      QVERIFY(arquivo.open(QIODevice::WriteOnly));
      arquivo.write("x");
    }
    const auto link = [this](const QString &alvo, const QString &nome) {
      return QFile::link(alvo, QDir(fora()).filePath(nome));
    };
    QVERIFY(link(QDir(pasta()).filePath(QStringLiteral("Dados.db")), QStringLiteral("link.db")));
    for (const QString &nome : companheiros())
      QVERIFY(link(QDir(pasta()).filePath(nome), QStringLiteral("link-") + nome));
    QVERIFY(link(pasta(), QStringLiteral("pasta-link")));
    QVERIFY(link(QDir(pasta()).filePath(QStringLiteral("outro.txt")), QStringLiteral("link-outro.txt")));
    for (const auto &[origem, nome] : {std::pair{"Dados.db", "rigido.db"}, std::pair{"Dados.db-wal", "rigido-wal"}}) {
      std::error_code erro;
      std::filesystem::create_hard_link(QFile::encodeName(QDir(pasta()).filePath(QLatin1String(origem))).data(),
                                        QFile::encodeName(QDir(fora()).filePath(QLatin1String(nome))).data(), erro);
      QVERIFY2(!erro, erro.message().c_str());
    }
  }

  void destino_data() {
    QTest::addColumn<QString>("destino"); // "B/" is the database folder, "F/" the folder outside it
    QTest::addColumn<bool>("aceito");
    QTest::newRow("o banco") << "B/Dados.db" << false;
    // Dados.db-wal and -shm exist, the other names do not yet; each is refused by name and through a link.
    for (const QString &nome : companheiros()) {
      QTest::addRow("%s", qPrintable(nome)) << QStringLiteral("B/") + nome << false;
      QTest::addRow("link para %s", qPrintable(nome)) << QStringLiteral("F/link-") + nome << false;
    }
    QTest::newRow("com .. no caminho") << "F/../banco/Dados.db" << false;
    QTest::newRow("wal com .. no caminho") << "F/../banco/Dados.db-wal" << false;
    QTest::newRow("link para o banco") << "F/link.db" << false;
    QTest::newRow("pasta por link") << "F/pasta-link/Dados.db" << false;
    QTest::newRow("shm por pasta por link") << "F/pasta-link/Dados.db-shm" << false;
    QTest::newRow("link rigido do banco") << "F/rigido.db" << false;
    QTest::newRow("link rigido do wal") << "F/rigido-wal" << false;
    QTest::newRow("outro arquivo da pasta") << "B/outro.txt" << true;
    QTest::newRow("arquivo novo na pasta") << "B/REDF.txt" << true;
    QTest::newRow("link para outro arquivo") << "F/link-outro.txt" << true;
    QTest::newRow("Dados.db de outra pasta") << "F/Dados.db" << true;
    QTest::newRow("Dados.db-wal de outra pasta") << "F/Dados.db-wal" << true;
    QTest::newRow("nome parecido com o wal") << "B/Dados.db-wal.txt" << true;
    QTest::newRow("outro sufixo") << "B/Dados.db-bak" << true;
    QTest::newRow("wal de outro banco") << "B/outro.txt-wal" << true;
#ifndef Q_OS_WIN
    QTest::newRow("outra caixa") << "B/dados.db" << true;
#endif
    QTest::newRow("pasta inexistente") << "F/nada/Dados.db" << true;
  }
  void destino() {
    QFETCH(QString, destino);
    QFETCH(bool, aceito);
    const QString caminho =
        destino.replace(QStringLiteral("B/"), pasta() + u'/').replace(QStringLiteral("F/"), fora() + u'/');
    const DestinoArquivo resultado = verificaDestino(caminho, pasta());
    QCOMPARE(resultado.aceito, aceito);
    if (aceito) {
      QVERIFY(resultado.mensagem.isEmpty());
    } else {
      QVERIFY2(resultado.mensagem.contains(QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath())),
               qPrintable(resultado.mensagem));
      QVERIFY(resultado.mensagem.contains(QStringLiteral("não pode ser substituído")));
    }
  }

  // The folder may be given through a link, or with a trailing separator.
  void pastaDoBancoPorLink() {
    const QString porLink = QDir(fora()).filePath(QStringLiteral("pasta-link"));
    QVERIFY(!verificaDestino(QDir(pasta()).filePath(QStringLiteral("Dados.db")), porLink).aceito);
    QVERIFY(!verificaDestino(QDir(pasta()).filePath(QStringLiteral("Dados.new")), pasta() + u'/').aceito);
  }
};

QUARELA_TESTE(TesteDestinoArquivo)
#include "tst_destinoarquivo.moc"
