// Time of the whole `quarela-cli redf` process writing the model-1 inclusion file of a month of 3,000 notas of 10
// items, next to the `sqlite3` shell reading the same joined rows from the same database in the same run; and the
// peak memory of the process for one month, three and ten, beside the program doing no file.
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/Transacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <limits>
#include <sys/resource.h>

namespace {
constexpr int Notas = 3000;
constexpr int ItensPorNota = 10;
constexpr int Rodadas = 5;
constexpr int MesesExtras = 9; // April to December: the same notas again, for the memory of a longer period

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
  for (int n = 1; n <= Notas * (1 + MesesExtras); ++n) {
    const int mes = 3 + (n - 1) / Notas;
    nota.bindValue(QStringLiteral(":n"), n);
    nota.bindValue(
        QStringLiteral(":data"),
        QStringLiteral("2024-%1-%2").arg(mes, 2, 10, QLatin1Char('0')).arg(1 + n % 28, 2, 10, QLatin1Char('0')));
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

// Runs a program to its end; its nanoseconds, or -1 when it could not run.
qint64 executa(const QString &programa, const QStringList &argumentos, const QString &saidaPadrao = {}) {
  QProcess processo;
  if (!saidaPadrao.isEmpty())
    processo.setStandardOutputFile(saidaPadrao);
  QElapsedTimer relogio;
  relogio.start();
  processo.start(programa, argumentos);
  if (!processo.waitForFinished(-1) || processo.exitStatus() != QProcess::NormalExit)
    return -1;
  return relogio.nsecsElapsed();
}

// The largest resident memory of the programs run so far, in MB.
double memoriaFilhos() {
  rusage uso{};
  getrusage(RUSAGE_CHILDREN, &uso);
  return double(uso.ru_maxrss) / 1024.0;
}

QString ms(qint64 nanos) { return QString::number(double(nanos) / 1e6, 'f', 1); }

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
  {
    QSqlDatabase banco = abreConexao(arquivoBanco, QStringLiteral("bench"), &erro);
    if (!banco.isOpen() || !preenche(banco)) {
      saida << "Falha ao preparar o banco: " << erro << "\n";
      return 1;
    }
  }
  fechaConexao(QStringLiteral("bench"));

  const QString destino = QDir(pasta.path()).filePath(QStringLiteral("REDF - Inclusao.txt"));
  const auto argumentosREDF = [&](const QString &fim) {
    return QStringList{"redf", "--banco",  pasta.path(), "--modelo", "1", "--tipo",  "I",    "--empresa",
                       "1",    "--inicio", "01/03/2024", "--fim",    fim, "--saida", destino};
  };
  // The same rows as the file: every column of the notas of the period and their items.
  const QString selecao =
      QStringLiteral("SELECT NF.*, X.* FROM NotasFiscais NF JOIN ItensNotaFiscal X ON X.EmpresaID = NF.EmpresaID AND "
                     "X.Modelo = NF.Modelo AND X.NotaFiscalID = NF.NotaFiscalID AND X.Serie = NF.Serie AND "
                     "X.SubSerie = NF.SubSerie WHERE NF.EmpresaID = 1 AND NF.Modelo = 1 AND NF.DataEmissao BETWEEN "
                     "'2024-03-01' AND '2024-03-31' ORDER BY NF.NotaFiscalID, X.Sequencia");

  // Memory first, while no other program has run: the program doing no file (the libraries it loads), then one
  // month, three and ten months. The figure is the largest of the programs run so far, so the smallest goes first.
  if (executa(QStringLiteral(QUARELA_CLI),
              {QStringLiteral("valida"), QStringLiteral("cpf"), QStringLiteral("11144477735")}) < 0) {
    saida << "quarela-cli não pôde ser executado\n";
    return 1;
  }
  const double memoriaBase = memoriaFilhos();
  if (executa(QStringLiteral(QUARELA_CLI), argumentosREDF(QStringLiteral("31/03/2024"))) < 0) {
    saida << "quarela-cli não pôde ser executado\n";
    return 1;
  }
  const double memoriaMes = memoriaFilhos();
  executa(QStringLiteral(QUARELA_CLI), argumentosREDF(QStringLiteral("31/05/2024")));
  const double memoriaTrimestre = memoriaFilhos();
  executa(QStringLiteral(QUARELA_CLI), argumentosREDF(QStringLiteral("31/12/2024")));
  const double memoriaAno = memoriaFilhos();

  qint64 melhorArquivo = std::numeric_limits<qint64>::max();
  qint64 melhorShell = std::numeric_limits<qint64>::max();
  bool temShell = true;
  for (int rodada = 0; rodada < Rodadas; ++rodada) {
    melhorArquivo =
        std::min(melhorArquivo, executa(QStringLiteral(QUARELA_CLI), argumentosREDF(QStringLiteral("31/03/2024"))));
    const qint64 shell = executa(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), arquivoBanco, selecao},
                                 QStringLiteral("/dev/null"));
    temShell = temShell && shell >= 0;
    melhorShell = std::min(melhorShell, shell < 0 ? melhorShell : shell);
  }
  saida << "Notas: " << Notas << " de " << ItensPorNota << " itens por mês (março de 2024, e " << MesesExtras
        << " meses a mais)\n";
  saida << "quarela-cli redf, modelo 1 (inclusão), março: " << ms(melhorArquivo) << " ms\n";
  if (temShell) {
    saida << "sqlite3, as mesmas linhas juntas:           " << ms(melhorShell) << " ms\n";
    saida << "Razão: " << QString::number(double(melhorArquivo) / double(melhorShell), 'f', 2) << "\n";
  } else {
    saida << "sqlite3 não está disponível: sem comparação\n";
  }
  saida << "Memória máxima de quarela-cli redf: um mês " << QString::number(memoriaMes, 'f', 1) << " MB, três meses "
        << QString::number(memoriaTrimestre, 'f', 1) << " MB, dez meses " << QString::number(memoriaAno, 'f', 1)
        << " MB (sem gerar arquivo: " << QString::number(memoriaBase, 'f', 1) << " MB)\n";
  return 0;
}
