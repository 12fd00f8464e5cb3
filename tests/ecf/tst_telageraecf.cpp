/*
 * Checks the screen that writes the ECF files for a period: its start-up values, keyboard path,
 * each refusal before generation, the key and folder steps, and the signed output. Each test
 * builds an Ambiente whose database preparaDiaECF fills and whose data module opens on a temporary
 * program folder, with or without a generated key pair in it. RespostasTeste answers the folder
 * prompt and records the messages, so a test sets the dates with defineDatas, clicks or presses
 * Enter on btnGerar, and compares the messages and the files left in a temporary folder.
 */
#include "BancoTeste.h"
#include "FixturasECF.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "core/Dados.h"
#include "core/telas/CampoData.h"
#include "ecf/telas/GeraECF.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The periods below are set around this day: one containing it yields one file, one ending the day
// before yields none.
const QDate Dia(2016, 11, 5);

// The data module on the test's database, with the signing key where Quarela.conf's folder has it.
struct Ambiente {
  BancoTeste banco;
  QTemporaryDir programa;
  std::unique_ptr<TdmDados> dados;

  // With comChave the private and public key files are written into programa before the data
  // module is built; returns false if the keys can't be created or the database does not open.
  bool abre(bool comChave = true) {
    if (comChave && !criaChaveOpenSSL(programa.filePath(QStringLiteral("chave-ead.pem")),
                                      programa.filePath(QStringLiteral("publica.pem"))))
      return false;
    dados = std::make_unique<TdmDados>(Caminhos{programa.path(), programa.filePath(QStringLiteral("Quarela.conf")),
                                                programa.filePath(QStringLiteral("velmora.conf"))});
    // Set after construction and before AbreFechaBanco opens the database.
    dados->CaminhoBanco = banco.pasta();
    return dados->AbreFechaBanco(true).ok();
  }
};

// The rows checking a missing date pass an invalid QDate here.
void defineDatas(TfrmGeraECF &tela, QDate inicio, QDate fim) {
  tela.findChild<CampoData *>(QStringLiteral("dtIni"))->setDate(inicio);
  tela.findChild<CampoData *>(QStringLiteral("dtFim"))->setDate(fim);
}

// Hidden files are listed too, so an empty list means nothing at all was written.
QStringList arquivosDa(const QString &pasta) { return QDir(pasta).entryList(QDir::Files | QDir::Hidden); }

} // namespace

class TesteTelaGeraECF : public QObject {
  Q_OBJECT

private slots:
  // The company current in the data module with its printer; both dates on the first day of the month of 20
  // days ago.
  void aparencia() {
    Ambiente amb;
    // Opened without a key, as nothing is generated.
    QVERIFY(preparaDiaECF(amb.banco) && amb.abre(false));
    TfrmGeraECF tela(*amb.dados);
    tela.show();
    QCOMPARE(tela.windowTitle(), QStringLiteral("Geração do Arquivo da Nota Fiscal Paulista - ECF"));
    QCOMPARE(tela.findChild<QComboBox *>(QStringLiteral("lkEmpresa"))->currentText(),
             QStringLiteral("Mercado São João Ltda"));
    auto *ecf = tela.findChild<QComboBox *>(QStringLiteral("lkECFEmpresa"));
    // The fixture's current company has two printers.
    QCOMPARE(ecf->count(), 2);
    QCOMPARE(ecf->currentText(), QStringLiteral("BEMATECH - MP-2100 TH FI - BE050875610000012345"));
    // Both fields hold the first day of the month that contains the date 20 days before today.
    const QDate base = QDate::currentDate().addDays(-20);
    for (const char *campo : {"dtIni", "dtFim"})
      QCOMPARE(tela.findChild<CampoData *>(QLatin1String(campo))->date(), QDate(base.year(), base.month(), 1));
    // The window must fit within 1024 by 768.
    QVERIFY(tela.width() <= 1024 && tela.height() <= 768);
  }

  // Enter goes from field to field; the printer list follows the company; Esc closes.
  void teclasEListaDeECFs() {
    Ambiente amb;
    // Adds company 2 with a single printer, serial DR77, so a company switch visibly changes the
    // printer list.
    QVERIFY(preparaDiaECF(amb.banco) && amb.banco.insereEmpresa(2, QStringLiteral("33.000.167/0001-01")) &&
            amb.banco.executa(QStringLiteral("INSERT INTO ECFsEmpresas (EmpresaID, ECFEmpresaID, ECFID, NroSerie) "
                                             "VALUES (2, 1, 2, 'DR77')")) &&
            amb.abre(false));
    TfrmGeraECF tela(*amb.dados);
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    auto *empresa = tela.findChild<QComboBox *>(QStringLiteral("lkEmpresa"));
    auto *ecf = tela.findChild<QComboBox *>(QStringLiteral("lkECFEmpresa"));
    QCOMPARE(tela.focusWidget(), empresa);
    // Each Return moves focus to the next name here, starting from the company list.
    const QStringList ordem{"lkECFEmpresa", "dtIni", "dtFim", "btnGerar"};
    for (const QString &proximo : ordem) {
      QTest::keyClick(tela.focusWidget(), Qt::Key_Return);
      QCOMPARE(tela.focusWidget()->objectName(), proximo);
    }
    // Choosing company 2 leaves only its one printer in the list.
    empresa->setCurrentIndex(empresa->findText(QStringLiteral("Empresa 2")));
    QCOMPARE(ecf->count(), 1);
    QCOMPARE(ecf->currentText(), QStringLiteral("DARUMA AUTOMACAO - FS-345 - DR77"));
    // Escape hides the screen.
    QTest::keyClick(tela.focusWidget(), Qt::Key_Escape);
    QVERIFY(!tela.isVisible());
  }

  void verificacoes_data() {
    QTest::addColumn<bool>("semEmpresa");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QString>("mensagem");
    // Each row leaves exactly one item wrong and gives the warning it must raise.
    QTest::newRow("empresa") << true << Dia << Dia << QStringLiteral("Selecione a empresa que deseja gerar o arquivo.");
    QTest::newRow("data inicial") << false << QDate() << Dia
                                  << QStringLiteral("Selecione a Data Inicial para gerar o arquivo.");
    QTest::newRow("data final") << false << Dia << QDate()
                                << QStringLiteral("Selecione a Data Final para gerar o arquivo.");
    QTest::newRow("período invertido") << false << Dia << Dia.addDays(-1)
                                       << QStringLiteral("A Data Inicial é posterior à Data Final! Corrija o período.");
    // A start one day before the accepted range is refused.
    QTest::newRow("fora de 2000 a 2031")
        << false << QDate(1999, 12, 31) << Dia
        << QStringLiteral("O arquivo do ECF só pode ser gerado para dias de 01/01/2000 a 31/12/2031.");
  }
  // Each check stops before the folder is asked.
  void verificacoes() {
    QFETCH(bool, semEmpresa);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QString, mensagem);
    Ambiente amb;
    QVERIFY(preparaDiaECF(amb.banco) && amb.abre(false));
    TfrmGeraECF tela(*amb.dados);
    tela.show();
    if (semEmpresa)
      tela.findChild<QComboBox *>(QStringLiteral("lkEmpresa"))->setCurrentIndex(-1);
    defineDatas(tela, inicio, fim);
    RespostasTeste respostas;
    clicaBotao(&tela, "btnGerar");
    // The only message is the warning, titled Atenção, and no folder is asked for.
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QCOMPARE(respostas.mensagens().value(0).titulo, QStringLiteral("Atenção"));
    QVERIFY(respostas.pedidosArquivo().isEmpty());
  }

  // A missing key stops before the folder is asked; with the key, giving up the folder writes nothing.
  void chaveEPasta() {
    Ambiente amb;
    // Opened without the key so the first click stops on it.
    QVERIFY(preparaDiaECF(amb.banco) && amb.abre(false));
    TfrmGeraECF tela(*amb.dados);
    tela.show();
    defineDatas(tela, Dia, Dia);
    QTemporaryDir pasta;
    RespostasTeste respostas;
    clicaBotao(&tela, "btnGerar");
    QCOMPARE(respostas.mensagens().size(), 1);
    // The message names the private key path expected in the program folder.
    QVERIFY(respostas.textos()[0].contains(amb.programa.filePath(QStringLiteral("chave-ead.pem"))));
    QVERIFY(respostas.textos()[0].contains(QStringLiteral("não foi encontrada")));
    QVERIFY(respostas.pedidosArquivo().isEmpty());

    // The key is made after the data module opened, and the next click on the same screen finds
    // it.
    QVERIFY(criaChaveOpenSSL(amb.programa.filePath(QStringLiteral("chave-ead.pem")),
                             amb.programa.filePath(QStringLiteral("publica.pem"))));
    respostas.limpa();
    // An empty answer to the folder prompt is the user giving up.
    respostas.respondeArquivo(QString());
    clicaBotao(&tela, "btnGerar");
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração cancelada pelo usuário!")});
    QCOMPARE(respostas.pedidosArquivo().value(0).tipo, TipoEscolha::Pasta);
    QCOMPARE(respostas.pedidosArquivo().value(0).titulo,
             QStringLiteral("Selecione o local que deseja salvar o arquivo"));
    // The temporary folder, never handed to the screen, stays empty.
    QCOMPARE(arquivosDa(pasta.path()), QStringList());
  }

  // Enter on "Gerar Arquivo" generates, as a click does; success names the folder and the files written.
  void enterGeraEContaOsArquivos() {
    Ambiente amb;
    QVERIFY(preparaDiaECF(amb.banco) && amb.abre());
    TfrmGeraECF tela(*amb.dados);
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    // Three to one days before Dia hold nothing for the chosen printer, so nothing is written.
    defineDatas(tela, Dia.addDays(-3), Dia.addDays(-1));
    QTemporaryDir pasta;
    RespostasTeste respostas;
    respostas.respondeArquivo(pasta.path());
    auto *gerar = tela.findChild<QToolButton *>(QStringLiteral("btnGerar"));
    // Return on the focused tool button runs the same generation as a click.
    gerar->setFocus();
    QTest::keyClick(gerar, Qt::Key_Return);
    // The message gives the folder as an absolute path with native separators.
    const QString nativa = QDir::toNativeSeparators(QDir(pasta.path()).absolutePath());
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Geração concluída com sucesso!\nNenhum arquivo gravado na "
                                                            "pasta %1: nenhum dia do período tem cupons ou documentos "
                                                            "do ECF escolhido.")
                                                 .arg(nativa)});
    QCOMPARE(respostas.mensagens().value(0).icone, Icone::Informacao);
    QCOMPARE(arquivosDa(pasta.path()), QStringList());
  }

  // The chosen period gives the 5th's file, signed with the key beside Quarela.conf.
  void geraArquivos() {
    Ambiente amb;
    QVERIFY(preparaDiaECF(amb.banco) && amb.abre());
    TfrmGeraECF tela(*amb.dados);
    tela.show();
    // The day before to the day after Dia yields exactly one file.
    defineDatas(tela, Dia.addDays(-1), Dia.addDays(1));
    QTemporaryDir pasta;
    RespostasTeste respostas;
    respostas.respondeArquivo(pasta.path());
    clicaBotao(&tela, "btnGerar");
    QCOMPARE(respostas.textos(),
             QStringList{QStringLiteral("Geração concluída com sucesso!\n1 arquivo gravado na pasta %1.")
                             .arg(QDir::toNativeSeparators(QDir(pasta.path()).absolutePath()))});
    QCOMPARE(respostas.mensagens().value(0).icone, Icone::Informacao);
    QCOMPARE(arquivosDa(pasta.path()), QStringList{QStringLiteral("BEE12345.5BG")});
    const QByteArray bytes = leArquivo(pasta.filePath(QStringLiteral("BEE12345.5BG")));
    const QByteArray esperado = esperadoECF(QStringLiteral("BEE12345.5BG"));
    // Only the part from the first CRLF E01 record to the expected file's end is compared, at the
    // same offset; the records before it are left out.
    const qsizetype e01 = esperado.indexOf("\r\nE01");
    QCOMPARE(bytes.mid(e01, esperado.size() - e01), esperado.mid(e01));
    // The last 256 bytes are the signature over everything before them, checked with the public
    // key written by abre.
    QVERIFY(
        assinaturaConfere(bytes.chopped(256), bytes.right(256), amb.programa.filePath(QStringLiteral("publica.pem"))));
  }
};

QUARELA_TESTE(TesteTelaGeraECF)
#include "tst_telageraecf.moc"
