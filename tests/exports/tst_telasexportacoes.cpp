/*
 * Runs the two export screens end to end against a prepared test database. Ambiente opens the data
 * module once, in initTestCase, and every slot builds its screen on that module. Each slot picks a
 * company, sets or types the period, and clicks "Gerar" or presses Enter. A RespostasTeste created
 * before that step collects the messages and save-dialog requests, and can be primed with a file
 * name or a Sim/Não answer. The written file, kept in m_saida, is then compared with a stored
 * expected export.
 */
#include "BancoTeste.h"
#include "FixturasExportacoes.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "core/Dados.h"
#include "core/telas/CampoData.h"
#include "exports/telas/ExportaPelorio.h"
#include "exports/telas/GeraContmatic.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The data module on the test's database, as the program holds it after the start.
struct Ambiente {
  // Test database filled by preparaExportacoes; its folder becomes the data module's CaminhoBanco.
  BancoTeste banco;
  // Temporary folder passed as the program path, with both .conf paths built inside it.
  QTemporaryDir programa;
  // Stays empty until the preparation in abre succeeds.
  std::unique_ptr<TdmDados> dados;

  // Returns false before the module exists when the preparation fails; otherwise the result of
  // opening the database.
  bool abre() {
    if (!preparaExportacoes(banco))
      return false;
    dados = std::make_unique<TdmDados>(Caminhos{programa.path(), programa.filePath(QStringLiteral("Quarela.conf")),
                                                programa.filePath(QStringLiteral("velmora.conf"))});
    // Must be set before AbreFechaBanco so that the open uses the test database's folder.
    dados->CaminhoBanco = banco.pasta();
    return dados->AbreFechaBanco(true).ok();
  }
};

// findText gives -1 for a name not in the list, which leaves the combo with no selection, the same
// state pelorioSemEmpresa sets on purpose.
void escolheEmpresa(QComboBox *combo, const QString &razao) { combo->setCurrentIndex(combo->findText(razao)); }

} // namespace

// All slots share m_ambiente and m_saida, so the database is opened once and the written files
// accumulate in one folder for the run.
class TesteTelasExportacoes : public QObject {
  Q_OBJECT

  Ambiente m_ambiente;
  QTemporaryDir m_saida;

private slots:
  // A failure here stops the run before any slot dereferences the data module.
  void initTestCase() { QVERIFY(m_ambiente.abre()); }

  // With no company selected, the click gives only the selection message and never opens the save
  // dialog.
  void pelorioSemEmpresa() {
    TfrmExportaPelorio tela(*m_ambiente.dados);
    tela.lkEmpresa->setCurrentIndex(-1);
    RespostasTeste respostas;
    tela.btnGerar->click();
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Selecione a empresa que deseja gerar o arquivo.")});
    QVERIFY(respostas.pedidosArquivo().isEmpty());
  }

  // Enter in the period moves to the company; Enter there generates: the save dialog proposes the name, the file
  // is written and success is reported.
  void pelorioGera() {
    TfrmExportaPelorio tela(*m_ambiente.dados);
    QCOMPARE(tela.windowTitle(), QStringLiteral("Exportação - Pelorio"));
    // The default period is the month of the date 20 days back, shown as MM/yyyy and held as its
    // first day: on 2024-03-10 the field reads 02/2024 and date() is 2024-02-01.
    const QDate referencia = QDate::currentDate().addDays(-20);
    QCOMPARE(tela.dtPeriodo->text(), referencia.toString(QStringLiteral("MM/yyyy")));
    QCOMPARE(tela.dtPeriodo->date(), QDate(referencia.year(), referencia.month(), 1));
    escolheEmpresa(tela.lkEmpresa, QStringLiteral("Comércio Modelo / Filial Ltda"));
    tela.show();
    // Focus checks and key events need the window active.
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    // The month comes selected: the digits typed replace it.
    QCOMPARE(QApplication::focusWidget(), tela.dtPeriodo);
    QTest::keyClicks(tela.dtPeriodo, QStringLiteral("032024"));
    QCOMPARE(tela.dtPeriodo->text(), QStringLiteral("03/2024"));
    QTest::keyClick(tela.dtPeriodo, Qt::Key_Return);
    // The first Enter only moves focus to the company; generation starts with the second Enter, in
    // the combo.
    QCOMPARE(QApplication::focusWidget(), tela.lkEmpresa);
    QCOMPARE(tela.dtPeriodo->date(), QDate(2024, 3, 1));

    const QString destino = m_saida.filePath(QStringLiteral("p.txt"));
    RespostasTeste respostas;
    // Primed before the Enter so that the save dialog returns this path.
    respostas.respondeArquivo(destino);
    QTest::keyClick(tela.lkEmpresa, Qt::Key_Return);
    QCOMPARE(respostas.pedidosArquivo().size(), 1);
    const PedidoArquivo pedido = respostas.pedidosArquivo().first();
    QCOMPARE(pedido.titulo, QStringLiteral("Salvar como..."));
    QCOMPARE(pedido.filtro, QStringLiteral("Arquivo de Texto (*.txt)"));
    // The proposed name replaces the "/" of the company name and of the period: "Comércio Modelo /
    // Filial Ltda" and 03/2024 give "... Modelo - Filial Ltda - 03-2024.txt".
    QCOMPARE(QFileInfo(pedido.caminhoInicial).fileName(),
             QStringLiteral("Pelorio Comércio Modelo - Filial Ltda - 03-2024.txt"));
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração concluída com sucesso!")});
    // Only the sizes are compared here.
    QCOMPARE(leArquivoExportado(destino).size(), esperadoExportacao(QStringLiteral("pelorio-marco.txt")).size());
  }

  // The month is typed as digits ("102026" is 10/2026); Up and Down step it; a month that does not exist is
  // refused naming the field, when it is left and again by "Gerar Arquivo".
  void pelorioMesDigitado_data() {
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("mostrado");
    // An invalid date in this column marks a row the screen must refuse.
    QTest::addColumn<QDate>("mes"); // invalid: refused
    QTest::newRow("outubro") << "102026"
                             << "10/2026" << QDate(2026, 10, 1);
    QTest::newRow("com a barra") << "10/2026"
                                 << "10/2026" << QDate(2026, 10, 1);
    QTest::newRow("dezembro") << "122031"
                              << "12/2031" << QDate(2031, 12, 1);
    QTest::newRow("mês 13") << "132026"
                            << "13/2026" << QDate();
    QTest::newRow("mês zero") << "002026"
                              << "00/2026" << QDate();
    // Only two year digits typed, so the month is incomplete and refused.
    QTest::newRow("ano pela metade") << "1020"
                                     << "10/20" << QDate();
  }
  void pelorioMesDigitado() {
    QFETCH(QString, teclas);
    QFETCH(QString, mostrado);
    QFETCH(QDate, mes);
    TfrmExportaPelorio tela(*m_ambiente.dados);
    escolheEmpresa(tela.lkEmpresa, QStringLiteral("Comércio Modelo / Filial Ltda"));
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    QCOMPARE(QApplication::focusWidget(), tela.dtPeriodo);
    QTest::keyClicks(tela.dtPeriodo, teclas);
    QCOMPARE(tela.dtPeriodo->text(), mostrado);
    RespostasTeste respostas;
    QTest::keyClick(tela.dtPeriodo, Qt::Key_Return);
    if (mes.isValid()) {
      QCOMPARE(respostas.textos(), QStringList());
      QCOMPARE(QApplication::focusWidget(), tela.lkEmpresa);
      QCOMPARE(tela.dtPeriodo->date(), mes);
      // The Enter above moved focus to the combo, so it is brought back before stepping.
      tela.dtPeriodo->setFocus();
      // Up adds a month and two Downs land one month below the start: 10/2026 goes to 11/2026 and
      // then 09/2026; 12/2031 crosses to 01/2032.
      QTest::keyClick(tela.dtPeriodo, Qt::Key_Up);
      QCOMPARE(tela.dtPeriodo->date(), mes.addMonths(1));
      QTest::keyClick(tela.dtPeriodo, Qt::Key_Down);
      QTest::keyClick(tela.dtPeriodo, Qt::Key_Down);
      QCOMPARE(tela.dtPeriodo->date(), mes.addMonths(-1));
      return;
    }
    const QString mensagem = QStringLiteral("O mês informado no campo \"Período\" é inválido: digite mm/aaaa.");
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QCOMPARE(QApplication::focusWidget(), tela.dtPeriodo);
    // Cleared so that the next check sees only what the button produced.
    respostas.limpa();
    tela.btnGerar->click();
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QVERIFY(respostas.pedidosArquivo().isEmpty());
  }

  // A name typed without an extension is saved with ".txt" on the Pelorio screen; when that file exists the user
  // is asked before it is replaced, and "Não" writes nothing. Contmatic's names carry the month as their
  // extension ("PNechar.S03"), so a name typed there is kept as typed.
  void nomeDigitadoGanhaTxt() {
    const QString semExtensao = m_saida.filePath(QStringLiteral("digitado"));
    const QString comTxt = semExtensao + QStringLiteral(".txt");
    // Both paths are removed so that the first generation never meets an existing file and skips
    // the overwrite question.
    QFile::remove(comTxt);
    QFile::remove(semExtensao);
    TfrmExportaPelorio pelorio(*m_ambiente.dados);
    pelorio.dtPeriodo->setDate(QDate(2024, 3, 1));
    escolheEmpresa(pelorio.lkEmpresa, QStringLiteral("Comércio Modelo / Filial Ltda"));
    {
      RespostasTeste respostas;
      respostas.respondeArquivo(semExtensao);
      pelorio.btnGerar->click();
      QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração concluída com sucesso!")});
      QVERIFY(!QFile::exists(semExtensao));
      QCOMPARE(leArquivoExportado(comTxt).size(), esperadoExportacao(QStringLiteral("pelorio-marco.txt")).size());
    }
    // Distinct content makes a refused overwrite visible in the file.
    QFile anterior(comTxt);
    QVERIFY(anterior.open(QIODevice::WriteOnly));
    anterior.write("anterior");
    anterior.close();
    {
      RespostasTeste respostas;
      respostas.respondeArquivo(semExtensao);
      respostas.responde(BotaoNao);
      pelorio.btnGerar->click();
      QCOMPARE(respostas.textos(),
               (QStringList{QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(comTxt),
                            QStringLiteral("Geração cancelada pelo usuário!")}));
      QCOMPARE(leArquivoExportado(comTxt), QByteArray("anterior"));
    }
    {
      RespostasTeste respostas;
      respostas.respondeArquivo(semExtensao);
      respostas.responde(BotaoSim);
      pelorio.btnGerar->click();
      // Two messages: the overwrite question and then the success.
      QCOMPARE(respostas.mensagens().size(), 2);
      QCOMPARE(respostas.textos().last(), QStringLiteral("Geração concluída com sucesso!"));
      QCOMPARE(leArquivoExportado(comTxt).size(), esperadoExportacao(QStringLiteral("pelorio-marco.txt")).size());
    }
    // Removed so that the final check proves the month-range screen creates no .txt.
    QFile::remove(comTxt);
    TfrmGeraContmatic contmatic(*m_ambiente.dados);
    escolheEmpresa(contmatic.lkEmpresa, QStringLiteral("Comércio Modelo / Filial Ltda"));
    // The month-range screen needs both ends; March 2024 matches the stored expected file.
    contmatic.dtIni->setDate(QDate(2024, 3, 1));
    contmatic.dtFim->setDate(QDate(2024, 3, 31));
    {
      RespostasTeste respostas;
      respostas.respondeArquivo(semExtensao);
      contmatic.btnGerar->click();
      QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração concluída com sucesso!")});
      QVERIFY(!QFile::exists(comTxt));
      QCOMPARE(leArquivoExportado(semExtensao), esperadoExportacao(QStringLiteral("contmatic-marco.txt")));
    }
  }

  void contmaticGeraECancela() {
    TfrmGeraContmatic tela(*m_ambiente.dados);
    QCOMPARE(tela.windowTitle(), QStringLiteral("Geração do Arquivo da Contmatic"));
    // The default range is the whole previous month: on 2024-03-15, dtIni is 2024-02-01 and dtFim
    // is 2024-02-29.
    const QDate inicioMes(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    QCOMPARE(tela.dtIni->date(), inicioMes.addMonths(-1));
    QCOMPARE(tela.dtFim->date(), inicioMes.addDays(-1));
    escolheEmpresa(tela.lkEmpresa, QStringLiteral("Comércio Modelo / Filial Ltda"));
    tela.dtIni->setDate(QDate(2024, 3, 1));
    tela.dtFim->setDate(QDate(2024, 3, 31));
    const QString destino = m_saida.filePath(QStringLiteral("PNechar.S03"));
    {
      RespostasTeste respostas; // the save dialog closed without a name
      tela.btnGerar->click();
      QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração cancelada pelo usuário!")});
      // value(0) yields an empty request when the dialog was never asked for, so the name check
      // fails instead of crashing.
      QCOMPARE(QFileInfo(respostas.pedidosArquivo().value(0).caminhoInicial).fileName(), QStringLiteral("PNechar.S03"));
    }
    RespostasTeste respostas;
    respostas.respondeArquivo(destino);
    tela.btnGerar->click();
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração concluída com sucesso!")});
    QCOMPARE(leArquivoExportado(destino), esperadoExportacao(QStringLiteral("contmatic-marco.txt")));
  }

  // No company, or an emptied date: nothing selected, the message that no notas exist, no dialog.
  void contmaticSemNotas() {
    TfrmGeraContmatic tela(*m_ambiente.dados);
    tela.lkEmpresa->setCurrentIndex(-1);
    tela.dtIni->setDate(QDate(2024, 3, 1));
    tela.dtFim->setDate(QDate(2024, 3, 31));
    RespostasTeste respostas;
    tela.btnGerar->click();
    // Second case: a company is now chosen, but the start date is emptied through the field's
    // dtIniLimpar button.
    escolheEmpresa(tela.lkEmpresa, QStringLiteral("Comércio Modelo / Filial Ltda"));
    tela.findChild<QToolButton *>(QStringLiteral("dtIniLimpar"))->click();
    tela.btnGerar->click();
    // Each of the two clicks adds the same message.
    QCOMPARE(respostas.textos(), QStringList(2, QStringLiteral("Não existem Notas Fiscais no período informado!")));
    QVERIFY(respostas.pedidosArquivo().isEmpty());
  }
};

QUARELA_TESTE(TesteTelasExportacoes)
#include "tst_telasexportacoes.moc"
