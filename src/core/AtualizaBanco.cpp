// The schema upgrade of older databases, step by step, one transaction a step.
#include "core/BancoDados.h"
#include "core/Busca.h"
#include "core/Dados.h"
#include "core/Dialeto.h"
#include "core/Transacao.h"
#include "ibpt/IBPT.h"
#include "ibpt/ImportaIBPT.h"

#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

struct Passo {
  int limite;             // run when the stored version is below it
  QStringList transacoes; // upgrade files, each in its own transaction
};

// The unique index of a company's product codes. Databases created from 5.2.2.0 on have it; an older one gets
// it at the first start where no company has a code twice.
const QString IndiceCodigosProduto = QStringLiteral("ProdutosCodigoUnico");

// The repeated codes as a text for the user; empty when none repeats, nullopt (text in `erro`) on a database
// error.
std::optional<QString> codigosProdutoRepetidos(const QSqlDatabase &banco, QString *erro) {
  QSqlQuery consulta(banco);
  if (!consulta.exec(QStringLiteral("SELECT EmpresaID, Codigo FROM Produtos "
                                    "WHERE Codigo IS NOT NULL AND Codigo <> '' GROUP BY EmpresaID, Codigo "
                                    "HAVING COUNT(*) > 1 ORDER BY EmpresaID, Codigo"))) {
    *erro = consulta.lastError().text();
    return std::nullopt;
  }
  QMap<int, QStringList> porEmpresa;
  while (consulta.next())
    porEmpresa[consulta.value(0).toInt()] << consulta.value(1).toString();
  if (porEmpresa.isEmpty())
    return QString();
  QString texto = QStringLiteral("Os códigos de produto a seguir estão repetidos e devem ser corrigidos:");
  for (auto it = porEmpresa.cbegin(); it != porEmpresa.cend(); ++it)
    texto += QStringLiteral("\nEmpresa %1: %2").arg(it.key()).arg(it.value().join(QStringLiteral(", ")));
  return texto;
}

const Passo passos[] = {
    {4550, {QStringLiteral("4550")}},
    {4710, {QStringLiteral("4710")}},
    {4900, {QStringLiteral("4900a"), QStringLiteral("4900b")}},
    {5210, {QStringLiteral("5210")}},
    {5220, {QStringLiteral("5220")}},
};

const QString MarcaIBPT = QStringLiteral("-- @IBPT ");

// Runs one upgrade file; its "-- @IBPT NAME" lines load the IBPT file NAME.txt at that place.
bool executaArquivo(QSqlDatabase &banco, const QString &nome, QString *erro) {
  const QString script = recursoTexto(QStringLiteral(":/dados/upgrade/%1.sql").arg(nome));
  if (script.isEmpty()) {
    *erro = QStringLiteral("Passo de atualização %1 ausente.").arg(nome);
    return false;
  }
  QString trecho;
  const auto linhas = script.split(u'\n');
  for (const QString &linha : linhas) {
    if (!linha.startsWith(MarcaIBPT)) {
      trecho += linha + u'\n';
      continue;
    }
    if (!executaScript(banco, trecho, erro))
      return false;
    trecho.clear();
    const QString arquivo = linha.mid(MarcaIBPT.size()).trimmed() + QStringLiteral(".txt");
    QFile recurso(QStringLiteral(":/dados/") + arquivo);
    if (!recurso.open(QIODevice::ReadOnly)) {
      *erro = QStringLiteral("Arquivo %1 ausente.").arg(arquivo);
      return false;
    }
    if (carregaIBPT(banco, recurso.readAll(), arquivo, erro) < 0)
      return false;
  }
  return executaScript(banco, trecho, erro);
}

// Creates the unique index of product codes when it is missing and no code repeats. While codes repeat, the
// database keeps opening as it is and the text lists them (empty otherwise); nullopt (text in `erro`) on a
// database error.
std::optional<QString> garanteCodigosUnicos(QSqlDatabase &banco, QString *erro) {
  const std::optional<bool> existe = dialeto(banco).existeIndice(banco, IndiceCodigosProduto, erro);
  if (!existe)
    return std::nullopt;
  if (*existe)
    return QString();
  const auto repetidos = codigosProdutoRepetidos(banco, erro);
  if (!repetidos || !repetidos->isEmpty())
    return repetidos;
  if (!executaScript(banco,
                     QStringLiteral("CREATE UNIQUE INDEX %1 ON Produtos (EmpresaID, Codigo) "
                                    "WHERE Codigo IS NOT NULL AND Codigo <> ''")
                         .arg(IndiceCodigosProduto),
                     erro))
    return std::nullopt;
  return QString();
}

} // namespace

Resultado<void> TdmDados::AtualizaBanco(Interlocutor &interlocutor) {
  abreQrParametros();
  if (qrParametros.record(0).value(QStringLiteral("Versao")).toString() != Versao)
    if (auto r = executaPassos(); !r)
      return r;
  QString erro;
  const auto repetidos = garanteCodigosUnicos(conPrincipal, &erro);
  if (!repetidos)
    return Recusa::doBanco(erro);
  if (!repetidos->isEmpty())
    interlocutor.informa(Aviso{*repetidos, QStringLiteral("Aviso"), Icone::Aviso});
  if (acrescentaModelosECF(conPrincipal, &erro) < 0)
    return Recusa::doBanco(erro);
  if (!garanteColunasBusca(conPrincipal, &erro))
    return Recusa::doBanco(erro);
  if (!garanteSituacaoIBPT(conPrincipal, &erro))
    return Recusa::doBanco(erro);
  return {};
}

Resultado<void> TdmDados::executaPassos() {
  qrPesqEmpresa.clear();
  for (const auto &passo : passos) {
    if (passo.limite <= VersaoBanco)
      continue;
    for (const QString &arquivo : passo.transacoes) {
      qrParametros.clear();
      QString erro;
      Transacao transacao(conPrincipal);
      const bool ok = transacao.iniciada() ? executaArquivo(conPrincipal, arquivo, &erro) && transacao.commit() : false;
      if (!ok) {
        if (erro.isEmpty())
          erro = transacao.erro();
        return Recusa::doBanco(erro);
      }
      abreQrParametros();
    }
  }
  abreQrPesqEmpresa();
  return {};
}
