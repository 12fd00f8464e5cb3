/*
 * Runs xdg-email with the arguments from argumentosEmail and blocks in a local event loop until it
 * finishes or fails to start. Meanwhile the window is disabled and user input is left out of the
 * loop. Any result other than exit code 0 is reported with an error message and returned.
 */
#include "email/telas/Email.h"

#include "core/telas/Mensagem.h"
#include "email/Email.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QWidget>

int EnviaEmail(QWidget *pai, const QStringList &lista) {
  QProcess programa;
  QEventLoop laco;
  QObject::connect(&programa, &QProcess::finished, &laco, &QEventLoop::quit);
  // Only a failure to start ends the wait here; other errors are left to the finished signal.
  QObject::connect(&programa, &QProcess::errorOccurred, &laco, [&laco](QProcess::ProcessError erro) {
    if (erro == QProcess::FailedToStart)
      laco.quit();
  });
  QWidget *janela = pai ? pai->window() : QApplication::activeWindow();
  if (janela)
    janela->setEnabled(false);
  programa.start(QStringLiteral("xdg-email"), argumentosEmail(lista));
  // A start failure can already have been reported before this line, and its quit would then be
  // lost, so the loop is skipped in that case.
  if (programa.state() != QProcess::NotRunning || programa.error() != QProcess::FailedToStart)
    laco.exec(QEventLoop::ExcludeUserInputEvents);
  if (janela)
    janela->setEnabled(true);
  const bool rodou = programa.error() != QProcess::FailedToStart && programa.exitStatus() == QProcess::NormalExit;
  // Example: a crash or a failed start gives -1, and exit code 3 gives 3; both show the message.
  const int situacao = rodou ? programa.exitCode() : -1;
  if (situacao != 0)
    Mensagem(QStringLiteral("Erro enquanto ao enviar o e-mail!"), QStringLiteral("Erro"), Icone::Erro);
  return situacao;
}
