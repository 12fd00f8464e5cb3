/*
 * Tests how TdmDados starts: finding or creating the database, choosing the configuration file,
 * asking the user for a folder and refusing. It also covers proxy setup, INI booleans and loading
 * IBPT lines. Each start case builds an Ambiente of three temporary folders, writes the program's
 * configuration if the case needs one, and calls iniciar with a callback for the folder screen and
 * an InterlocutorTeste that records messages. The callback receives the TCaminho being asked for;
 * after returning true, having written a path into the configuration, start-up uses that path. The
 * result tests as bool, and recusa() gives the refusal's message, title, icon and Motivo.
 */
#include "BancoTeste.h"
#include "Construtores.h"
#include "InterlocutorTeste.h"
#include "Testes.h"
#include "core/BancoDados.h"
#include "core/Configuracao.h"
#include "core/Dados.h"
#include "core/Texto.h"
#include "core/Transacao.h"
#include "ibpt/IBPT.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTest>

namespace {
// The file is flushed and closed when f goes out of scope, before the caller reads or opens it.
void escreve(const QString &arquivo, const QByteArray &conteudo) {
  QFile f(arquivo);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(conteudo);
}
} // namespace

class TesteInicio : public QObject {
  Q_OBJECT

  struct Ambiente {
    // Stands for the program's own folder: the configuration files and a database beside the
    // program go here.
    QTemporaryDir programa;
    // Holds a database elsewhere, reached only through a path that a callback writes into the
    // configuration.
    QTemporaryDir outra;
    QTemporaryDir usuario;
    // Not created here; start-up makes it when it must create a new database, and some cases check
    // that it stays absent.
    QString pastaDados = usuario.filePath(QStringLiteral("share/Quarela")); // the user's; empty: none
    // Built anew on each call, so clearing pastaDados changes what every later TdmDados receives.
    Caminhos caminhos() const {
      return {programa.path(), programa.filePath(QStringLiteral("Quarela.conf")),
              programa.filePath(QStringLiteral("velmora.conf")), pastaDados};
    }
    // Opens the configuration again to read what start-up saved; an absent key reads as an empty
    // string.
    QString config(const QString &chave) const {
      return abreIni(caminhos().arquivoConfigPrograma)->value(chave).toString();
    }
  };

  // Puts a Dados.db made by criaBanco into the folder, so start-up finds a usable database there;
  // only success is reported.
  static bool criaEm(const QString &pasta) {
    QString erro;
    return criaBanco(QDir(pasta).filePath(QStringLiteral("Dados.db")), &erro);
  }

private slots:
  void primeiraExecucaoComBancoAoLado() {
    Ambiente amb;
    QVERIFY(criaEm(amb.programa.path()));
    InterlocutorTeste respostas;
    QList<TCaminho> telas;
    // No configuration file exists yet, so start-up must find the Dados.db beside the program by
    // itself and save that folder as Dados/Caminho.
    TdmDados dados(amb.caminhos());
    QVERIFY(dados.iniciar(
        [&](TCaminho modo) {
          telas << modo;
          // Declining the ExePelorio screen does not stop start-up: iniciar still succeeds.
          return false;
        },
        respostas));
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(dados.CaminhoBanco, amb.programa.path());
    QCOMPARE(amb.config(QStringLiteral("Dados/Caminho")), amb.programa.path());
    // Nothing is asked about the database; Pelorio's folder is asked since UtilizaPL defaults to true.
    QCOMPARE(telas, QList<TCaminho>{TCaminho::ExePelorio});
    QVERIFY(dados.conPrincipal.isOpen());
    QCOMPARE(dados.VersaoBanco, 5220);
    // No company is recorded in a fresh database, so CNPJ stays empty, while qrParametros already
    // holds its single row.
    QCOMPARE(dados.CNPJ, QString());
    QCOMPARE(dados.qrParametros.rowCount(), 1);
  }

  void semPelorioNaoPergunta() {
    Ambiente amb;
    QVERIFY(criaEm(amb.programa.path()));
    // UtilizaPL=0 turns off the ExePelorio question, so the callback is never called.
    escreve(amb.caminhos().arquivoConfigPrograma, "[Dados]\nUtilizaPL=0\n");
    int telas = 0;
    InterlocutorTeste respostas;
    TdmDados dados(amb.caminhos());
    QVERIFY(dados.iniciar([&](TCaminho) { return ++telas, false; }, respostas));
    QCOMPARE(telas, 0);
    QCOMPARE(dados.ClienteID, qint16(0));
  }

  void pastaConfiguradaSemBanco() {
    Ambiente amb;
    QVERIFY(criaEm(amb.outra.path()));
    // Caminho names a folder that does not exist, so no database is found there; the callback then
    // writes the folder that has one and returns true.
    escreve(amb.caminhos().arquivoConfigPrograma,
            "[Dados]\nUtilizaPL=0\nCaminho=" + amb.programa.filePath(QStringLiteral("vazia")).toUtf8() + "\n");
    InterlocutorTeste respostas;
    QList<TCaminho> telas;
    TdmDados dados(amb.caminhos());
    QVERIFY(dados.iniciar(
        [&](TCaminho modo) {
          telas << modo;
          auto ini = abreIni(amb.caminhos().arquivoConfigPrograma);
          ini->setValue(QStringLiteral("Dados/Caminho"), amb.outra.path());
          return true;
        },
        respostas));
    // The warning is shown through the interlocutor, with title Aviso and an error icon, and is
    // followed by the BancoSistema screen.
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Informe o caminho onde encontra-se o banco de dados!")});
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Aviso"));
    QCOMPARE(respostas.mensagens().first().icone, Icone::Erro);
    QCOMPARE(telas, QList<TCaminho>{TCaminho::BancoSistema});
    QCOMPARE(dados.CaminhoBanco, amb.outra.path());
    QVERIFY(dados.conPrincipal.isOpen());
    QVERIFY(!QFileInfo::exists(amb.pastaDados)); // a folder that lost its database is not replaced by a new one
  }

  void primeiraExecucaoCriaBancoNaPastaDoUsuario() {
    Ambiente amb;
    // Neither the program folder nor the configuration offers a database and pastaDados is set, so
    // start-up creates one there without asking.
    escreve(amb.caminhos().arquivoConfigPrograma, "[Dados]\nUtilizaPL=0\n");
    InterlocutorTeste respostas;
    const auto inicia = [&](TdmDados &dados) {
      return dados
          .iniciar(
              [](TCaminho) {
                qWarning("nada deveria ser perguntado");
                return false;
              },
              respostas)
          .ok();
    };
    {
      TdmDados dados(amb.caminhos());
      QVERIFY(inicia(dados));
      QCOMPARE(dados.CaminhoBanco, amb.pastaDados);
      QCOMPARE(amb.config(QStringLiteral("Dados/Caminho")), amb.pastaDados);
      // AvisoInicio reports the creation only on the start that made the database; later starts
      // leave it empty.
      QCOMPARE(dados.AvisoInicio, QStringLiteral("Banco de dados criado em ") + amb.pastaDados);
      QCOMPARE(dados.VersaoBanco, 5220);
      // grava returns an empty string on success; this company is what later starts read back as
      // CNPJ.
      QCOMPARE(umaEmpresa(1)
                   .razaoSocial(QStringLiteral("Primeira Ltda"))
                   .cnpj(QStringLiteral("11.444.777/0001-61"))
                   .simplesNacional(false)
                   .grava(dados.conPrincipal),
               QString());
    }
    QVERIFY(QFileInfo(QDir(amb.pastaDados).filePath(QStringLiteral("Dados.db"))).isFile());
    QVERIFY(!QFileInfo::exists(amb.programa.filePath(QStringLiteral("Dados.db"))));
    // The next start finds the same data through Quarela.conf; with that file lost, in the data folder.
    for (bool semConfiguracao : {false, true}) {
      if (semConfiguracao)
        escreve(amb.caminhos().arquivoConfigPrograma, "[Dados]\nUtilizaPL=0\n");
      TdmDados dados(amb.caminhos());
      QVERIFY(inicia(dados));
      QCOMPARE(dados.CaminhoBanco, amb.pastaDados);
      QCOMPARE(dados.AvisoInicio, QString());
      QCOMPARE(dados.CNPJ, QStringLiteral("11.444.777/0001-61"));
      QCOMPARE(amb.config(QStringLiteral("Dados/Caminho")), amb.pastaDados);
    }
    QVERIFY(respostas.mensagens().isEmpty());
  }

  void pastaDoUsuarioInutilizavelPergunta_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("caminho passa por um arquivo") << "arquivo";
    QTest::newRow("Dados.db é uma pasta") << "pasta";
    QTest::newRow("pasta sem permissão de escrita") << "somenteLeitura";
  }
  void pastaDoUsuarioInutilizavelPergunta() {
    QFETCH(QString, caso);
    Ambiente amb;
    QVERIFY(criaEm(amb.outra.path()));
    escreve(amb.caminhos().arquivoConfigPrograma, "[Dados]\nUtilizaPL=0\n");
    if (caso == QLatin1String("arquivo")) {
      // share becomes a plain file, so pastaDados cannot be created beneath it.
      escreve(amb.usuario.filePath(QStringLiteral("share")), "não é uma pasta");
    } else if (caso == QLatin1String("pasta")) {
      // A folder sits where the database file should go.
      QVERIFY(QDir().mkpath(QDir(amb.pastaDados).filePath(QStringLiteral("Dados.db"))));
    } else {
      QVERIFY(QDir().mkpath(amb.pastaDados));
      // The owner can read and enter but not write; a user who can still write skips this row.
      QFile::setPermissions(amb.pastaDados, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
      if (QFileInfo(amb.pastaDados).isWritable())
        QSKIP("este usuário grava em qualquer pasta");
    }
    InterlocutorTeste respostas;
    QList<TCaminho> telas;
    TdmDados dados(amb.caminhos());
    const bool iniciou = dados
                             .iniciar(
                                 [&](TCaminho modo) {
                                   telas << modo;
                                   abreIni(amb.caminhos().arquivoConfigPrograma)
                                       ->setValue(QStringLiteral("Dados/Caminho"), amb.outra.path());
                                   return true;
                                 },
                                 respostas)
                             .ok();
    // Write permission is restored before any check, so QTemporaryDir can remove the folder even
    // if a QVERIFY below fails.
    QFile::setPermissions(amb.pastaDados, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(iniciou);
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Informe o caminho onde encontra-se o banco de dados!")});
    QCOMPARE(telas, QList<TCaminho>{TCaminho::BancoSistema});
    // Every unusable case falls back to asking; the callback's folder is used, and AvisoInicio
    // stays empty because nothing was created.
    QCOMPARE(dados.CaminhoBanco, amb.outra.path());
    QCOMPARE(dados.AvisoInicio, QString());
  }

  // Quarela.conf beside the program is used when it is there; otherwise the one of the user's configuration folder.
  void arquivoDeConfiguracao() {
    // Runs against the real application and user folders, so it requires that no Quarela.conf sits
    // beside the test binary at the start.
    const QString aoLado = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quarela.conf"));
    QVERIFY(!QFileInfo::exists(aoLado));
    const QString doUsuario = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                  .filePath(QStringLiteral("Quarela/Quarela.conf"));
    // With no file beside the program, the path in the user's generic configuration folder is
    // chosen.
    QCOMPARE(ArquivoConfigPrograma(), doUsuario);
    QVERIFY(QFileInfo(doUsuario).dir().exists()); // created, so that the file can be written
    // Removes the file beside the program even when a later check fails, so the check at the top
    // holds on the next run.
    const auto remove = qScopeGuard([&] { QFile::remove(aoLado); });
    escreve(aoLado, "[Dados]\nUtilizaPL=0\n");
    QCOMPARE(ArquivoConfigPrograma(), aoLado);
  }

  void cancelarATelaEncerra() {
    Ambiente amb; // no database anywhere, no configuration and no data folder of the user
    // With no user data folder, start-up has nowhere to create a database and must ask.
    amb.pastaDados.clear();
    InterlocutorTeste respostas;
    TdmDados dados(amb.caminhos());
    const auto inicio = dados.iniciar([](TCaminho) { return false; }, respostas);
    QVERIFY(!inicio);
    QCOMPARE(inicio.recusa().motivo, Motivo::Cancelado); // nothing more to show: the program just ends
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Informe o caminho onde encontra-se o banco de dados!")});
    QVERIFY(!dados.conPrincipal.isOpen());
  }

  void bancoDanificado() {
    Ambiente amb;
    // 8192 bytes with no SQLite header where start-up looks first; opening fails, and no new
    // database replaces the file.
    escreve(amb.programa.filePath(QStringLiteral("Dados.db")), QByteArray(8192, '\x5A'));
    InterlocutorTeste respostas;
    TdmDados dados(amb.caminhos());
    const auto inicio = dados.iniciar([](TCaminho) { return false; }, respostas);
    QVERIFY(!inicio);
    QVERIFY(respostas.mensagens().isEmpty()); // the refusal is the caller's to show
    QVERIFY2(inicio.recusa().mensagem.contains(QStringLiteral("not a database")), qPrintable(inicio.recusa().mensagem));
    QCOMPARE(inicio.recusa().titulo, QStringLiteral("Erro"));
    QCOMPARE(inicio.recusa().icone, Icone::Erro);
    // Motivo::Banco tells this refusal apart from a user's cancel.
    QCOMPARE(inicio.recusa().motivo, Motivo::Banco);
  }

  void empresasEImpressoras() {
    InterlocutorTeste respostas;
    Ambiente amb;
    QVERIFY(criaEm(amb.programa.path()));
    escreve(amb.caminhos().arquivoConfigPrograma, "[Dados]\nUtilizaPL=0\n");
    {
      // This start runs in its own scope and is destroyed, so the second TdmDados loads the
      // recorded companies and ECF fresh from the file.
      TdmDados preparo(amb.caminhos());
      QVERIFY(preparo.iniciar([](TCaminho) { return false; }, respostas));
      QCOMPARE(umaEmpresa(2)
                   .razaoSocial(QStringLiteral("Zeta Ltda"))
                   .municipio(2704302)
                   .cnpj(QStringLiteral("11.444.777/0001-61"))
                   .endereco(QStringLiteral("Rua A"), 10, QStringLiteral("Centro"))
                   .cep(QStringLiteral("57000-000"))
                   .simplesNacional(false)
                   .grava(preparo.conPrincipal),
               QString());
      QCOMPARE(umaEmpresa(5).razaoSocial(QStringLiteral("alfa ME")).simplesNacional(false).grava(preparo.conPrincipal),
               QString());
      QCOMPARE(umECF(2, 1).serie(QStringLiteral("BE01")).modoOperacao(QStringLiteral("T")).grava(preparo.conPrincipal),
               QString());
    }
    TdmDados dados(amb.caminhos());
    QVERIFY(dados.iniciar([](TCaminho) { return false; }, respostas));
    QCOMPARE(dados.CNPJ, QStringLiteral("11.444.777/0001-61")); // the first company by code
    QCOMPARE(dados.qrPesqEmpresa.rowCount(), 2);
    // Sorted by name without regard to case.
    QCOMPARE(dados.qrPesqEmpresa.record(0).value(QStringLiteral("RazaoSocial")).toString(), QStringLiteral("alfa ME"));
    // Linha1 joins street, number and district; Linha2 joins the municipality's name and state
    // with the CEP.
    QCOMPARE(dados.qrPesqEmpresa.record(1).value(QStringLiteral("Linha1")).toString(),
             QStringLiteral("Rua A, 10 - Centro"));
    QCOMPARE(dados.qrPesqEmpresa.record(1).value(QStringLiteral("Linha2")).toString(),
             QString::fromUtf8("Maceió/AL - CEP 57000-000"));
    // alfa ME has no address, so Linha1 is NULL rather than an empty string.
    QVERIFY(dados.qrPesqEmpresa.record(0).value(QStringLiteral("Linha1")).isNull());
    QCOMPARE(dados.qrPesqECFsEmpresa.rowCount(), 0);
    // posicionaEmpresa takes a row of the name-sorted list: row 1 is Zeta Ltda, and only after
    // this call is its ECF listed.
    dados.posicionaEmpresa(1);
    QCOMPARE(dados.qrPesqECFsEmpresa.rowCount(), 1);
    QCOMPARE(dados.qrPesqECFsEmpresa.record(0).value(QStringLiteral("Descricao")).toString(),
             QStringLiteral("BEMATECH - MP-2100 TH FI - BE01"));
    QCOMPARE(dados.qrPesqECFsEmpresa.record(0).value(QStringLiteral("ModoOperacao")).toString(), QStringLiteral("T"));

    // atualizaListas reloads the lookup lists, filling cities and STs from the database while
    // keeping the current company.
    dados.atualizaListas();
    QCOMPARE(dados.qrPesqCidades.rowCount(), 5570);
    QCOMPARE(dados.qrPesqECFsEmpresa.rowCount(), 1); // the current company is kept
    QVERIFY(dados.qrPesqSTs.record(0).value(QStringLiteral("STDesc")).toString().startsWith(QStringLiteral("000 - ")));

    // Closing empties the queries, and opening again refills them from the same file.
    QVERIFY(dados.AbreFechaBanco(false));
    QVERIFY(!dados.conPrincipal.isOpen());
    QCOMPARE(dados.qrPesqEmpresa.rowCount(), 0);
    QVERIFY(dados.AbreFechaBanco(true));
    QCOMPARE(dados.qrPesqEmpresa.rowCount(), 2);
    QCOMPARE(dados.qrParametros.rowCount(), 1);
  }

  void proxy() {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("velmora.conf"));
    {
      auto ini = abreIni(arquivo);
      ini->setValue(QStringLiteral("Proxy/Servidor"), QStringLiteral("proxy.local"));
      ini->setValue(QStringLiteral("Proxy/Porta"), QStringLiteral("3128"));
      // User and password are stored through CodificaTexto, and ConfiguraProxy must turn them back
      // into plain text.
      ini->setValue(QStringLiteral("Proxy/Usuario"), CodificaTexto(QStringLiteral("joao")));
      ini->setValue(QStringLiteral("Proxy/Senha"), CodificaTexto(QStringLiteral("s3cr3t!")));
    }
    ConfiguraProxy(arquivo);
    // ConfiguraProxy also clears group and other read permission on the file.
    QCOMPARE(QFile::permissions(arquivo) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    auto proxy = QNetworkProxy::applicationProxy();
    QCOMPARE(proxy.type(), QNetworkProxy::HttpProxy);
    QCOMPARE(proxy.hostName(), QStringLiteral("proxy.local"));
    QCOMPARE(proxy.port(), quint16(3128));
    QCOMPARE(proxy.user(), QStringLiteral("joao"));
    QCOMPARE(proxy.password(), QStringLiteral("s3cr3t!"));
    // An empty server switches the proxy set earlier off again.
    abreIni(arquivo)->setValue(QStringLiteral("Proxy/Servidor"), QString());
    ConfiguraProxy(arquivo);
    proxy = QNetworkProxy::applicationProxy();
    // Back to NoProxy, with the earlier user dropped as well.
    QCOMPARE(proxy.type(), QNetworkProxy::NoProxy);
    QCOMPARE(proxy.user(), QString());
  }

  void booleanosDoIni() {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("x.conf"));
    escreve(arquivo, "[Dados]\nUm=1\nDois=2\nZero=0\nPalavra=sim\nVazio=\n");
    const auto ini = abreIni(arquivo);
    // Any nonzero integer reads as true, and a non-number or an empty value as false; the Ajuste
    // default is used only when the key is absent.
    QVERIFY(leBooleano(*ini, Ajuste{"Dados/Um", "0"}));
    QVERIFY(leBooleano(*ini, Ajuste{"Dados/Dois", "0"}));
    QVERIFY(!leBooleano(*ini, Ajuste{"Dados/Zero", "1"}));
    QVERIFY(!leBooleano(*ini, Ajuste{"Dados/Palavra", "1"}));
    QVERIFY(!leBooleano(*ini, Ajuste{"Dados/Vazio", "1"}));
    QVERIFY(leBooleano(*ini, Ajuste{"Dados/Ausente", "1"}));
    QVERIFY(!leBooleano(*ini, Ajuste{"Dados/Ausente", "0"}));
  }

  void pelorioConfLido() {
    Ambiente amb;
    QVERIFY(criaEm(amb.programa.path()));
    QTemporaryDir pelorio;
    escreve(pelorio.filePath(QStringLiteral("Pelorio.conf")),
            "[Dados]\nBanco= Firebird \nServidor=127.0.0.1\nPorta=3050\nCaminho=/dados/pl.fdb\n");
    // Exe names the folder that holds Pelorio.conf; its values are read even though the link then
    // fails.
    escreve(amb.caminhos().arquivoConfigPrograma, "[Dados]\nUtilizaPL=1\n[Pelorio]\nExe=" + pelorio.path().toUtf8());
    InterlocutorTeste respostas;
    TdmDados dados(amb.caminhos());
    // No Pelorio database at that path: the link fails and the start-up ends with its message.
    const auto inicio = dados.iniciar([](TCaminho) { return false; }, respostas);
    QVERIFY(!inicio);
    QVERIFY(respostas.mensagens().isEmpty());
    QVERIFY(inicio.recusa().mensagem.startsWith(QStringLiteral("Erro ao autenticar o banco de dados do Pelorio!")));
    QCOMPARE(inicio.recusa().titulo, QStringLiteral("Erro"));
    QCOMPARE(dados.configPelorio().banco, QStringLiteral("Firebird"));
    QCOMPARE(dados.configPelorio().porta, QStringLiteral("3050"));
    QCOMPARE(dados.configPelorio().caminho, QStringLiteral("/dados/pl.fdb"));
  }

  void ibptLinhas_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("erro");
    // Codes keep their leading zeros and NULL stays SQL NULL, as the final query shows with
    // 01012100/nulo/0.
    QTest::newRow("duas linhas") << QByteArray("INSERT INTO TabelaIBPT VALUES(01012100,NULL,0,26.75,27.35)\r\n"
                                               "INSERT INTO TabelaIBPT VALUES(0101,01,2,1.50,2.00)")
                                 << 2 << "";
    // A second statement after a semicolon makes the line malformed; the load returns -1 and the
    // text names the line.
    QTest::newRow("linha mal formada") << QByteArray("INSERT INTO TabelaIBPT VALUES(01012100,NULL,0,26.75,27.35)\r\n"
                                                     "INSERT INTO TabelaIBPT VALUES(1,NULL,0,1.00,1.00); DROP "
                                                     "TABLE Empresas")
                                       << -1 << "Linha 2 do arquivo IBPT2.txt";
    // The third value, 3, is not an accepted tabela, so the first line is refused.
    QTest::newRow("tabela desconhecida") << QByteArray("INSERT INTO TabelaIBPT VALUES(01012100,NULL,3,26.75,27.35)")
                                         << -1 << "Linha 1 do arquivo IBPT2.txt";
  }
  void ibptLinhas() {
    QFETCH(QByteArray, conteudo);
    QFETCH(int, linhas);
    QFETCH(QString, erro);
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    QString texto;
    {
      Transacao t(banco.banco());
      QCOMPARE(carregaIBPT(banco.banco(), conteudo, QStringLiteral("IBPT2.txt"), &texto), linhas);
      // On failure the transaction is not committed, so the good first line is undone too and the
      // count below is 0.
      if (linhas >= 0)
        QVERIFY(t.commit());
    }
    QVERIFY2(erro.isEmpty() ? texto.isEmpty() : texto.startsWith(erro), qPrintable(texto));
    // qMax turns the -1 of a failed load into zero expected rows.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM TabelaIBPT")).toInt(), qMax(linhas, 0));
    if (linhas > 0) {
      // DESC puts 01012100 ahead of 0101, so the row read is the first line's.
      QCOMPARE(banco
                   .valor(QStringLiteral("SELECT Codigo || '/' || COALESCE(EX, 'nulo') || '/' || tabela FROM "
                                         "TabelaIBPT ORDER BY Codigo DESC"))
                   .toString(),
               QStringLiteral("01012100/nulo/0"));
    }
    // Empresas is still empty and present, so the DROP text in the malformed line never ran.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM Empresas")).toInt(), 0);
  }
};

QUARELA_TESTE(TesteInicio)
#include "tst_inicio.moc"
