// Participants (customers, suppliers, carriers): reading, checking and storing a row of Pessoas, and the
// search of the participant dialog.
#pragma once

#include "core/Resultado.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

struct Pessoa {
  std::optional<int> pessoaID; // empty while a new row has no code
  QString nome;
  QString fantasia;
  QString cep;
  QString endereco;
  std::optional<int> numero;
  QString complemento;
  QString bairro;
  int municipioID = 0; // 0: no municipality
  QString telefone;
  QString cpfCnpj;
  QString ie;
};

// The codes of every participant in order; nullopt with the database's text in `erro`.
std::optional<QList<int>> codigosPessoas(const QSqlDatabase &banco, QString *erro);
// The stored participant of that code; nullopt when there is none or on an error (then `erro` is set).
std::optional<Pessoa> lePessoa(const QSqlDatabase &banco, int codigo, QString *erro);
// The code proposed for a new participant: the highest plus one, 1 on an empty table; nullopt (text in `erro`)
// on a database error.
std::optional<int> proximaPessoa(const QSqlDatabase &banco, QString *erro = nullptr);

enum class SituacaoDocumento { Vazio, CPF, CNPJ, CPFIncorreto, CNPJIncorreto, NaoEDocumento };
struct DocumentoPessoa {
  SituacaoDocumento situacao = SituacaoDocumento::Vazio;
  QString valor; // formatted when valid; the bare characters when wrong; empty for an empty field
};
// The CPF or CNPJ as typed: 11 digits a CPF ("999.999.999-99"), 14 characters a CNPJ ("99.999.999/9999-99",
// letters allowed in the first 12: "12.ABC.345/01DE-35"). See ClassificaDocumento.
DocumentoPessoa confereDocumento(const QString &texto);
// Formats 11 digits as a CPF and 14 characters as a CNPJ; any other text unchanged.
QString formataDocumento(const QString &digitos);

// The controls of the participants' screen a refusal of preparaPessoa names (the focus goes there).
namespace CamposPessoa {
inline const QString Codigo = QStringLiteral("txtCodigo");
inline const QString Nome = QStringLiteral("txtNome");
inline const QString Endereco = QStringLiteral("txtEndereco");
inline const QString Numero = QStringLiteral("txtNumero");
inline const QString Bairro = QStringLiteral("txtBairro");
inline const QString CpfCnpj = QStringLiteral("txtCNPJCPF");
} // namespace CamposPessoa

// The checks before a save, in order: the required fields, the CPF or CNPJ (stored back into `pessoa`
// formatted, or as bare digits when wrong) and, for a new participant, a document already stored. A refusal
// names the field that takes the focus (none: it stays where it is); a wrong document is Motivo::Invalido, one
// already stored Motivo::Repetido.
Resultado<void> preparaPessoa(const QSqlDatabase &banco, Pessoa &pessoa, bool inserindo);
// Inserts the participant (`codigoOriginal` empty) or changes the stored one of that code, its code included.
bool gravaPessoa(const QSqlDatabase &banco, const Pessoa &pessoa, std::optional<int> codigoOriginal, QString *erro);
bool excluiPessoa(const QSqlDatabase &banco, int codigo, QString *erro);

// The filters of the participant search; an empty text or code adds no condition. Texts match the start.
struct FiltrosPessoas {
  std::optional<int> codigo;
  QString nome;
  QString cpfCnpj;
  QString ie;
  QString endereco;
  QString bairro;
  QString fantasia;
  int municipioID = 0;
};
// The ORDER BY of the search for a column of its result (a grid title clicked); "P.Nome" for any other.
QString ordemPesquisaPessoas(const QString &campo);
// The search: every column of Pessoas plus Cidade ("name - UF"), Municipio and UF. False with the
// database's text in `erro`.
bool pesquisaPessoas(QSqlQuery &consulta, const FiltrosPessoas &filtros, const QString &ordem, QString *erro);
