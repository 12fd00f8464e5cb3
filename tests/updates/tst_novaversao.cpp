/*
 * Tests the update feature in two suites. TesteAtualizacao calls the separate pieces directly:
 * version comparison, addresses, signatures, progress texts, the installer with its refusals and
 * its recovery after a crash, and the download transfer, using archives from montaZip in temporary
 * folders. TesteProcuraNovaVersao drives ProcuraNovaVersao end to end against two local HTTPS
 * servers standing for the site and the mirror, with a test database and scripted answers to the
 * dialogs; init rebuilds all of that before each test. Most checks compare a folder's whole
 * content before and after, so any stray file fails the test.
 */
#include "ApoioAtualizacao.h"
#include "BancoTeste.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "updates/ArquivoZip.h"
#include "updates/Atualizacao.h"
#include "updates/telas/ChecarVersao.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

namespace {
QByteArray le(const QString &arquivo) {
  QFile f(arquivo);
  // A missing or unreadable file reads as "<ausente>", so a comparison fails visibly instead of
  // matching an empty expectation.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}
bool grava(const QString &arquivo, const QByteArray &dados) {
  // Parent folders are created first; the result is true only when every byte was written.
  QDir().mkpath(QFileInfo(arquivo).path());
  QFile f(arquivo);
  return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}
// Every file and folder under `pasta`, by relative path: a file's bytes, "/" for a folder, "->" for a link.
QMap<QString, QByteArray> arvore(const QString &pasta) {
  QMap<QString, QByteArray> itens;
  // Hidden and System include dot files and broken links, so the update's own leftovers such as
  // .atualizacao.diario are listed.
  QDirIterator i(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                 QDirIterator::Subdirectories);
  while (i.hasNext()) {
    const QFileInfo f = i.nextFileInfo();
    // isSymLink is tested before isDir because a link to a folder also reports itself as a folder.
    itens.insert(QDir(pasta).relativeFilePath(f.filePath()), f.isSymLink() ? QByteArray("->")
                                                             : f.isDir()   ? QByteArray("/")
                                                                           : le(f.filePath()));
  }
  return itens;
}
// The entries of an update archive, with the version it carries.
QList<EntradaZipTeste> comVersao(QList<EntradaZipTeste> entradas, const QByteArray &versao = "5.2.3.0\r\n") {
  // The version entry is appended after all others, so tests that give only the program still get
  // a complete archive.
  entradas.append({QStringLiteral("versao.txt"), versao});
  return entradas;
}
QStringList conteudo(const QString &pasta) {
  // Only the top level, sorted by name, with folders marked by a trailing "/", so a leftover work
  // folder or lock file shows.
  QStringList nomes;
  for (const QFileInfo &f :
       QDir(pasta).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
    nomes << f.fileName() + (f.isDir() ? QStringLiteral("/") : QString());
  return nomes;
}
} // namespace

class TesteAtualizacao : public QObject {
  Q_OBJECT

private slots:
  void versoes_data() {
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("site");
    // The expected sign of comparaVersoes(programa, site): negative when the site's version is
    // newer.
    QTest::addColumn<int>("sinal");
    QTest::newRow("mais nova") << "5.2.2.0"
                               << "5.2.2.1" << -1;
    QTest::newRow("igual, com fim de linha e texto") << "5.2.2.0"
                                                     << "versão 5.2.2.0" << 0;
    QTest::newRow("mais algarismos é mais nova") << "5.2.2.0"
                                                 << "5.2.10.0" << -1;
    QTest::newRow("9.9.9.9 é mais nova que 10.0") << "10.0"
                                                  << "9.9.9.9" << -1;
    QTest::newRow("mais antiga") << "5.2.2.0"
                                 << "5.1.9.9" << 1;
    QTest::newRow("vazia") << "5.2.2.0"
                           << "" << 1;
    // A component beyond 64 bits must still count as newer.
    QTest::newRow("além de 64 bits") << "5.2.2.0"
                                     << "99999999999999999999999" << -1;
  }
  void versoes() {
    QFETCH(QString, programa);
    QFETCH(QString, site);
    QFETCH(int, sinal);
    const int resultado = comparaVersoes(programa, site);
    // Only the sign is compared, so any magnitude the function returns passes.
    QCOMPARE(resultado < 0 ? -1 : resultado > 0 ? 1 : 0, sinal);
    QCOMPARE(primeiraLinha("5.2.3.0\r\noutra linha"), QStringLiteral("5.2.3.0"));
  }

  void hostsEEnderecos() {
    ParametrosAtualizacao p;
    p.site = QStringLiteral("https://site.exemplo");
    p.espelho = QStringLiteral("https://espelho.exemplo/");
    QCOMPARE(urlVersao(p).toString(), QStringLiteral("https://site.exemplo/pub/quarela/versao.txt"));
    // Odd customer IDs download from the mirror, even ones and 0 from the site; the mirror's
    // trailing slash does not appear in the host.
    for (const auto &[cliente, host] : {std::pair{7, "https://espelho.exemplo"}, std::pair{8, "https://site.exemplo"},
                                        std::pair{0, "https://site.exemplo"}}) {
      p.clienteID = cliente;
      QCOMPARE(hostDownload(p), QString::fromLatin1(host));
    }
    QCOMPARE(urlDownload(p).path(), QStringLiteral("/pub/quarela/Quarela.zip"));
    // The signature's address is the archive's with ".sig" appended.
    QCOMPARE(urlAssinatura(urlDownload(p)).path(), QStringLiteral("/pub/quarela/Quarela.zip.sig"));
    QVERIFY(enderecoSeguro(QUrl(QStringLiteral("https://a.b/x"))));
    QVERIFY(!enderecoSeguro(QUrl(QStringLiteral("http://a.b/x"))));
    QVERIFY(!enderecoSeguro(QUrl(QStringLiteral("file:///etc/passwd"))));
    // The program's own values.
    const ParametrosAtualizacao padrao = parametrosPadrao(QStringLiteral("/nao/existe/Quarela.conf"), 3);
    QVERIFY(enderecoSeguro(QUrl(padrao.site)) && enderecoSeguro(QUrl(padrao.espelho)));
    QCOMPARE(padrao.clienteID, 3);
    QVERIFY(!padrao.versaoPrograma.isEmpty());
  }

  void assinaturas() {
    const QByteArray dados("o arquivo da atualização");
    // Both key types go through the same checks: a changed message, another pair's public key and
    // an empty signature must all fail.
    for (const bool rsa : {false, true}) {
      const ParDeChaves par = geraChaves(rsa);
      const QByteArray assinatura = assina(dados, par.privadaPem);
      QVERIFY(assinaturaValida(dados, assinatura, par.publicaPem));
      QVERIFY(!assinaturaValida(dados + "x", assinatura, par.publicaPem));
      QVERIFY(!assinaturaValida(dados, assinatura, geraChaves(rsa).publicaPem));
      QVERIFY(!assinaturaValida(dados, QByteArray(), par.publicaPem));
    }
    // The built-in key is a real Ed25519 public key: a signature by another key fails against it.
    const ParDeChaves outra = geraChaves();
    QVERIFY(!assinaturaValida(dados, assina(dados, outra.privadaPem), QByteArray(ChavePublicaAtualizacao)));
  }

  void textosDoProgresso() {
    QCOMPARE(textoBaixando(2048, 10 * 1024), QStringLiteral("Baixando 2 kb de 10 kb"));
    // 500 of 1000 bytes after 10000 ms: the other 500 bytes take another 10000 ms, shown as
    // 00:00:10.
    QCOMPARE(textoTempoRestante(500, 1000, 10000), QStringLiteral("Tempo Restante : 00:00:10"));
    // With no bytes received there is no rate to estimate from.
    QCOMPARE(textoTempoRestante(0, 1000, 10000), QStringLiteral("Aguarde alguns instantes"));
    // 1 byte per 3600000 ms leaves 999999 bytes at that rate.
    QCOMPARE(textoTempoRestante(1, 1000000, 3600000), QStringLiteral("Aguarde alguns instantes")); // over a day
    // Only the host is shown, without port or path.
    QCOMPARE(textoConectando(QUrl(QStringLiteral("https://espelho.exemplo:8443//pub"))),
             QStringLiteral("Conectando ao site espelho.exemplo..."));
  }

  // The previous program becomes quarela.ant, replacing the older one; stored and deflated
  // entries, a folder entry and a file inside it all land, with the executable bit set from the
  // archive's mode.
  void instalaSubstituiEGuardaOAnterior() {
    QTemporaryDir pasta;
    const QString exe = pasta.filePath(QStringLiteral("quarela"));
    QVERIFY(grava(exe, "programa antigo"));
    QVERIFY(grava(pasta.filePath(QStringLiteral("quarela.ant")), "mais antigo ainda"));
    QVERIFY(grava(pasta.filePath(QStringLiteral("leiame.txt")), "antigo"));
    const QByteArray zip = montaZip(comVersao({{QStringLiteral("quarela"), "programa novo", true, 0100755},
                                               {QStringLiteral("leiame.txt"), "novo", false},
                                               {QStringLiteral("traducoes/"), {}, false, 040755},
                                               {QStringLiteral("traducoes/pt_BR.qm"), QByteArray(5000, 'q')}}));
    QString erro;
    QVERIFY2(instalaAtualizacao(zip, QStringLiteral("5.2.2.0"), pasta.path(), exe, &erro), qPrintable(erro));
    QCOMPARE(le(exe), QByteArray("programa novo"));
    QVERIFY(QFileInfo(exe).isExecutable());
    QCOMPARE(le(pasta.filePath(QStringLiteral("quarela.ant"))), QByteArray("programa antigo"));
    QCOMPARE(le(pasta.filePath(QStringLiteral("leiame.txt"))), QByteArray("novo"));
    QCOMPARE(le(pasta.filePath(QStringLiteral("traducoes/pt_BR.qm"))), QByteArray(5000, 'q'));
    // Nothing besides the archive's content and quarela.ant: no work folder, journal or lock
    // remains.
    QCOMPARE(conteudo(pasta.path()), (QStringList{"leiame.txt", "quarela", "quarela.ant", "traducoes/"}));
  }

  void arquivoRecusadoNaoTocaEmNada_data() {
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("motivo");
    const EntradaZipTeste programa{QStringLiteral("quarela"), "programa novo"};
    // Each row adds one bad entry beside a valid program and version file.
    const auto com = [&programa](const EntradaZipTeste &outra) { return montaZip(comVersao({programa, outra})); };
    QTest::newRow("..") << com({QStringLiteral("../fora.txt"), "x"}) << "sairia da pasta";
    QTest::newRow("no meio") << com({QStringLiteral("a/../../fora.txt"), "x"}) << "sairia da pasta";
    QTest::newRow("absoluto") << com({QStringLiteral("/etc/fora"), "x"}) << "sairia da pasta";
    QTest::newRow("barra invertida") << com({QStringLiteral("..\\fora"), "x"}) << "sairia da pasta";
    QTest::newRow("atalho") << com({QStringLiteral("atalho"), "/etc/passwd", false, 0120777}) << "atalho";
    QTest::newRow("sem o programa") << montaZip(comVersao({{QStringLiteral("leiame.txt"), "x"}}))
                                    << "não contém o programa quarela";
    QByteArray danificado = com({QStringLiteral("leiame.txt"), "novo", false});
    // Changes one byte of the stored, uncompressed entry after its CRC was computed, so only the
    // checksum can notice.
    danificado[danificado.indexOf("novo")] = 'N';
    QTest::newRow("CRC") << danificado << "danificado";
    // 40 bytes is the 30-byte local header plus the 7-byte name and 3 bytes of data.
    QTest::newRow("cortado") << montaZip({programa}).left(40) << "danificado";
    QTest::newRow("não é ZIP") << QByteArray("<html>erro</html>") << "danificado";
    // The version comes from the signed archive, never from the site's versao.txt.
    QTest::newRow("sem versão") << montaZip({programa}) << "não informa a sua versão (versao.txt)";
    QTest::newRow("mesma versão") << montaZip(comVersao({programa}, "5.2.2.0"))
                                  << "é da versão 5.2.2.0, que não é mais nova que a versão em uso (5.2.2.0)";
    QTest::newRow("mais antiga") << montaZip(comVersao({programa}, "5.1.9.9\n"))
                                 << "é da versão 5.1.9.9, que não é mais nova";
    QTest::newRow("versão vazia") << montaZip(comVersao({programa}, "")) << "é da versão (vazia)";
    // The names the update itself uses.
    QTest::newRow("quarela.ant") << com({QStringLiteral("quarela.ant"), "x"})
                                 << "nome reservado à própria atualização: quarela.ant";
    QTest::newRow("pasta de trabalho") << com({QStringLiteral(".atualizacao-abc/novos/quarela"), "x"})
                                       << "nome reservado à própria atualização: .atualizacao-abc/novos/quarela";
    QTest::newRow("registro") << com({QStringLiteral(".atualizacao.diario"), "{}"})
                              << "nome reservado à própria atualização: .atualizacao.diario";
    QTest::newRow("nome repetido")
        << montaZip(comVersao({programa, {QStringLiteral("leiame.txt"), "1"}, {QStringLiteral("leiame.txt"), "2"}}))
        << "contém o nome leiame.txt mais de uma vez";
  }
  void arquivoRecusadoNaoTocaEmNada() {
    QFETCH(QByteArray, zip);
    QFETCH(QString, motivo);
    QTemporaryDir base;
    const QString pasta = base.filePath(QStringLiteral("programa"));
    const QString exe = pasta + QStringLiteral("/quarela");
    QVERIFY(grava(exe, "programa antigo"));
    QVERIFY(grava(pasta + QStringLiteral("/leiame.txt"), "antigo"));
    QString erro;
    QVERIFY(!instalaAtualizacao(zip, QStringLiteral("5.2.2.0"), pasta, exe, &erro));
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    // The folder holds exactly what it held, so nothing was extracted, staged or removed.
    QCOMPARE(conteudo(pasta), (QStringList{"leiame.txt", "quarela"}));
    QCOMPARE(le(exe), QByteArray("programa antigo"));
    // The parent holds only programa/, so no ../fora.txt or staging folder appeared beside it.
    QCOMPARE(conteudo(base.path()), QStringList{"programa/"});
  }

  void trocaQueFalhaPoeTudoDeVolta() {
    QTemporaryDir pasta;
    const QString exe = pasta.filePath(QStringLiteral("quarela"));
    QVERIFY(grava(exe, "programa antigo"));
    QVERIFY(grava(pasta.filePath(QStringLiteral("leiame.txt")), "antigo"));
    // "dados" is a file where the archive wants a folder: the swap fails after the first files moved.
    QVERIFY(grava(pasta.filePath(QStringLiteral("dados")), "um arquivo"));
    const QByteArray zip = montaZip(comVersao({{QStringLiteral("quarela"), "programa novo"},
                                               {QStringLiteral("leiame.txt"), "novo"},
                                               {QStringLiteral("dados/tabela.csv"), "1;2"}}));
    QString erro;
    QVERIFY(!instalaAtualizacao(zip, QStringLiteral("5.2.2.0"), pasta.path(), exe, &erro));
    QVERIFY2(erro.contains(QStringLiteral("há um arquivo com o nome da pasta")), qPrintable(erro));
    QCOMPARE(le(exe), QByteArray("programa antigo"));
    QCOMPARE(le(pasta.filePath(QStringLiteral("leiame.txt"))), QByteArray("antigo"));
    QCOMPARE(conteudo(pasta.path()), (QStringList{"dados", "leiame.txt", "quarela"}));
  }

  // A link to a folder outside, already in the program's folder, on the way of an entry: nothing is written
  // through it, and the message names the link.
  void atalhoNoCaminhoRecusado_data() {
    QTest::addColumn<QString>("atalho");  // made in the program's folder, pointing to the folder outside
    QTest::addColumn<QString>("entrada"); // the archive's entry
    QTest::newRow("subpasta") << "plugins"
                              << "plugins/fora.so";
    QTest::newRow("mais fundo") << "lib/plugins"
                                << "lib/plugins/sub/fora.so";
    QTest::newRow("a própria pasta da entrada") << "plugins"
                                                << "plugins/";
  }
  void atalhoNoCaminhoRecusado() {
    QFETCH(QString, atalho);
    QFETCH(QString, entrada);
    QTemporaryDir base;
    const QString pasta = base.filePath(QStringLiteral("programa"));
    const QString fora = base.filePath(QStringLiteral("fora"));
    QVERIFY(grava(pasta + QStringLiteral("/quarela"), "programa antigo"));
    QVERIFY(QDir().mkpath(fora));
    // Creates the link's parent, e.g. lib for lib/plugins.
    QVERIFY(QDir().mkpath(QFileInfo(pasta + u'/' + atalho).path()));
    QVERIFY(QFile::link(fora, pasta + u'/' + atalho));
    // Snapshot of the whole base, the outside folder included, to prove nothing was written
    // through the link.
    const QMap<QString, QByteArray> antes = arvore(base.path());
    const QByteArray zip = montaZip(comVersao(
        {{QStringLiteral("quarela"), "programa novo"}, {entrada, entrada.endsWith(u'/') ? QByteArray() : "x"}}));
    QString erro;
    QVERIFY(!instalaAtualizacao(zip, QStringLiteral("5.2.2.0"), pasta, pasta + QStringLiteral("/quarela"), &erro));
    // The message shows the entry without its trailing '/', so "plugins/" appears as
    // ".../plugins".
    QCOMPARE(erro, QStringLiteral("Não foi possível gravar %1/%2: a pasta %1/%3 é um atalho para outro lugar")
                       .arg(pasta, entrada.endsWith(u'/') ? entrada.chopped(1) : entrada, atalho));
    QCOMPARE(arvore(base.path()), antes);
  }

  // The installation killed at each of its renames, links and removals (strace's fault injection): after the
  // recovery every start runs, the folder holds the old program or the new one, each whole, and nothing else;
  // and an update run over a stopped one finishes it.
  void instalacaoMortaEmCadaPasso() {
    QProcess sonda;
    // The test runs only where strace can trace a process; otherwise it is skipped.
    sonda.start(QStringLiteral("strace"), {QStringLiteral("-qq"), QStringLiteral("true")});
    if (!sonda.waitForFinished() || sonda.exitStatus() != QProcess::NormalExit || sonda.exitCode() != 0)
      QSKIP("strace não pode acompanhar processos nesta máquina");
    QTemporaryDir base;
    const QString pasta = base.filePath(QStringLiteral("programa"));
    const QString zip = base.filePath(QStringLiteral("Quarela.zip"));
    // Written to a file because the helper program reads the archive from its first argument.
    QVERIFY(grava(zip, montaZip(comVersao({{QStringLiteral("quarela"), "programa novo", true, 0100755},
                                           {QStringLiteral("leiame.txt"), "novo"},
                                           {QStringLiteral("lib/libquarela.so"), "biblioteca nova"},
                                           {QStringLiteral("lib/libextra.so"), "extra"},
                                           {QStringLiteral("traducoes/pt_BR.qm"), "qm"}}))));
    const QMap<QString, QByteArray> antes{{"quarela", "programa antigo"},
                                          {"quarela.ant", "mais antigo ainda"},
                                          {"leiame.txt", "antigo"},
                                          {"lib", "/"},
                                          {"lib/libquarela.so", "biblioteca antiga"}};
    const QMap<QString, QByteArray> depois{{"quarela", "programa novo"},
                                           {"quarela.ant", "programa antigo"},
                                           {"leiame.txt", "novo"},
                                           {"lib", "/"},
                                           {"lib/libquarela.so", "biblioteca nova"},
                                           {"lib/libextra.so", "extra"},
                                           {"traducoes", "/"},
                                           {"traducoes/pt_BR.qm", "qm"}};
    // Rebuilds the old folder from nothing before each run; "/" markers are skipped because grava
    // creates the parent folders.
    const auto poeAntes = [&] {
      QDir(pasta).removeRecursively();
      for (auto i = antes.cbegin(); i != antes.cend(); ++i)
        if (i.value() != "/")
          QVERIFY(grava(pasta + u'/' + i.key(), i.value()));
    };
    // Runs the helper under strace -f so its child processes are traced too; strace's trace and
    // the helper's errors both arrive on standard error, which is returned.
    const auto instala = [&](const QStringList &opcoes) {
      QProcess processo;
      processo.setProgram(QStringLiteral("strace"));
      processo.setArguments(QStringList{QStringLiteral("-f"), QStringLiteral("-qq")} + opcoes +
                            QStringList{QStringLiteral(INSTALA_ATUALIZACAO_TESTE), zip, QStringLiteral("5.2.2.0"),
                                        pasta, pasta + QStringLiteral("/quarela")});
      processo.start();
      processo.waitForFinished(60000);
      return QString::fromUtf8(processo.readAllStandardError());
    };

    // The calls of a whole run, by kind.
    const QStringList chamadas{"rename", "renameat", "renameat2", "link",  "linkat",
                               "unlink", "unlinkat", "rmdir",     "mkdir", "mkdirat"};
    poeAntes();
    // A full run traced for these calls only, to count how many of each happen.
    const QString traco = instala({QStringLiteral("-e"), QStringLiteral("trace=") + chamadas.join(u',')});
    QCOMPARE(arvore(pasta), depois);
    QMap<QString, int> vezes;
    // Matches "name(" at the start of a line, allowing the "[pid N] " prefix that strace -f adds.
    static const QRegularExpression chamada(QStringLiteral("^(?:\\[pid +\\d+\\] )?([a-z0-9]+)\\("));
    for (const QString &linha : traco.split(u'\n'))
      if (const auto achada = chamada.match(linha); achada.hasMatch() && chamadas.contains(achada.captured(1)))
        ++vezes[achada.captured(1)];
    // Both rename forms together must number at least five, so an empty or unreadable trace fails
    // here rather than giving a loop with nothing to do.
    QVERIFY2(vezes.value(QStringLiteral("rename")) + vezes.value(QStringLiteral("renameat2")) >= 5, qPrintable(traco));

    int comoAntes = 0;
    int comoDepois = 0;
    // Every call kind and every occurrence n gets its own run, killed at the nth call of that
    // kind.
    for (auto tipo = vezes.cbegin(); tipo != vezes.cend(); ++tipo) {
      for (int n = 1; n <= tipo.value(); ++n) {
        // For example "rename:signal=KILL:when=3" kills the process at its third rename.
        const QString momento = QStringLiteral("%1:signal=KILL:when=%2").arg(tipo.key()).arg(n);
        poeAntes();
        instala({QStringLiteral("-e"), QStringLiteral("trace=") + tipo.key(), QStringLiteral("-e"),
                 QStringLiteral("inject=") + momento});
        QString erro;
        // Recovery, as at the next start, must succeed and leave exactly the old tree or the new
        // one.
        QVERIFY2(recuperaAtualizacao(pasta, &erro), qPrintable(momento + u' ' + erro));
        const QMap<QString, QByteArray> agora = arvore(pasta);
        if (agora == antes)
          ++comoAntes;
        else if (agora == depois)
          ++comoDepois;
        else
          QFAIL(qPrintable(momento + QStringLiteral(": ") + agora.keys().join(u' ')));
      }
    }
    // Both outcomes must occur, so the kills landed on both sides of the point where the new
    // program takes over.
    QVERIFY(comoAntes > 0 && comoDepois > 0);

    // A rename that fails (the disk's error injected) puts everything back at once, saying which file; only a
    // failure after the program file is new leaves the journal, and the next start completes that swap. A hard
    // link that fails is replaced by a copy.
    int desfeitas = 0;
    for (const QString &tipo : {QStringLiteral("rename"), QStringLiteral("link")}) {
      for (int n = 1; n <= vezes.value(tipo); ++n) {
        // With EIO the call fails instead of killing, so the installer reports the error and exits
        // on its own.
        const QString momento = QStringLiteral("%1:error=EIO:when=%2").arg(tipo).arg(n);
        poeAntes();
        const QString saida = instala({QStringLiteral("-e"), QStringLiteral("trace=") + tipo, QStringLiteral("-e"),
                                       QStringLiteral("inject=") + momento});
        // The install still ends with the complete new tree.
        if (tipo == u"link") {
          QVERIFY2(arvore(pasta) == depois, qPrintable(momento + saida));
          continue;
        }
        QVERIFY2(saida.contains(QStringLiteral("Não foi possível gravar ") + pasta), qPrintable(momento + saida));
        if (arvore(pasta) == antes) {
          ++desfeitas;
          continue;
        }
        QString erro;
        QVERIFY2(recuperaAtualizacao(pasta, &erro), qPrintable(momento + u' ' + erro));
        QVERIFY2(arvore(pasta) == depois, qPrintable(momento + QStringLiteral(": ") + arvore(pasta).keys().join(u' ')));
      }
    }
    // Exactly one rename failure is not rolled back at once; with 6 renames, 5 runs end in the old
    // tree and one needs the recovery.
    QCOMPARE(desfeitas, vezes.value(QStringLiteral("rename")) - 1);

    // Killed at the hard link that keeps the old library, then updated again: the second update undoes the first
    // one's swap and installs.
    poeAntes();
    // when=2 kills at the second link call.
    instala({QStringLiteral("-e"), QStringLiteral("trace=link"), QStringLiteral("-e"),
             QStringLiteral("inject=link:signal=KILL:when=2")});
    // The killed run left its journal behind.
    QVERIFY(QFileInfo::exists(pasta + QStringLiteral("/.atualizacao.diario")));
    QString erro;
    // No recovery call first: installing over the stopped state is enough to reach the new tree.
    QVERIFY2(instalaAtualizacao(le(zip), QStringLiteral("5.2.2.0"), pasta, pasta + QStringLiteral("/quarela"), &erro),
             qPrintable(erro));
    QCOMPARE(arvore(pasta), depois);
  }

  // The start's recovery with no update stopped touches nothing; with one running in another process (its lock
  // held) it leaves it alone, and a second update is refused; a damaged journal is reported and kept.
  void recuperacaoSemSobrasComOutraEmAndamentoOuDanificada() {
    QTemporaryDir pasta;
    QVERIFY(grava(pasta.filePath(QStringLiteral("quarela")), "programa"));
    QString erro;
    // With no journal or work folder the recovery succeeds and changes nothing.
    QVERIFY(recuperaAtualizacao(pasta.path(), &erro));
    QCOMPARE(conteudo(pasta.path()), QStringList{"quarela"});

    QVERIFY(grava(pasta.filePath(QStringLiteral(".atualizacao-abc/novos/quarela")), "programa novo"));
    // A journal whose work folder points outside the program folder.
    QVERIFY(grava(pasta.filePath(QStringLiteral(".atualizacao.diario")), "{\"trabalho\":\"../x\"}"));
    {
      // Holding the lock file makes this process look like another update in progress.
      QLockFile outra(pasta.filePath(QStringLiteral(".atualizacao.trava")));
      QVERIFY(outra.tryLock(0));
      // While the lock is held the recovery returns true and leaves every item in place, the lock
      // included.
      QVERIFY(recuperaAtualizacao(pasta.path(), &erro));
      QCOMPARE(conteudo(pasta.path()),
               (QStringList{".atualizacao-abc/", ".atualizacao.diario", ".atualizacao.trava", "quarela"}));
      QVERIFY(!instalaAtualizacao(montaZip(comVersao({{QStringLiteral("quarela"), "programa novo"}})),
                                  QStringLiteral("5.2.2.0"), pasta.path(), pasta.filePath(QStringLiteral("quarela")),
                                  &erro));
      QCOMPARE(erro, QStringLiteral("Outra atualização do programa está em andamento na pasta %1.").arg(pasta.path()));
    }
    // With the lock released the journal is read and reported as damaged.
    QVERIFY(!recuperaAtualizacao(pasta.path(), &erro));
    QVERIFY2(erro.startsWith(QStringLiteral("O registro da atualização interrompida (%1/.atualizacao.diario) está "
                                            "danificado")
                                 .arg(pasta.path())),
             qPrintable(erro));
    // The damaged journal and the work folder are kept; only the released lock file is gone.
    QCOMPARE(conteudo(pasta.path()), (QStringList{".atualizacao-abc/", ".atualizacao.diario", "quarela"}));
    QCOMPARE(le(pasta.filePath(QStringLiteral("quarela"))), QByteArray("programa"));
  }

  // What an earlier version's update left when killed (no journal; a replaced library moved into
  // ".atualizacao-…/.anteriores" and its new file not yet in place): the start gives the empty name its file back
  // and removes the rest.
  void sobraDeVersaoAnteriorDevolveOArquivo() {
    QTemporaryDir pasta;
    QVERIFY(grava(pasta.filePath(QStringLiteral("quarela")), "programa novo"));
    QVERIFY(grava(pasta.filePath(QStringLiteral("quarela.ant")), "programa antigo"));
    QVERIFY(grava(pasta.filePath(QStringLiteral("leiame.txt")), "novo"));
    QVERIFY(grava(pasta.filePath(QStringLiteral(".atualizacao-Ab12Cd/.anteriores/leiame.txt")), "antigo"));
    QVERIFY(grava(pasta.filePath(QStringLiteral(".atualizacao-Ab12Cd/.anteriores/lib/libquarela.so")), "antiga"));
    QVERIFY(grava(pasta.filePath(QStringLiteral(".atualizacao-Ab12Cd/lib/libquarela.so")), "nova"));
    // A half-downloaded archive beside them is removed as well.
    QVERIFY(grava(pasta.filePath(QStringLiteral(".atualizacao-XyZ987.zip")), "baixado pela metade"));
    QString erro;
    QVERIFY2(recuperaAtualizacao(pasta.path(), &erro), qPrintable(erro));
    QCOMPARE(arvore(pasta.path()), (QMap<QString, QByteArray>{{"quarela", "programa novo"},
                                                              {"quarela.ant", "programa antigo"},
                                                              {"leiame.txt", "novo"},
                                                              {"lib", "/"},
                                                              {"lib/libquarela.so", "antiga"}}));
  }

  // The archive's body goes to the file as it arrives and stops at the largest size; a server that stops sending
  // ends the transfer after the time without data.
  void transferenciaSemFimOuParada() {
    ServidorHttpsTeste servidor;
    servidor.publicaSemFim("/sem-fim");
    servidor.publicaParado("/parado", QByteArray(1000, 'p'));
    // One pass per server behaviour; both must end in failure.
    for (const bool semFim : {true, false}) {
      QTemporaryFile destino;
      QVERIFY(destino.open());
      TransferenciaAtualizacao transferencia;
      // 1000 ms without data ends the transfer.
      transferencia.defineTempoSemDados(1000);
      QSignalSpy terminou(&transferencia, &TransferenciaAtualizacao::terminou);
      // 8 MiB cap; the endless body must pass it.
      constexpr qint64 Maximo = 8 * 1024 * 1024;
      transferencia.inicia(QUrl(servidor.endereco() + (semFim ? "/sem-fim" : "/parado")), Maximo, &destino);
      QVERIFY(terminou.wait(20000));
      QCOMPARE(terminou.first().first().toBool(), false);
      // On failure no data is kept in memory.
      QVERIFY(transferencia.dados().isEmpty());
      if (semFim) {
        QCOMPARE(transferencia.erro(), QStringLiteral("O arquivo é grande demais."));
        // More than 4 MiB and at most 8 MiB reached the file, so the body was written as it came
        // and the writing stopped at the cap.
        QVERIFY2(destino.size() > Maximo / 2 && destino.size() <= Maximo, qPrintable(QString::number(destino.size())));
      } else {
        QCOMPARE(transferencia.erro(),
                 QStringLiteral("O site 127.0.0.1 não enviou dados por 1 segundo: a transferência foi interrompida."));
        // The 1000 bytes sent before the stall all reached the file.
        QCOMPARE(destino.size(), 1000);
      }
    }
  }
};

// The whole check against HTTPS servers on this machine: the maker's site and the mirror.
class TesteProcuraNovaVersao : public QObject {
  Q_OBJECT

  std::unique_ptr<BancoTeste> banco;
  // Stand for the maker's site and the mirror, each with its own certificate trusted by this
  // process.
  std::unique_ptr<ServidorHttpsTeste> site;
  std::unique_ptr<ServidorHttpsTeste> espelho;
  std::unique_ptr<QTemporaryDir> programa;
  // A fresh Ed25519 pair per init; parametros gives its public half to the code under test instead
  // of the built-in key.
  ParDeChaves chaves;
  QByteArray zip;

  ParametrosAtualizacao parametros(int cliente = 0) {
    ParametrosAtualizacao p;
    p.site = site->endereco();
    p.espelho = espelho->endereco();
    p.clienteID = cliente;
    p.versaoPrograma = QStringLiteral("5.2.2.0");
    p.chavePublicaPem = chaves.publicaPem;
    p.pastaPrograma = programa->path();
    p.executavel = programa->filePath(QStringLiteral("quarela"));
    return p;
  }
  void publica(ServidorHttpsTeste &servidor, const QByteArray &arquivo, const QByteArray &assinatura) {
    // The paths urlDownload and urlAssinatura produce for these hosts.
    servidor.publica("/pub/quarela/Quarela.zip", arquivo);
    servidor.publica("/pub/quarela/Quarela.zip.sig", assinatura);
  }
  // The tests expect today plus 25 days after a check that reached the site, and the 2020-01-01
  // set in init when none did.
  QString dataSite() { return banco->valor(QStringLiteral("SELECT DataSite FROM Parametros")).toString(); }
  QString daquiA25Dias() const { return QDate::currentDate().addDays(25).toString(Qt::ISODate); }

private slots:
  void init() {
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->ok());
    // A past date, so any change made by the check is visible.
    QVERIFY(banco->executa(QStringLiteral("UPDATE Parametros SET DataSite = '2020-01-01'")));
    site = std::make_unique<ServidorHttpsTeste>();
    espelho = std::make_unique<ServidorHttpsTeste>();
    programa = std::make_unique<QTemporaryDir>();
    QVERIFY(grava(programa->filePath(QStringLiteral("quarela")), "programa antigo"));
    chaves = geraChaves();
    zip = montaZip(comVersao({{QStringLiteral("quarela"), "programa novo", true, 0100755}}));
    site->publica("/pub/quarela/versao.txt", "5.2.3.0\r\n");
    // Both hosts serve the same signed archive, so either can be asked for it.
    publica(*site, zip, assina(zip, chaves.privadaPem));
    publica(*espelho, zip, assina(zip, chaves.privadaPem));
  }

  void novaVersaoAceitaBaixaDoHostDoCliente() {
    for (const int cliente : {8, 7}) {
      // Called again so each customer gets fresh servers, folder and database.
      init();
      RespostasTeste respostas;
      respostas.responde(BotaoSim);
      int gravados = 0;
      // Counts the callback, expected exactly once for an installed update.
      const auto resultado = ProcuraNovaVersao(parametros(cliente), false, banco->banco(), [&] { ++gravados; });
      QVERIFY2(resultado == ResultadoAtualizacao::Instalada, qPrintable(respostas.textos().join(u'|')));
      QCOMPARE(respostas.textos(), QStringList{"Existe uma nova versão disponível. Deseja atualizar agora?"});
      QCOMPARE(le(programa->filePath(QStringLiteral("quarela"))), QByteArray("programa novo"));
      QCOMPARE(le(programa->filePath(QStringLiteral("quarela.ant"))), QByteArray("programa antigo"));
      QCOMPARE(conteudo(programa->path()), (QStringList{"quarela", "quarela.ant"}));
      QCOMPARE(dataSite(), daquiA25Dias());
      QCOMPARE(gravados, 1);
      // "versao.txt" always from the site; the archive from the mirror for an odd customer.
      ServidorHttpsTeste &host = cliente % 2 ? *espelho : *site;
      QCOMPARE(site->pedidos().first().alvo, QByteArray("/pub/quarela/versao.txt"));
      // The archive is the second-last request to its host; the last is its signature.
      QCOMPARE(host.pedidos().at(host.pedidos().size() - 2).alvo, QByteArray("/pub/quarela/Quarela.zip"));
      const auto &cabecalhos = host.pedidos().at(host.pedidos().size() - 2).cabecalhos;
      QCOMPARE(cabecalhos.value("user-agent"), QByteArray("Mozilla/5.0 (compatible; Web Update)"));
      QCOMPARE(cabecalhos.value("accept"), QByteArray("text/html, */*"));
      QCOMPARE(cabecalhos.value("accept-charset"), QByteArray("ISO-8859-1"));
      // For 7 the site got only versao.txt; for 8 the mirror got nothing.
      QCOMPARE((cliente % 2 ? *site : *espelho).pedidos().size(), cliente % 2 ? 1 : 0);
    }
  }

  void recusadaOuAtualizadaSoAdiaAChecagem_data() {
    QTest::addColumn<QByteArray>("versaoSite");
    QTest::addColumn<bool>("comMensagens");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<int>("resultado");
    QTest::newRow("recusada") << QByteArray("5.2.3.0") << true
                              << QStringList{"Existe uma nova versão disponível. Deseja atualizar agora?"}
                              << int(ResultadoAtualizacao::Recusada);
    QTest::newRow("igual, pelo menu") << QByteArray("5.2.2.0\n") << true
                                      << QStringList{"A sua versão do Quarela está atualizada!"}
                                      << int(ResultadoAtualizacao::Atualizada);
    QTest::newRow("igual, ao iniciar") << QByteArray("5.2.2.0") << false << QStringList{}
                                       << int(ResultadoAtualizacao::Atualizada);
  }
  void recusadaOuAtualizadaSoAdiaAChecagem() {
    QFETCH(QByteArray, versaoSite);
    QFETCH(bool, comMensagens);
    QFETCH(QStringList, mensagens);
    QFETCH(int, resultado);
    site->publica("/pub/quarela/versao.txt", versaoSite);
    RespostasTeste respostas;
    respostas.responde(BotaoNao);
    // An empty callback, since nothing must be installed.
    QCOMPARE(int(ProcuraNovaVersao(parametros(), comMensagens, banco->banco(), {})), resultado);
    QCOMPARE(respostas.textos(), mensagens);
    QCOMPARE(dataSite(), daquiA25Dias());
    // Only versao.txt was requested.
    QCOMPARE(site->pedidos().size(), 1); // nothing downloaded
    QCOMPARE(le(programa->filePath(QStringLiteral("quarela"))), QByteArray("programa antigo"));
  }

  void programaDoSistemaSoAvisa() {
    // A program folder this user cannot write (here: a path that is no folder, as root writes anywhere).
    ParametrosAtualizacao p = parametros();
    p.pastaPrograma = p.executavel;
    RespostasTeste respostas;
    // PeloSistema: one message points to the package manager, nothing is downloaded and the date
    // still moves.
    QCOMPARE(int(ProcuraNovaVersao(p, false, banco->banco(), {})), int(ResultadoAtualizacao::PeloSistema));
    QCOMPARE(respostas.mensagens().size(), 1);
    QVERIFY(respostas.textos().first().startsWith(
        QStringLiteral("Existe uma nova versão do Quarela disponível (5.2.3.0)")));
    QVERIFY(respostas.textos().first().contains(QStringLiteral("gerenciador de pacotes")));
    QCOMPARE(site->pedidos().size(), 1);
    QCOMPARE(le(p.executavel), QByteArray("programa antigo"));
    QCOMPARE(dataSite(), daquiA25Dias());
  }

  void falhasNaoSubstituemNada_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("assinatura de outra chave") << "outra chave"
                                               << "A assinatura do arquivo da atualização não confere.";
    QTest::newRow("arquivo alterado") << "alterado"
                                      << "A assinatura do arquivo da atualização não confere.";
    QTest::newRow("sem assinatura") << "sem assinatura"
                                    << "A assinatura do arquivo da atualização não pôde ser baixada";
    QTest::newRow("entrada com ..") << ".."
                                    << "sairia da pasta do programa: ../fora.txt";
    QTest::newRow("arquivo antigo assinado")
        << "antigo"
        << "é da versão 5.2.1.0, que não é mais nova que a versão em uso (5.2.2.0)";
    QTest::newRow("download parado") << "parado"
                                     << "não enviou dados por 1 segundo: a transferência foi interrompida.";
  }
  void falhasNaoSubstituemNada() {
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    ParametrosAtualizacao p = parametros();
    if (caso == u"outra chave") {
      publica(*site, zip, assina(zip, geraChaves().privadaPem));
    } else if (caso == u"alterado") {
      const QByteArray outro = montaZip(comVersao({{QStringLiteral("quarela"), "programa trocado"}}));
      // The genuine archive's signature, served with a different archive.
      publica(*site, outro, assina(zip, chaves.privadaPem));
    } else if (caso == u"sem assinatura") {
      site->publica("/pub/quarela/Quarela.zip.sig", "nada", 404);
    } else if (caso == u"antigo") {
      // A genuine older release, replayed while versao.txt offers 5.2.3.0.
      const QByteArray antigo = montaZip(comVersao({{QStringLiteral("quarela"), "programa velho"}}, "5.2.1.0"));
      publica(*site, antigo, assina(antigo, chaves.privadaPem));
    } else if (caso == u"parado") {
      // Stalls after 100 bytes; one second without data ends the download.
      site->publicaParado("/pub/quarela/Quarela.zip", QByteArray(100, 'z'));
      p.tempoSemDadosMs = 1000;
    } else {
      const QByteArray fora =
          montaZip(comVersao({{QStringLiteral("quarela"), "programa novo"}, {QStringLiteral("../fora.txt"), "x"}}));
      publica(*site, fora, assina(fora, chaves.privadaPem));
    }
    RespostasTeste respostas;
    respostas.responde(BotaoSim);
    // Two messages: the question, answered Sim, and the failure report.
    QCOMPARE(int(ProcuraNovaVersao(p, true, banco->banco(), {})), int(ResultadoAtualizacao::FalhaDownload));
    QCOMPARE(respostas.mensagens().size(), 2);
    QVERIFY2(respostas.textos().last().startsWith(
                 QStringLiteral("Não foi possível atualizar o programa. Nada foi substituído.")),
             qPrintable(respostas.textos().last()));
    QVERIFY2(respostas.textos().last().contains(motivo), qPrintable(respostas.textos().last()));
    QCOMPARE(conteudo(programa->path()), QStringList{"quarela"});
    QCOMPARE(le(programa->filePath(QStringLiteral("quarela"))), QByteArray("programa antigo"));
    // Nothing named fora appears beside the program folder.
    QCOMPARE(conteudo(QFileInfo(programa->path()).path()).filter(QStringLiteral("fora")), QStringList{});
    // A failed download still pushes the next check 25 days ahead.
    QCOMPARE(dataSite(), daquiA25Dias());
  }

  void semConexaoOuSemRespostaDeixaAData() {
    // Listening then closing yields a port that nothing answers on.
    QTcpServer fechado;
    QVERIFY(fechado.listen(QHostAddress::LocalHost));
    const quint16 porta = fechado.serverPort();
    fechado.close();
    // A site that does not answer (a closed port): the start-up check says nothing, the menu's says why nothing
    // happens; neither moves the date.
    for (const bool peloMenu : {false, true}) {
      RespostasTeste respostas;
      ParametrosAtualizacao p = parametros();
      p.site = QStringLiteral("https://127.0.0.1:%1").arg(porta);
      QCOMPARE(int(ProcuraNovaVersao(p, peloMenu, banco->banco(), {})), int(ResultadoAtualizacao::SemConexao));
      // From the menu exactly the inaccessible-site text appears; at start-up nothing is shown.
      QCOMPARE(respostas.textos(), peloMenu ? QStringList{TextoSiteInacessivel(p.site)} : QStringList{});
      if (peloMenu) {
        QVERIFY(
            respostas.textos().first().contains(QStringLiteral("Não foi possível acessar o site https://127.0.0.1")));
        QCOMPARE(respostas.mensagens().first().icone, Icone::Aviso);
      }
    }
    const QString falhou = QStringLiteral("O sistema não conseguiu checar novas versões! Tente novamente mais tarde ou "
                                          "verifique as configurações do Proxy!");
    for (const bool semHttps : {false, true}) {
      RespostasTeste respostas;
      ParametrosAtualizacao p = parametros();
      // A 500 answer for versao.txt, or a 200 answer that is never requested because the address
      // is HTTP.
      site->publica("/pub/quarela/versao.txt", "erro", semHttps ? 200 : 500);
      if (semHttps) // a site given as HTTP is refused before any request
        p.site.replace(QStringLiteral("https:"), QStringLiteral("http:"));
      QCOMPARE(int(ProcuraNovaVersao(p, false, banco->banco(), {})), int(ResultadoAtualizacao::FalhaConsulta));
      QCOMPARE(respostas.textos(), QStringList{falhou});
    }
    // One request in both loops together: only the 500 case reached the server.
    QCOMPARE(site->pedidos().size(), 1);
    // No check completed, so the date stays as init set it.
    QCOMPARE(dataSite(), QStringLiteral("2020-01-01"));
  }
};

// Registers both suites with the test runner.
QUARELA_TESTE(TesteAtualizacao)
QUARELA_TESTE(TesteProcuraNovaVersao)
#include "tst_novaversao.moc"
