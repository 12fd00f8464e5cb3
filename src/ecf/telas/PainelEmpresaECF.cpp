#include "ecf/telas/PainelEmpresaECF.h"

#include "core/Validacao.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>

void mostraEmpresaECF(const PainelEmpresaECF &painel, const QSqlQueryModel &empresas, int empresa) {
  for (int linha = 0; linha < empresas.rowCount(); ++linha) {
    const QSqlRecord r = empresas.record(linha);
    if (r.value(QStringLiteral("EmpresaID")).toInt() != empresa)
      continue;
    auto texto = [&r](const char *coluna) { return r.value(QString::fromLatin1(coluna)).toString(); };
    painel.botao->setText(texto("RazaoSocial"));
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
