/*
 * Holds the registry of test classes and the main that runs them. QUARELA_TESTE adds a factory to
 * the map while static objects are initialized. main picks one class when the first argument does
 * not start with '-'; otherwise it runs every class in name order and adds up their failure
 * counts. The application type follows the build define: widgets, GUI only or core.
 */
#include "Testes.h"

#include "core/Dinheiro.h"

#include <QStandardPaths>
#include <QTest>

#if defined(QUARELA_TESTE_TELAS)
#include <QApplication>
using Aplicacao = QApplication;
#elif defined(QUARELA_TESTE_IMPRESSAO)
#include <QGuiApplication>
using Aplicacao = QGuiApplication;
#else
#include <QCoreApplication>
using Aplicacao = QCoreApplication;
#endif

char *toString(const Dinheiro &valor) { return qstrdup(valor.paraTexto(4).toUtf8().constData()); }

std::map<std::string, FabricaTeste> &testesRegistrados() {
  // A function-local static is built on first use, so registrations made during static
  // initialization of other files always find the map ready.
  static std::map<std::string, FabricaTeste> testes;
  return testes;
}

bool registraTeste(const char *nome, FabricaTeste fabrica) {
  testesRegistrados().emplace(nome, std::move(fabrica));
  return true;
}

// Usage: program [Class [QtTest options]]; without a class every class runs.
int main(int argc, char **argv) {
  Aplicacao app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // The user's folders (~/.config, ~/.local/share) become test folders: no test reads or writes the real ones.
  QStandardPaths::setTestModeEnabled(true);
  if (argc > 1 && argv[1][0] != '-') {
    const auto achado = testesRegistrados().find(argv[1]);
    if (achado == testesRegistrados().end()) {
      qCritical("Classe de teste desconhecida: %s", argv[1]);
      // Exit code 2 tells an unknown class apart from ordinary test failures.
      return 2;
    }
    auto teste = achado->second();
    // Shifts the arguments so that QtTest sees the program name where the class name was: "prog
    // Classe -v2" becomes "prog -v2".
    argv[1] = argv[0];
    return QTest::qExec(teste.get(), argc - 1, argv + 1);
  }
  int falhas = 0;
  for (const auto &[nome, fabrica] : testesRegistrados()) {
    auto teste = fabrica();
    falhas += QTest::qExec(teste.get(), argc, argv);
  }
  return falhas;
}
