// Builders of the tests' data: a company, a printer of a company, a participant, a product, an ECF document, ... with
// ordinary values that a test changes where it matters, saved through the program's own rule for that entity.
#pragma once

#include "ecf/DocumentosECF.h"
#include "registers/Empresas.h"
#include "registers/Pessoas.h"
#include "registers/Produtos.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The municipality of the tests' companies unless one says otherwise.
inline constexpr int SaoPauloIBGE = 3550308;

// A company "Empresa <código>" of São Paulo, CNPJ 11.222.333/0001-81, in the Simples Nacional.
class ConstrutorEmpresa {
public:
  explicit ConstrutorEmpresa(int codigo);
  ConstrutorEmpresa &razaoSocial(const QString &texto);
  ConstrutorEmpresa &fantasia(const QString &texto);
  ConstrutorEmpresa &cnpj(const QString &texto);
  ConstrutorEmpresa &municipio(int municipioID);
  ConstrutorEmpresa &endereco(const QString &rua, std::optional<int> numero = std::nullopt, const QString &bairro = {});
  ConstrutorEmpresa &cep(const QString &texto);
  ConstrutorEmpresa &telefone(const QString &texto);
  ConstrutorEmpresa &inscEstadual(const QString &texto);
  ConstrutorEmpresa &simplesNacional(bool sim);
  const Empresa &valor() const { return m_empresa; }
  // Saves the company through the register; the database's text, empty on success.
  QString grava(const QSqlDatabase &banco) const;

private:
  Empresa m_empresa;
};
ConstrutorEmpresa umaEmpresa(int codigo = 1);

// Printer <número> of a company: model 1 of the printers' table, serial number "BE" and the number in four digits,
// operation mode "A", without tax codes.
class ConstrutorECF {
public:
  ConstrutorECF(int empresa, int numero);
  ConstrutorECF &modelo(int ecfID);
  ConstrutorECF &serie(const QString &texto);
  ConstrutorECF &modoOperacao(const QString &modo);
  ConstrutorECF &usuario(int nroUsuario);
  ConstrutorECF &softwareBasico(const QString &mfAdicional, const QString &versao, const QDate &data,
                                const QTime &hora);
  ConstrutorECF &horaSoftwareBasico(const QTime &hora);
  ConstrutorECF &cadastroUsuario(int cro, int nroEstabelecimento, const QDate &data, const QTime &hora);
  ConstrutorECF &tipo(const QString &tipoECF);
  ConstrutorECF &tributacao(const QString &codigo, std::optional<double> aliquota = std::nullopt);
  const ECFEmpresa &valor() const { return m_ecf; }
  // Saves the printer and then its tax codes through the register; the database's text (or why the printer got
  // another number than the one asked), empty on success.
  QString grava(const QSqlDatabase &banco) const;

private:
  ECFEmpresa m_ecf;
  QList<TributacaoECF> m_tributacoes;
};
ConstrutorECF umECF(int empresa = 1, int numero = 1);

// Participant <código> named "Participante <código>", without address, municipality or documents.
class ConstrutorParticipante {
public:
  explicit ConstrutorParticipante(int codigo);
  ConstrutorParticipante &nome(const QString &texto);
  ConstrutorParticipante &documento(const QString &cpfCnpj, const QString &ie = {});
  ConstrutorParticipante &endereco(const QString &rua, std::optional<int> numero, const QString &bairro,
                                   const QString &complemento = {});
  ConstrutorParticipante &municipio(int municipioID);
  ConstrutorParticipante &cep(const QString &texto);
  ConstrutorParticipante &telefone(const QString &texto);
  const Pessoa &valor() const { return m_pessoa; }
  // Saves the participant through the register, without its checks (a test may store what the screen refuses);
  // the database's text, empty on success.
  QString grava(const QSqlDatabase &banco) const;

private:
  Pessoa m_pessoa;
};
ConstrutorParticipante umParticipante(int codigo = 1);

// Product <número> of a company, code <número>, described "Produto <código>", without unit, tax situation, NCM or
// price.
class ConstrutorProduto {
public:
  ConstrutorProduto(int empresa, int numero);
  ConstrutorProduto &codigo(const QString &texto); // the description follows the code unless given
  ConstrutorProduto &descricao(const QString &texto);
  ConstrutorProduto &unidade(const QString &texto);
  ConstrutorProduto &situacaoTributaria(const QString &stid);
  ConstrutorProduto &ncm(const QString &texto);
  ConstrutorProduto &preco(Dinheiro valorUnitario);
  const Produto &valor() const { return m_produto; }
  // Saves the product through the register, without its checks; the database's text, empty on success.
  QString grava(const QSqlDatabase &banco) const;

private:
  Produto m_produto;
  bool m_descricaoDada = false;
};
ConstrutorProduto umProduto(int empresa = 1, int numero = 1);

// Document <coo> of printer <ecf> of a company, of no kind, without dates, counters or amounts.
class ConstrutorDocumentoECF {
public:
  ConstrutorDocumentoECF(int empresa, int ecf, int coo);
  ConstrutorDocumentoECF &tipo(const QString &sigla);
  ConstrutorDocumentoECF &dataFinal(const QDate &data, const QTime &hora = {});
  ConstrutorDocumentoECF &dataMovimento(const QDate &data);
  ConstrutorDocumentoECF &contadores(std::optional<int> gnf, std::optional<int> grg = std::nullopt,
                                     std::optional<int> cdc = std::nullopt, std::optional<int> crz = std::nullopt,
                                     std::optional<int> cro = std::nullopt);
  ConstrutorDocumentoECF &totalGeral(Dinheiro valor);
  ConstrutorDocumentoECF &vendaBrutaDiaria(Dinheiro valor);
  ConstrutorDocumentoECF &cancelamentoICMS(Dinheiro valor);
  const DocumentoECF &valor() const { return m_documento; }
  // Saves the document through the ECF documents' rule; the database's text, empty on success.
  QString grava(const QSqlDatabase &banco) const;

private:
  DocumentoECF m_documento;
};
ConstrutorDocumentoECF umDocumentoECF(int empresa, int ecf, int coo);
