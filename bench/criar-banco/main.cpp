// Prints how long it takes to create a Dados.db with every reference table.
#include "core/BancoDados.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QTemporaryDir pasta;
  QTextStream saida(stdout);
  constexpr int vezes = 5;
  // Starts at the largest value so that the first round's time always replaces it.
  qint64 menor = std::numeric_limits<qint64>::max();
  qint64 total = 0;
  for (int i = 0; i < vezes; ++i) {
    // Each round writes a new file name, so no round starts from the database of the previous one.
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("Dados%1.db").arg(i));
    QElapsedTimer relogio;
    relogio.start();
    QString erro;
    if (!criaBanco(arquivo, &erro)) {
      saida << "Falhou: " << erro << Qt::endl;
      return 1;
    }
    const qint64 ms = relogio.elapsed();
    menor = std::min(menor, ms);
    total += ms;
  }
  // total / vezes is integer division: 52 ms over 5 rounds prints 10 ms.
  saida << "Criar banco com as tabelas de referencia: melhor " << menor << " ms, media " << total / vezes << " ms ("
        << vezes << " vezes)" << Qt::endl;
  return 0;
}
