// The test classes of one test program; CTest runs each class on its own.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

class Dinheiro;

// How QCOMPARE prints an amount: four decimals, so that a rounding difference shows.
char *toString(const Dinheiro &valor);

using FabricaTeste = std::function<std::unique_ptr<QObject>()>;

std::map<std::string, FabricaTeste> &testesRegistrados();
bool registraTeste(const char *nome, FabricaTeste fabrica);

#define QUARELA_TESTE(Classe)                                                                                          \
  [[maybe_unused]] static const bool registro_##Classe =                                                               \
      registraTeste(#Classe, [] { return std::make_unique<Classe>(); });
