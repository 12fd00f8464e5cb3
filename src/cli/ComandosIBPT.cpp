/*
 * Implements importar-ibpt, which reads an IBPT table file and writes it into the database of a
 * given folder. Options are read as pairs. The state comes from --uf when given, otherwise from
 * the file's name through ufArquivoIBPT. The file is parsed whole by leArquivoIBPT before the
 * connection "cli-ibpt" is opened. The table's state is then compared with the first company's,
 * gravaTabelaIBPT stores the table, and the connection is closed whatever the outcome.
 */
#include "cli/ComandosIBPT.h"

#include "cli/Comandos.h"
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "ibpt/ImportaIBPT.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>

namespace {
// Writes one line to standard error; every refusal after the usage checks passes through it.
void erro(const QString &texto) { QTextStream(stderr) << texto << "\n"; }
} // namespace

int comandoImportarIBPT(const QStringList &args) {
  const QString banco = QStringLiteral("--banco");
  const QString arquivo = QStringLiteral("--arquivo");
  const QString ufOpcao = QStringLiteral("--uf");
  QMap<QString, QString> opcoes;
  for (qsizetype i = 0; i < args.size(); i += 2) {
    // Any unknown, repeated or valueless option gives the plain usage, with no message naming the
    // option.
    if (!QStringList{banco, arquivo, ufOpcao}.contains(args[i]) || opcoes.contains(args[i]) || i + 1 >= args.size())
      return usoCli();
    opcoes.insert(args[i], args[i + 1]);
  }
  if (!opcoes.contains(banco) || !opcoes.contains(arquivo))
    return usoCli();
  if (!QFileInfo(opcoes[banco]).isDir())
    return recusaCli(QStringLiteral("Pasta inexistente: %1").arg(opcoes[banco]));
  // Upper-cased so "sp" is taken as "SP". It is empty when --uf is absent, and then the file name
  // decides the state.
  const QString ufInformada = opcoes.value(ufOpcao).toUpper();
  if (opcoes.contains(ufOpcao) && !ehUF(ufInformada))
    return usoCli(QStringLiteral("UF inválida: %1").arg(opcoes[ufOpcao]));

  const QString caminhoBanco = QDir(opcoes[banco]).filePath(QString::fromLatin1(NomeArquivoBanco));
  if (!QFileInfo(caminhoBanco).isFile()) {
    erro(QStringLiteral("A pasta %1 não contém um banco de dados do Quarela.").arg(opcoes[banco]));
    return SaidaRecusa;
  }
  QFile csv(opcoes[arquivo]);
  if (!csv.open(QIODevice::ReadOnly)) {
    erro(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(opcoes[arquivo], csv.errorString()));
    return SaidaRecusa;
  }
  const QString nome = QFileInfo(csv.fileName()).fileName();
  const QString ufNome = ufArquivoIBPT(nome);
  // A state given with --uf overrides the one found in the file name.
  const QString uf = ufInformada.isEmpty() ? ufNome : ufInformada;
  if (uf.isEmpty()) {
    erro(QStringLiteral("O nome do arquivo %1 não indica o estado da tabela; informe-o com --uf.").arg(nome));
    return SaidaRecusa;
  }
  QString motivo;
  // The whole file is read into memory and parsed before the database is opened, so a malformed
  // file never opens a connection.
  const auto tabela = leArquivoIBPT(csv.readAll(), uf, nome, &motivo);
  if (!tabela) {
    erro(motivo);
    return SaidaRecusa;
  }

  const QString conexao = QStringLiteral("cli-ibpt");
  int saida = SaidaSucesso;
  {
    QSqlDatabase bd = abreConexao(caminhoBanco, conexao, &motivo);
    if (!bd.isOpen()) {
      erro(motivo);
      saida = SaidaRecusa;
    } else if (const QString ufEmpresa = ufPrimeiraEmpresa(bd);
               ufInformada.isEmpty() && !ufEmpresa.isEmpty() && ufEmpresa != uf) {
      // The table holds one state's rates: another state's file needs the state given on purpose.
      erro(QStringLiteral("A tabela é do estado %1, mas a primeira empresa é de %2; para importá-la assim mesmo, "
                          "informe --uf %1.")
               .arg(uf, ufEmpresa));
      saida = SaidaRecusa;
    } else if (!gravaTabelaIBPT(bd, *tabela, QDateTime::currentDateTime(), &motivo)) {
      erro(motivo);
      saida = SaidaRecusa;
    } else {
      // Reports the number of entries in the parsed table's linhas list, together with the state,
      // version and validity dates.
      QTextStream(stdout) << QStringLiteral("Tabela do IBPT importada: %1 linhas, %2, versão %3, vigente de %4 a %5.")
                                 .arg(tabela->linhas.size())
                                 .arg(uf, tabela->situacao.versao,
                                      tabela->situacao.vigenciaInicio.toString(QStringLiteral("dd/MM/yyyy")),
                                      tabela->situacao.vigenciaFim.toString(QStringLiteral("dd/MM/yyyy")))
                          << "\n";
    }
  }
  // Runs on every path that reaches the database stage, on success and on failure.
  fechaConexao(conexao);
  return saida;
}
