// Time of each accounting export (Pelorio, Contmatic) of a month of 3,000 notas of 5 items and 6,000 cupons of 3
// items, next to a plain read of the same rows from the same database in the same run.
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/Transacao.h"
#include "exports/ArquivosContabeis.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <limits>

namespace {
constexpr int Notas = 3000;
constexpr int ItensPorNota = 5;
constexpr int Cupons = 6000;
constexpr int ItensPorCupom = 3;
constexpr int Rodadas = 5;

bool preenche(QSqlDatabase &banco) {
  Transacao transacao(banco);
  QSqlQuery q(banco);
  // Inserts the company, its ECF and two tax codes, T1800 at 18 and F1 at 0, which the cupom items
  // use below. The first failure returns false.
  for (const char *sql :
       {"INSERT INTO Empresas (EmpresaID, RazaoSocial, MunicipioID, CNPJ, SimplesNacional) "
        "VALUES (1, 'Empresa', 3550308, '33.000.167/0001-01', 0)",
        "INSERT INTO ECFsEmpresas (EmpresaID, ECFEmpresaID, ECFID, NroSerie, ModoOperacao) "
        "VALUES (1, 1, 1, 'BE0001', 'A')",
        "INSERT INTO TributacaoECFsEmpresas (EmpresaID, ECFEmpresaID, Tributacao, Aliquota) VALUES (1, 1, 'T1800', 18)",
        "INSERT INTO TributacaoECFsEmpresas (EmpresaID, ECFEmpresaID, Tributacao, Aliquota) VALUES (1, 1, 'F1', 0)"})
    if (!q.exec(QString::fromUtf8(sql)))
      return false;
  QSqlQuery nota(banco);
  // Every nota has the same party and values. Only the number and the date change, and :n also
  // builds the name and the note text.
  nota.prepare(QStringLiteral(
      "INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Tipo, DataEmissao, ContabilID, "
      "CNPJCPF, RazaoSocial, Municipio, UF, InscEstDest, Frete, Desconto, InfoComplementares, Cancelada) "
      "VALUES (:n, 1, 1, 1, 0, 1, :data, 101, '60.701.190/0001-04', 'Cliente ' || :n, 'São Paulo', 'SP', "
      "'110.042.490.114', 10000, 5000, 'Pedido ' || :n, 0)"));
  QSqlQuery item(banco);
  item.prepare(QStringLiteral("INSERT INTO ItensNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, "
                              "Sequencia, Quantidade, Valor, ST, CFOPID, AliqICMS, AliqIPI, ValorIPI) "
                              "VALUES (:n, 1, 1, 1, 0, :s, :q, :v, :st, :cfop, :aliq, 0, 0)"));
  // Spreads the dates over March 1–28, since n % 28 sets the day: n = 1 gives 2024-03-02, n = 27
  // gives 2024-03-28 and n = 28 gives 2024-03-01.
  const auto data = [](int n) { return QStringLiteral("2024-03-%1").arg(1 + n % 28, 2, 10, QLatin1Char('0')); };
  for (int n = 1; n <= Notas; ++n) {
    nota.bindValue(QStringLiteral(":n"), n);
    nota.bindValue(QStringLiteral(":data"), data(n));
    if (!nota.exec())
      return false;
    for (int s = 1; s <= ItensPorNota; ++s) {
      item.bindValue(QStringLiteral(":n"), n);
      item.bindValue(QStringLiteral(":s"), s);
      item.bindValue(QStringLiteral(":q"), 1.5 * s);
      item.bindValue(QStringLiteral(":v"), 12345 * s);
      // Odd items get ST 000, CFOP 5.102 and 18; even items get 060, 5.405 and 12.
      item.bindValue(QStringLiteral(":st"), s % 2 ? QStringLiteral("000") : QStringLiteral("060"));
      item.bindValue(QStringLiteral(":cfop"), s % 2 ? QStringLiteral("5.102") : QStringLiteral("5.405"));
      item.bindValue(QStringLiteral(":aliq"), s % 2 ? 18.0 : 12.0);
      if (!item.exec())
        return false;
    }
  }
  QSqlQuery cupom(banco);
  cupom.prepare(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, ContabilID, DataEmissao, "
                               "Cancelada) VALUES (1, 1, :c, 101, :data, 0)"));
  QSqlQuery produto(banco);
  produto.prepare(QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, Quantidade, Valor, "
                                 "AcrescimoUnitario, DescontoUnitario, Tributacao, Cancelado) "
                                 "VALUES (1, 1, :c, :s, :q, :v, 0, 0, :t, 0)"));
  // Cupons take COO 1 to 6000 of the one ECF and use the same date rule as the notas.
  for (int c = 1; c <= Cupons; ++c) {
    cupom.bindValue(QStringLiteral(":c"), c);
    cupom.bindValue(QStringLiteral(":data"), data(c));
    if (!cupom.exec())
      return false;
    for (int s = 1; s <= ItensPorCupom; ++s) {
      produto.bindValue(QStringLiteral(":c"), c);
      produto.bindValue(QStringLiteral(":s"), s);
      produto.bindValue(QStringLiteral(":q"), 1.0 * s);
      produto.bindValue(QStringLiteral(":v"), 25000 * s);
      // The third item of each cupom is F1 and the first two are T1800, both codes inserted above.
      produto.bindValue(QStringLiteral(":t"), s == 3 ? QStringLiteral("F1") : QStringLiteral("T1800"));
      if (!produto.exec())
        return false;
    }
  }
  return transacao.commit();
}

// The best of the rounds, in milliseconds; -1 when a round failed.
double melhor(const std::function<bool()> &rodada) {
  // Starts at the largest value so that the first round replaces it. The result is the fastest
  // round, converted from nanoseconds to milliseconds by dividing by 1e6.
  qint64 menor = std::numeric_limits<qint64>::max();
  for (int i = 0; i < Rodadas; ++i) {
    QElapsedTimer relogio;
    relogio.start();
    // A failed round ends the measure at once with -1, and the remaining rounds are not run.
    if (!rodada())
      return -1;
    menor = std::min(menor, relogio.nsecsElapsed());
  }
  return double(menor) / 1e6;
}

// Reads every column of every row of a query, as the file writers read them.
bool le(QSqlDatabase &banco, const QString &sql) {
  QSqlQuery q(banco);
  // Forward-only lets Qt drop each row once it is read instead of caching it.
  q.setForwardOnly(true);
  if (!q.exec(sql))
    return false;
  const int colunas = q.record().count();
  // Each value is fetched and discarded; the fetching is what is timed.
  while (q.next())
    for (int i = 0; i < colunas; ++i)
      q.value(i);
  return true;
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
  const QString destino = QDir(pasta.path()).filePath(QStringLiteral("saida.txt"));
  // Every call returns the same path, so each round writes over saida.txt.
  const auto escolhe = [&](const QString &) { return destino; };

  const double pelorio = melhor([&] {
    // A round counts as done only when the result is ResultadoExportacao::Sucesso; anything else
    // makes melhor return -1.
    return geraPelorio(banco, {1, QDate(2024, 3, 1), QDateTime::currentDateTime()}, escolhe).resultado ==
           ResultadoExportacao::Sucesso;
  });
  const double contmatic = melhor([&] {
    return geraContmatic(banco, {1, QDate(2024, 3, 1), QDate(2024, 3, 31)}, escolhe).resultado ==
           ResultadoExportacao::Sucesso;
  });
  // Both reads alias the header table as N, so this one filter fits both the notas and the cupons.
  // Only the header's company and date limit the rows.
  const QString where =
      QStringLiteral(" WHERE N.EmpresaID = 1 AND N.DataEmissao BETWEEN '2024-03-01' AND '2024-03-31'");
  const double leituraNotas = melhor([&] {
    return le(banco, QStringLiteral("SELECT N.*, P.* FROM NotasFiscais N JOIN ItensNotaFiscal P ON "
                                    "P.EmpresaID = N.EmpresaID AND P.Modelo = N.Modelo AND P.Serie = N.Serie AND "
                                    "P.SubSerie = N.SubSerie AND P.NotaFiscalID = N.NotaFiscalID") +
                         where);
  });
  const double leituraCupons = melhor([&] {
    return le(banco, QStringLiteral("SELECT N.*, P.* FROM CuponsFiscais N JOIN ProdutosCF P ON "
                                    "P.EmpresaID = N.EmpresaID AND P.ECFEmpresaID = N.ECFEmpresaID AND "
                                    "P.COO = N.COO") +
                         where);
  });
  saida << "Março de 2024: " << Notas << " notas de " << ItensPorNota << " itens e " << Cupons << " cupons de "
        << ItensPorCupom << " itens (melhor de " << Rodadas << " rodadas)\n";
  saida << "Pelorio:                          " << QString::number(pelorio, 'f', 1) << " ms\n";
  saida << "Contmatic:                        " << QString::number(contmatic, 'f', 1) << " ms\n";
  saida << "Leitura simples, notas e itens:   " << QString::number(leituraNotas, 'f', 1) << " ms\n";
  saida << "Leitura simples, cupons e itens:  " << QString::number(leituraCupons, 'f', 1) << " ms\n";
  // Dropping this copy of the handle before fechaConexao leaves the named connection unused when
  // it is closed.
  banco = QSqlDatabase();
  fechaConexao(QStringLiteral("bench"));
  // Only the two exports decide the exit status. A failed plain read shows as -1.0 ms in the
  // output but still exits with 0.
  return pelorio < 0 || contmatic < 0 ? 1 : 0;
}
