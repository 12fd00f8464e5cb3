// One keystroke in the participants' search on 100,000 participants: the search by the start of the name as the
// screen runs it (a range of the folded copy's index, the first page of 256 rows read), and the empty entry;
// beside them, in the same run, the same answers by the connection's LIKE and PTBR_NOCASE with every row read.
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/Texto.h"
#include "core/Transacao.h"
#include "registers/Pessoas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <limits>

namespace {
constexpr int Pessoas = 100000;
constexpr int Pagina = 256; // rows a grid reads at first
constexpr int Rodadas = 5;

bool preenche(QSqlDatabase &banco) {
  static const char *const nomes[] = {"Maria", "José",   "Ana",    "João",  "Antônio", "Francisca", "Carlos", "Paulo",
                                      "Lúcia", "Marcos", "Álvaro", "Érica", "Luiz",    "Márcia",    "Pedro",  "Sônia"};
  static const char *const sobrenomes[] = {"Silva",   "Santos",  "Oliveira", "Souza", "Rodrigues", "Ferreira",
                                           "Alves",   "Pereira", "Lima",     "Gomes", "Araújo",    "Conceição",
                                           "Ribeiro", "Martins", "Carvalho", "Melo"};
  Transacao transacao(banco);
  QSqlQuery insere(banco);
  // NomeBusca is computed in SQL by dobra from the same name, so each row carries the folded copy
  // that the search ranges over.
  insere.prepare(QStringLiteral("INSERT INTO Pessoas (PessoaID, Nome, NomeBusca, Endereco, Bairro) "
                                "VALUES (?, ?, dobra(?), 'Rua A', 'Centro')"));
  // A fixed seed repeats the same names on every run.
  QRandomGenerator gerador(7);
  for (int i = 1; i <= Pessoas; ++i) {
    // The trailing number i makes every name unique, as in "Maria Silva Souza 1". The three picks
    // from 16 entries each give 4096 distinct prefixes.
    const QString nome = QString::fromUtf8(nomes[gerador.bounded(16)]) + u' ' +
                         QString::fromUtf8(sobrenomes[gerador.bounded(16)]) + u' ' +
                         QString::fromUtf8(sobrenomes[gerador.bounded(16)]) + u' ' + QString::number(i);
    insere.addBindValue(i);
    insere.addBindValue(nome);
    insere.addBindValue(nome);
    if (!insere.exec())
      return false;
  }
  return transacao.commit();
}

// The screen's search: the query and its first page.
qint64 pelaFaixa(const QSqlDatabase &banco, const QString &digitado, int &linhas) {
  QElapsedTimer relogio;
  relogio.start();
  QSqlQuery consulta(banco);
  FiltrosPessoas filtros;
  filtros.nome = digitado;
  QString erro;
  // erro is not checked. The timed span covers the query and the reading of at most Pagina rows.
  pesquisaPessoas(consulta, filtros, QStringLiteral("Nome"), &erro);
  linhas = 0;
  // Stops at 256 rows even when more match, so linhas never exceeds Pagina.
  while (linhas < Pagina && consulta.next())
    ++linhas;
  return relogio.nsecsElapsed();
}

// The same answer by LIKE and the collation, every row read.
qint64 peloLike(const QSqlDatabase &banco, const QString &digitado, int &linhas) {
  QElapsedTimer relogio;
  relogio.start();
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT P.* FROM Pessoas P WHERE P.Nome LIKE :Nome ESCAPE '\\' "
                                  "ORDER BY P.Nome COLLATE PTBR_NOCASE, P.PessoaID"));
  consulta.bindValue(QStringLiteral(":Nome"), InicioLiteral(digitado));
  consulta.exec();
  linhas = 0;
  // Every matching row is read, so linhas is the full count of matches.
  while (consulta.next())
    ++linhas;
  return relogio.nsecsElapsed();
}

QString ms(qint64 nanos) { return QString::number(double(nanos) / 1e6, 'f', 2); }
} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream saida(stdout);
  QTemporaryDir pasta;
  const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("Dados.db"));
  QString erro;
  if (!criaBanco(arquivo, &erro)) {
    saida << erro << "\n";
    return 1;
  }
  QSqlDatabase banco = abreConexao(arquivo, QStringLiteral("bench"), &erro);
  if (!banco.isOpen() || !preenche(banco)) {
    saida << "Falha ao preparar o banco: " << erro << "\n";
    return 1;
  }
  saida << Pessoas << " participantes; ms (melhor de " << Rodadas << "), linhas lidas\n";
  saida << "digitado       | faixa do índice, 1a página | LIKE + PTBR_NOCASE, tudo\n";
  // The entries cover the empty entry, growing prefixes, an upper-case entry with a space and an
  // accented one.
  for (const QString &digitado : {QString(), QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("mar"),
                                  QStringLiteral("MARIA S"), QStringLiteral("álv")}) {
    qint64 faixa = std::numeric_limits<qint64>::max(), like = std::numeric_limits<qint64>::max();
    int linhasFaixa = 0, linhasLike = 0;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
      // The two methods alternate inside each round and each keeps its fastest time; the row
      // counts come from the last round.
      faixa = std::min(faixa, pelaFaixa(banco, digitado, linhasFaixa));
      like = std::min(like, peloLike(banco, digitado, linhasLike));
    }
    // The -14 pads the entry on the right to 14 columns, and the 9 pads the times on the left, so
    // that the columns line up.
    saida << QStringLiteral("%1 | %2 ms (%3) | %4 ms (%5)\n")
                 .arg(digitado.isEmpty() ? QStringLiteral("(vazio)") : u'"' + digitado + u'"', -14)
                 .arg(ms(faixa), 9)
                 .arg(linhasFaixa)
                 .arg(ms(like), 9)
                 .arg(linhasLike);
  }
  // Clearing banco before fechaConexao leaves the named connection unused when it is closed.
  banco = QSqlDatabase();
  fechaConexao(QStringLiteral("bench"));
  return 0;
}
