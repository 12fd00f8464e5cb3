#include "BancoTeste.h"
#include "ExecutaCli.h"
#include "FixturasExportacoes.h"
#include "Testes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TesteCliExportacoes : public QObject {
  Q_OBJECT

  BancoTeste m_banco;
  QTemporaryDir m_saida;

private slots:
  void initTestCase() {
    QVERIFY(m_banco.ok());
    QVERIFY(preparaExportacoes(m_banco));
  }

  void geraOsArquivos_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("contmatic") << QStringList{"contmatic",  "--empresa", "1",         "--inicio",
                                              "01/03/2024", "--fim",     "31/03/2024"}
                               << "contmatic-marco.txt";
    QTest::newRow("pelorio só cupons") << QStringList{"pelorio", "--empresa", "1", "--mes", "04/2024"}
                                       << "pelorio-abril-cupons.txt";
  }
  void geraOsArquivos() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, esperado);
    const QString saida = m_saida.filePath(esperado);
    const auto r = executaCli(argumentos + QStringList{"--banco", m_banco.pasta(), "--saida", saida});
    QCOMPARE(r.saida, QStringLiteral("Geração concluída com sucesso!\n"));
    QCOMPARE(r.codigo, 0);
    QByteArray obtido = leArquivoExportado(saida);
    QByteArray modelo = esperadoExportacao(esperado);
    if (esperado.startsWith(u"pelorio")) { // the time of generation in the header is the run's own
      QCOMPARE(obtido.left(63), modelo.left(63));
      obtido.remove(63, 14);
      modelo.remove(63, 14);
    }
    QCOMPARE(obtido, modelo);
  }

  void recusasEUso_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("pelorio sem lançamentos") << QStringList{"pelorio", "--empresa", "1", "--mes", "05/2024"} << 1
                                             << "Não existem lançamentos da empresa selecionada no período informado!";
    QTest::newRow("contmatic só modelo 2")
        << QStringList{"contmatic", "--empresa", "2", "--inicio", "01/03/2024", "--fim", "31/03/2024"} << 1
        << "Não existem Notas Fiscais no período informado!";
    QTest::newRow("mês inválido") << QStringList{"pelorio", "--empresa", "1", "--mes", "13/2024"} << 2
                                  << "Mês inválido (mm/aaaa): 13/2024";
    QTest::newRow("falta o mês") << QStringList{"pelorio", "--empresa", "1"} << 2 << "Falta a opção --mes";
    QTest::newRow("período invertido") << QStringList{"contmatic",  "--empresa", "1",         "--inicio",
                                                      "31/03/2024", "--fim",     "01/03/2024"}
                                       << 2 << "A Data Inicial é posterior à Data Final! Corrija o período.";
    QTest::newRow("empresa inválida") << QStringList{"pelorio", "--empresa", "x", "--mes", "03/2024"} << 2
                                      << "Código de empresa inválido: x";
  }
  void recusasEUso() {
    QFETCH(QStringList, argumentos);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    const QString saida = m_saida.filePath(QStringLiteral("recusa.txt"));
    const auto r = executaCli(argumentos + QStringList{"--banco", m_banco.pasta(), "--saida", saida});
    QCOMPARE(r.codigo, codigo);
    QVERIFY2((r.saida + r.erro).contains(mensagem), qPrintable(r.saida + r.erro));
    QVERIFY(!QFile::exists(saida));
  }

  // The database itself as the target: refused, the database unchanged.
  void destinoBanco() {
    const QByteArray antes = leArquivoExportado(m_banco.arquivo());
    const auto r = executaCli(
        {"pelorio", "--banco", m_banco.pasta(), "--empresa", "1", "--mes", "03/2024", "--saida", m_banco.arquivo()});
    QCOMPARE(r.codigo, 1);
    QVERIFY(!r.erro.isEmpty());
    QCOMPARE(leArquivoExportado(m_banco.arquivo()), antes);
  }
};

QUARELA_TESTE(TesteCliExportacoes)
#include "tst_cliexportacoes.moc"
