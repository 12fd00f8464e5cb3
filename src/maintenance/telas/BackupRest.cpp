/*
 * A dialog that serves both backup and restore, with the mode deciding which button shows. The
 * constructor wires the shared TBackupFile to the screen: progress updates the label and bar and
 * lets events through, and disk requests become message boxes. A backup runs the repair, asks for
 * a name, checks the destination and database, closes the database connection, archives, reopens
 * it and closes the dialog. A restore asks for the archive and a confirmation, then either quits
 * the program on success or reopens the database. While work runs, `m_trabalhando` keeps the
 * dialog from closing, since events still arrive through progress.
 */
#include "maintenance/telas/BackupRest.h"

#include "core/DestinoArquivo.h"
#include "core/telas/CursorOcupado.h"
#include "core/telas/Mensagem.h"
#include "core/telas/Progresso.h"
#include "maintenance/BackupBanco.h"
#include "maintenance/ConfereBanco.h"
#include "maintenance/telas/Repara.h"
#include "ui_BackupRest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString nomeSimples(const QString &nome) {
  const qsizetype separador = qMax(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\'));
  return nome.mid(separador + 1);
}

// A path on drive A: (the floppy drive).
bool ehDisquete(const QString &caminho) {
  // Only the start counts: "A:\x.bkp" and "a:x.bkp" match, other drives and relative paths do not.
  static const QRegularExpression unidadeA(QStringLiteral("^[Aa]:"));
  return unidadeA.match(caminho).hasMatch();
}

// The archive's name: ".bkp" goes onto a name typed without extension, and only then is the name checked. The
// save dialog asks itself before replacing the file it was given; an archive that only the added extension names
// is replaced only when the user says so here ("Não" asks for the name again). Empty when the user gave up.
QString escolheArquivoBackup(const QString &proposto) {
  QString inicial = proposto;
  // A name with any extension is returned as the dialog gave it, so "copia.zip" stays. "Backup"
  // becomes "Backup.bkp"; if that exists and the answer is Não, the dialog opens again proposing
  // "Backup.bkp".
  for (;;) {
    QString nome = EscolheArquivo({TipoEscolha::SalvarArquivo, QStringLiteral("Gravar Backup como"), inicial,
                                   QStringLiteral("Backup Pelorio (*.bkp)")});
    if (nome.isEmpty() || !QFileInfo(nome).suffix().isEmpty())
      return nome;
    nome += QStringLiteral(".bkp");
    if (!QFileInfo::exists(nome) ||
        Mensagem(TextosBackup::SubstituiArquivo(QFileInfo(nome).fileName()), QStringLiteral("Confirmação"),
                 Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao) == BotaoSim)
      return nome;
    inicial = nome;
  }
}

} // namespace

TfrmBackupRest::TfrmBackupRest(TdmDados &dados, Modo modo, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmBackupRest>()), m_dados(dados) {
  ui->setupUi(this);
  m_progresso = std::make_unique<Progresso>(ui->barProgresso);
  const bool restauracao = modo == Modo::Restauracao;
  setWindowTitle(restauracao ? QStringLiteral("Restaurar Backup") : QStringLiteral("Gravar Backup"));
  ui->btnCopia->setVisible(!restauracao);
  ui->btnRestaura->setVisible(restauracao);
  connect(ui->btnCopia, &QAbstractButton::clicked, this, &TfrmBackupRest::btnCopiaClick);
  connect(ui->btnRestaura, &QAbstractButton::clicked, this, &TfrmBackupRest::btnRestauraClick);
  connect(ui->btnSai, &QAbstractButton::clicked, this, &QDialog::reject);

  // Set each time the dialog is built, so the screen never depends on whatever the object defaults
  // to.
  Backup.BackupTitle.clear();
  Backup.BackupMode = bmAll;
  Backup.CompressionLevel = clDefault;
  Backup.RestoreMode = rmAll;
  Backup.SetArchiveFlag = false;
  Backup.RestoreFullPath = false;
  Backup.SaveFileID = false;
  // The Continue flag is left true, so progress never stops the work.
  Backup.OnProgress = [this](const QString &arquivo, TPercentage percentual, bool &) {
    BackupProgress(arquivo, percentual);
    // The screen stays responsive with its events handled a few dozen times a second; more only costs time.
    if (!m_eventos.isValid() || m_eventos.elapsed() >= 40) {
      m_eventos.start();
      QCoreApplication::processEvents();
    }
  };
  Backup.Perguntas = &m_interlocutor;
  // Cancel clears `continua` and the engine stops; in a restore that surfaces as FalhaArquivo.
  Backup.OnNeedDisk = [](int disco, bool &continua) {
    continua = Mensagem(TextosBackup::ColoqueDisco(disco), QStringLiteral("Confirmação"), Icone::Pergunta,
                        BotaoOk | BotaoCancelar, BotaoOk) == BotaoOk;
  };
}

TfrmBackupRest::~TfrmBackupRest() = default;

void TfrmBackupRest::abre(TdmDados &dados, Modo modo, QWidget *parent) {
  TfrmBackupRest tela(dados, modo, parent);
  tela.exec();
}

// Esc, closing the window and Sair all come here; while work runs they are ignored, since
// processEvents during progress can deliver them.
void TfrmBackupRest::reject() {
  if (!m_trabalhando)
    QDialog::reject();
}

void TfrmBackupRest::trabalhando(bool sim) {
  m_trabalhando = sim;
  for (QAbstractButton *botao : {ui->btnCopia, ui->btnRestaura, ui->btnSai})
    botao->setEnabled(!sim);
}

void TfrmBackupRest::BackupProgress(const QString &arquivo, TPercentage percentual) {
  // At 100% the label is cleared; below that it shows only the file name.
  ui->Label2->setText(percentual >= 100 ? QString() : nomeSimples(arquivo));
  m_progresso->percentual(percentual);
}

void TfrmBackupRest::btnCopiaClick() {
  {
    CursorOcupado cursor;
    trabalhando(true);
    TfrmRepara repara(m_dados, this);
    repara.show();
    repara.MostraOk = false;
    repara.repara();
    trabalhando(false);
  }

  // The questions are answered with the normal cursor; the busy one comes with the work.
  const QString proposto =
      QStringLiteral("Backup Quarela em ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
  const QString nome = escolheArquivoBackup(QDir(QDir::homePath()).filePath(proposto));
  if (nome.isEmpty()) {
    Mensagem(TextosBackup::Cancelado, QStringLiteral("Cancelado"), Icone::Aviso);
    return;
  }
  if (const DestinoArquivo destino = verificaDestino(nome, m_dados.CaminhoBanco); !destino.aceito) {
    Mensagem(destino.mensagem, QStringLiteral("Erro"), Icone::Erro);
    return;
  }

  ui->barProgresso->setValue(0);
  // Reset on every backup, because `Backup` lives as long as the dialog and an earlier floppy
  // choice would otherwise split a later archive.
  Backup.MaxSize = 0;
  if (ehDisquete(nome)) {
    if (Mensagem(TextosBackup::Disquete, QStringLiteral("Aviso"), Icone::Erro, BotaoSim | BotaoNao, BotaoNao) !=
        BotaoSim)
      return;
    Backup.MaxSize = TamanhoDisquete;
  }

  CursorOcupado cursor;
  // Checked while the program's connection is still open, so a refusal returns without closing it.
  if (const QString problema = confereBancoParaBackup(m_dados.CaminhoBanco); !problema.isEmpty()) {
    cursor.restaura();
    Mensagem(problema, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  trabalhando(true);
  // The connection is closed during the archive and reopened afterwards, whatever the outcome.
  mostraRecusa(m_dados.AbreFechaBanco(false));
  QString motivo;
  const bool ok = FazBackupBanco(Backup, m_dados.CaminhoBanco, nome, &motivo);
  mostraRecusa(m_dados.AbreFechaBanco(true));
  trabalhando(false);
  cursor.restaura();
  if (ok)
    Mensagem(TextosBackup::BackupSucesso, QStringLiteral("Sucesso"), Icone::Informacao);
  else
    Mensagem(motivo.isEmpty() ? TextosBackup::BackupErro : motivo, QStringLiteral("Erro"), Icone::Erro);
  accept();
}

void TfrmBackupRest::btnRestauraClick() {
  const QString nome =
      EscolheArquivo({TipoEscolha::AbrirArquivo, QStringLiteral("Selecione o arquivo de backup"), QDir::homePath(),
                      QStringLiteral("Arquivos de Backup (*.bkp);;Todos Arquivos (*)")});
  if (nome.isEmpty()) {
    Mensagem(TextosBackup::Cancelado, QStringLiteral("Cancelado"), Icone::Aviso);
    return;
  }
  if (!QFileInfo(nome).isFile()) {
    Mensagem(TextosBackup::ArquivoNaoEncontrado, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  if (Mensagem(TextosBackup::ConfirmaRestauracao, QStringLiteral("Confirmação"), Icone::Pergunta, BotaoSim | BotaoNao,
               BotaoNao) != BotaoSim)
    return;

  // Reset so `Dos` reflects only this restore.
  Dos = false;
  CursorOcupado cursor;
  trabalhando(true);
  ui->barProgresso->setValue(0);
  mostraRecusa(m_dados.AbreFechaBanco(false));
  const Restauracao resultado = RestauraBanco(Backup, nome, m_dados.CaminhoBanco);
  Dos = resultado.dos;
  trabalhando(false);
  cursor.restaura();
  switch (resultado.resultado) {
  case ResultadoRestauracao::Restaurado:
    Mensagem(TextosBackup::RestauracaoSucesso, QStringLiteral("Sucesso"), Icone::Informacao);
    // The database is not reopened: the program ends after the signal and the dialog closes.
    emit encerraPrograma();
    accept();
    QCoreApplication::quit();
    return;
  case ResultadoRestauracao::NaoEBackup:
    Mensagem(TextosBackup::NaoEBackup, QStringLiteral("Erro"), Icone::Erro);
    break;
  case ResultadoRestauracao::BancoDanificado:
    Mensagem(TextosBackup::BancoDanificado, QStringLiteral("Erro"), Icone::Erro);
    break;
  case ResultadoRestauracao::FalhaSubstituicao:
    Mensagem(resultado.erro, QStringLiteral("Erro"), Icone::Erro);
    break;
  case ResultadoRestauracao::FalhaArquivo:
    break; // the engine has shown its error, or the user stopped at a disk prompt
  }
  // Nothing was replaced: the program goes on with its database.
  mostraRecusa(m_dados.AbreFechaBanco(true));
  ui->barProgresso->setValue(0);
}
