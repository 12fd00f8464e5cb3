#include "BancoTeste.h"
#include "FixturasExportacoes.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "core/Dados.h"
#include "exports/telas/ExportaPelorio.h"
#include "exports/telas/GeraContmatic.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The data module on the test's database, as the program holds it after the start.
struct Ambiente {
  BancoTeste banco;
  QTemporaryDir programa;
  std::unique_ptr<TdmDados> dados;

  bool abre() {
    if (!preparaExportacoes(banco))
      return false;
    dados = std::make_unique<TdmDados>(Caminhos{programa.path(), programa.filePath(QStringLiteral("Quarela.conf")),
                                                programa.filePath(QStringLiteral("velmora.conf"))});
    dados->CaminhoBanco = banco.pasta();
    return dados->AbreFechaBanco(true);
  }
};

void escolheEmpresa(QComboBox *combo, const QString &razao) { combo->setCurrentIndex(combo->findText(razao)); }

} // namespace

class TesteTelasExportacoes : public QObject {
  Q_OBJECT

  Ambiente m_ambiente;
  QTemporaryDir m_saida;

private slots:
  void initTestCase() { QVERIFY(m_ambiente.abre()); }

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
    QCOMPARE(tela.dtPeriodo->displayFormat(), QStringLiteral("MM/yyyy"));
    const QDate referencia = QDate::currentDate().addDays(-20);
    QCOMPARE(tela.dtPeriodo->date(), QDate(referencia.year(), referencia.month(), 1));
    tela.dtPeriodo->setDate(QDate(2024, 3, 1));
    escolheEmpresa(tela.lkEmpresa, QStringLiteral("Comércio Modelo / Filial Ltda"));
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    tela.dtPeriodo->setFocus();
    QTest::keyClick(tela.dtPeriodo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), tela.lkEmpresa);

    const QString destino = m_saida.filePath(QStringLiteral("p.txt"));
    RespostasTeste respostas;
    respostas.respondeArquivo(destino);
    QTest::keyClick(tela.lkEmpresa, Qt::Key_Return);
    QCOMPARE(respostas.pedidosArquivo().size(), 1);
    const PedidoArquivo pedido = respostas.pedidosArquivo().first();
    QCOMPARE(pedido.titulo, QStringLiteral("Salvar como..."));
    QCOMPARE(pedido.filtro, QStringLiteral("Arquivo de Texto (*.txt)"));
    QCOMPARE(QFileInfo(pedido.caminhoInicial).fileName(),
             QStringLiteral("Pelorio Comércio Modelo - Filial Ltda - 03-2024.txt"));
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração concluída com sucesso!")});
    QCOMPARE(leArquivoExportado(destino).size(), esperadoExportacao(QStringLiteral("pelorio-marco.txt")).size());
  }

  void contmaticGeraECancela() {
    TfrmGeraContmatic tela(*m_ambiente.dados);
    QCOMPARE(tela.windowTitle(), QStringLiteral("Geração do Arquivo da Contmatic"));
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
    escolheEmpresa(tela.lkEmpresa, QStringLiteral("Comércio Modelo / Filial Ltda"));
    tela.findChild<QToolButton *>(QStringLiteral("dtIniLimpar"))->click();
    tela.btnGerar->click();
    QCOMPARE(respostas.textos(), QStringList(2, QStringLiteral("Não existem Notas Fiscais no período informado!")));
    QVERIFY(respostas.pedidosArquivo().isEmpty());
  }
};

QUARELA_TESTE(TesteTelasExportacoes)
#include "tst_telasexportacoes.moc"
