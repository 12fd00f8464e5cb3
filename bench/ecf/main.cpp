// Time of writing and signing the ECF files of a month of 200 cupons a day (5 items and 2 payments each, a
// redução Z a day), next to a plain read of the same rows through the same connection.
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/Transacao.h"
#include "ecf/ArquivoECF.h"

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
constexpr int Dias = 30;
constexpr int CuponsPorDia = 200;
constexpr int ItensPorCupom = 5;
constexpr int Rodadas = 3;
// Thirty days from April 1 make the period April 1 to April 30, one file per day.
const QDate Inicio(2024, 4, 1);

bool preenche(QSqlDatabase &banco) {
  // The whole fill is committed once, at the end; any failed insert returns false before that
  // commit.
  Transacao transacao(banco);
  QSqlQuery q(banco);
  // Inserts one company, one ECF of that company and the tax code 01T1800 used by the odd items.
  // The first failure returns false.
  if (!q.exec(QStringLiteral("INSERT INTO Empresas (EmpresaID, RazaoSocial, Endereco, Numero, MunicipioID, CNPJ, "
                             "InscEstadual, SimplesNacional) VALUES (1, 'Empresa', 'Rua A', 10, 3550308, "
                             "'33.000.167/0001-01', '110.042.490.114', 1)")) ||
      !q.exec(QStringLiteral("INSERT INTO ECFsEmpresas (EmpresaID, ECFEmpresaID, ECFID, NroSerie, NroUsuario, "
                             "TipoECF, ModoOperacao) VALUES (1, 1, 1, 'BE050875610000012345', 1, 'ECF-IF', 'A')")) ||
      !q.exec(QStringLiteral("INSERT INTO TributacaoECFsEmpresas (EmpresaID, ECFEmpresaID, Tributacao, Aliquota) "
                             "VALUES (1, 1, '01T1800', 18)")))
    return false;
  // The four statements are prepared once and rebound for each row. A day has 200 × (1 + 5 + 2) +
  // 1 = 1601 rows, so the month has 48030.
  QSqlQuery cupom(banco), item(banco), pagamento(banco), reducao(banco);
  cupom.prepare(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, CCF, DataEmissao, "
                               "HoraEmissao, RazaoSocial, CNPJCPF, Desconto, Cancelada) VALUES (1, 1, :coo, :coo, "
                               ":dia, '10:00:00', 'Cliente', '123.456.789-09', 100, 0)"));
  item.prepare(QStringLiteral("INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, Codigo, Descricao, "
                              "Unidade, Quantidade, Valor, Tributacao, ModoOperacao, Cancelado) VALUES (1, 1, :coo, "
                              ":s, 'P' || :s, 'Produto de teste ' || :s, 'UN', :q, :v, :t, 'A', :c)"));
  pagamento.prepare(QStringLiteral("INSERT INTO FormasPagtoCF (EmpresaID, ECFEmpresaID, COO, Sequencia, FormaPagto, "
                                   "Valor) VALUES (1, 1, :coo, :s, :f, 100000)"));
  reducao.prepare(QStringLiteral("INSERT INTO DocumentosECF (EmpresaID, ECFEmpresaID, COO, CRZ, Denominacao, "
                                 "DataFinal, HoraFinal, DataMovimento, TotalGeral, VendaBrutaDiaria) VALUES (1, 1, "
                                 ":coo, :crz, 'RZ', :dia, '23:00:00', :dia, 100000000, 5000000)"));
  // Cupons and reduções share one COO counter. Day 0 uses 1–200 for cupons and 201 for its redução
  // Z, day 1 starts at 202, and the month ends at COO 6030.
  int coo = 0;
  for (int d = 0; d < Dias; ++d) {
    const QString dia = Inicio.addDays(d).toString(Qt::ISODate);
    for (int c = 0; c < CuponsPorDia; ++c) {
      ++coo;
      cupom.bindValue(QStringLiteral(":coo"), coo);
      cupom.bindValue(QStringLiteral(":dia"), dia);
      if (!cupom.exec())
        return false;
      for (int s = 1; s <= ItensPorCupom; ++s) {
        item.bindValue(QStringLiteral(":coo"), coo);
        item.bindValue(QStringLiteral(":s"), s);
        item.bindValue(QStringLiteral(":q"), 0.5 * s);
        item.bindValue(QStringLiteral(":v"), 12345 * s);
        // Odd sequences (1, 3, 5) get the taxed code; even ones get F1.
        item.bindValue(QStringLiteral(":t"), s % 2 ? QStringLiteral("01T1800") : QStringLiteral("F1"));
        // Item 5 is cancelled in every tenth cupom of the day (c = 0, 10, …, 190), which makes 20
        // cancelled items a day.
        item.bindValue(QStringLiteral(":c"), s == 5 && c % 10 == 0 ? 1 : 0);
        if (!item.exec())
          return false;
      }
      for (int s = 1; s <= 2; ++s) {
        pagamento.bindValue(QStringLiteral(":coo"), coo);
        pagamento.bindValue(QStringLiteral(":s"), s);
        pagamento.bindValue(QStringLiteral(":f"), s == 1 ? QStringLiteral("Dinheiro") : QStringLiteral("Cartão"));
        if (!pagamento.exec())
          return false;
      }
    }
    ++coo;
    reducao.bindValue(QStringLiteral(":coo"), coo);
    // CRZ numbers the reductions from 1 to 30, one per day.
    reducao.bindValue(QStringLiteral(":crz"), d + 1);
    reducao.bindValue(QStringLiteral(":dia"), dia);
    if (!reducao.exec())
      return false;
  }
  return transacao.commit();
}

// Every column the file reads, day by day, without writing anything.
qint64 leituraSimples(const QSqlDatabase &banco) {
  // Counting non-null values gives the read a result that depends on every value fetched.
  qint64 valores = 0;
  for (int d = 0; d < Dias; ++d) {
    const QString dia = Inicio.addDays(d).toString(Qt::ISODate);
    // Three queries run per day: the cupons of the day, then their items and their payments,
    // joined to the cupons by company, ECF and COO.
    for (const char *sql :
         {"SELECT C.* FROM CuponsFiscais C WHERE C.EmpresaID = 1 AND C.ECFEmpresaID = 1 AND C.DataEmissao = :d "
          "ORDER BY C.COO",
          "SELECT P.* FROM ProdutosCF P JOIN CuponsFiscais C ON C.EmpresaID = P.EmpresaID AND C.ECFEmpresaID = "
          "P.ECFEmpresaID AND C.COO = P.COO WHERE C.EmpresaID = 1 AND C.ECFEmpresaID = 1 AND C.DataEmissao = :d "
          "ORDER BY P.COO, P.Sequencia",
          "SELECT F.* FROM FormasPagtoCF F JOIN CuponsFiscais C ON C.EmpresaID = F.EmpresaID AND C.ECFEmpresaID = "
          "F.ECFEmpresaID AND C.COO = F.COO WHERE C.EmpresaID = 1 AND C.ECFEmpresaID = 1 AND C.DataEmissao = :d "
          "ORDER BY F.COO, F.Sequencia"}) {
      QSqlQuery q(banco);
      // Forward-only lets Qt drop each row once it is passed instead of keeping it for moving
      // back.
      q.setForwardOnly(true);
      q.prepare(QString::fromLatin1(sql));
      q.bindValue(QStringLiteral(":d"), dia);
      q.exec();
      // The column count is taken once per query, after exec, and used for every row.
      const int colunas = q.record().count();
      while (q.next())
        for (int i = 0; i < colunas; ++i)
          valores += q.value(i).isNull() ? 0 : 1;
    }
  }
  return valores;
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
    // The braces end banco's life before fechaConexao below, so the named connection is no longer
    // in use when it is closed.
    QSqlDatabase banco = abreConexao(arquivoBanco, QStringLiteral("bench"), &erro);
    if (!banco.isOpen() || !preenche(banco)) {
      saida << "Falha ao preparar o banco: " << erro << "\n";
      return 1;
    }
    PedidoECF pedido;
    pedido.empresa = 1;
    pedido.ecf = 1;
    pedido.inicio = Inicio;
    // fim is Inicio plus 29 days, April 30, so the request covers exactly the 30 filled days.
    pedido.fim = Inicio.addDays(Dias - 1);
    pedido.arquivoChave = QDir(pasta.path()).filePath(QStringLiteral("chave.pem"));
    pedido.constantes = {
        {}, {}, {}, QStringLiteral("Velmora Sistemas"), QStringLiteral("Quarela"), QStringLiteral("1")};
    QByteArray publica;
    // The key is written to the file named in the request before any round runs.
    if (!geraChaveEAD(pedido.arquivoChave, &publica, &erro)) {
      saida << erro << "\n";
      return 1;
    }
    const QString destino = QDir(pasta.path()).filePath(QStringLiteral("saida"));
    QDir().mkpath(destino);

    // Both start at the largest value and keep the fastest of the rounds.
    qint64 melhorArquivo = std::numeric_limits<qint64>::max();
    qint64 melhorLeitura = std::numeric_limits<qint64>::max();
    qint64 bytes = 0;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
      QElapsedTimer relogio;
      relogio.start();
      const ResultadoECF r = geraECF(banco, pedido, destino);
      // The time is recorded before the result is checked; a failed round still ends the program
      // right after.
      melhorArquivo = std::min(melhorArquivo, relogio.nsecsElapsed());
      // Success also requires one file per day, 30 in all.
      if (r.situacao != SituacaoECF::Sucesso || r.arquivos.size() != Dias) {
        saida << "Falha: " << r.erro << "\n";
        return 1;
      }
      // bytes is reset each round, so the printed size is that of the last round's files.
      bytes = 0;
      for (const QString &arquivo : r.arquivos)
        bytes += QFileInfo(arquivo).size();
      // restart reuses the timer for the plain read, which follows geraECF on the same connection
      // over the same rows.
      relogio.restart();
      leituraSimples(banco);
      melhorLeitura = std::min(melhorLeitura, relogio.nsecsElapsed());
    }
    saida << "Cupons: " << CuponsPorDia << " por dia, " << ItensPorCupom << " itens e 2 pagamentos cada, " << Dias
          << " dias (" << Dias << " arquivos, " << QString::number(double(bytes) / 1e6, 'f', 1) << " MB)\n";
    saida << "geraECF, o mês inteiro (assinado): " << ms(melhorArquivo) << " ms\n";
    saida << "Leitura simples das mesmas linhas: " << ms(melhorLeitura) << " ms\n";
    // A ratio above 1 means writing and signing took longer than the plain read: 300 ms against
    // 120 ms prints 2.50.
    saida << "Razão: " << QString::number(double(melhorArquivo) / double(melhorLeitura), 'f', 2) << "\n";
  }
  fechaConexao(QStringLiteral("bench"));
  return 0;
}
