/*
 * Reads, validates, saves, deletes and searches rows of the Pessoas table through QSqlQuery,
 * turning each row into a Pessoa by column name. A save is meant to run preparaPessoa first. It
 * refuses missing required fields, normalizes the CPF or CNPJ in place through confereDocumento
 * and, for a new row, looks for the same document already stored. gravaPessoa then writes the
 * struct as it stands. pesquisaPessoas builds one SELECT joined to Municipios, adding a condition
 * for each filled filter and collecting the values so they are bound only after prepare, with an
 * ORDER BY limited to the names ordemPesquisaPessoas accepts.
 */
#include "registers/Pessoas.h"

#include "core/Busca.h"
#include "core/FuncoesBanco.h"
#include "core/Texto.h"
#include "core/Validacao.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

// Caption shared by every refusal built in this file.
const QString Atencao = QStringLiteral("Atenção");

// Empty text becomes a null of string type, so optional columns store NULL rather than an empty
// string; non-empty text passes through unchanged.
QVariant textoOuNulo(const QString &texto) { return texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : texto; }

// Reads by column name, so the column order of SELECT * does not matter. A NULL text column comes
// back as an empty QString and a NULL MunicipioID as 0, while a NULL Numero leaves the optional
// empty so it stays distinct from a stored 0.
Pessoa daLinha(const QSqlRecord &linha) {
  Pessoa p;
  p.pessoaID = linha.value(QStringLiteral("PessoaID")).toInt();
  p.nome = linha.value(QStringLiteral("Nome")).toString();
  p.fantasia = linha.value(QStringLiteral("Fantasia")).toString();
  p.cep = linha.value(QStringLiteral("CEP")).toString();
  p.endereco = linha.value(QStringLiteral("Endereco")).toString();
  const QVariant numero = linha.value(QStringLiteral("Numero"));
  if (!numero.isNull())
    p.numero = numero.toInt();
  p.complemento = linha.value(QStringLiteral("Complemento")).toString();
  p.bairro = linha.value(QStringLiteral("Bairro")).toString();
  p.municipioID = linha.value(QStringLiteral("MunicipioID")).toInt();
  p.telefone = linha.value(QStringLiteral("Telefone")).toString();
  p.cpfCnpj = linha.value(QStringLiteral("CPF_CNPJ")).toString();
  p.ie = linha.value(QStringLiteral("IE")).toString();
  return p;
}

// Builds the warning refusal for a required field: the message quotes the given display name, e.g.
// "Código" gives O Campo "Código" deve ser preenchido!, and `campo` names the control that takes
// the focus.
Recusa campoVazio(const QString &campo, const char *nome) {
  return {QStringLiteral("O Campo \"%1\" deve ser preenchido!").arg(QString::fromUtf8(nome)), Atencao, Icone::Aviso,
          Motivo::Invalido, campo};
}

} // namespace

// Returns the codes ascending; on failure the database text is written to `erro` without a null
// check, so a valid pointer is required.
std::optional<QList<int>> codigosPessoas(const QSqlDatabase &banco, QString *erro) {
  QSqlQuery consulta(banco);
  if (!consulta.exec(QStringLiteral("SELECT PessoaID FROM Pessoas ORDER BY PessoaID"))) {
    *erro = consulta.lastError().text();
    return std::nullopt;
  }
  QList<int> codigos;
  while (consulta.next())
    codigos << consulta.value(0).toInt();
  return codigos;
}

// When the query runs but finds no row the result is nullopt and `erro` is not written, so only a
// caller that cleared it beforehand can tell a missing row from a failure.
std::optional<Pessoa> lePessoa(const QSqlDatabase &banco, int codigo, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT * FROM Pessoas WHERE PessoaID = :Pessoa"));
  consulta.bindValue(QStringLiteral(":Pessoa"), codigo);
  if (!consulta.exec()) {
    *erro = consulta.lastError().text();
    return std::nullopt;
  }
  if (!consulta.next())
    return std::nullopt;
  return daLinha(consulta.record());
}

std::optional<int> proximaPessoa(const QSqlDatabase &banco, QString *erro) {
  return ProximoCodigo(banco, QStringLiteral("Pessoas"), QStringLiteral("PessoaID"), QStringLiteral("1"),
                       QStringLiteral("1"), erro);
}

// Thin wrapper exposing FormataDocumento under this file's naming.
QString formataDocumento(const QString &digitos) { return FormataDocumento(digitos); }

// A blank or whitespace-only text returns the default value, situation Vazio with an empty string,
// so the field is later stored as NULL.
DocumentoPessoa confereDocumento(const QString &texto) {
  if (texto.trimmed().isEmpty())
    return {};
  const DocumentoFiscal documento = ClassificaDocumento(texto);
  switch (documento.especie) {
  case EspecieDocumento::CPF:
    return {SituacaoDocumento::CPF, documento.formatado};
  case EspecieDocumento::CNPJ:
    return {SituacaoDocumento::CNPJ, documento.formatado};
  case EspecieDocumento::CPFIncorreto:
    return {SituacaoDocumento::CPFIncorreto, documento.caracteres};
  case EspecieDocumento::CNPJIncorreto:
    return {SituacaoDocumento::CNPJIncorreto, documento.caracteres};
  // Blank input has already returned above, so any Vazio or Outro from the classifier is reported
  // as not a document, keeping its characters for the user to correct.
  case EspecieDocumento::Vazio:
  case EspecieDocumento::Outro:
    break;
  }
  return {SituacaoDocumento::NaoEDocumento, documento.caracteres};
}

// Checks run in a fixed order and the first failure is returned, so the focus goes to the topmost
// missing field; the document is only examined once every required field is present.
Resultado<void> preparaPessoa(const QSqlDatabase &banco, Pessoa &pessoa, bool inserindo) {
  // An empty optional fails; a code of 0 is a present value and passes here.
  if (!pessoa.pessoaID)
    return campoVazio(CamposPessoa::Codigo, "Código");
  if (pessoa.nome.trimmed().isEmpty())
    return campoVazio(CamposPessoa::Nome, "Nome");
  if (pessoa.endereco.trimmed().isEmpty())
    return campoVazio(CamposPessoa::Endereco, "Endereço");
  // Same for Numero: a typed 0 passes, only an absent number is refused.
  if (!pessoa.numero)
    return campoVazio(CamposPessoa::Numero, "Número");
  if (pessoa.bairro.trimmed().isEmpty())
    return campoVazio(CamposPessoa::Bairro, "Bairro");
  // The empty field name in this refusal leaves the focus where it is.
  if (pessoa.municipioID == 0)
    return campoVazio({}, "Município");

  const DocumentoPessoa documento = confereDocumento(pessoa.cpfCnpj);
  // Written back before the situation is examined, so a refused document still leaves `pessoa`
  // holding the bare characters, and an accepted one holds the formatted text that the duplicate
  // query below compares.
  pessoa.cpfCnpj = documento.valor;
  const auto erroDocumento = [](const char *texto, Motivo motivo = Motivo::Invalido) {
    return Recusa{QString::fromUtf8(texto), Atencao, Icone::Erro, motivo, CamposPessoa::CpfCnpj};
  };
  switch (documento.situacao) {
  case SituacaoDocumento::CPFIncorreto:
    return erroDocumento("Este CPF está incorreto!");
  case SituacaoDocumento::CNPJIncorreto:
    return erroDocumento("Este CNPJ está incorreto!");
  case SituacaoDocumento::NaoEDocumento:
    return erroDocumento("O número digitado não é CNPJ nem CPF!");
  // No document is allowed, and with nothing to compare the duplicate lookup is skipped.
  case SituacaoDocumento::Vazio:
    return {};
  case SituacaoDocumento::CPF:
  case SituacaoDocumento::CNPJ:
    break;
  }
  // Only an insertion looks for the same document on another row.
  if (!inserindo)
    return {};
  QSqlQuery consulta(banco);
  // Compares the formatted value, so typed digits for a CPF are reformatted before this lookup and
  // find rows stored in that same formatted form.
  consulta.prepare(QStringLiteral("SELECT CPF_CNPJ FROM Pessoas WHERE CPF_CNPJ = :Cnpj"));
  consulta.bindValue(QStringLiteral(":Cnpj"), pessoa.cpfCnpj);
  // A failing lookup becomes a database refusal, not an accepted save.
  if (!consulta.exec())
    return Recusa::doBanco(consulta.lastError().text());
  if (consulta.next())
    return erroDocumento("CPF ou CNPJ já cadastrado anteriormente!", Motivo::Repetido);
  return {};
}

// Writes the struct as given, without preparaPessoa's checks. With `codigoOriginal` it updates the
// row of that code, PessoaID included, so a code can be renumbered; without it, it inserts.
bool gravaPessoa(const QSqlDatabase &banco, const Pessoa &pessoa, std::optional<int> codigoOriginal, QString *erro) {
  QSqlQuery consulta(banco);
  // The NomeOrdem value goes through the dialect's chaveOrdem expression, spliced in with arg
  // before prepare, while the name itself is still bound below as :NomeOrdem.
  if (codigoOriginal)
    consulta.prepare(
        QStringLiteral("UPDATE Pessoas SET PessoaID = :PessoaID, Nome = :Nome, NomeBusca = :NomeBusca, NomeOrdem = %1, "
                       "Fantasia = :Fantasia, CEP = "
                       ":CEP, "
                       "Endereco = :Endereco, Numero = :Numero, Complemento = :Complemento, Bairro = :Bairro, "
                       "MunicipioID = :MunicipioID, Telefone = :Telefone, CPF_CNPJ = :CPF_CNPJ, IE = :IE WHERE "
                       "PessoaID = :Original")
            .arg(dialeto(banco).chaveOrdem(QStringLiteral(":NomeOrdem"))));
  else
    consulta.prepare(
        QStringLiteral("INSERT INTO Pessoas (PessoaID, Nome, NomeBusca, NomeOrdem, Fantasia, CEP, Endereco, Numero, "
                       "Complemento, Bairro, MunicipioID, "
                       "Telefone, CPF_CNPJ, IE) VALUES (:PessoaID, :Nome, :NomeBusca, %1, :Fantasia, :CEP, "
                       ":Endereco, :Numero, :Complemento, "
                       ":Bairro, :MunicipioID, :Telefone, :CPF_CNPJ, :IE)")
            .arg(dialeto(banco).chaveOrdem(QStringLiteral(":NomeOrdem"))));
  // A missing code is bound as NULL, leaving acceptance to the database.
  consulta.bindValue(QStringLiteral(":PessoaID"), pessoa.pessoaID ? QVariant(*pessoa.pessoaID) : QVariant());
  consulta.bindValue(QStringLiteral(":Nome"), pessoa.nome);
  // Only a null QString gives NULL; an empty but non-null name is still folded and stored.
  consulta.bindValue(QStringLiteral(":NomeBusca"), pessoa.nome.isNull() ? QVariant() : DobraBusca(pessoa.nome));
  consulta.bindValue(QStringLiteral(":NomeOrdem"), pessoa.nome.isNull() ? QVariant() : pessoa.nome);
  consulta.bindValue(QStringLiteral(":Fantasia"), textoOuNulo(pessoa.fantasia));
  consulta.bindValue(QStringLiteral(":CEP"), textoOuNulo(pessoa.cep));
  consulta.bindValue(QStringLiteral(":Endereco"), pessoa.endereco);
  consulta.bindValue(QStringLiteral(":Numero"), pessoa.numero ? QVariant(*pessoa.numero) : QVariant());
  consulta.bindValue(QStringLiteral(":Complemento"), textoOuNulo(pessoa.complemento));
  consulta.bindValue(QStringLiteral(":Bairro"), pessoa.bairro);
  // Municipality 0 means none and is stored as NULL.
  consulta.bindValue(QStringLiteral(":MunicipioID"), pessoa.municipioID ? QVariant(pessoa.municipioID) : QVariant());
  consulta.bindValue(QStringLiteral(":Telefone"), textoOuNulo(pessoa.telefone));
  consulta.bindValue(QStringLiteral(":CPF_CNPJ"), textoOuNulo(pessoa.cpfCnpj));
  consulta.bindValue(QStringLiteral(":IE"), textoOuNulo(pessoa.ie));
  // Bound only for the UPDATE text, the only one containing :Original.
  if (codigoOriginal)
    consulta.bindValue(QStringLiteral(":Original"), *codigoOriginal);
  if (!consulta.exec()) {
    *erro = consulta.lastError().text();
    return false;
  }
  // An UPDATE that runs but matches no row means the original code is gone, so it is reported as a
  // failure naming that code instead of a silent success.
  if (codigoOriginal && consulta.numRowsAffected() == 0) {
    *erro = QStringLiteral("O participante %1 não está mais cadastrado.").arg(*codigoOriginal);
    return false;
  }
  return true;
}

// Returns true even when no row had that code; only a failing statement returns false with the
// database text in `erro`.
bool excluiPessoa(const QSqlDatabase &banco, int codigo, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("DELETE FROM Pessoas WHERE PessoaID = :Pessoa"));
  consulta.bindValue(QStringLiteral(":Pessoa"), codigo);
  if (!consulta.exec()) {
    *erro = consulta.lastError().text();
    return false;
  }
  return true;
}

// Matching ignores case but the result uses the canonical spelling, e.g. "municipioid" gives
// "P.MunicipioID" and "cidade" gives "Cidade". Cidade, Municipio and UF are result aliases and get
// no "P." prefix; any unknown name falls back to "P.Nome", so only listed columns reach the SQL.
QString ordemPesquisaPessoas(const QString &campo) {
  static const QStringList numericas = {QStringLiteral("PessoaID"), QStringLiteral("Numero"),
                                        QStringLiteral("MunicipioID")};
  static const QStringList textos = {
      QStringLiteral("Nome"),     QStringLiteral("Fantasia"),    QStringLiteral("CEP"),
      QStringLiteral("Endereco"), QStringLiteral("Complemento"), QStringLiteral("Bairro"),
      QStringLiteral("Telefone"), QStringLiteral("CPF_CNPJ"),    QStringLiteral("IE")};
  static const QStringList calculadas = {QStringLiteral("Cidade"), QStringLiteral("Municipio"), QStringLiteral("UF")};
  for (const QString &coluna : numericas)
    if (campo.compare(coluna, Qt::CaseInsensitive) == 0)
      return QStringLiteral("P.") + coluna;
  for (const QString &coluna : textos)
    if (campo.compare(coluna, Qt::CaseInsensitive) == 0)
      return QStringLiteral("P.") + coluna;
  for (const QString &coluna : calculadas)
    if (campo.compare(coluna, Qt::CaseInsensitive) == 0)
      return coluna;
  return QStringLiteral("P.Nome");
}

bool pesquisaPessoas(QSqlQuery &consulta, const FiltrosPessoas &filtros, const QString &ordem, QString *erro) {
  // Called with the table name before the search text is built.
  completaCopiasBusca(consulta, QStringLiteral("Pessoas"));
  // The LEFT JOIN keeps participants without a municipality; their Cidade, Municipio and UF come
  // back NULL.
  QString sql = QStringLiteral("SELECT P.*, (M.Nome || ' - ' || M.UF) AS Cidade, M.Nome AS Municipio, M.UF "
                               "FROM Pessoas P LEFT JOIN Municipios M ON P.MunicipioID = M.MunicipioID "
                               "WHERE P.PessoaID IS NOT NULL");
  // Placeholder and value pairs are gathered while the SQL grows, because bindValue needs a
  // prepared query and prepare needs the finished text.
  QList<std::pair<QString, QVariant>> valores;
  if (filtros.codigo) {
    sql += QStringLiteral(" AND P.PessoaID = :Codigo");
    valores.append({QStringLiteral(":Codigo"), *filtros.codigo});
  }
  // Each filter is paired with its column name, which also names its placeholders, so the loop
  // builds every condition the same way.
  const std::pair<const char *, const QString *> textos[] = {
      {"Nome", &filtros.nome},         {"CPF_CNPJ", &filtros.cpfCnpj}, {"IE", &filtros.ie},
      {"Endereco", &filtros.endereco}, {"Bairro", &filtros.bairro},    {"Fantasia", &filtros.fantasia}};
  for (const auto &[coluna, texto] : textos) {
    if (texto->isEmpty())
      continue;
    const QString nome = QString::fromLatin1(coluna);
    if (nome == u"Nome") { // by the start of the name: a range of its folded copy's index
      const FaixaBusca faixa = faixaBusca(QStringLiteral("P.NomeBusca"), nome, *texto);
      sql += QStringLiteral(" AND ") + faixa.condicao;
      valores.append({faixa.nomeInicio, faixa.inicio});
      valores.append({faixa.nomeFim, faixa.fim});
      continue;
    }
    if (nome == u"CPF_CNPJ") { // with or without its punctuation
      const CondicaoBusca busca = buscaDocumento(dialeto(consulta), QStringLiteral("P.CPF_CNPJ"), nome, *texto);
      sql += QStringLiteral(" AND ") + busca.condicao;
      valores.append({busca.nome, busca.valor});
      continue;
    }
    // The remaining text columns use the dialect's case-insensitive match on the start.
    const CondicaoBusca busca = dialeto(consulta).inicioSemCaixa(QStringLiteral("P.") + nome, nome, *texto);
    sql += QStringLiteral(" AND ") + busca.condicao;
    valores.append({busca.nome, busca.valor});
  }
  if (filtros.municipioID != 0) {
    sql += QStringLiteral(" AND P.MunicipioID = :Municipio");
    valores.append({QStringLiteral(":Municipio"), filtros.municipioID});
  }
  // The order comes from ordemPesquisaPessoas: a column of the result, never typed text.
  const QString coluna = ordemPesquisaPessoas(ordem.section(u'.', -1));
  // Numeric columns sort by their raw value, text columns through the dialect's ordemAlfabetica,
  // and the name by the stored NomeOrdem key.
  const bool numerica = coluna == u"P.PessoaID" || coluna == u"P.Numero" || coluna == u"P.MunicipioID";
  // Every order ends with P.PessoaID, so rows with equal keys still come back in a stable order.
  if (coluna == u"P.Nome")
    sql += QStringLiteral(" ORDER BY P.NomeOrdem, P.PessoaID");
  else
    sql += QStringLiteral(" ORDER BY ") + (numerica ? coluna : dialeto(consulta).ordemAlfabetica(coluna)) +
           QStringLiteral(", P.PessoaID");
  // A prepare failure is reported with the database text before any value is bound.
  if (!consulta.prepare(sql)) {
    *erro = consulta.lastError().text();
    return false;
  }
  // Binds exactly the placeholders added above, each once.
  for (const auto &[nome, valor] : valores)
    consulta.bindValue(nome, valor);
  if (!consulta.exec()) {
    *erro = consulta.lastError().text();
    return false;
  }
  return true;
}
