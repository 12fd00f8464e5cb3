// Validations per second of ValidaCNPJ and of ValidaIE over a mix of states.
#include "core/Validacao.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>

#include <utility>
#include <vector>

namespace {
// Length of each measurement in milliseconds; the loop checks it only between full passes, so a
// run lasts slightly longer than this.
constexpr qint64 DuracaoMs = 1000;

// Calls `valida` over `casos` in rounds for about a second; returns calls per second.
template <typename Caso, typename Funcao>
double porSegundo(const std::vector<Caso> &casos, Funcao valida, qint64 &aceitos) {
  QElapsedTimer relogio;
  relogio.start();
  qint64 chamadas = 0;
  // Reset here because main reuses one counter for the CNPJ and IE runs; it then sums acceptances
  // over every pass, so if each pass accepts k cases and n passes run, it ends at k·n.
  aceitos = 0;
  // The clock is read only after a whole pass over `casos`, so every pass finishes; with an empty
  // vector the loop spins for the full second and the result is 0 calls per second.
  while (relogio.elapsed() < DuracaoMs) {
    for (const Caso &caso : casos)
      aceitos += valida(caso) ? 1 : 0;
    chamadas += qint64(casos.size());
  }
  // Divides by the measured nanoseconds rather than DuracaoMs because the last pass overruns the
  // second: 1200000 calls in 1.2e9 ns give 1000000 calls per second.
  return double(chamadas) * 1e9 / double(relogio.nsecsElapsed());
}
} // namespace

int main() {
  const std::vector<QString> cnpjs{
      QStringLiteral("11222333000181"), QStringLiteral("11444777000161"), QStringLiteral("60701190000104"),
      QStringLiteral("11222333000182"), QStringLiteral("33000167000101"), QStringLiteral("1122233300018"),
  };
  const std::vector<std::pair<QString, QString>> ies{
      {QStringLiteral("01.004.823/001-12"), QStringLiteral("AC")},
      {QStringLiteral("240000048"), QStringLiteral("AL")},
      {QStringLiteral("03.012.345-9"), QStringLiteral("AP")},
      {QStringLiteral("04.341.484-2"), QStringLiteral("AM")},
      {QStringLiteral("123456-63"), QStringLiteral("BA")},
      {QStringLiteral("06000001-5"), QStringLiteral("CE")},
      {QStringLiteral("07.300.001.001-09"), QStringLiteral("DF")},
      {QStringLiteral("10.987.654-7"), QStringLiteral("GO")},
      {QStringLiteral("0013000001-9"), QStringLiteral("MT")},
      {QStringLiteral("062.307.904/0081"), QStringLiteral("MG")},
      {QStringLiteral("123.45678-50"), QStringLiteral("PR")},
      {QStringLiteral("18.1.001.0000004-9"), QStringLiteral("PE")},
      {QStringLiteral("99.999.99-3"), QStringLiteral("RJ")},
      {QStringLiteral("224/3658792"), QStringLiteral("RS")},
      {QStringLiteral("101.62521-3"), QStringLiteral("RO")},
      {QStringLiteral("24006628-1"), QStringLiteral("RR")},
      {QStringLiteral("110.042.490.114"), QStringLiteral("SP")},
      {QStringLiteral("110.042.490.115"), QStringLiteral("SP")},
      {QStringLiteral("ISENTO"), QStringLiteral("MG")},
      {QStringLiteral("29.022.783-6"), QStringLiteral("TO")},
  };

  QTextStream saida(stdout);
  qint64 aceitos = 0;
  // The lambda adapts ValidaCNPJ to the one-argument call porSegundo makes; the IE run below
  // unpacks each pair into number and state in the same way.
  const double cnpj = porSegundo(
      cnpjs, [](const QString &numero) { return ValidaCNPJ(numero); }, aceitos);
  saida << "CNPJ: " << qint64(cnpj) << " validacoes/s (" << aceitos << " aceitas)\n";
  const double ie = porSegundo(
      ies, [](const std::pair<QString, QString> &caso) { return ValidaIE(caso.first, caso.second); }, aceitos);
  saida << "IE: " << qint64(ie) << " validacoes/s (" << aceitos << " aceitas)\n";
  return 0;
}
