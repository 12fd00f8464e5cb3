// A nota form as data: the table of a layout (data/formularios/*.csv: which field goes on which line and column,
// in which room, font and alignment, under which condition) and the one renderer that fills a text form from it.
#pragma once

#include "notas/FormularioTexto.h"
#include "notas/ImpressaoNota.h"

#include <QList>
#include <QString>
#include <optional>

// One row of a layout's table.
struct LinhaTabelaFormulario {
  // Where the row's text goes: a fixed line; one line per item from `linha` (the consecutive rows with the same
  // start make the item's line); one line per line of the text from `linha`; the line after the last one the
  // rows before took; or, for a box, lines `linha` to `ultimaLinha`.
  enum class Tipo { Fixa, Item, Linhas, Seguinte, Caixa };
  Tipo tipo = Tipo::Fixa;
  int linha = 0;
  int ultimaLinha = 0; // Item and Linhas: the last line they may take (0: up to the end of the page)
  int coluna = 0;      // left: the first column; right: the column the text ends at; centred: its centre
  int ate = 0;         // the last column of the room (0: none): a text longer than it is compressed or cut
  enum class Alinhamento { Esquerda, Direita, Centro };
  Alinhamento alinhamento = Alinhamento::Esquerda;
  bool ajusta = false; // "cabe": the font is chosen by the room (normal, else compressed), as ImpNoEspaco does
  FonteFormulario fonte = FonteFormulario::Normal;
  QString condicao; // empty: always
  // The text: literal pieces and fields, each field with its mask and the count of characters it keeps.
  struct Parte {
    QString literal;
    QString campo; // empty: a literal piece
    QString mascara;
    int largura = -1; // -1: whole
  };
  QList<Parte> partes;
  int linhaArquivo = 0;
};

struct TabelaFormulario {
  int linhas = 0;
  int colunas = 96;
  QString titulo;
  bool mantemAcentos = false;
  QList<LinhaTabelaFormulario> linhasTabela;
};

// Reads a layout's table; nullopt with the line and the reason in *erro when it is malformed (an unknown field,
// column, font, alignment or condition, an item field outside the item rows...).
std::optional<TabelaFormulario> leTabelaFormulario(const QString &texto, QString *erro);
// The table of a layout carried by the program (":/dados/formularios/<nome>.csv"), read once.
const TabelaFormulario &tabelaFormulario(const QString &nome);

// What a layout prints: the nota, the extras of the screen, the approximate taxes (layout A only) and the issuing
// company (the A4 copy only).
struct DadosFormulario {
  const DocumentoNota &documento;
  ExtrasImpressao extras;
  const ImpostosAproximados *impostos = nullptr;
  const EmpresaCopia *empresa = nullptr;
};
FormularioTexto preencheFormulario(const TabelaFormulario &tabela, const DadosFormulario &dados);
