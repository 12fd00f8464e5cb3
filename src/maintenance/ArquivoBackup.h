// The backup archive engine: packs files into one archive of zlib-compressed chunks, split over volumes of
// limited size when asked, and restores such an archive into a folder.
#pragma once

#include "core/Interlocutor.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QThreadPool;

enum TBackupMode { bmAll, bmIncremental };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };
using TPercentage = int;

// Events; each in-out flag starts true and stops the work (or the file) when cleared.
using TProgressEvent = std::function<void(const QString &arquivo, TPercentage percentual, bool &Continue)>;
using TNeedDiskEvent = std::function<void(int disco, bool &Continue)>;
using TRestoreFileEvent = std::function<void(const QString &arquivo, qint32 dataArquivo, bool &DoRestore)>;
using TFileRestoredEvent = std::function<void(const QString &arquivo, QIODevice &saida)>;
using TBackupErrorEvent = std::function<void(int numero, const QString &texto)>;

// Error numbers reported through OnError.
enum ErroBackup {
  ErroNenhum = 0,
  ErroLeituraArquivo = 1,
  ErroSobrescrita = 2,
  ErroLeituraBackup = 3,
  ErroGravacaoBackup = 4,
  ErroTipoArquivo = 5,
  ErroCompactacao = 6,
  ErroIdentificacao = 7,
  // a volume read before, a volume number that does not follow, more data than the header announces
  ErroBackupDanificado = 8,
};

inline constexpr int TamanhoBlocoBackup = 16384;
inline constexpr qint32 TamanhoDisquete = 1450000;

// A file chosen for the archive: where it is read from and the name stored for it (full path, lower case).
struct ArquivoParaBackup {
  QString caminho;
  QString nomeGravado;
};

class TBackupFile {
public:
  TBackupFile();
  ~TBackupFile();
  TBackupFile(const TBackupFile &) = delete;
  TBackupFile &operator=(const TBackupFile &) = delete;

  QString BackupTitle;
  TBackupMode BackupMode = bmAll;
  TCompressionLevel CompressionLevel = clDefault;
  TRestoreMode RestoreMode = rmAll;
  qint32 MaxSize = 0; // bytes per volume; 0: one volume of any size
  bool SetArchiveFlag = false;
  bool RestoreFullPath = false;
  bool SaveFileID = false;
  // The volumes are files side by side (not disks asked for one by one): every volume is written under a
  // temporary name, and they take their names only when the whole archive is complete, so that a stopped
  // backup leaves an older archive of the same name as it was. Without it each volume is complete on its disk
  // before the next disk is asked for.
  bool VolumesLadoALado = false;
  int Threads = 0; // threads that compress chunks; 0: one per core. The archive's bytes do not depend on it.

  TProgressEvent OnProgress;
  TNeedDiskEvent OnNeedDisk;         // without it: "Insira o disco ..." with OK and Cancel, asked of `Perguntas`
  TRestoreFileEvent OnRestoreFile;   // offered every file entry the restore mode would write
  TFileRestoredEvent OnFileRestored; // the output file is still open, before it is put in place
  TBackupErrorEvent OnError;         // without it: an error box with the error's text, shown by `Perguntas`
  // Who is asked for the next disk and told of an error when no event above takes them; without one the next
  // disk is taken as there and the error is only kept in LastError().
  Interlocutor *Perguntas = nullptr;

  // Archives the files named or matched by the masks of `Filelist` ("c:\dados\*.* /s" searches subfolders).
  bool Backup(const QStringList &Filelist, const QString &Target);
  // Archives the files of `arquivos`, each read from its path and stored under its name.
  bool GravaArquivos(QList<ArquivoParaBackup> arquivos, const QString &Target);
  // Finishes what a backup in side-by-side volumes to `Target` left when it was stopped: an interrupted swap of
  // volumes is undone, so the older archive is back as it was, and the volumes' temporary files are removed.
  // False when the older archive could not be put back.
  static bool RecuperaVolumes(const QString &Target);
  // Restores the archive `Source` into the folder `TargetPath` (empty: each file at its stored path).
  bool Restaurar(const QString &Source, const QString &TargetPath);

  int CompressionRate() const;
  int FileCount() const { return m_arquivos; }
  int FilesProcessed() const { return m_feitos; }
  int LastError() const { return m_erro; }
  bool Busy() const { return m_ocupado; }

  static QString TextoErro(int numero);
  // The name of volume `disco` (2, 3 ...) of an archive: its extension replaced by ".002", ".003" ...
  static QString NomeVolume(const QString &arquivo, int disco);
  // The files `Filelist` selects, in order, without repeats and without the archive `alvo` itself.
  static QList<ArquivoParaBackup> ColetaArquivos(const QStringList &Filelist, const QString &alvo,
                                                 TBackupMode modo = bmAll);
  // A local date-time as a DOS date-time (date in the upper 16 bits); -1 when it has no DOS form.
  static qint32 DataDOS(const QDateTime &data);
  static QDateTime DeDataDOS(qint32 data);

private:
  class Volume;
  class Leitor;
  class Compressor;

  void falha(int numero);
  void informaErro();
  void progresso(const QString &arquivo, qint64 feitos);
  bool pedeDisco(int disco);
  bool gravaArquivo(Volume &volume, const ArquivoParaBackup &arquivo, qint64 tamanho, const QString &alvo,
                    qint64 limite);
  bool restauraEntradas(Leitor &leitor, const QString &origem, const QString &destino);

  std::unique_ptr<QThreadPool> m_pool;
  bool m_ocupado = false;
  bool m_continue = true;
  int m_erro = ErroNenhum;
  int m_volume = 1;
  int m_arquivos = 0;
  int m_feitos = 0;
  qint64 m_total = 0;
  qint64 m_processados = 0;
  qint64 m_comprimidos = 0;
};
