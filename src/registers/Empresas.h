// The companies register: reading, saving, deleting and searching companies, their fiscal printers
// (ECFs) and the tax codes programmed in each printer.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTime>
#include <optional>

struct Empresa {
  int empresaID = 0;
  QString razaoSocial;
  QString fantasia;
  QString cep;
  QString endereco;
  std::optional<int> numero;
  QString complemento;
  QString bairro;
  int municipioID = 0; // 0: none chosen
  QString telefone;
  QString cnpj; // "99.999.999/9999-99", letters allowed in the first 12 places ("12.ABC.345/01DE-35")
  QString inscEstadual;
  QString inscMunicipal;
  QByteArray logotipo;
  bool simplesNacional = true;
};

// What became of a delete: done, refused by the database because other rows refer to the row, or
// another database error (its text in `erro`).
enum class Exclusao { Excluido, Recusado, Erro };
struct ResultadoExclusao {
  Exclusao resultado = Exclusao::Erro;
  QString erro;
};

// The stored company codes in order.
QList<int> codigosEmpresas(const QSqlDatabase &banco, QString *erro = nullptr);
// The company of that code; nullopt when there is none (or on a database error, in `erro`).
std::optional<Empresa> leEmpresa(const QSqlDatabase &banco, int empresaID, QString *erro = nullptr);
// Stores the company: a new row when `codigoOriginal` is empty, otherwise the row of that code (whose
// code may change to `empresa.empresaID`). Empty texts are stored as nulls. Returns the database's
// error text, empty on success.
QString gravaEmpresa(const QSqlDatabase &banco, const Empresa &empresa, std::optional<int> codigoOriginal);
ResultadoExclusao excluiEmpresa(const QSqlDatabase &banco, int empresaID);
// The CNPJ check of the register: a CNPJ without digits or letters passes; otherwise its 14 characters
// (letters allowed in the first 12) must be valid.
bool cnpjEmpresaValido(const QString &cnpj);

// A time typed as "hh:mm:ss" in a mask whose blanks are spaces: nullopt when nothing was typed, an
// invalid QTime when what was typed is not a time of day.
std::optional<QTime> leHoraMascara(const QString &texto);

struct ECFEmpresa {
  int empresaID = 0;
  int ecfEmpresaID = 0;
  int ecfID = 0;
  QString marca;  // from ECFs, read only
  QString modelo; // from ECFs, read only
  QString nroSerie;
  int nroUsuario = 0;
  QString mfAdicional;
  QString versaoSB;
  QDate dataSB; // null: none
  std::optional<QTime> horaSB;
  std::optional<int> croUsuario;
  std::optional<int> nroECFEstabelecimento;
  QDate dataCadastroUsuario;
  std::optional<QTime> horaCadastroUsuario;
  QString tipoECF;
  QString modoOperacao = QStringLiteral("A");
};

// Longest TipoECF the table keeps.
inline constexpr int TamanhoTipoECF = 7;

// The printers of a company in the order of their numbers.
QList<ECFEmpresa> ecfsDaEmpresa(const QSqlDatabase &banco, int empresaID, QString *erro = nullptr);

struct ResultadoGravacaoECF {
  bool ok = false;
  bool novo = false; // a printer was added (otherwise the one with that serial number was changed)
  int ecfEmpresaID = 0;
  QString erro;
};
// Stores a printer of `ecf.empresaID`: the company's printer with the same serial number is changed,
// otherwise a printer is added with the company's next number. A time left empty (nullopt) keeps the
// stored time. All or nothing.
ResultadoGravacaoECF gravaECFEmpresa(const QSqlDatabase &banco, const ECFEmpresa &ecf);
ResultadoExclusao excluiECFEmpresa(const QSqlDatabase &banco, int empresaID, int ecfEmpresaID);

struct TributacaoECF {
  QString tributacao;
  std::optional<double> aliquota;
};
QList<TributacaoECF> tributacoesECF(const QSqlDatabase &banco, int empresaID, int ecfEmpresaID,
                                    QString *erro = nullptr);
// Adds a tax code to a printer; the database's error text, empty on success.
QString incluiTributacaoECF(const QSqlDatabase &banco, int empresaID, int ecfEmpresaID,
                            const TributacaoECF &tributacao);
ResultadoExclusao excluiTributacaoECF(const QSqlDatabase &banco, int empresaID, int ecfEmpresaID,
                                      const QString &tributacao);

// The search of companies: each filled entry narrows the list; texts match the start of their column,
// without regard to case, and what is typed matches literally.
struct FiltroEmpresas {
  std::optional<int> codigo;
  QString razaoSocial;
  QString fantasia;
  QString endereco;
  QString bairro;
  int municipioID = 0; // 0: any
  QString ordem = QStringLiteral("RazaoSocial");
};
// The columns of the search, in the order the grid shows them.
QStringList colunasPesquisaEmpresas();
// Runs the search on `consulta` (a query on the database); the rows carry EmpresaID, RazaoSocial,
// Fantasia, Telefone, Endereco, Bairro, Cidade and CEP. An order that is not one of those columns
// orders by RazaoSocial. False with the database's text in consulta.lastError().
bool pesquisaEmpresas(QSqlQuery &consulta, const FiltroEmpresas &filtro);
