#include "FixturasECF.h"

#include "BancoTeste.h"
#include "Construtores.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

bool preparaDiaECF(BancoTeste &banco) {
  const QString empresa = umaEmpresa(1)
                              .razaoSocial(QStringLiteral("Mercado São João Ltda"))
                              .endereco(QStringLiteral("Rua das Acácias"), 120)
                              .inscEstadual(QStringLiteral("110.042.490.114"))
                              .grava(banco.banco());
  const QString impressora =
      umECF(1, 1)
          .serie(QStringLiteral("BE050875610000012345"))
          .usuario(1)
          .softwareBasico(QStringLiteral("A"), QStringLiteral("01.00.01"), QDate(2016, 5, 10), QTime(9, 15, 30))
          .cadastroUsuario(3, 1, QDate(2016, 5, 11), QTime(10, 20, 0))
          .tipo(QStringLiteral("ECF-IF"))
          .tributacao(QStringLiteral("01T1800"), 18)
          .tributacao(QStringLiteral("02T0700"), 7)
          .grava(banco.banco());
  const QString outra = umECF(1, 2)
                            .modelo(2)
                            .serie(QStringLiteral("DR000000000000099999"))
                            .modoOperacao(QStringLiteral("T"))
                            .grava(banco.banco());
  for (const QString &erro : {empresa, impressora, outra})
    if (!erro.isEmpty()) {
      qWarning("%s", qPrintable(erro));
      return false;
    }
  const QStringList comandos = {
      // Stored out of order: the file orders cupons by COO and their lines by Sequencia.
      "INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, CCF, GNF, DataEmissao, HoraEmissao, Acrescimo, "
      "Cancelada) VALUES (1, 1, 102, 52, 7, '2016-11-05', '11:00:00', 3500, 1)",
      "INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, CCF, DataEmissao, HoraEmissao, RazaoSocial, Endereco, "
      "CNPJCPF, Desconto, Cancelada) VALUES (1, 1, 101, 51, '2016-11-05', '10:00:00', 'José da Silva', 'Rua A', "
      "'123.456.789-09', 5000, 0)",
      "INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, Codigo, Descricao, Unidade, Quantidade, Valor, "
      "DescontoUnitario, AcrescimoUnitario, Tributacao, ModoOperacao, Cancelado) VALUES "
      "(1, 1, 101, 3, 'P3', 'Sabão em pó', 'UN', 1, 75000, 2500, 1000, '02T0700', 'A', 1), "
      "(1, 1, 101, 1, '7891000100103', 'Arroz tipo 1 5kg', 'UN', 2, 219000, NULL, NULL, '01T1800', 'A', 0), "
      "(1, 1, 101, 2, 'P2', 'Feijão carioca', 'KG', 3, 3330, NULL, NULL, 'F1', 'A', 0), "
      "(1, 1, 102, 2, 'P9', 'Detergente líquido neutro concentrado para louças e superfícies, frasco de 500 ml com "
      "válvula dosado', 'UN', 1.5, 100050, NULL, NULL, '01T1800', 'T', 0), "
      "(1, 1, 102, 1, 'P2', 'Feijão carioca', 'KG', 3, 3330, NULL, NULL, 'F1', 'T', 0)",
      "INSERT INTO FormasPagtoCF (EmpresaID, ECFEmpresaID, COO, Sequencia, FormaPagto, Valor) VALUES "
      "(1, 1, 101, 3, 'Troco', -36600), (1, 1, 101, 1, 'Dinheiro', 436600), "
      "(1, 1, 101, 2, 'Cartão de Crédito', 116500), (1, 1, 102, 1, 'Dinheiro', 200000)",
  };
  for (const QString &comando : comandos)
    if (!banco.executa(comando))
      return false;
  const QDate dia(2016, 11, 5);
  const QList<ConstrutorDocumentoECF> documentos = {
      umDocumentoECF(1, 1, 110)
          .tipo(QStringLiteral("RZ"))
          .contadores(8, std::nullopt, std::nullopt, 45, 3)
          .dataFinal(QDate(2016, 11, 6), QTime(0, 5, 10))
          .dataMovimento(dia)
          .totalGeral(Dinheiro::deBruto(1234567800))
          .vendaBrutaDiaria(Dinheiro::deBruto(681400)),
      umDocumentoECF(1, 1, 90)
          .tipo(QStringLiteral("RZ"))
          .contadores(6, std::nullopt, std::nullopt, 44, 3)
          .dataFinal(QDate(2016, 11, 4), QTime(23, 50))
          .dataMovimento(QDate(2016, 11, 4))
          .totalGeral(Dinheiro::deBruto(1233886400))
          .vendaBrutaDiaria(Dinheiro::deBruto(100000)),
      umDocumentoECF(1, 1, 105).tipo(QStringLiteral("LX")).contadores(11, 6, 4).dataFinal(dia),
      umDocumentoECF(1, 1, 104).tipo(QStringLiteral("CC")).contadores(10, 5, 3).dataFinal(dia, QTime(15, 0)),
      umDocumentoECF(1, 1, 103).tipo(QStringLiteral("RG")).contadores(9, 4, 2).dataFinal(dia, QTime(14, 30)),
      umDocumentoECF(1, 2, 103).tipo(QStringLiteral("RG")).contadores(9, 4, 2).dataFinal(dia, QTime(14, 30)),
  };
  for (const ConstrutorDocumentoECF &documento : documentos)
    if (const QString erro = documento.grava(banco.banco()); !erro.isEmpty()) {
      qWarning("%s", qPrintable(erro));
      return false;
    }
  return true;
}

PedidoECF pedidoECF(const QDate &inicio, const QDate &fim, const QString &arquivoChave) {
  PedidoECF pedido;
  pedido.empresa = 1;
  pedido.ecf = 1;
  pedido.inicio = inicio;
  pedido.fim = fim;
  pedido.arquivoChave = arquivoChave;
  pedido.constantes = {
      QStringLiteral("11.444.777/0001-61"),    QStringLiteral("110.042.490.114"), QStringLiteral("1.234.567-8"),
      QStringLiteral("Velmora Sistemas Ltda"), QStringLiteral("Quarela"),         QStringLiteral("2.5.1")};
  return pedido;
}

bool criaChaveOpenSSL(const QString &privada, const QString &publica, int bits) {
  QProcess gera;
  gera.start(QStringLiteral("openssl"), {"genpkey", "-algorithm", "RSA", "-pkeyopt",
                                         QStringLiteral("rsa_keygen_bits:%1").arg(bits), "-out", privada});
  if (!gera.waitForFinished(60000) || gera.exitCode() != 0)
    return false;
  QProcess extrai;
  extrai.start(QStringLiteral("openssl"), {"pkey", "-in", privada, "-pubout", "-out", publica});
  return extrai.waitForFinished(60000) && extrai.exitCode() == 0;
}

bool assinaturaConfere(const QByteArray &conteudo, const QByteArray &hex, const QString &publica) {
  QTemporaryDir pasta;
  QFile dados(pasta.filePath(QStringLiteral("dados")));
  QFile assinatura(pasta.filePath(QStringLiteral("assinatura")));
  if (!dados.open(QIODevice::WriteOnly) || dados.write(conteudo) != conteudo.size() ||
      !assinatura.open(QIODevice::WriteOnly) || assinatura.write(QByteArray::fromHex(hex)) <= 0)
    return false;
  dados.close();
  assinatura.close();
  QProcess verifica;
  verifica.start(QStringLiteral("openssl"),
                 {"dgst", "-md5", "-verify", publica, "-signature", assinatura.fileName(), dados.fileName()});
  return verifica.waitForFinished(60000) && verifica.exitStatus() == QProcess::NormalExit && verifica.exitCode() == 0 &&
         verifica.readAllStandardOutput().trimmed() == "Verified OK";
}

QByteArray leArquivo(const QString &caminho) {
  QFile arquivo(caminho);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

QByteArray esperadoECF(const QString &nome) {
  return leArquivo(QStringLiteral(QUARELA_FONTES "/tests/ecf/esperados/") + nome);
}
