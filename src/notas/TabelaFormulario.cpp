/*
 * Turns a layout table into a filled text form. leTabelaFormulario reads the table line by line.
 * Blank and "#" lines are skipped, "@" lines set the page size, title and accents, then comes the
 * exact header, then seven-column rows. leLinha and lePartes check each row's position, alignment,
 * font, condition and fields. tabelaFormulario reads each resource table once and caches it under
 * a mutex. preencheFormulario walks the rows in file order with a Contexto, reading fields from
 * the static campos table and placing text on the form. The running "seguinte" line is shared
 * across rows, so a Seguinte row lands under whatever row came before it.
 */
#include "notas/TabelaFormulario.h"

#include "core/BancoDados.h"
#include "core/Extenso.h"
#include "core/Formatacao.h"
#include "notas/ImpostosNota.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <functional>
#include <map>
#include <variant>

namespace {

using Linha = LinhaTabelaFormulario;

// What the renderer knows while it fills the form.
struct Contexto {
  // A reference, so a Contexto must not outlive the DadosFormulario it was built from. produtos is
  // computed once in preencheFormulario and shared by totalProdutos, totalNota and transparencia.
  const DadosFormulario &dados;
  Dinheiro produtos;
  // Set only while an item row group is being rendered. doItem dereferences it, which is why
  // lePartes refuses item fields outside item rows.
  const ItemNota *item = nullptr;
  const NotaFiscal &nota() const { return dados.documento.nota; }
  const FaturaNota *fatura() const { return dados.documento.fatura ? &*dados.documento.fatura : nullptr; }
};

// A field's value: empty (a null number, a missing invoice), a text, a whole number, a quantity or rate, an
// amount (a null amount prints as zero), a date or a time (an invalid one prints as nothing).
using Valor = std::variant<std::monostate, QString, qint64, double, Dinheiro, QDate, QTime>;

// Integral optionals are widened to qint64 so formata uses its whole-number branch. An
// optional<int> holding 7 becomes qint64 7, and an empty one becomes monostate, which formats as
// an empty string.
template <class T> Valor opcional(const std::optional<T> &v) {
  if (!v)
    return std::monostate();
  if constexpr (std::is_integral_v<T>)
    return qint64(*v);
  else
    return *v;
}
// Unlike opcional, this never yields monostate, so an amount field always prints a number.
Valor quantia(const std::optional<Dinheiro> &v) { return v.value_or(Dinheiro()); }

// Where a field's value comes from: the nota, one of its items, its invoice or the issuing company.
enum class Origem { Nota, Item, Fatura, Empresa };
// origem is consulted only when a table is parsed, to keep item fields inside item rows. le
// produces the value at render time.
struct Campo {
  Origem origem;
  std::function<Valor(const Contexto &)> le;
};
Campo daNota(Valor (*le)(const NotaFiscal &)) {
  return {Origem::Nota, [le](const Contexto &c) { return le(c.nota()); }};
}
// Receives the whole context and is tagged as a nota field, so it may appear in any row.
Campo calculado(Valor (*le)(const Contexto &)) { return {Origem::Nota, le}; }
// Valid only while contexto.item is set, that is inside an item row group.
Campo doItem(Valor (*le)(const ItemNota &)) {
  return {Origem::Item, [le](const Contexto &c) { return le(*c.item); }};
}
// Empty when the nota has no invoice.
Campo daFatura(Valor (*le)(const FaturaNota &)) {
  return {Origem::Fatura, [le](const Contexto &c) { return c.fatura() ? le(*c.fatura()) : Valor(); }};
}
// Takes a pointer to a QString member of EmpresaCopia and reads it from dados.empresa. The field
// is empty when no company was given.
Campo daEmpresa(QString EmpresaCopia::*membro) {
  return {Origem::Empresa,
          [membro](const Contexto &c) { return c.dados.empresa ? Valor(c.dados.empresa->*membro) : Valor(); }};
}

// Built once on first call as a function-local static. The keys are the names written between
// braces in a layout. lePartes rejects any name missing here, so the renderer's lookups by name
// always find an entry.
const QHash<QString, Campo> &campos() {
  static const QHash<QString, Campo> lista{
      {QStringLiteral("notaFiscalID"), daNota([](const NotaFiscal &n) -> Valor { return qint64(n.notaFiscalID); })},
      {QStringLiteral("naturezaOperacao"),
       calculado([](const Contexto &c) -> Valor { return c.dados.extras.naturezaOperacao; })},
      {QStringLiteral("descricaoCFOP"),
       calculado([](const Contexto &c) -> Valor { return c.dados.extras.descricaoCFOP; })},
      {QStringLiteral("cfops"),
       calculado([](const Contexto &c) -> Valor { return ListaCFOPs(c.dados.documento.itens); })},
      {QStringLiteral("iESubTrib"), daNota([](const NotaFiscal &n) -> Valor { return n.iESubTrib; })},
      {QStringLiteral("razaoSocial"), daNota([](const NotaFiscal &n) -> Valor { return n.razaoSocial; })},
      {QStringLiteral("cnpjCpf"), daNota([](const NotaFiscal &n) -> Valor { return n.cnpjCpf; })},
      {QStringLiteral("dataEmissao"), daNota([](const NotaFiscal &n) -> Valor { return n.dataEmissao; })},
      {QStringLiteral("dataSaida"), daNota([](const NotaFiscal &n) -> Valor { return n.dataSaida; })},
      {QStringLiteral("horaSaida"), daNota([](const NotaFiscal &n) -> Valor { return n.horaSaida; })},
      {QStringLiteral("logradouro"), daNota([](const NotaFiscal &n) -> Valor { return n.logradouro; })},
      {QStringLiteral("numero"), daNota([](const NotaFiscal &n) -> Valor { return opcional(n.numero); })},
      {QStringLiteral("bairro"), daNota([](const NotaFiscal &n) -> Valor { return n.bairro; })},
      {QStringLiteral("cep"), daNota([](const NotaFiscal &n) -> Valor { return n.cep; })},
      {QStringLiteral("municipio"), daNota([](const NotaFiscal &n) -> Valor { return n.municipio; })},
      {QStringLiteral("telefone"), daNota([](const NotaFiscal &n) -> Valor { return n.telefone; })},
      {QStringLiteral("uf"), daNota([](const NotaFiscal &n) -> Valor { return n.uf; })},
      {QStringLiteral("inscEstDest"), daNota([](const NotaFiscal &n) -> Valor { return n.inscEstDest; })},
      {QStringLiteral("baseICMS"), daNota([](const NotaFiscal &n) -> Valor { return quantia(n.baseICMS); })},
      {QStringLiteral("valorICMS"), daNota([](const NotaFiscal &n) -> Valor { return quantia(n.valorICMS); })},
      {QStringLiteral("baseICMSSubs"), daNota([](const NotaFiscal &n) -> Valor { return quantia(n.baseICMSSubs); })},
      {QStringLiteral("valorICMSSubs"), daNota([](const NotaFiscal &n) -> Valor { return quantia(n.valorICMSSubs); })},
      {QStringLiteral("totalProdutos"), calculado([](const Contexto &c) -> Valor { return c.produtos; })},
      {QStringLiteral("frete"), daNota([](const NotaFiscal &n) -> Valor { return quantia(n.frete); })},
      {QStringLiteral("seguro"), daNota([](const NotaFiscal &n) -> Valor { return quantia(n.seguro); })},
      {QStringLiteral("outrasDespesas"),
       daNota([](const NotaFiscal &n) -> Valor { return quantia(n.outrasDespesas); })},
      {QStringLiteral("valorIPI"), daNota([](const NotaFiscal &n) -> Valor { return quantia(n.valorIPI); })},
      {QStringLiteral("totalNota"),
       calculado([](const Contexto &c) -> Valor { return CalculaTotalNota(c.nota(), c.produtos); })},
      {QStringLiteral("nomeTransp"), daNota([](const NotaFiscal &n) -> Valor { return n.nomeTransp; })},
      {QStringLiteral("modalidadeFrete"),
       daNota([](const NotaFiscal &n) -> Valor { return opcional(n.modalidadeFrete); })},
      {QStringLiteral("placa"), daNota([](const NotaFiscal &n) -> Valor { return n.placa; })},
      {QStringLiteral("siglaPlaca"), daNota([](const NotaFiscal &n) -> Valor { return n.siglaPlaca; })},
      {QStringLiteral("cnpjTransp"), daNota([](const NotaFiscal &n) -> Valor { return n.cnpjTransp; })},
      {QStringLiteral("enderecoTransp"), daNota([](const NotaFiscal &n) -> Valor { return n.enderecoTransp; })},
      {QStringLiteral("municipioTransp"), daNota([](const NotaFiscal &n) -> Valor { return n.municipioTransp; })},
      {QStringLiteral("ufTransp"), daNota([](const NotaFiscal &n) -> Valor { return n.ufTransp; })},
      {QStringLiteral("inscEstadualTransp"), daNota([](const NotaFiscal &n) -> Valor { return n.inscEstadualTransp; })},
      {QStringLiteral("quantVolumes"), daNota([](const NotaFiscal &n) -> Valor { return opcional(n.quantVolumes); })},
      {QStringLiteral("especieVolumes"), daNota([](const NotaFiscal &n) -> Valor { return n.especieVolumes; })},
      {QStringLiteral("marcaVolumes"), daNota([](const NotaFiscal &n) -> Valor { return n.marcaVolumes; })},
      {QStringLiteral("numeracaoVolumes"), daNota([](const NotaFiscal &n) -> Valor { return n.numeracaoVolumes; })},
      {QStringLiteral("pesoBruto"), daNota([](const NotaFiscal &n) -> Valor { return opcional(n.pesoBruto); })},
      {QStringLiteral("pesoLiquido"), daNota([](const NotaFiscal &n) -> Valor { return opcional(n.pesoLiquido); })},
      {QStringLiteral("infoComplementares"), daNota([](const NotaFiscal &n) -> Valor { return n.infoComplementares; })},
      {QStringLiteral("infoFisco"), daNota([](const NotaFiscal &n) -> Valor { return n.infoFisco; })},
      {QStringLiteral("transparencia"), calculado([](const Contexto &c) -> Valor {
         // Without approximate taxes this field is empty rather than a zero line.
         return c.dados.impostos ? Valor(LinhaTransparencia(c.dados.impostos->total, c.produtos)) : Valor();
       })},
      {QStringLiteral("item.codigo"), doItem([](const ItemNota &i) -> Valor { return i.codigo; })},
      {QStringLiteral("item.descricao"), doItem([](const ItemNota &i) -> Valor { return i.descricao; })},
      {QStringLiteral("item.ncm"), doItem([](const ItemNota &i) -> Valor { return i.ncm; })},
      {QStringLiteral("item.st"), doItem([](const ItemNota &i) -> Valor { return i.st; })},
      {QStringLiteral("item.unidade"), doItem([](const ItemNota &i) -> Valor { return i.unidade; })},
      {QStringLiteral("item.quantidade"), doItem([](const ItemNota &i) -> Valor { return i.quantidade; })},
      {QStringLiteral("item.valor"), doItem([](const ItemNota &i) -> Valor { return i.valor; })},
      {QStringLiteral("item.total"), doItem([](const ItemNota &i) -> Valor { return TotalItem(i); })},
      {QStringLiteral("item.aliqICMS"), doItem([](const ItemNota &i) -> Valor { return i.aliqICMS; })},
      {QStringLiteral("item.aliqIPI"), doItem([](const ItemNota &i) -> Valor { return i.aliqIPI; })},
      {QStringLiteral("item.valorIPI"), doItem([](const ItemNota &i) -> Valor { return i.valorIPI; })},
      {QStringLiteral("fatura.emissao"), daFatura([](const FaturaNota &f) -> Valor { return f.emissao; })},
      {QStringLiteral("fatura.nfFatura"), daFatura([](const FaturaNota &f) -> Valor { return opcional(f.nfFatura); })},
      {QStringLiteral("fatura.valor"), daFatura([](const FaturaNota &f) -> Valor { return quantia(f.valor); })},
      {QStringLiteral("fatura.extenso"),
       daFatura([](const FaturaNota &f) -> Valor { return ValorPorExtenso(f.valor.value_or(Dinheiro())); })},
      {QStringLiteral("fatura.duplicata"),
       daFatura([](const FaturaNota &f) -> Valor { return opcional(f.duplicata); })},
      {QStringLiteral("fatura.vencimento"), daFatura([](const FaturaNota &f) -> Valor { return f.vencimento; })},
      {QStringLiteral("fatura.pedido"), daFatura([](const FaturaNota &f) -> Valor { return opcional(f.pedido); })},
      {QStringLiteral("fatura.condEspeciais"), daFatura([](const FaturaNota &f) -> Valor { return f.condEspeciais; })},
      {QStringLiteral("fatura.descDe"), daFatura([](const FaturaNota &f) -> Valor { return f.descDe; })},
      {QStringLiteral("fatura.pagtoAte"), daFatura([](const FaturaNota &f) -> Valor { return f.pagtoAte; })},
      {QStringLiteral("fatura.vendedor"), daFatura([](const FaturaNota &f) -> Valor { return f.vendedor; })},
      {QStringLiteral("fatura.endCobranca"), daFatura([](const FaturaNota &f) -> Valor { return f.endCobranca; })},
      {QStringLiteral("fatura.codCli"), daFatura([](const FaturaNota &f) -> Valor { return opcional(f.codCli); })},
      {QStringLiteral("empresa.razaoSocial"), daEmpresa(&EmpresaCopia::razaoSocial)},
      {QStringLiteral("empresa.telefone"), daEmpresa(&EmpresaCopia::telefone)},
      {QStringLiteral("empresa.linha1"), daEmpresa(&EmpresaCopia::linha1)},
      {QStringLiteral("empresa.linha2"), daEmpresa(&EmpresaCopia::linha2)},
      {QStringLiteral("empresa.cnpj"), daEmpresa(&EmpresaCopia::cnpj)},
      {QStringLiteral("empresa.inscEstadual"), daEmpresa(&EmpresaCopia::inscEstadual)},
  };
  return lista;
}

// The conditions a row may be printed under.
const QHash<QString, bool (*)(const DadosFormulario &)> &condicoes() {
  // The names allowed in the table's "se" column. leLinha rejects any other name, so vale's lookup
  // at render time always finds a function.
  static const QHash<QString, bool (*)(const DadosFormulario &)> lista{
      {QStringLiteral("saida"), [](const DadosFormulario &d) { return d.documento.nota.tipo == 1; }},
      {QStringLiteral("entrada"), [](const DadosFormulario &d) { return d.documento.nota.tipo != 1; }},
      {QStringLiteral("fatura"), [](const DadosFormulario &d) { return d.documento.fatura.has_value(); }},
      {QStringLiteral("st060"), [](const DadosFormulario &d) { return d.impostos && d.impostos->qtd060 > 0; }},
      {QStringLiteral("imposto"),
       [](const DadosFormulario &d) { return d.impostos && d.impostos->total > Dinheiro(); }},
  };
  return lista;
}

// A row with no condition is always printed. Otherwise the named predicate decides, looked up by
// name.
bool vale(const Linha &linha, const DadosFormulario &dados) {
  return linha.condicao.isEmpty() || condicoes()[linha.condicao](dados);
}

// Dispatches on the variant's alternative. Text ignores the mask, a whole number without a mask
// prints plainly (qint64 42 gives "42"), an invalid date or time gives "", and monostate falls
// through to "".
QString formata(const Valor &valor, const QString &mascara) {
  if (const auto *texto = std::get_if<QString>(&valor))
    return *texto;
  if (const auto *inteiro = std::get_if<qint64>(&valor))
    return mascara.isEmpty() ? QString::number(*inteiro) : FormataNumero(*inteiro, mascara);
  if (const auto *numero = std::get_if<double>(&valor))
    return FormataNumero(*numero, mascara);
  if (const auto *dinheiro = std::get_if<Dinheiro>(&valor))
    return FormataNumero(*dinheiro, mascara);
  if (const auto *data = std::get_if<QDate>(&valor))
    return data->isValid() ? FormataData(*data, mascara) : QString();
  if (const auto *hora = std::get_if<QTime>(&valor))
    return hora->isValid() ? FormataHora(*hora, mascara) : QString();
  return {};
}

// A multi-line text as the form's lines: line breaks of any system, trailing blank lines dropped.
QStringList linhasTexto(const QString &texto) {
  // CRLF is replaced before lone CR, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
  QString normalizado = texto;
  normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QStringList linhas = normalizado.split(u'\n');
  // Only trailing blanks go. "x\n\n" splits to ["x","",""] and ends as ["x"], blank lines in the
  // middle stay, and an empty text ends as an empty list.
  while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
    linhas.removeLast();
  return linhas;
}

// The row's text; `valorLinha`, when given, stands for the row's one field (a line of a multi-line text).
QString texto(const Linha &linha, const Contexto &contexto, const QString *valorLinha = nullptr) {
  // Concatenates the parts in order. When valorLinha is given it replaces every field part's
  // value, and a Linhas row has exactly one field by leLinha's check. A width cuts the value:
  // largura 3 on "ABCDE" keeps "ABC".
  QString resultado;
  for (const Linha::Parte &parte : linha.partes) {
    if (parte.campo.isEmpty()) {
      resultado += parte.literal;
      continue;
    }
    const QString valor = valorLinha ? *valorLinha : formata(campos()[parte.campo].le(contexto), parte.mascara);
    resultado += parte.largura >= 0 ? valor.left(parte.largura) : valor;
  }
  return resultado;
}

// ajusta hands the room from coluna to ate to ImpNoEspaco with left or right alignment; leLinha
// never lets "cabe" be centred.
void coloca(FormularioTexto &f, const Linha &linha, int numeroLinha, QString t) {
  if (linha.ajusta) {
    f.ImpNoEspaco(numeroLinha, linha.coluna, linha.ate, t,
                  linha.alinhamento == Linha::Alinhamento::Direita ? FormularioTexto::Alinhamento::Direita
                                                                   : FormularioTexto::Alinhamento::Esquerda);
    return;
  }
  switch (linha.alinhamento) {
  case Linha::Alinhamento::Esquerda:
    // Only left-aligned text is cut at ate. The room is ate-coluna+1 columns, converted to
    // characters of the row's font. From 10 to 19 that is 10 columns, or 20 characters for a font
    // half a column wide.
    if (linha.ate > 0)
      t.truncate((linha.ate - linha.coluna + 1) * PontosColuna / larguraCaractere(linha.fonte));
    f.ImpF(numeroLinha, linha.coluna, t, linha.fonte);
    break;
  case Linha::Alinhamento::Direita:
    // Right and centred texts are never cut here; leLinha refuses an ate for them unless "cabe" is
    // used.
    f.ImpD(numeroLinha, linha.coluna, t, linha.fonte);
    break;
  case Linha::Alinhamento::Centro:
    f.ImpC(numeroLinha, linha.coluna, t, linha.fonte);
    break;
  }
}

// "20", "20-44": the first line and the last (0 when not given).
bool leIntervalo(const QString &texto, int *primeira, int *ultima) {
  // Only digits with an optional "-digits". "20" gives 20 and 0, "20-44" gives 20 and 44. "44-20"
  // and "0" are refused by the range check below.
  static const QRegularExpression forma(QStringLiteral(R"(^(\d+)(?:-(\d+))?$)"));
  const auto achado = forma.match(texto);
  if (!achado.hasMatch())
    return false;
  *primeira = achado.captured(1).toInt();
  *ultima = achado.captured(2).isEmpty() ? 0 : achado.captured(2).toInt();
  return *primeira >= 1 && (*ultima == 0 || *ultima >= *primeira);
}

// The text column: literals and {campo}, {campo:máscara}, {campo|largura} or {campo:máscara|largura}.
QString lePartes(const QString &texto, Linha &linha) {
  // A name of letters, digits and dots, then an optional ":mask" without "|", then an optional
  // "|digits". "{item.codigo|6}" gives name item.codigo, no mask and width 6. "{notaFiscalID}"
  // gives width -1.
  static const QRegularExpression formaCampo(QStringLiteral(R"(^([A-Za-z0-9.]+)(?::([^|]*))?(?:\|(\d+))?$)"));
  qsizetype i = 0;
  // Each pass takes the literal up to the next "{" and then one field. There is no escape, so
  // braces cannot appear as literal text.
  while (i < texto.size()) {
    const qsizetype abre = texto.indexOf(u'{', i);
    const qsizetype fechaAntes = texto.indexOf(u'}', i);
    // A "}" before any "{" is an error.
    if (fechaAntes >= 0 && (abre < 0 || fechaAntes < abre))
      return QStringLiteral("\"}\" sem \"{\"");
    if (abre < 0) {
      // The rest after the last field is a literal, with width -1 like every literal part.
      linha.partes.append({texto.mid(i), {}, {}, -1});
      break;
    }
    if (abre > i)
      linha.partes.append({texto.mid(i, abre - i), {}, {}, -1});
    const qsizetype fecha = texto.indexOf(u'}', abre);
    if (fecha < 0)
      return QStringLiteral("\"{\" sem \"}\"");
    const QString especificacao = texto.mid(abre + 1, fecha - abre - 1);
    const auto achado = formaCampo.match(especificacao);
    if (!achado.hasMatch())
      return QStringLiteral("campo mal escrito: {%1}").arg(especificacao);
    const QString nome = achado.captured(1);
    const auto campo = campos().constFind(nome);
    if (campo == campos().cend())
      return QStringLiteral("campo desconhecido: %1").arg(nome);
    // doItem dereferences contexto.item, which is only set inside item rows.
    if (campo->origem == Origem::Item && linha.tipo != Linha::Tipo::Item)
      return QStringLiteral("campo do item fora de uma linha de item: %1").arg(nome);
    linha.partes.append({{}, nome, achado.captured(2), achado.captured(3).isEmpty() ? -1 : achado.captured(3).toInt()});
    i = fecha + 1;
  }
  return {};
}

// One row of the table; the reason when it is malformed.
QString leLinha(const QStringList &colunas, Linha &linha) {
  // linha
  QString posicao = colunas[0].trimmed();
  // If posicao starts with the prefix, this sets the row's type and leaves the range after the
  // prefix in posicao.
  const auto comeco = [&](QStringView prefixo, Linha::Tipo tipo) {
    if (!posicao.startsWith(prefixo))
      return false;
    linha.tipo = tipo;
    posicao = posicao.mid(prefixo.size()).trimmed();
    return true;
  };
  // A "seguinte" row takes no line number of its own; linha stays 0 and its line is decided at
  // render time.
  if (posicao == u"seguinte") {
    linha.tipo = Linha::Tipo::Seguinte;
  } else {
    // Accepts forms such as "item 20-44" or "linhas 30". repete records whether a prefix already
    // chose the type.
    const bool repete = comeco(u"item ", Linha::Tipo::Item) || comeco(u"linhas ", Linha::Tipo::Linhas);
    if (!leIntervalo(posicao, &linha.linha, &linha.ultimaLinha))
      return QStringLiteral("linha inválida: %1").arg(colunas[0]);
    // Without a prefix, a range makes a box and a single number a fixed line. "3-8" becomes Caixa
    // and "12" becomes Fixa.
    if (!repete)
      linha.tipo = linha.ultimaLinha > 0 ? Linha::Tipo::Caixa : Linha::Tipo::Fixa;
  }
  // coluna, ate
  bool ok = false;
  // coluna must be a positive integer. ate may be left empty, leaving 0, but when given it must
  // not be before coluna.
  linha.coluna = colunas[1].toInt(&ok);
  if (!ok || linha.coluna < 1)
    return QStringLiteral("coluna inválida: %1").arg(colunas[1]);
  if (!colunas[2].isEmpty()) {
    linha.ate = colunas[2].toInt(&ok);
    if (!ok || linha.ate < linha.coluna)
      return QStringLiteral("coluna final inválida: %1").arg(colunas[2]);
  }
  // alinhamento, fonte
  const QString &alinhamento = colunas[3];
  const QString &fonte = colunas[4];
  // "caixa" is allowed only on a ranged row with an ate and no font. Every other alignment refuses
  // a Caixa row, so a bare range is only for boxes.
  if (alinhamento == u"caixa") {
    if (linha.tipo != Linha::Tipo::Caixa || linha.ate == 0 || !fonte.isEmpty())
      return QStringLiteral("uma caixa vai de uma linha a outra (\"3-8\") e de uma coluna a outra, sem fonte");
  } else {
    if (linha.tipo == Linha::Tipo::Caixa)
      return QStringLiteral("linha inválida: %1").arg(colunas[0]);
    if (alinhamento == u"E")
      linha.alinhamento = Linha::Alinhamento::Esquerda;
    else if (alinhamento == u"D")
      linha.alinhamento = Linha::Alinhamento::Direita;
    else if (alinhamento == u"C")
      linha.alinhamento = Linha::Alinhamento::Centro;
    else
      return QStringLiteral("alinhamento inválido: %1").arg(alinhamento);
    if (fonte == u"N")
      linha.fonte = FonteFormulario::Normal;
    else if (fonte == u"17")
      linha.fonte = FonteFormulario::Comp17;
    else if (fonte == u"20")
      linha.fonte = FonteFormulario::Comp20;
    else if (fonte == u"cabe")
      linha.ajusta = true;
    else
      return QStringLiteral("fonte inválida: %1").arg(fonte);
    // "cabe" needs a room and a side to align to. A fixed font with an ate is allowed only on the
    // left, the one case coloca truncates.
    if (linha.ajusta && (linha.ate == 0 || linha.alinhamento == Linha::Alinhamento::Centro))
      return QStringLiteral("a fonte \"cabe\" precisa da coluna final e de alinhamento E ou D");
    if (!linha.ajusta && linha.ate > 0 && linha.alinhamento != Linha::Alinhamento::Esquerda)
      return QStringLiteral("só um texto à esquerda é cortado na coluna final");
  }
  // se
  linha.condicao = colunas[5];
  // Checked here so that vale's lookup at render time always finds the name.
  if (!linha.condicao.isEmpty() && !condicoes().contains(linha.condicao))
    return QStringLiteral("condição desconhecida: %1").arg(linha.condicao);
  // texto
  const QString erro = lePartes(colunas[6], linha);
  if (!erro.isEmpty())
    return erro;
  // Linhas rows must hold exactly one field. texto substitutes each line for every field part, and
  // preencheFormulario takes the first field part as the source text.
  if (linha.tipo == Linha::Tipo::Linhas &&
      std::count_if(linha.partes.cbegin(), linha.partes.cend(), [](const auto &p) { return !p.campo.isEmpty(); }) != 1)
    return QStringLiteral("uma linha por linha do texto pede um só campo");
  return {};
}

} // namespace

// Blank and "#" lines are skipped anywhere, and "@" definitions are accepted before or after the
// header. The first other line must be the exact header, and every line after it is a row. Errors
// are reported with the 1-based line number.
std::optional<TabelaFormulario> leTabelaFormulario(const QString &texto, QString *erro) {
  static const QString Cabecalho = QStringLiteral("linha;coluna;ate;alinhamento;fonte;se;texto");
  TabelaFormulario tabela;
  bool cabecalho = false;
  const QStringList linhas = texto.split(u'\n');
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    // Dropping a trailing CR lets files with CRLF line ends match the header and split cleanly.
    const QString linhaTexto = linhas[i].endsWith(u'\r') ? linhas[i].chopped(1) : linhas[i];
    const auto falha = [&](const QString &motivo) {
      *erro = QStringLiteral("Linha %1: %2").arg(i + 1).arg(motivo);
      return std::nullopt;
    };
    // The "#" test is on the untrimmed line, so an indented "#" line is read as a row.
    if (linhaTexto.trimmed().isEmpty() || linhaTexto.startsWith(u'#'))
      continue;
    // The name is the part before the first ";" and the value is all the rest. "@linhas;66" gives
    // 66, and "@titulo;A;B" gives the title "A;B". "@acentos" takes only "sim" or "nao"; any other
    // value is reported as an unknown definition.
    if (linhaTexto.startsWith(u'@')) {
      const QString nome = linhaTexto.section(u';', 0, 0);
      const QString valor = linhaTexto.section(u';', 1);
      bool ok = true;
      if (nome == u"@linhas")
        tabela.linhas = valor.toInt(&ok);
      else if (nome == u"@colunas")
        tabela.colunas = valor.toInt(&ok);
      else if (nome == u"@titulo")
        tabela.titulo = valor;
      else if (nome == u"@acentos" && (valor == u"sim" || valor == u"nao"))
        tabela.mantemAcentos = valor == u"sim";
      else
        return falha(QStringLiteral("definição desconhecida: %1").arg(linhaTexto));
      // ok stays true for @titulo and @acentos, so only @linhas and @colunas can fail here.
      if (!ok)
        return falha(QStringLiteral("número inválido: %1").arg(valor));
      continue;
    }
    // The header must match exactly, with no extra spaces or columns.
    if (!cabecalho) {
      if (linhaTexto != Cabecalho)
        return falha(QStringLiteral("esperado o cabeçalho \"%1\"").arg(Cabecalho));
      cabecalho = true;
      continue;
    }
    // With fewer than seven fields the row is refused. Extra fields are joined back into the text:
    // "5;10;;E;N;;a;b" splits into 8 and keeps "a;b" as the text.
    QStringList colunas = linhaTexto.split(u';');
    if (colunas.size() < 7)
      return falha(QStringLiteral("faltam colunas"));
    colunas[6] = colunas.mid(6).join(u';'); // the text may hold semicolons
    colunas.resize(7);
    LinhaTabelaFormulario linha;
    // Stored 1-based, the same numbering as the error messages.
    linha.linhaArquivo = int(i + 1);
    const QString motivo = leLinha(colunas, linha);
    if (!motivo.isEmpty())
      return falha(motivo);
    tabela.linhasTabela.append(linha);
  }
  // linhas starts at 0, so @linhas is required. colunas starts at 96, so it fails here only when
  // @colunas sets it below 1.
  if (tabela.linhas < 1 || tabela.colunas < 1 || !cabecalho) {
    *erro = QStringLiteral("Faltam @linhas, @colunas ou o cabeçalho");
    return std::nullopt;
  }
  return tabela;
}

// The mutex is held across the whole read, so two callers asking for the same new name read it
// only once. A malformed table stops the program through qFatal instead of returning.
const TabelaFormulario &tabelaFormulario(const QString &nome) {
  // A map keeps each table where it was put: the references handed out stay valid as others are read.
  static std::map<QString, TabelaFormulario> lidas;
  static QMutex trava;
  QMutexLocker bloqueio(&trava);
  const auto lida = lidas.find(nome);
  if (lida != lidas.end())
    return lida->second;
  const QString caminho = QStringLiteral(":/dados/formularios/%1.csv").arg(nome);
  QString erro;
  const auto tabela = leTabelaFormulario(recursoTexto(caminho), &erro);
  // The tables travel inside the program and are read by the tests: a bad one is a fault of the build.
  if (!tabela)
    qFatal("%s: %s", qPrintable(caminho), qPrintable(erro));
  // The parsed table is copied into the map, and the reference returned points at the map's copy.
  return lidas.emplace(nome, *tabela).first->second;
}

// The products total is computed once for the context. Rows are then placed in file order, each
// kind updating seguinte to the line after what it took.
FormularioTexto preencheFormulario(const TabelaFormulario &tabela, const DadosFormulario &dados) {
  FormularioTexto f(tabela.linhas, tabela.colunas, tabela.titulo);
  f.mantemAcentos(tabela.mantemAcentos);
  Contexto contexto{dados, AtualizaTotalProdutos(dados.documento.itens)};
  const QList<Linha> &linhas = tabela.linhasTabela;
  int seguinte = 1; // the line after the last one taken
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const Linha &linha = linhas[i];
    const auto cabeAte = [&](int numero) { return linha.ultimaLinha == 0 || numero <= linha.ultimaLinha; };
    // A row left out by its condition takes no line (an item row's condition is asked for each item).
    if (linha.tipo != Linha::Tipo::Item && !vale(linha, dados))
      continue;
    switch (linha.tipo) {
    case Linha::Tipo::Fixa:
      // A Seguinte row after this one lands on the next line.
      coloca(f, linha, linha.linha, texto(linha, contexto));
      seguinte = linha.linha + 1;
      break;
    case Linha::Tipo::Seguinte:
      coloca(f, linha, seguinte, texto(linha, contexto));
      ++seguinte;
      break;
    case Linha::Tipo::Caixa:
      f.Caixa(linha.linha, linha.coluna, linha.ultimaLinha, linha.ate, texto(linha, contexto));
      // The line after the box's last line.
      seguinte = linha.ultimaLinha + 1;
      break;
    case Linha::Tipo::Linhas: {
      // leLinha guarantees exactly one field part in a Linhas row, so this always finds one.
      const Linha::Parte &parte =
          *std::find_if(linha.partes.cbegin(), linha.partes.cend(), [](const auto &p) { return !p.campo.isEmpty(); });
      int numero = linha.linha;
      for (const QString &valor : linhasTexto(formata(campos()[parte.campo].le(contexto), parte.mascara))) {
        if (!cabeAte(numero))
          break;
        coloca(f, linha, numero++, texto(linha, contexto, &valor));
      }
      // An empty text leaves numero at the start line, so a following Seguinte row takes that
      // line.
      seguinte = numero;
      break;
    }
    case Linha::Tipo::Item: {
      // The consecutive item rows of the same start make one line per item.
      qsizetype fim = i + 1;
      while (fim < linhas.size() && linhas[fim].tipo == Linha::Tipo::Item && linhas[fim].linha == linha.linha &&
             linhas[fim].ultimaLinha == linha.ultimaLinha)
        ++fim;
      int numero = linha.linha;
      // One line per item until the range runs out. The line advances even when every row's
      // condition fails, and vale reads only dados, so each row's answer is the same for all
      // items.
      for (const ItemNota &item : dados.documento.itens) {
        if (!cabeAte(numero))
          break;
        // Points into dados.documento.itens and is cleared after the group, so item fields are
        // never read outside it.
        contexto.item = &item;
        for (qsizetype j = i; j < fim; ++j)
          if (vale(linhas[j], dados))
            coloca(f, linhas[j], numero, texto(linhas[j], contexto));
        ++numero;
      }
      contexto.item = nullptr;
      seguinte = numero;
      // The for loop's ++i then resumes at the first row after the group.
      i = fim - 1;
      break;
    }
    }
  }
  return f;
}
