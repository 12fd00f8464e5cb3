// The documents other than cupons that a company's fiscal printer prints (redução Z, leitura X, relatório
// gerencial and the rest) as plain values, read and written at once; the fields each kind opens for typing;
// the navigation index of the stored documents; the values a new document starts with; the search dialog's
// statement.
#pragma once

#include "core/Dinheiro.h"
#include "core/IndiceRegistros.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

struct ChaveDocumentoECF {
  int empresaID = 0;
  int ecfEmpresaID = 0;
  int coo = 0;
  bool operator==(const ChaveDocumentoECF &) const = default;
};

// One row of DocumentosECF. Empty texts and null dates are stored as NULL; amounts are exact.
struct DocumentoECF {
  int empresaID = 0;    // 0: no company chosen
  int ecfEmpresaID = 0; // 0: no printer chosen
  int coo = 0;          // 0: not typed
  QString denominacao;  // the Sigla of the kind; empty: none chosen
  QDate dataMovimento;
  QDate dataFinal;
  QTime horaFinal;
  std::optional<int> gnf;
  std::optional<int> grg;
  std::optional<int> cdc;
  std::optional<int> crz;
  std::optional<int> cro;
  std::optional<Dinheiro> totalGeral;
  std::optional<Dinheiro> vendaBrutaDiaria;
  std::optional<Dinheiro> cancelamentoICMS;

  ChaveDocumentoECF chave() const { return {empresaID, ecfEmpresaID, coo}; }
  bool operator==(const DocumentoECF &) const = default;
};

// The fields (by object name) a kind opens for typing besides the common ones: "RZ" the redução Z's date,
// counters and amounts; "CC" GNF and CDC; "RG" GNF and GRG; any other kind (or none) GNF alone.
QStringList camposDoTipoDocumento(const QString &sigla);
// Every field that some kind opens, in tab order.
QStringList camposPorTipoDocumento();
// Whether Enter in GNF saves the document: its kind's shown text begins with "LX" or "MF".
bool enterNoGNFGrava(const QString &textoTipo);

// Reads a document. nullopt when there is none; on a database error also nullopt, with the text in *erro.
std::optional<DocumentoECF> carregaDocumentoECF(const QSqlDatabase &banco, const ChaveDocumentoECF &chave,
                                                QString *erro = nullptr);
// Writes the document in one transaction. `original` is the key it was loaded with (nullopt for a new one):
// that row is replaced. False with the database's text in *erro when the row is refused (no company, no
// printer, a key already stored); then nothing was written.
bool gravaDocumentoECF(const QSqlDatabase &banco, const DocumentoECF &documento,
                       const std::optional<ChaveDocumentoECF> &original, QString *erro);
bool excluiDocumentoECF(const QSqlDatabase &banco, const ChaveDocumentoECF &chave, QString *erro);
// Whether a document with this key is stored; nullopt (text in *erro) on a database error.
std::optional<bool> existeDocumentoECF(const QSqlDatabase &banco, const ChaveDocumentoECF &chave,
                                       QString *erro = nullptr);
// The last check of saving: the message naming the COO when another stored document of the same company and
// printer has it (the document was loaded with `original`, nullopt for a new one); empty when the key is free
// or the database cannot tell (the save then reports the database's reason).
QString cooOcupadoDocumentoECF(const QSqlDatabase &banco, const DocumentoECF &documento,
                               const std::optional<ChaveDocumentoECF> &original);

// The stored documents in the order of company, final date and time (then printer and COO).
class IndiceDocumentosECF : public IndiceRegistros<ChaveDocumentoECF> {
public:
  bool carrega(const QSqlDatabase &banco, QString *erro = nullptr);
};

// A new document: empty, or with repetition and a previous document its company and printer.
DocumentoECF novoDocumentoECF(const DocumentoECF *anterior, bool repetirDados);

// A printer of a company as the documents screen lists it.
struct ECFDocumento {
  int ecfEmpresaID = 0;
  QString descricao; // "Marca - Modelo - NroSerie"
};
QList<ECFDocumento> ecfsDoDocumentoECF(const QSqlDatabase &banco, int empresa, QString *erro = nullptr);

// The search dialog's filters, bound as values.
struct FiltroPesquisaDocumentosECF {
  QString nroSerie;       // the printer's serial number, exactly
  std::optional<int> coo; // the COO
  QString sigla;          // the kind, exactly; empty: every kind
  QString empresa;        // the company's name starts with it
};
inline const QString OrdemInicialPesquisaDocumentosECF = QStringLiteral("DCF.COO");
// Result columns in the grid's order: NroSerie, COO, Empresa, TipoDocumento; then the hidden EmpresaID,
// ECFEmpresaID and ECF ("Marca - Modelo").
inline constexpr int ColunasVisiveisPesquisaDocumentosECF = 4;
// Runs the search; the sort field is one of the result columns' names (or "DCF.COO"), any other falls back
// to the COO. False with the database's text in *erro.
bool pesquisaDocumentosECF(const QSqlDatabase &banco, const FiltroPesquisaDocumentosECF &filtro, const QString &ordem,
                           QSqlQuery &consulta, QString *erro = nullptr);
