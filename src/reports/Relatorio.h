// A banded report as plain data: the title, the columns, the sections (each company on its own pages, with
// its own page numbering), their inner groups, detail lines and totals, all as the texts that are printed.
// Each report computes its rows first and builds this from them; the drawing only lays it out on pages.
#pragma once

#include "core/Dinheiro.h"
#include "core/Resultado.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

enum class Alinhamento { Esquerda, Centro, Direita };

struct ColunaRelatorio {
  QString titulo;
  int largura = 1; // share of the line's width, relative to the other columns
  Alinhamento alinhamento = Alinhamento::Esquerda;
};

// "Empresa:" / "Comércio Modelo Ltda": a caption and its value, printed side by side.
using CampoRelatorio = QPair<QString, QString>;

// An inner group (the ECF of the document report): its header fields and its detail lines, one text per
// column. A report without inner groups has one group without header fields.
struct GrupoRelatorio {
  QList<CampoRelatorio> cabecalho;
  QList<QStringList> linhas;
};

// A section starts a new page and restarts the page numbering; its fields print under the subtitle of each of
// its pages, and its totals line (one text per column, empty texts left blank) closes it.
struct SecaoRelatorio {
  QList<CampoRelatorio> campos;
  QList<GrupoRelatorio> grupos;
  QStringList totais;
};

struct DocumentoRelatorio {
  QString nomeDocumento; // the name given to the printer's queue
  QString titulo;
  QString subtitulo;
  QList<ColunaRelatorio> colunas;
  QList<SecaoRelatorio> secoes;
  bool mostraFolha = true;       // "Folha: n / m" on each page, counted within the section
  bool colunasNosGrupos = false; // the column titles head each inner group instead of each page
  bool linhaAposDetalhe = false; // a thin line under each detail line
  bool letraMiuda = false;       // a smaller type in the columns, for reports of many columns
  bool quebraTexto = false;      // a detail text wider than its column goes on in further lines (never cut)
  QDate dataImpressao;           // "Data da Impressão: dd/mm/aaaa" in every page's footer
};

// The notice printed at the foot of every page.
QString avisoDireitosRelatorio();
// "Data da Impressão: 05/03/2024".
QString textoDataImpressao(const QDate &data);
// "PERIODO DE 01/03/2024 ATÉ 31/03/2024".
QString subtituloPeriodo(const QDate &inicio, const QDate &fim);
// An amount by "###,###,###0.00".
QString valorRelatorio(Dinheiro valor);
// A stored date (yyyy-MM-dd) as "dd/MM/yyyy"; empty when there is none.
QString dataRelatorio(const QString &armazenada);

// What asking for a report's rows came to.
enum class SituacaoRelatorio { Pronto, SemDados, ErroBanco };

// The rows a report's query returned: SemDados when there is none, ErroBanco with the database's text.
template <class Linha> struct LinhasRelatorio {
  SituacaoRelatorio situacao = SituacaoRelatorio::Pronto;
  QString erro;
  QList<Linha> linhas;
};

// The message that nothing matched ("Aviso", information).
inline const QString MensagemSemRelatorio = QStringLiteral("Não há relatório para visualizar/imprimir!");

// The refusal of rows that cannot be shown: none ("Aviso", information) or the database's error; done when they
// are ready.
Resultado<void> confereSituacao(SituacaoRelatorio situacao, const QString &erro);

// The PDF's proposed file name: the report's name with ".pdf", each character a file name cannot hold (a slash,
// a backslash, : * ? " < > | and control characters) turned into "-": "Relatório de Clientes - Fornecedores -
// Transportadoras.pdf".
QString nomeArquivoRelatorio(const QString &nomeDocumento);

// Why a PDF cannot be written to `caminho` (the database or a file that goes with it); empty when it can.
QString recusaDestinoRelatorio(const QSqlDatabase &banco, const QString &caminho);

// Sums products of an amount by a quantity with no rounding until the end: each term exactly, the sum rounded
// once to the cent.
class SomaExata {
public:
  void soma(Dinheiro valor, const Decimal &fator);
  void soma(Dinheiro valor);
  Dinheiro centavos(Arredondamento modo) const;

private:
  static constexpr int Casas = 12; // ten-thousandths of a real by a factor of up to eight decimals
  __int128 m_total = 0;
};
