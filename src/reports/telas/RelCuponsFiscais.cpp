/*
 * The cupons fiscais filter screen. The constructor adds the period, company and cancelled-only
 * controls to the base screen's filter layout. montaRelatorio() reads them into a FiltroCupons,
 * queries the rows and builds the report dated today; std::nullopt means no report.
 */
#include "reports/telas/RelCuponsFiscais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

TfrmRelCuponsFiscais::TfrmRelCuponsFiscais(TdmDados &dados, QWidget *parent)
    : TelaRelatorio(dados, QStringLiteral("TfrmRelCuponsFiscais"), QStringLiteral("Relatório de Cupons Fiscais"),
                    parent),
      dtIni(new CampoData(this)), dtFim(new CampoData(this)),
      ckCanceladas(new QCheckBox(QStringLiteral("Cupons Fiscais Cancelados"), this)) {
  adicionaPeriodo(dtIni, dtFim);
  lkEmpresa = adicionaEmpresa();
  ckCanceladas->setObjectName(QStringLiteral("ckCanceladas"));
  filtros()->addWidget(ckCanceladas);
  ordemTabulacao({dtIni, dtFim, lkEmpresa, ckCanceladas});
  resize(440, 220);
  dtIni->setFocus();
}

std::optional<DocumentoRelatorio> TfrmRelCuponsFiscais::montaRelatorio() {
  const FiltroCupons f{dtIni->date(), dtFim->date(), empresaEscolhida(), ckCanceladas->isChecked()};
  // An invalid period or unready query result ends here without a report.
  if (!periodoValido(f.inicio, f.fim))
    return std::nullopt;
  const auto linhas = consultaRelatorioCupons(m_dados.conPrincipal, f);
  if (!linhasProntas(linhas.situacao, linhas.erro))
    return std::nullopt;
  return documentoCupons(f, linhas.linhas, QDate::currentDate());
}
