// Printing a model-1 nota on the pre-printed forms of installations A (68 lines) and B (92 lines): the
// approximate tax of each item from the IBPT table with its share of the discount, the transparency line, the
// list of CFOPs, the two layouts and the A4 copy on the text form (each filled from its table in
// data/formularios/), and the raw hand-over of the ESC/P stream to a CUPS queue.
#pragma once

#include "core/Dinheiro.h"
#include "notas/FormularioTexto.h"
#include "notas/NotaFiscal.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

inline const QString TituloImpressaoNota = QStringLiteral("Quarela - Nota Fiscal");

// The distinct CFOPs of the items in ascending order joined by "/" ("5.102/5.405").
QString ListaCFOPs(const QList<ItemNota> &itens);

// The IBPT rate of an NCM (its digits) for goods: 0 for an empty NCM or one absent from the table; the national
// rate for origins 0, 3, 4 and 5, the imported rate for any other.
double AliquotaIBPT(const QSqlDatabase &banco, const QString &ncm, int origem);
using FonteAliquotaIBPT = std::function<double(const QString &ncm, int origem)>;

// What the approximate tax gave for one item.
struct ImpostoAproximadoItem {
  Dinheiro parcelaDesconto; // the item's share of the nota's discount
  double aliqIBPT = 0;
  Dinheiro imposto; // (total − share) × rate, to the cent (half to even)
};
struct ImpostosAproximados {
  QList<ImpostoAproximadoItem> itens; // in the order of the items
  Dinheiro total;                     // TotalImposto
  int qtd060 = 0;                     // items with situation "060"
};
// The discount is shared in proportion to the items' totals, each share to the cent (half to even) and the last
// item taking what remains, so the shares always add up to the discount. nullopt with the message in *erro when
// an item's situation does not begin with a digit.
std::optional<ImpostosAproximados> CalculaImpostosAproximados(const QList<ItemNota> &itens,
                                                              const std::optional<Dinheiro> &desconto,
                                                              const FonteAliquotaIBPT &aliquota, QString *erro);
// Writes Aliq_IBPT and Imposto into the items (they reach the database with the next save).
void aplicaImpostosAproximados(QList<ItemNota> &itens, const ImpostosAproximados &impostos);

// "Valor aproximado tributos R$12,34 (10,28%) Fonte: IBPT": the percentage is taken on the products value.
QString LinhaTransparencia(Dinheiro totalImposto, Dinheiro valorProdutos);

// What the forms print besides the nota itself.
struct ExtrasImpressao {
  QString naturezaOperacao; // layout A: the nature shown on the screen
  QString descricaoCFOP;    // layout B: the description of the CFOP in the item entry field (empty: none)
};

// Layout A (table layout-a); the items' approximate taxes come in `impostos` (computed beforehand).
FormularioTexto LayoutA(const DocumentoNota &documento, const ExtrasImpressao &extras,
                        const ImpostosAproximados &impostos);
// Layout B (table layout-b; no approximate tax).
FormularioTexto LayoutB(const DocumentoNota &documento, const ExtrasImpressao &extras);

// The issuing company as the A4 copy shows it.
struct EmpresaCopia {
  QString razaoSocial;
  QString telefone;
  QString linha1; // street, number - district
  QString linha2; // municipality/UF - CEP
  QString cnpj;
  QString inscEstadual;
};
// The company of the nota; empty fields when it is not found.
EmpresaCopia leEmpresaCopia(const QSqlDatabase &banco, int empresaID);

// The A4 page of the "Cópia Nota" (installation B, table copia-a4): the nota form reproduced on a grid of 88 lines
// × 92 columns (A4 portrait inside margins of 6.35 mm), with its boxes and their titles, accents kept.
FormularioTexto CopiaNotaA4(const DocumentoNota &documento, const EmpresaCopia &empresa, const ExtrasImpressao &extras);

// The arguments of `lp` that hand a raw stream to a CUPS queue: -d QUEUE -o raw -t TITLE. The queue is one
// argument (never through a shell).
QStringList argumentosLp(const QString &fila, const QString &titulo = TituloImpressaoNota);
// Whether the text can name a CUPS queue: letters, digits, "_", "-", "." and "@", not beginning with "-".
bool filaValida(const QString &fila);
// Runs `lp` with those arguments and the bytes on its standard input; false with a message in *erro when the
// queue is not valid, lp cannot be started, or lp refuses the job.
bool enviaParaFila(const QByteArray &bytes, const QString &fila, QString *erro,
                   const QString &programa = QStringLiteral("lp"));
