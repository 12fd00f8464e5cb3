/*
 * Gathers what printing a nota needs: the CFOP list, IBPT rates, approximate taxes with the
 * discount spread over the items, the transparency line, the company data for the A4 copy, and the
 * form pages filled from their named tables by preencheFormulario. CalculaImpostosAproximados
 * yields per-item results that aplicaImpostosAproximados copies back into the items and that
 * LayoutA prints. enviaParaFila sends a finished byte stream, such as escP's, to a print queue
 * through an external program.
 */
#include "notas/ImpressaoNota.h"

#include "core/Dialeto.h"
#include "core/Formatacao.h"
#include "notas/ImpostosNota.h"
#include "notas/TabelaFormulario.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

QString ListaCFOPs(const QList<ItemNota> &itens) {
  QStringList cfops;
  // Distinct non-empty codes, sorted as strings: items 5102, 5405, 5102 give "5102/5405".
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
  // Rows without EX sort first (false before true), then by the dialect's insertion order; only
  // the first row is read.
  consulta.prepare(QStringLiteral("SELECT Codigo, aliqNac, aliqImp FROM TabelaIBPT WHERE tabela = 0 AND Codigo = :ncm "
                                  "ORDER BY EX IS NOT NULL, %1 LIMIT 1")
                       .arg(dialeto(banco).ordemInsercao()));
  consulta.bindValue(QStringLiteral(":ncm"), ncm);
  // Empty NCM, a failed query and no row all give a rate of 0.
  if (!consulta.exec() || !consulta.next())
    return 0;
  // Origins 0, 3, 4 and 5 read the national rate column; every other origin reads the imported
  // one.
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
    // The last item takes whatever discount is left, so the shares add up to the discount: 10.00
    // over three items of 10.00 gives 3.33, 3.33 and 3.34. Once nothing is left, later items get
    // no share.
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
    // The origin is the situation's first character; isDigit alone also accepts non-ASCII digits,
    // which all lie above '9'. Any bad item stops the whole calculation.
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
  // Copies by position up to the shorter of the two lists.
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
  // Only this layout receives the approximate taxes; the A4 copy passes the company instead and no
  // taxes.
  return preencheFormulario(tabelaFormulario(QStringLiteral("layout-a")), {documento, extras, &impostos});
}

FormularioTexto LayoutB(const DocumentoNota &documento, const ExtrasImpressao &extras) {
  return preencheFormulario(tabelaFormulario(QStringLiteral("layout-b")), {documento, extras});
}

EmpresaCopia leEmpresaCopia(const QSqlDatabase &banco, int empresaID) {
  QSqlQuery consulta(banco);
  // Only a NULL number is replaced; any other NULL part turns its whole concatenation NULL, which
  // reads as an empty string.
  consulta.prepare(QStringLiteral(
      "SELECT E.RazaoSocial, E.Telefone, (E.Endereco || ', ' || IIF(E.Numero IS NULL, '', E.Numero) || ' - ' || "
      "E.Bairro), (M.Nome || '/' || M.UF || ' - CEP ' || E.CEP), E.CNPJ, E.InscEstadual "
      "FROM Empresas E LEFT JOIN Municipios M ON M.MunicipioID = E.MunicipioID WHERE E.EmpresaID = :empresa"));
  consulta.bindValue(QStringLiteral(":empresa"), empresaID);
  EmpresaCopia empresa;
  // With no such company every field stays empty.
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
  return preencheFormulario(tabelaFormulario(QStringLiteral("copia-a4")), {documento, extras, nullptr, &empresa});
}

bool filaValida(const QString &fila) {
  // 1 to 127 letters, digits, "_", ".", "@" or "-", not starting with "-", so the program cannot
  // take the name as an option; \z also refuses a trailing newline.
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
  // Waits up to 10 seconds for the program to start and below up to 30 for it to end; a non-zero
  // exit code also counts as refused.
  if (!lp.waitForStarted(10000)) {
    *erro = QStringLiteral("Não foi possível enviar para a impressora (%1): %2").arg(programa, lp.errorString());
    return false;
  }
  lp.write(bytes);
  // Closing the write channel ends the program's input, so it can finish.
  lp.closeWriteChannel();
  if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
    const QString saida = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    *erro = QStringLiteral("A impressora \"%1\" recusou a impressão%2")
                .arg(fila, saida.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + saida);
    // After a timeout the program may still be running; it is killed so the QProcess is not
    // destroyed with it alive.
    if (lp.state() != QProcess::NotRunning)
      lp.kill();
    return false;
  }
  return true;
}
