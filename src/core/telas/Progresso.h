// The progress of long work (file generation, backup, restore, repair), one rule for every screen: progress
// shows only while the work runs, after every question was answered (the file chosen), and a box of its own
// never opens while another modal dialog is up. Each step keeps the screen painted; the user's input waits.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QDialog;
class QProgressBar;
class QWidget;

class Progresso {
public:
  // Progress in a box of its own over `tela`, saying `texto`. Nothing opens before the first step; the box
  // opens at a step that comes `atrasoMs` or more after the first one, so quick work shows no box.
  Progresso(QWidget *tela, QString texto, int atrasoMs = 500);
  // Progress on a bar the screen already shows.
  explicit Progresso(QProgressBar *barra);
  ~Progresso(); // closes the box
  Progresso(const Progresso &) = delete;
  Progresso &operator=(const Progresso &) = delete;

  // `feitos` of `total` are done; the first step starts the work.
  void passo(qint64 feitos, qint64 total);
  void percentual(int valor) { passo(valor, 100); }
  // The work ended: the box closes.
  void termina();

  bool caixaAberta() const;
  // A modal dialog other than the window of `tela` (or one of the windows it sits on) is up.
  static bool outroDialogoModal(const QWidget *tela);

private:
  void abreCaixa();
  void mantemPintado();

  QPointer<QWidget> m_tela;
  QString m_texto;
  int m_atrasoMs = 0;
  QPointer<QProgressBar> m_barra;
  QPointer<QDialog> m_caixa;
  QElapsedTimer m_inicio;
  QElapsedTimer m_pintura;
};
