#include "BancoTeste.h"
#include "FixturasECF.h"
#include "Testes.h"
#include "ecf/ArquivoECF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate Dia(2016, 11, 5);

// The width of each record of the file.
int largura(const QByteArray &tipo) {
  static const QHash<QByteArray, int> larguras{{"E00", 297}, {"E01", 166}, {"E02", 272}, {"E12", 101}, {"E13", 72},
                                               {"E14", 191}, {"E15", 267}, {"E16", 90},  {"E21", 106}};
  return larguras.value(tipo, -1);
}

// The records of a file without the EAD line.
QList<QByteArray> registros(const QByteArray &arquivo) {
  QList<QByteArray> linhas = arquivo.split('\n');
  linhas.removeLast(); // EAD
  for (QByteArray &linha : linhas)
    linha.chop(1); // CR
  return linhas;
}

QStringList arquivosDa(const QString &pasta) {
  return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The ECF day of preparaDiaECF (05/11/2016) and one cupom on the next day.
bool preparaDoisDiasECF(BancoTeste &banco) {
  return banco.ok() && preparaDiaECF(banco) &&
         banco.executa(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, CCF, DataEmissao, "
                                      "HoraEmissao, Cancelada) VALUES (1, 1, 201, 53, '2016-11-06', '09:00:00', 0)"));
}

} // namespace

class TesteArquivoECF : public QObject {
  Q_OBJECT

  BancoTeste m_banco;
  QTemporaryDir m_chaves;
  QString m_privada;
  QString m_publica;

private slots:
  void initTestCase() {
    QVERIFY(m_banco.ok());
    QVERIFY2(preparaDiaECF(m_banco), qPrintable(m_banco.ultimoErro()));
    m_privada = m_chaves.filePath(QStringLiteral("chave.pem"));
    m_publica = m_chaves.filePath(QStringLiteral("publica.pem"));
    QVERIFY(criaChaveOpenSSL(m_privada, m_publica));
  }

  // The 4th to the 6th: only the 5th has cupons or documents (the 4th has its redução Z alone).
  void arquivoDoDia() {
    QTemporaryDir pasta;
    const ResultadoECF r =
        geraECF(m_banco.banco(), pedidoECF(Dia.addDays(-1), Dia.addDays(1), m_privada), pasta.path());
    QCOMPARE(int(r.situacao), int(SituacaoECF::Sucesso));
    QCOMPARE(arquivosDa(pasta.path()), QStringList{QStringLiteral("BEE12345.5BG")});
    QCOMPARE(r.arquivos, QStringList{pasta.filePath(QStringLiteral("BEE12345.5BG"))});

    const QByteArray arquivo = leArquivo(pasta.filePath(QStringLiteral("BEE12345.5BG")));
    const QByteArray esperado = esperadoECF(QStringLiteral("BEE12345.5BG"));
    QVERIFY(!esperado.isEmpty());
    QCOMPARE(arquivo.left(esperado.size()), esperado);
    const QByteArray assinatura = arquivo.mid(esperado.size());
    QCOMPARE(assinatura.size(), 256);
    QCOMPARE(assinatura, assinatura.toLower());
    QVERIFY(QByteArray::fromHex(assinatura).toHex() == assinatura); // hexadecimal digits only, no line end
    QVERIFY(assinaturaConfere(esperado, assinatura, m_publica));

    for (const QByteArray &linha : registros(arquivo))
      QCOMPARE(linha.size(), largura(linha.left(3)));
  }

  void totalDoItemPorModo_data() {
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QByteArray>("total");
    QTest::newRow("arredondamento") << QStringLiteral("A") << QByteArray("00000000000100");
    QTest::newRow("truncamento") << QStringLiteral("T") << QByteArray("00000000000099");
  }
  // 3 × 0,333: E14's total and E15's item total follow the item's mode alike.
  void totalDoItemPorModo() {
    QFETCH(QString, modo);
    QFETCH(QByteArray, total);
    BancoTeste banco;
    QVERIFY(banco.ok() && banco.insereEmpresa(1) && banco.insereECF(1, 1));
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, CCF, DataEmissao, "
                                         "Cancelada) VALUES (1, 1, 7, 3, '2024-03-10', 0)")));
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, Quantidade, "
                                         "Valor, Tributacao, ModoOperacao, Cancelado) VALUES (1, 1, 7, 1, 3, 3330, "
                                         "'F1', :modo, 0)"),
                          {{QStringLiteral("modo"), modo}}));
    QString nome;
    PedidoECF pedido = pedidoECF({}, {}, {});
    const auto conteudo = conteudoDiaECF(banco.banco(), pedido, QDate(2024, 3, 10), &nome, nullptr);
    QVERIFY(conteudo && !conteudo->isEmpty());
    QCOMPARE(nome, QStringLiteral("BEEE0001.A3O"));
    const QList<QByteArray> linhas = registros(*conteudo);
    const auto linha = [&](const char *tipo) {
      for (const QByteArray &l : linhas)
        if (l.startsWith(tipo))
          return l;
      return QByteArray();
    };
    QCOMPARE(linha("E14").mid(66, 14), total);  // field 9
    QCOMPARE(linha("E14").mid(108, 14), total); // field 14, no discount or surcharge
    QCOMPARE(linha("E15").mid(209, 14), total); // field 16
    QCOMPARE(linha("E15").mid(264, 1), modo.toLatin1());
    // E13 sums the exact 0,999 and rounds once.
    QCOMPARE(linha("E13").mid(52), QByteArray("F1     0000000000100"));
    // Without a redução Z its fields are zeros, its dates the calendar's zero day.
    QCOMPARE(linha("E12").mid(46), QByteArray("000000000000000000189912301899123000000000000000000000N"));
    QVERIFY(linha("E16").endsWith("000000000000000000000000000000RZ18991230000000"));
  }

  void codigoDataECF_data() {
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("5/11/2016") << QDate(2016, 11, 5) << QStringLiteral("5BG");
    QTest::newRow("31/12/2031") << QDate(2031, 12, 31) << QStringLiteral("VCV");
    QTest::newRow("1/1/2009") << QDate(2009, 1, 1) << QStringLiteral("119");
    QTest::newRow("10/10/2000") << QDate(2000, 10, 10) << QStringLiteral("AA0");
    QTest::newRow("1999") << QDate(1999, 12, 31) << QString();
    QTest::newRow("2032") << QDate(2032, 1, 1) << QString();
  }
  void codigoDataECF() {
    QFETCH(QDate, data);
    QFETCH(QString, codigo);
    QCOMPARE(CodigoDataECF(data), codigo);
  }

  // Refusals leave the folder as it was.
  void recusas_data() {
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QString>("chave"); // "": the test's good key
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("início depois do fim") << Dia << Dia.addDays(-1) << QString() << int(SituacaoECF::PeriodoInvertido)
                                          << QStringLiteral("A Data Inicial é posterior à Data Final!");
    QTest::newRow("fora de 2000 a 2031") << QDate(1999, 12, 31) << Dia << QString()
                                         << int(SituacaoECF::PeriodoForaFaixa) << QStringLiteral("2000");
    QTest::newRow("chave ausente") << Dia << Dia << QStringLiteral("nao-existe.pem") << int(SituacaoECF::ChaveRecusada)
                                   << QStringLiteral("não foi encontrada");
    QTest::newRow("chave ilegível") << Dia << Dia << QStringLiteral("lixo.pem") << int(SituacaoECF::ChaveRecusada)
                                    << QStringLiteral("não contém uma chave privada RSA");
    QTest::newRow("chave pública") << Dia << Dia << QStringLiteral("publica.pem") << int(SituacaoECF::ChaveRecusada)
                                   << QStringLiteral("não contém uma chave privada RSA");
    QTest::newRow("chave de 2048 bits") << Dia << Dia << QStringLiteral("grande.pem") << int(SituacaoECF::ChaveRecusada)
                                        << QStringLiteral("1024 bits");
    QTest::newRow("chave com senha") << Dia << Dia << QStringLiteral("senha.pem") << int(SituacaoECF::ChaveRecusada)
                                     << QStringLiteral("sem senha");
    // As ssh: a key the group or others can read is refused, with the command that fixes it.
    QTest::newRow("chave legível por todos")
        << Dia << Dia << QStringLiteral("aberta-0644.pem") << int(SituacaoECF::ChaveRecusada)
        << QStringLiteral("pode ser lida por outros usuários (permissões 0644): "
                          "restrinja-a ao dono com \"chmod 600 '");
    QTest::newRow("chave legível pelo grupo") << Dia << Dia << QStringLiteral("aberta-0640.pem")
                                              << int(SituacaoECF::ChaveRecusada) << QStringLiteral("(permissões 0640)");
  }
  void recusas() {
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QString, chave);
    QFETCH(int, situacao);
    QFETCH(QString, trecho);
    QTemporaryDir chaves;
    QFile lixo(chaves.filePath(QStringLiteral("lixo.pem")));
    QVERIFY(lixo.open(QIODevice::WriteOnly) && lixo.write("-----BEGIN PRIVATE KEY-----\nAAAA\n") > 0);
    lixo.close();
    QFile::copy(m_publica, chaves.filePath(QStringLiteral("publica.pem")));
    if (chave == u"grande.pem")
      QVERIFY(criaChaveOpenSSL(chaves.filePath(chave), chaves.filePath(QStringLiteral("p.pem")), 2048));
    if (chave.startsWith(u"aberta-")) {
      QVERIFY(QFile::copy(m_privada, chaves.filePath(chave)));
      const bool todos = chave.contains(u"0644");
      QVERIFY(QFile::setPermissions(chaves.filePath(chave), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                                (todos ? QFile::ReadOther : QFile::Permissions())));
    }
    if (chave == u"senha.pem") {
      QProcess cifra;
      cifra.start(QStringLiteral("openssl"),
                  {"pkey", "-in", m_privada, "-aes128", "-passout", "pass:segredo", "-out", chaves.filePath(chave)});
      QVERIFY(cifra.waitForFinished(60000) && cifra.exitCode() == 0);
    }
    QTemporaryDir pasta;
    const ResultadoECF r = geraECF(
        m_banco.banco(), pedidoECF(inicio, fim, chave.isEmpty() ? m_privada : chaves.filePath(chave)), pasta.path());
    QCOMPARE(int(r.situacao), situacao);
    QVERIFY2(avisoDe(desfechoECF(r)).texto.contains(trecho), qPrintable(avisoDe(desfechoECF(r)).texto));
    if (r.situacao == SituacaoECF::ChaveRecusada)
      QVERIFY(r.erro.contains(QDir::toNativeSeparators(chaves.filePath(chave))));
    QVERIFY(r.arquivos.isEmpty());
    QCOMPARE(arquivosDa(pasta.path()), QStringList());
  }

  // Generating a day again replaces its file whole; no temporary file is left behind.
  void mesmoDiaSubstitui() {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("BEE12345.5BG"));
    QFile antigo(arquivo);
    QVERIFY(antigo.open(QIODevice::WriteOnly) && antigo.write(QByteArray(10000, 'x')) == 10000);
    antigo.close();
    for (int vez = 0; vez < 2; ++vez) {
      const ResultadoECF r = geraECF(m_banco.banco(), pedidoECF(Dia, Dia, m_privada), pasta.path());
      QCOMPARE(int(r.situacao), int(SituacaoECF::Sucesso));
      QCOMPARE(arquivosDa(pasta.path()), QStringList{QStringLiteral("BEE12345.5BG")});
      const QByteArray bytes = leArquivo(arquivo);
      QVERIFY(bytes.startsWith(esperadoECF(QStringLiteral("BEE12345.5BG"))));
      QCOMPARE(bytes.size(), esperadoECF(QStringLiteral("BEE12345.5BG")).size() + 256);
    }
  }

  // A day's name that leads to the database is refused, and the database is untouched.
  void destinoDoBanco() {
    QTemporaryDir pasta;
    QVERIFY(QFile::link(m_banco.arquivo(), pasta.filePath(QStringLiteral("BEE12345.5BG"))));
    const QByteArray antes = leArquivo(m_banco.arquivo());
    const ResultadoECF r = geraECF(m_banco.banco(), pedidoECF(Dia, Dia, m_privada), pasta.path());
    QCOMPARE(int(r.situacao), int(SituacaoECF::DestinoRecusado));
    QVERIFY(r.erro.contains(QStringLiteral("banco de dados")));
    QCOMPARE(leArquivo(m_banco.arquivo()), antes);
  }

  // A refusal on a later day leaves the folder as it was: the earlier day's file is neither written nor replaced,
  // and no temporary file stays behind.
  void recusaEmDiaPosterior_data() {
    QTest::addColumn<bool>("pastaNoNome");
    QTest::addColumn<int>("situacao");
    QTest::newRow("nome do dia leva ao banco") << false << int(SituacaoECF::DestinoRecusado);
    QTest::newRow("pasta com o nome do dia") << true << int(SituacaoECF::ErroGravacao);
  }
  void recusaEmDiaPosterior() {
    QFETCH(bool, pastaNoNome);
    QFETCH(int, situacao);
    BancoTeste banco;
    QVERIFY(preparaDoisDiasECF(banco));
    QTemporaryDir pasta;
    const QString diaSeguinte = pasta.filePath(QStringLiteral("BEE12345.6BG"));
    QVERIFY(pastaNoNome ? QDir(pasta.path()).mkdir(QStringLiteral("BEE12345.6BG"))
                        : QFile::link(banco.arquivo(), diaSeguinte));
    const QString primeiro = pasta.filePath(QStringLiteral("BEE12345.5BG"));
    QFile antigo(primeiro);
    QVERIFY(antigo.open(QIODevice::WriteOnly) && antigo.write("antigo") == 6);
    antigo.close();
    const QStringList antes = QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QByteArray bancoAntes = leArquivo(banco.arquivo());

    const ResultadoECF r =
        geraECF(banco.banco(), pedidoECF(QDate(2016, 11, 5), QDate(2016, 11, 6), m_privada), pasta.path());
    QCOMPARE(int(r.situacao), situacao);
    QVERIFY2(r.erro.contains(QDir::toNativeSeparators(QFileInfo(diaSeguinte).absoluteFilePath())) ||
                 r.erro.contains(QStringLiteral("banco de dados")),
             qPrintable(r.erro));
    QVERIFY(r.arquivos.isEmpty());
    QCOMPARE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), antes);
    QCOMPARE(leArquivo(primeiro), QByteArray("antigo"));
    QCOMPARE(leArquivo(banco.arquivo()), bancoAntes);
  }

  // Two days written in one run both take their names; nothing else is left in the folder.
  void doisDias() {
    BancoTeste banco;
    QVERIFY(preparaDoisDiasECF(banco));
    QTemporaryDir pasta;
    const ResultadoECF r =
        geraECF(banco.banco(), pedidoECF(QDate(2016, 11, 5), QDate(2016, 11, 6), m_privada), pasta.path());
    QCOMPARE(int(r.situacao), int(SituacaoECF::Sucesso));
    QCOMPARE(arquivosDa(pasta.path()), (QStringList{QStringLiteral("BEE12345.5BG"), QStringLiteral("BEE12345.6BG")}));
    QCOMPARE(r.arquivos, (QStringList{pasta.filePath(QStringLiteral("BEE12345.5BG")),
                                      pasta.filePath(QStringLiteral("BEE12345.6BG"))}));
    QVERIFY(leArquivo(pasta.filePath(QStringLiteral("BEE12345.5BG")))
                .startsWith(esperadoECF(QStringLiteral("BEE12345.5BG"))));
  }

  // A serial number that would leave the chosen folder is refused before anything is written.
  void nomeInvalido() {
    BancoTeste banco;
    QVERIFY(banco.ok() && banco.insereEmpresa(1));
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO ECFsEmpresas (EmpresaID, ECFEmpresaID, ECFID, NroSerie) "
                                         "VALUES (1, 1, 1, '../x/')")));
    QTemporaryDir pasta;
    const ResultadoECF r = geraECF(banco.banco(), pedidoECF(Dia, Dia, m_privada), pasta.path());
    QCOMPARE(int(r.situacao), int(SituacaoECF::NomeInvalido));
    QCOMPARE(arquivosDa(pasta.path()), QStringList());
  }

  // A new key: owner-only, usable for signing, its public half matches; an existing file is never replaced.
  void geraChave() {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("nova.pem"));
    QByteArray publica;
    QString erro;
    QVERIFY2(geraChaveEAD(arquivo, &publica, &erro), qPrintable(erro));
    QCOMPARE(QFileInfo(arquivo).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(publica.startsWith("-----BEGIN PUBLIC KEY-----"));
    QVERIFY(!publica.contains("PRIVATE"));
    const auto chave = ChaveEAD::le(arquivo, &erro);
    QVERIFY2(chave, qPrintable(erro));
    const QByteArray assinatura = chave->assina("EAD", &erro);
    QCOMPARE(assinatura.size(), 256);
    const QString arquivoPublica = pasta.filePath(QStringLiteral("publica.pem"));
    QFile saida(arquivoPublica);
    QVERIFY(saida.open(QIODevice::WriteOnly) && saida.write(publica) == publica.size());
    saida.close();
    QVERIFY(assinaturaConfere("EAD", assinatura, arquivoPublica));

    const QByteArray antes = leArquivo(arquivo);
    QVERIFY(!geraChaveEAD(arquivo, &publica, &erro));
    QVERIFY(erro.contains(QStringLiteral("já existe")));
    QCOMPARE(leArquivo(arquivo), antes);
  }

  // The key's setting and E00's constants, with their defaults.
  void ajustes() {
    QTemporaryDir pasta;
    const QString conf = pasta.filePath(QStringLiteral("Quarela.conf"));
    QCOMPARE(arquivoChaveEAD(conf), pasta.filePath(QStringLiteral("chave-ead.pem")));
    ConstantesECF constantes = leConstantesECF(conf);
    QCOMPARE(constantes.nomeDesenvolvedor, QStringLiteral("Velmora Sistemas"));
    QCOMPARE(constantes.nomeAplicativo, QStringLiteral("Quarela"));
    QVERIFY(!constantes.versaoAplicativo.isEmpty());
    QVERIFY(constantes.cnpjDesenvolvedor.isEmpty());
    {
      QSettings ini(conf, QSettings::IniFormat);
      ini.setValue(QStringLiteral("ECF/ChaveEAD"), QStringLiteral("chaves/ead.pem"));
      ini.setValue(QStringLiteral("ECF/CNPJDesenvolvedor"), QStringLiteral("11.444.777/0001-61"));
    }
    QCOMPARE(arquivoChaveEAD(conf), pasta.filePath(QStringLiteral("chaves/ead.pem")));
    QCOMPARE(leConstantesECF(conf).cnpjDesenvolvedor, QStringLiteral("11.444.777/0001-61"));
    {
      QSettings ini(conf, QSettings::IniFormat);
      ini.setValue(QStringLiteral("ECF/ChaveEAD"), QStringLiteral("/etc/quarela/ead.pem"));
    }
    QCOMPARE(arquivoChaveEAD(conf), QStringLiteral("/etc/quarela/ead.pem"));
  }
};

QUARELA_TESTE(TesteArquivoECF)
#include "tst_arquivoecf.moc"
