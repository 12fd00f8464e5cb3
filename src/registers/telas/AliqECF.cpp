/*
 * Shows and edits the tax codes of one fiscal printer of a company. carrega reads them with
 * tributacoesECF into m_tributacoes and rebuilds the grid model from that same list, so a grid row
 * number indexes m_tributacoes. The include button adds a code with incluiTributacaoECF, and the
 * Delete key on the grid, caught by eventFilter, removes one with excluiTributacaoECF. Both reload
 * the list afterwards.
 */
#include "registers/telas/AliqECF.h"

#include "core/Formatacao.h"
#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Mensagem.h"
#include "ui_AliqECF.h"

#include <QKeyEvent>

// The event filter is installed before carrega so that the Delete key on the grid reaches
// eventFilter. The serial number is only shown; the company and printer keys are what every read
// and write uses.
TfrmAliqECF::TfrmAliqECF(TdmDados &dados, int empresaID, int ecfEmpresaID, const QString &nroSerie, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmAliqECF>()), m_dados(dados), m_empresa(empresaID),
      m_ecf(ecfEmpresaID) {
  ui->setupUi(this);
  ui->txtNroSerie->setText(nroSerie);
  ui->grdAliquotas->setModel(&m_modelo);
  ui->grdAliquotas->installEventFilter(this);
  connect(ui->btnIncluir, &QAbstractButton::clicked, this, &TfrmAliqECF::btnIncluirClick);
  carrega();
  ui->txtTributacao->setFocus();
}

TfrmAliqECF::~TfrmAliqECF() = default;

void TfrmAliqECF::carrega() {
  QString erro;
  // On a failed read the message is shown, but the grid is still rebuilt from whatever list came
  // back.
  m_tributacoes = tributacoesECF(m_dados.conPrincipal, m_empresa, m_ecf, &erro);
  if (!erro.isEmpty())
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
  m_modelo.clear();
  m_modelo.setHorizontalHeaderLabels({QStringLiteral("Tributação"), QStringLiteral("Alíquota")});
  for (const TributacaoECF &t : std::as_const(m_tributacoes)) {
    // A code with no rate gets an empty cell rather than a zero.
    auto *aliquota = new QStandardItem(t.aliquota ? FormataNumero(*t.aliquota, u"0.00%") : QString());
    aliquota->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_modelo.appendRow({new QStandardItem(t.tributacao), aliquota});
  }
}

void TfrmAliqECF::btnIncluirClick() {
  // Nothing is written while the tax code field is empty.
  if (!CampoObrigatorio(ui->txtTributacao, QStringLiteral("Tributação")))
    return;
  // An empty error text means the insert succeeded. The new code is sent with the rate as the spin
  // field holds it.
  const QString erro = incluiTributacaoECF(m_dados.conPrincipal, m_empresa, m_ecf,
                                           {ui->txtTributacao->text(), ui->txtAliquota->value()});
  if (!erro.isEmpty()) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  // The inputs are reset for the next entry before the reload, so the new code shows up in the
  // grid.
  ui->txtTributacao->clear();
  ui->txtAliquota->setValue(0);
  carrega();
  ui->txtTributacao->setFocus();
}

void TfrmAliqECF::excluiAtual() {
  // The row is -1 when nothing is selected. The bounds check also covers a model that has fallen
  // out of step with the list.
  const int linha = ui->grdAliquotas->currentIndex().row();
  if (linha < 0 || linha >= m_tributacoes.size())
    return;
  const QString codigo = m_tributacoes[linha].tributacao;
  // No is the default button, so pressing Enter in the question never deletes.
  if (Mensagem(QStringLiteral("Deseja remover a Alíquota \"") + codigo + QStringLiteral("\" ?"),
               QStringLiteral("Exclusão de Tributação do ECF"), Icone::Pergunta, BotaoSim | BotaoNao,
               BotaoNao) != BotaoSim)
    return;
  // Recusado means the code already has entries; Erro carries the database's message.
  const ResultadoExclusao resultado = excluiTributacaoECF(m_dados.conPrincipal, m_empresa, m_ecf, codigo);
  if (resultado.resultado == Exclusao::Recusado)
    Mensagem(QStringLiteral("Já existem lançamentos para esta tributação e ela não pode ser excluída!"),
             QStringLiteral("Atenção"), Icone::Aviso);
  else if (resultado.resultado == Exclusao::Erro)
    Mensagem(resultado.erro, QStringLiteral("Erro"), Icone::Erro);
  // The reload runs after every confirmed attempt, so the grid matches the database even when the
  // delete failed.
  carrega();
}

// Delete on the grid is consumed, so the view never handles it itself; every other event goes on
// to QDialog.
bool TfrmAliqECF::eventFilter(QObject *objeto, QEvent *evento) {
  if (objeto == ui->grdAliquotas && evento->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete) {
    excluiAtual();
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}
