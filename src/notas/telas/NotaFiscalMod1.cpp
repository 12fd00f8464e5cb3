/*
 * Edits model 1 notas. Through m_partes, each form field is bound both ways to m_documento, which
 * holds the nota, its items and an optional fatura. Filters that run when key fields are left
 * propose numbers, detect an existing nota and look up products. Showing a nota runs carregaAtual,
 * preencheCampos, mostraItens and mostraTotais in that order. Every change to the items goes
 * through itensMudaram, which recalculates the taxes before redrawing. The installation profile
 * decides whether the fatura panel shows, whether the Simples code is fixed, which steps are
 * checked at save and which printouts are offered.
 */
#include "notas/telas/NotaFiscalMod1.h"

#include "core/Extenso.h"
#include "core/Formatacao.h"
#include "core/FuncoesBanco.h"
#include "core/Parametros.h"
#include "core/Texto.h"
#include "core/Validacao.h"
#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Campos.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TiposCampo.h"
#include "notas/ImpostosNota.h"
#include "notas/ImpressaoNota.h"
#include "notas/ItensNota.h"
#include "notas/impressao/DesenhoFormulario.h"
#include "notas/telas/CopiaProdutosECF.h"
#include "notas/telas/PartesNota.h"
#include "notas/telas/PesqNotaFiscalMod1.h"
#include "notas/telas/PreviewFormulario.h"
#include "ui_NotaFiscalMod1.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QSqlRecord>

namespace {

// Minimum width in pixels of the description column in the items grid.
constexpr int LarguraDescricaoGrade = 260;
// Money amounts use two decimals, while MascaraUnitario keeps four for unit prices, item totals
// and the IPI being typed.
const QString MascaraMoeda = QStringLiteral("###,###,###,###0.00");
const QString MascaraUnitario = QStringLiteral("###,###,###,###0.0000");
// Qt input mask: eight required digits as day/month/year, with blanks shown as underscores.
const QString MascaraData = QStringLiteral("99/99/9999;_");

} // namespace

TfrmNotaFiscalMod1::TfrmNotaFiscalMod1(TdmDados &dados, QWidget *parent)
    : TelaNota(dados, 1, parent), ui(std::make_unique<Ui::TfrmNotaFiscalMod1>()), m_perfil(dados.perfil()) {
  ui->setupUi(this);
  // m_partes exists only after this call. Every binding in ligaCampos and every filter below
  // relies on it, so this call must come first.
  criaPartes(
      controlesNota(*ui), PartesNota::Regras{}, [this] { mostraTotais(); },
      [this](bool simples) { aplicaSimples(simples); });
  // Once the lookup queries are active they are used as they are. An inactive one triggers a
  // reload of all lists before the combos below read their rows.
  if (!m_dados.qrPesqSTs.query().isActive())
    m_dados.atualizaListas();

  // Combos of the products panel and the nature of the operation.
  for (int i = 0; i < m_dados.qrPesqSTs.rowCount(); ++i) {
    const QSqlRecord r = m_dados.qrPesqSTs.record(i);
    // The id goes in as item data, so findData can later select by STID or SimplesID when a
    // product is looked up or an item is taken back.
    ui->cbST->addItem(r.value(QStringLiteral("STID")).toString() + QStringLiteral(" - ") +
                          r.value(QStringLiteral("Descricao")).toString(),
                      r.value(QStringLiteral("STID")));
  }
  for (int i = 0; i < m_dados.qrPesqTabSimples.rowCount(); ++i) {
    const QSqlRecord r = m_dados.qrPesqTabSimples.record(i);
    ui->cbSimples->addItem(r.value(QStringLiteral("SimplesID")).toString() + QStringLiteral(" - ") +
                               r.value(QStringLiteral("Descricao")).toString(),
                           r.value(QStringLiteral("SimplesID")));
  }
  for (int i = 0; i < m_dados.qrPesqTabContabil.rowCount(); ++i) {
    const QSqlRecord r = m_dados.qrPesqTabContabil.record(i);
    ui->lkContabil->addItem(r.value(QStringLiteral("Descricao")).toString(), r.value(QStringLiteral("ContabilID")));
  }
  // Both combos start with no selection, so a new item gets no situation or Simples code unless
  // one is chosen or a product fills it.
  ui->cbST->setCurrentIndex(-1);
  ui->cbSimples->setCurrentIndex(-1);

  const QStringList titulos{QStringLiteral("CÓDIGO"),    QStringLiteral("DESCRIÇÃO DOS PRODUTOS"),
                            QStringLiteral("CFOP"),      QStringLiteral("C.S.T."),
                            QStringLiteral("N.C.M"),     QStringLiteral("SIMPLES"),
                            QStringLiteral("UNID."),     QStringLiteral("QUANTID."),
                            QStringLiteral("VL. UNIT."), QStringLiteral("TOTAL"),
                            QStringLiteral("ICMS"),      QStringLiteral("RED. ICMS"),
                            QStringLiteral("IPI"),       QStringLiteral("VL. IPI")};
  ui->RzDBGrid1->setColumnCount(int(titulos.size()));
  ui->RzDBGrid1->setHorizontalHeaderLabels(titulos);
  // Every title shows whole; the description is the wide column.
  ui->RzDBGrid1->resizeColumnsToContents();
  // No rows exist yet, so the columns fit their titles; the description then gets at least
  // LarguraDescricaoGrade pixels.
  ui->RzDBGrid1->setColumnWidth(1, qMax(ui->RzDBGrid1->columnWidth(1), LarguraDescricaoGrade));
  ui->RzDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->RzDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui->RzDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  ui->RzDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // A right click on the grid offers copying the items of a cupom fiscal into this nota.
  connect(ui->RzDBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &ponto) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copiar produtos do ECF..."), this, &TfrmNotaFiscalMod1::copiaProdutosECF);
    menu.exec(ui->RzDBGrid1->viewport()->mapToGlobal(ponto));
  });
  // A double click takes that item out of the nota and back into the entry fields (devolveItem).
  connect(ui->RzDBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { devolveItem(linha); });

  ui->txtCFOP->setMaxLength(6);
  ui->txtNCM->setMaxLength(8);
  ui->txtCodProd->setMaxLength(60);
  ui->txtDescProd->setMaxLength(120);
  ui->txtUnidProd->setMaxLength(6);
  ui->txtNumFatura->setMaxLength(12);
  ui->txtDuplicataFatura->setMaxLength(16);
  ui->txtPedidoFatura->setMaxLength(13);
  ui->txtCodClienteFatura->setMaxLength(13);
  // The entry's total is recalculated on every keystroke in quantity or unit price, not only when
  // the field is left.
  for (QLineEdit *campo : {ui->txtQtdeProd, ui->txtVlUnitProd})
    connect(campo, &QLineEdit::textEdited, this, &TfrmNotaFiscalMod1::atualizaTotalEntrada);
  connect(ui->btnIncProd, &QPushButton::clicked, this, &TfrmNotaFiscalMod1::btnIncProdClick);
  connect(ui->btnEscolheEmpresa, &QPushButton::clicked, this, &TfrmNotaFiscalMod1::btnEscolheEmpresaClick);
  // The fatura group is 29 pixels high when collapsed and 123 when open. It starts collapsed,
  // matching the lines right below.
  connect(ui->gbFatura, &QGroupBox::toggled, this, [this](bool aberta) {
    ui->plFatura->setVisible(aberta);
    ui->gbFatura->setFixedHeight(aberta ? 123 : 29);
  });
  ui->plFatura->setVisible(false);
  ui->gbFatura->setFixedHeight(29);
  ajustaLarguras();
  segueFoco(ui->scrNota);

  ligaCampos();
  aplicaTipos();
  abreListaNoTab(ui->lkContabil);
  abreListaNoTab(ui->cbSimples);
  // Each filter runs its function, with the focus reason, for its field. The screen owns them and
  // deletes them in the destructor. Only txtSerieExit uses the reason.
  m_filtros = {new FiltroSaida(ui->txtSerie, [this](Qt::FocusReason motivo) { txtSerieExit(motivo); }),
               new FiltroSaida(ui->txtNotaFiscal, [this](Qt::FocusReason) { txtNotaFiscalExit(); }),
               new FiltroSaida(ui->dtDataEmissao, [this](Qt::FocusReason) { dtDataEmissaoExit(); }),
               new FiltroSaida(ui->txtCNPJCPF, [this](Qt::FocusReason) { documentoExit(true); }),
               new FiltroSaida(ui->txtCNPJCPFTransp, [this](Qt::FocusReason) { documentoExit(false); }),
               new FiltroSaida(ui->txtCEP, [this](Qt::FocusReason) { m_partes->cepExit(); }),
               new FiltroSaida(ui->txtInscEstadual, [this](Qt::FocusReason) { m_partes->inscEstadualExit(); }),
               new FiltroSaida(ui->txtCodProd, [this](Qt::FocusReason) { txtCodProdExit(); }),
               new FiltroSaida(ui->txtPercIPIProd, [this](Qt::FocusReason) { txtPercIPIProdExit(); }),
               new FiltroSaida(ui->txtVrFatura, [this](Qt::FocusReason) { mostraExtenso(); }),
               new FiltroSaida(ui->txtValorICMSSub, [this](Qt::FocusReason) { mostraTotais(); })};
  // The documents are checked again at save, whatever field the save starts from.
  confereAoGravar(ui->txtCNPJCPF,
                  [this] { return m_partes->documentoAceito(ui->txtCNPJCPF, m_documento.nota.cnpjCpf); });
  // The same re-check at save applies to the carrier's CNPJ/CPF as to the recipient's.
  confereAoGravar(ui->txtCNPJCPFTransp,
                  [this] { return m_partes->documentoAceito(ui->txtCNPJCPFTransp, m_documento.nota.cnpjTransp); });

  // The installation profile.
  ui->gbFatura->setVisible(m_perfil != PerfilInstalacao::Outra);
  // In the Outra profile the fatura panel is hidden and only that profile may choose the
  // accounting entry.
  ui->lkContabil->setEnabled(m_perfil == PerfilInstalacao::Outra);

  // The index is read and the screen opens on its last nota before the commands are connected.
  leIndice();
  m_indice.ultimo();
  mostraNota();
  // Outside the Outra profile the Simples code is fixed at the entry whose data is 0, and the
  // combo is locked.
  if (m_perfil != PerfilInstalacao::Outra) {
    ui->cbSimples->setCurrentIndex(ui->cbSimples->findData(0));
    ui->cbSimples->setEnabled(false);
  }
  ligaComandos();
  // Closing the window while a nota is being typed would lose it: the user saves or cancels first.
  defineRecusaFecharEditando(true);
}

TfrmNotaFiscalMod1::~TfrmNotaFiscalMod1() { qDeleteAll(m_filtros); }

// ---- the fields bound to the nota

FaturaNota &TfrmNotaFiscalMod1::fatura() {
  // The fatura is created empty on its first write, so a nota gets one only once a fatura field is
  // written.
  if (!m_documento.fatura)
    m_documento.fatura = FaturaNota{};
  return *m_documento.fatura;
}

// The reader shows an empty text while there is no fatura, so showing the nota never creates one;
// only the writer goes through fatura().
void TfrmNotaFiscalMod1::ligaDataFatura(QLineEdit *campo, QDate FaturaNota::*membro) {
  campo->setInputMask(MascaraData);
  m_partes->liga(
      campo, [this, membro] { return m_documento.fatura ? mostraData((*m_documento.fatura).*membro) : QString(); },
      [this, membro](const QString &texto) { fatura().*membro = leData(texto); });
}

void TfrmNotaFiscalMod1::ligaNumeroFatura(QLineEdit *campo, std::optional<qint64> FaturaNota::*membro) {
  // Only digits are accepted, of any length. Empty text fails toLongLong and stores nullopt, and
  // so does a number too large for qint64.
  campo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), campo));
  m_partes->liga(
      campo,
      [this, membro] {
        const auto valor = m_documento.fatura ? (*m_documento.fatura).*membro : std::nullopt;
        return valor ? QString::number(*valor) : QString();
      },
      [this, membro](const QString &texto) {
        bool ok = false;
        const qint64 valor = texto.toLongLong(&ok);
        fatura().*membro = ok ? std::optional<qint64>(valor) : std::nullopt;
      });
}

void TfrmNotaFiscalMod1::ligaTextoFatura(QLineEdit *campo, QString FaturaNota::*membro) {
  m_partes->liga(
      campo, [this, membro] { return m_documento.fatura ? (*m_documento.fatura).*membro : QString(); },
      [this, membro](const QString &texto) { fatura().*membro = texto; });
}

void TfrmNotaFiscalMod1::ligaCampos() {
  // Shared factory for the 0 to 999999999 validators; each validator is parented to its field,
  // which then owns it.
  auto inteiro = [](QObject *dono) { return new QIntValidator(0, 999999999, dono); };
  // The series accepts 0 to 999; empty text is stored as 0 by toInt.
  ui->txtSerie->setValidator(new QIntValidator(0, 999, ui->txtSerie));
  m_partes->liga(
      ui->txtSerie, [this] { return QString::number(m_documento.nota.serie); },
      [this](const QString &texto) { m_documento.nota.serie = texto.toInt(); });
  ui->txtNotaFiscal->setValidator(inteiro(ui->txtNotaFiscal));
  // The number is shown with the six-zero mask of FormataNumero and read back with toInt.
  m_partes->liga(
      ui->txtNotaFiscal, [this] { return FormataNumero(m_documento.nota.notaFiscalID, u"000000"); },
      [this](const QString &texto) { m_documento.nota.notaFiscalID = texto.toInt(); });
  m_partes->ligaTexto(ui->txtInscSubstTrib, &NotaFiscal::iESubTrib);
  m_partes->ligaDestinatario();
  m_partes->ligaTexto(ui->txtCEP, &NotaFiscal::cep);
  m_partes->ligaData(ui->dtDataEmissao, &NotaFiscal::dataEmissao);
  m_partes->ligaData(ui->dtDataSaida, &NotaFiscal::dataSaida);
  // A time that is incomplete or not a valid HH:mm:ss gives an invalid QTime, which the reader
  // then shows as an empty field.
  ui->dtHoraSaida->setInputMask(QStringLiteral("99:99:99;_"));
  m_partes->liga(
      ui->dtHoraSaida,
      [this] {
        return m_documento.nota.horaSaida.isValid() ? m_documento.nota.horaSaida.toString(QStringLiteral("HH:mm:ss"))
                                                    : QString();
      },
      [this](const QString &texto) {
        m_documento.nota.horaSaida = QTime::fromString(texto, QStringLiteral("HH:mm:ss"));
      });
  m_partes->ligaDinheiro(ui->txtBaseICMS, &NotaFiscal::baseICMS);
  m_partes->ligaDinheiro(ui->txtValorICMS, &NotaFiscal::valorICMS);
  m_partes->ligaDinheiro(ui->txtBaseICMSSub, &NotaFiscal::baseICMSSubs);
  m_partes->ligaDinheiro(ui->txtValorICMSSub, &NotaFiscal::valorICMSSubs);
  m_partes->ligaDinheiro(ui->txtValorFrete, &NotaFiscal::frete);
  m_partes->ligaDinheiro(ui->txtValorSeguro, &NotaFiscal::seguro);
  m_partes->ligaDinheiro(ui->txtOutrasDespesas, &NotaFiscal::outrasDespesas);
  m_partes->ligaDinheiro(ui->txtIPI, &NotaFiscal::valorIPI);
  m_partes->ligaDinheiro(ui->txtDesconto, &NotaFiscal::desconto);
  m_partes->ligaDinheiro(ui->txtVrServ, &NotaFiscal::valorServSemICMS);
  m_partes->ligaDinheiro(ui->txtVrTotalISS, &NotaFiscal::valorISS);
  m_partes->liga(
      ui->txtAliqISS,
      [this] { return m_documento.nota.aliqISS ? mostraPercentual(*m_documento.nota.aliqISS) : QString(); },
      [this](const QString &texto) { m_documento.nota.aliqISS = leDecimal(texto); });
  m_partes->ligaTexto(ui->txtNomeTransp, &NotaFiscal::nomeTransp);
  // The freight mode is a single digit from 0 to 9; empty text stores nullopt.
  ui->txtFrete->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]")), ui->txtFrete));
  m_partes->liga(
      ui->txtFrete,
      [this] {
        return m_documento.nota.modalidadeFrete ? QString::number(*m_documento.nota.modalidadeFrete) : QString();
      },
      [this](const QString &texto) {
        bool ok = false;
        const int modo = texto.toInt(&ok);
        m_documento.nota.modalidadeFrete = ok ? std::optional<int>(modo) : std::nullopt;
      });
  ui->txtPlacaTransp->setMaxLength(8);
  m_partes->ligaTexto(ui->txtPlacaTransp, &NotaFiscal::placa, true);
  m_partes->ligaTexto(ui->txtUFVeiculoTransp, &NotaFiscal::siglaPlaca, true);
  m_partes->ligaTexto(ui->txtCNPJCPFTransp, &NotaFiscal::cnpjTransp);
  m_partes->ligaTexto(ui->txtEnderecoTransp, &NotaFiscal::enderecoTransp);
  m_partes->ligaTexto(ui->txtMunicipioTransp, &NotaFiscal::municipioTransp);
  m_partes->ligaTexto(ui->txtUFTransp, &NotaFiscal::ufTransp, true);
  m_partes->ligaTexto(ui->txtInscEstTransp, &NotaFiscal::inscEstadualTransp);
  m_partes->ligaInteiro(ui->txtQuantidadeTransp, &NotaFiscal::quantVolumes);
  m_partes->ligaTexto(ui->txtEspecieTransp, &NotaFiscal::especieVolumes);
  m_partes->ligaTexto(ui->txtMarcaTransp, &NotaFiscal::marcaVolumes);
  m_partes->ligaTexto(ui->txtNumeroTransp, &NotaFiscal::numeracaoVolumes);
  // Gross and net weight share one binding with three decimals; an unreadable text stores nullopt
  // from leDecimal.
  for (auto [campo, membro] : {std::pair{ui->txtPesoBrutoTransp, &NotaFiscal::pesoBruto},
                               std::pair{ui->txtPesoLiquidoTransp, &NotaFiscal::pesoLiquido}}) {
    m_partes->liga(
        campo,
        [this, membro] {
          const auto peso = m_documento.nota.*membro;
          return peso ? FormataNumero(*peso, u"0.000") : QString();
        },
        [this, membro](const QString &texto) { m_documento.nota.*membro = leDecimal(texto); });
  }
  m_partes->ligaTexto(ui->txtMotivoCancelamento, &NotaFiscal::motivoCancelamento);

  for (auto [memo, membro] : {std::pair{ui->memDadosAdicionais, &NotaFiscal::infoComplementares},
                              std::pair{ui->memFisco, &NotaFiscal::infoFisco}}) {
    // The two memos are bound by hand. Typing is ignored while the nota is being shown or while
    // aoDigitar() refuses it.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, membro] {
      if (m_partes->mostrando() || !m_partes->aoDigitar())
        return;
      m_documento.nota.*membro = memo->toPlainText();
    });
  }
  // activated fires only on a user's choice, not on setCurrentIndex, so preencheCampos selecting
  // the stored entry writes nothing back.
  connect(ui->lkContabil, &QComboBox::activated, this, [this](int linha) {
    if (m_partes->mostrando() || !m_partes->aoDigitar())
      return;
    m_documento.nota.contabilID = ui->lkContabil->itemData(linha).toInt();
  });

  ligaDataFatura(ui->dtDataEmissaoFatura, &FaturaNota::emissao);
  ligaNumeroFatura(ui->txtNumFatura, &FaturaNota::nfFatura);
  // The fatura value is written through fatura(), so typing a value creates the fatura, and the
  // amount in words follows when the field is left.
  ui->txtVrFatura->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_partes->liga(
      ui->txtVrFatura, [this] { return m_documento.fatura ? mostraDinheiro(m_documento.fatura->valor) : QString(); },
      [this](const QString &texto) { fatura().valor = leDinheiro(texto); });
  ligaNumeroFatura(ui->txtDuplicataFatura, &FaturaNota::duplicata);
  ligaDataFatura(ui->dtVencimentoFatura, &FaturaNota::vencimento);
  ligaTextoFatura(ui->txtCodEspeciais, &FaturaNota::condEspeciais);
  ligaTextoFatura(ui->txtDescDe, &FaturaNota::descDe);
  ligaTextoFatura(ui->txtEndCobFatura, &FaturaNota::endCobranca);
  ligaDataFatura(ui->dtPagtoAte, &FaturaNota::pagtoAte);
  ligaNumeroFatura(ui->txtPedidoFatura, &FaturaNota::pedido);
  ligaTextoFatura(ui->txtVendedorFatura, &FaturaNota::vendedor);
  ligaNumeroFatura(ui->txtCodClienteFatura, &FaturaNota::codCli);
}

// Two sets of typed fields are set up here. The nota's fields go through tipaCampoNota. The
// product entry's fields get only CampoTipado::aplica, because they are checked when an item is
// added, not when the nota is saved.
void TfrmNotaFiscalMod1::aplicaTipos() {
  struct Tipo {
    QLineEdit *campo;
    TipoCampo tipo;
    const char *nome;
    int casas;
  };
  using T = TipoCampo;
  // The nota's fields, checked when left and again when the nota is saved.
  const Tipo daNota[] = {{ui->dtDataEmissao, T::Data, "DATA DA EMISSÃO", 0},
                         {ui->dtDataSaida, T::Data, "DATA DA SAÍDA/ENTRADA", 0},
                         {ui->txtFone, T::TelefoneNota, "FONE / FAX", 0},
                         {ui->dtHoraSaida, T::Hora, "HORA DA SAÍDA", 0},
                         {ui->txtBaseICMS, T::Dinheiro, "BASE DE CÁLCULO DO ICMS", 4},
                         {ui->txtValorICMS, T::Dinheiro, "VALOR DO ICMS", 4},
                         {ui->txtBaseICMSSub, T::Dinheiro, "BASE DE CÁLCULO DO ICMS SUB.", 4},
                         {ui->txtValorICMSSub, T::Dinheiro, "VALOR DO ICMS SUBSTITUIÇÃO", 4},
                         {ui->txtValorFrete, T::Dinheiro, "VALOR DO FRETE", 4},
                         {ui->txtValorSeguro, T::Dinheiro, "VALOR DO SEGURO", 4},
                         {ui->txtOutrasDespesas, T::Dinheiro, "OUTRAS DESPESAS ACESSÓRIAS", 4},
                         {ui->txtIPI, T::Dinheiro, "VALOR TOTAL DO IPI", 4},
                         {ui->txtDesconto, T::Dinheiro, "TOTAL DE DESCONTO DOS PRODUTOS", 4},
                         {ui->txtVrServ, T::Dinheiro, "VALOR TOTAL DOS SERVIÇOS", 4},
                         {ui->txtAliqISS, T::Taxa, "ALÍQUOTA DO ISS", 2},
                         {ui->txtVrTotalISS, T::Dinheiro, "VALOR TOTAL DO ISS", 4},
                         {ui->txtPesoBrutoTransp, T::Quantidade, "PESO BRUTO", 3},
                         {ui->txtPesoLiquidoTransp, T::Quantidade, "PESO LÍQUIDO", 3},
                         {ui->dtDataEmissaoFatura, T::Data, "DATA DA EMISSÃO", 0},
                         {ui->txtVrFatura, T::Dinheiro, "VALOR", 4},
                         {ui->dtVencimentoFatura, T::Data, "VENCIMENTO", 0},
                         {ui->dtPagtoAte, T::Data, "P/ PAGTO. ATÉ", 0}};
  for (const auto &[campo, tipo, nome, casas] : daNota)
    tipaCampoNota(campo, tipo, nome, casas);
  // The product being typed: checked when left and when it is added to the nota.
  const Tipo doProduto[] = {
      {ui->txtQtdeProd, T::Quantidade, "QUANTID.", 4}, {ui->txtVlUnitProd, T::Dinheiro, "VL. UNIT.", 4},
      {ui->txtPercICMSProd, T::Taxa, "ICMS", 2},       {ui->txtPercRedICMS, T::Taxa, "RED. ICMS", 2},
      {ui->txtPercIPIProd, T::Taxa, "IPI", 2},         {ui->txtVlIPIProd, T::Dinheiro, "VL. IPI", 4}};
  for (const auto &[campo, tipo, nome, casas] : doProduto)
    CampoTipado::aplica(campo, tipo, QString::fromUtf8(nome), casas);
}

// ---- showing the nota

void TfrmNotaFiscalMod1::mostraNota() {
  // Order matters: the current nota is loaded before the fields, grid and totals are drawn from
  // m_documento, and the commands follow the new state.
  carregaAtual();
  preencheCampos();
  mostraItens();
  mostraTotais();
  atualizaComandos();
}

void TfrmNotaFiscalMod1::preencheCampos() {
  m_partes->preencheCampos();
  // Showing the stored texts is no typing: their change signals would start editing the nota.
  const QSignalBlocker bloqueio(ui->lkContabil);
  const QSignalBlocker bloqueioAdicionais(ui->memDadosAdicionais);
  const QSignalBlocker bloqueioFisco(ui->memFisco);
  const NotaFiscal &n = m_documento.nota;
  ui->rbSaida->setChecked(n.tipo == 1);
  ui->rbEntrada->setChecked(n.tipo == 0);
  ui->rbCanceladaSim->setChecked(n.cancelada);
  ui->rbCanceladaNao->setChecked(!n.cancelada);
  ui->plCancelada->setVisible(n.cancelada);
  // setPlainText clears a QPlainTextEdit's undo history and moves the cursor, so it runs only when
  // the stored text differs.
  if (ui->memDadosAdicionais->toPlainText() != n.infoComplementares)
    ui->memDadosAdicionais->setPlainText(n.infoComplementares);
  if (ui->memFisco->toPlainText() != n.infoFisco)
    ui->memFisco->setPlainText(n.infoFisco);
  // With no contabilID, or an id missing from the list, findData gives -1 and the combo shows no
  // selection.
  ui->lkContabil->setCurrentIndex(n.contabilID ? ui->lkContabil->findData(*n.contabilID) : -1);
  mostraExtenso();
}

void TfrmNotaFiscalMod1::ajustaLarguras() {
  // Captions wrap instead of running into each other, and the item's fields show their values whole, so that
  // the form fits a 1024-pixel screen and scrolls only up and down.
  for (QGroupBox *grupo : {ui->gbDestinatario, ui->gbProdutos, ui->gbImposto, ui->gbServicos, ui->gbTransportador})
    for (QLabel *rotulo : grupo->findChildren<QLabel *>())
      rotulo->setWordWrap(true);
  // The products panel's columns stretch 4 to 1 in favour of the description. Each listed field
  // then gets a minimum width for its digit count.
  ui->layProd->setHorizontalSpacing(6);
  for (int coluna = 0; coluna < ui->layProd->columnCount(); ++coluna)
    ui->layProd->setColumnStretch(coluna, coluna == 1 ? 4 : 1); // the description is the wide one
  const std::pair<QLineEdit *, int> campos[] = {
      {ui->txtCodProd, 6},     {ui->txtCFOP, 5},        {ui->txtNCM, 8},          {ui->txtUnidProd, 3},
      {ui->txtQtdeProd, 9},    {ui->txtVlUnitProd, 10}, {ui->txtVlTotalProd, 11}, {ui->txtPercICMSProd, 5},
      {ui->txtPercRedICMS, 5}, {ui->txtPercIPIProd, 5}, {ui->txtVlIPIProd, 9}};
  for (const auto &[campo, digitos] : campos)
    larguraMinima(campo, digitos);
  larguraMinima(ui->cbST, 8);
  larguraMinima(ui->cbSimples, 8);
}

void TfrmNotaFiscalMod1::mostraItens() {
  QTableWidget *grade = ui->RzDBGrid1;
  // The grid is rebuilt from the items on each call. setItem replaces and deletes any item already
  // in a cell.
  grade->setRowCount(int(m_documento.itens.size()));
  for (int linha = 0; linha < m_documento.itens.size(); ++linha) {
    const ItemNota &item = m_documento.itens[linha];
    // Fourteen values, one per title set in the constructor. An item without simplesID shows an
    // empty cell, while 0 shows as "0".
    const QStringList valores{item.codigo,
                              item.descricao,
                              item.cfop,
                              item.st,
                              item.ncm,
                              item.simplesID ? QString::number(*item.simplesID) : QString(),
                              item.unidade,
                              FormataNumero(item.quantidade, u"0.0000"),
                              FormataNumero(item.valor, MascaraUnitario),
                              FormataNumero(TotalItem(item), MascaraUnitario),
                              FormataNumero(item.aliqICMS, u"0.00%"),
                              FormataNumero(item.percRedICMS.value_or(0), u"0.00%"),
                              FormataNumero(item.aliqIPI, u"0.00%"),
                              FormataNumero(item.valorIPI, MascaraMoeda)};
    for (int coluna = 0; coluna < valores.size(); ++coluna)
      grade->setItem(linha, coluna, new QTableWidgetItem(valores[coluna]));
  }
  // Every value shows whole on one line (a CFOP or NCM is never cut); the description stays the wide column.
  ajustaColunas(grade, 1);
}

void TfrmNotaFiscalMod1::mostraTotais() {
  // The products' total is computed from the items first; the nota's total is then derived from
  // the nota's own fields plus that sum.
  const Dinheiro produtos = AtualizaTotalProdutos(m_documento.itens);
  ui->txtVrProd->setText(FormataNumero(produtos, MascaraMoeda));
  ui->txtTotalNota->setText(FormataNumero(CalculaTotalNota(m_documento.nota, produtos), MascaraMoeda));
}

void TfrmNotaFiscalMod1::mostraExtenso() {
  const auto valor = m_documento.fatura ? m_documento.fatura->valor : std::nullopt;
  ui->lblValorExtenso->setText(valor ? ValorPorExtenso(*valor) : QString());
}

void TfrmNotaFiscalMod1::aplicaSimples(bool simples) {
  // A Simples nota enables the Simples code and the discount and disables the ICMS, IPI and ISS
  // fields of both the item and the nota.
  ui->cbSimples->setEnabled(simples);
  ui->txtDesconto->setEnabled(simples);
  for (QWidget *campo : {static_cast<QWidget *>(ui->txtPercICMSProd), static_cast<QWidget *>(ui->txtPercRedICMS),
                         static_cast<QWidget *>(ui->txtPercIPIProd), static_cast<QWidget *>(ui->txtVlIPIProd),
                         static_cast<QWidget *>(ui->txtAliqISS), static_cast<QWidget *>(ui->txtVrTotalISS),
                         static_cast<QWidget *>(ui->txtBaseICMS), static_cast<QWidget *>(ui->txtValorICMS),
                         static_cast<QWidget *>(ui->txtIPI)})
    campo->setEnabled(!simples);
}

// ---- record hooks

bool TfrmNotaFiscalMod1::incluiRegistro() {
  // The parameters are read again at each new nota, so a change to repetirDados applies without
  // reopening the screen.
  const Parametros parametros = leParametros(m_dados.conPrincipal).parametros;
  // The previous nota is offered only when one was saved or loaded (m_original); novaNota may then
  // repeat its data as repetirDados says.
  const NotaFiscal *anterior = m_original ? &m_documento.nota : nullptr;
  QString erro;
  const auto nova =
      novaNota(m_dados.conPrincipal, anterior, parametros.repetirDados, m_perfil, QDate::currentDate(), &erro);
  if (!nova) {
    Mensagem(erro, QStringLiteral("Atenção"), Icone::Erro);
    return false;
  }
  // The new document starts with no items and no fatura.
  m_documento = DocumentoNota{*nova, {}, std::nullopt};
  m_original.reset();
  // A new nota is numbered afresh, as on a freshly opened screen, even in the series of the last one saved.
  m_seriePropostas.reset();
  // Clearing both proposals makes the next exit from the series fetch a number even if the series
  // matches the last saved nota's.
  m_numeroProposto = -1;
  m_partes->defineCEPMostrado();
  preencheCampos();
  mostraItens();
  mostraTotais();
  // The entry fields are cleared too, so nothing typed for the previous nota carries over into the
  // new one.
  limpaEntrada();
  m_partes->empresaDaNovaNota();
  ui->txtSerie->setFocus();
  return true;
}

bool TfrmNotaFiscalMod1::gravaRegistro() {
  // The checks depend on the profile. The totals and situation are applied only after they pass,
  // just before writing.
  if (!confereGravacao(etapasGravacao(m_perfil)))
    return false;
  aplicaTotaisSituacao(m_documento, m_perfil);
  QString erro;
  if (!gravaDocumento(&erro)) {
    Mensagem(erro, QStringLiteral("Quarela"), Icone::Nenhum);
    // aplicaTotaisSituacao may already have changed the document, so the fields are redrawn from
    // it after a failed save.
    preencheCampos();
    return false;
  }
  mostraGravada();
  return true;
}

std::optional<ChaveNota> TfrmNotaFiscalMod1::escolheNota() { return escolheCom<TfrmPesqNotaFiscalMod1>(); }

bool TfrmNotaFiscalMod1::condicaoComando(Comando comando) const {
  // Printing needs a nota already saved or loaded, and the Outra profile never prints; every other
  // command follows the base rules.
  if (comando == Comando::Imprime)
    return m_original.has_value() && m_perfil != PerfilInstalacao::Outra;
  return TelaNota::condicaoComando(comando);
}

bool TfrmNotaFiscalMod1::teclaPropria(QWidget *receptor, const QKeyEvent *tecla) {
  // F2 with no modifier opens the lookup that belongs to the focused field. Each handled key is
  // consumed.
  if (tecla->key() == Qt::Key_F2 && tecla->modifiers() == Qt::NoModifier) {
    if (receptor == ui->txtNomeTransp) {
      m_partes->pessoaF2(false);
      return true;
    }
    if (receptor == ui->txtMunicipioTransp) {
      m_partes->municipioF2(&NotaFiscal::municipioTransp, &NotaFiscal::ufTransp);
      return true;
    }
    if (receptor == ui->txtCodProd) {
      txtCodProdF2();
      return true;
    }
    if (receptor == ui->txtCFOP) {
      txtCFOPF2();
      return true;
    }
  }
  // Page Down anywhere inside the products group skips to the services value, past the rest of the
  // product entry.
  if (tecla->key() == Qt::Key_PageDown && ui->gbProdutos->isAncestorOf(receptor)) {
    ui->txtVrServ->setFocus(Qt::OtherFocusReason);
    return true;
  }
  // Keys this screen does not handle go to the shared handling, which gets the items grid and the
  // include button.
  return teclaComum(receptor, tecla, ui->RzDBGrid1, ui->btnIncProd);
}

// ---- field events

void TfrmNotaFiscalMod1::btnEscolheEmpresaClick() {
  if (m_partes->escolheEmpresa())
    ui->txtSerie->setFocus(Qt::OtherFocusReason);
}

void TfrmNotaFiscalMod1::txtSerieExit(Qt::FocusReason motivo) {
  // A number is proposed only for a nota being inserted; editing a saved nota never renumbers it.
  if (estado() != EstadoRegistro::Inserindo)
    return;
  const NotaFiscal &n = m_documento.nota;
  // A number is fetched when the company, series and subseries differ from the last proposal, or
  // when the number still equals the proposal. For example, after 120 is proposed for series 1,
  // typing 130 keeps 130 while the series stays 1. Changing the series fetches a new number even
  // after typing.
  const std::tuple serie{n.empresaID, n.serie, n.subSerie};
  // A number the user typed for this series stays.
  if (serie != m_seriePropostas || n.notaFiscalID == m_numeroProposto) {
    QString erro;
    if (const auto numero = ProximoNumeroNF(m_dados.conPrincipal, n.empresaID, 1, n.serie, n.subSerie, &erro)) {
      m_documento.nota.notaFiscalID = *numero;
      m_seriePropostas = serie;
      m_numeroProposto = *numero;
      preencheCampos();
    } else {
      Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    }
  }
  // Left by the user (not by a check that took the focus elsewhere): the number comes next.
  if (motivo != Qt::OtherFocusReason)
    ui->txtNotaFiscal->setFocus(Qt::OtherFocusReason);
}

void TfrmNotaFiscalMod1::txtNotaFiscalExit() {
  if (!editando())
    return;
  // The check runs for a new nota, or when the number differs from the saved nota's, so re-leaving
  // an unchanged number does nothing.
  if (!m_original || m_original->notaFiscalID != m_documento.nota.notaFiscalID) {
    const ChaveNota chave = m_documento.nota.chave();
    const auto existe = existeNota(m_dados.conPrincipal, chave);
    // A failed lookup (nullopt) never jumps. When the key exists and is not the nota being edited,
    // the current edit is cancelled and that nota is opened for editing instead. Anything typed so
    // far is lost.
    if (existe && *existe && chave != m_original) {
      btCancelaClick();
      leIndice();
      if (m_indice.localizaNumero(chave.empresaID, chave.notaFiscalID)) {
        mostraNota();
        iniciaEdicao();
        ui->txtNome->setFocus(Qt::OtherFocusReason);
      }
    }
  }
  // In profile A the fatura number follows the nota number; this creates the fatura if there was
  // none.
  if (m_perfil == PerfilInstalacao::A && editando()) {
    fatura().nfFatura = m_documento.nota.notaFiscalID;
    preencheCampos();
  }
}

void TfrmNotaFiscalMod1::dtDataEmissaoExit() {
  // As with the number, in profile A the fatura's issue date follows the nota's issue date.
  if (m_perfil != PerfilInstalacao::A || !editando())
    return;
  fatura().emissao = m_documento.nota.dataEmissao;
  preencheCampos();
}

void TfrmNotaFiscalMod1::documentoExit(bool destinatario) {
  if (!editando())
    return;
  if (destinatario)
    m_partes->destinatarioExit();
  else
    m_partes->confereDocumento(ui->txtCNPJCPFTransp, m_documento.nota.cnpjTransp);
}

// ---- the products panel

void TfrmNotaFiscalMod1::atualizaTotalEntrada() {
  // The entry total is blank unless both quantity and unit price read as numbers.
  const auto quantidade = leDecimal(ui->txtQtdeProd->text());
  const auto valor = leDinheiro(ui->txtVlUnitProd->text());
  ui->txtVlTotalProd->setText(quantidade && valor ? FormataNumero(TotalItem(*quantidade, *valor), MascaraUnitario)
                                                  : QString());
}

void TfrmNotaFiscalMod1::txtPercIPIProdExit() {
  // A zero or empty IPI rate leaves the VL. IPI field as typed. Otherwise the value comes from the
  // total shown in the entry.
  const double aliquota = leDecimal(ui->txtPercIPIProd->text()).value_or(0);
  if (aliquota == 0)
    return;
  const Dinheiro total = leDinheiro(ui->txtVlTotalProd->text()).value_or(Dinheiro());
  ui->txtVlIPIProd->setText(FormataNumero(ValorIPIItem(total, aliquota), MascaraUnitario));
}

void TfrmNotaFiscalMod1::txtCodProdExit() {
  // The description is cleared first, so a failed lookup never leaves the previous product's
  // description next to a new code.
  ui->txtDescProd->clear();
  const QString codigo = ui->txtCodProd->text();
  QString erro;
  const auto produto = BuscaProduto(m_dados.conPrincipal, codigo, m_documento.nota.empresaID, &erro);
  if (produto) {
    ui->txtDescProd->setText(produto->descricao);
    // The CFOP comes from the nota's state and the product's situation. The unit price, when the
    // product has one, also refreshes the entry total.
    ui->txtCFOP->setText(CFOPPadrao(m_documento.nota.uf, produto->stid));
    ui->txtNCM->setText(produto->ncm);
    ui->cbST->setCurrentIndex(ui->cbST->findData(produto->stid));
    ui->txtUnidProd->setText(produto->unidade);
    ui->txtVlUnitProd->setText(produto->valorUnit ? FormataNumero(*produto->valorUnit, MascaraUnitario) : QString());
    atualizaTotalEntrada();
    return;
  }
  // The not-found handling runs only when the lookup reported no error.
  if (erro.isEmpty())
    m_partes->produtoNaoEncontrado(codigo, ui->txtCodProd, ui->txtDescProd);
}

void TfrmNotaFiscalMod1::txtCodProdF2() {
  const QSqlRecord r = m_partes->produtoF2();
  // An empty record means the search was closed without a choice, and the entry stays as it was.
  if (r.isEmpty())
    return;
  ui->txtCodProd->setText(r.value(QStringLiteral("Codigo")).toString());
  ui->txtDescProd->setText(r.value(QStringLiteral("Descricao")).toString());
  ui->cbST->setCurrentIndex(ui->cbST->findData(r.value(QStringLiteral("STID")).toString()));
  ui->txtUnidProd->setText(r.value(QStringLiteral("Unidade")).toString());
}

void TfrmNotaFiscalMod1::txtCFOPF2() { m_partes->cfopF2(ui->txtCFOP); }

void TfrmNotaFiscalMod1::btnIncProdClick() {
  // A false result refuses the item for this nota and profile before any field is checked, and its
  // refusal message is shown.
  if (const auto falha = verificaInclusaoItem(m_documento, m_perfil, ui->txtNCM->text()); !falha) {
    m_partes->mostraFalha(falha.recusa());
    return;
  }
  const QList<std::pair<QWidget *, QString>> obrigatorios{{ui->txtCodProd, QStringLiteral("Código do Produto")},
                                                          {ui->txtNotaFiscal, QStringLiteral("Número da Nota Fiscal")},
                                                          {ui->txtDescProd, QStringLiteral("Descrição do Produto")},
                                                          {ui->cbST, QStringLiteral("Situação Tributária do Produto")},
                                                          {ui->txtUnidProd, QStringLiteral("Unidade do Produto")},
                                                          {ui->txtQtdeProd, QStringLiteral("Quantidade do Produto")},
                                                          {ui->txtVlUnitProd, QStringLiteral("Valor do Produto")}};
  if (!m_partes->confereItem({ui->txtQtdeProd, ui->txtVlUnitProd, ui->txtPercICMSProd, ui->txtPercRedICMS,
                              ui->txtPercIPIProd, ui->txtVlIPIProd},
                             obrigatorios, ui->txtCFOP))
    return;
  const auto quantidade = leDecimal(ui->txtQtdeProd->text());
  const auto valor = leDinheiro(ui->txtVlUnitProd->text());
  // When both read as invalid, the message names QUANTID. and the focus goes to the quantity.
  if (!quantidade || !valor) {
    Mensagem(QStringLiteral("O valor informado no campo \"%1\" é inválido!")
                 .arg(quantidade ? QStringLiteral("VL. UNIT.") : QStringLiteral("QUANTID.")),
             QStringLiteral("Atenção"), Icone::Aviso);
    (quantidade ? ui->txtVlUnitProd : ui->txtQtdeProd)->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Adding an item to a nota that is only being viewed starts editing it; if editing cannot start,
  // the item is dropped.
  if (!editando() && !iniciaEdicao())
    return;
  ItemNota item;
  item.codigo = ui->txtCodProd->text();
  item.descricao = ui->txtDescProd->text();
  item.cfop = FormataCFOP(ui->txtCFOP->text());
  item.ncm = ui->txtNCM->text().trimmed();
  item.st = ui->cbST->currentData().toString();
  // With no Simples code selected the item gets 0, not nullopt.
  item.simplesID = ui->cbSimples->currentIndex() >= 0 ? ui->cbSimples->currentData().toInt() : 0;
  item.unidade = ui->txtUnidProd->text();
  item.quantidade = *quantidade;
  item.valor = *valor;
  item.aliqICMS = leDecimal(ui->txtPercICMSProd->text()).value_or(0);
  item.percRedICMS = leDecimal(ui->txtPercRedICMS->text()).value_or(0);
  item.aliqIPI = leDecimal(ui->txtPercIPIProd->text()).value_or(0);
  item.valorIPI = leDinheiro(ui->txtVlIPIProd->text()).value_or(Dinheiro());
  // The item is appended first; itensMudaram then recalculates taxes and redraws, and the entry is
  // cleared for the next item.
  incluiItem(m_documento, item);
  itensMudaram();
  limpaEntrada();
  ui->txtCodProd->setFocus(Qt::OtherFocusReason);
}

// Only the fields listed in the loop below are cleared.
void TfrmNotaFiscalMod1::limpaEntrada() {
  // The unit, the situation and the Simples code stay for the next item (a run of items of one kind is typed
  // without repeating them); a product's code fills them again.
  for (QLineEdit *campo :
       {ui->txtCodProd, ui->txtDescProd, ui->txtCFOP, ui->txtNCM, ui->txtQtdeProd, ui->txtVlUnitProd,
        ui->txtVlTotalProd, ui->txtPercICMSProd, ui->txtPercRedICMS, ui->txtPercIPIProd, ui->txtVlIPIProd})
    campo->clear();
}

void TfrmNotaFiscalMod1::itensMudaram() {
  // The recalculation can change the nota's own tax fields, so the fields are redrawn as well as
  // the grid and totals.
  RecalculaImpostos(m_documento, m_perfil);
  preencheCampos();
  mostraItens();
  mostraTotais();
}

void TfrmNotaFiscalMod1::devolveItem(int linha) {
  // A row outside the item list (such as -1) is ignored.
  if (linha < 0 || linha >= m_documento.itens.size())
    return;
  if (!editando() && !iniciaEdicao())
    return;
  // The item leaves the nota at once. Including it again from the entry puts it at the end of the
  // list, and it stays out if not included again.
  const ItemNota item = m_documento.itens.takeAt(linha);
  ui->txtCodProd->setText(item.codigo);
  ui->txtDescProd->setText(item.descricao);
  ui->txtCFOP->setText(item.cfop);
  ui->cbST->setCurrentIndex(ui->cbST->findData(item.st));
  ui->txtNCM->setText(item.ncm);
  // An item without simplesID leaves the combo unselected, so adding it again stores 0.
  ui->cbSimples->setCurrentIndex(item.simplesID ? ui->cbSimples->findData(*item.simplesID) : -1);
  ui->txtUnidProd->setText(item.unidade);
  ui->txtQtdeProd->setText(FormataNumero(item.quantidade, u"0.0000"));
  ui->txtVlUnitProd->setText(FormataNumero(item.valor, MascaraUnitario));
  ui->txtPercICMSProd->setText(mostraPercentual(item.aliqICMS));
  ui->txtPercRedICMS->setText(mostraPercentual(item.percRedICMS.value_or(0)));
  ui->txtPercIPIProd->setText(mostraPercentual(item.aliqIPI));
  ui->txtVlIPIProd->setText(FormataNumero(item.valorIPI, MascaraUnitario));
  atualizaTotalEntrada();
  itensMudaram();
}

void TfrmNotaFiscalMod1::copiaProdutosECF() {
  // Editing starts before the dialog opens, so the copied items land in a nota being edited.
  if (!editando() && !iniciaEdicao())
    return;
  TfrmCopiaProdutosECF copia(m_dados.conPrincipal, m_documento, this);
  copia.exec();
  // Only a copy that added items triggers the recalculation and redraw.
  if (copia.copiados() > 0)
    itensMudaram();
}

void TfrmNotaFiscalMod1::imprimeRegistro() {
  // Profile A prints its form directly, profile B offers a choice between the form and an A4 copy,
  // and any other profile prints nothing.
  if (m_perfil == PerfilInstalacao::A) {
    imprimeFormularioA();
    return;
  }
  if (m_perfil != PerfilInstalacao::B)
    return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("mnuImprime"));
  QAction *nota = menu.addAction(QStringLiteral("&Nota Fiscal"));
  QAction *copia = menu.addAction(QStringLiteral("&Cópia Nota"));
  menu.setActiveAction(nota);
  // The menu opens under the print button; closing it without a choice (null) prints nothing.
  const QAction *escolha = menu.exec(ui->btImprime->mapToGlobal(QPoint(0, ui->btImprime->height())));
  if (escolha == nota)
    imprimeFormularioB();
  else if (escolha == copia)
    imprimeCopiaA4();
}

QString TfrmNotaFiscalMod1::descricaoCFOPEntrada() const {
  // The description of the CFOP currently typed in the entry; an empty field or a CFOP not found
  // gives an empty text.
  const QString cfop = FormataCFOP(ui->txtCFOP->text());
  return cfop.isEmpty() ? QString() : DescricaoCFOP(m_dados.conPrincipal, cfop).value_or(QString());
}

void TfrmNotaFiscalMod1::imprimeFormularioA() {
  QString erro;
  // Approximate taxes are computed per NCM and origin through the aliquota lookup; if it fails,
  // nothing is printed.
  const auto impostos = CalculaImpostosAproximados(
      m_documento.itens, m_documento.nota.desconto,
      [this](const QString &ncm, int origem) { return AliquotaIBPT(m_dados.conPrincipal, ncm, origem); }, &erro);
  if (!impostos) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  // The approximate taxes are written into the items and into qtd060 and TotalImposto before the
  // layout is built, so the form shows them.
  aplicaImpostosAproximados(m_documento.itens, *impostos);
  qtd060 = impostos->qtd060;
  TotalImposto = impostos->total;
  const FormularioTexto formulario = LayoutA(m_documento, {ui->lkContabil->currentText(), {}}, *impostos);
  TfrmPreviewFormulario preview(
      formulario, leAjuste(*abreIni(m_dados.caminhos().arquivoConfigPrograma), Ajustes::FilaMatricial), this);
  preview.exec();
}

void TfrmNotaFiscalMod1::imprimeFormularioB() {
  // Form B carries the description of the CFOP in the entry instead of an accounting text.
  const FormularioTexto formulario = LayoutB(m_documento, {{}, descricaoCFOPEntrada()});
  TfrmPreviewFormulario preview(
      formulario, leAjuste(*abreIni(m_dados.caminhos().arquivoConfigPrograma), Ajustes::FilaMatricial), this);
  preview.exec();
}

void TfrmNotaFiscalMod1::imprimeCopiaA4() {
  // The A4 copy uses the issuing company's data as read for this nota's empresaID.
  const FormularioTexto copia = CopiaNotaA4(
      m_documento, leEmpresaCopia(m_dados.conPrincipal, m_documento.nota.empresaID), {{}, descricaoCFOPEntrada()});
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(copia.titulo());
  impressora.setPageSize(QPageSize(QPageSize::A4));
  impressora.setPageOrientation(QPageLayout::Portrait);
  // A4 portrait with 6.35 mm margins. desenhaPaginaFormulario scales the form down when it is
  // larger than the printable area.
  impressora.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
  QPrintPreviewDialog preview(&impressora, this);
  preview.setObjectName(QStringLiteral("dlgCopiaNota"));
  preview.setWindowTitle(QStringLiteral("Cópia Nota"));
  // The preview asks for the page each time it redraws, drawing the whole copy as one page. copia
  // outlives the dialog, so the reference capture holds until exec returns.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [&copia](QPrinter *destino) { desenhaPaginaFormulario(*destino, copia); });
  preview.resize(1000, 720);
  preview.exec();
}
