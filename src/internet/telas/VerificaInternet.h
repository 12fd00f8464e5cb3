// The connectivity check: a small waiting dialog while a worker thread tries to reach a site.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace Ui {
class TfrmVerificaInternet;
}

// Tries a TCP connection to the site on its own thread and deletes itself when done. It reports only
// through its signals, which the dialog receives on the interface thread; once told to stop it reports
// nothing more.
class TThreadInternet : public QThread {
  Q_OBJECT
public:
  TThreadInternet(QString site, int tempoLimiteMs);
  void para();

signals:
  void iniciou();
  void respondeu(bool conectou);

protected:
  void run() override;

private:
  QString m_site;
  int m_tempoLimiteMs;
  std::atomic<bool> m_parar{false};
};

// Borderless white dialog shown while `checaInternet` tests `Site`; closes with OK when the site answered.
class TfrmVerificaInternet : public QDialog {
  Q_OBJECT
public:
  TfrmVerificaInternet(QString site, int tempoLimiteMs, QWidget *parent = nullptr);
  ~TfrmVerificaInternet() override;
  // After it closed without OK: true when the site did not answer, false when the user stopped waiting.
  bool semResposta() const { return m_semResposta; }

public slots:
  void reject() override;

protected:
  void showEvent(QShowEvent *evento) override;
  void hideEvent(QHideEvent *evento) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private slots:
  void checaInternetIniciou();
  void checaInternetRespondeu(bool conectou);
  void lblCancelarClick();
  void imgConectandoGira();

private:
  std::unique_ptr<Ui::TfrmVerificaInternet> ui;
  QString Site;
  int m_tempoLimiteMs;
  QPointer<TThreadInternet> checaInternet;
  bool m_cancelado = false;
  bool m_semResposta = false;
  QTimer m_animacao;
  int m_passo = 0;
};

// Shows the dialog modally for the site and says whether it closed with OK. The time limit is
// [Internet] TempoLimite of Quarela.conf.
bool VerificaInternet(const QString &site);
bool VerificaInternet(const QString &site, const QString &arquivoConfigPrograma);

// The same, telling a site that did not answer (in time) from the user stopping the wait.
enum class Conectividade { Conectou, SemResposta, Cancelada };
Conectividade VerificaConectividade(const QString &site);
Conectividade VerificaConectividade(const QString &site, const QString &arquivoConfigPrograma);
