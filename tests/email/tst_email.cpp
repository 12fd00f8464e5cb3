/*
 * Tests EnviaEmail and argumentosEmail by putting a fake xdg-email script first in PATH. The
 * script writes each argument it receives into a file named "argumentos" beside itself, then exits
 * with a code chosen by the test. Each test writes the script, calls the sender, and reads back
 * the recorded arguments and the texts shown through a RespostasTeste it creates. init deletes
 * both files before every test, so no script or record carries over. PATH is saved in initTestCase
 * and restored in cleanupTestCase.
 */
#include "RespostasTeste.h"
#include "Testes.h"
#include "email/Email.h"
#include "email/telas/Email.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The mail program is a script put first in PATH that writes down each argument it got, one per line.
class TesteEmail : public QObject {
  Q_OBJECT

  QTemporaryDir pasta;
  // PATH before the tests. It is restored at the end and reused by falhaDoProgramaDeEmail to
  // rebuild PATH with the fake folder in front.
  QByteArray caminhoAnterior;

  // The loop's output is redirected as a whole into "argumentos" next to the script (dirname
  // "$0"), so the file holds only the last run. The exit code is saida.
  void programaDeEmail(int saida) {
    QFile script(pasta.filePath(QStringLiteral("xdg-email")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argumentos\"\nexit " +
        QByteArray::number(saida) + "\n");
    script.close();
    // Owner execute permission is needed, or the shell's PATH lookup cannot run the script.
    QFile::setPermissions(script.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // An argument that contains a newline comes back as several lines. If the file is missing, the
  // script never ran, and the single marker returned makes any comparison fail visibly.
  QStringList argumentos() {
    QFile f(pasta.filePath(QStringLiteral("argumentos")));
    if (!f.open(QIODevice::ReadOnly))
      return {QStringLiteral("<não rodou>")};
    QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    // Each printf ends with "\n", so split leaves an empty last piece; dropping it makes a run
    // with no arguments give an empty list.
    linhas.removeLast();
    return linhas;
  }

private slots:
  void initTestCase() {
    caminhoAnterior = qgetenv("PATH");
    // The temporary folder goes before the old PATH, so its xdg-email is found ahead of any
    // installed one.
    qputenv("PATH", QFile::encodeName(pasta.path()) + ":" + caminhoAnterior);
  }
  void cleanupTestCase() { qputenv("PATH", caminhoAnterior); }
  void init() {
    // Removing both files keeps a record or script left by the previous test from satisfying this
    // one.
    QFile::remove(pasta.filePath(QStringLiteral("argumentos")));
    QFile::remove(pasta.filePath(QStringLiteral("xdg-email")));
  }

  void mensagemCompleta() {
    programaDeEmail(0);
    RespostasTeste respostas;
    const QStringList lista{
        QStringLiteral("to=contador@escritorio.com.br"), QStringLiteral("subject=REDF de março"),
        QStringLiteral("body=Segue o arquivo.\nAtt."),   QStringLiteral("attachment0=/tmp/a b.txt"),
        QStringLiteral("attachment1=/tmp/c.txt"),        QStringLiteral("attachment3=/tmp/ignorado.txt")};
    // Zero is the script's exit code passed through.
    QCOMPARE(EnviaEmail(nullptr, lista), 0);
    // --utf8 comes first and the mailto URL last. The body "Segue o arquivo.\nAtt." appears as two
    // lines only because of how the script records it. "/tmp/a b.txt" stays one argument despite
    // its space. attachment3, listed after the absent attachment2, is not passed.
    QCOMPARE(argumentos(),
             (QStringList{"--utf8", "--subject", "REDF de março", "--body", "Segue o arquivo.", "Att.", "--attach",
                          "/tmp/a b.txt", "--attach", "/tmp/c.txt", "mailto:contador@escritorio.com.br"}));
    // A successful send shows nothing to the user.
    QCOMPARE(respostas.textos(), QStringList{});
  }

  // Rows: no recipient still gives a bare "mailto:". A recipient starting with "--" stays inside
  // the URL, with space as %20 and "/" as %2F. "?" and "=" become %3F and %3D, so a bcc cannot
  // become a URL field, while "@" is kept.
  void destinatarioNaoViraOpcao_data() {
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QString>("ultimo");
    QTest::newRow("sem destinatário") << QStringList{QStringLiteral("subject=x")} << "mailto:";
    QTest::newRow("parece opção") << QStringList{QStringLiteral("to=--attach /etc/shadow")}
                                  << "mailto:--attach%20%2Fetc%2Fshadow";
    QTest::newRow("outros campos na URL")
        << QStringList{QStringLiteral("to=a@b.com?bcc=c@d.com")} << "mailto:a@b.com%3Fbcc%3Dc@d.com";
  }
  void destinatarioNaoViraOpcao() {
    QFETCH(QStringList, lista);
    QFETCH(QString, ultimo);
    // Only the last argument is checked, since that is where the recipient goes.
    QCOMPARE(argumentosEmail(lista).last(), ultimo);
  }

  void falhaDoProgramaDeEmail() {
    // First pass: no script, so nothing can run and -1 is expected. Second pass: the script exits
    // with 3, which is returned as is. init does not run between passes, so the first pass finds
    // no script.
    for (const bool existe : {false, true}) {
      if (existe)
        programaDeEmail(3); // xdg-email: no mail program found
      // Without it, PATH holds only the empty folder: a real xdg-email of this machine must not run.
      qputenv("PATH",
              existe ? QFile::encodeName(pasta.path()) + ":" + caminhoAnterior : QFile::encodeName(pasta.path()));
      RespostasTeste respostas;
      // Both failures show the same error text.
      QCOMPARE(EnviaEmail(nullptr, {QStringLiteral("to=a@b.com")}), existe ? 3 : -1);
      QCOMPARE(respostas.textos(), QStringList{"Erro enquanto ao enviar o e-mail!"});
      QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Erro"));
    }
  }
};

QUARELA_TESTE(TesteEmail)
#include "tst_email.moc"
