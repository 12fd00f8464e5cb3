// Prints how long importing an official IBPT file of 15,000 lines takes (reading and writing), the goal being
// under a second.
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "ibpt/ImportaIBPT.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream saida(stdout);
  QTemporaryDir pasta;
  const QString arquivoBanco = QDir(pasta.path()).filePath(QStringLiteral("Dados.db"));
  QString erro;
  if (!criaBanco(arquivoBanco, &erro)) {
    saida << "Falhou: " << erro << Qt::endl;
    return 1;
  }
  constexpr int Linhas = 15000;
  // The header line comes first, then each row, each ended with CRLF.
  QByteArray csv = QByteArray(CabecalhoIBPT) + "\r\n";
  // The code is 10000000 + 7i, zero-padded to 8 digits, running from 10000000 to 10104993. The
  // other numbers cycle with i % 3, i % 30 and i % 100.
  for (int i = 0; i < Linhas; ++i)
    csv += QStringLiteral("%1;;%2;Descrição do item número %3 com algum texto;%4.%5;15.45;18.00;0.00;01/07/2026;"
                          "31/12/2026;A1B2C3;26.2.A;IBPT/empresometro.com.br\r\n")
               .arg(10000000 + i * 7, 8, 10, QLatin1Char('0'))
               .arg(i % 3)
               .arg(i)
               .arg(i % 30)
               .arg(i % 100, 2, 10, QLatin1Char('0'))
               .toLatin1();
  constexpr int Vezes = 5;
  qint64 menor = std::numeric_limits<qint64>::max();
  {
    QSqlDatabase banco = abreConexao(arquivoBanco, QStringLiteral("bench"), &erro);
    for (int vez = 0; vez < Vezes; ++vez) {
      QElapsedTimer relogio;
      relogio.start();
      // Each round parses the bytes held in memory and then writes them to the database, so both
      // steps fall inside the timed span.
      const auto arquivo = leArquivoIBPT(csv, QStringLiteral("SP"), QStringLiteral("TabelaIBPTaxSP.csv"), &erro);
      if (!arquivo || !gravaTabelaIBPT(banco, *arquivo, QDateTime::currentDateTime(), &erro)) {
        saida << "Falhou: " << erro << Qt::endl;
        return 1;
      }
      // elapsed() is in milliseconds, the unit of the goal printed below.
      menor = std::min(menor, relogio.elapsed());
    }
  }
  fechaConexao(QStringLiteral("bench"));
  saida << "Importação de " << Linhas << " linhas da tabela do IBPT: melhor de " << Vezes << " vezes " << menor
        << " ms (meta: menos de 1000 ms)" << Qt::endl;
  return 0;
}
