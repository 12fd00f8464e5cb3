// Time to write the model-1 inclusion REDF file of 3,000 notas of 10 items, next to the time of one plain
// SELECT that reads the same rows from the same database in the same run.
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/Transacao.h"
#include "redf/ArquivoREDF.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <limits>

namespace {
constexpr int Notas = 3000;
constexpr int ItensPorNota = 10;
constexpr int Rodadas = 5;

bool preenche(QSqlDatabase &banco) {
  Transacao transacao(banco);
  QSqlQuery empresa(banco);
  if (!empresa.exec(QStringLiteral("INSERT INTO Empresas (EmpresaID, RazaoSocial, MunicipioID, CNPJ, SimplesNacional) "
                                   "VALUES (1, 'Empresa', 3550308, '33.000.167/0001-01', 1)")))
    return false;
  QSqlQuery nota(banco);
  nota.prepare(QStringLiteral(
      "INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Tipo, DataEmissao, DataSaida, "
      "HoraSaida, ContabilID, CNPJCPF, RazaoSocial, Logradouro, Numero, Bairro, Municipio, UF, CEP, Telefone, "
      "InscEstDest, BaseICMS, ValorICMS, Frete, Desconto, ValorIPI, ModalidadeFrete, QuantVolumes, PesoLiquido, "
      "PesoBruto, InfoComplementares, Cancelada) VALUES (:n, 1, 1, 1, 0, 1, :data, :data, '10:00:00', 101, "
      "'60.701.190/0001-04', 'Cliente ' || :n, 'Rua das Flores', 100, 'Centro', 'São Paulo', 'SP', '01310-100', "
      "'(11) 3333-4444', '110.042.490.114', 1000000, 180000, 10000, 5000, 0, 1, 10, 12.5, 13.75, "
      "'Pedido ' || :n, 0)"));
  QSqlQuery item(banco);
  item.prepare(QStringLiteral("INSERT INTO ItensNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, "
                              "Sequencia, Codigo, Descricao, NCM, Unidade, Quantidade, Valor, ST, CFOPID, AliqICMS, "
                              "AliqIPI, ValorIPI) VALUES (:n, 1, 1, 1, 0, :s, 'P' || :s, 'Produto de teste ' || :s, "
                              "'73181500', 'UN', :q, :v, '000', :cfop, 18, 0, 0)"));
  for (int n = 1; n <= Notas; ++n) {
    nota.bindValue(QStringLiteral(":n"), n);
    nota.bindValue(QStringLiteral(":data"), QStringLiteral("2024-03-%1").arg(1 + n % 28, 2, 10, QLatin1Char('0')));
    if (!nota.exec())
      return false;
    for (int s = 1; s <= ItensPorNota; ++s) {
      item.bindValue(QStringLiteral(":n"), n);
      item.bindValue(QStringLiteral(":s"), s);
      item.bindValue(QStringLiteral(":q"), 1.5 * s);
      item.bindValue(QStringLiteral(":v"), 12345 * s);
      item.bindValue(QStringLiteral(":cfop"), s % 3 == 0 ? QStringLiteral("5.405") : QStringLiteral("5.102"));
      if (!item.exec())
        return false;
    }
  }
  return transacao.commit();
}

// The same rows as the file: every column of the notas of the period and their items.
qint64 selectSimples(const QSqlDatabase &banco) {
  QSqlQuery consulta(banco);
  consulta.setForwardOnly(true);
  consulta.prepare(
      QStringLiteral("SELECT NF.*, X.* FROM NotasFiscais NF JOIN ItensNotaFiscal X ON "
                     "X.EmpresaID = NF.EmpresaID AND X.Modelo = NF.Modelo AND "
                     "X.NotaFiscalID = NF.NotaFiscalID AND X.Serie = NF.Serie AND X.SubSerie = NF.SubSerie "
                     "WHERE NF.EmpresaID = 1 AND NF.Modelo = 1 AND NF.DataEmissao BETWEEN :i AND :f"));
  consulta.bindValue(QStringLiteral(":i"), QStringLiteral("2024-03-01"));
  consulta.bindValue(QStringLiteral(":f"), QStringLiteral("2024-03-31"));
  consulta.exec();
  qint64 valores = 0;
  while (consulta.next()) {
    const int colunas = consulta.record().count();
    for (int c = 0; c < colunas; ++c)
      valores += consulta.value(c).isNull() ? 0 : 1;
  }
  return valores;
}
} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream saida(stdout);
  QTemporaryDir pasta;
  const QString arquivoBanco = QDir(pasta.path()).filePath(QStringLiteral("Dados.db"));
  QString erro;
  if (!criaBanco(arquivoBanco, &erro)) {
    saida << erro << "\n";
    return 1;
  }
  QSqlDatabase banco = abreConexao(arquivoBanco, QStringLiteral("bench"), &erro);
  if (!banco.isOpen() || !preenche(banco)) {
    saida << "Falha ao preparar o banco: " << erro << "\n";
    return 1;
  }

  PedidoREDF pedido;
  pedido.empresa = 1;
  pedido.inicio = QDate(2024, 3, 1);
  pedido.fim = QDate(2024, 3, 31);
  const QString destino = QDir(pasta.path()).filePath(QStringLiteral("REDF - Inclusao.txt"));

  qint64 melhorArquivo = std::numeric_limits<qint64>::max();
  qint64 melhorSelect = std::numeric_limits<qint64>::max();
  qint64 tamanho = 0;
  qint64 valores = 0;
  for (int rodada = 0; rodada < Rodadas; ++rodada) {
    QElapsedTimer relogio;
    relogio.start();
    ArquivoREDF arquivo(banco, pedido);
    if (!arquivo.seleciona()) {
      saida << arquivo.erro() << "\n";
      return 1;
    }
    arquivo.grava(destino); // larger than 1 MiB: written whole, then deleted by the size rule
    melhorArquivo = std::min(melhorArquivo, relogio.nsecsElapsed());
    tamanho = arquivo.tamanho();

    relogio.restart();
    valores = selectSimples(banco);
    melhorSelect = std::min(melhorSelect, relogio.nsecsElapsed());
  }
  saida << "Notas: " << Notas << " de " << ItensPorNota << " itens; arquivo de " << tamanho << " bytes\n";
  saida << "Arquivo modelo 1 (inclusao): " << QString::number(double(melhorArquivo) / 1e6, 'f', 1) << " ms\n";
  saida << "SELECT simples (" << valores << " valores): " << QString::number(double(melhorSelect) / 1e6, 'f', 1)
        << " ms\n";
  saida << "Razao: " << QString::number(double(melhorArquivo) / double(melhorSelect), 'f', 2) << "\n";
  banco = QSqlDatabase();
  fechaConexao(QStringLiteral("bench"));
  return 0;
}
