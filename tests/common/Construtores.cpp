/*
 * Implements the fluent builders that tests use to create rows. Each constructor fills a record
 * with defaults. Each setter overwrites one or a few fields and returns the builder, so calls
 * chain. grava hands the record to the program's own saving routine for that entity. Nothing
 * reaches the database before grava. Each grava returns an error text that is empty on success.
 * Where a routine reports failure without any text, grava builds a message naming the entity, so
 * that a failure never looks like success.
 */
#include "Construtores.h"

ConstrutorEmpresa::ConstrutorEmpresa(int codigo) {
  m_empresa.empresaID = codigo;
  m_empresa.razaoSocial = QStringLiteral("Empresa %1").arg(codigo);
  // The IBGE code places the company in São Paulo, the state the IBPT import test checks a file's
  // state against.
  m_empresa.municipioID = SaoPauloIBGE;
  m_empresa.cnpj = QStringLiteral("11.222.333/0001-81");
  m_empresa.simplesNacional = true;
}

// A free function, so that a test can write umaEmpresa(2).cnpj(...).grava(banco) in one expression
// on a builder returned by value.
ConstrutorEmpresa umaEmpresa(int codigo) { return ConstrutorEmpresa(codigo); }

ConstrutorEmpresa &ConstrutorEmpresa::razaoSocial(const QString &texto) {
  m_empresa.razaoSocial = texto;
  return *this;
}

ConstrutorEmpresa &ConstrutorEmpresa::fantasia(const QString &texto) {
  m_empresa.fantasia = texto;
  return *this;
}

ConstrutorEmpresa &ConstrutorEmpresa::cnpj(const QString &texto) {
  m_empresa.cnpj = texto;
  return *this;
}

ConstrutorEmpresa &ConstrutorEmpresa::municipio(int municipioID) {
  m_empresa.municipioID = municipioID;
  return *this;
}

// The number is optional, so an address without a number keeps no value for it.
ConstrutorEmpresa &ConstrutorEmpresa::endereco(const QString &rua, std::optional<int> numero, const QString &bairro) {
  m_empresa.endereco = rua;
  m_empresa.numero = numero;
  m_empresa.bairro = bairro;
  return *this;
}

ConstrutorEmpresa &ConstrutorEmpresa::cep(const QString &texto) {
  m_empresa.cep = texto;
  return *this;
}

ConstrutorEmpresa &ConstrutorEmpresa::telefone(const QString &texto) {
  m_empresa.telefone = texto;
  return *this;
}

ConstrutorEmpresa &ConstrutorEmpresa::inscEstadual(const QString &texto) {
  m_empresa.inscEstadual = texto;
  return *this;
}

ConstrutorEmpresa &ConstrutorEmpresa::simplesNacional(bool sim) {
  m_empresa.simplesNacional = sim;
  return *this;
}

QString ConstrutorEmpresa::grava(const QSqlDatabase &banco) const {
  return gravaEmpresa(banco, m_empresa, std::nullopt);
}

ConstrutorECF::ConstrutorECF(int empresa, int numero) {
  m_ecf.empresaID = empresa;
  m_ecf.ecfEmpresaID = numero;
  m_ecf.ecfID = 1;
  // The serial is the number padded to four digits: numero 1 gives BE0001 and numero 12 gives
  // BE0012; numbers above 9999 simply grow longer.
  m_ecf.nroSerie = QStringLiteral("BE%1").arg(numero, 4, 10, QLatin1Char('0'));
  m_ecf.modoOperacao = QStringLiteral("A");
}

ConstrutorECF umECF(int empresa, int numero) { return ConstrutorECF(empresa, numero); }

ConstrutorECF &ConstrutorECF::modelo(int ecfID) {
  m_ecf.ecfID = ecfID;
  return *this;
}

ConstrutorECF &ConstrutorECF::serie(const QString &texto) {
  m_ecf.nroSerie = texto;
  return *this;
}

ConstrutorECF &ConstrutorECF::modoOperacao(const QString &modo) {
  m_ecf.modoOperacao = modo;
  return *this;
}

ConstrutorECF &ConstrutorECF::usuario(int nroUsuario) {
  m_ecf.nroUsuario = nroUsuario;
  return *this;
}

ConstrutorECF &ConstrutorECF::softwareBasico(const QString &mfAdicional, const QString &versao, const QDate &data,
                                             const QTime &hora) {
  m_ecf.mfAdicional = mfAdicional;
  m_ecf.versaoSB = versao;
  m_ecf.dataSB = data;
  m_ecf.horaSB = hora;
  return *this;
}

ConstrutorECF &ConstrutorECF::horaSoftwareBasico(const QTime &hora) {
  m_ecf.horaSB = hora;
  return *this;
}

ConstrutorECF &ConstrutorECF::cadastroUsuario(int cro, int nroEstabelecimento, const QDate &data, const QTime &hora) {
  m_ecf.croUsuario = cro;
  m_ecf.nroECFEstabelecimento = nroEstabelecimento;
  m_ecf.dataCadastroUsuario = data;
  m_ecf.horaCadastroUsuario = hora;
  return *this;
}

ConstrutorECF &ConstrutorECF::tipo(const QString &tipoECF) {
  m_ecf.tipoECF = tipoECF;
  return *this;
}

ConstrutorECF &ConstrutorECF::tributacao(const QString &codigo, std::optional<double> aliquota) {
  // Each call appends one more code, in call order; repeated codes are not merged here.
  m_tributacoes.append({codigo, aliquota});
  return *this;
}

QString ConstrutorECF::grava(const QSqlDatabase &banco) const {
  const ResultadoGravacaoECF gravacao = gravaECFEmpresa(banco, m_ecf);
  if (!gravacao.ok)
    return gravacao.erro;
  // The saving routine may give the printer another number. The tax codes and the test's later
  // references would then point elsewhere, so this counts as a failure. For example, asking for
  // printer 2 of company 1 and getting 3 reports "O ECF 2 da empresa 1 foi gravado com o número
  // 3.", while the printer row stays written.
  if (gravacao.ecfEmpresaID != m_ecf.ecfEmpresaID)
    return QStringLiteral("O ECF %1 da empresa %2 foi gravado com o número %3.")
        .arg(m_ecf.ecfEmpresaID)
        .arg(m_ecf.empresaID)
        .arg(gravacao.ecfEmpresaID);
  // Codes are added only after the printer exists. The loop stops at the first error, so codes
  // before it stay written.
  for (const TributacaoECF &tributacao : m_tributacoes)
    if (QString erro = incluiTributacaoECF(banco, m_ecf.empresaID, m_ecf.ecfEmpresaID, tributacao); !erro.isEmpty())
      return erro;
  return {};
}

ConstrutorParticipante::ConstrutorParticipante(int codigo) {
  m_pessoa.pessoaID = codigo;
  m_pessoa.nome = QStringLiteral("Participante %1").arg(codigo);
}

ConstrutorParticipante umParticipante(int codigo) { return ConstrutorParticipante(codigo); }

ConstrutorParticipante &ConstrutorParticipante::nome(const QString &texto) {
  m_pessoa.nome = texto;
  return *this;
}

ConstrutorParticipante &ConstrutorParticipante::documento(const QString &cpfCnpj, const QString &ie) {
  m_pessoa.cpfCnpj = cpfCnpj;
  m_pessoa.ie = ie;
  return *this;
}

ConstrutorParticipante &ConstrutorParticipante::endereco(const QString &rua, std::optional<int> numero,
                                                         const QString &bairro, const QString &complemento) {
  m_pessoa.endereco = rua;
  m_pessoa.numero = numero;
  m_pessoa.bairro = bairro;
  m_pessoa.complemento = complemento;
  return *this;
}

ConstrutorParticipante &ConstrutorParticipante::municipio(int municipioID) {
  m_pessoa.municipioID = municipioID;
  return *this;
}

ConstrutorParticipante &ConstrutorParticipante::cep(const QString &texto) {
  m_pessoa.cep = texto;
  return *this;
}

ConstrutorParticipante &ConstrutorParticipante::telefone(const QString &texto) {
  m_pessoa.telefone = texto;
  return *this;
}

QString ConstrutorParticipante::grava(const QSqlDatabase &banco) const {
  QString erro;
  // A failure that carries a text keeps that text. Only a silent failure gets the generic message,
  // which uses 0 when the person has no code.
  if (!gravaPessoa(banco, m_pessoa, std::nullopt, &erro) && erro.isEmpty())
    erro = QStringLiteral("O participante %1 não foi gravado.").arg(m_pessoa.pessoaID.value_or(0));
  return erro;
}

ConstrutorProduto::ConstrutorProduto(int empresa, int numero) {
  m_produto.empresaID = empresa;
  m_produto.produtoID = numero;
  // Goes through codigo() so that the description follows: numero 5 gives code "5" and description
  // "Produto 5".
  codigo(QString::number(numero));
}

ConstrutorProduto umProduto(int empresa, int numero) { return ConstrutorProduto(empresa, numero); }

ConstrutorProduto &ConstrutorProduto::codigo(const QString &texto) {
  m_produto.codigo = texto;
  // Once descricao() has been called, the description is kept. codigo("X") after descricao("Y")
  // leaves "Y", while before it codigo rewrites the description to "Produto X".
  if (!m_descricaoDada)
    m_produto.descricao = QStringLiteral("Produto ") + texto;
  return *this;
}

ConstrutorProduto &ConstrutorProduto::descricao(const QString &texto) {
  m_produto.descricao = texto;
  m_descricaoDada = true;
  return *this;
}

ConstrutorProduto &ConstrutorProduto::unidade(const QString &texto) {
  m_produto.unidade = texto;
  return *this;
}

ConstrutorProduto &ConstrutorProduto::situacaoTributaria(const QString &stid) {
  m_produto.stid = stid;
  return *this;
}

ConstrutorProduto &ConstrutorProduto::ncm(const QString &texto) {
  m_produto.ncm = texto;
  return *this;
}

ConstrutorProduto &ConstrutorProduto::preco(Dinheiro valorUnitario) {
  m_produto.valorUnit = valorUnitario;
  return *this;
}

QString ConstrutorProduto::grava(const QSqlDatabase &banco) const {
  QString erro;
  // Same fallback as for the participant: the routine's text if there is one, otherwise a message
  // with the product and company numbers.
  if (!GravaProduto(banco, m_produto, std::nullopt, &erro) && erro.isEmpty())
    erro =
        QStringLiteral("O produto %1 da empresa %2 não foi gravado.").arg(m_produto.produtoID).arg(m_produto.empresaID);
  return erro;
}

ConstrutorDocumentoECF::ConstrutorDocumentoECF(int empresa, int ecf, int coo) {
  m_documento.empresaID = empresa;
  m_documento.ecfEmpresaID = ecf;
  m_documento.coo = coo;
}

ConstrutorDocumentoECF umDocumentoECF(int empresa, int ecf, int coo) {
  return ConstrutorDocumentoECF(empresa, ecf, coo);
}

ConstrutorDocumentoECF &ConstrutorDocumentoECF::tipo(const QString &sigla) {
  m_documento.denominacao = sigla;
  return *this;
}

// The time defaults to an empty QTime, so passing only a date leaves the time unset.
ConstrutorDocumentoECF &ConstrutorDocumentoECF::dataFinal(const QDate &data, const QTime &hora) {
  m_documento.dataFinal = data;
  m_documento.horaFinal = hora;
  return *this;
}

ConstrutorDocumentoECF &ConstrutorDocumentoECF::dataMovimento(const QDate &data) {
  m_documento.dataMovimento = data;
  return *this;
}

// Each counter is optional, so a test sets only those its document kind carries and leaves the
// rest without a value.
ConstrutorDocumentoECF &ConstrutorDocumentoECF::contadores(std::optional<int> gnf, std::optional<int> grg,
                                                           std::optional<int> cdc, std::optional<int> crz,
                                                           std::optional<int> cro) {
  m_documento.gnf = gnf;
  m_documento.grg = grg;
  m_documento.cdc = cdc;
  m_documento.crz = crz;
  m_documento.cro = cro;
  return *this;
}

ConstrutorDocumentoECF &ConstrutorDocumentoECF::totalGeral(Dinheiro valor) {
  m_documento.totalGeral = valor;
  return *this;
}

ConstrutorDocumentoECF &ConstrutorDocumentoECF::vendaBrutaDiaria(Dinheiro valor) {
  m_documento.vendaBrutaDiaria = valor;
  return *this;
}

ConstrutorDocumentoECF &ConstrutorDocumentoECF::cancelamentoICMS(Dinheiro valor) {
  m_documento.cancelamentoICMS = valor;
  return *this;
}

QString ConstrutorDocumentoECF::grava(const QSqlDatabase &banco) const {
  QString erro;
  // The fallback message names the document by its COO, its only identifying number besides
  // printer and company.
  if (!gravaDocumentoECF(banco, m_documento, std::nullopt, &erro) && erro.isEmpty())
    erro = QStringLiteral("O documento %1 não foi gravado.").arg(m_documento.coo);
  return erro;
}
