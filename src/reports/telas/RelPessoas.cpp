/*
 * The participants filter screen: a checkable list of municipalities read from the database and a
 * select-all box. Each item keeps its municipioID in Qt::UserRole, and municipiosMarcados()
 * collects the checked ones. montaRelatorio() refuses an empty selection, queries the participants
 * of those municipalities and builds the report dated today.
 */
#include "reports/telas/RelPessoas.h"

#include "core/telas/Mensagem.h"
#include "core/telas/VelmoraListView.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

TFrmRelPessoas::TFrmRelPessoas(TdmDados &dados, QWidget *parent)
    : TelaRelatorio(dados, QStringLiteral("TFrmRelPessoas"),
                    QStringLiteral("Relatório de Clientes/Fornecedores/Transportadoras"), parent),
      LvMunicipios(new TVelmoraListView(this)), CheckBox1(new QCheckBox(QStringLiteral("Selecionar Todos"), this)) {
  LvMunicipios->setObjectName(QStringLiteral("LvMunicipios"));
  LvMunicipios->setHeaderLabels({QStringLiteral("Município")});
  LvMunicipios->setRootIsDecorated(false);
  LvMunicipios->setMinimumHeight(220);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  filtros()->addWidget(LvMunicipios, 1);
  filtros()->addWidget(CheckBox1);

  QString erro;
  const QList<MunicipioRelatorio> municipios = municipiosParticipantes(m_dados.conPrincipal, &erro);
  // A read error is shown, and the list is then filled with whatever was returned.
  if (!erro.isEmpty())
    Mensagem(QStringLiteral("Erro ao ler os municípios: %1").arg(erro), QStringLiteral("Erro"), Icone::Erro);
  for (const MunicipioRelatorio &m : municipios) {
    auto *item = new QTreeWidgetItem(LvMunicipios, {m.nome});
    // The code is stored in Qt::UserRole so that municipiosMarcados() can read it back from the
    // item.
    item->setData(0, Qt::UserRole, m.municipioID);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  if (LvMunicipios->topLevelItemCount() > 0)
    LvMunicipios->setCurrentItem(LvMunicipios->topLevelItem(0));
  // The box sets all items at once, so unchecking it also clears items checked one by one.
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool marcado) {
    for (int i = 0; i < LvMunicipios->topLevelItemCount(); ++i)
      LvMunicipios->topLevelItem(i)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
  });
  ordemTabulacao({LvMunicipios, CheckBox1});
  resize(420, 400);
  LvMunicipios->setFocus();
}

QList<int> TFrmRelPessoas::municipiosMarcados() const {
  QList<int> codigos;
  for (int i = 0; i < LvMunicipios->topLevelItemCount(); ++i)
    if (const QTreeWidgetItem *item = LvMunicipios->topLevelItem(i); item->checkState(0) == Qt::Checked)
      codigos.append(item->data(0, Qt::UserRole).toInt());
  return codigos;
}

std::optional<DocumentoRelatorio> TFrmRelPessoas::montaRelatorio() {
  const QList<int> codigos = municipiosMarcados();
  // With nothing checked there is no query, only a warning and no report.
  if (codigos.isEmpty()) {
    Mensagem(MensagemSelecioneMunicipio, QStringLiteral("Aviso"), Icone::Aviso);
    return std::nullopt;
  }
  const auto linhas = consultaRelatorioPessoas(m_dados.conPrincipal, codigos);
  if (!linhasProntas(linhas.situacao, linhas.erro))
    return std::nullopt;
  return documentoPessoas(linhas.linhas, QDate::currentDate());
}
