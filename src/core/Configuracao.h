// The configuration files: Quarela.conf (the program's), velmora.conf (shared by the maker's
// programs) and Pelorio's Pelorio.conf (read only), and the settings read from them.
#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// Where the program looks for its files. The program uses caminhosPadrao(); tests give their own.
struct Caminhos {
  QString pastaPrograma;         // folder of the program file
  QString arquivoConfigPrograma; // Quarela.conf
  QString arquivoConfigComum;    // velmora.conf
};

Caminhos caminhosPadrao();

// Quarela.conf beside the program when that folder is writable, else in the user's configuration folder.
QString ArquivoConfigPrograma();
// velmora.conf in "Velmora Sistemas" under the user's configuration folder; the folder is created when missing.
QString ArquivoConfigComum();
// The folder of the system's shared libraries (where a client library such as Firebird's is looked for).
QString DiretorioSistema();

// An INI file in UTF-8.
std::unique_ptr<QSettings> abreIni(const QString &arquivo);
// Reads a boolean written as 1 or 0: true for any non-zero number, `padrao` when the key is missing.
bool leBooleano(const QSettings &ini, const QString &chave, bool padrao);
// Leaves the file readable and writable by its owner only.
void protegeArquivo(const QString &arquivo);

// Secrets and service addresses with their defaults, read in this one place from Quarela.conf.
struct Segredos {
  QString usuarioAccessPelorio;
  QString senhaAccessPelorio;
  QString usuarioFirebirdPelorio;
  QString senhaFirebirdPelorio;
  QString papelFirebirdPelorio;
};
Segredos leSegredos(const QString &arquivoConfigPrograma);

// Two installations behave differently in a few places; each is known by the CNPJ of its first company.
enum class PerfilInstalacao { A, B, Outra };
struct CnpjsEspeciais {
  QString a; // [Instalacao] CnpjEspecialA
  QString b; // [Instalacao] CnpjEspecialB
};
CnpjsEspeciais leCnpjsEspeciais(const QString &arquivoConfigPrograma);
PerfilInstalacao perfilInstalacao(const QString &cnpj, const CnpjsEspeciais &especiais);

// The maker's addresses shown or opened by the program, read from Quarela.conf [Velmora].
struct EnderecosVelmora {
  QString suporteChat; // SuporteChat: the on-line support page
  QString contato;     // Contato: the sales and support contact of the status bar
};
EnderecosVelmora leEnderecosVelmora(const QString &arquivoConfigPrograma);

// The proxy of every web request of the program: none when [Proxy] Servidor of velmora.conf is empty;
// otherwise that server, [Proxy] Porta, and the unscrambled [Proxy] Usuario and Senha.
void ConfiguraProxy(const QString &arquivoConfigComum);
