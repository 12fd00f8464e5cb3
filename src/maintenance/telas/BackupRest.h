// The screen that copies Dados.db into a backup archive, or restores such an archive in its place.
#pragma once

#include "core/Dados.h"
#include "core/telas/Mensagem.h"
#include "maintenance/ArquivoBackup.h"

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

class Progresso;

namespace Ui {
class TfrmBackupRest;
}

class TfrmBackupRest : public QDialog {
  Q_OBJECT
public:
  enum class Modo { Backup, Restauracao };

  TfrmBackupRest(TdmDados &dados, Modo modo, QWidget *parent = nullptr);
  ~TfrmBackupRest() override;

  // Shows the screen modally; the caller has closed every other window.
  static void abre(TdmDados &dados, Modo modo, QWidget *parent = nullptr);

  TBackupFile Backup;
  bool Dos = false; // the archive being restored held a file of the older generation (".dbf")

signals:
  // A restore put the archive's database in place; the program ends right after, so that the next start
  // opens (and brings up to date) the restored database.
  void encerraPrograma();

public slots:
  void btnCopiaClick();
  void btnRestauraClick();

protected:
  void reject() override;

private:
  void BackupProgress(const QString &arquivo, TPercentage percentual);
  // While the screen works, its buttons and Esc do nothing.
  void trabalhando(bool sim);

  std::unique_ptr<Ui::TfrmBackupRest> ui;
  std::unique_ptr<Progresso> m_progresso; // on barProgresso
  TdmDados &m_dados;
  bool m_trabalhando = false;
  InterlocutorTela m_interlocutor; // the archive's errors in a message box
  QElapsedTimer m_eventos;         // since the screen's events were last handled during the work
};
