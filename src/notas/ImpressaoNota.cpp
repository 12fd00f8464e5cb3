#include "notas/ImpressaoNota.h"

#include "core/Dialeto.h"
#include "core/Extenso.h"
#include "core/Formatacao.h"
#include "notas/ImpostosNota.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

const QString MascaraMoeda = QStringLiteral("###,###,###,###0.00");
const QString MascaraUnitario = QStringLiteral("###,###,###,###0.0000");
const QString MascaraFatura = QStringLiteral("###,###,###0.00");
const QString MascaraNumeroNota = QStringLiteral("000000");
const QString MascaraAliquota = QStringLiteral("0.00%");

QString moeda(const std::optional<Dinheiro> &valor) { return FormataNumero(valor.value_or(Dinheiro()), MascaraMoeda); }
QString numero(const std::optional<int> &valor) { return valor ? QString::number(*valor) : QString(); }
QString numero(const std::optional<qint64> &valor) { return valor ? QString::number(*valor) : QString(); }
QString simples(const std::optional<double> &valor) { return valor ? FormataNumero(*valor, u"0.####") : QString(); }
QString data(const QDate &d, QStringView mascara) { return d.isValid() ? FormataData(d, mascara) : QString(); }

QStringList linhasTexto(const QString &texto) {
  QString normalizado = texto;
  normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QStringList linhas = normalizado.split(u'\n');
  while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
    linhas.removeLast();
  return linhas;
}

} // namespace

QString ListaCFOPs(const QList<ItemNota> &itens) {
  QStringList cfops;
  for (const ItemNota &item : itens)
    if (!item.cfop.isEmpty() && !cfops.contains(item.cfop))
      cfops << item.cfop;
  std::sort(cfops.begin(), cfops.end());
  return cfops.join(u'/');
}

double AliquotaIBPT(const QSqlDatabase &banco, const QString &ncm, int origem) {
  if (ncm.isEmpty())
    return 0;
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral("SELECT Codigo, aliqNac, aliqImp FROM TabelaIBPT WHERE tabela = 0 AND Codigo = :ncm "
                                  "ORDER BY EX IS NOT NULL, %1 LIMIT 1")
                       .arg(dialeto(banco).ordemInsercao()));
  consulta.bindValue(QStringLiteral(":ncm"), ncm);
  if (!consulta.exec() || !consulta.next())
    return 0;
  const bool nacional = origem == 0 || origem == 3 || origem == 4 || origem == 5;
  return consulta.value(nacional ? 1 : 2).toDouble();
}

std::optional<ImpostosAproximados> CalculaImpostosAproximados(const QList<ItemNota> &itens,
                                                              const std::optional<Dinheiro> &desconto,
                                                              const FonteAliquotaIBPT &aliquota, QString *erro) {
  ImpostosAproximados resultado;
  const Dinheiro totalProdutos = TotalProdutos(itens).value_or(Dinheiro());
  const Dinheiro valorDesconto = desconto.value_or(Dinheiro());
  Dinheiro restante = valorDesconto;
  for (qsizetype i = 0; i < itens.size(); ++i) {
    const ItemNota &item = itens[i];
    const Dinheiro total = TotalItem(item);
    ImpostoAproximadoItem calculo;
    if (restante > Dinheiro() && i == itens.size() - 1) {
      calculo.parcelaDesconto = restante;
      restante = Dinheiro();
    } else if (restante > Dinheiro()) {
      // total × (discount / products), to the cent; without products value there is no proportion to take.
      if (totalProdutos > Dinheiro())
        calculo.parcelaDesconto = Dinheiro::deCentavos(
            divideArredondando(__int128(total.bruto()) * valorDesconto.bruto(), __int128(totalProdutos.bruto()) * 100,
                               Arredondamento::MeioParaPar));
      restante -= calculo.parcelaDesconto;
    }
    const QChar primeiro = item.st.isEmpty() ? QChar() : item.st.front();
    if (!primeiro.isDigit() || primeiro.unicode() > u'9') {
      *erro = QStringLiteral("A situação tributária \"%1\" do item %2 não começa com um número; a nota não foi "
                             "impressa.")
                  .arg(item.st)
                  .arg(item.sequencia);
      return std::nullopt;
    }
    const int origem = primeiro.unicode() - u'0';
    calculo.aliqIBPT = aliquota(
        item.ncm.isEmpty() ? QString() : QString(item.ncm).remove(QRegularExpression(QStringLiteral("\\D"))), origem);
    if (calculo.aliqIBPT > 0) {
      const auto taxa = Decimal::deDouble(calculo.aliqIBPT);
      calculo.imposto =
          taxa ? (total - calculo.parcelaDesconto).percentual(*taxa, 2, Arredondamento::MeioParaPar) : Dinheiro();
    }
    resultado.total += calculo.imposto;
    if (item.st == u"060")
      ++resultado.qtd060;
    resultado.itens << calculo;
  }
  return resultado;
}

void aplicaImpostosAproximados(QList<ItemNota> &itens, const ImpostosAproximados &impostos) {
  for (qsizetype i = 0; i < itens.size() && i < impostos.itens.size(); ++i) {
    itens[i].aliqIBPT = impostos.itens[i].aliqIBPT;
    itens[i].imposto = impostos.itens[i].imposto;
  }
}

QString LinhaTransparencia(Dinheiro totalImposto, Dinheiro valorProdutos) {
  QString percentual = QStringLiteral("0,00");
  if (valorProdutos > Dinheiro()) {
    // total / products × 100 with two decimals, rounded half away from zero as the mask does.
    const qint64 centesimos = divideArredondando(__int128(totalImposto.bruto()) * 10000, valorProdutos.bruto(),
                                                 Arredondamento::MeioAfastandoDoZero);
    percentual = FormataNumero(Decimal{centesimos, 2}, u"0.00");
  }
  return QStringLiteral("Valor aproximado tributos ") + FormataNumero(totalImposto, u"R$###,###,###,###0.00") +
         QStringLiteral(" (") + percentual + QStringLiteral("%) Fonte: IBPT");
}

FormularioTexto LayoutA(const DocumentoNota &documento, const ExtrasImpressao &extras,
                        const ImpostosAproximados &impostos) {
  const NotaFiscal &n = documento.nota;
  FormularioTexto f(LinhasLayoutA, 96, TituloImpressaoNota);
  f.Imp(4, n.tipo == 1 ? 68 : 76, QStringLiteral("XX"));
  f.ImpD(4, 95, FormataNumero(n.notaFiscalID, MascaraNumeroNota));
  f.Imp(9, 2, extras.naturezaOperacao);
  f.Imp(9, 33, ListaCFOPs(documento.itens));
  f.Imp(9, 40, n.iESubTrib);
  f.Imp(12, 2, n.razaoSocial);
  f.Imp(12, 67, n.cnpjCpf);
  f.Imp(12, 88, data(n.dataEmissao, u"dd/MM/yy"));
  f.Imp(14, 2, n.logradouro + QStringLiteral(", ") + numero(n.numero));
  f.Imp(14, 58, n.bairro);
  f.Imp(14, 76, n.cep);
  f.Imp(14, 88, data(n.dataSaida, u"dd/MM/yy"));
  f.Imp(16, 2, n.municipio);
  f.Imp(16, 38, n.telefone);
  f.Imp(16, 60, n.uf);
  f.Imp(16, 69, n.inscEstDest);
  f.Imp(16, 88, n.horaSaida.isValid() ? FormataHora(n.horaSaida, u"HH:mm") : QString());

  // Each field of an item keeps to its room, with a blank column before the next one: a longer value is
  // compressed.
  const auto direita = FormularioTexto::Alinhamento::Direita;
  int linha = 20;
  for (const ItemNota &item : documento.itens) {
    f.ImpNoEspaco(linha, 1, 5, item.codigo, direita);
    f.ImpNoEspaco(linha, 7, 52, item.descricao);
    f.ImpNoEspaco(linha, 54, 55, item.st);
    f.ImpNoEspaco(linha, 57, 61, item.unidade);
    f.ImpNoEspaco(linha, 63, 68, FormataNumero(item.quantidade, u"0.00"), direita);
    f.ImpNoEspaco(linha, 70, 78, FormataNumero(item.valor, MascaraUnitario), direita);
    f.ImpNoEspaco(linha, 80, 92, FormataNumero(TotalItem(item), MascaraMoeda), direita);
    f.ImpD(linha, 97, FormataNumero(item.aliqICMS, MascaraAliquota), FonteFormulario::Comp20);
    ++linha;
  }

  const Dinheiro produtos = AtualizaTotalProdutos(documento.itens);
  f.ImpD(39, 18, moeda(n.baseICMS));
  f.ImpD(39, 38, moeda(n.valorICMS));
  f.ImpD(39, 58, moeda(n.baseICMSSubs));
  f.ImpD(39, 75, moeda(n.valorICMSSubs));
  f.ImpD(39, 95, moeda(produtos));
  f.ImpD(41, 18, moeda(n.frete));
  f.ImpD(41, 38, moeda(n.seguro));
  f.ImpD(41, 58, moeda(n.outrasDespesas));
  f.ImpD(41, 75, moeda(n.valorIPI));
  f.ImpD(41, 95, moeda(CalculaTotalNota(n, produtos)));

  f.Imp(44, 2, n.nomeTransp);
  f.Imp(44, 53, numero(n.modalidadeFrete));
  f.Imp(44, 58, n.placa);
  f.Imp(44, 75, n.siglaPlaca);
  f.Imp(44, 80, n.cnpjTransp);
  f.Imp(46, 2, n.enderecoTransp);
  f.Imp(46, 42, n.municipioTransp);
  f.Imp(46, 75, n.ufTransp);
  f.Imp(46, 80, n.inscEstadualTransp);
  f.ImpC(47, 10, numero(n.quantVolumes));
  f.Imp(47, 22, n.especieVolumes);
  f.Imp(47, 42, n.marcaVolumes);
  f.Imp(47, 60, n.numeracaoVolumes);
  f.ImpD(47, 81, simples(n.pesoBruto));
  f.ImpD(47, 94, simples(n.pesoLiquido));

  linha = 51;
  for (const QString &texto : linhasTexto(n.infoComplementares))
    f.ImpF(linha++, 2, texto, FonteFormulario::Comp20);
  if (impostos.qtd060 > 0)
    f.ImpF(linha++, 2, QStringLiteral("Imposto recolhido por Substituição Tributária - Art. 313-G, 313-K e 313-Z15"),
           FonteFormulario::Comp20);
  if (impostos.total > Dinheiro())
    f.ImpF(linha++, 2, LinhaTransparencia(impostos.total, produtos), FonteFormulario::Comp20);

  f.ImpD(63, 90, FormataNumero(n.notaFiscalID, MascaraNumeroNota));
  return f;
}

FormularioTexto LayoutB(const DocumentoNota &documento, const ExtrasImpressao &extras) {
  const NotaFiscal &n = documento.nota;
  FormularioTexto f(LinhasLayoutB, 96, TituloImpressaoNota);
  f.Imp(5, n.tipo == 1 ? 60 : 68, QStringLiteral("XX"));
  f.ImpD(5, 95, FormataNumero(n.notaFiscalID, MascaraNumeroNota));
  f.ImpF(12, 1, extras.descricaoCFOP.left(35), FonteFormulario::Comp17);
  f.Imp(12, 27, ListaCFOPs(documento.itens));
  f.Imp(12, 36, n.iESubTrib);
  f.Imp(16, 1, n.razaoSocial);
  f.Imp(16, 61, n.cnpjCpf);
  f.Imp(16, 83, data(n.dataEmissao, u"dd/MM/yyyy"));
  f.Imp(18, 1, n.logradouro.left(36) + QStringLiteral(", ") + numero(n.numero));
  f.Imp(18, 46, n.bairro.left(22));
  f.Imp(18, 68, n.cep);
  f.Imp(18, 83, data(n.dataSaida, u"dd/MM/yyyy"));
  f.Imp(21, 1, n.municipio.left(26));
  f.Imp(21, 27, n.telefone);
  f.Imp(21, 50, n.uf);
  f.Imp(21, 59, n.inscEstDest);
  f.Imp(21, 86, n.horaSaida.isValid() ? FormataHora(n.horaSaida, u"HH:mm") : QString());

  if (documento.fatura) {
    const FaturaNota &fat = *documento.fatura;
    f.Imp(25, 1, data(fat.emissao, u"dd/MM/yyyy"));
    f.Imp(25, 15, numero(fat.nfFatura));
    f.ImpD(25, 41, FormataNumero(fat.valor.value_or(Dinheiro()), MascaraFatura));
    f.Imp(25, 44, numero(fat.duplicata));
    f.Imp(25, 62, data(fat.vencimento, u"dd/MM/yyyy"));
    f.Imp(25, 84, numero(fat.pedido));
    f.Imp(28, 1, fat.condEspeciais);
    f.Imp(28, 36, fat.descDe);
    f.Imp(28, 57, data(fat.pagtoAte, u"dd/MM/yyyy"));
    f.Imp(28, 84, fat.vendedor);
    f.Imp(30, 1, fat.endCobranca);
    f.Imp(30, 84, numero(fat.codCli));
    f.Imp(32, 9, ValorPorExtenso(fat.valor.value_or(Dinheiro())).left(87));
  }

  int linha = 43;
  for (const ItemNota &item : documento.itens) {
    f.ImpD(linha, 7, item.codigo);
    f.ImpF(linha, 9, item.descricao, FonteFormulario::Comp17);
    f.ImpF(linha, 40, item.ncm, FonteFormulario::Comp17);
    f.ImpF(linha, 49, item.st, FonteFormulario::Comp17);
    f.ImpF(linha, 52, item.unidade, FonteFormulario::Comp17);
    f.ImpD(linha, 60, FormataNumero(item.quantidade, u"00"));
    f.ImpD(linha, 70, FormataNumero(item.valor, MascaraMoeda));
    f.ImpD(linha, 81, FormataNumero(TotalItem(item), MascaraMoeda));
    f.ImpD(linha, 85, FormataNumero(item.aliqICMS, MascaraAliquota), FonteFormulario::Comp20);
    f.ImpD(linha, 89, FormataNumero(item.aliqIPI, MascaraAliquota), FonteFormulario::Comp20);
    f.ImpD(linha, 96, FormataNumero(item.valorIPI, MascaraMoeda));
    ++linha;
  }

  const Dinheiro produtos = AtualizaTotalProdutos(documento.itens);
  f.ImpD(62, 17, moeda(n.baseICMS));
  f.ImpD(62, 33, moeda(n.valorICMS));
  f.ImpD(62, 55, moeda(n.baseICMSSubs));
  f.ImpD(62, 75, moeda(n.valorICMSSubs));
  f.ImpD(62, 95, moeda(produtos));
  f.ImpD(65, 17, moeda(n.frete));
  f.ImpD(65, 33, moeda(n.seguro));
  f.ImpD(65, 55, moeda(n.outrasDespesas));
  f.ImpD(65, 75, moeda(n.valorIPI));
  f.ImpD(65, 95, moeda(CalculaTotalNota(n, produtos)));

  f.Imp(69, 1, n.nomeTransp);
  f.Imp(69, 53, numero(n.modalidadeFrete));
  f.Imp(69, 58, n.placa);
  f.Imp(69, 72, n.siglaPlaca);
  f.Imp(69, 76, n.cnpjTransp);
  f.Imp(72, 1, n.enderecoTransp);
  f.Imp(72, 42, n.municipioTransp);
  f.Imp(72, 72, n.ufTransp);
  f.Imp(72, 76, n.inscEstadualTransp);
  f.ImpC(75, 11, numero(n.quantVolumes));
  f.Imp(75, 15, n.especieVolumes);
  f.Imp(75, 43, n.marcaVolumes);
  f.Imp(75, 55, n.numeracaoVolumes);
  f.ImpD(75, 81, simples(n.pesoBruto));
  f.ImpD(75, 95, simples(n.pesoLiquido));

  linha = 77;
  for (const QString &texto : linhasTexto(n.infoComplementares))
    f.Imp(linha++, 1, texto);

  f.ImpD(92, 90, FormataNumero(n.notaFiscalID, MascaraNumeroNota));
  return f;
}

EmpresaCopia leEmpresaCopia(const QSqlDatabase &banco, int empresaID) {
  QSqlQuery consulta(banco);
  consulta.prepare(QStringLiteral(
      "SELECT E.RazaoSocial, E.Telefone, (E.Endereco || ', ' || IIF(E.Numero IS NULL, '', E.Numero) || ' - ' || "
      "E.Bairro), (M.Nome || '/' || M.UF || ' - CEP ' || E.CEP), E.CNPJ, E.InscEstadual "
      "FROM Empresas E LEFT JOIN Municipios M ON M.MunicipioID = E.MunicipioID WHERE E.EmpresaID = :empresa"));
  consulta.bindValue(QStringLiteral(":empresa"), empresaID);
  EmpresaCopia empresa;
  if (consulta.exec() && consulta.next()) {
    empresa.razaoSocial = consulta.value(0).toString();
    empresa.telefone = consulta.value(1).toString();
    empresa.linha1 = consulta.value(2).toString();
    empresa.linha2 = consulta.value(3).toString();
    empresa.cnpj = consulta.value(4).toString();
    empresa.inscEstadual = consulta.value(5).toString();
  }
  return empresa;
}

FormularioTexto CopiaNotaA4(const DocumentoNota &documento, const EmpresaCopia &empresa,
                            const ExtrasImpressao &extras) {
  const NotaFiscal &n = documento.nota;
  const auto comp = FonteFormulario::Comp17;
  const auto direita = FormularioTexto::Alinhamento::Direita;
  FormularioTexto f(LinhasCopiaA4, ColunasCopiaA4, QStringLiteral("Quarela - Cópia Nota"));
  f.mantemAcentos(true);
  const QString numeroNota = FormataNumero(n.notaFiscalID, MascaraNumeroNota);
  // Every text keeps a blank column to the borders of its box and to the text beside it: each has its room,
  // where a longer value is compressed.
  f.ImpC(1, 46, QStringLiteral("NOTA FISCAL FATURA"));
  f.Caixa(3, 1, 8, 60);
  f.ImpNoEspaco(4, 2, 59, empresa.razaoSocial);
  f.ImpNoEspaco(5, 2, 59, empresa.linha1);
  f.ImpNoEspaco(6, 2, 59, empresa.linha2);
  f.ImpNoEspaco(7, 2, 59, QStringLiteral("Fone: ") + empresa.telefone);
  f.ImpNoEspaco(8, 2, 59,
                QStringLiteral("CNPJ: ") + empresa.cnpj + QStringLiteral("   Inscr. Est.: ") + empresa.inscEstadual);
  f.Caixa(3, 62, 8, 92);
  f.Imp(4, 64, n.tipo == 1 ? QStringLiteral("SAÍDA [X]") : QStringLiteral("SAÍDA [ ]"));
  f.Imp(5, 64, n.tipo == 1 ? QStringLiteral("ENTRADA [ ]") : QStringLiteral("ENTRADA [X]"));
  f.Imp(7, 64, QStringLiteral("Nº ") + numeroNota);

  f.Caixa(10, 1, 11, 50, QStringLiteral("NATUREZA DA OPERAÇÃO"));
  f.ImpNoEspaco(11, 2, 49, extras.descricaoCFOP);
  f.Caixa(10, 52, 11, 66, QStringLiteral("CFOP"));
  f.ImpNoEspaco(11, 53, 65, ListaCFOPs(documento.itens));
  f.Caixa(10, 68, 11, 92, QStringLiteral("INSCR. EST. DO SUBST. TRIBUT."));
  f.ImpNoEspaco(11, 69, 91, n.iESubTrib);

  f.Caixa(13, 1, 18, 92, QStringLiteral("DESTINATÁRIO/REMETENTE"));
  f.ImpNoEspaco(14, 2, 60, QStringLiteral("Nome/Razão social: ") + n.razaoSocial);
  f.ImpNoEspaco(14, 62, 91, QStringLiteral("CNPJ/CPF: ") + n.cnpjCpf);
  f.ImpNoEspaco(15, 2, 60, QStringLiteral("Endereço: ") + n.logradouro + QStringLiteral(", ") + numero(n.numero));
  f.Imp(15, 62, QStringLiteral("Emissão: ") + data(n.dataEmissao, u"dd/MM/yyyy"));
  f.ImpNoEspaco(16, 2, 36, QStringLiteral("Bairro: ") + n.bairro);
  f.ImpNoEspaco(16, 38, 60, QStringLiteral("CEP: ") + n.cep);
  f.Imp(16, 62, QStringLiteral("Saída: ") + data(n.dataSaida, u"dd/MM/yyyy"));
  f.ImpNoEspaco(17, 2, 36, QStringLiteral("Município: ") + n.municipio);
  f.ImpNoEspaco(17, 38, 52, QStringLiteral("Fone: ") + n.telefone);
  f.ImpNoEspaco(17, 54, 60, QStringLiteral("UF: ") + n.uf);
  f.Imp(17, 62, QStringLiteral("Hora: ") + (n.horaSaida.isValid() ? FormataHora(n.horaSaida, u"HH:mm") : QString()));
  f.ImpNoEspaco(18, 2, 91, QStringLiteral("Inscr. estadual: ") + n.inscEstDest);

  f.Caixa(20, 1, 24, 92, QStringLiteral("FATURA"));
  if (documento.fatura) {
    const FaturaNota &fat = *documento.fatura;
    f.Imp(21, 2, QStringLiteral("Emissão: ") + data(fat.emissao, u"dd/MM/yyyy"));
    f.ImpNoEspaco(21, 22, 34, QStringLiteral("Nº: ") + numero(fat.nfFatura));
    f.ImpNoEspaco(21, 36, 56, QStringLiteral("Valor: ") + FormataNumero(fat.valor.value_or(Dinheiro()), MascaraFatura));
    f.ImpNoEspaco(21, 58, 76, QStringLiteral("Duplicata: ") + numero(fat.duplicata));
    f.ImpNoEspaco(21, 78, 91, QStringLiteral("Pedido: ") + numero(fat.pedido));
    f.Imp(22, 2, QStringLiteral("Vencimento: ") + data(fat.vencimento, u"dd/MM/yyyy"));
    f.ImpNoEspaco(22, 26, 60, QStringLiteral("Cond. especiais: ") + fat.condEspeciais);
    f.ImpNoEspaco(22, 62, 91, QStringLiteral("Vendedor: ") + fat.vendedor);
    f.ImpNoEspaco(23, 2, 24, QStringLiteral("Desc. de: ") + fat.descDe);
    f.ImpNoEspaco(23, 26, 48, QStringLiteral("Pagto. até: ") + data(fat.pagtoAte, u"dd/MM/yyyy"));
    f.ImpNoEspaco(23, 50, 68, QStringLiteral("Cód. cliente: ") + numero(fat.codCli));
    f.ImpNoEspaco(23, 70, 91, QStringLiteral("Cobrança: ") + fat.endCobranca);
    f.ImpNoEspaco(24, 2, 91, ValorPorExtenso(fat.valor.value_or(Dinheiro())));
  }

  f.Caixa(26, 1, 45, 92, QStringLiteral("DADOS DO PRODUTO"));
  const QList<std::tuple<int, QString, bool>> cabecalho{
      {7, QStringLiteral("CÓDIGO"), true},     {9, QStringLiteral("DESCRIÇÃO"), false},
      {40, QStringLiteral("SIT."), false},     {44, QStringLiteral("UN"), false},
      {56, QStringLiteral("QTDE."), true},     {65, QStringLiteral("VL. UNIT."), true},
      {75, QStringLiteral("VL. TOTAL"), true}, {80, QStringLiteral("ICMS"), true},
      {85, QStringLiteral("IPI"), true},       {91, QStringLiteral("VL. IPI"), true}};
  for (const auto &[coluna, texto, aDireita] : cabecalho) {
    if (aDireita)
      f.ImpD(27, coluna, texto, comp);
    else
      f.ImpF(27, coluna, texto, comp);
  }
  int linha = 28;
  for (const ItemNota &item : documento.itens) {
    if (linha > 44)
      break;
    f.ImpNoEspaco(linha, 2, 7, item.codigo, direita);
    f.ImpNoEspaco(linha, 9, 38, item.descricao);
    f.ImpNoEspaco(linha, 40, 42, item.st);
    f.ImpNoEspaco(linha, 44, 49, item.unidade);
    f.ImpNoEspaco(linha, 51, 56, FormataNumero(item.quantidade, u"0.00"), direita);
    f.ImpNoEspaco(linha, 58, 65, FormataNumero(item.valor, MascaraMoeda), direita);
    f.ImpNoEspaco(linha, 67, 75, FormataNumero(TotalItem(item), MascaraMoeda), direita);
    f.ImpD(linha, 80, FormataNumero(item.aliqICMS, MascaraAliquota), FonteFormulario::Comp20);
    f.ImpD(linha, 85, FormataNumero(item.aliqIPI, MascaraAliquota), FonteFormulario::Comp20);
    f.ImpNoEspaco(linha, 87, 91, FormataNumero(item.valorIPI, MascaraMoeda), direita);
    ++linha;
  }

  const Dinheiro produtos = AtualizaTotalProdutos(documento.itens);
  f.Caixa(47, 1, 51, 92, QStringLiteral("CÁLCULO DO IMPOSTO"));
  const QList<std::tuple<int, QString, std::optional<Dinheiro>>> calculo{
      {18, QStringLiteral("BASE DE CÁLC. DO ICMS"), n.baseICMS},
      {36, QStringLiteral("VALOR DO ICMS"), n.valorICMS},
      {54, QStringLiteral("BASE CÁLC. ICMS SUBST."), n.baseICMSSubs},
      {72, QStringLiteral("VALOR ICMS SUBST."), n.valorICMSSubs},
      {91, QStringLiteral("VALOR DOS PRODUTOS"), produtos},
  };
  const QList<std::tuple<int, QString, std::optional<Dinheiro>>> calculo2{
      {18, QStringLiteral("VALOR DO FRETE"), n.frete},
      {36, QStringLiteral("VALOR DO SEGURO"), n.seguro},
      {54, QStringLiteral("OUTRAS DESPESAS"), n.outrasDespesas},
      {72, QStringLiteral("VALOR TOTAL DO IPI"), n.valorIPI},
      {91, QStringLiteral("VALOR TOTAL DA NOTA"), CalculaTotalNota(n, produtos)},
  };
  for (const auto &[coluna, titulo, valor] : calculo) {
    f.ImpD(48, coluna, titulo, comp);
    f.ImpNoEspaco(49, coluna - 16, coluna, moeda(valor), direita);
  }
  for (const auto &[coluna, titulo, valor] : calculo2) {
    f.ImpD(50, coluna, titulo, comp);
    f.ImpNoEspaco(51, coluna - 16, coluna, moeda(valor), direita);
  }

  f.Caixa(53, 1, 58, 92, QStringLiteral("TRANSPORTADOR/VOLUMES TRANSPORTADOS"));
  f.ImpNoEspaco(54, 2, 48, QStringLiteral("Nome: ") + n.nomeTransp);
  f.ImpNoEspaco(54, 50, 58, QStringLiteral("Frete: ") + numero(n.modalidadeFrete));
  f.ImpNoEspaco(54, 60, 91, QStringLiteral("Placa: ") + n.placa + u' ' + n.siglaPlaca);
  f.ImpNoEspaco(55, 2, 48, QStringLiteral("CNPJ/CPF: ") + n.cnpjTransp);
  f.ImpNoEspaco(55, 50, 91, QStringLiteral("Inscr. estadual: ") + n.inscEstadualTransp);
  f.ImpNoEspaco(56, 2, 48, QStringLiteral("Endereço: ") + n.enderecoTransp);
  f.ImpNoEspaco(56, 50, 91, QStringLiteral("Município: ") + n.municipioTransp + QStringLiteral(" UF: ") + n.ufTransp);
  f.ImpNoEspaco(57, 2, 18, QStringLiteral("Quantidade: ") + numero(n.quantVolumes));
  f.ImpNoEspaco(57, 20, 42, QStringLiteral("Espécie: ") + n.especieVolumes);
  f.ImpNoEspaco(57, 44, 64, QStringLiteral("Marca: ") + n.marcaVolumes);
  f.ImpNoEspaco(57, 66, 91, QStringLiteral("Numeração: ") + n.numeracaoVolumes);
  f.ImpNoEspaco(58, 2, 28, QStringLiteral("Peso bruto: ") + simples(n.pesoBruto));
  f.ImpNoEspaco(58, 30, 91, QStringLiteral("Peso líquido: ") + simples(n.pesoLiquido));

  // The compressed lines of the two text boxes, cut to their box.
  const auto cabe = [](int primeira, int ultima) {
    return (ultima - primeira + 1) * PontosColuna / larguraCaractere(FonteFormulario::Comp17);
  };
  f.Caixa(60, 1, 76, 60, QStringLiteral("DADOS ADICIONAIS"));
  linha = 61;
  for (const QString &texto : linhasTexto(n.infoComplementares)) {
    if (linha > 76)
      break;
    f.ImpF(linha++, 2, texto.left(cabe(2, 59)), comp);
  }
  f.Caixa(60, 62, 76, 92, QStringLiteral("RESERVADO AO FISCO"));
  f.ImpF(61, 63, QStringLiteral("(Memória de Cálculo)"), comp);
  linha = 62;
  for (const QString &texto : linhasTexto(n.infoFisco)) {
    if (linha > 76)
      break;
    f.ImpF(linha++, 63, texto.left(cabe(63, 91)), comp);
  }

  f.Caixa(79, 1, 80, 92);
  f.ImpF(80, 2,
         (QStringLiteral("RECEBEMOS DE ") + empresa.razaoSocial +
          QStringLiteral(", OS PRODUTOS CONSTANT. DA NOTA FISCAL INDICADA AO LADO"))
             .left(cabe(2, 91)),
         comp);
  f.Caixa(82, 1, 84, 20, QStringLiteral("DATA DO RECEBIMENTO"));
  f.Caixa(82, 22, 84, 74, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"));
  f.Caixa(82, 76, 84, 92, QStringLiteral("NOTA FISCAL"));
  f.ImpC(84, 84, QStringLiteral("Nº ") + numeroNota);
  return f;
}

bool filaValida(const QString &fila) {
  static const QRegularExpression forma(QStringLiteral(R"(^[A-Za-z0-9_.@][A-Za-z0-9_.@-]{0,126}\z)"));
  return forma.match(fila).hasMatch();
}

QStringList argumentosLp(const QString &fila, const QString &titulo) {
  return {QStringLiteral("-d"), fila, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"), titulo};
}

bool enviaParaFila(const QByteArray &bytes, const QString &fila, QString *erro, const QString &programa) {
  if (!filaValida(fila)) {
    *erro = fila.isEmpty() ? QStringLiteral("Nenhuma impressora matricial foi informada nos parâmetros do sistema.")
                           : QStringLiteral("O nome da fila de impressão \"%1\" não é válido.").arg(fila);
    return false;
  }
  QProcess lp;
  lp.start(programa, argumentosLp(fila));
  if (!lp.waitForStarted(10000)) {
    *erro = QStringLiteral("Não foi possível enviar para a impressora (%1): %2").arg(programa, lp.errorString());
    return false;
  }
  lp.write(bytes);
  lp.closeWriteChannel();
  if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
    const QString saida = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    *erro = QStringLiteral("A impressora \"%1\" recusou a impressão%2")
                .arg(fila, saida.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + saida);
    if (lp.state() != QProcess::NotRunning)
      lp.kill();
    return false;
  }
  return true;
}
