/*
 * Drives the backup/restore window TfrmBackupRest and the repair window TfrmRepara by clicking
 * their buttons. RespostasTeste answers file dialogs and message boxes from queued replies and
 * records each request. Every test builds an Ambiente: a fresh one-company database in its own
 * temporary folder, a second folder for archives, and the data module opened on them. Answers are
 * queued before the click and results are checked right after it. The checks cover the recorded
 * messages, the file requests, whether the window closed, whether the main connection is open, and
 * the files left behind: the archive read back through LeituraBackup, Dados.db, Dados.db.anterior
 * and Dados.new.
 */
#include "Construtores.h"
#include "LeituraBackup.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "core/BancoDados.h"
#include "maintenance/BackupBanco.h"
#include "maintenance/telas/BackupRest.h"
#include "maintenance/telas/Repara.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Lets TfrmBackupRest::Modo be used as a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(TfrmBackupRest::Modo)

namespace {

// Returns "<ausente>" when the file cannot be opened, so a missing file never compares equal to
// real content.
QByteArray le(const QString &arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The program's data module on a fresh database with one company, in a folder of its own.
struct Ambiente {
  // Holds Dados.db and both configuration files given to the data module.
  QTemporaryDir pasta;
  // A folder outside the database folder, where the tests put their archives.
  QTemporaryDir fora;
  std::unique_ptr<TdmDados> dados;

  // Creates the database file, builds the data module on the folder, opens it and stores company
  // 1. It returns false at the first step that fails.
  bool prepara() {
    QString erro;
    if (!criaBanco(banco(), &erro))
      return false;
    dados = std::make_unique<TdmDados>(Caminhos{pasta.path(), pasta.filePath(QStringLiteral("Quarela.conf")),
                                                pasta.filePath(QStringLiteral("velmora.conf"))});
    dados->CaminhoBanco = pasta.path();
    return dados->AbreFechaBanco(true).ok() && umaEmpresa(1).grava(dados->conPrincipal).isEmpty();
  }
  QString banco() const { return pasta.filePath(QStringLiteral("Dados.db")); }
  // Runs one statement on the main connection and reports only whether it succeeded.
  bool executa(const QString &comando) { return QSqlQuery(dados->conPrincipal).exec(comando); }
  // The company's name as the file holds it (through a connection of its own).
  QString razao() const {
    // A second data module on the same folder, so the value is read back from the file. An empty
    // string means the open failed or no row was found.
    TdmDados outro(dados->caminhos());
    outro.CaminhoBanco = pasta.path();
    if (!outro.AbreFechaBanco(true))
      return {};
    QSqlQuery consulta(outro.conPrincipal);
    consulta.exec(QStringLiteral("SELECT RazaoSocial FROM Empresas WHERE EmpresaID = 1"));
    return consulta.next() ? consulta.value(0).toString() : QString();
  }
};

// Message titles in the order the messages were shown.
QStringList titulos(const RespostasTeste &respostas) {
  QStringList lista;
  for (const auto &m : respostas.mensagens())
    lista << m.titulo;
  return lista;
}

} // namespace

class TesteTelasBackup : public QObject {
  Q_OBJECT
private slots:
  void backupCancelado() {
    Ambiente amb;
    QVERIFY(amb.prepara());
    RespostasTeste respostas;
    // An empty file answer stands for a cancelled save dialog.
    respostas.respondeArquivo({});
    TfrmBackupRest tela(*amb.dados, TfrmBackupRest::Modo::Backup);
    tela.show();
    QCOMPARE(tela.windowTitle(), QStringLiteral("Gravar Backup"));
    QVERIFY(tela.findChild<QPushButton *>("btnCopia")->isVisible());
    QVERIFY(!tela.findChild<QPushButton *>("btnRestaura")->isVisible());
    tela.findChild<QPushButton *>("btnCopia")->click();

    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Processo cancelado pelo usuário!")});
    QCOMPARE(respostas.mensagens()[0].titulo, QStringLiteral("Cancelado"));
    QCOMPARE(respostas.mensagens()[0].icone, Icone::Aviso);
    const PedidoArquivo pedido = respostas.pedidosArquivo().value(0);
    QCOMPARE(pedido.tipo, TipoEscolha::SalvarArquivo);
    QCOMPARE(pedido.titulo, QStringLiteral("Gravar Backup como"));
    QCOMPARE(pedido.filtro, QStringLiteral("Backup Pelorio (*.bkp)"));
    // The proposed name has no extension and carries today's date as dd-MM-yyyy.
    QVERIFY2(pedido.caminhoInicial.endsWith(QStringLiteral("/Backup Quarela em ") +
                                            QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))),
             qPrintable(pedido.caminhoInicial));
    // After a cancel the window stays open and the connection stays open.
    QVERIFY(tela.isVisible());
    QVERIFY(amb.dados->conPrincipal.isOpen());
  }

  void backup_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QStringList>("titulos");
    // Each row lists the expected message texts and titles in order. In "reparo falha" the repair
    // error is shown first and the backup still succeeds.
    QTest::newRow("sucesso") << "sucesso" << QStringList{TextosBackup::BackupSucesso} << QStringList{"Sucesso"};
    QTest::newRow("reparo falha e o backup segue")
        << "reparo falha" << QStringList{TextosBackup::ReparoFalha, TextosBackup::BackupSucesso}
        << QStringList{"Reparar e Compactar", "Sucesso"};
    QTest::newRow("pasta inexistente") << "pasta inexistente"
                                       << QStringList{"Impossível gravar no arquivo", TextosBackup::BackupErro}
                                       << QStringList{"Erro", "Erro"};
  }
  void backup() {
    QFETCH(QString, caso);
    QFETCH(QStringList, textos);
    QFETCH(QStringList, titulos);
    Ambiente amb;
    QVERIFY(amb.prepara());
    if (caso == u"reparo falha")
      QVERIFY(QDir().mkpath(amb.pasta.filePath(QStringLiteral("Dados.new"))));
    RespostasTeste respostas;
    // The parent folders of this path do not exist, so writing fails and two error messages
    // follow.
    const QString escolhido = caso == u"pasta inexistente" ? amb.fora.filePath(QStringLiteral("nao/existe/copia"))
                                                           : amb.fora.filePath("copia");
    respostas.respondeArquivo(escolhido);
    TfrmBackupRest tela(*amb.dados, TfrmBackupRest::Modo::Backup);
    tela.show();
    tela.findChild<QPushButton *>("btnCopia")->click();

    QCOMPARE(respostas.textos(), textos);
    QCOMPARE(::titulos(respostas), titulos);
    // The window closes in all three cases, failure included, and the main connection is reopened.
    QVERIFY(!tela.isVisible());
    QVERIFY(amb.dados->conPrincipal.isOpen());
    if (caso == u"pasta inexistente")
      return;
    // The dialog's name gets the extension; the archive holds the database as it is now.
    LeituraBackup leitura;
    leitura.le({escolhido + QStringLiteral(".bkp")});
    QVERIFY(leitura.ok);
    // The stored entry name ends in lower-case dados.db, although the file on disk is Dados.db.
    QVERIFY(leitura.volumes[0][1].endsWith(QStringLiteral("dados.db")));
    // SQLite's copy of the database: the same pages; only the header's change counters differ.
    QCOMPARE(leitura.conteudo.first().size(), le(amb.banco()).size());
    QVERIFY(leitura.conteudo.first().mid(100) == le(amb.banco()).mid(100));
    // On success the bar ends at 100 and Label2 is cleared.
    QCOMPARE(tela.findChild<QProgressBar *>("barProgresso")->value(), 100);
    QCOMPARE(tela.findChild<QLabel *>("Label2")->text(), QString());
  }

  // An archive that the name typed without extension names once ".bkp" is added (the proposed name on a second
  // backup of the day) is replaced only after "Sim"; "Não" asks for the name again, and giving up then leaves the
  // older archive as it was. A name typed with its extension was already confirmed by the save dialog itself.
  void backupSobreArquivoExistente_data() {
    QTest::addColumn<QString>("digitado");     // as the dialog returns it, in the folder of the older archive
    QTest::addColumn<bool>("existe");          // "<digitado>.bkp" (or the name itself, with an extension) exists
    QTest::addColumn<QList<int>>("respostas"); // buttons answering the messages
    QTest::addColumn<QStringList>("nomes");    // the names the dialog was answered with, in order
    QTest::addColumn<bool>("substituido");
    // The same name the dialog proposes on a fresh backup, without extension.
    const QString hoje = QStringLiteral("Backup Quarela em ") + QDate::currentDate().toString("dd-MM-yyyy");
    QTest::newRow("nome proposto, Sim") << hoje << true << QList<int>{BotaoSim} << QStringList{hoje} << true;
    // hoje.bkp exists, "Não" asks for the name again, and the second dialog is cancelled, so the
    // old file must stay.
    QTest::newRow("nome proposto, Não e desiste")
        << hoje << true << QList<int>{BotaoNao} << QStringList{hoje, QString()} << false;
    QTest::newRow("nome digitado, Não e outro nome")
        << "copia" << true << QList<int>{BotaoNao} << QStringList{"copia", "outra"} << false;
    QTest::newRow("nome com extensão, Sim")
        << "copia.bkp" << true << QList<int>{BotaoSim} << QStringList{"copia.bkp"} << true;
    QTest::newRow("nome novo não pergunta") << "nova" << false << QList<int>{} << QStringList{"nova"} << true;
  }
  void backupSobreArquivoExistente() {
    QFETCH(QString, digitado);
    QFETCH(bool, existe);
    QFETCH(QList<int>, respostas);
    QFETCH(QStringList, nomes);
    QFETCH(bool, substituido);
    Ambiente amb;
    QVERIFY(amb.prepara());
    // The name the window completes: for example, "copia" becomes copia.bkp, while "copia.bkp" is
    // kept as it is.
    const QString arquivo =
        amb.fora.filePath(digitado.endsWith(QStringLiteral(".bkp")) ? digitado : digitado + QStringLiteral(".bkp"));
    const QByteArray anterior("arquivo anterior");
    // The old archive gets a marker content, so replacing it can be seen by comparing bytes.
    if (existe) {
      QFile velho(arquivo);
      QVERIFY(velho.open(QIODevice::WriteOnly));
      velho.write(anterior);
    }
    RespostasTeste respostasTeste;
    for (const QString &nome : nomes)
      respostasTeste.respondeArquivo(nome.isEmpty() ? QString() : amb.fora.filePath(nome));
    for (int botao : respostas)
      respostasTeste.responde(Botao(botao));
    TfrmBackupRest tela(*amb.dados, TfrmBackupRest::Modo::Backup);
    tela.show();
    tela.findChild<QPushButton *>("btnCopia")->click();

    // The question is asked only for an existing file typed without an extension. For "copia.bkp"
    // with existe true, no question is asked and the expected text is only BackupSucesso.
    const bool pergunta = existe && !digitado.endsWith(QStringLiteral(".bkp"));
    QStringList esperados;
    if (pergunta)
      esperados << TextosBackup::SubstituiArquivo(QFileInfo(arquivo).fileName());
    // A last name that is empty means the user gave up, so the final message is the cancel text.
    esperados << (nomes.last().isEmpty() ? TextosBackup::Cancelado : TextosBackup::BackupSucesso);
    QCOMPARE(respostasTeste.textos(), esperados);
    if (pergunta) {
      const PedidoMensagem mensagem = respostasTeste.mensagens()[0];
      QCOMPARE(mensagem.titulo, QStringLiteral("Confirmação"));
      QCOMPARE(mensagem.icone, Icone::Pergunta);
      QCOMPARE(mensagem.botoes, BotaoSim | BotaoNao);
      QCOMPARE(mensagem.padrao, BotaoNao);
    }
    // "Não" opens the dialog again on the completed name.
    QCOMPARE(respostasTeste.pedidosArquivo().size(), nomes.size());
    if (nomes.size() > 1)
      QCOMPARE(respostasTeste.pedidosArquivo()[1].caminhoInicial, arquivo);
    // Replaced means the file exists and no longer holds the marker.
    QCOMPARE(le(arquivo) != anterior && le(arquivo) != "<ausente>", substituido);
    // In "Não e outro nome" the backup went to outra.bkp, which must not be empty.
    if (!substituido && nomes.last() == u"outra")
      QVERIFY(QFileInfo(amb.fora.filePath("outra.bkp")).size() > 0);
  }

  // While the user chooses the file, nothing shows work: no other window, the normal cursor, an empty bar.
  void escolhaDoArquivoSemProgresso_data() {
    QTest::addColumn<TfrmBackupRest::Modo>("modo");
    QTest::addColumn<QString>("botao");
    QTest::newRow("backup") << TfrmBackupRest::Modo::Backup << "btnCopia";
    QTest::newRow("restore") << TfrmBackupRest::Modo::Restauracao << "btnRestaura";
  }
  void escolhaDoArquivoSemProgresso() {
    QFETCH(TfrmBackupRest::Modo, modo);
    QFETCH(QString, botao);
    Ambiente amb;
    QVERIFY(amb.prepara());
    TfrmBackupRest tela(*amb.dados, modo);
    tela.show();
    RespostasTeste respostas;
    QStringList janelas;
    bool cursorOcupado = true;
    int barra = -1;
    // The handler waits 100 ms with event processing and then records what is on screen: visible
    // top-level windows other than this one, whether an override cursor is set, and the bar value.
    // Returning an empty string cancels the dialog.
    const TratadorArquivo anterior = instalaTratadorArquivo([&](const PedidoArquivo &) {
      QTest::qWait(100);
      for (QWidget *janela : QApplication::topLevelWidgets())
        if (janela != &tela && janela->isVisible())
          janelas << QString::fromLatin1(janela->metaObject()->className());
      cursorOcupado = QGuiApplication::overrideCursor() != nullptr;
      barra = tela.findChild<QProgressBar *>("barProgresso")->value();
      return QString();
    });
    tela.findChild<QPushButton *>(botao)->click();
    // The previous handler is restored before any comparison, because a failing QCOMPARE returns
    // and would otherwise leave a lambda holding references to locals.
    instalaTratadorArquivo(anterior);
    QCOMPARE(janelas, QStringList());
    QVERIFY(!cursorOcupado);
    QCOMPARE(barra, 0);
    // Messages still go through respostas, even though file requests were handled by the lambda.
    QCOMPARE(respostas.textos(), QStringList{TextosBackup::Cancelado});
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }

  void backupEmDisquete() {
    Ambiente amb;
    QVERIFY(amb.prepara());
    RespostasTeste respostas;
    // A path on drive A: brings up the floppy warning, which is answered "Não".
    respostas.respondeArquivo(QStringLiteral("A:/backup.bkp"));
    respostas.responde(BotaoNao);
    TfrmBackupRest tela(*amb.dados, TfrmBackupRest::Modo::Backup);
    tela.show();
    tela.findChild<QPushButton *>("btnCopia")->click();
    QCOMPARE(respostas.textos(), QStringList{TextosBackup::Disquete});
    const PedidoMensagem pergunta = respostas.mensagens()[0];
    QCOMPARE(pergunta.titulo, QStringLiteral("Aviso"));
    QCOMPARE(pergunta.icone, Icone::Erro);
    QCOMPARE(pergunta.botoes, BotaoSim | BotaoNao);
    QCOMPARE(pergunta.padrao, BotaoNao);
    QVERIFY(tela.isVisible());
    // A: must not exist on the test machine, so nothing could have been written to the chosen
    // path.
    QVERIFY(!QFileInfo::exists(QStringLiteral("A:")));

    // The disk prompt of a split archive: OK goes on, Cancel stops.
    respostas.limpa();
    respostas.responde(BotaoOk);
    respostas.responde(BotaoCancelar);
    bool continua = true;
    // OnNeedDisk receives the disk number and sets continua: OK keeps it true and Cancel sets it
    // false.
    tela.Backup.OnNeedDisk(2, continua);
    QVERIFY(continua);
    tela.Backup.OnNeedDisk(3, continua);
    QVERIFY(!continua);
    QCOMPARE(respostas.textos(), (QStringList{"Coloque o disco 2 e pressione OK para continuar.",
                                              "Coloque o disco 3 e pressione OK para continuar."}));
    QCOMPARE(respostas.mensagens()[0].titulo, QStringLiteral("Confirmação"));
    QCOMPARE(respostas.mensagens()[0].icone, Icone::Pergunta);
  }

  // Rows give the expected messages and whether the database was replaced. An archive built from a
  // non-database file gives NaoEBackup.
  void restauracao_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<bool>("restaurado");
    const QString confirma = TextosBackup::ConfirmaRestauracao;
    QTest::newRow("dialogo cancelado") << "cancelado" << QStringList{TextosBackup::Cancelado} << false;
    QTest::newRow("arquivo inexistente") << "inexistente" << QStringList{TextosBackup::ArquivoNaoEncontrado} << false;
    QTest::newRow("nao confirmada") << "nao" << QStringList{confirma} << false;
    QTest::newRow("sucesso") << "sim" << QStringList{confirma, TextosBackup::RestauracaoSucesso} << true;
    QTest::newRow("geracao antiga") << "dbf" << QStringList{confirma, TextosBackup::NaoEBackup} << false;
    QTest::newRow("arquivo danificado") << "danificado" << QStringList{confirma, "Erro na compactação"} << false;
  }
  void restauracao() {
    QFETCH(QString, caso);
    QFETCH(QStringList, textos);
    QFETCH(bool, restaurado);
    Ambiente amb;
    QVERIFY(amb.prepara());
    QString arquivo = amb.fora.filePath(QStringLiteral("copia.bkp"));
    TBackupFile motor;
    // Here the archive is built with TBackupFile from a small non-database file instead of from
    // the database.
    if (caso == u"dbf") {
      QFile dbf(amb.fora.filePath(QStringLiteral("clientes.dbf")));
      QVERIFY(dbf.open(QIODevice::WriteOnly));
      dbf.write("dbase");
      dbf.close();
      QVERIFY(motor.Backup({dbf.fileName()}, arquivo));
    } else {
      // The database is closed while FazBackupBanco reads the folder and reopened afterwards.
      QVERIFY(amb.dados->AbreFechaBanco(false));
      QVERIFY(FazBackupBanco(motor, amb.pasta.path(), arquivo));
      QVERIFY(amb.dados->AbreFechaBanco(true));
    }
    if (caso == u"danificado") {
      QByteArray bytes = le(arquivo);
      // Finds the first occurrence of the 4-byte marker, moves 8 bytes past its start, and flips
      // bit 0x04 of the byte 50 further on. The restore must then report "Erro na compactação".
      const qsizetype bloco = bytes.indexOf(QByteArray("EC2\0", 4)) + 8;
      bytes[bloco + 50] = char(bytes[bloco + 50] ^ 0x04);
      QFile f(arquivo);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    // The name is changed after the backup, so a successful restore shows up as the name returning
    // to "Empresa 1".
    QVERIFY(amb.executa(QStringLiteral("UPDATE Empresas SET RazaoSocial = 'Mudada'")));
    // The database is closed before the snapshot so the bytes read are the ones on disk, and
    // reopened for the window.
    QVERIFY(amb.dados->AbreFechaBanco(false));
    const QByteArray antes = le(amb.banco());
    QVERIFY(amb.dados->AbreFechaBanco(true));

    RespostasTeste respostas;
    respostas.respondeArquivo(caso == u"cancelado"     ? QString()
                              : caso == u"inexistente" ? amb.fora.filePath(QStringLiteral("nada.bkp"))
                                                       : arquivo);
    // Only "nao" answers "Não". In the cancelled and missing-file rows this answer is queued but
    // never asked for.
    respostas.responde(caso == u"nao" ? BotaoNao : BotaoSim);
    TfrmBackupRest tela(*amb.dados, TfrmBackupRest::Modo::Restauracao);
    // Counts encerraPrograma emissions; only a successful restore emits it, exactly once.
    QSignalSpy encerra(&tela, &TfrmBackupRest::encerraPrograma);
    tela.show();
    QCOMPARE(tela.windowTitle(), QStringLiteral("Restaurar Backup"));
    QVERIFY(!tela.findChild<QPushButton *>("btnCopia")->isVisible());
    tela.findChild<QPushButton *>("btnRestaura")->click();

    QCOMPARE(respostas.textos(), textos);
    if (textos.size() > 1)
      QCOMPARE(respostas.mensagens()[1].titulo, QString::fromLatin1(restaurado ? "Sucesso" : "Erro"));
    const auto pedido = respostas.pedidosArquivo().value(0);
    QCOMPARE(pedido.titulo, QStringLiteral("Selecione o arquivo de backup"));
    QCOMPARE(pedido.filtro, QStringLiteral("Arquivos de Backup (*.bkp);;Todos Arquivos (*)"));
    QCOMPARE(encerra.size(), restaurado ? 1 : 0);
    // Dos is set only in the row whose archive was made from a .dbf file.
    QCOMPARE(tela.Dos, caso == u"dbf");
    if (restaurado) {
      QCOMPARE(amb.razao(), QStringLiteral("Empresa 1"));
      // The replaced database is kept beside the new one as Dados.db.anterior, byte for byte.
      QVERIFY(le(amb.pasta.filePath(QStringLiteral("Dados.db.anterior"))) == antes);
    } else {
      QVERIFY(amb.dados->conPrincipal.isOpen());
      QVERIFY(tela.isVisible());
      // On every failure the window stays open and the connection too; after closing, Dados.db
      // still matches the snapshot.
      QVERIFY(amb.dados->AbreFechaBanco(false));
      QVERIFY(le(amb.banco()) == antes);
    }
  }

  void reparo_data() {
    QTest::addColumn<bool>("falha");
    QTest::newRow("sucesso") << false;
    QTest::newRow("falha") << true;
  }
  void reparo() {
    QFETCH(bool, falha);
    Ambiente amb;
    QVERIFY(amb.prepara());
    // As a file, Dados.new is a leftover that a successful repair removes. As a directory it makes
    // the repair fail and is left in place.
    QFile sobra(amb.pasta.filePath(QStringLiteral("Dados.new")));
    if (falha) {
      QVERIFY(QDir().mkpath(sobra.fileName()));
    } else {
      QVERIFY(sobra.open(QIODevice::WriteOnly));
      sobra.write("sobra");
      sobra.close();
    }
    RespostasTeste respostas;
    TfrmRepara tela(*amb.dados);
    tela.show();
    QCOMPARE(tela.windowTitle(), QStringLiteral("Reparando e compactando o banco de dados..."));
    tela.findChild<QPushButton *>("btnRepara")->click();
    QCOMPARE(respostas.textos(), QStringList{falha ? TextosBackup::ReparoFalha : TextosBackup::ReparoSucesso});
    QCOMPARE(respostas.mensagens()[0].titulo, QStringLiteral("Reparar e Compactar"));
    QCOMPARE(respostas.mensagens()[0].icone, falha ? Icone::Erro : Icone::Informacao);
    // The Gauge1 bar reads 100 after a successful repair and stays at 0 after a failure.
    QCOMPARE(tela.findChild<QProgressBar *>("Gauge1")->value(), falha ? 0 : 100);
    QCOMPARE(QFileInfo(sobra.fileName()).isDir(), falha);
    QCOMPARE(QFileInfo(sobra.fileName()).exists(), falha);
    QVERIFY(amb.dados->conPrincipal.isOpen());
    // In both cases the connection is open again and company 1 is still in the file.
    QCOMPARE(amb.razao(), QStringLiteral("Empresa 1"));
    QVERIFY(!tela.isVisible());
  }

  // The exit button closes the repair window without any message and leaves the main connection
  // open.
  void sairNaoFazNada() {
    Ambiente amb;
    QVERIFY(amb.prepara());
    RespostasTeste respostas;
    TfrmRepara tela(*amb.dados);
    tela.show();
    tela.findChild<QPushButton *>("btnSai")->click();
    QVERIFY(!tela.isVisible());
    QVERIFY(respostas.mensagens().isEmpty());
    QVERIFY(amb.dados->conPrincipal.isOpen());
  }
};

QUARELA_TESTE(TesteTelasBackup)
#include "tst_telas_backup.moc"
