/*
 * Implements two command-line commands. comandoECF builds the ECF files of one company's printer
 * for a period, and comandoGerarChave creates a signing key file. comandoECF reads "--nome valor"
 * pairs and checks the codes, the dates, the database file and the output folder. It then fills a
 * PedidoECF with the key file and the constants read from the program's configuration file. It
 * confirms the printer is registered in ECFsEmpresas before calling geraECF, prints each file
 * produced, and turns the result into a message through desfechoECF.
 */
#include "cli/ComandosECF.h"

#include "cli/ApoioCli.h"
#include "cli/Comandos.h"
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/Configuracao.h"
#include "ecf/ArquivoECF.h"
#include "maintenance/BackupBanco.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QTextStream>

int comandoECF(const QStringList &argumentos) {
  // Every option takes a value, and --chave is the only one not required below.
  static const QStringList conhecidas{
      QStringLiteral("--banco"), QStringLiteral("--empresa"), QStringLiteral("--ecf"),  QStringLiteral("--inicio"),
      QStringLiteral("--fim"),   QStringLiteral("--saida"),   QStringLiteral("--chave")};
  QHash<QString, QString> opcoes;
  // Arguments are read two at a time, name then value. The token after a known name is always
  // taken as its value, even one that begins with "--". The loop stops at the first unknown,
  // valueless or repeated name.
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
  // Each of these six must appear. The check runs after the loop, so a wrong or repeated name is
  // reported before a missing one.
  for (const char *obrigatoria : {"--banco", "--empresa", "--ecf", "--inicio", "--fim", "--saida"})
    if (!opcoes.contains(QLatin1String(obrigatoria)))
      return usoCli(QStringLiteral("Falta a opção %1").arg(QLatin1String(obrigatoria)));

  const auto empresa = leCodigo(opcoes.value(QStringLiteral("--empresa")));
  if (!empresa)
    return usoCli(QStringLiteral("Código de empresa inválido: %1").arg(opcoes.value(QStringLiteral("--empresa"))));
  const auto ecf = leCodigo(opcoes.value(QStringLiteral("--ecf")));
  if (!ecf)
    return usoCli(QStringLiteral("Número de ECF inválido: %1").arg(opcoes.value(QStringLiteral("--ecf"))));
  const auto inicio = leData(opcoes.value(QStringLiteral("--inicio")));
  if (!inicio)
    return usoCli(
        QStringLiteral("Data inicial inválida (dd/mm/aaaa): %1").arg(opcoes.value(QStringLiteral("--inicio"))));
  const auto fim = leData(opcoes.value(QStringLiteral("--fim")));
  if (!fim)
    return usoCli(QStringLiteral("Data final inválida (dd/mm/aaaa): %1").arg(opcoes.value(QStringLiteral("--fim"))));
  // An empty --saida passes the presence check above, so it is caught here.
  if (opcoes.value(QStringLiteral("--saida")).isEmpty())
    return destinoNaoIndicado(QStringLiteral("--saida"), true);
  const QString pastaBanco = opcoes.value(QStringLiteral("--banco"));
  const QString arquivoBanco = QDir(pastaBanco).filePath(QString::fromLatin1(NomeArquivoBanco));
  if (!QFileInfo(arquivoBanco).isFile())
    return recusaCli(QStringLiteral("Banco de dados não encontrado: %1").arg(arquivoBanco));
  // The output must already be an existing folder, and geraECF gets its absolute path.
  const QFileInfo saida(opcoes.value(QStringLiteral("--saida")));
  if (!saida.isDir())
    return recusaCli(QStringLiteral("Pasta de saída inexistente: %1").arg(opcoes.value(QStringLiteral("--saida"))));

  const QString conf = caminhosPadrao().arquivoConfigPrograma;
  PedidoECF pedido;
  pedido.empresa = *empresa;
  pedido.ecf = *ecf;
  pedido.inicio = *inicio;
  pedido.fim = *fim;
  // Without --chave, the key file comes from the program's configuration file. A given path is
  // made absolute against the current folder.
  pedido.arquivoChave = opcoes.contains(QStringLiteral("--chave"))
                            ? QFileInfo(opcoes.value(QStringLiteral("--chave"))).absoluteFilePath()
                            : arquivoChaveEAD(conf);
  pedido.constantes = leConstantesECF(conf);

  QTextStream out(stdout);
  QTextStream err(stderr);
  // Checks that the file is a Quarela database before any connection is opened on it.
  if (!BancoDoQuarela(arquivoBanco)) {
    err << QStringLiteral("A pasta %1 não contém um banco de dados do Quarela.")
               .arg(QDir::toNativeSeparators(QFileInfo(pastaBanco).absoluteFilePath()))
        << "\n";
    return SaidaRecusa;
  }
  ConexaoCli conexao(arquivoBanco, QStringLiteral("cli-ecf-"));
  if (!conexao.banco().isOpen()) {
    err << conexao.erro() << "\n";
    return SaidaRecusa;
  }
  // The printer must be registered for that company. A failed query is reported the same way as a
  // missing row.
  QSqlQuery existe(conexao.banco());
  existe.prepare(QStringLiteral("SELECT 1 FROM ECFsEmpresas WHERE EmpresaID = :e AND ECFEmpresaID = :f"));
  existe.bindValue(QStringLiteral(":e"), pedido.empresa);
  existe.bindValue(QStringLiteral(":f"), pedido.ecf);
  if (!existe.exec() || !existe.next()) {
    err << QStringLiteral("ECF %1 da empresa %2 não cadastrado.").arg(pedido.ecf).arg(pedido.empresa) << "\n";
    return SaidaRecusa;
  }

  const ResultadoECF resultado = geraECF(conexao.banco(), pedido, saida.absoluteFilePath());
  // Every file path in the result is listed on standard output before the outcome is judged. Files
  // that were written are therefore shown even when desfechoECF then refuses.
  for (const QString &arquivo : resultado.arquivos)
    out << QDir::toNativeSeparators(arquivo) << "\n";
  const Resultado<Aviso> desfecho = desfechoECF(resultado);
  if (!desfecho)
    return imprimeRecusa(desfecho.recusa());
  out << desfecho->texto << "\n";
  return SaidaSucesso;
}

int comandoGerarChave(const QStringList &argumentos) {
  // Takes exactly one argument, the key file path. An argument such as "-h" gets the usage
  // instead.
  if (argumentos.size() != 1 || argumentos[0].startsWith(u'-'))
    return usoCli();
  // Made absolute so the message below names the full path.
  const QString arquivo = QFileInfo(argumentos[0]).absoluteFilePath();
  QByteArray publica;
  QString erro;
  // On failure, geraChaveEAD fills erro, which is written to standard error with SaidaRecusa.
  if (!geraChaveEAD(arquivo, &publica, &erro)) {
    QTextStream(stderr) << erro << "\n";
    return SaidaRecusa;
  }
  QTextStream out(stdout);
  out << QStringLiteral("Chave de assinatura criada em %1 (somente o dono do arquivo pode lê-la).")
             .arg(QDir::toNativeSeparators(arquivo))
      << "\n"
      << QStringLiteral("Chave pública a cadastrar na Secretaria da Fazenda:") << "\n"
      << QString::fromLatin1(publica);
  return SaidaSucesso;
}
