/*
 * Dispatches quarela-cli's arguments. A lone --help or --version is answered at once; otherwise
 * the first argument is looked up in a fixed table of command names and the rest is passed to its
 * handler, whose return value is the exit status. The small commands here check their arguments'
 * shape with patterns before calling the core checks, answer on standard output, and report misuse
 * through usoCli, which also writes the whole usage text to standard error. The other commands are
 * only registered in the table.
 */
#include "cli/Comandos.h"

#include "cli/ComandosBackup.h"
#include "cli/ComandosECF.h"
#include "cli/ComandosExportacoes.h"
#include "cli/ComandosIBPT.h"
#include "cli/ComandosREDF.h"
#include "cli/ComandosRelatorios.h"

#include "core/BancoDados.h"
#include "core/Extenso.h"
#include "core/Texto.h"
#include "core/Validacao.h"

#include "Versao.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <functional>

namespace {

// Short local names for the exit statuses of Comandos.h.
constexpr int Sucesso = SaidaSucesso;
constexpr int Recusa = SaidaRecusa;

// Printed on standard output for --help and on standard error after every usage error.
const char *const textoUso = "Uso:\n"
                             "  quarela-cli --help | --version\n"
                             "  quarela-cli valida cpf NUMERO\n"
                             "  quarela-cli valida cnpj NUMERO\n"
                             "  quarela-cli valida ie UF NUMERO\n"
                             "  quarela-cli extenso VALOR        (ex.: 1.500,25)\n"
                             "  quarela-cli criar-banco PASTA\n"
                             "  quarela-cli redf --banco PASTA --modelo 1 --tipo I|C|R --empresa CODIGO\n"
                             "                   --inicio dd/mm/aaaa --fim dd/mm/aaaa [--notas 12,15] --saida ARQUIVO\n"
                             "  quarela-cli redf --banco PASTA --modelo 2 --empresa CODIGO --inicio dd/mm/aaaa\n"
                             "                   --fim dd/mm/aaaa --saida ARQUIVO\n"
                             "  quarela-cli pelorio --banco PASTA --empresa CODIGO --mes mm/aaaa --saida ARQUIVO\n"
                             "  quarela-cli contmatic --banco PASTA --empresa CODIGO --inicio dd/mm/aaaa\n"
                             "                   --fim dd/mm/aaaa --saida ARQUIVO\n"
                             "  quarela-cli ecf --banco PASTA --empresa CODIGO --ecf NUMERO --inicio dd/mm/aaaa\n"
                             "                   --fim dd/mm/aaaa --saida PASTA [--chave ARQUIVO.pem]\n"
                             "  quarela-cli gerar-chave ARQUIVO.pem\n"
                             "  quarela-cli backup --banco PASTA --saida ARQUIVO.bkp [--volume BYTES]\n"
                             "  quarela-cli restaurar --banco PASTA --arquivo ARQUIVO.bkp\n"
                             "  quarela-cli importar-ibpt --banco PASTA --arquivo ARQUIVO.csv [--uf SP]\n"
                             "  quarela-cli relatorio notas --banco PASTA --inicio dd/mm/aaaa --fim dd/mm/aaaa\n"
                             "                   [--modelo 1|2] [--empresa N] [--canceladas] [--ordem emissao|nota]\n"
                             "                   --pdf ARQUIVO\n"
                             "  quarela-cli relatorio participantes --banco PASTA --municipios CODIGO[,CODIGO...]\n"
                             "                   --pdf ARQUIVO\n"
                             "  quarela-cli relatorio produtos --banco PASTA --empresa N [--ordem codigo|descricao]\n"
                             "                   --pdf ARQUIVO\n"
                             "  quarela-cli relatorio cupons --banco PASTA --inicio dd/mm/aaaa --fim dd/mm/aaaa\n"
                             "                   [--empresa N] [--canceladas] --pdf ARQUIVO\n"
                             "  quarela-cli relatorio documentos --banco PASTA --inicio dd/mm/aaaa --fim dd/mm/aaaa\n"
                             "                   [--empresa N] [--tipo SIGLA] --pdf ARQUIVO\n";

// The default argument lets callers print the usage text alone, with no reason line before it.
int uso(const QString &motivo = {}) { return usoCli(motivo); }

// Prints the bare word valido or invalido so scripts can read it, and maps it onto the status: 0
// valid, 1 invalid.
int responde(bool valido) {
  QTextStream(stdout) << (valido ? "valido" : "invalido") << "\n";
  return valido ? Sucesso : Recusa;
}

int valida(const QStringList &args) {
  const QString tipo = args.value(0);
  // Each kind needs an exact argument count: cpf and cnpj one number, ie a state and a number; any
  // other combination falls through to the usage error.
  if (tipo == u"cpf" && args.size() == 2) {
    // Only the cleaned text's length is checked here, against 11; any other length is answered
    // invalido without calling ValidaCPF.
    const QString digitos = SomenteNumeros(args[1]);
    return responde(digitos.size() == 11 && ValidaCPF(digitos));
  }
  if (tipo == u"cnpj" && args.size() == 2) // letters allowed in the first 12 places ("12.ABC.345/01DE-35")
    return responde(ValidaCNPJ(CaracteresDocumento(args[1])));
  if (tipo == u"ie" && args.size() == 3) {
    // Lowercase "sp" is a usage error, not an invalido answer.
    static const QRegularExpression formaUF(QStringLiteral("^[A-Z]{2}\\z"));
    if (!formaUF.match(args[1]).hasMatch())
      return uso(QStringLiteral("UF deve ter duas letras maiúsculas: %1").arg(args[1]));
    return responde(ValidaIE(args[2], args[1]));
  }
  return uso();
}

int extenso(const QStringList &args) {
  if (args.size() != 1)
    return uso();
  // Decimal comma, optional thousands points in groups of three, at most two decimals.
  static const QRegularExpression formaValor(QStringLiteral("^(\\d{1,3}(\\.\\d{3})*|\\d+)(,\\d{1,2})?\\z"));
  // So 1.500,25 and 1500,25 pass, while 1.50,25 or a value with three decimals is a usage error.
  if (!formaValor.match(args[0]).hasMatch())
    return uso(QStringLiteral("Valor inválido: %1").arg(args[0]));
  const auto valor = Dinheiro::deTexto(args[0], Arredondamento::MeioAfastandoDoZero);
  if (!valor || *valor >= Dinheiro::deReais(1'000'000'000'000))
    return uso(QStringLiteral("Valor fora do limite (até 999.999.999.999,99): %1").arg(args[0]));
  QTextStream(stdout) << ValorPorExtenso(*valor) << "\n";
  return Sucesso;
}

int criarBanco(const QStringList &args) {
  if (args.size() != 1)
    return uso();
  const QFileInfo pasta(args[0]);
  // A missing folder is a refusal with status 1, not a usage error, because the argument itself
  // was well formed.
  if (!pasta.isDir())
    return recusaCli(QStringLiteral("Pasta inexistente: %1").arg(args[0]));
  const QString arquivo = QDir(pasta.absoluteFilePath()).filePath(QString::fromLatin1(NomeArquivoBanco));
  QTextStream saida(stdout);
  // An existing database file is never overwritten; this is reported on standard output but still
  // exits with status 1.
  if (QFileInfo::exists(arquivo)) {
    saida << QStringLiteral("Já existe um banco de dados em %1; nada foi alterado.").arg(arquivo) << "\n";
    return Recusa;
  }
  QString erro;
  if (!criaBanco(arquivo, &erro)) {
    QTextStream(stderr) << erro << "\n";
    return Recusa;
  }
  saida << QStringLiteral("Banco de dados criado em %1.").arg(arquivo) << "\n";
  return Sucesso;
}

} // namespace

int usoCli(const QString &motivo) {
  QTextStream erro(stderr);
  if (!motivo.isEmpty())
    erro << motivo << "\n";
  erro << textoUso;
  return SaidaErroUso;
}

int recusaCli(const QString &motivo) {
  QTextStream(stderr) << motivo << "\n";
  return SaidaRecusa;
}

int executaComando(const QStringList &argumentos) {
  // Asked for on their own, the usage text and the version go to standard output.
  if (argumentos.size() == 1 && (argumentos[0] == u"--help" || argumentos[0] == u"-h")) {
    QTextStream(stdout) << textoUso;
    return Sucesso;
  }
  if (argumentos.size() == 1 && argumentos[0] == u"--version") {
    QTextStream(stdout) << "quarela-cli " QUARELA_VERSAO "\n";
    return Sucesso;
  }
  // Each command takes the arguments after its name. Feature folders add theirs here.
  static const QList<QPair<QString, std::function<int(const QStringList &)>>> comandos = {
      {QStringLiteral("valida"), valida},
      {QStringLiteral("extenso"), extenso},
      {QStringLiteral("criar-banco"), criarBanco},
      {QStringLiteral("backup"), comandoBackup},
      {QStringLiteral("restaurar"), comandoRestaurar},
      {QStringLiteral("redf"), comandoREDF},
      {QStringLiteral("pelorio"), comandoPelorio},
      {QStringLiteral("contmatic"), comandoContmatic},
      {QStringLiteral("ecf"), comandoECF},
      {QStringLiteral("gerar-chave"), comandoGerarChave},
      {QStringLiteral("importar-ibpt"), comandoImportarIBPT},
      {QStringLiteral("relatorio"), comandoRelatorio},
  };
  // value(0) gives an empty string when no arguments were given, which matches no name and ends in
  // the usage error.
  const QString comando = argumentos.value(0);
  // The first matching name wins, and its handler gets the arguments after the name: "valida cpf
  // 123" passes {"cpf", "123"}.
  for (const auto &[nome, executa] : comandos)
    if (nome == comando)
      return executa(argumentos.mid(1));
  return uso();
}
