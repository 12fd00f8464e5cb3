/*
 * Builds the test data that the notas tests share: loose nota items, a complete saída nota held in
 * memory, and cupons written to a test database. `item` fills every field a nota item needs from a
 * sequence number and from money given as text with a decimal comma. `documentoValido` sets the
 * header to fixed values and adds one item made by `item`. `insereCupom` writes the cupom's header
 * row first, then one product row per item, and stops at the first failed insert.
 */
#include "FixturasNotas.h"

#include <QDebug>

ItemNota item(int sequencia, double quantidade, const char *valor, double aliqICMS, double percRed,
              const char *valorIPI, const char *st) {
  ItemNota i;
  i.sequencia = sequencia;
  i.codigo = QStringLiteral("P%1").arg(sequencia);
  i.descricao = QStringLiteral("Produto %1").arg(sequencia);
  i.cfop = QStringLiteral("5.102");
  i.st = QString::fromLatin1(st);
  i.unidade = QStringLiteral("UN");
  i.quantidade = quantidade;
  // Dereferences whatever `deTexto` returns, so `valor` must be a readable amount such as "10,00";
  // rounding is half to even.
  i.valor = *Dinheiro::deTexto(QString::fromLatin1(valor), Arredondamento::MeioParaPar);
  i.aliqICMS = aliqICMS;
  // A zero reduction leaves `percRedICMS` at its default instead of storing 0.
  if (percRed != 0)
    i.percRedICMS = percRed;
  i.valorIPI = *Dinheiro::deTexto(QString::fromLatin1(valorIPI), Arredondamento::MeioParaPar);
  return i;
}

DocumentoNota documentoValido(int numero) {
  DocumentoNota d;
  NotaFiscal &n = d.nota;
  n.notaFiscalID = numero;
  n.empresaID = 1;
  n.serie = 1;
  n.tipo = 1;
  n.contabilID = 101;
  n.dataEmissao = QDate(2024, 3, 5);
  n.dataSaida = QDate(2024, 3, 6);
  n.razaoSocial = QStringLiteral("Casa Lar Ltda");
  n.logradouro = QStringLiteral("Rua das Flores");
  n.numero = 10;
  n.bairro = QStringLiteral("Centro");
  n.municipio = QStringLiteral("São Paulo");
  n.uf = QStringLiteral("SP");
  n.cep = QStringLiteral("01310-100");
  n.modalidadeFrete = 1;
  // Item 1 has 2 units at 10,00 with an ICMS rate of 18, no reduction, IPI "0" and ST "000".
  d.itens << item(1, 2, "10,00", 18);
  return d;
}

bool insereCupom(BancoTeste &banco, int empresa, int ecf, int coo, const QList<ItemCupom> &itens) {
  // The header must exist before its items. If it fails, the error is logged and no item is tried.
  if (!banco.executa(QStringLiteral("INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, DataEmissao, Cancelada) "
                                    "VALUES (:e, :ecf, :coo, '2024-03-05', 0)"),
                     {{QStringLiteral("e"), empresa}, {QStringLiteral("ecf"), ecf}, {QStringLiteral("coo"), coo}})) {
    qWarning() << banco.ultimoErro();
    return false;
  }
  // An empty list writes only the header, which gives a cupom with no items.
  for (const ItemCupom &i : itens) {
    const bool ok = banco.executa(
        QStringLiteral(
            "INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, Codigo, Descricao, Unidade, "
            "Quantidade, Valor, DescontoUnitario, AcrescimoUnitario, Tributacao, ModoOperacao, Cancelado) "
            "VALUES (:e, :ecf, :coo, :seq, 'C' || :seq, 'Item ' || :seq, 'UN', :q, :v, :d, :a, 'F1', 'A', 0)"),
        {{QStringLiteral("e"), empresa},
         {QStringLiteral("ecf"), ecf},
         {QStringLiteral("coo"), coo},
         {QStringLiteral("seq"), i.sequencia},
         {QStringLiteral("q"), i.quantidade},
         {QStringLiteral("v"), i.valor},
         {QStringLiteral("d"), i.desconto == 0 ? QVariant() : QVariant(i.desconto)},
         {QStringLiteral("a"), i.acrescimo == 0 ? QVariant() : QVariant(i.acrescimo)}});
    // Stops at the first failed item; the header and any items already written stay in the
    // database.
    if (!ok) {
      qWarning() << banco.ultimoErro();
      return false;
    }
  }
  return true;
}
