/*
 * Turns raw query column names into grid captions. A fixed table, built once on first use,
 * supplies the known names, and any other name is returned unchanged. TitulaColunas applies this
 * to every horizontal header of a model.
 */
#include "core/telas/Grades.h"

#include <QAbstractItemModel>
#include <QHash>

QString TituloColuna(const QString &coluna) {
  static const QHash<QString, QString> titulos{
      {QStringLiteral("Cod"), QStringLiteral("Código")},
      {QStringLiteral("Codigo"), QStringLiteral("Código")},
      {QStringLiteral("EmpresaID"), QStringLiteral("Código")},
      {QStringLiteral("PessoaID"), QStringLiteral("Código")},
      {QStringLiteral("ProdutoID"), QStringLiteral("Código")},
      {QStringLiteral("MunicipioID"), QStringLiteral("Código")},
      {QStringLiteral("CFOPID"), QStringLiteral("CFOP")},
      {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social")},
      {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
      {QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ/CPF")},
      {QStringLiteral("Endereco"), QStringLiteral("Endereço")},
      {QStringLiteral("Municipio"), QStringLiteral("Município")},
  };
  // The default argument returns the name itself when it is not in the table, e.g. "Nome" stays
  // "Nome".
  return titulos.value(coluna, coluna);
}

void TitulaColunas(QAbstractItemModel &modelo) {
  for (int coluna = 0; coluna < modelo.columnCount(); ++coluna) {
    const QString nome = modelo.headerData(coluna, Qt::Horizontal).toString();
    const QString titulo = TituloColuna(nome);
    // Only headers whose caption differs are written, so unknown names keep the model's own
    // header.
    if (titulo != nome)
      modelo.setHeaderData(coluna, Qt::Horizontal, titulo);
  }
}
