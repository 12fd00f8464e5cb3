/*
 * Imports the IBPT's official per-state CSV in two stages. leArquivoIBPT decodes and checks the
 * whole file into an ArquivoIBPT without touching the database. Only then does gravaTabelaIBPT
 * empty TabelaIBPT and SituacaoIBPT and refill them inside one Transacao, committed as its last
 * step. ImportaTabelaIBPT drives this through an Interlocutor: choose the file, take the state
 * from its name, ask when it differs from the first company's, run `antes`, read, check, write and
 * report. The remaining functions read the stored situation and turn it into the texts the screens
 * show.
 */
#include "ibpt/ImportaIBPT.h"

#include "core/Dialeto.h"
#include "core/Transacao.h"
#include "core/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace {

// Used both to read the file's validity dates and to show dates in messages.
const QString FormatoData = QStringLiteral("dd/MM/yyyy");

// The fields of one line: ';'-separated, a field may be in double quotes ("" inside is one quote). nullopt for
// an unclosed quote.
std::optional<QStringList> campos(const QString &linha) {
  // A quote opens a quoted part only at a field's start; one elsewhere is kept as text. Chars
  // after a closing quote are appended, so `"ab"c` gives abc. Example: a;"b;c";"""" gives a, b;c
  // and ". An empty line gives one empty field, and a trailing ';' adds an empty last field.
  QStringList lista;
  QString atual;
  bool aspas = false;
  bool inicio = true;
  for (qsizetype i = 0; i < linha.size(); ++i) {
    const QChar c = linha[i];
    if (aspas) {
      if (c == u'"' && i + 1 < linha.size() && linha[i + 1] == u'"') {
        atual += u'"';
        ++i;
      } else if (c == u'"') {
        aspas = false;
      } else {
        atual += c;
      }
    } else if (c == u'"' && inicio) {
      aspas = true;
      inicio = false;
    } else if (c == u';') {
      lista << atual;
      atual.clear();
      inicio = true;
    } else {
      atual += c;
      inicio = false;
    }
  }
  if (aspas)
    return std::nullopt;
  lista << atual;
  return lista;
}

// A rate of the file ("13.45", "4,2", "0") in hundredths; nullopt when it is not one.
std::optional<qint64> centesimos(const QString &texto) {
  // One to three whole digits, then one or two decimals after a dot or a comma; the text is
  // trimmed first. "13.45" gives 1345, "4,2" gives 420 (the decimal padded to "20"), "100" gives
  // 10000, and "1000" or "1.234" give nullopt.
  static const QRegularExpression forma(QStringLiteral(R"(^(\d{1,3})(?:[.,](\d{1,2}))?\z)"));
  const auto casamento = forma.match(texto.trimmed());
  if (!casamento.hasMatch())
    return std::nullopt;
  QString decimais = casamento.captured(2);
  while (decimais.size() < 2)
    decimais += u'0';
  return casamento.captured(1).toLongLong() * 100 + decimais.toLongLong();
}

// The file's text: UTF-8 when it starts with the UTF-8 mark, or when it is valid UTF-8 holding bytes beyond
// ASCII (accented Windows-1252 text is practically never valid UTF-8); Windows-1252 otherwise.
QString textoArquivo(const QByteArray &conteudo) {
  // The UTF-8 mark is dropped before decoding.
  if (conteudo.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(conteudo.mid(3));
  // Pure ASCII skips the UTF-8 test and goes to Windows-1252, which reads it the same way.
  const bool soAscii = std::all_of(conteudo.begin(), conteudo.end(), [](char c) { return uchar(c) < 0x80; });
  if (!soAscii) {
    // Stateless decodes the whole array in one call, so hasError covers all of it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(conteudo);
    if (!utf8.hasError())
      return texto;
  }
  return DecodificaWindows1252(conteudo);
}

// An invalid date is stored as an empty text.
QString textoData(const QDate &data) { return data.isValid() ? data.toString(Qt::ISODate) : QString(); }

// The names of the 13 columns in order; messages take the four rates' names by the same index as
// their field (4 to 7).
const char *const NomesCampos[] = {
    "codigo",   "ex",        "tipo",           "descricao",   "nacionalfederal", "importadosfederal",
    "estadual", "municipal", "vigenciainicio", "vigenciafim", "chave",           "versao",
    "fonte"};

} // namespace

// The two letters after "TabelaIBPTax", in any case and anywhere in the name, are upper-cased and
// kept only if they are a state. "TabelaIBPTaxsp26.2.A.csv" gives SP; "TabelaIBPTaxXY.csv" gives
// empty.
QString ufArquivoIBPT(const QString &nomeArquivo) {
  static const QRegularExpression forma(QStringLiteral("TabelaIBPTax([A-Za-z]{2})"),
                                        QRegularExpression::CaseInsensitiveOption);
  const auto casamento = forma.match(nomeArquivo);
  const QString uf = casamento.hasMatch() ? casamento.captured(1).toUpper() : QString();
  return ehUF(uf) ? uf : QString();
}

// An exact, case-sensitive match against the 27 codes; an empty or lower-case code is refused.
bool ehUF(const QString &uf) {
  static const QStringList ufs = QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR "
                                                "RS SC SE SP TO")
                                     .split(u' ');
  return ufs.contains(uf);
}

// Splitting on '\n' and dropping a trailing '\r' accepts both LF and CRLF files; trailing empty
// lines are removed before the checks. The header is compared trimmed and lower-cased. Then at
// least one data line is required, and only after that is the state checked.
std::optional<ArquivoIBPT> leArquivoIBPT(const QByteArray &conteudo, const QString &uf, const QString &nomeArquivo,
                                         QString *erro) {
  const QString texto = textoArquivo(conteudo);
  QStringList linhas = texto.split(u'\n');
  for (QString &linha : linhas)
    if (linha.endsWith(u'\r'))
      linha.chop(1);
  while (!linhas.isEmpty() && linhas.last().isEmpty())
    linhas.removeLast();
  if (linhas.isEmpty() || linhas.first().trimmed().toLower() != QLatin1String(CabecalhoIBPT)) {
    *erro = QStringLiteral("O arquivo %1 não é uma tabela do IBPT no formato oficial: a primeira linha deve ser\n%2")
                .arg(nomeArquivo, QLatin1String(CabecalhoIBPT));
    return std::nullopt;
  }
  if (linhas.size() == 1) {
    *erro = QStringLiteral("O arquivo %1 não contém nenhuma linha de alíquotas.").arg(nomeArquivo);
    return std::nullopt;
  }
  if (!ehUF(uf)) {
    *erro = QStringLiteral("Estado da tabela do IBPT inválido: %1").arg(uf);
    return std::nullopt;
  }
  static const QRegularExpression formaCodigo(QStringLiteral(R"(^\d{1,9}\z)"));
  static const QRegularExpression formaEx(QStringLiteral(R"(^\d{0,2}\z)"));
  // The rates of each key already read (code, ex, kind) and the line that gave them: a key may repeat only with the
  // same rates.
  struct Anterior {
    qsizetype linha;
    std::array<qint64, 4> aliquotas;
  };
  QHash<QString, Anterior> anteriores;
  ArquivoIBPT arquivo;
  arquivo.situacao.uf = uf;
  arquivo.linhas.reserve(linhas.size() - 1);
  for (qsizetype i = 1; i < linhas.size(); ++i) {
    const auto falha = [&](const QString &motivo) {
      *erro = QStringLiteral("Linha %1 do arquivo %2 inválida (%3):\n%4")
                  .arg(i + 1)
                  .arg(nomeArquivo, motivo, linhas[i].left(120));
      return std::nullopt;
    };
    const auto lidos = campos(linhas[i]);
    // Exactly 13 fields; a field missing or extra, or an unclosed quote, fails here.
    if (!lidos || lidos->size() != 13)
      return falha(QStringLiteral("são esperados 13 campos separados por \";\""));
    const QStringList &c = *lidos;
    LinhaIBPT linha;
    linha.codigo = c[0].trimmed();
    // The code is 1 to 9 digits and ex 0 to 2 digits, so an empty ex is accepted.
    if (!formaCodigo.match(linha.codigo).hasMatch())
      return falha(QStringLiteral("código"));
    linha.ex = c[1].trimmed();
    if (!formaEx.match(linha.ex).hasMatch())
      return falha(QStringLiteral("ex"));
    const QString tipo = c[2].trimmed();
    if (tipo != u"0" && tipo != u"1" && tipo != u"2")
      return falha(QStringLiteral("tipo"));
    linha.tabela = tipo.toInt();
    std::array<qint64, 4> aliquotas;
    // Fields 4 to 7 are the federal rate for national goods, the federal rate for imported goods,
    // the state rate and the municipal rate. Each must be at most 10000 hundredths (100%); their
    // sum is not limited.
    for (int k = 0; k < 4; ++k) {
      const auto aliquota = centesimos(c[4 + k]);
      if (!aliquota)
        return falha(QLatin1String(NomesCampos[4 + k]));
      if (*aliquota > 10000)
        return falha(QStringLiteral("%1 acima de 100%").arg(QLatin1String(NomesCampos[4 + k])));
      aliquotas[k] = *aliquota;
    }
    // A key seen before with the same four rates passes and is kept again as a row of its own;
    // with other rates the load stops, naming the earlier line.
    const QString chave = linha.codigo + u'|' + linha.ex + u'|' + tipo;
    const auto anterior = anteriores.constFind(chave);
    if (anterior == anteriores.cend())
      anteriores.insert(chave, {i + 1, aliquotas});
    else if (anterior->aliquotas != aliquotas)
      return falha(QStringLiteral("código repetido da linha %1 com outras alíquotas").arg(anterior->linha));
    // The stored rates add the state and municipal shares to each federal one. With 13.45, 15.45,
    // 18 and 0, aliqNac is 1345+1800+0 = 3145 and aliqImp is 1545+1800 = 3345.
    linha.aliqNacCentesimos = aliquotas[0] + aliquotas[2] + aliquotas[3];
    linha.aliqImpCentesimos = aliquotas[1] + aliquotas[2] + aliquotas[3];
    const QDate inicio = QDate::fromString(c[8].trimmed(), FormatoData);
    const QDate fim = QDate::fromString(c[9].trimmed(), FormatoData);
    // Both dates must be dd/MM/yyyy; an end equal to the start is accepted.
    if (!inicio.isValid() || !fim.isValid() || fim < inicio)
      return falha(QStringLiteral("vigência"));
    // One to 20 characters, the same limit SituacaoIBPT's CHECK sets on Versao.
    const QString versao = c[11].trimmed();
    if (versao.isEmpty() || versao.size() > 20)
      return falha(QStringLiteral("versão"));
    // The first data line sets the file's validity and version; chave and fonte come only from it
    // and are cut to their CHECK lengths. Every later line must repeat the same dates and version
    // exactly.
    if (i == 1) {
      arquivo.situacao.vigenciaInicio = inicio;
      arquivo.situacao.vigenciaFim = fim;
      arquivo.situacao.versao = versao;
      arquivo.situacao.chave = c[10].trimmed().left(50);
      arquivo.situacao.fonte = c[12].trimmed().left(100);
    } else if (inicio != arquivo.situacao.vigenciaInicio || fim != arquivo.situacao.vigenciaFim ||
               versao != arquivo.situacao.versao) {
      return falha(QStringLiteral("versão ou vigência diferente da primeira linha"));
    }
    arquivo.linhas << linha;
  }
  arquivo.situacao.arquivo = nomeArquivo;
  // The count includes the rows of repeated keys.
  arquivo.situacao.linhas = int(arquivo.linhas.size());
  return arquivo;
}

// Creates SituacaoIBPT only when absent; the date CHECKs come from the database's dialect.
bool garanteSituacaoIBPT(QSqlDatabase &banco, QString *erro) {
  QSqlQuery consulta(banco);
  const Dialeto &motor = dialeto(banco);
  if (!consulta.exec(
          QStringLiteral("CREATE TABLE IF NOT EXISTS SituacaoIBPT ("
                         "UF TEXT CHECK (length(UF) <= 2), Versao TEXT CHECK (length(Versao) <= 20), "
                         "VigenciaInicio TEXT CHECK (%1), VigenciaFim TEXT CHECK (%2), "
                         "Chave TEXT CHECK (length(Chave) <= 50), Fonte TEXT CHECK (length(Fonte) <= 100), "
                         "Arquivo TEXT CHECK (length(Arquivo) <= 255), Importada TEXT, Linhas INTEGER)")
              .arg(motor.dataIso(QStringLiteral("VigenciaInicio")), motor.dataIso(QStringLiteral("VigenciaFim"))))) {
    *erro = consulta.lastError().text();
    return false;
  }
  return true;
}

// Each step from here to the commit returns on its first failure with `erro` set, so the commit
// runs only after every row and the situation row are written.
bool gravaTabelaIBPT(QSqlDatabase &banco, const ArquivoIBPT &arquivo, const QDateTime &agora, QString *erro) {
  Transacao transacao(banco);
  if (!transacao.iniciada()) {
    *erro = transacao.erro();
    return false;
  }
  if (!garanteSituacaoIBPT(banco, erro))
    return false;
  QSqlQuery consulta(banco);
  // Both tables are emptied, so the table holds only this file's rows and the situation stays a
  // single row, the one leSituacaoIBPT reads.
  if (!consulta.exec(QStringLiteral("DELETE FROM TabelaIBPT")) || !consulta.exec(QStringLiteral("DELETE FROM "
                                                                                                "SituacaoIBPT"))) {
    *erro = consulta.lastError().text();
    return false;
  }
  QSqlQuery insere(banco);
  if (!insere.prepare(QStringLiteral("INSERT INTO TabelaIBPT (Codigo, EX, tabela, aliqNac, aliqImp) "
                                     "VALUES (?, ?, ?, ?, ?)"))) {
    *erro = insere.lastError().text();
    return false;
  }
  const QVariant nulo(QMetaType(QMetaType::QString));
  for (const LinhaIBPT &linha : arquivo.linhas) {
    insere.bindValue(0, linha.codigo);
    // An empty ex is stored as a null string, as carregaIBPT stores NULL.
    insere.bindValue(1, linha.ex.isEmpty() ? nulo : QVariant(linha.ex));
    insere.bindValue(2, linha.tabela);
    // Hundredths back to a percentage: 3145 becomes 31.45.
    insere.bindValue(3, double(linha.aliqNacCentesimos) / 100.0);
    insere.bindValue(4, double(linha.aliqImpCentesimos) / 100.0);
    if (!insere.exec()) {
      *erro = insere.lastError().text();
      return false;
    }
  }
  const SituacaoIBPT &s = arquivo.situacao;
  QSqlQuery situacao(banco);
  situacao.prepare(QStringLiteral("INSERT INTO SituacaoIBPT (UF, Versao, VigenciaInicio, VigenciaFim, Chave, Fonte, "
                                  "Arquivo, Importada, Linhas) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  situacao.addBindValue(s.uf);
  situacao.addBindValue(s.versao);
  situacao.addBindValue(textoData(s.vigenciaInicio));
  situacao.addBindValue(textoData(s.vigenciaFim));
  situacao.addBindValue(s.chave);
  situacao.addBindValue(s.fonte);
  situacao.addBindValue(s.arquivo.left(255));
  // Written in the same format leSituacaoIBPT parses back.
  situacao.addBindValue(agora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  situacao.addBindValue(int(arquivo.linhas.size()));
  if (!situacao.exec()) {
    *erro = situacao.lastError().text();
    return false;
  }
  if (!transacao.commit()) {
    *erro = transacao.erro();
    return false;
  }
  return true;
}

// nullopt both on a failed query (only then is `erro` set, and only if given) and when the table
// has no row. Before the first import the table may not exist, which comes out as a failed query.
std::optional<SituacaoIBPT> leSituacaoIBPT(const QSqlDatabase &banco, QString *erro) {
  QSqlQuery consulta(banco);
  if (!consulta.exec(QStringLiteral("SELECT UF, Versao, VigenciaInicio, VigenciaFim, Chave, Fonte, Arquivo, "
                                    "Importada, Linhas FROM SituacaoIBPT LIMIT 1"))) {
    if (erro)
      *erro = consulta.lastError().text();
    return std::nullopt;
  }
  if (!consulta.next())
    return std::nullopt;
  SituacaoIBPT s;
  s.uf = consulta.value(0).toString();
  s.versao = consulta.value(1).toString();
  s.vigenciaInicio = QDate::fromString(consulta.value(2).toString(), Qt::ISODate);
  s.vigenciaFim = QDate::fromString(consulta.value(3).toString(), Qt::ISODate);
  s.chave = consulta.value(4).toString();
  s.fonte = consulta.value(5).toString();
  s.arquivo = consulta.value(6).toString();
  s.importada = QDateTime::fromString(consulta.value(7).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  s.linhas = consulta.value(8).toInt();
  return s;
}

// The state of the company with the lowest EmpresaID, through its município. A company without
// one, no company at all or a failed query all give an empty text, which skips the state question.
QString ufPrimeiraEmpresa(const QSqlDatabase &banco) {
  QSqlQuery consulta(banco);
  consulta.exec(QStringLiteral("SELECT M.UF FROM Empresas E LEFT JOIN Municipios M ON M.MunicipioID = E.MunicipioID "
                               "ORDER BY E.EmpresaID LIMIT 1"));
  return consulta.next() ? consulta.value(0).toString() : QString();
}

// The warning starts the day after the end of validity: with an end of 31/03, none on 31/03 and
// one from 01/04. No situation or an invalid end gives no warning.
QString avisoVencimentoIBPT(const std::optional<SituacaoIBPT> &situacao, const QDate &hoje) {
  if (!situacao || !situacao->vigenciaFim.isValid() || situacao->vigenciaFim >= hoje)
    return {};
  return QStringLiteral("A tabela do IBPT (%1, versão %2) venceu em %3.\nImporte a tabela atual em Ferramentas → "
                        "Importar tabela IBPT para que os tributos aproximados das notas estejam corretos.")
      .arg(situacao->uf, situacao->versao, situacao->vigenciaFim.toString(FormatoData));
}

// A failed query also gives 0.
int linhasTabelaIBPT(const QSqlDatabase &banco) {
  QSqlQuery consulta(banco);
  return consulta.exec(QStringLiteral("SELECT COUNT(*) FROM TabelaIBPT")) && consulta.next() ? consulta.value(0).toInt()
                                                                                             : 0;
}

// Rows without a situation row are taken as the table that comes with the program; the word
// "alíquota" is singular only for exactly one row.
QString descricaoSituacaoIBPT(const std::optional<SituacaoIBPT> &situacao, const QDate &hoje, int linhas) {
  if (!situacao && linhas == 0)
    return QStringLiteral("Tabela do IBPT: vazia, as notas saem sem os tributos aproximados. Importe a tabela "
                          "oficial do estado (o arquivo TabelaIBPTax….csv publicado pelo IBPT) em Ferramentas → "
                          "Importar tabela IBPT.");
  if (!situacao)
    return QStringLiteral("Tabela do IBPT: a que acompanha o programa (%1 %2, sem vigência informada).")
        .arg(linhas)
        .arg(linhas == 1 ? QStringLiteral("alíquota") : QStringLiteral("alíquotas"));
  QString texto = QStringLiteral("Tabela do IBPT: %1, versão %2, vigente de %3 a %4")
                      .arg(situacao->uf, situacao->versao, situacao->vigenciaInicio.toString(FormatoData),
                           situacao->vigenciaFim.toString(FormatoData));
  // "VENCIDA" from the day after the end, as in avisoVencimentoIBPT.
  if (situacao->vigenciaFim.isValid() && situacao->vigenciaFim < hoje)
    texto += QStringLiteral(" (VENCIDA)");
  return texto + u'.';
}

// Returns true only when the table was written. Each refusal or failure returns false after its
// message, and every message after the read says the table was not changed.
bool ImportaTabelaIBPT(QSqlDatabase &banco, Interlocutor &interlocutor, const QString &pastaInicial,
                       const std::function<void()> &antes) {
  const QString titulo = QStringLiteral("Importar tabela IBPT");
  const QString caminho =
      interlocutor.escolheArquivo({TipoEscolha::AbrirArquivo, QStringLiteral("Selecione a tabela do IBPT"),
                                   pastaInicial, QStringLiteral("Tabela do IBPT (*.csv)")});
  if (caminho.isEmpty())
    return false;
  const QString nome = QFileInfo(caminho).fileName();
  // The state is taken from the file's name before anything is read, so a renamed file is refused
  // unread.
  const QString uf = ufArquivoIBPT(nome);
  if (uf.isEmpty()) {
    interlocutor.informa(
        Aviso{QStringLiteral("O nome do arquivo %1 não indica o estado da tabela.\nUse o arquivo publicado pelo IBPT "
                             "sem renomeá-lo (por exemplo, TabelaIBPTaxSP26.2.A.csv).")
                  .arg(nome),
              titulo, Icone::Aviso});
    return false;
  }
  const QString ufEmpresa = ufPrimeiraEmpresa(banco);
  // Asked only when the first company's state is known and differs; the default button is Não.
  if (!ufEmpresa.isEmpty() && ufEmpresa != uf &&
      interlocutor.pergunta(
          {QStringLiteral("A tabela escolhida é do estado %1, mas a empresa principal é de %2.\nA tabela do "
                          "IBPT guarda as alíquotas de um só estado. Deseja importá-la assim mesmo?")
               .arg(uf, ufEmpresa),
           titulo, Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao}) != BotaoSim)
    return false;
  // `antes` runs only after every question is answered and before the file is read.
  if (antes)
    antes();
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly)) {
    interlocutor.informa(Aviso{QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(nome, arquivo.errorString()),
                               titulo, Icone::Erro});
    return false;
  }
  QString erro;
  // The whole file is read into memory and checked before any write.
  const auto tabela = leArquivoIBPT(arquivo.readAll(), uf, nome, &erro);
  if (!tabela) {
    interlocutor.informa(Aviso{erro + QStringLiteral("\n\nA tabela do IBPT não foi alterada."), titulo, Icone::Erro});
    return false;
  }
  if (!gravaTabelaIBPT(banco, *tabela, QDateTime::currentDateTime(), &erro)) {
    interlocutor.informa(Aviso{erro + QStringLiteral("\n\nA tabela do IBPT não foi alterada."), titulo, Icone::Erro});
    return false;
  }
  // The count includes the rows of repeated keys.
  interlocutor.informa(
      Aviso{QStringLiteral("Tabela do IBPT importada: %1 linhas do estado %2, versão %3, vigente de %4 a %5.")
                .arg(tabela->linhas.size())
                .arg(uf, tabela->situacao.versao, tabela->situacao.vigenciaInicio.toString(FormatoData),
                     tabela->situacao.vigenciaFim.toString(FormatoData)),
            titulo, Icone::Informacao});
  return true;
}
