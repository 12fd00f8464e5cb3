// The dialog that downloads the new version, checks its signature and installs it.
#pragma once

#include "updates/Atualizacao.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>

namespace Ui {
class TfrmDownloadNovaVersao;
}

// Starts 400 ms after it is shown: downloads the archive (into a file beside the program) and its signature from
// the host the customer number chooses, and installs the archive when the signature holds. Closes with OK once
// installed; with Cancel after any failure, whose reason `erro()` gives (nothing was replaced then).
class TfrmDownloadNovaVersao : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDownloadNovaVersao(ParametrosAtualizacao parametros, QWidget *parent = nullptr);
  ~TfrmDownloadNovaVersao() override;

  QString erro() const { return m_erro; }

  // Largest archive accepted.
  static constexpr qint64 TamanhoMaximo = 512LL * 1024 * 1024;

protected:
  void showEvent(QShowEvent *evento) override;
  void reject() override;

private:
  void tmrIniciaTimer();
  void progresso(qint64 recebidos, qint64 total);
  void arquivoBaixado(bool ok);
  void assinaturaBaixada(bool ok);
  void falhou(const QString &motivo);

  std::unique_ptr<Ui::TfrmDownloadNovaVersao> ui;
  ParametrosAtualizacao m_parametros;
  QString arquivoAtualizacao;
  int IDCliente = 0;
  QElapsedTimer Inicio;
  QTimer m_tmrInicia;
  TransferenciaAtualizacao m_transferencia;
  std::unique_ptr<QTemporaryFile> m_arquivo; // the archive as it is downloaded
  QString m_erro;
  bool m_trabalhando = false;
};
