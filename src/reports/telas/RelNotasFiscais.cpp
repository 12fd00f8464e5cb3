/*
 * The notas fiscais filter screen: model, period, company, cancelled-only and order. The
 * constructor builds two radio groups with opcao() around the period and company fields, checking
 * Todas and Emissão by default. filtro() reads every control into a FiltroNotas, and
 * montaRelatorio() validates the period, queries and builds the report dated today.
 */
#include "reports/telas/RelNotasFiscais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The group must already have a layout, since the button is added to grupo->layout().
QRadioButton *opcao(QGroupBox *grupo, const char *nome, const QString &texto) {
  auto *botao = new QRadioButton(texto, grupo);
  botao->setObjectName(QLatin1String(nome));
  grupo->layout()->addWidget(botao);
  return botao;
}
} // namespace

TfrmRelNotasFiscais::TfrmRelNotasFiscais(TdmDados &dados, QWidget *parent)
    : TelaRelatorio(dados, QStringLiteral("TfrmRelNotasFiscais"), QStringLiteral("Relatório de Notas Fiscais"), parent),
      rgNotaFiscal(new QGroupBox(QStringLiteral("Nota Fiscal "), this)), dtIni(new CampoData(this)),
      dtFim(new CampoData(this)), ckCanceladas(new QCheckBox(QStringLiteral("Notas Fiscais Canceladas"), this)),
      rgOrdem(new QGroupBox(QStringLiteral("Ordem"), this)) {
  rgNotaFiscal->setObjectName(QStringLiteral("rgNotaFiscal"));
  // The layouts are set before opcao() adds buttons to them.
  rgNotaFiscal->setLayout(new QHBoxLayout);
  rbModelo1 = opcao(rgNotaFiscal, "rbModelo1", QStringLiteral("Modelo &1"));
  rbModelo2 = opcao(rgNotaFiscal, "rbModelo2", QStringLiteral("Modelo &2"));
  rbTodas = opcao(rgNotaFiscal, "rbTodas", QStringLiteral("&Todas"));
  rbTodas->setChecked(true);
  filtros()->addWidget(rgNotaFiscal);
  adicionaPeriodo(dtIni, dtFim);
  lkEmpresa = adicionaEmpresa();
  ckCanceladas->setObjectName(QStringLiteral("ckCanceladas"));
  filtros()->addWidget(ckCanceladas);
  rgOrdem->setObjectName(QStringLiteral("rgOrdem"));
  rgOrdem->setLayout(new QHBoxLayout);
  rbEmissao = opcao(rgOrdem, "rbEmissao", QStringLiteral("Emissão"));
  rbNotaFiscal = opcao(rgOrdem, "rbNotaFiscal", QStringLiteral("Nota Fiscal"));
  rbEmissao->setChecked(true);
  filtros()->addWidget(rgOrdem);
  // The tab order follows the screen from top to bottom, and focus starts on Todas.
  ordemTabulacao({rbModelo1, rbModelo2, rbTodas, dtIni, dtFim, lkEmpresa, ckCanceladas, rbEmissao, rbNotaFiscal});
  resize(480, 330);
  rbTodas->setFocus();
}

FiltroNotas TfrmRelNotasFiscais::filtro() const {
  FiltroNotas f;
  // Modelo 1 gives 1, Modelo 2 gives 2, and Todas gives 0.
  f.modelo = rbModelo1->isChecked() ? 1 : rbModelo2->isChecked() ? 2 : 0;
  f.inicio = dtIni->date();
  f.fim = dtFim->date();
  f.empresa = empresaEscolhida();
  f.canceladas = ckCanceladas->isChecked();
  // The order is Nota only when rbNotaFiscal is checked; otherwise it is Emissao.
  f.ordem = rbNotaFiscal->isChecked() ? OrdemNotas::Nota : OrdemNotas::Emissao;
  return f;
}

std::optional<DocumentoRelatorio> TfrmRelNotasFiscais::montaRelatorio() {
  const FiltroNotas f = filtro();
  if (!periodoValido(f.inicio, f.fim))
    return std::nullopt;
  const auto linhas = consultaRelatorioNotas(m_dados.conPrincipal, f);
  if (!linhasProntas(linhas.situacao, linhas.erro))
    return std::nullopt;
  return documentoNotas(f, linhas.linhas, QDate::currentDate());
}
