#include "core/Configuracao.h"

#include "core/Texto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QNetworkProxy>
#include <QStandardPaths>

namespace {
bool pastaGravavel(const QString &pasta) {
  QFile teste(QDir(pasta).filePath(QStringLiteral(".quarela-gravavel")));
  if (!teste.open(QIODevice::WriteOnly))
    return false;
  teste.close();
  teste.remove();
  return true;
}
} // namespace

Caminhos caminhosPadrao() {
  return {QCoreApplication::applicationDirPath(), ArquivoConfigPrograma(), ArquivoConfigComum()};
}

QString ArquivoConfigPrograma() {
  const QString pasta = QCoreApplication::applicationDirPath();
  if (pastaGravavel(pasta))
    return QDir(pasta).filePath(QStringLiteral("Quarela.conf"));
  const QString usuario = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QDir(usuario).mkpath(QStringLiteral("Quarela"));
  return QDir(usuario).filePath(QStringLiteral("Quarela/Quarela.conf"));
}

QString ArquivoConfigComum() {
  const QDir base(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  base.mkpath(QStringLiteral("Velmora Sistemas"));
  return base.filePath(QStringLiteral("Velmora Sistemas/velmora.conf"));
}

QString DiretorioSistema() { return QLibraryInfo::path(QLibraryInfo::LibrariesPath); }

std::unique_ptr<QSettings> abreIni(const QString &arquivo) {
  return std::make_unique<QSettings>(arquivo, QSettings::IniFormat);
}

bool leBooleano(const QSettings &ini, const QString &chave, bool padrao) {
  if (!ini.contains(chave))
    return padrao;
  bool ok = false;
  const double numero = ini.value(chave).toString().trimmed().toDouble(&ok);
  return ok && numero != 0;
}

void protegeArquivo(const QString &arquivo) {
  if (QFileInfo::exists(arquivo))
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

Segredos leSegredos(const QString &arquivoConfigPrograma) {
  const auto ini = abreIni(arquivoConfigPrograma);
  auto le = [&](const char *chave, const char *padrao) {
    return ini->value(QString::fromLatin1(chave), QString::fromLatin1(padrao)).toString();
  };
  return {le("Pelorio/UsuarioAccess", "velmora"), le("Pelorio/SenhaAccess", "p8wzn3cx5b"),
          le("Pelorio/UsuarioFirebird", "B3H8L2Q6X9D4"), le("Pelorio/SenhaFirebird", "tarnel"),
          le("Pelorio/PapelFirebird", "RDB$ADMIN")};
}

CnpjsEspeciais leCnpjsEspeciais(const QString &arquivoConfigPrograma) {
  const auto ini = abreIni(arquivoConfigPrograma);
  return {ini->value(QStringLiteral("Instalacao/CnpjEspecialA"), QStringLiteral("12.345.678/0001-95")).toString(),
          ini->value(QStringLiteral("Instalacao/CnpjEspecialB"), QStringLiteral("98.765.432/0001-98")).toString()};
}

PerfilInstalacao perfilInstalacao(const QString &cnpj, const CnpjsEspeciais &especiais) {
  if (cnpj.isEmpty())
    return PerfilInstalacao::Outra;
  if (cnpj == especiais.a)
    return PerfilInstalacao::A;
  if (cnpj == especiais.b)
    return PerfilInstalacao::B;
  return PerfilInstalacao::Outra;
}

EnderecosVelmora leEnderecosVelmora(const QString &arquivoConfigPrograma) {
  const auto ini = abreIni(arquivoConfigPrograma);
  return {
      ini->value(QStringLiteral("Velmora/SuporteChat"), QStringLiteral("https://www.velmorasistemas.com.br/suporte"))
          .toString(),
      ini->value(QStringLiteral("Velmora/Contato"), QStringLiteral("Vendas e suporte: www.velmorasistemas.com.br"))
          .toString()};
}

void ConfiguraProxy(const QString &arquivoConfigComum) {
  protegeArquivo(arquivoConfigComum); // it holds the proxy's login
  const auto ini = abreIni(arquivoConfigComum);
  const QString servidor = ini->value(QStringLiteral("Proxy/Servidor")).toString().trimmed();
  if (servidor.isEmpty()) {
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    return;
  }
  QNetworkProxy proxy(QNetworkProxy::HttpProxy, servidor,
                      quint16(ini->value(QStringLiteral("Proxy/Porta")).toString().trimmed().toUInt()));
  proxy.setUser(DecodificaTexto(ini->value(QStringLiteral("Proxy/Usuario")).toString(), ChaveCodificacao));
  proxy.setPassword(DecodificaTexto(ini->value(QStringLiteral("Proxy/Senha")).toString(), ChaveCodificacao));
  QNetworkProxy::setApplicationProxy(proxy);
}
