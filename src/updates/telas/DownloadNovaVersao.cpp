/*
 * Downloads and installs one new version inside a modal dialog. Showing the dialog arms a 400 ms
 * single-shot timer, and its handler streams the archive into a temporary file in the program
 * folder. When that transfer ends, the same transfer object fetches the signature into memory. The
 * signature handler then maps the file, verifies it and installs it before accepting. Every
 * failure goes through falhou, which drops the temporary file, keeps the reason for erro() and
 * rejects. m_trabalhando marks a running download, so closing the dialog cancels the transfer
 * instead of rejecting at once.
 */
#include "updates/telas/DownloadNovaVersao.h"

#include "ui_DownloadNovaVersao.h"

#include <QDir>

TfrmDownloadNovaVersao::TfrmDownloadNovaVersao(ParametrosAtualizacao parametros, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmDownloadNovaVersao>()), m_parametros(std::move(parametros)) {
  ui->setupUi(this);
  // For example, "/pub/quarela/" + "Quarela.zip" gives "/pub/quarela/Quarela.zip".
  arquivoAtualizacao = m_parametros.pastaAtualizacao + m_parametros.arquivo;
  IDCliente = m_parametros.clienteID;
  m_tmrInicia.setSingleShot(true);
  m_tmrInicia.setInterval(400);
  connect(&m_tmrInicia, &QTimer::timeout, this, &TfrmDownloadNovaVersao::tmrIniciaTimer);
  connect(&m_transferencia, &TransferenciaAtualizacao::progresso, this, &TfrmDownloadNovaVersao::progresso);
}

TfrmDownloadNovaVersao::~TfrmDownloadNovaVersao() = default;

void TfrmDownloadNovaVersao::showEvent(QShowEvent *evento) {
  QDialog::showEvent(evento);
  // Only an idle dialog that has not failed starts a download. Showing it again during or after a
  // download starts nothing new.
  if (!m_trabalhando && m_erro.isEmpty())
    m_tmrInicia.start();
}

void TfrmDownloadNovaVersao::reject() {
  // Esc or the close button while downloading stops the transfer; once installing, the dialog waits.
  m_tmrInicia.stop();
  if (m_trabalhando) {
    m_transferencia.cancela();
    return; // the transfer's end closes the dialog
  }
  // An earlier failure's reason is kept; only a plain close reports "Cancelado.".
  if (m_erro.isEmpty())
    m_erro = QStringLiteral("Cancelado.");
  QDialog::reject();
}

void TfrmDownloadNovaVersao::tmrIniciaTimer() {
  const QUrl url = urlDownload(m_parametros);
  m_trabalhando = true;
  ui->ProgressBar2->setValue(0);
  ui->lblStatus2->setText(textoConectando(url));
  Inicio.start();
  // The archive goes to a file beside the program as it arrives (a stopped program leaves it to the next
  // start's cleaning, as every ".atualizacao-" file).
  m_arquivo = std::make_unique<QTemporaryFile>(
      QDir(m_parametros.pastaPrograma).filePath(QStringLiteral(".atualizacao-XXXXXX.zip")));
  // QTemporaryFile fills XXXXXX with a unique name when it opens. Its file is deleted when
  // m_arquivo is reset or the dialog is destroyed.
  if (!m_arquivo->open())
    return falhou(QStringLiteral("Não foi possível gravar %1: %2")
                      .arg(QDir::toNativeSeparators(m_arquivo->fileTemplate()), m_arquivo->errorString()));
  // Dropping the previous terminou handler first makes each transfer end reach exactly one phase's
  // handler.
  disconnect(&m_transferencia, &TransferenciaAtualizacao::terminou, this, nullptr);
  connect(&m_transferencia, &TransferenciaAtualizacao::terminou, this, &TfrmDownloadNovaVersao::arquivoBaixado);
  m_transferencia.defineTempoSemDados(m_parametros.tempoSemDadosMs);
  m_transferencia.inicia(url, TamanhoMaximo, m_arquivo.get());
}

void TfrmDownloadNovaVersao::progresso(qint64 recebidos, qint64 total) {
  if (total > 0) {
    // QProgressBar takes int, so sizes above INT_MAX are capped. With an unknown total (0 or
    // less), the bar keeps its state and only the texts change.
    ui->ProgressBar2->setMaximum(int(qMin<qint64>(total, INT_MAX)));
    ui->ProgressBar2->setValue(int(qMin<qint64>(recebidos, INT_MAX)));
  }
  ui->lblStatus2->setText(textoBaixando(recebidos, total));
  // Inicio was started when the connection began, so the estimate includes the connection time.
  ui->lblTempoEstimado->setText(textoTempoRestante(recebidos, total, Inicio.elapsed()));
}

void TfrmDownloadNovaVersao::arquivoBaixado(bool ok) {
  if (!ok)
    return falhou(m_transferencia.erro());
  // Flushed so the size and the mapping read later see every received byte.
  if (!m_arquivo->flush())
    return falhou(QStringLiteral("Não foi possível gravar %1: %2")
                      .arg(QDir::toNativeSeparators(m_arquivo->fileName()), m_arquivo->errorString()));
  ui->lblStatus2->clear();
  disconnect(&m_transferencia, &TransferenciaAtualizacao::terminou, this, nullptr);
  connect(&m_transferencia, &TransferenciaAtualizacao::terminou, this, &TfrmDownloadNovaVersao::assinaturaBaixada);
  // This transfer has no destination, so the signature stays in memory for dados(). It is limited
  // to 64 KiB and comes from the archive's address plus ".sig".
  m_transferencia.inicia(urlAssinatura(urlDownload(m_parametros)), 64 * 1024);
}

void TfrmDownloadNovaVersao::assinaturaBaixada(bool ok) {
  if (!ok)
    return falhou(
        QStringLiteral("A assinatura do arquivo da atualização não pôde ser baixada: %1").arg(m_transferencia.erro()));
  // The downloaded file is read through a mapping: the system pages it in, nothing is copied.
  const qint64 tamanho = m_arquivo->size();
  // An empty file maps nothing and is checked as an empty array.
  const uchar *mapa = tamanho > 0 ? m_arquivo->map(0, tamanho) : nullptr;
  if (tamanho > 0 && !mapa)
    return falhou(QStringLiteral("Não foi possível ler %1: %2")
                      .arg(QDir::toNativeSeparators(m_arquivo->fileName()), m_arquivo->errorString()));
  // fromRawData borrows the mapping without copying it. The mapping stays valid while m_arquivo is
  // open, which covers the signature check and the installation.
  const QByteArray arquivo =
      mapa ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapa), qsizetype(tamanho)) : QByteArray();
  if (!assinaturaValida(arquivo, m_transferencia.dados(), m_parametros.chavePublicaPem))
    return falhou(QStringLiteral("A assinatura do arquivo da atualização não confere."));
  QString erro;
  if (!instalaAtualizacao(arquivo, m_parametros.versaoPrograma, m_parametros.pastaPrograma, m_parametros.executavel,
                          &erro))
    return falhou(erro);
  // Cleared before accept so nothing treats the dialog as still downloading.
  m_trabalhando = false;
  accept();
}

void TfrmDownloadNovaVersao::falhou(const QString &motivo) {
  m_trabalhando = false;
  // Closes and deletes the partial or rejected archive.
  m_arquivo.reset();
  m_erro = motivo.isEmpty() ? QStringLiteral("Falha desconhecida.") : motivo;
  // The base reject is called directly, so the dialog's own reject neither cancels nor replaces
  // the reason just set.
  QDialog::reject();
}
