// A cupom fiscal with its items and payments as plain values, read and written in one transaction; the item
// and cupom totals by the printer's operation mode; the navigation index of the stored cupons; the values a
// new cupom starts with; the checks of adding an item or a payment and of saving.
#pragma once

#include "core/Dinheiro.h"
#include "core/IndiceRegistros.h"
#include "core/Resultado.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <optional>

struct ChaveCupom {
  int empresaID = 0;
  int ecfEmpresaID = 0;
  int coo = 0;
  bool operator==(const ChaveCupom &) const = default;
};

// One row of CuponsFiscais. Empty texts and null dates are stored as NULL; amounts are exact.
struct CupomFiscal {
  int empresaID = 0;    // 0: no company chosen
  int ecfEmpresaID = 0; // 0: no printer chosen
  int coo = 0;          // 0: not typed
  std::optional<int> ccf;
  std::optional<int> gnf;
  std::optional<int> contabilID = 101;
  QDate dataEmissao;
  QTime horaEmissao;
  QString razaoSocial;
  QString endereco;
  std::optional<int> numero;
  QString cnpjCpf;
  QString inscEst;
  std::optional<Dinheiro> desconto;
  std::optional<Dinheiro> acrescimo;
  bool cancelada = false;

  ChaveCupom chave() const { return {empresaID, ecfEmpresaID, coo}; }
  bool operator==(const CupomFiscal &) const = default;
};

// One row of ProdutosCF; the cupom's key comes from the cupom it belongs to.
struct ProdutoCupom {
  int sequencia = 0;
  QString codigo;
  QString descricao;
  QString unidade;
  double quantidade = 0;
  Dinheiro valor; // unit value
  std::optional<Dinheiro> descontoUnitario;
  std::optional<Dinheiro> acrescimoUnitario;
  QString tributacao;
  QString modoOperacao; // "A" rounds, "T" truncates; the printer's mode when the item was typed
  bool cancelado = false;
  bool operator==(const ProdutoCupom &) const = default;
};

// One row of FormasPagtoCF.
struct PagamentoCupom {
  int sequencia = 0;
  QString formaPagto;
  Dinheiro valor;
  bool operator==(const PagamentoCupom &) const = default;
};

// What the entry screen edits: the cupom, its items and its payments, pending until saved.
struct DocumentoCupom {
  CupomFiscal cupom;
  QList<ProdutoCupom> itens;
  QList<PagamentoCupom> pagamentos;
  bool operator==(const DocumentoCupom &) const = default;
};

// The item total q × (v − d + a) brought to the cent by the operation mode: "T" truncates toward zero, any
// other mode ("A" or empty) rounds half to even. Computed once from the exact operands.
Dinheiro TotalItemCupom(double quantidade, Dinheiro valor, Dinheiro desconto, Dinheiro acrescimo,
                        const QString &modoOperacao);
Dinheiro TotalItemCupom(const ProdutoCupom &item);
// The sum of the item totals (each by its own mode); 0 without items.
Dinheiro TotalProdutosCupom(const QList<ProdutoCupom> &itens);
// The products' total − discount + surcharge.
Dinheiro TotalCupom(const DocumentoCupom &documento);

// Appends the item (or payment) with the next sequence number: the largest one + 1, 1 when there is none,
// so a removed line leaves a gap. Returns the number given.
int incluiItemCupom(DocumentoCupom &documento, ProdutoCupom item);
int incluiPagamentoCupom(DocumentoCupom &documento, PagamentoCupom pagamento);

// Reads a cupom with its items and payments (by Sequencia). nullopt when there is no such cupom; on a
// database error also nullopt, with the database's text in *erro.
std::optional<DocumentoCupom> carregaCupom(const QSqlDatabase &banco, const ChaveCupom &chave, QString *erro = nullptr);

// Writes the cupom, its items and its payments in one transaction. `original` is the key the cupom was loaded
// with (nullopt for a new one): that row is replaced, and its items and payments with it. False with the
// database's text in *erro when any row is refused; then nothing was written.
bool gravaCupom(const QSqlDatabase &banco, const DocumentoCupom &documento, const std::optional<ChaveCupom> &original,
                QString *erro);

// Deletes a cupom with its items and payments in one transaction.
bool excluiCupom(const QSqlDatabase &banco, const ChaveCupom &chave, QString *erro);

// Whether the cupom with this key is stored; nullopt (text in *erro) on a database error.
std::optional<bool> existeCupom(const QSqlDatabase &banco, const ChaveCupom &chave, QString *erro = nullptr);

// The stored cupons in the order of company, printer and COO.
class IndiceCupons : public IndiceRegistros<ChaveCupom> {
public:
  // Reads the index again. False (text in *erro) on failure.
  bool carrega(const QSqlDatabase &banco, QString *erro = nullptr);
};

// A new cupom: not cancelled, nature 101. With repetition and a previous cupom: its company, printer and issue
// date, and the next COO of that printer. nullopt (text in *erro) when the next COO cannot be read.
std::optional<CupomFiscal> novoCupom(const QSqlDatabase &banco, const CupomFiscal *anterior, bool repetirDados,
                                     QString *erro = nullptr);

// A printer of a company as the cupom screen lists it.
struct ECFCupom {
  int ecfEmpresaID = 0;
  QString descricao; // "Marca - Modelo - NroSerie"
  QString modoOperacao;
};
QList<ECFCupom> ecfsDoCupom(const QSqlDatabase &banco, int empresa, QString *erro = nullptr);

// The tax codes a printer offers: the eight fixed ones (shown text, value), then the printer's own codes.
struct TributacaoCupom {
  QString texto;
  QString valor;
};
QList<TributacaoCupom> CarregaTributacoes(const QSqlDatabase &banco, int empresa, int ecf, QString *erro = nullptr);

// The checks below refuse with the message to show and the control (by object name) that takes the focus.

// The first two checks of adding an item or a payment: a company and a printer on the cupom.
Resultado<void> verificaInclusaoCupom(const CupomFiscal &cupom);

// The checks of saving that are rules on the values (company; the date not before 01/10/2007). The
// required-field steps ("ECF", "Data da Emissão", "COO") are the screen's, in between: see etapasGravacaoCupom.
enum class RegraCupom { Empresa, DataLimite };
struct EtapaCupom {
  std::optional<RegraCupom> regra; // nullopt: a required field
  QString campo;
  QString nome;
};
// company, ECF, date, the 01/10/2007 rule, COO
QList<EtapaCupom> etapasGravacaoCupom();
Resultado<void> verificaRegraCupom(RegraCupom regra, const CupomFiscal &cupom);
// Whether a required field is empty by the cupom's values (a number of 0 is empty).
bool campoVazioCupom(const CupomFiscal &cupom, const QString &campo);
// The last check of saving: another stored cupom of the same company and printer with this COO (the cupom
// was loaded with `original`, nullopt for a new one). The refusal (Motivo::Repetido) names the COO and sends the
// cursor to it; done when the key is free or the database cannot tell (the save then reports the database's
// reason).
Resultado<void> verificaCOOLivre(const QSqlDatabase &banco, const CupomFiscal &cupom,
                                 const std::optional<ChaveCupom> &original);

// The first date a cupom may carry.
inline const QDate DataInicialCupons{2007, 10, 1};
