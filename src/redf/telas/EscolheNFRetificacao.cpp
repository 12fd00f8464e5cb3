/*
 * Lists a company's uncancelled model-1 notas of a period so the user can tick the ones to retify.
 * The caller sets Empresa, DataIni and DataFim, then calls MontaLista, which fills the table from
 * notasRetificacao with one checkable row per nota. Confirming gathers the ticked numbers into
 * Selecionados and closes the dialog as accepted only when at least one is ticked.
 */
#include "redf/telas/EscolheNFRetificacao.h"

#include "core/Formatacao.h"
#include "core/telas/Mensagem.h"
#include "redf/ArquivoREDF.h"
#include "ui_EscolheNFRetificacao.h"

#include <QHeaderView>

TfrmEscolheNFRetificacao::TfrmEscolheNFRetificacao(TdmDados &dados, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmEscolheNFRetificacao>()), m_dados(dados) {
  ui->setupUi(this);
  ui->lvNFs->setColumnWidth(0, 80);
  ui->lvNFs->setColumnWidth(1, 250);
  ui->lvNFs->setColumnWidth(2, 81);
  ui->lvNFs->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ui->lvNFs->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(ui->btnConfirma, &QAbstractButton::clicked, this, &TfrmEscolheNFRetificacao::btnConfirmaClick);
  connect(ui->btnCancela, &QAbstractButton::clicked, this, &QDialog::reject);
}

TfrmEscolheNFRetificacao::~TfrmEscolheNFRetificacao() = default;

void TfrmEscolheNFRetificacao::LimpaLista() { ui->lvNFs->setRowCount(0); }

int TfrmEscolheNFRetificacao::quantidadeNotas() const { return ui->lvNFs->rowCount(); }

bool TfrmEscolheNFRetificacao::MontaLista() {
  LimpaLista();
  QString erro;
  // On a failed query the table stays empty after LimpaLista, the database's text is shown and
  // false is returned.
  const auto notas = notasRetificacao(m_dados.conPrincipal, Empresa, DataIni, DataFim, &erro);
  if (!notas) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  ui->lvNFs->setRowCount(int(notas->size()));
  for (int linha = 0; linha < notas->size(); ++linha) {
    const NotaRetificacao &nota = notas->at(linha);
    auto *numero = new QTableWidgetItem(QString::number(nota.numero));
    numero->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    numero->setCheckState(Qt::Unchecked);
    // The number is also kept as an int under UserRole, so btnConfirmaClick reads it back without
    // parsing the cell text.
    numero->setData(Qt::UserRole, nota.numero);
    auto *cliente = new QTableWidgetItem(nota.razaoSocial);
    cliente->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto *valor = new QTableWidgetItem(FormataNumero(nota.total, u"###,###,###,###0.00"));
    valor->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->lvNFs->setItem(linha, 0, numero);
    ui->lvNFs->setItem(linha, 1, cliente);
    ui->lvNFs->setItem(linha, 2, valor);
  }
  return true;
}

void TfrmEscolheNFRetificacao::btnConfirmaClick() {
  // Cleared on every click, so confirming again after the warning does not repeat numbers from an
  // earlier pass.
  Selecionados.clear();
  for (int linha = 0; linha < ui->lvNFs->rowCount(); ++linha)
    if (const QTableWidgetItem *numero = ui->lvNFs->item(linha, 0); numero->checkState() == Qt::Checked)
      Selecionados << numero->data(Qt::UserRole).toInt();
  // With nothing ticked the dialog stays open and Selecionados stays empty.
  if (Selecionados.isEmpty()) {
    Mensagem(QStringLiteral("Selecione as Notas Fiscais que deseja retificar."), QStringLiteral("Atenção"),
             Icone::Aviso);
    return;
  }
  accept();
}
