// A nota fiscal with its items and invoice row as plain values, read and written in one transaction;
// the navigation index of the model-1 notas; the values a new nota starts with; the checks of saving.
#pragma once

#include "core/Configuracao.h"
#include "core/Dinheiro.h"
#include "core/IndiceRegistros.h"
#include "core/Resultado.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

struct ChaveNota {
  int notaFiscalID = 0;
  int empresaID = 0;
  int modelo = 1;
  int serie = 0;
  int subSerie = 0;
  bool operator==(const ChaveNota &) const = default;
};

// One row of NotasFiscais. Empty texts and null dates are stored as NULL; amounts are exact.
struct NotaFiscal {
  int notaFiscalID = 0;
  int empresaID = 0; // 0: no company chosen
  int modelo = 1;
  int serie = 0;
  int subSerie = 0;
  int tipo = 1; // 0 entrada, 1 saída
  QDate dataEmissao;
  QDate dataSaida;
  QTime horaSaida;
  std::optional<int> contabilID = 101;
  QString iESubTrib;
  QString inscMunEmit;
  QString cnpjCpf;
  QString razaoSocial;
  QString logradouro;
  std::optional<int> numero;
  QString complemento;
  QString bairro;
  QString municipio;
  QString uf;
  QString cep;
  QString pais;
  QString telefone;
  QString inscEstDest;
  std::optional<Dinheiro> baseICMS;
  std::optional<Dinheiro> valorICMS;
  std::optional<Dinheiro> baseICMSSubs;
  std::optional<Dinheiro> valorICMSSubs;
  std::optional<Dinheiro> frete;
  std::optional<Dinheiro> seguro;
  std::optional<Dinheiro> desconto;
  std::optional<Dinheiro> outrasDespesas;
  std::optional<Dinheiro> valorIPI;
  std::optional<Dinheiro> valorServSemICMS;
  std::optional<double> aliqISS;
  std::optional<Dinheiro> valorISS;
  std::optional<int> modalidadeFrete = 2; // nullopt: the freight field is empty
  QString cnpjTransp;
  QString nomeTransp;
  QString inscEstadualTransp;
  QString enderecoTransp;
  QString municipioTransp;
  QString ufTransp;
  QString placa;
  QString siglaPlaca;
  std::optional<int> quantVolumes;
  QString especieVolumes;
  QString marcaVolumes;
  QString numeracaoVolumes;
  std::optional<double> pesoLiquido;
  std::optional<double> pesoBruto;
  QString infoFisco;
  QString infoComplementares;
  bool cancelada = false;
  QString motivoCancelamento;

  ChaveNota chave() const { return {notaFiscalID, empresaID, modelo, serie, subSerie}; }
  bool operator==(const NotaFiscal &) const = default;
};

// One row of ItensNotaFiscal; its nota's key comes from the nota it belongs to. Quantities and rates
// are stored as floating point and enter the computations by their decimal form.
struct ItemNota {
  int sequencia = 0;
  QString codigo;
  QString descricao;
  QString cfop; // "5.102"
  QString ncm;
  QString st; // "000"
  std::optional<int> simplesID;
  QString unidade;
  double quantidade = 0;
  Dinheiro valor; // unit value
  double aliqICMS = 0;
  std::optional<double> percRedICMS;
  double aliqIPI = 0;
  Dinheiro valorIPI;
  std::optional<int> tipoReceita;
  std::optional<double> aliqIBPT;
  std::optional<Dinheiro> imposto;
  bool operator==(const ItemNota &) const = default;
};

// The invoice row of FaturasNotaFiscal (one per nota on the screen, instalment 1).
struct FaturaNota {
  int parcela = 1;
  std::optional<Dinheiro> valor;
  QDate vencimento;
  QDate emissao;
  std::optional<qint64> duplicata;
  std::optional<qint64> pedido;
  std::optional<qint64> nfFatura;
  std::optional<qint64> codCli;
  QDate pagtoAte;
  QString condEspeciais;
  QString descDe;
  QString endCobranca;
  QString vendedor;
  bool operator==(const FaturaNota &) const = default;
};

// What the entry screen edits: the nota, its items and its invoice row, pending until saved.
struct DocumentoNota {
  NotaFiscal nota;
  QList<ItemNota> itens;
  std::optional<FaturaNota> fatura;
  bool operator==(const DocumentoNota &) const = default;
};

// Reads a nota with its items (by Sequencia) and its first invoice row. nullopt when there is no such
// nota; on a database error also nullopt, with the database's text in *erro.
std::optional<DocumentoNota> carregaNota(const QSqlDatabase &banco, const ChaveNota &chave, QString *erro = nullptr);

// Writes the nota, its items and its invoice row in one transaction. `original` is the key the nota was
// loaded with (nullopt for a new one): that row is replaced, and its items and invoice with it. False
// with the database's text in *erro when any row is refused; then nothing was written.
bool gravaNota(const QSqlDatabase &banco, const DocumentoNota &documento, const std::optional<ChaveNota> &original,
               QString *erro);

// Deletes a nota with its items and invoice rows in one transaction.
bool excluiNota(const QSqlDatabase &banco, const ChaveNota &chave, QString *erro);

// Whether the nota with this key is stored; nullopt (text in *erro) on a database error.
std::optional<bool> existeNota(const QSqlDatabase &banco, const ChaveNota &chave, QString *erro = nullptr);

// The notas of one model in the order of its entry screen and the current one: model 1 by company, number and
// series; model 2 by company, series, sub-series and number.
class IndiceNotas : public IndiceRegistros<ChaveNota> {
public:
  explicit IndiceNotas(int modelo = 1) : m_modelo(modelo) {}
  // Reads the index again; the position is lost (call one of the moves). False (text in *erro) on failure.
  bool carrega(const QSqlDatabase &banco, QString *erro = nullptr);
  // Moves to the first nota of the company with that number; false when there is none.
  bool localizaNumero(int empresa, int notaFiscalID);

private:
  int m_modelo;
};

// A new model-1 nota. With repetition and a previous nota: its company, series and nature, and its
// emission and exit dates (installation B: `hoje` for both); the number is then the next free one of
// that company and series. Otherwise the defaults (saída, series 0, nature 101, freight 2) and no company.
// nullopt (text in *erro) when the next number cannot be read.
std::optional<NotaFiscal> novaNota(const QSqlDatabase &banco, const NotaFiscal *anterior, bool repetirDados,
                                   PerfilInstalacao perfil, const QDate &hoje, QString *erro = nullptr);

// Series of a model-2 nota: D (the only one with a sub-series), D única and Única.
enum SerieMod2 { SerieD = 1, SerieDUnica = 2, SerieUnica = 3 };

// A new model-2 nota: saída, series D, sub-series 0, nature 101, no freight. With repetition and a previous
// nota: its company, series, sub-series and emission date, and the next free number of that company and
// series; otherwise emission `hoje` and no company. nullopt (text in *erro) when the number cannot be read.
std::optional<NotaFiscal> novaNotaMod2(const QSqlDatabase &banco, const NotaFiscal *anterior, bool repetirDados,
                                       const QDate &hoje, QString *erro = nullptr);

// The checks below refuse with the message to show and the control (by object name) that takes the focus.

// The checks of saving, in their order. A required-field step names the control and the field name of
// its "O campo ... é de preenchimento obrigatório!" message; the other steps are rules on the values.
enum class RegraNota {
  Empresa,
  DataLimite,
  Natureza,
  Itens,
  ItensMod2,
  CEP,
  InscEstadual,
  ModalidadeFrete,
  MotivoCancelamento
};
struct EtapaGravacao {
  std::optional<RegraNota> regra; // nullopt: a required field
  QString campo;
  QString nome;
};
QList<EtapaGravacao> etapasGravacao(PerfilInstalacao perfil);
// The checks of saving a model-2 nota, the same on every installation.
QList<EtapaGravacao> etapasGravacaoMod2();

// The recipient's state registration checked by the recipient's state (ValidaIE): an empty one or one without
// digits ("ISENTO") passes; one with digits needs the state and must be valid for it.
Resultado<void> falhaInscEstadual(const NotaFiscal &nota);

// "Selecione a empresa desta Nota Fiscal!" when the nota has no company.
Resultado<void> falhaSemEmpresa(const NotaFiscal &nota);

// The rule of one step on the nota's values.
Resultado<void> verificaRegra(RegraNota regra, const DocumentoNota &documento, const QSqlDatabase &banco);
// Whether the control of a required-field step is empty by the nota's values (a number of 0 is empty,
// as in a numeric edit).
bool campoVazioNota(const NotaFiscal &nota, const QString &campo);
// The message of a required field, as CampoObrigatorio shows it.
Recusa falhaObrigatorio(const EtapaGravacao &etapa);

// Walks the steps of saving and returns the first refusal. `vazio` decides a required field (the screen
// asks its controls; without it the nota's values decide).
Resultado<void> verificaGravacao(const DocumentoNota &documento, PerfilInstalacao perfil, const QSqlDatabase &banco,
                                 const std::function<bool(const EtapaGravacao &)> &vazio = {});
Resultado<void> verificaGravacao(const DocumentoNota &documento, const QList<EtapaGravacao> &etapas,
                                 const QSqlDatabase &banco,
                                 const std::function<bool(const EtapaGravacao &)> &vazio = {});

// The CPF or CNPJ typed in a document field.
enum class TipoDocumento { Vazio, CPF, CNPJ, CPFInvalido, CNPJInvalido, Outro };
struct DocumentoDigitado {
  TipoDocumento tipo = TipoDocumento::Vazio;
  QString digitos;   // what the field keeps when the check fails: its digits and letters (CaracteresDocumento)
  QString formatado; // "999.999.999-99" or "99.999.999/9999-99" ("12.ABC.345/01DE-35") when valid
  QString mensagem;  // the error message when invalid
};
DocumentoDigitado verificaDocumento(const QString &texto);

// A participant found by its formatted CPF/CNPJ, with the municipality's name and state.
struct ParticipanteNota {
  int pessoaID = 0;
  QString nome;
  QString cpfCnpj;
  QString endereco;
  std::optional<int> numero;
  QString complemento;
  QString cep; // "99999-999"
  QString bairro;
  QString municipio;
  QString uf;
  QString telefone;
  QString ie;
};
// nullopt when no participant has that document (or on a database error, with its text in *erro).
std::optional<ParticipanteNota> BuscaParticipante(const QSqlDatabase &banco, const QString &documento,
                                                  QString *erro = nullptr);
// The participant of that code; nullopt when there is none (or on a database error, with its text in *erro).
std::optional<ParticipanteNota> leParticipante(const QSqlDatabase &banco, int pessoaID, QString *erro = nullptr);
// Fills the recipient of the nota from a participant (and, for a model-1 nota on installation A, the invoice's
// customer code).
// The nota's telephone holds 14 characters: a mobile number "(99) 99999-9999" loses its blank, and any
// other longer text is written again from its first 11 digits as "(99)99999-9999".
void preencheDestinatario(DocumentoNota &documento, const ParticipanteNota &participante, PerfilInstalacao perfil);
// The model-2 lookup by CPF/CNPJ: the same recipient's data, but the nota's CEP stays as typed.
void preencheDestinatarioSemCEP(NotaFiscal &nota, const ParticipanteNota &participante);
// Fills the carrier of the nota from a participant; the address is "street, number".
void preencheTransportador(NotaFiscal &nota, const ParticipanteNota &participante);
