/*
 * Checks the parameters dialog against the three stores it reads and writes: the Parametros table,
 * the program's config file and the common config file. Each test builds its own DadosTeste, seeds
 * values where needed, opens TformParametros and acts through its named controls. It then reads
 * the stores back with `config`, `comum` and `parametro`. The proxy user and password are kept
 * coded, so tests seed them with CodificaTexto and read them with DecodificaTexto. Where a test
 * counts messages, its RespostasTeste is created before the action that shows them.
 */
#include "DadosTeste.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "app/Parametros.h"
#include "core/BancoDados.h"
#include "core/Configuracao.h"
#include "core/Texto.h"
#include "ibpt/ImportaIBPT.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// Each slot builds its own DadosTeste and dialog instead of sharing them across slots, so a value
// saved in one slot is not read in another.
class TesteParametros : public QObject {
  Q_OBJECT

  static QString config(DadosTeste &d, const char *chave) {
    // Reads one key from the program's config file through abreIni; a key that is absent gives an
    // empty string, which the tests take as nothing saved.
    return abreIni(d.caminhos().arquivoConfigPrograma)->value(QLatin1String(chave)).toString();
  }
  static QString comum(DadosTeste &d, const char *chave) {
    return abreIni(d.caminhos().arquivoConfigComum)->value(QLatin1String(chave)).toString();
  }
  // Reads one column from the first Parametros row; with no row, value(0) is invalid and toInt()
  // gives 0.
  static int parametro(DadosTeste &d, const char *coluna) {
    QSqlQuery q(d.dados().conPrincipal);
    q.exec(QStringLiteral("SELECT %1 FROM Parametros").arg(QLatin1String(coluna)));
    q.next();
    return q.value(0).toInt();
  }
  // Finds a control by type and object name; the Q_ASSERT on a misspelled name checks only in
  // debug builds.
  template <class T> static T *controle(QWidget &tela, const char *nome) {
    auto *c = tela.findChild<T *>(QLatin1String(nome));
    Q_ASSERT(c);
    return c;
  }

private slots:
  void abreComOsValoresGuardados() {
    DadosTeste d;
    QVERIFY(d.ok());
    // With RepetirDados and BuscaCep at 1, the checks below expect ckImprimeSaidas and ckBuscaCep
    // ticked, so ckImprimeSaidas is the box that shows RepetirDados.
    QVERIFY(d.executa(QStringLiteral("UPDATE Parametros SET RepetirDados = 1, BuscaCep = 1")));
    {
      // The inner block ends `ini` before the dialog is built, so its writes are done before the
      // dialog reads the common file.
      auto ini = abreIni(d.caminhos().arquivoConfigComum);
      ini->setValue(QStringLiteral("Proxy/Proxy"), 1);
      ini->setValue(QStringLiteral("Proxy/Servidor"), QStringLiteral("proxy.local"));
      ini->setValue(QStringLiteral("Proxy/Usuario"), CodificaTexto(QStringLiteral("maria")));
      ini->setValue(QStringLiteral("Proxy/Senha"), CodificaTexto(QStringLiteral("segredo")));
    }
    TformParametros tela(d.dados());
    tela.show();
    QCOMPARE(tela.windowTitle(), QString::fromUtf8("Parâmetros do sistema Quarela"));
    QCOMPARE(controle<QTabWidget>(tela, "pgParametros")->currentIndex(), 0);
    QCOMPARE(controle<QLineEdit>(tela, "cBanco")->text(), d.pasta());
    QVERIFY(controle<QCheckBox>(tela, "ckImprimeSaidas")->isChecked());
    QVERIFY(!controle<QCheckBox>(tela, "ckCadastraProdutos")->isChecked());
    QVERIFY(controle<QCheckBox>(tela, "ckBuscaCep")->isChecked());
    QVERIFY(controle<QCheckBox>(tela, "ckProxy")->isChecked());
    QCOMPARE(controle<QLineEdit>(tela, "txtUsuarioProxy")->text(), QStringLiteral("maria"));
    // The stored password is shown decoded, and the next check shows it is masked.
    QCOMPARE(controle<QLineEdit>(tela, "txtSenhaProxy")->text(), QStringLiteral("segredo"));
    QCOMPARE(controle<QLineEdit>(tela, "txtSenhaProxy")->echoMode(), QLineEdit::Password);
    // The proxy flag is on, so its fields open enabled.
    QVERIFY(controle<QLineEdit>(tela, "txtServidorProxy")->isEnabled());
  }

  // Page "Impressão": the dot-matrix queue is kept in Quarela.conf, a name lp could misread is refused, and the
  // imported IBPT table's state, version and validity are shown.
  void paginaImpressao() {
    DadosTeste d;
    QVERIFY(d.ok());
    ArquivoIBPT arquivo;
    arquivo.situacao.uf = QStringLiteral("SP");
    arquivo.situacao.versao = QStringLiteral("26.1.A");
    arquivo.situacao.vigenciaInicio = QDate(2026, 1, 1);
    arquivo.situacao.vigenciaFim = QDate(2026, 6, 30);
    // One row is enough to make the table non-empty; the empty case is checked in
    // buscaCepSemServicoEIBPTVazia.
    arquivo.linhas << LinhaIBPT{QStringLiteral("01012100"), {}, 0, 420, 510};
    QString erro;
    // gravaTabelaIBPT returns false on failure and puts the reason in erro, which becomes the
    // failure message.
    QVERIFY2(gravaTabelaIBPT(d.dados().conPrincipal, arquivo, QDateTime::currentDateTime(), &erro), qPrintable(erro));
    RespostasTeste respostas;
    TformParametros tela(d.dados());
    tela.show();
    QVERIFY(controle<QLabel>(tela, "lblSituacaoIBPT")
                ->text()
                .startsWith(QStringLiteral("Tabela do IBPT: SP, versão 26.1.A, vigente de 01/01/2026 a 30/06/2026")));
    QVERIFY(controle<QLabel>(tela, "lblInstalacao")->text().startsWith(QStringLiteral("Esta instalação não imprime")));
    auto *fila = controle<QLineEdit>(tela, "txtFilaMatricial");
    // A queue name that starts with a dash, which lp would read as an option, must be refused with
    // one message and nothing saved.
    fila->setText(QStringLiteral("-o x"));
    controle<QPushButton>(tela, "btnAplicar")->click();
    QCOMPARE(respostas.mensagens().size(), 1);
    QVERIFY(respostas.textos().first().startsWith(QStringLiteral("O nome da impressora matricial")));
    QCOMPARE(config(d, "Impressao/FilaMatricial"), QString());
    // A valid name with spaces around it is saved trimmed, and the count staying at 1 shows no new
    // message.
    fila->setText(QStringLiteral(" Epson_LX300 "));
    controle<QPushButton>(tela, "btnAplicar")->click();
    QCOMPARE(respostas.mensagens().size(), 1);
    QCOMPARE(config(d, "Impressao/FilaMatricial"), QStringLiteral("Epson_LX300"));
  }

  // Ticking the CEP lookup with no service configured says once why nothing will be looked up and where the
  // service is set; with a service there is nothing to say. An empty IBPT table is named as such.
  void buscaCepSemServicoEIBPTVazia() {
    DadosTeste d;
    QVERIFY(d.ok());
    // With the table emptied, the label must call it empty.
    QVERIFY(d.executa(QStringLiteral("DELETE FROM TabelaIBPT")));
    RespostasTeste respostas;
    {
      TformParametros tela(d.dados());
      tela.show();
      QVERIFY(controle<QLabel>(tela, "lblSituacaoIBPT")->text().startsWith(QStringLiteral("Tabela do IBPT: vazia")));
      auto *busca = controle<QCheckBox>(tela, "ckBuscaCep");
      QVERIFY(!busca->isChecked());
      busca->click();
      QCOMPARE(respostas.mensagens().size(), 1);
      QVERIFY(respostas.textos().first().startsWith(QStringLiteral("Nenhum serviço de consulta de CEP")));
      QVERIFY(respostas.textos().first().contains(QStringLiteral("[CEP]")));
      QVERIFY(respostas.textos().first().contains(QDir::toNativeSeparators(d.caminhos().arquivoConfigPrograma)));
      // Only ticking speaks; unticking leaves the count at 1.
      busca->click(); // unticking says nothing
      QCOMPARE(respostas.mensagens().size(), 1);
    }
    // With a CEP service set in the program config, a second dialog ticks the box without a
    // message. respostas spans both dialogs, so the count stays at the 1 left by the first.
    abreIni(d.caminhos().arquivoConfigPrograma)->setValue(QStringLiteral("CEP/Servico"), QStringLiteral("https://cep"));
    TformParametros tela(d.dados());
    tela.show();
    controle<QCheckBox>(tela, "ckBuscaCep")->click();
    QCOMPARE(respostas.mensagens().size(), 1);
  }

  void okGravaTudo() {
    DadosTeste d;
    QVERIFY(d.ok());
    TformParametros tela(d.dados());
    tela.show();
    controle<QCheckBox>(tela, "ckCadastraProdutos")->click();
    controle<QCheckBox>(tela, "ckCadCliente")->click();
    // Ticking the proxy enables its fields; keyClicks into a disabled field would type nothing.
    controle<QCheckBox>(tela, "ckProxy")->click();
    QVERIFY(controle<QLineEdit>(tela, "txtServidorProxy")->isEnabled());
    QTest::keyClicks(controle<QLineEdit>(tela, "txtServidorProxy"), QStringLiteral("10.0.0.1"));
    QTest::keyClicks(controle<QLineEdit>(tela, "txtPortaProxy"), QStringLiteral("8080"));
    QTest::keyClicks(controle<QLineEdit>(tela, "txtUsuarioProxy"), QStringLiteral("ze"));
    QTest::keyClicks(controle<QLineEdit>(tela, "txtSenhaProxy"), QStringLiteral("pw"));
    QTest::mouseClick(controle<QPushButton>(tela, "btnOK"), Qt::LeftButton);
    QCOMPARE(tela.result(), int(QDialog::Accepted));
    QCOMPARE(parametro(d, "CadastraProduto"), 1);
    QCOMPARE(parametro(d, "CadCliente"), 1);
    QCOMPARE(parametro(d, "RepetirDados"), 0);
    // The data module's qrParametros must also hold the new value, not just the table.
    QCOMPARE(d.dados().qrParametros.record(0).value(QStringLiteral("CadCliente")).toInt(), 1); // refreshed
    QCOMPARE(comum(d, "Proxy/Proxy"), QStringLiteral("1"));
    QCOMPARE(comum(d, "Proxy/Servidor"), QStringLiteral("10.0.0.1"));
    QCOMPARE(comum(d, "Proxy/Porta"), QStringLiteral("8080"));
    // The stored password must differ from what was typed, and the next line checks that it
    // decodes back with ChaveCodificacao.
    QVERIFY(comum(d, "Proxy/Senha") != QStringLiteral("pw")); // scrambled
    QCOMPARE(DecodificaTexto(comum(d, "Proxy/Senha"), ChaveCodificacao), QStringLiteral("pw"));
    // The common file holds the coded proxy password, so group and others must have no read
    // permission on it.
    QCOMPARE(QFile::permissions(d.caminhos().arquivoConfigComum) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
  }

  void cancelarEEscNaoGravam() {
    DadosTeste d;
    QVERIFY(d.ok());
    // One pass closes with Cancel and one with Escape; each opens a new dialog over the same
    // database, so an unsaved tick from the first pass cannot reach the second.
    for (bool porEsc : {false, true}) {
      TformParametros tela(d.dados());
      tela.show();
      controle<QCheckBox>(tela, "ckImprimeSaidas")->click();
      if (porEsc)
        QTest::keyClick(&tela, Qt::Key_Escape);
      else
        QTest::mouseClick(controle<QPushButton>(tela, "btnCancelar"), Qt::LeftButton);
      QCOMPARE(tela.result(), int(QDialog::Rejected));
      QCOMPARE(parametro(d, "RepetirDados"), 0);
    }
  }

  void aplicarGravaEFica() {
    DadosTeste d;
    QVERIFY(d.ok());
    TformParametros tela(d.dados());
    tela.show();
    controle<QCheckBox>(tela, "ckBuscaCep")->click();
    QTest::mouseClick(controle<QPushButton>(tela, "btnAplicar"), Qt::LeftButton);
    // Apply saves yet leaves the dialog open, unlike OK.
    QVERIFY(tela.isVisible());
    QCOMPARE(parametro(d, "BuscaCep"), 1);
  }

  void pastaSemBancoMantemACaminhoAntigo() {
    DadosTeste d;
    QVERIFY(d.ok());
    QTemporaryDir vazia, outra;
    QString erro;
    QVERIFY(criaBanco(QDir(outra.path()).filePath(QStringLiteral("Dados.db")), &erro));
    RespostasTeste respostas;
    // Two folder answers queued in order: the first click gets the empty folder, the second the
    // folder that has a database created in it.
    respostas.respondeArquivo(vazia.path());
    respostas.respondeArquivo(outra.path());
    TformParametros tela(d.dados());
    tela.show();
    auto *procura = controle<QToolButton>(tela, "btnBanco");
    QTest::mouseClick(procura, Qt::LeftButton);
    QCOMPARE(respostas.textos(), QStringList{QString::fromUtf8("O caminho informado não é válido!")});
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Aviso"));
    // The refused folder leaves the path field at the test's data folder.
    QCOMPARE(controle<QLineEdit>(tela, "cBanco")->text(), d.pasta());
    QCOMPARE(respostas.pedidosArquivo().first().titulo,
             QString::fromUtf8("Selecione a pasta onde está o banco de dados"));
    QTest::mouseClick(procura, Qt::LeftButton);
    QCOMPARE(controle<QLineEdit>(tela, "cBanco")->text(), outra.path());
    QTest::mouseClick(controle<QPushButton>(tela, "btnOK"), Qt::LeftButton);
    // OK writes the chosen folder to Dados/Caminho in the program config.
    QCOMPARE(config(d, "Dados/Caminho"), outra.path());
  }

  void desmarcarProxyEsvazia() {
    DadosTeste d;
    QVERIFY(d.ok());
    {
      auto ini = abreIni(d.caminhos().arquivoConfigComum);
      ini->setValue(QStringLiteral("Proxy/Proxy"), 1);
      ini->setValue(QStringLiteral("Proxy/Servidor"), QStringLiteral("proxy.local"));
      ini->setValue(QStringLiteral("Proxy/Porta"), QStringLiteral("3128"));
      ini->setValue(QStringLiteral("Proxy/Usuario"), CodificaTexto(QStringLiteral("maria")));
      ini->setValue(QStringLiteral("Proxy/Senha"), CodificaTexto(QStringLiteral("segredo")));
    }
    TformParametros tela(d.dados());
    tela.show();
    // Unticking the proxy must disable and empty all four fields, and OK then saves the flag as 0
    // and each proxy key blank.
    controle<QCheckBox>(tela, "ckProxy")->click();
    for (const char *nome : {"txtServidorProxy", "txtPortaProxy", "txtUsuarioProxy", "txtSenhaProxy"}) {
      QVERIFY(!controle<QLineEdit>(tela, nome)->isEnabled());
      QVERIFY(controle<QLineEdit>(tela, nome)->text().isEmpty());
    }
    QTest::mouseClick(controle<QPushButton>(tela, "btnOK"), Qt::LeftButton);
    QCOMPARE(comum(d, "Proxy/Proxy"), QStringLiteral("0"));
    for (const char *chave : {"Proxy/Servidor", "Proxy/Porta", "Proxy/Usuario", "Proxy/Senha"})
      QCOMPARE(comum(d, chave), QString());
  }
};

QUARELA_TESTE(TesteParametros)
#include "tst_parametros.moc"
