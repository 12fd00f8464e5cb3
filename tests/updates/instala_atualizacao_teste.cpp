// Installs an update archive as the program does, in a process of its own, for the tests that stop the
// installation at each step: instala-atualizacao-teste <arquivo.zip> <versão em uso> <pasta> <executável>.
#include "updates/Atualizacao.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList argumentos = QCoreApplication::arguments();
  if (argumentos.size() != 5)
    return 2;
  QFile arquivo(argumentos[1]);
  if (!arquivo.open(QIODevice::ReadOnly))
    return 2;
  QString erro;
  if (!instalaAtualizacao(arquivo.readAll(), argumentos[2], argumentos[3], argumentos[4], &erro)) {
    std::fprintf(stderr, "%s\n", qPrintable(erro));
    return 1;
  }
  return 0;
}
