/*
 * Reads and writes companies, their printers and the printers' tax codes through QSqlQuery with
 * named placeholders. The helpers in the unnamed namespace turn empty texts, unset optionals and
 * invalid dates or times into typed nulls for binding, and turn nulls back into nullopt when
 * reading. Reads report a database error through an optional QString pointer and return what they
 * have. Saves return the error text, and deletes return a ResultadoExclusao that tells a
 * foreign-key refusal apart from other errors. gravaECFEmpresa is the only function that works
 * inside a Transacao. pesquisaEmpresas builds its SQL piece by piece and binds the collected
 * values at the end.
 */
#include "registers/Empresas.h"

#include "core/Busca.h"
#include "core/FuncoesBanco.h"
#include "core/Texto.h"
#include "core/Transacao.h"
#include "core/Validacao.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

// A null QVariant that still carries the QString type, so an empty text is stored as NULL.
QVariant textoOuNulo(const QString &texto) { return texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : texto; }

// An unset optional gives a null of type Int whatever T is; a set one gives its value.
template <class T> QVariant opcional(const std::optional<T> &valor) {
  return valor ? QVariant::fromValue(*valor) : QVariant(QMetaType(QMetaType::Int));
}

// Dates are stored as ISO text, for example "2024-03-05"; an invalid date is stored as NULL.
QVariant dataOuNula(const QDate &data) {
  return data.isValid() ? data.toString(Qt::ISODate) : QVariant(QMetaType(QMetaType::QString));
}

// For example, 9:05:03 is stored as "09:05:03"; nullopt and an invalid time are both stored as
// NULL.
QVariant horaOuNula(const std::optional<QTime> &hora) {
  return hora && hora->isValid() ? hora->toString(QStringLiteral("HH:mm:ss")) : QVariant(QMetaType(QMetaType::QString));
}

// Only NULL gives nullopt; any other value goes through toInt, so text that is not a number reads
// as 0.
std::optional<int> inteiroOpcional(const QVariant &valor) {
  if (valor.isNull())
    return std::nullopt;
  return valor.toInt();
}

// NULL and empty text give nullopt. Text not in HH:mm:ss form gives an invalid QTime, not nullopt.
std::optional<QTime> horaOpcional(const QVariant &valor) {
  if (valor.isNull() || valor.toString().isEmpty())
    return std::nullopt;
  return QTime::fromString(valor.toString(), QStringLiteral("HH:mm:ss"));
}

// erro may be null, which is the default in every reader's declaration.
void guardaErro(QString *erro, const QSqlQuery &consulta) {
  if (erro)
    *erro = consulta.lastError().text();
}

// A refusal is recognized either by the native code 787 or by the foreign-key message in the text,
// ignoring case.
bool recusaReferencia(const QSqlError &erro) {
  return erro.nativeErrorCode() == QLatin1String("787") ||
         erro.text().contains(QLatin1String("FOREIGN KEY constraint failed"), Qt::CaseInsensitive);
}

// A delete that matches no row still runs without error, so it counts as Excluido.
ResultadoExclusao executaExclusao(QSqlQuery &consulta) {
  if (consulta.exec())
    return {Exclusao::Excluido, {}};
  const QSqlError erro = consulta.lastError();
  return {recusaReferencia(erro) ? Exclusao::Recusado : Exclusao::Erro, erro.text()};
}

} // namespace

// On a failed query the list comes back empty, the same as with no companies; only erro tells the
// two apart.
QList<int> codigosEmpresas(const QSqlDatabase &banco, QString *erro) {
  QList<int> codigos;
  QSqlQuery consulta(banco);
  if (!consulta.exec(QStringLiteral("SELECT EmpresaID FROM Empresas ORDER BY EmpresaID"))) {
    guardaErro(erro, consulta);
    return codigos;
  }
  while (consulta.next())
    codigos << consulta.value(0).toInt();
  return codigos;
}

// The values are read below by position, 0 to 14, in the order of this SELECT.
std::optional<Empresa> leEmpresa(const QSqlDatabase &banco, int empresaID, QString *erro) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT EmpresaID, RazaoSocial, Fantasia, CEP, Endereco, Numero, Complemento, "
                                  "Bairro, MunicipioID, Telefone, CNPJ, InscEstadual, InscMunicipal, Logotipo, "
                                  "SimplesNacional FROM Empresas WHERE EmpresaID = :Emp"));
  consulta.bindValue(QStringLiteral(":Emp"), empresaID);
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return std::nullopt;
  }
  // A missing company gives nullopt without touching erro; a database error fills erro.
  if (!consulta.next())
    return std::nullopt;
  Empresa e;
  e.empresaID = consulta.value(0).toInt();
  e.razaoSocial = consulta.value(1).toString();
  e.fantasia = consulta.value(2).toString();
  e.cep = consulta.value(3).toString();
  e.endereco = consulta.value(4).toString();
  e.numero = inteiroOpcional(consulta.value(5));
  e.complemento = consulta.value(6).toString();
  e.bairro = consulta.value(7).toString();
  e.municipioID = consulta.value(8).toInt();
  e.telefone = consulta.value(9).toString();
  e.cnpj = consulta.value(10).toString();
  e.inscEstadual = consulta.value(11).toString();
  e.inscMunicipal = consulta.value(12).toString();
  e.logotipo = consulta.value(13).toByteArray();
  // A NULL reads as 0 and so gives false, even though the struct's default is true.
  e.simplesNacional = consulta.value(14).toInt() != 0;
  return e;
}

QString gravaEmpresa(const QSqlDatabase &banco, const Empresa &e, std::optional<int> codigoOriginal) {
  QSqlQuery consulta(banco);
  // With an original code the row is updated, and EmpresaID is set too, so the code can change.
  // Without one, a row is inserted. In both statements %1 is replaced, before prepare, by the
  // dialect's chaveOrdem expression around :RazaoSocialOrdem.
  if (codigoOriginal)
    consulta.prepare(
        QStringLiteral(
            "UPDATE Empresas SET EmpresaID = :Emp, RazaoSocial = :RazaoSocial, RazaoSocialBusca = :RazaoSocialBusca, "
            "RazaoSocialOrdem = %1, "
            "Fantasia = :Fantasia, CEP = :CEP, "
            "Endereco = :Endereco, Numero = :Numero, Complemento = :Complemento, Bairro = :Bairro, "
            "MunicipioID = :MunicipioID, Telefone = :Telefone, CNPJ = :CNPJ, InscEstadual = :InscEstadual, "
            "InscMunicipal = :InscMunicipal, Logotipo = :Logotipo, SimplesNacional = :SimplesNacional "
            "WHERE EmpresaID = :Original")
            .arg(dialeto(banco).chaveOrdem(QStringLiteral(":RazaoSocialOrdem"))));
  else
    consulta.prepare(
        QStringLiteral(
            "INSERT INTO Empresas (EmpresaID, RazaoSocial, RazaoSocialBusca, RazaoSocialOrdem, Fantasia, CEP, "
            "Endereco, "
            "Numero, Complemento, "
            "Bairro, "
            "MunicipioID, Telefone, CNPJ, InscEstadual, InscMunicipal, Logotipo, SimplesNacional) VALUES (:Emp, "
            ":RazaoSocial, :RazaoSocialBusca, %1, :Fantasia, :CEP, :Endereco, :Numero, :Complemento, "
            ":Bairro, :MunicipioID, "
            ":Telefone, :CNPJ, "
            ":InscEstadual, :InscMunicipal, :Logotipo, :SimplesNacional)")
            .arg(dialeto(banco).chaveOrdem(QStringLiteral(":RazaoSocialOrdem"))));
  consulta.bindValue(QStringLiteral(":Emp"), e.empresaID);
  consulta.bindValue(QStringLiteral(":RazaoSocial"), e.razaoSocial);
  // RazaoSocialBusca keeps the folded name that pesquisaEmpresas searches by range. Both it and
  // RazaoSocialOrdem are NULL only for a null QString; an empty name is bound as it is, not
  // through textoOuNulo.
  consulta.bindValue(QStringLiteral(":RazaoSocialBusca"),
                     e.razaoSocial.isNull() ? QVariant() : DobraBusca(e.razaoSocial));
  consulta.bindValue(QStringLiteral(":RazaoSocialOrdem"), e.razaoSocial.isNull() ? QVariant() : e.razaoSocial);
  consulta.bindValue(QStringLiteral(":Fantasia"), textoOuNulo(e.fantasia));
  consulta.bindValue(QStringLiteral(":CEP"), textoOuNulo(e.cep));
  consulta.bindValue(QStringLiteral(":Endereco"), textoOuNulo(e.endereco));
  consulta.bindValue(QStringLiteral(":Numero"), opcional(e.numero));
  consulta.bindValue(QStringLiteral(":Complemento"), textoOuNulo(e.complemento));
  consulta.bindValue(QStringLiteral(":Bairro"), textoOuNulo(e.bairro));
  // A municipality of 0 or less is stored as NULL.
  consulta.bindValue(QStringLiteral(":MunicipioID"),
                     e.municipioID > 0 ? QVariant(e.municipioID) : QVariant(QMetaType(QMetaType::Int)));
  consulta.bindValue(QStringLiteral(":Telefone"), textoOuNulo(e.telefone));
  // The CNPJ is bound as it is, without textoOuNulo.
  consulta.bindValue(QStringLiteral(":CNPJ"), e.cnpj);
  consulta.bindValue(QStringLiteral(":InscEstadual"), textoOuNulo(e.inscEstadual));
  consulta.bindValue(QStringLiteral(":InscMunicipal"), textoOuNulo(e.inscMunicipal));
  // An empty logo is stored as a NULL blob.
  consulta.bindValue(QStringLiteral(":Logotipo"),
                     e.logotipo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(e.logotipo));
  consulta.bindValue(QStringLiteral(":SimplesNacional"), e.simplesNacional ? 1 : 0);
  if (codigoOriginal)
    consulta.bindValue(QStringLiteral(":Original"), *codigoOriginal);
  if (!consulta.exec())
    return consulta.lastError().text();
  // An update that runs but changes no row means the original code is gone; the message names that
  // code.
  if (codigoOriginal && consulta.numRowsAffected() != 1)
    return QStringLiteral("A empresa %1 não está mais cadastrada.").arg(*codigoOriginal);
  return {};
}

ResultadoExclusao excluiEmpresa(const QSqlDatabase &banco, int empresaID) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("DELETE FROM Empresas WHERE EmpresaID = :Emp"));
  consulta.bindValue(QStringLiteral(":Emp"), empresaID);
  return executaExclusao(consulta);
}

bool cnpjEmpresaValido(const QString &cnpj) {
  const QString caracteres = CaracteresDocumento(cnpj);
  // When CaracteresDocumento leaves nothing, the CNPJ passes; otherwise ValidaCNPJ decides.
  return caracteres.isEmpty() || ValidaCNPJ(caracteres);
}

// For example, "  :  :  " has no digits and gives nullopt. "12: 3:45" is trimmed to 12, 3 and 45
// and gives 12:03:45. "25:00:00" gives QTime(25,0,0), which is invalid, and "12:30:  " has an
// empty part and gives an invalid QTime.
std::optional<QTime> leHoraMascara(const QString &texto) {
  if (SomenteNumeros(texto).isEmpty())
    return std::nullopt;
  const QStringList partes = texto.split(u':');
  if (partes.size() != 3)
    return QTime();
  int valores[3] = {};
  for (int i = 0; i < 3; ++i) {
    const QString parte = partes[i].trimmed();
    // Any part that is changed by SomenteNumeros, such as one with a sign or a letter, is refused.
    if (parte.isEmpty() || SomenteNumeros(parte) != parte)
      return QTime();
    valores[i] = parte.toInt();
  }
  return QTime(valores[0], valores[1], valores[2]); // invalid when out of range
}

QList<ECFEmpresa> ecfsDaEmpresa(const QSqlDatabase &banco, int empresaID, QString *erro) {
  QList<ECFEmpresa> lista;
  QSqlQuery consulta(banco);
  // The LEFT JOIN keeps printers whose ECFID has no row in ECFs; their marca and modelo then read
  // as empty strings.
  consulta.prepare(
      QStringLiteral("SELECT EE.EmpresaID, EE.ECFEmpresaID, EE.ECFID, E.Marca, E.Modelo, EE.NroSerie, EE.NroUsuario, "
                     "EE.MFAdicional, EE.VersaoSB, EE.DataSB, EE.HoraSB, EE.CROUsuario, EE.NroECFEstabelecimento, "
                     "EE.DataCadastroUsuario, EE.HoraCadastroUsuario, EE.TipoECF, EE.ModoOperacao "
                     "FROM ECFsEmpresas EE LEFT JOIN ECFs E ON E.ECFID = EE.ECFID WHERE EE.EmpresaID = :Emp "
                     "ORDER BY EE.ECFEmpresaID"));
  consulta.bindValue(QStringLiteral(":Emp"), empresaID);
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return lista;
  }
  while (consulta.next()) {
    ECFEmpresa e;
    e.empresaID = consulta.value(0).toInt();
    e.ecfEmpresaID = consulta.value(1).toInt();
    e.ecfID = consulta.value(2).toInt();
    e.marca = consulta.value(3).toString();
    e.modelo = consulta.value(4).toString();
    e.nroSerie = consulta.value(5).toString();
    e.nroUsuario = consulta.value(6).toInt();
    e.mfAdicional = consulta.value(7).toString();
    e.versaoSB = consulta.value(8).toString();
    // A NULL or malformed date gives an invalid QDate.
    e.dataSB = QDate::fromString(consulta.value(9).toString(), Qt::ISODate);
    e.horaSB = horaOpcional(consulta.value(10));
    e.croUsuario = inteiroOpcional(consulta.value(11));
    e.nroECFEstabelecimento = inteiroOpcional(consulta.value(12));
    e.dataCadastroUsuario = QDate::fromString(consulta.value(13).toString(), Qt::ISODate);
    e.horaCadastroUsuario = horaOpcional(consulta.value(14));
    e.tipoECF = consulta.value(15).toString();
    e.modoOperacao = consulta.value(16).toString();
    lista << e;
  }
  return lista;
}

ResultadoGravacaoECF gravaECFEmpresa(const QSqlDatabase &banco, const ECFEmpresa &ecf) {
  ResultadoGravacaoECF resultado;
  // Every return before the commit at the end leaves ok false, and only that commit makes the
  // changes final.
  Transacao transacao(banco);
  if (!transacao.iniciada()) {
    resultado.erro = transacao.erro();
    return resultado;
  }
  QSqlQuery consulta(banco);
  // A printer is matched by company and serial number. If several match, LIMIT 1 takes the lowest
  // number.
  consulta.prepare(QStringLiteral("SELECT ECFEmpresaID FROM ECFsEmpresas WHERE EmpresaID = :Emp AND NroSerie = :Serie "
                                  "ORDER BY ECFEmpresaID LIMIT 1"));
  consulta.bindValue(QStringLiteral(":Emp"), ecf.empresaID);
  consulta.bindValue(QStringLiteral(":Serie"), ecf.nroSerie);
  if (!consulta.exec()) {
    resultado.erro = consulta.lastError().text();
    return resultado;
  }
  if (consulta.next()) {
    resultado.ecfEmpresaID = consulta.value(0).toInt();
  } else {
    QSqlQuery inclusao(banco);
    // ProximoCodigo numbers within the company and writes its own error into resultado.erro, which
    // the sentence below extends.
    const auto proximo = ProximoCodigo(banco, QStringLiteral("ECFsEmpresas"), QStringLiteral("ECFEmpresaID"),
                                       QStringLiteral("EmpresaID"), ecf.empresaID, &resultado.erro);
    if (!proximo) {
      // The database's own text first, as it was shown before this sentence.
      resultado.erro += QStringLiteral("\nNão foi possível numerar o ECF.");
      return resultado;
    }
    // The new row holds only its keys, so that new and existing printers alike are filled in by
    // the one UPDATE below.
    inclusao.prepare(QStringLiteral("INSERT INTO ECFsEmpresas (EmpresaID, ECFEmpresaID) VALUES (:Emp, :ECF)"));
    inclusao.bindValue(QStringLiteral(":Emp"), ecf.empresaID);
    inclusao.bindValue(QStringLiteral(":ECF"), *proximo);
    if (!inclusao.exec()) {
      resultado.erro = inclusao.lastError().text();
      return resultado;
    }
    resultado.ecfEmpresaID = *proximo;
    resultado.novo = true;
  }
  QString sql = QStringLiteral(
      "UPDATE ECFsEmpresas SET ECFID = :ECFID, NroSerie = :Serie, NroUsuario = :Usuario, MFAdicional = :MF, "
      "VersaoSB = :VersaoSB, DataSB = :DataSB, CROUsuario = :CRO, NroECFEstabelecimento = :Estab, "
      "DataCadastroUsuario = :DataCad, TipoECF = :Tipo, ModoOperacao = :Modo");
  // A time is set only when given, so nullopt keeps the stored value. A given but invalid QTime
  // still goes through horaOuNula and is stored as NULL. Each placeholder is bound only when it is
  // in the text.
  if (ecf.horaSB)
    sql += QStringLiteral(", HoraSB = :HoraSB");
  if (ecf.horaCadastroUsuario)
    sql += QStringLiteral(", HoraCadastroUsuario = :HoraCad");
  sql += QStringLiteral(" WHERE EmpresaID = :Emp AND ECFEmpresaID = :ECF");
  QSqlQuery alteracao(banco);
  alteracao.prepare(sql);
  alteracao.bindValue(QStringLiteral(":ECFID"), ecf.ecfID);
  alteracao.bindValue(QStringLiteral(":Serie"), ecf.nroSerie);
  alteracao.bindValue(QStringLiteral(":Usuario"), ecf.nroUsuario);
  alteracao.bindValue(QStringLiteral(":MF"), textoOuNulo(ecf.mfAdicional));
  alteracao.bindValue(QStringLiteral(":VersaoSB"), textoOuNulo(ecf.versaoSB));
  alteracao.bindValue(QStringLiteral(":DataSB"), dataOuNula(ecf.dataSB));
  alteracao.bindValue(QStringLiteral(":CRO"), opcional(ecf.croUsuario));
  alteracao.bindValue(QStringLiteral(":Estab"), opcional(ecf.nroECFEstabelecimento));
  alteracao.bindValue(QStringLiteral(":DataCad"), dataOuNula(ecf.dataCadastroUsuario));
  alteracao.bindValue(QStringLiteral(":Tipo"), textoOuNulo(ecf.tipoECF));
  // ModoOperacao is bound as it is, not through textoOuNulo.
  alteracao.bindValue(QStringLiteral(":Modo"), ecf.modoOperacao);
  if (ecf.horaSB)
    alteracao.bindValue(QStringLiteral(":HoraSB"), horaOuNula(ecf.horaSB));
  if (ecf.horaCadastroUsuario)
    alteracao.bindValue(QStringLiteral(":HoraCad"), horaOuNula(ecf.horaCadastroUsuario));
  alteracao.bindValue(QStringLiteral(":Emp"), ecf.empresaID);
  // This is either the number found by serial or the one just inserted.
  alteracao.bindValue(QStringLiteral(":ECF"), resultado.ecfEmpresaID);
  if (!alteracao.exec()) {
    resultado.erro = alteracao.lastError().text();
    return resultado;
  }
  if (!transacao.commit()) {
    resultado.erro = transacao.erro();
    return resultado;
  }
  resultado.ok = true;
  return resultado;
}

ResultadoExclusao excluiECFEmpresa(const QSqlDatabase &banco, int empresaID, int ecfEmpresaID) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("DELETE FROM ECFsEmpresas WHERE EmpresaID = :Emp AND ECFEmpresaID = :ECF"));
  consulta.bindValue(QStringLiteral(":Emp"), empresaID);
  consulta.bindValue(QStringLiteral(":ECF"), ecfEmpresaID);
  return executaExclusao(consulta);
}

QList<TributacaoECF> tributacoesECF(const QSqlDatabase &banco, int empresaID, int ecfEmpresaID, QString *erro) {
  QList<TributacaoECF> lista;
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT Tributacao, Aliquota FROM TributacaoECFsEmpresas "
                                  "WHERE EmpresaID = :Emp AND ECFEmpresaID = :ECF ORDER BY Tributacao"));
  consulta.bindValue(QStringLiteral(":Emp"), empresaID);
  consulta.bindValue(QStringLiteral(":ECF"), ecfEmpresaID);
  if (!consulta.exec()) {
    guardaErro(erro, consulta);
    return lista;
  }
  while (consulta.next()) {
    TributacaoECF t;
    t.tributacao = consulta.value(0).toString();
    // A NULL rate stays nullopt.
    if (!consulta.value(1).isNull())
      t.aliquota = consulta.value(1).toDouble();
    lista << t;
  }
  return lista;
}

QString incluiTributacaoECF(const QSqlDatabase &banco, int empresaID, int ecfEmpresaID,
                            const TributacaoECF &tributacao) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("INSERT INTO TributacaoECFsEmpresas (EmpresaID, ECFEmpresaID, Tributacao, Aliquota) "
                                  "VALUES (:Emp, :ECF, :Tributacao, :Aliquota)"));
  consulta.bindValue(QStringLiteral(":Emp"), empresaID);
  consulta.bindValue(QStringLiteral(":ECF"), ecfEmpresaID);
  consulta.bindValue(QStringLiteral(":Tributacao"), tributacao.tributacao);
  // An unset rate is stored as a null of type Double.
  consulta.bindValue(QStringLiteral(":Aliquota"),
                     tributacao.aliquota ? QVariant(*tributacao.aliquota) : QVariant(QMetaType(QMetaType::Double)));
  return consulta.exec() ? QString() : consulta.lastError().text();
}

ResultadoExclusao excluiTributacaoECF(const QSqlDatabase &banco, int empresaID, int ecfEmpresaID,
                                      const QString &tributacao) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("DELETE FROM TributacaoECFsEmpresas "
                                  "WHERE EmpresaID = :Emp AND ECFEmpresaID = :ECF AND Tributacao = :Tributacao"));
  consulta.bindValue(QStringLiteral(":Emp"), empresaID);
  consulta.bindValue(QStringLiteral(":ECF"), ecfEmpresaID);
  consulta.bindValue(QStringLiteral(":Tributacao"), tributacao);
  return executaExclusao(consulta);
}

QStringList colunasPesquisaEmpresas() {
  // The same list decides which orders pesquisaEmpresas accepts.
  return {QStringLiteral("EmpresaID"), QStringLiteral("RazaoSocial"), QStringLiteral("Fantasia"),
          QStringLiteral("Telefone"),  QStringLiteral("Endereco"),    QStringLiteral("Bairro"),
          QStringLiteral("Cidade"),    QStringLiteral("CEP")};
}

bool pesquisaEmpresas(QSqlQuery &consulta, const FiltroEmpresas &filtro) {
  completaCopiasBusca(consulta, QStringLiteral("Empresas"));
  QString sql = QStringLiteral(
      "SELECT E.EmpresaID, E.RazaoSocial, E.Fantasia, E.Telefone, E.Endereco, E.Bairro, "
      "(M.Nome || ' - ' || M.UF) AS Cidade, E.CEP "
      "FROM Empresas E LEFT JOIN Municipios M ON E.MunicipioID = M.MunicipioID WHERE E.EmpresaID IS NOT NULL");
  // The values wait here until the whole text is prepared, because binding comes after prepare.
  QList<std::pair<QString, QVariant>> valores;
  if (filtro.codigo) {
    sql += QStringLiteral(" AND E.EmpresaID = :Codigo");
    valores.append({QStringLiteral(":Codigo"), *filtro.codigo});
  }
  const std::pair<const char *, const QString *> textos[] = {{"RazaoSocial", &filtro.razaoSocial},
                                                             {"Fantasia", &filtro.fantasia},
                                                             {"Endereco", &filtro.endereco},
                                                             {"Bairro", &filtro.bairro}};
  for (const auto &[coluna, texto] : textos) {
    if (texto->isEmpty())
      continue;
    const QString nome = QLatin1String(coluna);
    // The name is matched by a range on its folded copy, which takes two bound bounds. The other
    // texts use the dialect's case-ignoring start condition with one value.
    if (nome == u"RazaoSocial") { // by the start of the name: a range of its folded copy's index
      const FaixaBusca faixa = faixaBusca(QStringLiteral("E.RazaoSocialBusca"), nome, *texto);
      sql += QStringLiteral(" AND ") + faixa.condicao;
      valores.append({faixa.nomeInicio, faixa.inicio});
      valores.append({faixa.nomeFim, faixa.fim});
      continue;
    }
    const CondicaoBusca busca = dialeto(consulta).inicioSemCaixa(QStringLiteral("E.") + nome, nome, *texto);
    sql += QStringLiteral(" AND ") + busca.condicao;
    valores.append({busca.nome, busca.valor});
  }
  if (filtro.municipioID > 0) {
    sql += QStringLiteral(" AND E.MunicipioID = :Municipio");
    valores.append({QStringLiteral(":Municipio"), filtro.municipioID});
  }
  // Only one of the eight column names is ever put into the SQL text; any other order falls back
  // to RazaoSocial. EmpresaID breaks ties among equal names.
  QString ordem = colunasPesquisaEmpresas().contains(filtro.ordem) ? filtro.ordem : QStringLiteral("RazaoSocial");
  if (ordem == u"EmpresaID")
    sql += QStringLiteral(" ORDER BY E.EmpresaID");
  else if (ordem == u"RazaoSocial")
    sql += QStringLiteral(" ORDER BY E.RazaoSocialOrdem, E.EmpresaID");
  else
    sql += QStringLiteral(" ORDER BY %1, E.EmpresaID").arg(dialeto(consulta).ordemAlfabetica(ordem));
  // On failure the error is left in consulta.lastError() for the caller.
  if (!consulta.prepare(sql))
    return false;
  for (const auto &[nome, valor] : valores)
    consulta.bindValue(nome, valor);
  return consulta.exec();
}
