/*
 * The ECF documents filter screen: period, company and an optional document kind, listed from the
 * shared qrPesqTiposDocumento model. montaRelatorio() turns the choices into a FiltroDocumentos,
 * queries the rows and builds the report dated today; std::nullopt means no report. The Delete key
 * clears the kind through eventFilter.
 */
#include "reports/telas/RelDocECF.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

TfrmRelDocECF::TfrmRelDocECF(TdmDados &dados, QWidget *parent)
    : TelaRelatorio(dados, QStringLiteral("TfrmRelDocECF"), QStringLiteral("Relatório de Documentos do ECF"), parent),
      dtIni(new CampoData(this)), dtFim(new CampoData(this)), lkTipoDocumento(new QComboBox(this)) {
  // The kinds list is loaded here when its query is not yet active, so the combo box has rows to
  // show.
  if (!m_dados.qrPesqTiposDocumento.query().isActive())
    m_dados.atualizaListas();
  adicionaPeriodo(dtIni, dtFim);
  lkEmpresa = adicionaEmpresa();
  lkTipoDocumento->setObjectName(QStringLiteral("lkTipoDocumento"));
  lkTipoDocumento->setModel(&m_dados.qrPesqTiposDocumento);
  lkTipoDocumento->setModelColumn(m_dados.qrPesqTiposDocumento.record().indexOf(QStringLiteral("DescTipo")));
  // No kind is chosen at first, so tipoEscolhido() starts out empty.
  lkTipoDocumento->setCurrentIndex(-1);
  lkTipoDocumento->installEventFilter(this);
  auto *rotulo = new QLabel(QStringLiteral("Tipo do Documento"), this);
  rotulo->setBuddy(lkTipoDocumento);
  filtros()->addWidget(rotulo);
  filtros()->addWidget(lkTipoDocumento);
  ordemTabulacao({dtIni, dtFim, lkEmpresa, lkTipoDocumento});
  resize(440, 240);
  dtIni->setFocus();
}

QString TfrmRelDocECF::tipoEscolhido() const {
  if (lkTipoDocumento->currentIndex() < 0)
    return {};
  // The combo's rows are the model's rows, so the current index picks the same record, and its
  // Sigla is read from it.
  return m_dados.qrPesqTiposDocumento.record(lkTipoDocumento->currentIndex()).value(QStringLiteral("Sigla")).toString();
}

bool TfrmRelDocECF::eventFilter(QObject *objeto, QEvent *evento) {
  // Delete clears the choice and is consumed. Every other event goes on to the base class.
  if (objeto == lkTipoDocumento && evento->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete) {
    lkTipoDocumento->setCurrentIndex(-1);
    return true;
  }
  return TelaRelatorio::eventFilter(objeto, evento);
}

std::optional<DocumentoRelatorio> TfrmRelDocECF::montaRelatorio() {
  const FiltroDocumentos f{dtIni->date(), dtFim->date(), empresaEscolhida(), tipoEscolhido()};
  if (!periodoValido(f.inicio, f.fim))
    return std::nullopt;
  const auto linhas = consultaRelatorioDocumentos(m_dados.conPrincipal, f);
  if (!linhasProntas(linhas.situacao, linhas.erro))
    return std::nullopt;
  return documentoDocumentos(f, linhas.linhas, QDate::currentDate());
}
