/*
 * Implements the redf command, which writes the REDF file of a company and period from the Quarela
 * database. Options are read as pairs, then the model, type, note numbers, company and dates are
 * validated in that order into a PedidoREDF. After the output and database checks, it opens a
 * ConexaoCli, shrinks the page cache and decides instalacaoA for model 1. It then drives an
 * ArquivoREDF through seleciona, the company and emptiness checks, and grava. desfechoREDF turns
 * the result and the writer's error into the printed message and exit status.
 */
#include "cli/ComandosREDF.h"

#include "cli/ApoioCli.h"
#include "cli/Comandos.h"
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/Configuracao.h"
#include "core/DestinoArquivo.h"
#include "core/Dialeto.h"
#include "maintenance/BackupBanco.h"
#include "redf/ArquivoREDF.h"
#include <QSqlQuery>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// The nota numbers of --notas ("12,15"): each from 1 to 999999999, the nine digits of the file's field.
// `invalido` gets the first part that is not such a number; *vazio tells that part is empty ("1,,2", "1,").
// A blank text gives no number.
QList<int> numerosOpcao(const QString &texto, QString &invalido, bool *vazio) {
  // One to nine digits only, so a sign, an inner space or a tenth digit fails. The \z anchor
  // forbids a trailing newline.
  static const QRegularExpression forma(QStringLiteral("^\\d{1,9}\\z"));
  QList<int> numeros;
  // A blank text returns an empty list with invalido and *vazio left untouched, which the caller
  // reports as missing numbers.
  if (texto.trimmed().isEmpty())
    return numeros;
  for (const QString &parte : texto.split(u',')) {
    const QString numero = parte.trimmed();
    *vazio = numero.isEmpty();
    // Zero is refused even though it matches the pattern, so "0" and "000" become invalido, while
    // "007" is accepted as 7. Example: " 12, 15" gives [12, 15].
    if (!forma.match(numero).hasMatch() || numero.toInt() == 0) {
      invalido = parte;
      // A bad part discards the numbers read so far.
      return {};
    }
    numeros << numero.toInt();
  }
  return numeros;
}

} // namespace

int comandoREDF(const QStringList &argumentos) {
  static const QStringList conhecidas{QStringLiteral("--banco"),   QStringLiteral("--modelo"), QStringLiteral("--tipo"),
                                      QStringLiteral("--empresa"), QStringLiteral("--inicio"), QStringLiteral("--fim"),
                                      QStringLiteral("--notas"),   QStringLiteral("--saida")};
  QHash<QString, QString> opcoes;
  // Uses the same pair reading as the other commands: the token after a known name is always its
  // value.
  for (int i = 0; i < argumentos.size(); i += 2) {
    const QString &nome = argumentos[i];
    if (!conhecidas.contains(nome))
      return usoCli(QStringLiteral("Opção desconhecida: %1").arg(nome));
    if (i + 1 >= argumentos.size())
      return usoCli(QStringLiteral("Falta o valor de %1").arg(nome));
    if (opcoes.contains(nome))
      return usoCli(QStringLiteral("Opção repetida: %1").arg(nome));
    opcoes.insert(nome, argumentos[i + 1]);
  }
  // --tipo and --notas are not in this list, because whether they are needed depends on the model
  // and the type.
  for (const char *obrigatoria : {"--banco", "--modelo", "--empresa", "--inicio", "--fim", "--saida"})
    if (!opcoes.contains(QLatin1String(obrigatoria)))
      return usoCli(QStringLiteral("Falta a opção %1").arg(QLatin1String(obrigatoria)));

  PedidoREDF pedido;
  const QString modelo = opcoes.value(QStringLiteral("--modelo"));
  // Only the exact texts "1" and "2" are accepted; " 1" or "01" fail.
  if (modelo != u"1" && modelo != u"2")
    return usoCli(QStringLiteral("Modelo deve ser 1 ou 2: %1").arg(modelo));
  pedido.modelo = modelo.toInt();
  const QString tipo = opcoes.value(QStringLiteral("--tipo"));
  if (pedido.modelo == 1) {
    // Model 1 needs --tipo as one uppercase letter I, C or R. An absent --tipo reads as empty and
    // fails here.
    if (tipo != u"I" && tipo != u"C" && tipo != u"R")
      return usoCli(QStringLiteral("O modelo 1 pede --tipo I, C ou R"));
    // The letter's Latin-1 code is cast straight to TipoREDF.
    pedido.tipo = static_cast<TipoREDF>(tipo.at(0).toLatin1());
  } else if (opcoes.contains(QStringLiteral("--tipo"))) {
    return usoCli(QStringLiteral("O modelo 2 não tem --tipo"));
  }
  // --notas is read only for a model 1 rectification. Anywhere else, its mere presence is a usage
  // error.
  if (pedido.tipo == TipoREDF::Retificacao && pedido.modelo == 1) {
    QString invalido;
    bool vazio = false;
    const QList<int> notas = numerosOpcao(opcoes.value(QStringLiteral("--notas")), invalido, &vazio);
    // An empty part gets its own message first, whatever invalido holds for it. Example: "1,,2" or
    // "1,".
    if (vazio)
      return usoCli(QStringLiteral("Falta um número de nota em --notas: %1 (separe os números com uma vírgula, "
                                   "ex.: 12,15)")
                        .arg(opcoes.value(QStringLiteral("--notas"))));
    // Uses isNull rather than isEmpty, because invalido stays a null string unless numerosOpcao
    // stores a failing part.
    if (!invalido.isNull())
      return usoCli(QStringLiteral("Número de nota inválido em --notas: %1").arg(invalido));
    // Reached when --notas is absent or blank.
    if (notas.isEmpty())
      return usoCli(QStringLiteral("A retificação pede --notas com os números das notas (ex.: 12,15)"));
    pedido.notas = notas;
  } else if (opcoes.contains(QStringLiteral("--notas"))) {
    return usoCli(QStringLiteral("--notas só vale com --tipo R"));
  }
  const auto empresa = leCodigo(opcoes.value(QStringLiteral("--empresa")));
  if (!empresa)
    return usoCli(QStringLiteral("Código de empresa inválido: %1").arg(opcoes.value(QStringLiteral("--empresa"))));
  pedido.empresa = *empresa;
  const auto inicio = leData(opcoes.value(QStringLiteral("--inicio")));
  const auto fim = leData(opcoes.value(QStringLiteral("--fim")));
  if (!inicio)
    return usoCli(
        QStringLiteral("Data inicial inválida (dd/mm/aaaa): %1").arg(opcoes.value(QStringLiteral("--inicio"))));
  if (!fim)
    return usoCli(QStringLiteral("Data final inválida (dd/mm/aaaa): %1").arg(opcoes.value(QStringLiteral("--fim"))));
  pedido.inicio = *inicio;
  pedido.fim = *fim;
  // Reuses the refusal message desfechoREDF gives for PeriodoInvertido, so the wording matches the
  // file outcomes. Equal dates pass.
  if (pedido.inicio > pedido.fim)
    return usoCli(desfechoREDF(ResultadoREDF::PeriodoInvertido, pedido.modelo).recusa().mensagem);
  if (opcoes.value(QStringLiteral("--saida")).isEmpty())
    return destinoNaoIndicado(QStringLiteral("--saida"));

  const QString pasta = opcoes.value(QStringLiteral("--banco"));
  const QString arquivoBanco = QDir(pasta).filePath(QString::fromLatin1(NomeArquivoBanco));
  if (!QFileInfo(arquivoBanco).isFile())
    return recusaCli(QStringLiteral("Banco de dados não encontrado: %1").arg(arquivoBanco));
  const QString saida = QFileInfo(opcoes.value(QStringLiteral("--saida"))).absoluteFilePath();

  QTextStream out(stdout);
  QTextStream err(stderr);
  // The destination is checked against the database folder before the database is opened.
  if (const DestinoArquivo destino = verificaDestino(saida, pasta); !destino.aceito) {
    err << destino.mensagem << "\n";
    return SaidaRecusa;
  }
  if (!BancoDoQuarela(arquivoBanco)) {
    err << QStringLiteral("A pasta %1 não contém um banco de dados do Quarela.")
               .arg(QDir::toNativeSeparators(QFileInfo(pasta).absoluteFilePath()))
        << "\n";
    return SaidaRecusa;
  }
  ConexaoCli conexao(arquivoBanco, QStringLiteral("cli-redf-"));
  if (!conexao.banco().isOpen()) {
    err << conexao.erro() << "\n";
    return SaidaRecusa;
  }
  // The file is written in one pass over the period's rows, each page read once: a large page cache would only
  // add to the process's memory.
  dialeto(conexao.banco()).reduzCache(conexao.banco());
  // Only model 1 can set instalacaoA. It depends on the installation CNPJ read from the database
  // and on the program's configuration file.
  pedido.instalacaoA =
      pedido.modelo == 1 && ehInstalacaoA(cnpjInstalacao(conexao.banco()), caminhosPadrao().arquivoConfigPrograma);

  ArquivoREDF arquivo(conexao.banco(), pedido);
  ResultadoREDF resultado;
  // seleciona runs first, and the company and emptiness checks follow only when it succeeds.
  // Otherwise the result is ErroBanco.
  if (!arquivo.seleciona())
    resultado = ResultadoREDF::ErroBanco;
  else if (!arquivo.empresaEncontrada()) {
    // An unknown company is printed on standard output and returns SaidaRecusa directly, without
    // going through desfechoREDF.
    out << QStringLiteral("Empresa não cadastrada: %1").arg(pedido.empresa) << "\n";
    return SaidaRecusa;
  } else if (arquivo.vazio())
    resultado = ResultadoREDF::SemLancamentos;
  else
    resultado = arquivo.grava(saida);
  // arquivo.erro() is passed whatever the result, and desfechoREDF decides whether it appears in
  // the message.
  return imprimeDesfecho(desfechoREDF(resultado, pedido.modelo, arquivo.erro()));
}
