// The data module: the connection to Dados.db, the shared lookup lists, the values kept for the
// run, and the start-up sequence that finds, opens and upgrades the database.
#pragma once

#include "core/Configuracao.h"
#include "core/Interlocutor.h"
#include "core/Resultado.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <functional>

enum class TCaminho { BancoSistema, ExePelorio };

// What a committed change touched, so that open screens can follow it.
enum class Cadastro { Empresa, ECF, Participante, Produto, NotaFiscal, CupomFiscal, DocumentoECF };

// Shows the folder screen (TformConfigBD) modally in the mode given; false when it was cancelled.
using AbreConfigBD = std::function<bool(TCaminho)>;

// What Pelorio.conf says of Pelorio's database.
struct ConfigPelorio {
  QString banco; // "MSAccess", "Firebird", anything else: no link
  QString servidor;
  QString porta;
  QString caminho;
};

class TdmDados : public QObject {
  Q_OBJECT
public:
  explicit TdmDados(Caminhos caminhos, QObject *parent = nullptr);
  ~TdmDados() override;

  // The start-up sequence; a refusal when the program must end (the caller shows it). What it says on the way
  // (that the database's folder must be given, before the folder screen; repeated product codes) goes through
  // `interlocutor`.
  Resultado<void> iniciar(const AbreConfigBD &abreConfigBD, Interlocutor &interlocutor);
  // Opens (true) or closes (false) the connection; after opening, the company list and the
  // parameters are read again. A refusal with the database's text when it cannot open.
  Resultado<void> AbreFechaBanco(bool status);
  // Brings an older database up to date; a refusal with the database's text after an error. The warning about
  // repeated product codes goes through `interlocutor` and does not stop it.
  Resultado<void> AtualizaBanco(Interlocutor &interlocutor);
  // Reads the link to Pelorio's database; a refusal "Erro ao autenticar o banco de dados do Pelorio!" (with the
  // link's reason below it) when it fails.
  Resultado<void> VerificaBancoPL(const AbreConfigBD &abreConfigBD);
  // Moves the current company of qrPesqEmpresa; qrPesqECFsEmpresa follows it.
  void posicionaEmpresa(int linha);
  int linhaEmpresa() const { return m_linhaEmpresa; }

  const Caminhos &caminhos() const { return m_caminhos; }
  QString arquivoBanco() const;
  ConfigPelorio configPelorio() const { return m_configPelorio; }

  QSqlDatabase conPrincipal;
  QSqlQueryModel qrPesqCidades;
  QSqlQueryModel qrPesqEmpresa;
  QSqlQueryModel qrPesqECFsEmpresa;
  QSqlQueryModel qrPesqPessoas;
  QSqlQueryModel qrPesqProdutos;
  QSqlQueryModel qrPesqSTs;
  QSqlQueryModel qrPesqTabSimples;
  QSqlQueryModel qrPesqTabContabil;
  QSqlQueryModel qrPesqECFs;
  QSqlQueryModel qrPesqTiposDocumento;
  QSqlQueryModel qrParametros;

  QString CaminhoBanco; // folder of Dados.db, without a trailing separator
  int VersaoBanco = 0;  // digits of Parametros.Versao as one integer ("4.9.0.0" gives 4900)
  qint16 ClienteID = 0; // Pelorio customer number, 0 when unknown
  QString CNPJ;         // the first company's CNPJ as stored; empty when there is none
  QString Versao;       // the program's file version
  QString AvisoInicio;  // what the start did on its own, for the main window's status bar; empty: nothing

  // Reads every lookup list again (after a register changed).
  void atualizaListas();
  // Reads the Parametros row again (after the parameters screen saved it).
  void atualizaParametros() { abreQrParametros(); }
  // Installation A, B or another, by the CNPJ of the first company.
  PerfilInstalacao perfil() const;

  // Called after a change of that kind was committed: reads the shared lists it feeds again and
  // emits `alterado`.
  void notificaAlteracao(Cadastro cadastro);

signals:
  void empresaAtualMudou(int linha);
  void alterado(Cadastro cadastro);

private:
  Resultado<void> abreConexao();
  Resultado<void> leVersaoBanco();
  void leCNPJ();
  void abreQrPesqEmpresa();
  void abreQrParametros();
  Resultado<void> executaPassos(); // the upgrade steps above the stored version
  void abreQrPesqECFsEmpresa();

  Caminhos m_caminhos;
  QString m_nomeConexao;
  ConfigPelorio m_configPelorio;
  int m_linhaEmpresa = -1;
};
