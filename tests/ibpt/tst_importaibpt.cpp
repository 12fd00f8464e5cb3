/*
 * Tests the import of the IBPT tax table. ufArquivoIBPT takes the state from the file name.
 * leArquivoIBPT decodes and checks the bytes, returning the rows and a state record or an error
 * that names the line. gravaTabelaIBPT replaces TabelaIBPT and the SituacaoIBPT row together, and
 * leSituacaoIBPT reads that row back. ImportaTabelaIBPT chains these behind a file dialog and
 * questions answered by InterlocutorTeste, and avisoVencimentoIBPT and descricaoSituacaoIBPT turn
 * the state into text. Each slot makes its own BancoTeste, so no database is shared.
 */
#include "BancoTeste.h"
#include "InterlocutorTeste.h"
#include "Testes.h"
#include "core/Windows1252.h"
#include "ibpt/ImportaIBPT.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Header line the reader expects; every test file is this line followed by its rows.
const QString Cabecalho = QLatin1String(CabecalhoIBPT);

// A small file in the official form: an NCM with and without ex, a quoted description holding the separator and
// a quote, an NBS service code and a service list item.
QString arquivoBom() {
  // Rows end in CRLF. The last row writes its rates with decimal commas, and the third row's
  // quoted description embeds SQL text that must be stored as plain text.
  return Cabecalho +
         QStringLiteral("\r\n01012100;;0;Cavalos reprodutores de raça pura;4.20;5.10;18.00;0.00;01/07/2026;"
                        "31/12/2026;A1B2C3;26.2.A;IBPT/empresometro.com.br\r\n"
                        "22030000;01;0;\"Cervejas; de malte \"\"especiais\"\"\";13.40;19.55;25.00;0.00;01/07/2026;"
                        "31/12/2026;A1B2C3;26.2.A;IBPT/empresometro.com.br\r\n"
                        "115011000;;1;\"Serviços de consultoria');DROP TABLE TabelaIBPT;--\";13.45;15.45;0.00;2.90;"
                        "01/07/2026;31/12/2026;A1B2C3;26.2.A;IBPT/empresometro.com.br\r\n"
                        "0101;;2;Análise e desenvolvimento de sistemas;13,45;15,45;0;2,9;01/07/2026;31/12/2026;"
                        "A1B2C3;26.2.A;IBPT/empresometro.com.br\r\n");
}

} // namespace

// Importing the official IBPT CSV: its mapping into TabelaIBPT, the state row, and the refusals that leave the
// database as it was.
class TesteImportaIBPT : public QObject {
  Q_OBJECT
private slots:
  void ufDoNome_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("uf");
    // Folders before the file name are ignored; the two letters after the prefix are the state,
    // and the digits that follow do not matter.
    QTest::newRow("oficial") << QStringLiteral("/tmp/TabelaIBPTaxSP26.2.A.csv") << QStringLiteral("SP");
    // The prefix is matched regardless of case, and a hyphen may follow the letters.
    QTest::newRow("minúsculas") << QStringLiteral("tabelaibptaxrj-26.csv") << QStringLiteral("RJ");
    QTest::newRow("sem estado") << QStringLiteral("ibpt.csv") << QString();
    // Two letters that name no state give an empty result, like a name without the prefix.
    QTest::newRow("sigla que não é estado") << QStringLiteral("TabelaIBPTaxXX26.csv") << QString();
  }
  void ufDoNome() {
    QFETCH(QString, nome);
    QFETCH(QString, uf);
    QCOMPARE(ufArquivoIBPT(nome), uf);
  }

  // The good file replaces the bundled rows; each column follows the mapping, the rates are the sums, the
  // accented text was read as Windows-1252, and the state row holds the file's state, version and validity.
  void importaArquivoBom() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    // A row outside the file, which must be gone after the import.
    QVERIFY(banco.executa(QStringLiteral("INSERT INTO TabelaIBPT VALUES ('99999999', NULL, 0, 1, 2)")));
    QString erro;
    const auto arquivo =
        leArquivoIBPT(CodificaWindows1252(arquivoBom()), QStringLiteral("SP"), QStringLiteral("T.csv"), &erro);
    QVERIFY2(arquivo, qPrintable(erro));
    QCOMPARE(arquivo->linhas.size(), 4);
    // A fixed instant lets the stored import time be compared exactly.
    const QDateTime agora(QDate(2026, 8, 1), QTime(10, 30));
    QVERIFY2(gravaTabelaIBPT(banco.banco(), *arquivo, agora, &erro), qPrintable(erro));

    QSqlQuery linhas(banco.banco());
    // Each row becomes one string; COALESCE shows a NULL ex as "null", printf fixes two decimals,
    // and rowid keeps the file's order.
    QVERIFY(linhas.exec(QStringLiteral("SELECT Codigo || '|' || COALESCE(EX, 'null') || '|' || tabela || '|' || "
                                       "printf('%.2f', aliqNac) || '|' || printf('%.2f', aliqImp) FROM TabelaIBPT "
                                       "ORDER BY rowid")));
    QStringList obtidas;
    while (linhas.next())
      obtidas << linhas.value(0).toString();
    // aliqNac is nacionalfederal plus estadual plus municipal, and aliqImp is importadosfederal
    // plus the same two: 4.20+18.00+0.00 gives 22.20 and 5.10+18.00+0.00 gives 23.10; the last row
    // reads "13,45" and "2,9" as 13.45+2.90 = 16.35.
    QCOMPARE(obtidas,
             (QStringList{QStringLiteral("01012100|null|0|22.20|23.10"), QStringLiteral("22030000|01|0|38.40|44.55"),
                          QStringLiteral("115011000|null|1|16.35|18.35"), QStringLiteral("0101|null|2|16.35|18.35")}));
    // The import leaves exactly one table of that name in the schema.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'TabelaIBPT'")).toInt(), 1);

    const auto situacao = leSituacaoIBPT(banco.banco(), &erro);
    QVERIFY2(situacao, qPrintable(erro));
    QCOMPARE(situacao->uf, QStringLiteral("SP"));
    QCOMPARE(situacao->versao, QStringLiteral("26.2.A"));
    QCOMPARE(situacao->vigenciaInicio, QDate(2026, 7, 1));
    QCOMPARE(situacao->vigenciaFim, QDate(2026, 12, 31));
    QCOMPARE(situacao->fonte, QStringLiteral("IBPT/empresometro.com.br"));
    QCOMPARE(situacao->importada, agora);
    QCOMPARE(situacao->linhas, 4);

    // A second import leaves one state row and only the new file's rows.
    QVERIFY(gravaTabelaIBPT(banco.banco(), *arquivo, agora, &erro));
    // Four rows, not eight: the second write replaced the first instead of adding to it.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM TabelaIBPT")).toInt(), 4);
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM SituacaoIBPT")).toInt(), 1);
  }

  void recusaArquivo_data() {
    QTest::addColumn<QString>("conteudo");
    QTest::addColumn<QString>("inicioErro");
    // The last five fields of a valid row, shared by the rows built below.
    const QString fim = QStringLiteral(";01/07/2026;31/12/2026;A1;26.2.A;IBPT");
    const QString boa = QStringLiteral("\n01012100;;0;Cavalos;4.20;5.10;18.00;0.00") + fim;
    QTest::newRow("cabeçalho errado") << QStringLiteral("codigo;ex;tipo;descricao;aliquota") + boa
                                      << QStringLiteral("O arquivo T.csv não é uma tabela do IBPT");
    QTest::newRow("vazio") << QString() << QStringLiteral("O arquivo T.csv não é uma tabela do IBPT");
    // A header with no rows gets its own message, distinct from a wrong header.
    QTest::newRow("só o cabeçalho") << Cabecalho + u'\n' << QStringLiteral("O arquivo T.csv não contém");
    QTest::newRow("campo a menos") << Cabecalho + boa + QStringLiteral("\n01012200;;0;Outros;4.20;5.10;18.00")
                                   << QStringLiteral("Linha 3 do arquivo T.csv inválida (são esperados 13 campos");
    QTest::newRow("alíquota com letra") << Cabecalho + boa + boa +
                                               QStringLiteral("\n01012200;;0;Outros;4.2O;5.10;18.00;0.00") + fim
                                        << QStringLiteral("Linha 4 do arquivo T.csv inválida (nacionalfederal)");
    // A code holding quotes and spaces is refused as a code, before any database work.
    QTest::newRow("código com SQL") << Cabecalho + QStringLiteral("\n0101' OR '1'='1;;0;x;1;1;1;1") + fim
                                    << QStringLiteral("Linha 2 do arquivo T.csv inválida (código)");
    // The good file uses types 0, 1 and 2; type 3 is refused.
    QTest::newRow("tipo 3") << Cabecalho + QStringLiteral("\n01012100;;3;x;1;1;1;1") + fim
                            << QStringLiteral("Linha 2 do arquivo T.csv inválida (tipo)");
    // Start of validity after its end.
    QTest::newRow("vigência invertida") << Cabecalho +
                                               QStringLiteral(
                                                   "\n01012100;;0;x;1;1;1;1;31/12/2026;01/07/2026;A1;26.2.A;IBPT")
                                        << QStringLiteral("Linha 2 do arquivo T.csv inválida (vigência)");
    QTest::newRow("outra versão") << Cabecalho + boa +
                                         QString(boa).replace(QStringLiteral("26.2.A"), QStringLiteral("26.1.A"))
                                  << QStringLiteral("Linha 3 do arquivo T.csv inválida (versão ou vigência");
    // The quote never closes, so the rest of the line is one field and the count falls short of
    // 13.
    QTest::newRow("aspas sem fim") << Cabecalho + QStringLiteral("\n01012100;;0;\"Cavalos;4.20;5.10;18.00;0.00") + fim
                                   << QStringLiteral("Linha 2 do arquivo T.csv inválida (são esperados 13");
  }
  // A refused file names its line and changes nothing: the table keeps its rows and no state row appears.
  void recusaArquivo() {
    QFETCH(QString, conteudo);
    QFETCH(QString, inicioErro);
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    // leArquivoIBPT gets no database, so these counts only confirm that a refused read leaves the
    // bundled rows in place.
    const int antes = banco.valor(QStringLiteral("SELECT count(*) FROM TabelaIBPT")).toInt();
    QString erro;
    QVERIFY(!leArquivoIBPT(CodificaWindows1252(conteudo), QStringLiteral("SP"), QStringLiteral("T.csv"), &erro));
    // Only the start of the message is fixed, leaving room for the details that follow it.
    QVERIFY2(erro.startsWith(inicioErro), qPrintable(erro));
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM TabelaIBPT")).toInt(), antes);
    QVERIFY(!leSituacaoIBPT(banco.banco()));
  }

  // Files a careless export or a hostile sender could make: a key repeated with other rates and a rate above
  // 100% are refused naming the line; a UTF-8 file without the mark is read as UTF-8 (an empty error: accepted).
  void arquivoHostil_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("inicioErro");
    QTest::addColumn<QString>("fonte");
    const QString fim = QStringLiteral(";01/07/2026;31/12/2026;A1;26.2.A;IBPT\n");
    // This row carries ex "01", so code plus ex is the repeated key.
    const QString boa = QStringLiteral("01012100;01;0;Cavalos;4.20;5.10;18.00;0.00") + fim;
    const QString cabecalho = Cabecalho + u'\n';
    QTest::newRow("código repetido com outras alíquotas")
        << CodificaWindows1252(cabecalho + boa + boa + QStringLiteral("01012100;01;0;Cavalos;4.20;5.10;18.00;0.01") +
                               fim)
        << QStringLiteral("Linha 4 do arquivo T.csv inválida (código repetido da linha 2 com outras alíquotas)")
        << QString();
    // 100.01 is the smallest value over the limit written in this file.
    QTest::newRow("nacionalfederal acima de 100%")
        << CodificaWindows1252(cabecalho + boa + QStringLiteral("01012200;;0;Outros;100.01;5.10;18.00;0.00") + fim)
        << QStringLiteral("Linha 3 do arquivo T.csv inválida (nacionalfederal acima de 100%)") << QString();
    // A decimal comma is read as a number and still checked against the limit.
    QTest::newRow("estadual de 999,99%") << CodificaWindows1252(cabecalho +
                                                                QStringLiteral("01012200;;0;Outros;0;0;999,99;0") + fim)
                                         << QStringLiteral("Linha 2 do arquivo T.csv inválida (estadual acima de 100%)")
                                         << QString();
    // Rates of exactly 100 are accepted, and the source field's "ç" must come back intact from
    // UTF-8 bytes without a byte-order mark.
    QTest::newRow("UTF-8 sem marca")
        << (cabecalho + QStringLiteral("01012200;;0;Cavalos de raça;100;100;0;0;01/07/2026;31/12/2026;A1;26.2.A;"
                                       "Instituto de Tributação\n"))
               .toUtf8()
        << QString() << QStringLiteral("Instituto de Tributação");
  }
  void arquivoHostil() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, inicioErro);
    QFETCH(QString, fonte);
    QString erro;
    const auto arquivo = leArquivoIBPT(conteudo, QStringLiteral("SP"), QStringLiteral("T.csv"), &erro);
    // An empty expected error marks a row that must be accepted.
    if (inicioErro.isEmpty()) {
      QVERIFY2(arquivo, qPrintable(erro));
      QCOMPARE(arquivo->situacao.fonte, fonte);
    } else {
      QVERIFY(!arquivo);
      QVERIFY2(erro.startsWith(inicioErro), qPrintable(erro));
    }
  }

  // A row the database refuses in the middle of the import rolls the whole import back.
  void falhaNoMeioNaoAlteraNada() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    QString erro;
    const auto arquivo =
        leArquivoIBPT(CodificaWindows1252(arquivoBom()), QStringLiteral("SP"), QStringLiteral("T.csv"), &erro);
    QVERIFY(arquivo);
    QVERIFY(gravaTabelaIBPT(banco.banco(), *arquivo, QDateTime(QDate(2026, 8, 1), QTime(9, 0)), &erro));
    // Same rows with a new version, so a rollback shows in the state row keeping 26.2.A.
    auto outro = *arquivo;
    outro.situacao.versao = QStringLiteral("27.1.A");
    // The trigger aborts only the fourth row, code 0101, after the first three rows of this import
    // have gone in.
    QVERIFY(banco.executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON TabelaIBPT WHEN NEW.Codigo = "
                                         "'0101' BEGIN SELECT RAISE(ABORT, 'recusada'); END")));
    QVERIFY(!gravaTabelaIBPT(banco.banco(), outro, QDateTime::currentDateTime(), &erro));
    QVERIFY2(erro.contains(QStringLiteral("recusada")), qPrintable(erro));
    // Four rows and the old version mean both the table and the state row came back to the first
    // import.
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM TabelaIBPT")).toInt(), 4);
    QCOMPARE(leSituacaoIBPT(banco.banco())->versao, QStringLiteral("26.2.A"));
  }

  // The menu's flow: the state comes from the file's name; another state than the first company's is asked
  // first, and "Não" leaves the table as it was.
  void importacaoPeloMenu() {
    BancoTeste banco;
    QVERIFY2(banco.ok(), qPrintable(banco.erro()));
    QVERIFY(banco.insereEmpresa(1)); // in São Paulo
    // Writes the good file under the given name in the database folder and returns its full path
    // for the dialog answer.
    const auto escreve = [&](const QString &nome) {
      QFile arquivo(QDir(banco.pasta()).filePath(nome));
      arquivo.open(QIODevice::WriteOnly);
      arquivo.write(CodificaWindows1252(arquivoBom()));
      return arquivo.fileName();
    };
    const int antes = banco.valor(QStringLiteral("SELECT count(*) FROM TabelaIBPT")).toInt();
    InterlocutorTeste respostas;
    respostas.respondeArquivo(escreve(QStringLiteral("ibpt.csv")));
    // A name without a state is refused before any question or write.
    QVERIFY(!ImportaTabelaIBPT(banco.banco(), respostas, banco.pasta()));
    QVERIFY(respostas.textos().value(0).startsWith(QStringLiteral("O nome do arquivo ibpt.csv não indica o estado")));

    const QString rj = escreve(QStringLiteral("TabelaIBPTaxRJ26.2.A.csv"));
    respostas.limpa();
    respostas.respondeArquivo(rj);
    respostas.responde(BotaoNao);
    QVERIFY(!ImportaTabelaIBPT(banco.banco(), respostas, banco.pasta()));
    // The only message is the state question, so nothing was imported or reported after the "Não".
    QCOMPARE(respostas.mensagens().size(), 1);
    QCOMPARE(respostas.mensagens().first().icone, Icone::Pergunta);
    QVERIFY(respostas.textos().first().startsWith(
        QStringLiteral("A tabela escolhida é do estado RJ, mas a empresa principal é de SP.")));
    QCOMPARE(banco.valor(QStringLiteral("SELECT count(*) FROM TabelaIBPT")).toInt(), antes);

    respostas.limpa();
    respostas.respondeArquivo(rj);
    respostas.responde(BotaoSim);
    bool perguntasRespondidas = false;
    // The fourth argument is a callback, which this import must call.
    QVERIFY(ImportaTabelaIBPT(banco.banco(), respostas, banco.pasta(), [&] { perguntasRespondidas = true; }));
    QVERIFY(perguntasRespondidas);
    // The summary reports the row count, state, version and validity taken from the file.
    QCOMPARE(respostas.textos().last(), QStringLiteral("Tabela do IBPT importada: 4 linhas do estado RJ, versão "
                                                       "26.2.A, vigente de 01/07/2026 a 31/12/2026."));
    QCOMPARE(leSituacaoIBPT(banco.banco())->uf, QStringLiteral("RJ"));
  }

  // The start-up warning appears only for an imported table whose validity ended before today.
  void avisoVencimento() {
    // A state built by hand, never written to a database.
    SituacaoIBPT s;
    s.uf = QStringLiteral("SP");
    s.versao = QStringLiteral("26.1.A");
    s.vigenciaInicio = QDate(2026, 1, 1);
    s.vigenciaFim = QDate(2026, 6, 30);
    // With no imported table there is no warning, even years later.
    QCOMPARE(avisoVencimentoIBPT(std::nullopt, QDate(2030, 1, 1)), QString());
    // The last day of validity gives no warning; the day after does.
    QCOMPARE(avisoVencimentoIBPT(s, QDate(2026, 6, 30)), QString());
    QVERIFY(avisoVencimentoIBPT(s, QDate(2026, 7, 1))
                .startsWith(QStringLiteral("A tabela do IBPT (SP, versão 26.1.A) venceu em 30/06/2026.")));
    // The last argument is the row count; an expired table's description ends with the expired
    // mark.
    QVERIFY(descricaoSituacaoIBPT(s, QDate(2026, 7, 1), 5).endsWith(QStringLiteral("(VENCIDA).")));
    // A table never imported: the bundled one with its rates, or, when it holds none, how to import one.
    QCOMPARE(descricaoSituacaoIBPT(std::nullopt, QDate(2026, 7, 1), 1),
             QStringLiteral("Tabela do IBPT: a que acompanha o programa (1 alíquota, sem vigência informada)."));
    QVERIFY(descricaoSituacaoIBPT(std::nullopt, QDate(2026, 7, 1), 0)
                .startsWith(QStringLiteral("Tabela do IBPT: vazia, as notas saem sem os tributos aproximados. "
                                           "Importe a tabela oficial")));
  }
};

QUARELA_TESTE(TesteImportaIBPT)
#include "tst_importaibpt.moc"
