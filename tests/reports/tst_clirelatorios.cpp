/*
 * Runs the CLI's relatorio command as a separate process against one shared fixture database and
 * checks its exit code, messages and the PDF it writes. initTestCase fills the database once and
 * closes its connection. Each test then builds arguments with base, which names the report, the
 * database folder and an output file in a temporary directory, and often appends marco for March
 * 2024. Successful runs are checked through textoPdf. Refusals are checked by exit code 1 when
 * there is no data or no database, or 2 for usage errors, and by the output file not existing.
 */
#include "BancoTeste.h"
#include "ExecutaCli.h"
#include "FixturasRelatorios.h"
#include "Testes.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TesteCliRelatorios : public QObject {
  Q_OBJECT

  BancoTeste m_banco;
  // All PDFs go here. File names differ between rows so one run's output cannot satisfy another
  // row's checks.
  QTemporaryDir m_saida;

  QStringList base(const QString &relatorio, const QString &arquivo) const {
    return {QStringLiteral("relatorio"), relatorio, QStringLiteral("--banco"), m_banco.pasta(), QStringLiteral("--pdf"),
            m_saida.filePath(arquivo)};
  }
  static QStringList marco() {
    return {QStringLiteral("--inicio"), QStringLiteral("01/03/2024"), QStringLiteral("--fim"),
            QStringLiteral("31/03/2024")};
  }

private slots:
  void initTestCase() {
    QVERIFY2(m_banco.ok(), qPrintable(m_banco.erro()));
    QVERIFY2(preparaRelatorios(m_banco), qPrintable(m_banco.ultimoErro()));
    // Eighty extra notas on top of the fixture push company 1 onto a second page.
    QVERIFY(acrescentaNotas(m_banco, 80)); // company 1's notas take two pages
    // The connection is closed before any test runs so that only the CLI process uses the database
    // file while the tests run.
    m_banco.banco().close();
  }

  // Each company on its own pages, numbered from 1, with its own totals; the footer on every page. Run without a
  // display or a chosen platform, as on a server.
  void notasPorEmpresa() {
    // Both variables are saved, removed for the single CLI run, then put back. Later tests and the
    // test process keep their original environment.
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    const QByteArray tela = qgetenv("DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("DISPLAY");
    const SaidaCli r = executaCli(base(QStringLiteral("notas"), QStringLiteral("notas.pdf")) + marco());
    qputenv("QT_QPA_PLATFORM", plataforma);
    if (!tela.isEmpty())
      qputenv("DISPLAY", tela);
    QVERIFY2(r.codigo == 0, qPrintable(r.erro));
    QCOMPARE(r.saida.trimmed(), QStringLiteral("Relatório gravado em %1.").arg(m_saida.filePath("notas.pdf")));
    const QString texto = textoPdf(m_saida.filePath(QStringLiteral("notas.pdf")));
    QVERIFY2(!texto.isEmpty(), "pdftotext (poppler-utils) não leu o PDF");
    // The report for all companies produces three pages: two for company 1 and one for company 2.
    // Folha numbering restarts with each company.
    const QStringList paginas = texto.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(paginas.size(), 3);
    QVERIFY(paginas[0].contains(QStringLiteral("RELATÓRIO DE NOTAS FISCAIS")));
    QVERIFY(paginas[0].contains(QStringLiteral("PERIODO DE 01/03/2024 ATÉ 31/03/2024")));
    QVERIFY(paginas[0].contains(QStringLiteral("Folha: 1 / 2")));
    QVERIFY(paginas[0].contains(QStringLiteral("Empresa 1")));
    QVERIFY(paginas[1].contains(QStringLiteral("Folha: 2 / 2")));
    // 46,01 is company 1's March notas: 21,01 + 7,00 + 18,00, with the cancelled nota 11 counted.
    // The 80 added notas contribute 1,00 each, giving 126,01.
    QVERIFY2(paginas[1].contains(QStringLiteral("126,01")), qPrintable(paginas[1])); // 46,01 + 80 × 1,00
    QVERIFY(paginas[2].contains(QStringLiteral("Folha: 1 / 1")));
    QVERIFY(paginas[2].contains(QStringLiteral("Empresa 2")));
    QVERIFY(paginas[2].contains(QRegularExpression(QStringLiteral("Totais\\s+100,00"))));
    // The footer date is today's date, since the CLI stamps the print date at run time.
    const QString rodape =
        QStringLiteral("Data da Impressão: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (const QString &pagina : paginas) {
      QVERIFY(pagina.contains(rodape));
      QVERIFY(pagina.contains(QStringLiteral("Todos os direitos reservados")));
    }
  }

  void outrosRelatorios_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QStringList>("textos");
    // Restricting to cancelled model-1 notas of company 1 leaves only nota 11. Its 18,00 is
    // freight 10 + insurance 2 + other 3 + ICMS ST 4 − discount 1.
    QTest::newRow("canceladas") << base(QStringLiteral("notas"), QStringLiteral("c.pdf")) + marco() +
                                       QStringList{QStringLiteral("--canceladas"), QStringLiteral("--modelo"),
                                                   QStringLiteral("1"), QStringLiteral("--empresa"),
                                                   QStringLiteral("1")}
                                << QStringList{"RELATÓRIO DE NOTAS FISCAIS Modelo 1", "Cliente C", "18,00"};
    // Listing two municipality codes must bring in participant 1's "Rua A, 12" as well as Carla,
    // whose municipality 3304557 is printed as Rio de Janeiro.
    QTest::newRow("participantes") << base(QStringLiteral("participantes"), QStringLiteral("p.pdf")) +
                                          QStringList{QStringLiteral("--municipios"), QStringLiteral("3550308,3304557")}
                                   << QStringList{"RELATÓRIO DE CLIENTES / FORNECEDORES / TRANSPORTADORAS", "Rua A, 12",
                                                  "Rio de Janeiro - RJ"};
    QTest::newRow("produtos") << base(QStringLiteral("produtos"), QStringLiteral("pr.pdf")) +
                                     QStringList{QStringLiteral("--empresa"), QStringLiteral("1"),
                                                 QStringLiteral("--ordem"), QStringLiteral("descricao")}
                              << QStringList{"RELATÓRIO DE PRODUTOS", "Folha: 1 / 1", "Feijão", "11.222.333/0001-81"};
    // 12,00 is company 1's March cupons: 10,00 from printer 1 COO 100 plus 2,00 from the cancelled
    // COO 100 on printer 2. Company 2's cupom gives 50,00.
    QTest::newRow("cupons") << base(QStringLiteral("cupons"), QStringLiteral("cf.pdf")) + marco()
                            << QStringList{"RELATÓRIO DE CUPONS FISCAIS", "Consumidor", "12,00", "50,00"};
    // 975,00 is COO 200's 1.000,00 gross minus its 25,00 cancelled. The gross figure itself must
    // also appear.
    QTest::newRow("documentos") << base(QStringLiteral("documentos"), QStringLiteral("d.pdf")) + marco() +
                                       QStringList{QStringLiteral("--empresa"), QStringLiteral("1"),
                                                   QStringLiteral("--tipo"), QStringLiteral("rz")}
                                << QStringList{"RELATÓRIO DE DOCUMENTOS DO ECF", "NRO. SERIE :", "BE0001", "975,00",
                                               "1.000,00"};
  }
  void outrosRelatorios() {
    QFETCH(QStringList, argumentos);
    QFETCH(QStringList, textos);
    const SaidaCli r = executaCli(argumentos);
    QVERIFY2(r.codigo == 0, qPrintable(r.erro));
    // The output path is taken from the argument after --pdf, so each row's own file is read.
    const QString texto = textoPdf(argumentos.value(argumentos.indexOf(QStringLiteral("--pdf")) + 1));
    for (const QString &t : textos)
      QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" não está em:\n") + texto));
  }

  // Each row filters down to no rows: a month with no notas, a municipality list no participant
  // matches, a company that does not exist, and a type company 2 has no documents of.
  void nadaParaMostrar_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::newRow("notas") << base(QStringLiteral("notas"), QStringLiteral("v1.pdf")) +
                                  QStringList{"--inicio", "01/01/2023", "--fim", "31/01/2023"};
    QTest::newRow("participantes") << base(QStringLiteral("participantes"), QStringLiteral("v2.pdf")) +
                                          QStringList{"--municipios", "5300108"};
    QTest::newRow("produtos") << base(QStringLiteral("produtos"), QStringLiteral("v3.pdf")) +
                                     QStringList{"--empresa", "7"};
    QTest::newRow("documentos") << base(QStringLiteral("documentos"), QStringLiteral("v4.pdf")) + marco() +
                                       QStringList{"--empresa", "2", "--tipo", "LX"};
  }
  void nadaParaMostrar() {
    QFETCH(QStringList, argumentos);
    const SaidaCli r = executaCli(argumentos);
    QCOMPARE(r.codigo, 1);
    QCOMPARE(r.saida.trimmed(), QStringLiteral("Não há relatório para visualizar/imprimir!"));
    // An empty report must leave no PDF behind, not even an empty one.
    QVERIFY(!QFile::exists(argumentos.value(argumentos.indexOf(QStringLiteral("--pdf")) + 1)));
  }

  // Each row is a usage error: a missing or unknown report, no --pdf, an impossible date (31/02),
  // an inverted period, an unknown model or order, a non-numeric municipality, or a repeated
  // option.
  void uso_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::newRow("sem relatorio") << QStringList{"relatorio"};
    QTest::newRow("relatorio desconhecido") << base(QStringLiteral("vendas"), QStringLiteral("u.pdf"));
    QTest::newRow("sem pdf") << QStringList{"relatorio", "produtos", "--banco", m_banco.pasta(), "--empresa", "1"};
    QTest::newRow("data invalida") << base(QStringLiteral("notas"), QStringLiteral("u.pdf")) +
                                          QStringList{"--inicio", "31/02/2024", "--fim", "31/03/2024"};
    QTest::newRow("periodo invertido") << base(QStringLiteral("cupons"), QStringLiteral("u.pdf")) +
                                              QStringList{"--inicio", "31/03/2024", "--fim", "01/03/2024"};
    QTest::newRow("modelo") << base(QStringLiteral("notas"), QStringLiteral("u.pdf")) + marco() +
                                   QStringList{"--modelo", "3"};
    QTest::newRow("ordem") << base(QStringLiteral("produtos"), QStringLiteral("u.pdf")) +
                                  QStringList{"--empresa", "1", "--ordem", "preco"};
    QTest::newRow("municipio") << base(QStringLiteral("participantes"), QStringLiteral("u.pdf")) +
                                      QStringList{"--municipios", "3550308,SP"};
    QTest::newRow("opcao repetida") << base(QStringLiteral("cupons"), QStringLiteral("u.pdf")) + marco() +
                                           QStringList{"--canceladas", "--canceladas"};
  }
  void uso() {
    QFETCH(QStringList, argumentos);
    const SaidaCli r = executaCli(argumentos);
    QCOMPARE(r.codigo, 2);
    // The error output must contain the usage text, which lists the notas form of the command.
    QVERIFY(r.erro.contains(QStringLiteral("quarela-cli relatorio notas")));
    // Every row writes to u.pdf, so one check covers all of them.
    QVERIFY(!QFile::exists(m_saida.filePath(QStringLiteral("u.pdf"))));
  }

  // A folder without a database is a refusal: its reason on one line, no usage text, no PDF.
  void semBanco() {
    const SaidaCli r = executaCli({QStringLiteral("relatorio"), QStringLiteral("produtos"), QStringLiteral("--banco"),
                                   m_saida.path(), QStringLiteral("--empresa"), QStringLiteral("1"),
                                   QStringLiteral("--pdf"), m_saida.filePath(QStringLiteral("u.pdf"))});
    QCOMPARE(r.codigo, 1);
    // The message names the database file the CLI looked for inside the given folder, followed by
    // a single newline.
    QCOMPARE(r.erro, QStringLiteral("Banco de dados não encontrado: %1\n").arg(m_saida.filePath("Dados.db")));
    QVERIFY(!QFile::exists(m_saida.filePath(QStringLiteral("u.pdf"))));
  }

  // Pointing --pdf at the database file itself must be refused with exit code 1 and a message. The
  // file's bytes must be identical before and after the run.
  void naoGravaSobreOBanco() {
    QFile banco(m_banco.arquivo());
    QVERIFY(banco.open(QIODevice::ReadOnly));
    const QByteArray antes = banco.readAll();
    banco.close();
    const SaidaCli r =
        executaCli({QStringLiteral("relatorio"), QStringLiteral("produtos"), QStringLiteral("--banco"), m_banco.pasta(),
                    QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--pdf"), m_banco.arquivo()});
    QCOMPARE(r.codigo, 1);
    QVERIFY(!r.erro.isEmpty());
    QVERIFY(banco.open(QIODevice::ReadOnly));
    QCOMPARE(banco.readAll(), antes);
  }
};
QUARELA_TESTE(TesteCliRelatorios)

#include "tst_clirelatorios.moc"
