/*
 * Tests geraPelorio and geraContmatic against the database built by preparaExportacoes. Each
 * generator receives a callback that gets the proposed file name and returns the path to write,
 * with an empty path meaning the user cancelled. Produced files are compared with the hand-made
 * expected files, first line by line after decoding from Windows-1252, then as whole byte arrays.
 * Some slots build small databases of their own for one edge case. Others check the empty and
 * cancelled outcomes and the refusal desfechoExportacao builds from them, and that the database
 * file itself or a missing folder ends in ErroGravacao with nothing written.
 */
#include "BancoTeste.h"
#include "FixturasExportacoes.h"
#include "Testes.h"
#include "core/Windows1252.h"
#include "exports/ArquivosContabeis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Needed so ResultadoExportacao can be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(ResultadoExportacao)

namespace {

PedidoPelorio pelorio(int empresa, QDate mes) {
  // The generation time is fixed, so the header matches the expected files. Any day of the month
  // selects it; pelorioMes passes 17 March and gets the March file.
  return {empresa, mes, QDateTime(QDate(2024, 4, 2), QTime(10, 11, 12))};
}

// The lines of a file, without the last CR LF.
QList<QByteArray> linhas(const QByteArray &bytes) {
  // For example, "a\r\nb\r\n" → ["a", "b"]. The empty piece after the final newline is dropped,
  // then each line's trailing CR.
  QList<QByteArray> lista = bytes.split('\n');
  if (!lista.isEmpty() && lista.last().isEmpty())
    lista.removeLast();
  for (QByteArray &linha : lista)
    linha.chop(linha.endsWith('\r') ? 1 : 0);
  return lista;
}

// Compares line by line first, so a difference names its line.
void comparaArquivo(const QByteArray &obtido, const QByteArray &esperado) {
  const QList<QByteArray> a = linhas(obtido);
  const QList<QByteArray> b = linhas(esperado);
  for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
    QCOMPARE(DecodificaWindows1252(a[i]), DecodificaWindows1252(b[i]));
  QCOMPARE(a.size(), b.size());
  // The final byte comparison also catches differences that linhas hides, such as a missing CR or
  // final line break.
  QCOMPARE(obtido, esperado);
}

} // namespace

class TesteArquivosContabeis : public QObject {
  Q_OBJECT

  BancoTeste m_banco;
  QTemporaryDir m_saida;

  // The callback stores the proposed name in *proposto when it is given. It returns a path in
  // m_saida, or an empty string when nome is empty, which the generator treats as cancelled.
  ResultadoArquivoContabil geraP(const PedidoPelorio &pedido, const QString &nome, QString *proposto = nullptr) {
    return geraPelorio(m_banco.banco(), pedido, [&](const QString &p) {
      if (proposto)
        *proposto = p;
      return nome.isEmpty() ? QString() : m_saida.filePath(nome);
    });
  }
  ResultadoArquivoContabil geraC(int empresa, QDate inicio, QDate fim, const QString &nome,
                                 QString *proposto = nullptr) {
    // The Contmatic request takes the company and an explicit start and end date instead of a
    // month.
    return geraContmatic(m_banco.banco(), {empresa, inicio, fim}, [&](const QString &p) {
      if (proposto)
        *proposto = p;
      return nome.isEmpty() ? QString() : m_saida.filePath(nome);
    });
  }

private slots:
  void initTestCase() {
    QVERIFY(m_banco.ok());
    // The fixture is loaded once; every slot here either only reads m_banco or builds its own
    // database.
    QVERIFY(preparaExportacoes(m_banco));
  }

  // The month of notas of both models, incoming, cancelled, with discounts, other expenses, services and cupons.
  void pelorioMes() {
    QString proposto;
    const auto r = geraP(pelorio(1, QDate(2024, 3, 17)), QStringLiteral("p.txt"), &proposto);
    QCOMPARE(r.resultado, ResultadoExportacao::Sucesso);
    // The "/" of the company name becomes "-": "Comércio Modelo / Filial Ltda" → "Comércio Modelo
    // - Filial Ltda", followed by the month as MM-yyyy.
    QCOMPARE(proposto, QStringLiteral("Pelorio Comércio Modelo - Filial Ltda - 03-2024"));
    comparaArquivo(leArquivoExportado(r.caminho), esperadoExportacao(QStringLiteral("pelorio-marco.txt")));
    for (const QByteArray &linha : linhas(leArquivoExportado(r.caminho))) {
      // Every record has a fixed width of 276 bytes and ends with "*".
      QCOMPARE(linha.size(), 276);
      QVERIFY(linha.endsWith('*'));
    }
  }

  // Only cupons: the header takes the company from the cupom rows; the empty "10" comes before them.
  void pelorioSoCupons() {
    // In April company 1 has only cupom 103 and no nota.
    const auto r = geraP(pelorio(1, QDate(2024, 4, 1)), QStringLiteral("abril.txt"));
    QCOMPARE(r.resultado, ResultadoExportacao::Sucesso);
    comparaArquivo(leArquivoExportado(r.caminho), esperadoExportacao(QStringLiteral("pelorio-abril-cupons.txt")));
  }

  void semLancamentosECancelamento_data() {
    QTest::addColumn<bool>("pelorio");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<ResultadoExportacao>("resultado");
    QTest::addColumn<QString>("mensagem");
    const QString vazioP = QStringLiteral("Não existem lançamentos da empresa selecionada no período informado!");
    const QString vazioC = QStringLiteral("Não existem Notas Fiscais no período informado!");
    const QString cancelada = QStringLiteral("Geração cancelada pelo usuário!");
    // Company 0 has no rows. Company 2 in March has only its model-2 nota, which Contmatic does
    // not count. An empty nome makes the callback return an empty path.
    QTest::newRow("pelorio: mês vazio") << true << 1 << QDate(2024, 5, 1) << "x.txt"
                                        << ResultadoExportacao::SemLancamentos << vazioP;
    QTest::newRow("pelorio: nenhuma empresa")
        << true << 0 << QDate(2024, 3, 1) << "x.txt" << ResultadoExportacao::SemLancamentos << vazioP;
    QTest::newRow("pelorio: diálogo cancelado")
        << true << 1 << QDate(2024, 3, 1) << "" << ResultadoExportacao::Cancelado << cancelada;
    QTest::newRow("contmatic: só notas de modelo 2")
        << false << 2 << QDate(2024, 3, 1) << "x.txt" << ResultadoExportacao::SemLancamentos << vazioC;
    QTest::newRow("contmatic: nenhuma empresa")
        << false << 0 << QDate(2024, 3, 1) << "x.txt" << ResultadoExportacao::SemLancamentos << vazioC;
    QTest::newRow("contmatic: diálogo cancelado")
        << false << 1 << QDate(2024, 3, 1) << "" << ResultadoExportacao::Cancelado << cancelada;
  }
  void semLancamentosECancelamento() {
    QFETCH(bool, pelorio);
    QFETCH(int, empresa);
    QFETCH(QDate, inicio);
    QFETCH(QString, nome);
    QFETCH(ResultadoExportacao, resultado);
    QFETCH(QString, mensagem);
    bool perguntou = false;
    // perguntou records whether a file name was asked for. It must be true only for the cancelled
    // rows, so an empty period is refused before any dialog.
    const auto escolhe = [&](const QString &) {
      perguntou = true;
      return nome.isEmpty() ? QString() : m_saida.filePath(nome);
    };
    const auto r = pelorio
                       ? geraPelorio(m_banco.banco(), ::pelorio(empresa, inicio), escolhe)
                       : geraContmatic(m_banco.banco(), {empresa, inicio, inicio.addMonths(1).addDays(-1)}, escolhe);
    QCOMPARE(r.resultado, resultado);
    QCOMPARE(perguntou, resultado == ResultadoExportacao::Cancelado);
    // No row may leave x.txt behind, whether it was refused or cancelled.
    QVERIFY(!QFile::exists(m_saida.filePath(QStringLiteral("x.txt"))));
    const Resultado<Aviso> desfecho =
        desfechoExportacao(r.resultado, pelorio ? ProgramaContabil::Pelorio : ProgramaContabil::Contmatic, r.erro);
    // Both an empty period and a cancellation give a refusal with a warning icon and the title
    // "Atenção".
    QVERIFY(!desfecho);
    const Recusa &m = desfecho.recusa();
    QCOMPARE(m.mensagem, mensagem);
    QCOMPARE(m.titulo, QStringLiteral("Atenção"));
    QCOMPARE(m.icone, Icone::Aviso);
  }

  // A discount on a nota whose products and other expenses add up to 0: the whole discount goes to the last group.
  void pelorioDescontoSemBase() {
    BancoTeste banco;
    QVERIFY(banco.ok());
    QVERIFY(banco.insereEmpresa(1));
    // The company is set as not under Simples Nacional, as the fixture's company 1 is.
    QVERIFY(banco.executa(QStringLiteral("UPDATE Empresas SET SimplesNacional = 0")));
    // Desconto 30000 is 3,00, while both items below have Valor 0, at 7 % and 12 %.
    QVERIFY(banco.executa(
        QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Tipo, "
                       "DataEmissao, Desconto, Cancelada) VALUES (7, 1, 1, 1, 0, 1, '2024-06-03', 30000, 0)")));
    for (int seq : {1, 2})
      QVERIFY(banco.executa(QStringLiteral("INSERT INTO ItensNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, "
                                           "SubSerie, Sequencia, CFOPID, AliqICMS, Quantidade, Valor) VALUES "
                                           "(7, 1, 1, 1, 0, :s, '5.102', :a, 1, 0)"),
                            {{"s", seq}, {"a", seq == 1 ? 7.0 : 12.0}}));
    const auto r = geraPelorio(banco.banco(), pelorio(1, QDate(2024, 6, 1)),
                               [&](const QString &) { return m_saida.filePath(QStringLiteral("zero.txt")); });
    QCOMPARE(r.resultado, ResultadoExportacao::Sucesso);
    const QList<QByteArray> l = linhas(leArquivoExportado(r.caminho));
    QCOMPARE(l.size(), 6);
    // Total value (positions 23 to 34): 0 − 0 for the first group, 0 − 3,00 for the last, its sign dropped.
    QCOMPARE(l[2].mid(22, 12), QByteArray("000000000000"));
    // 300 is 3,00 in the record's cents; the first group gets none of the discount.
    QCOMPARE(l[3].mid(22, 12), QByteArray("000000000300"));
  }

  // A company whose CNPJ has letters keeps them in the header, as a customer's lettered CNPJ in its "10" and in
  // the Contmatic line.
  void cnpjComLetras() {
    BancoTeste banco;
    QVERIFY(banco.ok());
    QVERIFY(banco.insereEmpresa(1, QStringLiteral("12.ABC.345/01DE-35")));
    QVERIFY(banco.executa(
        QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Tipo, "
                       "DataEmissao, CNPJCPF, UF, Cancelada) VALUES (7, 1, 1, 1, 0, 0, '2024-06-03', "
                       "'12.abc.345/01de-35', 'SP', 0)")));
    const auto p = geraPelorio(banco.banco(), pelorio(1, QDate(2024, 6, 1)),
                               [&](const QString &) { return m_saida.filePath(QStringLiteral("l.txt")); });
    QCOMPARE(p.resultado, ResultadoExportacao::Sucesso);
    const QList<QByteArray> l = linhas(leArquivoExportado(p.caminho));
    // Punctuation is removed and letters are upper-cased: "12.abc.345/01de-35" → "12ABC34501DE35",
    // at bytes 4 to 17 of the header.
    QCOMPARE(l[0].mid(3, 14), QByteArray("12ABC34501DE35"));
    QCOMPARE(l[1].left(17), QByteArray("10112ABC34501DE35"));
    const auto c = geraContmatic(banco.banco(), {1, QDate(2024, 6, 1), QDate(2024, 6, 30)},
                                 [&](const QString &) { return m_saida.filePath(QStringLiteral("c.txt")); });
    QCOMPARE(c.resultado, ResultadoExportacao::Sucesso);
    const QByteArray linha = linhas(leArquivoExportado(c.caminho)).value(0);
    // A Contmatic record is 595 bytes, with the customer's document at offset 456.
    QCOMPARE(linha.size(), 595);
    QCOMPARE(linha.mid(456, 14), QByteArray("12ABC34501DE35"));
  }

  // Two CFOPs of one nota, 060 inside SP, another state, a return 5.202, a CPF; other companies' and model-2
  // items never join a nota.
  void contmaticPeriodo() {
    QString proposto;
    // The test saves under the same name the generator proposes, which the next check confirms.
    const auto r = geraC(1, QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("PNechar.S03"), &proposto);
    QCOMPARE(r.resultado, ResultadoExportacao::Sucesso);
    QCOMPARE(proposto, QStringLiteral("PNechar.S03"));
    // r.linhas counts the records written for March.
    QCOMPARE(r.linhas, 6);
    comparaArquivo(leArquivoExportado(r.caminho), esperadoExportacao(QStringLiteral("contmatic-marco.txt")));
  }

  // The target is never the database; nothing is written or changed then.
  void destinoRecusado() {
    // The callback below returns the database file as the target; its bytes are read first so they
    // can be compared afterwards.
    const QString banco = m_banco.arquivo();
    const QByteArray antes = leArquivoExportado(banco);
    const auto p = geraPelorio(m_banco.banco(), pelorio(1, QDate(2024, 3, 1)), [&](const QString &) { return banco; });
    // Both generators refuse it with ErroGravacao and an error text.
    QCOMPARE(p.resultado, ResultadoExportacao::ErroGravacao);
    QVERIFY(!p.erro.isEmpty());
    const auto c = geraContmatic(m_banco.banco(), {1, QDate(2024, 3, 1), QDate(2024, 3, 31)},
                                 [&](const QString &) { return banco; });
    QCOMPARE(c.resultado, ResultadoExportacao::ErroGravacao);
    QCOMPARE(leArquivoExportado(banco), antes);
    const Resultado<Aviso> desfecho = desfechoExportacao(c.resultado, ProgramaContabil::Contmatic, c.erro);
    // A write error becomes an error refusal with Motivo::Sistema, carrying the generator's text
    // as its detail.
    QCOMPARE(desfecho.recusa().icone, Icone::Erro);
    QCOMPARE(desfecho.recusa().motivo, Motivo::Sistema);
    QCOMPARE(desfecho.recusa().detalhe, c.erro);
  }

  // A folder that cannot be written: an error and no file left behind.
  void pastaInexistente() {
    // Two missing folder levels, so the file cannot be created.
    const QString caminho = m_saida.filePath(QStringLiteral("nao/existe/p.txt"));
    const auto r =
        geraPelorio(m_banco.banco(), pelorio(1, QDate(2024, 3, 1)), [&](const QString &) { return caminho; });
    QCOMPARE(r.resultado, ResultadoExportacao::ErroGravacao);
    // The error names the path in native or Qt separators.
    QVERIFY(r.erro.contains(QDir::toNativeSeparators(caminho)) || r.erro.contains(caminho));
    QVERIFY(!QFile::exists(caminho));
  }
};

QUARELA_TESTE(TesteArquivosContabeis)
#include "tst_arquivoscontabeis.moc"
