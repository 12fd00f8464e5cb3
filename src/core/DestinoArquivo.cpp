#include "core/DestinoArquivo.h"

#include "core/BancoDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>

namespace {

// The files a write must never replace: Dados.db, the copy a restore keeps (Dados.db.anterior) and the copy a
// repair builds (Dados.new), each with the files SQLite keeps beside it (its rollback journal, its write-ahead
// log and the log's index), which the next open of that file would take as its own and delete or replay.
QStringList arquivosProtegidos() {
  const QString banco = QString::fromLatin1(NomeArquivoBanco);
  QStringList nomes;
  for (const QString &arquivo : {banco, banco + QStringLiteral(".anterior"), QStringLiteral("Dados.new")}) {
    for (const QString &sufixo :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
      nomes.append(arquivo + sufixo);
  }
  return nomes;
}

constexpr Qt::CaseSensitivity SensibilidadeNomes =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

// Where writing `caminho` lands: the canonical path of an existing file; for a new one (or a link to a file not
// there yet) the canonical folder plus the name. Empty when the folder does not exist either.
QString caminhoReal(const QString &caminho) {
  QFileInfo info(QFileInfo(caminho).absoluteFilePath());
  for (int saltos = 0; saltos < 40 && info.isSymLink() && !info.exists(); ++saltos)
    info = QFileInfo(info.symLinkTarget());
  if (info.exists())
    return info.canonicalFilePath();
  const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath();
  return pasta.isEmpty() ? QString() : QDir(pasta).filePath(info.fileName());
}

bool mesmoArquivo(const QString &a, const QString &b) {
  std::error_code erro;
  return std::filesystem::equivalent(caminhoSistema(a), caminhoSistema(b), erro) && !erro;
}

} // namespace

DestinoArquivo verificaDestino(const QString &destino, const QString &pastaBanco) {
  const QString real = caminhoReal(destino);
  const QString pasta = QFileInfo(pastaBanco).canonicalFilePath();
  if (real.isEmpty() || pasta.isEmpty())
    return {};
  const QFileInfo alvo(real);
  const bool naPasta = QString::compare(alvo.absolutePath(), pasta, SensibilidadeNomes) == 0;
  for (const QString &nome : arquivosProtegidos()) {
    const QString protegido = QDir(pasta).filePath(nome);
    if ((naPasta && QString::compare(alvo.fileName(), nome, SensibilidadeNomes) == 0) ||
        (alvo.exists() && QFileInfo::exists(protegido) && mesmoArquivo(real, protegido))) {
      const QString mostrado = QDir::toNativeSeparators(QFileInfo(destino).absoluteFilePath());
      return {false, QStringLiteral("O arquivo %1 faz parte do banco de dados do Quarela (%2) e não pode ser "
                                    "substituído. Escolha outro nome ou outra pasta.")
                         .arg(mostrado, QDir::toNativeSeparators(protegido))};
    }
  }
  return {};
}

QString mensagemFalhaGravacao(const QString &arquivo, const QString &textoSistema) {
  const QFileInfo info(QFileInfo(arquivo).absoluteFilePath());
  const QFileInfo pasta(info.absolutePath());
  QString motivo;
  if (info.isDir())
    motivo = QStringLiteral("já existe uma pasta com esse nome. Escolha outro nome.");
  else if (!pasta.isDir())
    motivo =
        QStringLiteral("a pasta %1 não existe. Escolha outra pasta.").arg(QDir::toNativeSeparators(pasta.filePath()));
  else if (!pasta.isWritable() || (info.exists() && !info.isWritable()))
    motivo = QStringLiteral("permissão negada. Escolha outra pasta ou peça acesso a quem administra o computador.");
  else
    motivo = QStringLiteral("verifique se há espaço no disco e se o arquivo não está aberto em outro programa.");
  QString texto =
      QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(QDir::toNativeSeparators(info.filePath()), motivo);
  if (!textoSistema.isEmpty())
    texto += QStringLiteral("\n(") + textoSistema + u')';
  return texto;
}
