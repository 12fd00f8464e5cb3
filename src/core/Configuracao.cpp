/*
 * Finds the settings files and reads typed values from them. Program settings come from a file
 * beside the executable when one exists, otherwise from the user's configuration folder; the
 * shared file is always in that folder. abreIni returns a QSettings that, when the file holds a
 * password, limits it to its owner on opening and again after the final sync. Each reader below
 * opens its own, reads what it needs and lets it close.
 */
#include "core/Configuracao.h"

#include "core/Texto.h"
#include "core/Validacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <algorithm>

Caminhos caminhosPadrao() {
  return {QCoreApplication::applicationDirPath(), ArquivoConfigPrograma(), ArquivoConfigComum(), PastaDadosUsuario()};
}

// A file beside the executable wins when present. Otherwise the user-folder path is returned, with
// its folder created so a later write can succeed; the file itself need not exist.
QString ArquivoConfigPrograma() {
  const QString aoLado = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quarela.conf"));
  if (QFileInfo::exists(aoLado))
    return aoLado;
  const QString usuario = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QDir(usuario).mkpath(QStringLiteral("Quarela"));
  return QDir(usuario).filePath(QStringLiteral("Quarela/Quarela.conf"));
}

QString PastaDadosUsuario() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QString ArquivoConfigComum() {
  const QDir base(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  // Only the folder is created, not the file.
  base.mkpath(QStringLiteral("Velmora Sistemas"));
  return base.filePath(QStringLiteral("Velmora Sistemas/velmora.conf"));
}

QString DiretorioSistema() { return QLibraryInfo::path(QLibraryInfo::LibrariesPath); }

namespace {

// A settings file with a password in it (any key whose name has "Senha", such as [CEP] Senha, the Pelorio
// logins or the proxy's login of velmora.conf) is kept owner-only when it is opened and after it is written.
bool guardaSenha(const QSettings &ini) {
  // This file counts by its name alone, compared without case; any other file counts when a key
  // contains "senha" in any case, e.g. "CEP/Senha".
  if (QFileInfo(ini.fileName()).fileName().compare(QStringLiteral("velmora.conf"), Qt::CaseInsensitive) == 0)
    return true;
  const QStringList chaves = ini.allKeys();
  return std::any_of(chaves.cbegin(), chaves.cend(),
                     [](const QString &chave) { return chave.contains(QStringLiteral("senha"), Qt::CaseInsensitive); });
}

class IniProtegido : public QSettings {
public:
  explicit IniProtegido(const QString &arquivo) : QSettings(arquivo, QSettings::IniFormat) { protege(); }
  ~IniProtegido() override {
    // sync() writes pending values first so the permissions apply to the file as written; a
    // password key added during this session makes the file owner-only here even if it was not so
    // on opening.
    sync();
    protege();
  }

private:
  void protege() const {
    if (guardaSenha(*this))
      protegeArquivo(fileName());
  }
};

} // namespace

std::unique_ptr<QSettings> abreIni(const QString &arquivo) { return std::make_unique<IniProtegido>(arquivo); }

QString leAjuste(const QSettings &ini, const Ajuste &ajuste) {
  // A missing key reads as the setting's default text, converted from Latin-1.
  return ini.value(ajuste.nome(), QString::fromLatin1(ajuste.padrao)).toString();
}

bool leBooleano(const QSettings &ini, const Ajuste &ajuste) {
  bool ok = false;
  // Any number other than zero is true: "1", "-1" and "0.5" give true; "0", an empty text or "sim"
  // give false.
  const double numero = leAjuste(ini, ajuste).trimmed().toDouble(&ok);
  return ok && numero != 0;
}

int leSegundosMs(const QSettings &ini, const Ajuste &ajuste) {
  // Seconds may use a comma or a point and must be above 0 and at most 600. E.g. "2,5" gives 2500
  // ms, while "0", "700" or "x" fall back to the default's value. qMax keeps tiny values like
  // 0.0004 at 1 ms rather than 0.
  const auto emMs = [](const QString &texto, bool *ok) {
    const double segundos = QString(texto).trimmed().replace(u',', u'.').toDouble(ok);
    if (*ok && (!(segundos > 0) || segundos > 600))
      *ok = false;
    return qMax(1, int(segundos * 1000));
  };
  bool ok = false;
  const int ms = emMs(leAjuste(ini, ajuste), &ok);
  return ok ? ms : emMs(QString::fromLatin1(ajuste.padrao), &ok);
}

void gravaAjuste(QSettings &ini, const Ajuste &ajuste, const QVariant &valor) { ini.setValue(ajuste.nome(), valor); }

void protegeArquivo(const QString &arquivo) {
  // Only an existing file is changed; it becomes readable and writable by its owner alone.
  if (QFileInfo::exists(arquivo))
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

Segredos leSegredos(const QString &arquivoConfigPrograma) {
  // The settings object is destroyed on return, which re-tightens the file if it holds a password.
  const auto ini = abreIni(arquivoConfigPrograma);
  return {leAjuste(*ini, Ajustes::UsuarioAccessPelorio), leAjuste(*ini, Ajustes::SenhaAccessPelorio),
          leAjuste(*ini, Ajustes::UsuarioFirebirdPelorio), leAjuste(*ini, Ajustes::SenhaFirebirdPelorio),
          leAjuste(*ini, Ajustes::PapelFirebirdPelorio)};
}

CnpjsEspeciais leCnpjsEspeciais(const QString &arquivoConfigPrograma) {
  const auto ini = abreIni(arquivoConfigPrograma);
  return {leAjuste(*ini, Ajustes::CnpjEspecialA), leAjuste(*ini, Ajustes::CnpjEspecialB)};
}

PerfilInstalacao perfilInstalacao(const QString &cnpj, const CnpjsEspeciais &especiais) {
  // Compared without punctuation, letters kept: a CNPJ with letters is never taken for another.
  const QString caracteres = CaracteresDocumento(cnpj);
  // A CNPJ with no digits or letters never matches, whatever the special CNPJs are.
  if (caracteres.isEmpty())
    return PerfilInstalacao::Outra;
  // A is checked before B, so when both settings name the same CNPJ the profile is A.
  if (caracteres == CaracteresDocumento(especiais.a))
    return PerfilInstalacao::A;
  if (caracteres == CaracteresDocumento(especiais.b))
    return PerfilInstalacao::B;
  return PerfilInstalacao::Outra;
}

PerfilInstalacao perfilInstalacao(const QString &cnpj, const QString &arquivoConfigPrograma) {
  return perfilInstalacao(cnpj, leCnpjsEspeciais(arquivoConfigPrograma));
}

EnderecosVelmora leEnderecosVelmora(const QString &arquivoConfigPrograma) {
  const auto ini = abreIni(arquivoConfigPrograma);
  return {leAjuste(*ini, Ajustes::SuporteChat), leAjuste(*ini, Ajustes::Contato)};
}

void ConfiguraProxy(const QString &arquivoConfigComum) {
  protegeArquivo(arquivoConfigComum); // it holds the proxy's login
  const auto ini = abreIni(arquivoConfigComum);
  const QString servidor = leAjuste(*ini, Ajustes::ServidorProxy).trimmed();
  // An empty server turns off any proxy for the whole application, including one set earlier in
  // this run.
  if (servidor.isEmpty()) {
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    return;
  }
  QNetworkProxy proxy(QNetworkProxy::HttpProxy, servidor,
                      quint16(leAjuste(*ini, Ajustes::PortaProxy).trimmed().toUInt()));
  // User and password are stored encoded and decoded with ChaveCodificacao before use.
  proxy.setUser(DecodificaTexto(leAjuste(*ini, Ajustes::UsuarioProxy), ChaveCodificacao));
  proxy.setPassword(DecodificaTexto(leAjuste(*ini, Ajustes::SenhaProxy), ChaveCodificacao));
  QNetworkProxy::setApplicationProxy(proxy);
}
