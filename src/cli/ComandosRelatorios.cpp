/*
 * Implements the relatorio command, which renders one of five reports from the Quarela database
 * into a PDF file. comandoRelatorio picks the report by its first argument. Each report function
 * parses its options with leOpcoes, validates the period, the company and its own filters, and
 * passes gera a callable. gera checks the PDF target and the database, opens a ConexaoCli and runs
 * the callable. The callable uses monta to turn a query's rows into a DocumentoRelatorio, and gera
 * writes it with gravaPdfRelatorio. Usage problems come back through the saida out-parameter;
 * later refusals go to standard error.
 */
#include "cli/ComandosRelatorios.h"

#include "cli/ApoioCli.h"
#include "cli/Comandos.h"
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "maintenance/BackupBanco.h"
#include "reports/RelatorioNotas.h"
#include "reports/RelatoriosCadastros.h"
#include "reports/RelatoriosECF.h"
#include "reports/impressao/DesenhoRelatorio.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <functional>
#include <optional>

namespace {

// The options of a report: "--nome valor" pairs and the switches given alone (--canceladas).
struct Opcoes {
  // Options that took a value, keyed by name.
  QHash<QString, QString> valores;
  // Switches given without a value, such as --canceladas.
  QSet<QString> chaves;
  // An absent option reads as an empty string.
  QString valor(const char *nome) const { return valores.value(QLatin1String(nome)); }
  // True for both a valued option and a switch.
  bool tem(const char *nome) const {
    return valores.contains(QLatin1String(nome)) || chaves.contains(QLatin1String(nome));
  }
};

// nullopt after writing the usage when an option is unknown, repeated, missing its value, or a required one is
// absent.
std::optional<Opcoes> leOpcoes(const QStringList &argumentos, const QStringList &obrigatorias,
                               const QStringList &opcionais, const QStringList &chaves, int *saida) {
  Opcoes opcoes;
  // Tokens are read one by one. A switch stands alone, and any other known option consumes the
  // next token as its value, even one beginning with "--". Example: "--pdf --canceladas" makes
  // "--canceladas" the PDF path.
  for (int i = 0; i < argumentos.size(); ++i) {
    const QString &nome = argumentos[i];
    // The repeat check comes first, so a second --canceladas is refused even though switches take
    // no value.
    if (opcoes.valores.contains(nome) || opcoes.chaves.contains(nome)) {
      *saida = usoCli(QStringLiteral("Opção repetida: %1").arg(nome));
      return std::nullopt;
    }
    if (chaves.contains(nome)) {
      opcoes.chaves.insert(nome);
      continue;
    }
    if (!obrigatorias.contains(nome) && !opcionais.contains(nome)) {
      *saida = usoCli(QStringLiteral("Opção desconhecida: %1").arg(nome));
      return std::nullopt;
    }
    if (i + 1 >= argumentos.size()) {
      *saida = usoCli(QStringLiteral("Falta o valor de %1").arg(nome));
      return std::nullopt;
    }
    opcoes.valores.insert(nome, argumentos[++i]);
  }
  // Only the required list is checked for presence; optional options and switches may be absent.
  for (const QString &obrigatoria : obrigatorias)
    if (!opcoes.valores.contains(obrigatoria)) {
      *saida = usoCli(QStringLiteral("Falta a opção %1").arg(obrigatoria));
      return std::nullopt;
    }
  return opcoes;
}

// The period of --inicio and --fim; nullopt after the usage.
std::optional<QPair<QDate, QDate>> lePeriodo(const Opcoes &opcoes, int *saida) {
  const auto inicio = leData(opcoes.valor("--inicio"));
  // Both dates are parsed before either is checked, so the start date's error is reported first.
  const auto fim = leData(opcoes.valor("--fim"));
  if (!inicio) {
    *saida = usoCli(QStringLiteral("Data inicial inválida (dd/mm/aaaa): %1").arg(opcoes.valor("--inicio")));
    return std::nullopt;
  }
  if (!fim) {
    *saida = usoCli(QStringLiteral("Data final inválida (dd/mm/aaaa): %1").arg(opcoes.valor("--fim")));
    return std::nullopt;
  }
  // Equal dates form a one-day period and are accepted.
  if (*inicio > *fim) {
    *saida = usoCli(QStringLiteral("A Data Inicial é posterior à Data Final! Corrija o período."));
    return std::nullopt;
  }
  return QPair<QDate, QDate>(*inicio, *fim);
}

// --empresa when given: 0 when absent; nullopt after the usage when it is not a code.
std::optional<int> leEmpresa(const Opcoes &opcoes, int *saida) {
  // Returns 0 when --empresa is absent.
  if (!opcoes.tem("--empresa"))
    return 0;
  const auto empresa = leCodigo(opcoes.valor("--empresa"));
  if (!empresa)
    *saida = usoCli(QStringLiteral("Código de empresa inválido: %1").arg(opcoes.valor("--empresa")));
  return empresa;
}

// The rows of a report turned into its pages, or the message why there are none.
struct Montagem {
  SituacaoRelatorio situacao = SituacaoRelatorio::Pronto;
  QString erro;
  DocumentoRelatorio documento;
};

// Copies the rows' situation and error. The document is built only when the rows are Pronto;
// otherwise it stays default, and gera refuses before writing.
template <class Linha, class Documento>
Montagem monta(const LinhasRelatorio<Linha> &linhas, const Documento &documento) {
  Montagem m;
  m.situacao = linhas.situacao;
  m.erro = linhas.erro;
  if (m.situacao == SituacaoRelatorio::Pronto)
    m.documento = documento(linhas.linhas);
  return m;
}

// What every report shares after its own options: the database, the target check, the rows and the PDF.
int gera(const Opcoes &opcoes, const std::function<Montagem(const QSqlDatabase &)> &montagem) {
  // Checked before the database, so an empty --pdf never opens a connection.
  if (opcoes.valor("--pdf").isEmpty())
    return destinoNaoIndicado(QStringLiteral("--pdf"));
  const QString pasta = opcoes.valor("--banco");
  const QString arquivoBanco = QDir(pasta).filePath(QString::fromLatin1(NomeArquivoBanco));
  if (!QFileInfo(arquivoBanco).isFile())
    return recusaCli(QStringLiteral("Banco de dados não encontrado: %1").arg(arquivoBanco));
  // Made absolute so the destination check and the writing both see the same path.
  const QString pdf = QFileInfo(opcoes.valor("--pdf")).absoluteFilePath();

  QTextStream out(stdout);
  QTextStream err(stderr);
  if (!BancoDoQuarela(arquivoBanco)) {
    err << QStringLiteral("A pasta %1 não contém um banco de dados do Quarela.")
               .arg(QDir::toNativeSeparators(QFileInfo(pasta).absoluteFilePath()))
        << "\n";
    return SaidaRecusa;
  }
  ConexaoCli conexao(arquivoBanco, QStringLiteral("cli-relatorio-"));
  if (!conexao.banco().isOpen()) {
    err << conexao.erro() << "\n";
    return SaidaRecusa;
  }
  // Unlike the exports, the PDF target is checked only after the connection opens, because
  // recusaDestinoRelatorio takes the database.
  if (const QString recusa = recusaDestinoRelatorio(conexao.banco(), pdf); !recusa.isEmpty()) {
    err << recusa << "\n";
    return SaidaRecusa;
  }
  const Montagem m = montagem(conexao.banco());
  // A situation that confereSituacao rejects is turned into its refusal and printed, and no PDF is
  // written.
  if (const auto situacao = confereSituacao(m.situacao, m.erro); !situacao)
    return imprimeDesfecho(situacao.recusa());
  QString erro;
  // On failure, gravaPdfRelatorio fills erro, which is shown with the native form of the path.
  if (!gravaPdfRelatorio(m.documento, pdf, &erro)) {
    err << QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(pdf), erro) << "\n";
    return SaidaRecusa;
  }
  out << QStringLiteral("Relatório gravado em %1.").arg(QDir::toNativeSeparators(pdf)) << "\n";
  return SaidaSucesso;
}

// Option names shared by several reports. Each report lists only the ones it accepts.
const QString Banco = QStringLiteral("--banco");
const QString Pdf = QStringLiteral("--pdf");
const QString InicioOpcao = QStringLiteral("--inicio");
const QString FimOpcao = QStringLiteral("--fim");
const QString EmpresaOpcao = QStringLiteral("--empresa");
const QString OrdemOpcao = QStringLiteral("--ordem");
const QString Canceladas = QStringLiteral("--canceladas");

int notas(const QStringList &argumentos) {
  // Starts as the usage status. A helper that fails replaces it with usoCli's return.
  int saida = SaidaErroUso;
  const auto opcoes = leOpcoes(argumentos, {Banco, InicioOpcao, FimOpcao, Pdf},
                               {QStringLiteral("--modelo"), EmpresaOpcao, OrdemOpcao}, {Canceladas}, &saida);
  if (!opcoes)
    return saida;
  const auto periodo = lePeriodo(*opcoes, &saida);
  // leEmpresa runs only after a valid period, so saida keeps the period's status when the period
  // fails.
  const auto empresa = periodo ? leEmpresa(*opcoes, &saida) : std::nullopt;
  if (!periodo || !empresa)
    return saida;
  FiltroNotas filtro;
  filtro.inicio = periodo->first;
  filtro.fim = periodo->second;
  filtro.empresa = *empresa;
  filtro.canceladas = opcoes->tem("--canceladas");
  // --modelo is optional; when it is absent, filtro.modelo keeps its default.
  if (opcoes->tem("--modelo")) {
    const QString modelo = opcoes->valor("--modelo");
    if (modelo != u"1" && modelo != u"2")
      return usoCli(QStringLiteral("Modelo inválido (1 ou 2): %1").arg(modelo));
    filtro.modelo = modelo.toInt();
  }
  if (opcoes->tem("--ordem")) {
    const QString ordem = opcoes->valor("--ordem");
    if (ordem != u"emissao" && ordem != u"nota")
      return usoCli(QStringLiteral("Ordem inválida (emissao ou nota): %1").arg(ordem));
    // "nota" selects OrdemNotas::Nota and "emissao" selects OrdemNotas::Emissao. Only these exact
    // lowercase words pass.
    filtro.ordem = ordem == u"nota" ? OrdemNotas::Nota : OrdemNotas::Emissao;
  }
  // filtro is captured by reference, which is valid because gera calls the lambda before notas
  // returns.
  return gera(*opcoes, [&](const QSqlDatabase &banco) {
    return monta(consultaRelatorioNotas(banco, filtro), [&](const QList<LinhaNotaRelatorio> &linhas) {
      return documentoNotas(filtro, linhas, QDate::currentDate());
    });
  });
}

int participantes(const QStringList &argumentos) {
  int saida = SaidaErroUso;
  const auto opcoes = leOpcoes(argumentos, {Banco, QStringLiteral("--municipios"), Pdf}, {}, {}, &saida);
  if (!opcoes)
    return saida;
  QList<int> municipios;
  // Takes comma-separated codes, each trimmed. Duplicates are dropped, keeping first-seen order:
  // "35, 33,35" gives [35, 33].
  for (const QString &codigo : opcoes->valor("--municipios").split(u',')) {
    const auto lido = leCodigo(codigo.trimmed());
    if (!lido)
      return usoCli(QStringLiteral("Código de município inválido: %1").arg(codigo));
    if (!municipios.contains(*lido))
      municipios.append(*lido);
  }
  return gera(*opcoes, [&](const QSqlDatabase &banco) {
    return monta(consultaRelatorioPessoas(banco, municipios), [](const QList<LinhaPessoaRelatorio> &linhas) {
      return documentoPessoas(linhas, QDate::currentDate());
    });
  });
}

int produtos(const QStringList &argumentos) {
  int saida = SaidaErroUso;
  // --empresa is required here, so leEmpresa's 0 for an absent option does not arise.
  const auto opcoes = leOpcoes(argumentos, {Banco, EmpresaOpcao, Pdf}, {OrdemOpcao}, {}, &saida);
  if (!opcoes)
    return saida;
  const auto empresa = leEmpresa(*opcoes, &saida);
  if (!empresa)
    return saida;
  // Orders by code unless --ordem descricao is given.
  OrdemProdutos ordem = OrdemProdutos::Codigo;
  if (opcoes->tem("--ordem")) {
    const QString texto = opcoes->valor("--ordem");
    if (texto != u"codigo" && texto != u"descricao")
      return usoCli(QStringLiteral("Ordem inválida (codigo ou descricao): %1").arg(texto));
    ordem = texto == u"descricao" ? OrdemProdutos::Descricao : OrdemProdutos::Codigo;
  }
  return gera(*opcoes, [&](const QSqlDatabase &banco) {
    return monta(consultaRelatorioProdutos(banco, *empresa, ordem), [](const QList<LinhaProdutoRelatorio> &linhas) {
      return documentoProdutos(linhas, QDate::currentDate());
    });
  });
}

int cupons(const QStringList &argumentos) {
  int saida = SaidaErroUso;
  const auto opcoes = leOpcoes(argumentos, {Banco, InicioOpcao, FimOpcao, Pdf}, {EmpresaOpcao}, {Canceladas}, &saida);
  if (!opcoes)
    return saida;
  const auto periodo = lePeriodo(*opcoes, &saida);
  const auto empresa = periodo ? leEmpresa(*opcoes, &saida) : std::nullopt;
  if (!periodo || !empresa)
    return saida;
  // Holds the start, the end, the company (0 when --empresa is absent) and whether --canceladas
  // was given.
  const FiltroCupons filtro{periodo->first, periodo->second, *empresa, opcoes->tem("--canceladas")};
  return gera(*opcoes, [&](const QSqlDatabase &banco) {
    return monta(consultaRelatorioCupons(banco, filtro), [&](const QList<LinhaCupomRelatorio> &linhas) {
      return documentoCupons(filtro, linhas, QDate::currentDate());
    });
  });
}

int documentos(const QStringList &argumentos) {
  int saida = SaidaErroUso;
  const auto opcoes =
      leOpcoes(argumentos, {Banco, InicioOpcao, FimOpcao, Pdf}, {EmpresaOpcao, QStringLiteral("--tipo")}, {}, &saida);
  if (!opcoes)
    return saida;
  const auto periodo = lePeriodo(*opcoes, &saida);
  const auto empresa = periodo ? leEmpresa(*opcoes, &saida) : std::nullopt;
  if (!periodo || !empresa)
    return saida;
  // Upper-cased before the check, so "rz" is accepted as "RZ". When --tipo is absent, tipo is
  // empty and is passed on empty.
  const QString tipo = opcoes->valor("--tipo").toUpper();
  static const QRegularExpression formaTipo(QStringLiteral("^[A-Z]{2}\\z"));
  // Exactly two letters A to Z, checked only when --tipo was given.
  if (opcoes->tem("--tipo") && !formaTipo.match(tipo).hasMatch())
    return usoCli(QStringLiteral("Tipo de documento inválido (duas letras, ex.: RZ): %1").arg(opcoes->valor("--tipo")));
  const FiltroDocumentos filtro{periodo->first, periodo->second, *empresa, tipo};
  return gera(*opcoes, [&](const QSqlDatabase &banco) {
    return monta(consultaRelatorioDocumentos(banco, filtro), [&](const QList<LinhaDocumentoRelatorio> &linhas) {
      return documentoDocumentos(filtro, linhas, QDate::currentDate());
    });
  });
}

} // namespace

int comandoRelatorio(const QStringList &argumentos) {
  // Maps report names to their functions; the name must match exactly.
  static const QList<QPair<QString, std::function<int(const QStringList &)>>> relatorios = {
      {QStringLiteral("notas"), notas},           {QStringLiteral("participantes"), participantes},
      {QStringLiteral("produtos"), produtos},     {QStringLiteral("cupons"), cupons},
      {QStringLiteral("documentos"), documentos},
  };
  // value(0) gives an empty name when no arguments follow.
  const QString nome = argumentos.value(0);
  for (const auto &[relatorio, executa] : relatorios)
    if (relatorio == nome)
      return executa(argumentos.mid(1));
  // No name gives the plain usage; an unknown name is quoted in the message.
  return usoCli(nome.isEmpty() ? QString() : QStringLiteral("Relatório desconhecido: %1").arg(nome));
}
