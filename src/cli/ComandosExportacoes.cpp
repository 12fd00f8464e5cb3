/*
 * Implements the pelorio and contmatic commands, which write a company's file for an accounting
 * program from the Quarela database. Each command parses its options with leOpcoes, checks its own
 * values (company code, then month or period) and builds its request. It then hands exporta a
 * callable that runs the matching generator. exporta checks the output path and the database and
 * opens a ConexaoCli. It calls the generator with a destination chooser that answers the --saida
 * path, then prints the outcome through desfechoExportacao.
 */
#include "cli/ComandosExportacoes.h"

#include "cli/ApoioCli.h"
#include "cli/Comandos.h"
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/DestinoArquivo.h"
#include "exports/ArquivosContabeis.h"
#include "maintenance/BackupBanco.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>
#include <optional>

namespace {

// The options given as "--nome valor" pairs; nullopt after writing the usage when one is unknown, repeated,
// missing its value or a required one is absent.
std::optional<QHash<QString, QString>> leOpcoes(const QStringList &argumentos, const QStringList &obrigatorias,
                                                int *saida) {
  QHash<QString, QString> opcoes;
  // Pairs are read two at a time. The list of required options also serves as the list of known
  // ones, so every option these commands accept is required.
  for (int i = 0; i < argumentos.size(); i += 2) {
    const QString &nome = argumentos[i];
    if (!obrigatorias.contains(nome)) {
      *saida = usoCli(QStringLiteral("Opção desconhecida: %1").arg(nome));
      return std::nullopt;
    }
    if (i + 1 >= argumentos.size()) {
      *saida = usoCli(QStringLiteral("Falta o valor de %1").arg(nome));
      return std::nullopt;
    }
    if (opcoes.contains(nome)) {
      *saida = usoCli(QStringLiteral("Opção repetida: %1").arg(nome));
      return std::nullopt;
    }
    opcoes.insert(nome, argumentos[i + 1]);
  }
  // Presence is checked after the whole line is read, so an unknown or repeated option is reported
  // first.
  for (const QString &obrigatoria : obrigatorias)
    if (!opcoes.contains(obrigatoria)) {
      *saida = usoCli(QStringLiteral("Falta a opção %1").arg(obrigatoria));
      return std::nullopt;
    }
  return opcoes;
}

std::optional<QDate> leMes(const QString &texto) {
  // Requires exactly two digits, a slash and four digits up to the end of the text. The \z anchor
  // rejects a trailing newline that $ would allow.
  static const QRegularExpression forma(QStringLiteral("^\\d{2}/\\d{4}\\z"));
  if (!forma.match(texto).hasMatch())
    return std::nullopt;
  // The month becomes its first day: "03/2024" reads as 01/03/2024. "13/2024" passes the pattern
  // but gives an invalid date, so it returns nullopt.
  const QDate data = QDate::fromString(QStringLiteral("01/") + texto, QStringLiteral("dd/MM/yyyy"));
  return data.isValid() ? std::optional<QDate>(data) : std::nullopt;
}

// What both commands share after their own options: the database folder, the target check, the writing and the
// outcome's message (errors on standard error, the rest on standard output).
int exporta(const QHash<QString, QString> &opcoes, ProgramaContabil programa,
            const std::function<ResultadoArquivoContabil(const QSqlDatabase &, const EscolhaDestino &)> &gera) {
  // An empty --saida is reported as an unspecified destination before the database is looked at.
  if (opcoes.value(QStringLiteral("--saida")).isEmpty())
    return destinoNaoIndicado(QStringLiteral("--saida"));
  const QString pasta = opcoes.value(QStringLiteral("--banco"));
  const QString arquivoBanco = QDir(pasta).filePath(QString::fromLatin1(NomeArquivoBanco));
  if (!QFileInfo(arquivoBanco).isFile())
    return recusaCli(QStringLiteral("Banco de dados não encontrado: %1").arg(arquivoBanco));
  // Made absolute so the destination check and the generator see the same full path.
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
  ConexaoCli conexao(arquivoBanco, QStringLiteral("cli-exporta-"));
  if (!conexao.banco().isOpen()) {
    err << conexao.erro() << "\n";
    return SaidaRecusa;
  }
  // The chooser ignores the name it is offered and always returns saida, so the generator writes
  // to the path given on the command line.
  const ResultadoArquivoContabil r = gera(conexao.banco(), [&](const QString &) { return saida; });
  // desfechoExportacao turns the generator's result and error, named for the program, into the
  // printed message and the exit status.
  return imprimeDesfecho(desfechoExportacao(r.resultado, programa, r.erro));
}

} // namespace

int comandoPelorio(const QStringList &argumentos) {
  // Starts as the usage status. leOpcoes overwrites it with usoCli's return when it fails.
  int saida = SaidaErroUso;
  const auto opcoes = leOpcoes(
      argumentos,
      {QStringLiteral("--banco"), QStringLiteral("--empresa"), QStringLiteral("--mes"), QStringLiteral("--saida")},
      &saida);
  if (!opcoes)
    return saida;
  const auto empresa = leCodigo(opcoes->value(QStringLiteral("--empresa")));
  if (!empresa)
    return usoCli(QStringLiteral("Código de empresa inválido: %1").arg(opcoes->value(QStringLiteral("--empresa"))));
  const auto mes = leMes(opcoes->value(QStringLiteral("--mes")));
  if (!mes)
    return usoCli(QStringLiteral("Mês inválido (mm/aaaa): %1").arg(opcoes->value(QStringLiteral("--mes"))));
  PedidoPelorio pedido;
  pedido.empresa = *empresa;
  pedido.mes = *mes;
  // pedido is captured by reference. This is valid because exporta calls the lambda before this
  // function returns.
  return exporta(*opcoes, ProgramaContabil::Pelorio, [&](const QSqlDatabase &banco, const EscolhaDestino &escolhe) {
    return geraPelorio(banco, pedido, escolhe);
  });
}

int comandoContmatic(const QStringList &argumentos) {
  int saida = SaidaErroUso;
  const auto opcoes = leOpcoes(argumentos,
                               {QStringLiteral("--banco"), QStringLiteral("--empresa"), QStringLiteral("--inicio"),
                                QStringLiteral("--fim"), QStringLiteral("--saida")},
                               &saida);
  if (!opcoes)
    return saida;
  const auto empresa = leCodigo(opcoes->value(QStringLiteral("--empresa")));
  if (!empresa)
    return usoCli(QStringLiteral("Código de empresa inválido: %1").arg(opcoes->value(QStringLiteral("--empresa"))));
  const auto inicio = leData(opcoes->value(QStringLiteral("--inicio")));
  // Both dates are read before either is checked, so a bad start date is reported even when the
  // end date is also bad.
  const auto fim = leData(opcoes->value(QStringLiteral("--fim")));
  if (!inicio)
    return usoCli(
        QStringLiteral("Data inicial inválida (dd/mm/aaaa): %1").arg(opcoes->value(QStringLiteral("--inicio"))));
  if (!fim)
    return usoCli(QStringLiteral("Data final inválida (dd/mm/aaaa): %1").arg(opcoes->value(QStringLiteral("--fim"))));
  // Equal dates are accepted; only a start after the end is refused.
  if (*inicio > *fim)
    return usoCli(QStringLiteral("A Data Inicial é posterior à Data Final! Corrija o período."));
  const PedidoContmatic pedido{*empresa, *inicio, *fim};
  return exporta(*opcoes, ProgramaContabil::Contmatic, [&](const QSqlDatabase &banco, const EscolhaDestino &escolhe) {
    return geraContmatic(banco, pedido, escolhe);
  });
}
