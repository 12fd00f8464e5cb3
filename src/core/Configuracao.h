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
  QString pastaDadosUsuario{};   // where the first start creates Dados.db; empty: nowhere (the folder is asked)
  QString pastaSistema{};        // where Pelorio's workgroup file vmpl32.dll is looked for; empty: DiretorioSistema()
};

Caminhos caminhosPadrao();

// Quarela.conf beside the program when one is there (an installation that keeps its files together), else in
// "Quarela" under the user's configuration folder, which is created when missing.
QString ArquivoConfigPrograma();
// The user's data folder (~/.local/share/Quarela): where the first start creates Dados.db. Not created here.
QString PastaDadosUsuario();
// velmora.conf in "Velmora Sistemas" under the user's configuration folder; the folder is created when missing.
QString ArquivoConfigComum();
// The folder of the system's shared libraries (where a client library such as Firebird's is looked for).
QString DiretorioSistema();

// A setting of an INI file: its key ("Grupo/Nome") and its default. Every setting the program reads is
// declared once below and read through leAjuste/leBooleano.
struct Ajuste {
  const char *chave;
  const char *padrao = "";
  QString nome() const { return QString::fromLatin1(chave); }
};

namespace Ajustes {
// Quarela.conf
inline constexpr Ajuste CaminhoDados{"Dados/Caminho"};     // folder of Dados.db
inline constexpr Ajuste UtilizaPL{"Dados/UtilizaPL", "1"}; // 1 when the user also runs Pelorio
inline constexpr Ajuste ExePelorio{"Pelorio/Exe"};         // Pelorio's folder
inline constexpr Ajuste UsuarioAccessPelorio{"Pelorio/UsuarioAccess", "velmora"};
inline constexpr Ajuste SenhaAccessPelorio{"Pelorio/SenhaAccess", "p8wzn3cx5b"};
inline constexpr Ajuste UsuarioFirebirdPelorio{"Pelorio/UsuarioFirebird", "B3H8L2Q6X9D4"};
inline constexpr Ajuste SenhaFirebirdPelorio{"Pelorio/SenhaFirebird", "tarnel"};
inline constexpr Ajuste PapelFirebirdPelorio{"Pelorio/PapelFirebird", "RDB$ADMIN"};
inline constexpr Ajuste CnpjEspecialA{"Instalacao/CnpjEspecialA", "12.345.678/0001-95"};
inline constexpr Ajuste CnpjEspecialB{"Instalacao/CnpjEspecialB", "98.765.432/0001-98"};
inline constexpr Ajuste SuporteChat{"Velmora/SuporteChat", "https://www.velmorasistemas.com.br/suporte"};
inline constexpr Ajuste Contato{"Velmora/Contato", "Vendas e suporte: www.velmorasistemas.com.br"};
inline constexpr Ajuste ServicoCEP{"CEP/Servico"}; // base address of the postal-code service; empty: none
inline constexpr Ajuste UsuarioCEP{"CEP/Usuario"};
inline constexpr Ajuste SenhaCEP{"CEP/Senha"};
inline constexpr Ajuste TempoLimiteCEP{"CEP/TempoLimite", "15"};                                   // seconds
inline constexpr Ajuste TempoLimiteInternet{"Internet/TempoLimite", "5"};                          // seconds
inline constexpr Ajuste SiteAtualizacao{"Atualizacao/Site", "https://www.velmorasistemas.com.br"}; // maker's site
inline constexpr Ajuste EspelhoAtualizacao{"Atualizacao/Espelho", "https://espelho.velmorasistemas.com.br"};
inline constexpr Ajuste JanelaPrincipal{"Janela/Principal"};      // the main window's size and place; empty: maximised
inline constexpr Ajuste FilaMatricial{"Impressao/FilaMatricial"}; // CUPS queue of the dot-matrix forms; empty: none
// Quarela.conf [ECF]: the ECF file's signing key and the program's constants of record E00
inline constexpr Ajuste ChaveEAD{"ECF/ChaveEAD"}; // PEM file; empty: chave-ead.pem beside Quarela.conf
inline constexpr Ajuste CNPJDesenvolvedor{"ECF/CNPJDesenvolvedor"};
inline constexpr Ajuste IEDesenvolvedor{"ECF/IEDesenvolvedor"};
inline constexpr Ajuste IMDesenvolvedor{"ECF/IMDesenvolvedor"};
inline constexpr Ajuste NomeDesenvolvedor{"ECF/NomeDesenvolvedor", "Velmora Sistemas"};
inline constexpr Ajuste NomeAplicativo{"ECF/NomeAplicativo", "Quarela"};
inline constexpr Ajuste VersaoAplicativo{"ECF/VersaoAplicativo"}; // empty: the program's version
// velmora.conf
inline constexpr Ajuste UsaProxy{"Proxy/Proxy", "0"};
inline constexpr Ajuste ServidorProxy{"Proxy/Servidor"}; // empty: no proxy
inline constexpr Ajuste PortaProxy{"Proxy/Porta"};
inline constexpr Ajuste UsuarioProxy{"Proxy/Usuario"}; // scrambled with CodificaTexto
inline constexpr Ajuste SenhaProxy{"Proxy/Senha"};     // scrambled with CodificaTexto
// Pelorio.conf (read only)
inline constexpr Ajuste BancoPelorio{"Dados/Banco"}; // "MSAccess" or "Firebird"
inline constexpr Ajuste ServidorPelorio{"Dados/Servidor"};
inline constexpr Ajuste PortaPelorio{"Dados/Porta"};
inline constexpr Ajuste CaminhoPelorio{"Dados/Caminho"};
} // namespace Ajustes

// An INI file in UTF-8. A file that holds a password (velmora.conf, or any key named "...Senha...") is made
// owner-only when it is opened and again when the returned object has written it.
std::unique_ptr<QSettings> abreIni(const QString &arquivo);
// The text stored for the setting, or its default when the key is missing.
QString leAjuste(const QSettings &ini, const Ajuste &ajuste);
// A boolean written as 1 or 0: true for any non-zero number; the default when the key is missing.
bool leBooleano(const QSettings &ini, const Ajuste &ajuste);
// A time limit in seconds ("5", "0.5" or "0,5") as milliseconds; the default when missing, not positive or over
// ten minutes.
int leSegundosMs(const QSettings &ini, const Ajuste &ajuste);
void gravaAjuste(QSettings &ini, const Ajuste &ajuste, const QVariant &valor);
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
// Compares the digits only, so "12.345.678/0001-95" and "12345678000195" are the same company.
PerfilInstalacao perfilInstalacao(const QString &cnpj, const CnpjsEspeciais &especiais);
PerfilInstalacao perfilInstalacao(const QString &cnpj, const QString &arquivoConfigPrograma);

// The maker's addresses shown or opened by the program, read from Quarela.conf [Velmora].
struct EnderecosVelmora {
  QString suporteChat; // SuporteChat: the on-line support page
  QString contato;     // Contato: the sales and support contact of the status bar
};
EnderecosVelmora leEnderecosVelmora(const QString &arquivoConfigPrograma);

// The proxy of every web request of the program: none when [Proxy] Servidor of velmora.conf is empty;
// otherwise that server, [Proxy] Porta, and the unscrambled [Proxy] Usuario and Senha.
void ConfiguraProxy(const QString &arquivoConfigComum);
