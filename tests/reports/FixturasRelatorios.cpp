/*
 * Loads the report tests' fixed rows into a BancoTeste and reads written PDFs back as text.
 * preparaRelatorios works in stages: raw SQL through banco.executa for the extra printer, notas
 * and cupons, then builders whose grava returns an error string for ECF documents, participants
 * and products. It returns false at the first failure and leaves whatever was already written in
 * place. acrescentaNotas is meant to run after it to add bulk notas, and textoPdf lets a test
 * check report content by running pdftotext.
 */
#include "FixturasRelatorios.h"

#include "Construtores.h"

#include <QProcess>
#include <QStringList>

bool preparaRelatorios(BancoTeste &banco) {
  // Companies and printers come first because every later row refers to an EmpresaID and
  // ECFEmpresaID. Company 2 gets an explicit CNPJ so the two companies can be told apart in the
  // reports.
  if (!banco.insereEmpresa(1) || !banco.insereEmpresa(2, QStringLiteral("44.555.666/0001-77")) ||
      !banco.insereECF(1, 1) || !banco.insereECF(2, 1))
    return false;
  // Amounts are stored scaled so that 10000 is 1,00. For model-1 nota 10, the items are 2 × 100000
  // + 0,5 × 100 + 0,5 × 100 = 200100, which is 20,01. Adding IPI 1,00 and services 5,00 gives the
  // 21,01 the header states. Nota 10 exists for both model 1 and model 2, and COO 100 exists on
  // printers 1 and 2. This means rows are only distinct through their model or printer.
  const QStringList comandos = {
      QStringLiteral("INSERT INTO ECFsEmpresas (EmpresaID, ECFEmpresaID, ECFID, NroSerie, ModoOperacao) "
                     "VALUES (1, 2, 2, 'DR0002', 'A')"),
      // notas
      QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, DataEmissao, "
                     "RazaoSocial, ValorIPI, ValorServSemICMS) VALUES (10, 1, 1, 1, 0, '2024-03-05', 'Cliente A', "
                     "10000, 50000)"),
      QStringLiteral("INSERT INTO ItensNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Sequencia, "
                     "Quantidade, Valor) VALUES (10, 1, 1, 1, 0, 1, 2, 100000), (10, 1, 1, 1, 0, 2, 0.5, 100), "
                     "(10, 1, 1, 1, 0, 3, 0.5, 100)"),
      QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, DataEmissao, "
                     "RazaoSocial) VALUES (10, 1, 2, 1, 0, '2024-03-05', 'Cliente B')"),
      QStringLiteral("INSERT INTO ItensNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Sequencia, "
                     "Quantidade, Valor) VALUES (10, 1, 2, 1, 0, 1, 1, 70000)"),
      QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, DataEmissao, "
                     "RazaoSocial, Frete, Seguro, OutrasDespesas, ValorICMSSubs, Desconto, Cancelada) "
                     "VALUES (11, 1, 1, 1, 0, '2024-03-20', 'Cliente C', 100000, 20000, 30000, 40000, 10000, 1)"),
      QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, DataEmissao, "
                     "RazaoSocial) VALUES (12, 1, 1, 1, 0, '2024-04-01', 'Cliente D')"),
      QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, DataEmissao, "
                     "RazaoSocial) VALUES (5, 2, 1, 1, 0, '2024-03-10', 'Cliente E')"),
      QStringLiteral("INSERT INTO ItensNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Sequencia, "
                     "Quantidade, Valor) VALUES (5, 2, 1, 1, 0, 1, 1, 1000000)"),
      // cupons
      QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, DataEmissao, RazaoSocial, Desconto, "
                     "Cancelada) VALUES (1, 1, 100, '2024-03-02', 'Consumidor', 2000, 0)"),
      QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, Quantidade, Valor, "
                     "DescontoUnitario, AcrescimoUnitario, Cancelado) VALUES (1, 1, 100, 1, 2, 50000, 5000, 1000, 0), "
                     "(1, 1, 100, 2, 1, 10000, NULL, NULL, 1)"),
      QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, DataEmissao, RazaoSocial, Desconto, "
                     "Acrescimo, Cancelada) VALUES (1, 2, 100, '2024-03-03', 'Outro', 10000, 30000, 1)"),
      QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, DataEmissao, RazaoSocial) "
                     "VALUES (1, 1, 101, '2024-04-02', 'Abril')"),
      QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, DataEmissao, RazaoSocial, Cancelada) "
                     "VALUES (2, 1, 7, '2024-03-01', 'Cliente Dois', 0)"),
      QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, Quantidade, Valor) "
                     "VALUES (2, 1, 7, 1, 1, 500000)"),
  };
  // Each statement runs on its own, and the first failure ends the function. Rows inserted before
  // it stay in the database.
  for (const QString &comando : comandos)
    if (!banco.executa(comando))
      return false;
  // COO 201 has a print date (dataFinal) of April 1st but a movement date of March 31st. A March
  // range therefore catches it through one date and misses it through the other.
  const QString rz = QStringLiteral("RZ");
  const QList<ConstrutorDocumentoECF> documentos = {
      umDocumentoECF(1, 1, 200)
          .tipo(rz)
          .dataFinal(QDate(2024, 3, 31))
          .dataMovimento(QDate(2024, 3, 31))
          .vendaBrutaDiaria(Dinheiro::deBruto(10000000))
          .cancelamentoICMS(Dinheiro::deBruto(250000)),
      umDocumentoECF(1, 1, 201)
          .tipo(rz)
          .dataFinal(QDate(2024, 4, 1))
          .dataMovimento(QDate(2024, 3, 31))
          .vendaBrutaDiaria(Dinheiro::deBruto(5000000)),
      umDocumentoECF(1, 2, 300)
          .tipo(QStringLiteral("LX"))
          .dataFinal(QDate(2024, 3, 10))
          .dataMovimento(QDate(2024, 3, 10)),
      umDocumentoECF(2, 1, 50)
          .tipo(rz)
          .dataFinal(QDate(2024, 3, 15))
          .dataMovimento(QDate(2024, 3, 15))
          .vendaBrutaDiaria(Dinheiro::deBruto(2000000)),
  };
  // grava reports failure through a non-empty string rather than a bool. The text is printed here
  // because the caller only receives false and no reason.
  for (const ConstrutorDocumentoECF &documento : documentos)
    if (const QString erro = documento.grava(banco.banco()); !erro.isEmpty()) {
      qWarning("%s", qPrintable(erro));
      return false;
    }
  // The participants cover the address edge cases. Participant 2 has no street, 3 has no number
  // (nullopt), and 4 has no bairro and no municipality. Only participant 1 has documents and a
  // phone.
  const QList<ConstrutorParticipante> participantes = {
      umParticipante(1)
          .nome(QStringLiteral("Ana"))
          .endereco(QStringLiteral("Rua A"), 12, QStringLiteral("Centro"))
          .municipio(SaoPauloIBGE)
          .documento(QStringLiteral("111.444.777-35"), QStringLiteral("ISENTO"))
          .telefone(QStringLiteral("(11) 5555-0001")),
      umParticipante(2).nome(QStringLiteral("Bruno")).endereco({}, 5, QStringLiteral("Mooca")).municipio(SaoPauloIBGE),
      umParticipante(3)
          .nome(QStringLiteral("Carla"))
          .endereco(QStringLiteral("Av. B"), std::nullopt, QStringLiteral("Lapa"))
          .municipio(3304557),
      umParticipante(4).nome(QStringLiteral("Davi")).endereco(QStringLiteral("Rua C"), 1, {}),
  };
  for (const ConstrutorParticipante &participante : participantes)
    if (const QString erro = participante.grava(banco.banco()); !erro.isEmpty()) {
      qWarning("%s", qPrintable(erro));
      return false;
    }
  // Codes are not in ID order and one description is lowercase and accented. As a result, ordering
  // by ID, by code and by description give three different sequences.
  const QList<ConstrutorProduto> produtos = {
      umProduto(1, 1).codigo(QStringLiteral("002")).descricao(QStringLiteral("Arroz")).unidade(QStringLiteral("KG")),
      umProduto(1, 2).codigo(QStringLiteral("001")).descricao(QStringLiteral("Feijão")).unidade(QStringLiteral("KG")),
      umProduto(1, 3).codigo(QStringLiteral("003")).descricao(QStringLiteral("açúcar")).unidade(QStringLiteral("PC")),
      umProduto(2, 1).codigo(QStringLiteral("9")).descricao(QStringLiteral("Sal")).unidade(QStringLiteral("UN")),
  };
  for (const ConstrutorProduto &produto : produtos)
    if (const QString erro = produto.grava(banco.banco()); !erro.isEmpty()) {
      qWarning("%s", qPrintable(erro));
      return false;
    }
  return true;
}

// Each added nota carries Frete 10000, which is 1,00. IDs start at 1000 so they do not collide
// with the fixture's notas 5, 10, 11 and 12. A failure stops the loop and keeps the notas already
// inserted.
bool acrescentaNotas(BancoTeste &banco, int quantas) {
  for (int i = 0; i < quantas; ++i)
    if (!banco.executa(QStringLiteral("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, "
                                      "DataEmissao, RazaoSocial, Frete) VALUES (:n, 1, 1, 1, 0, '2024-03-25', "
                                      "'Cliente em série', 10000)"),
                       {{QStringLiteral("n"), 1000 + i}}))
      return false;
  return true;
}

// The "-" argument makes pdftotext write to standard output instead of a file. If the program is
// missing, does not finish within 30 seconds, or exits with a non-zero code, the result is an
// empty string. Callers treat that as "could not read".
QString textoPdf(const QString &arquivo) {
  QProcess processo;
  processo.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
  if (!processo.waitForFinished(30000) || processo.exitCode() != 0)
    return {};
  // Page breaks come through as form feed characters, which callers use to split the text into
  // pages.
  return QString::fromUtf8(processo.readAllStandardOutput());
}
