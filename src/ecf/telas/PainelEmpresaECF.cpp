/*
 * Fills, clears and sizes the widgets of the ECF screens' company panel and printer list.
 * mostraEmpresaECF looks in a company query for one EmpresaID and writes that row's fields into
 * the panel, falling back to limpaEmpresaECF when no row matches. larguraListaECFs sets a printer
 * combo's minimum width from its longest item.
 */
#include "ecf/telas/PainelEmpresaECF.h"

#include "core/Validacao.h"

#include "core/telas/Campos.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionComboBox>

void mostraEmpresaECF(const PainelEmpresaECF &painel, const QSqlQueryModel &empresas, int empresa) {
  // A linear scan where the first row with the EmpresaID wins; for example, empresa 0 with no such
  // row clears the panel.
  for (int linha = 0; linha < empresas.rowCount(); ++linha) {
    const QSqlRecord r = empresas.record(linha);
    if (r.value(QStringLiteral("EmpresaID")).toInt() != empresa)
      continue;
    auto texto = [&r](const char *coluna) { return r.value(QString::fromLatin1(coluna)).toString(); };
    painel.botao->setText(texto("RazaoSocial"));
    // Example: "Rua A", "10" and "Centro" give "Rua A Nº 10 - Centro".
    painel.endereco->setText(texto("Endereco") + QStringLiteral(" Nº ") + texto("Numero") + QStringLiteral(" - ") +
                             texto("Bairro"));
    painel.cidade->setText(texto("Municipio") + QStringLiteral(" - ") + texto("UF") + QStringLiteral(" - CEP.: ") +
                           texto("CEP"));
    painel.fone->setText(QStringLiteral("FONE : ") + texto("Telefone"));
    painel.cnpj->setText(MostraCNPJ(texto("CNPJ")));
    painel.inscEstadual->setText(texto("InscEstadual"));
    return;
  }
  limpaEmpresaECF(painel);
}

void limpaEmpresaECF(const PainelEmpresaECF &painel) {
  painel.botao->setText(QStringLiteral("Clique aqui para selecionar a empresa"));
  for (QLabel *rotulo : {painel.endereco, painel.cidade, painel.fone, painel.cnpj, painel.inscEstadual})
    rotulo->clear();
}

void larguraListaECFs(QComboBox *lista, int caracteres) {
  larguraMinima(lista, caracteres);
  int texto = 0;
  for (int i = 0; i < lista->count(); ++i)
    texto = qMax(texto, lista->fontMetrics().horizontalAdvance(lista->itemText(i)));
  // The width is the widest item's text advance plus what the style adds for the combo's frame and
  // arrow.
  QStyleOptionComboBox opcao;
  opcao.initFrom(lista);
  const QSize tamanho =
      lista->style()->sizeFromContents(QStyle::CT_ComboBox, &opcao, QSize(texto, lista->fontMetrics().height()), lista);
  lista->setMinimumWidth(texto > 0 ? tamanho.width() : 0);
}
