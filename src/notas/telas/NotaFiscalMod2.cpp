/*
 * Model-2 nota entry screen: the nota's header fields, bound through m_partes to m_documento.nota,
 * and an item entry row whose items are added to m_documento.itens and listed in the grid. The
 * constructor builds the lists, grid and field bindings, installs exit filters on the key fields,
 * then reads the index and shows its last nota. While inserting, leaving the series or sub-series
 * proposes a number (numeraNota). Leaving the number field checks whether that key is stored
 * (VerificaNotaExistente): a stored one is opened, a free one starts a fresh nota through
 * m_novaComNumero, which incluiRegistro consumes. gravaRegistro checks the steps of
 * etapasGravacaoMod2, then writes.
 */
#include "notas/telas/NotaFiscalMod2.h"

#include "core/Dialeto.h"
#include "core/Formatacao.h"
#include "core/FuncoesBanco.h"
#include "core/Parametros.h"
#include "core/Texto.h"
#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Campos.h"
#include "core/telas/CursorOcupado.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TiposCampo.h"
#include "notas/ImpostosNota.h"
#include "notas/ItensNota.h"
#include "notas/telas/PesqNotaFiscalMod2.h"
#include "ui_NotaFiscalMod2.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Two-decimal money mask, used for each item's total, the entry row's total and the nota's total.
const QString MascaraMoeda = QStringLiteral("###,###,###,###0.00");
// The unit price keeps four decimals, as its column does.
const QString MascaraUnitario = QStringLiteral("###,###,###,###0.0000");

// The columns of the items grid.
enum ColunaItem { ColQuantidade, ColDescricao, ColCFOP, ColSimples, ColReceita, ColUnitario, ColTotal };

} // namespace

// setupUi must run before criaPartes, because controlesNota reads the widgets it creates; the
// first callback refreshes the total label and the second enables the Simples list only when the
// company is in the Simples.
TfrmNotaFiscalMod2::TfrmNotaFiscalMod2(TdmDados &dados, QWidget *parent)
    : TelaNota(dados, 2, parent), ui(std::make_unique<Ui::TfrmNotaFiscalMod2>()) {
  CursorOcupado ocupado;
  ui->setupUi(this);
  criaPartes(
      controlesNota(*ui),
      PartesNota::Regras{.codigoNoBotao = false, .cepDoParticipante = false, .ofereceCadastro = false},
      [this] { mostraTotal(); }, [this](bool simples) { ui->cbSimples->setEnabled(simples); });
  preencheListas();

  const QStringList titulos{QStringLiteral("QUANTIDADE"), QStringLiteral("DESCRIÇÃO DOS PRODUTOS"),
                            QStringLiteral("CFOP"),       QStringLiteral("SIMPLES"),
                            QStringLiteral("Receita"),    QStringLiteral("VL. UNITÁRIO"),
                            QStringLiteral("VALOR TOTAL")};
  // The grid is read-only and whole-row, single selection; items change only through the entry
  // row, by adding or by double-clicking a row back.
  QTableWidget *grade = ui->RzDBGrid1;
  grade->setColumnCount(int(titulos.size()));
  grade->setHorizontalHeaderLabels(titulos);
  grade->resizeColumnsToContents();
  grade->horizontalHeader()->setSectionResizeMode(ColDescricao, QHeaderView::Stretch);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->setTabKeyNavigation(false); // Tab goes on to the discount
  // Rows as tall as their text and a thin footer, so that the list shows several items on a 1024x768 screen;
  // the window opens as tall as the main window's area lets it.
  grade->verticalHeader()->setMinimumSectionSize(grade->fontMetrics().height() + 6);
  // Minimum and default height are both set so the rows cannot shrink below one line of text plus
  // 6 pixels.
  grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 6);
  ui->layCancelada->setContentsMargins(6, 0, 6, 2);
  // A double-click takes the item out of the nota and back into the entry row for correction.
  connect(grade, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { devolveItem(linha); });

  ui->txtCodProd->setMaxLength(60);
  ui->txtDesc->setMaxLength(120);
  ui->txtCFOP->setMaxLength(6);
  ui->txtTotal->setReadOnly(true);
  ui->txtTotal->setFocusPolicy(Qt::NoFocus);
  ui->txtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui->lblTotalNota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  larguraMinima(ui->txtQtde, 9);
  larguraMinima(ui->txtCodProd, 8);
  larguraMinima(ui->txtCFOP, 5);
  larguraMinima(ui->txtVlUnit, 10);
  larguraMinima(ui->txtTotal, 11);
  // The two lists show their code and the start of its text; their open list shows the whole texts, so the
  // description keeps room at 1024x768.
  larguraMinima(ui->cbSimples, 4);
  larguraMinima(ui->cbTipoReceita, 5);
  for (QLabel *rotulo : ui->gbProdutos->findChildren<QLabel *>())
    rotulo->setWordWrap(true);
  // The description takes the room the other entries leave; "+" is a small button.
  for (int coluna = 0; coluna < ui->layProd->columnCount(); ++coluna)
    ui->layProd->setColumnStretch(coluna, coluna == 2 ? 1 : 0);
  // Each fixed entry is capped at its minimum width so that only the description column of the
  // layout grows.
  for (QWidget *campo : {static_cast<QWidget *>(ui->txtQtde), static_cast<QWidget *>(ui->txtCodProd),
                         static_cast<QWidget *>(ui->txtCFOP), static_cast<QWidget *>(ui->txtVlUnit),
                         static_cast<QWidget *>(ui->txtTotal)})
    campo->setMaximumWidth(campo->minimumWidth());
  for (QComboBox *lista : {ui->cbSimples, ui->cbTipoReceita})
    lista->setMaximumWidth(lista->minimumSizeHint().width());
  // The include button is as wide as the "+" glyph plus 24 pixels of margin.
  ui->btnInclui->setFixedWidth(ui->btnInclui->fontMetrics().horizontalAdvance(QStringLiteral("+")) + 24);

  ligaCampos();
  // textEdited fires only on typing, not on setText, so code that fills these fields calls
  // atualizaTotalEntrada itself.
  for (QLineEdit *campo : {ui->txtQtde, ui->txtVlUnit})
    connect(campo, &QLineEdit::textEdited, this, &TfrmNotaFiscalMod2::atualizaTotalEntrada);
  connect(ui->btnInclui, &QPushButton::clicked, this, &TfrmNotaFiscalMod2::btnIncluiClick);
  connect(ui->btnEscolheEmpresa, &QPushButton::clicked, this, &TfrmNotaFiscalMod2::btnEscolheEmpresaClick);
  // activated fires only on a user choice, so preencheCampos setting the index does not come back
  // here.
  connect(ui->cbSerie, &QComboBox::activated, this, &TfrmNotaFiscalMod2::cbSerieMudou);
  abreListaNoTab(ui->cbSimples);
  abreListaNoTab(ui->cbTipoReceita);
  // For series D the number depends on the sub-series too, so it is proposed when the sub-series
  // is left; other series are numbered when the series list is left.
  m_filtros = {new FiltroSaida(ui->cbSerie,
                               [this](Qt::FocusReason) {
                                 if (m_documento.nota.serie != SerieD)
                                   numeraNota();
                               }),
               new FiltroSaida(ui->txtSubSerie, [this](Qt::FocusReason) { numeraNota(); }),
               new FiltroSaida(ui->txtNotaFiscal, [this](Qt::FocusReason) { txtNotaFiscalExit(); }),
               new FiltroSaida(ui->txtCNPJCPF,
                               [this](Qt::FocusReason) {
                                 // The recipient's document is looked up only while editing, not
                                 // while browsing stored notas.
                                 if (editando())
                                   m_partes->destinatarioExit();
                               }),
               new FiltroSaida(ui->txtCEP, [this](Qt::FocusReason) { m_partes->cepExit(); }),
               new FiltroSaida(ui->txtInscEstadual, [this](Qt::FocusReason) { m_partes->inscEstadualExit(); }),
               new FiltroSaida(ui->txtCodProd, [this](Qt::FocusReason) { txtCodProdExit(); })};
  // The document is checked again at save, whatever field the save starts from.
  confereAoGravar(ui->txtCNPJCPF,
                  [this] { return m_partes->documentoAceito(ui->txtCNPJCPF, m_documento.nota.cnpjCpf); });

  // The screen opens on the last nota of the index.
  leIndice();
  m_indice.ultimo();
  mostraNota();
  ligaComandos();
  // Closing the window while a nota is being typed would lose it: the user saves or cancels first.
  defineRecusaFecharEditando(true);
}

// The exit filters created in the constructor are kept in m_filtros and deleted here.
TfrmNotaFiscalMod2::~TfrmNotaFiscalMod2() { qDeleteAll(m_filtros); }

// Loads the Simples table only when its query is not yet active; each Simples entry shows
// "SimplesID - Descricao" and carries the SimplesID as data, which findData matches later.
void TfrmNotaFiscalMod2::preencheListas() {
  if (!m_dados.qrPesqTabSimples.query().isActive())
    m_dados.atualizaListas();
  ui->cbSerie->addItem(QStringLiteral("D"), int(SerieD));
  ui->cbSerie->addItem(QStringLiteral("D única"), int(SerieDUnica));
  ui->cbSerie->addItem(QStringLiteral("Única"), int(SerieUnica));
  for (int i = 0; i < m_dados.qrPesqTabSimples.rowCount(); ++i) {
    const QSqlRecord r = m_dados.qrPesqTabSimples.record(i);
    ui->cbSimples->addItem(r.value(QStringLiteral("SimplesID")).toString() + QStringLiteral(" - ") +
                               r.value(QStringLiteral("Descricao")).toString(),
                           r.value(QStringLiteral("SimplesID")));
  }
  ui->cbTipoReceita->addItem(QStringLiteral("1 - Revenda de mercadorias"), 1);
  ui->cbTipoReceita->addItem(QStringLiteral("2 - Venda de mercadorias industrializadas pelo emitente"), 2);
  ui->cbTipoReceita->addItem(QStringLiteral("3 - Venda de mercadorias imunes ou sujeitas à substituição tributária"),
                             3);
  // Both lists start with no selection, so a choice must be made; btnIncluiClick refuses an empty
  // one.
  ui->cbSimples->setCurrentIndex(-1);
  ui->cbTipoReceita->setCurrentIndex(-1);
  for (QComboBox *lista : {ui->cbSimples, ui->cbTipoReceita})
    lista->view()->setMinimumWidth(lista->view()->sizeHintForColumn(0) + 2 * lista->view()->frameWidth() + 24);
  // The natures of a saída only.
  QSqlQuery naturezas(m_dados.conPrincipal);
  // On a failed query the message is shown and the loop finds no rows, so the natures list stays
  // empty.
  if (!naturezas.exec(QStringLiteral("SELECT ContabilID, Descricao FROM TabelaContabil WHERE Tipo = 2 ORDER BY ") +
                      dialeto(m_dados.conPrincipal).ordemAlfabetica(QStringLiteral("Descricao"))))
    Mensagem(naturezas.lastError().text(), QStringLiteral("Atenção"), Icone::Erro);
  while (naturezas.next())
    ui->lkContabil->addItem(naturezas.value(1).toString(), naturezas.value(0));
}

void TfrmNotaFiscalMod2::ligaCampos() {
  // Sub-series 0 to 999; an empty text is read by toInt as 0.
  ui->txtSubSerie->setValidator(new QIntValidator(0, 999, ui->txtSubSerie));
  m_partes->liga(
      ui->txtSubSerie, [this] { return QString::number(m_documento.nota.subSerie); },
      [this](const QString &texto) { m_documento.nota.subSerie = texto.toInt(); });
  // A number of 0, as from an empty field, is shown empty; any other is padded, so 42 shows as
  // 000042.
  ui->txtNotaFiscal->setValidator(new QIntValidator(0, 999999999, ui->txtNotaFiscal));
  m_partes->liga(
      ui->txtNotaFiscal,
      [this] {
        return m_documento.nota.notaFiscalID ? FormataNumero(m_documento.nota.notaFiscalID, u"000000") : QString();
      },
      [this](const QString &texto) { m_documento.nota.notaFiscalID = texto.toInt(); });
  m_partes->ligaData(ui->dtDataEmissao, &NotaFiscal::dataEmissao);
  m_partes->ligaDestinatario();
  // The mask leaves spaces and the hyphen when nothing is typed; only digits decide whether a CEP
  // was given.
  ui->txtCEP->setInputMask(QStringLiteral("99999-999; "));
  m_partes->liga(
      ui->txtCEP, [this] { return m_documento.nota.cep; },
      [this](const QString &texto) {
        // An empty mask is no CEP.
        m_documento.nota.cep = SomenteNumeros(texto).isEmpty() ? QString() : texto.trimmed();
      });
  m_partes->ligaDinheiro(ui->txtDesconto, &NotaFiscal::desconto);
  // Ignored while m_partes is showing a nota or aoDigitar is false, so only a user choice while
  // typing writes the nature into the nota.
  connect(ui->lkContabil, &QComboBox::activated, this, [this](int linha) {
    if (m_partes->mostrando() || !m_partes->aoDigitar())
      return;
    m_documento.nota.contabilID = ui->lkContabil->itemData(linha).toInt();
  });

  using T = TipoCampo;
  // The nota's fields, checked when left and again when the nota is saved.
  const std::tuple<QLineEdit *, TipoCampo, const char *, int> daNota[] = {
      {ui->dtDataEmissao, T::Data, "DATA DA EMISSÃO", 0},
      {ui->txtFone, T::TelefoneNota, "FONE / FAX", 0},
      {ui->txtDesconto, T::Dinheiro, "DESCONTO", 2}};
  // Each entry gives the field, its kind, the name used in messages and its decimal places.
  for (const auto &[campo, tipo, nome, casas] : daNota)
    tipaCampoNota(campo, tipo, nome, casas);
  // The item being typed: checked when left and when it is added to the nota.
  CampoTipado::aplica(ui->txtQtde, T::Quantidade, QStringLiteral("QUANTIDADE"), 3);
  CampoTipado::aplica(ui->txtVlUnit, T::Dinheiro, QStringLiteral("VL. UNITÁRIO"), 4);
}

// ---- showing the nota

void TfrmNotaFiscalMod2::mostraNota() {
  // m_numeroConferido takes the shown number so that leaving the number field unchanged does not
  // look the key up again.
  carregaAtual();
  m_numeroConferido = m_documento.nota.notaFiscalID;
  preencheCampos();
  itensMudaram();
  atualizaComandos();
}

// The signal blockers keep the series and nature lists from emitting change signals while they
// show the stored values.
void TfrmNotaFiscalMod2::preencheCampos() {
  m_partes->preencheCampos();
  const NotaFiscal &n = m_documento.nota;
  const QSignalBlocker bloqueioSerie(ui->cbSerie);
  ui->cbSerie->setCurrentIndex(ui->cbSerie->findData(n.serie));
  const QSignalBlocker bloqueioNatureza(ui->lkContabil);
  // A nota without a nature shows the list empty (index -1).
  ui->lkContabil->setCurrentIndex(n.contabilID ? ui->lkContabil->findData(*n.contabilID) : -1);
  ui->rbCanceladaSim->setChecked(n.cancelada);
  ui->rbCanceladaNao->setChecked(!n.cancelada);
  // The cancellation panel is shown only for a cancelled nota.
  ui->plCancelada->setVisible(n.cancelada);
  mostraSubSerie();
  mostraTotal();
}

// Only series D has a sub-series, so its label and field are hidden for the others.
void TfrmNotaFiscalMod2::mostraSubSerie() {
  const bool serieD = m_documento.nota.serie == SerieD;
  ui->lblSubSerie->setVisible(serieD);
  ui->txtSubSerie->setVisible(serieD);
}

// Rebuilds every row from m_documento.itens, so the grid always mirrors the items in memory; it is
// called after any change to them.
void TfrmNotaFiscalMod2::itensMudaram() {
  QTableWidget *grade = ui->RzDBGrid1;
  grade->setRowCount(int(m_documento.itens.size()));
  for (int linha = 0; linha < m_documento.itens.size(); ++linha) {
    const ItemNota &item = m_documento.itens[linha];
    const QStringList valores{FormataNumero(item.quantidade, u"0.000"),
                              item.descricao,
                              item.cfop,
                              item.simplesID ? QString::number(*item.simplesID) : QString(),
                              item.tipoReceita ? QString::number(*item.tipoReceita) : QString(),
                              FormataNumero(item.valor, MascaraUnitario),
                              FormataNumero(TotalItemMod2(item), MascaraMoeda)};
    for (int coluna = 0; coluna < valores.size(); ++coluna) {
      auto *celula = new QTableWidgetItem(valores[coluna]);
      // Only the description and CFOP columns stay left-aligned; the others hold numbers.
      if (coluna != ColDescricao && coluna != ColCFOP)
        celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grade->setItem(linha, coluna, celula);
    }
  }
  ajustaColunas(grade, ColDescricao);
  mostraTotal();
}

void TfrmNotaFiscalMod2::mostraTotal() {
  // The total comes from TotalNotaMod2 over the whole document, so it follows both the items and
  // the discount.
  ui->lblTotalNota->setText(QStringLiteral("TOTAL: ") + FormataNumero(TotalNotaMod2(m_documento), MascaraMoeda));
}

// ---- field events

void TfrmNotaFiscalMod2::btnEscolheEmpresaClick() {
  // After a company is chosen, the focus moves on to the series.
  if (m_partes->escolheEmpresa())
    ui->cbSerie->setFocus(Qt::OtherFocusReason);
}

// Leaving series D sets the sub-series to 0, so the numbering key becomes (company, series, 0);
// preencheCampos then hides the sub-series field.
void TfrmNotaFiscalMod2::cbSerieMudou(int linha) {
  if (m_partes->mostrando() || !m_partes->aoDigitar())
    return;
  m_documento.nota.serie = ui->cbSerie->itemData(linha).toInt();
  if (m_documento.nota.serie != SerieD)
    m_documento.nota.subSerie = 0;
  preencheCampos();
}

// Numbers only a nota being inserted. The key of the last proposal is remembered: if it is
// unchanged and the number differs from the one proposed, the user typed it and it stays. E.g. 120
// proposed for (1, D, 0) and 125 typed: leaving the series again keeps 125, while changing the
// sub-series to 1 proposes a fresh number. With no key remembered, a number is always proposed.
void TfrmNotaFiscalMod2::numeraNota() {
  if (estado() != EstadoRegistro::Inserindo)
    return;
  const NotaFiscal &n = m_documento.nota;
  // Passing the series again keeps a number the user typed for it.
  const std::tuple serie{n.empresaID, n.serie, n.subSerie};
  if (serie == m_seriePropostas && n.notaFiscalID != m_numeroProposto)
    return;
  QString erro;
  // Model 2 is passed with the key; on failure the error is shown and the number stays as it was.
  const auto numero = ProximoNumeroNF(m_dados.conPrincipal, n.empresaID, 2, n.serie, n.subSerie, &erro);
  if (!numero) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  m_documento.nota.notaFiscalID = *numero;
  // The proposed number counts as checked, so leaving the number field does not look it up.
  m_numeroConferido = *numero;
  m_seriePropostas = serie;
  m_numeroProposto = *numero;
  preencheCampos();
}

// The key is looked up only when the number differs from the one last checked or shown.
void TfrmNotaFiscalMod2::txtNotaFiscalExit() {
  if (editando() && m_documento.nota.notaFiscalID != m_numeroConferido)
    VerificaNotaExistente();
}

// The nota is copied first because the steps below cancel the edit, and a fresh nota is built from
// the copy.
void TfrmNotaFiscalMod2::VerificaNotaExistente() {
  const NotaFiscal lembrada = m_documento.nota;
  const ChaveNota chave = lembrada.chave();
  QString erro;
  const auto existe = existeNota(m_dados.conPrincipal, chave, &erro);
  if (!existe) {
    Mensagem(erro, QStringLiteral("Atenção"), Icone::Erro);
    return;
  }
  // The number counts as checked even when it turns out to be the edited nota's own key, so it is
  // not looked up again.
  m_numeroConferido = chave.notaFiscalID;
  if (chave == m_original)
    return; // the stored nota's own number typed again
  // A stored key: the edit is cancelled, the index re-read and, if the key is found there, that
  // nota is shown and put in edit with focus on the name; otherwise the screen stays cancelled.
  if (*existe) {
    btCancelaClick();
    leIndice();
    if (m_indice.localiza(chave)) {
      mostraNota();
      iniciaEdicao();
      ui->txtNome->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  // A number not used yet starts a fresh nota with it: what was typed before it is dropped.
  const bool repetir = leParametros(m_dados.conPrincipal).parametros.repetirDados && m_indice.quantidade() > 0;
  NotaFiscal nova;
  nova.modelo = 2;
  nova.modalidadeFrete.reset();
  nova.empresaID = lembrada.empresaID;
  nova.notaFiscalID = lembrada.notaFiscalID;
  nova.serie = lembrada.serie;
  nova.subSerie = lembrada.subSerie;
  nova.dataEmissao = repetir ? lembrada.dataEmissao : QDate::currentDate();
  btCancelaClick();
  // The prepared nota waits in m_novaComNumero; incluiRegistro takes it instead of building a new
  // one.
  m_novaComNumero = nova;
  btNovoClick();
}

// A code fills the description, the receita type and the CFOP proposed for the product.
void TfrmNotaFiscalMod2::txtCodProdExit() {
  const QString codigo = ui->txtCodProd->text().trimmed();
  // Without a code the description typed (or brought back from the grid) stays.
  if (codigo.isEmpty())
    return;
  ui->txtDesc->clear();
  QString erro;
  const auto produto = BuscaProduto(m_dados.conPrincipal, codigo, m_documento.nota.empresaID, &erro);
  if (!produto) {
    // An empty error means the product simply was not found; a filled one is a query failure.
    if (erro.isEmpty())
      m_partes->produtoNaoEncontrado(codigo, ui->txtCodProd, ui->txtDesc);
    else
      Mensagem(erro, QStringLiteral("Atenção"), Icone::Erro);
    return;
  }
  ui->txtDesc->setText(produto->descricao);
  // The proposal depends on the nota's UF and the product's stid; a receita type missing from the
  // list leaves it unselected (findData gives -1).
  const PropostaProdutoMod2 proposta = propostaProdutoMod2(m_documento.nota.uf, produto->stid);
  ui->cbTipoReceita->setCurrentIndex(ui->cbTipoReceita->findData(proposta.tipoReceita));
  ui->txtCFOP->setText(proposta.cfop);
}

// F2 on the code field fills code and description; on the description field, only the description.
void TfrmNotaFiscalMod2::produtoF2(bool comCodigo) {
  const QSqlRecord r = m_partes->produtoF2();
  if (r.isEmpty())
    return;
  if (comCodigo)
    ui->txtCodProd->setText(r.value(QStringLiteral("Codigo")).toString());
  ui->txtDesc->setText(r.value(QStringLiteral("Descricao")).toString());
}

// The entry total is cleared when either quantity or unit price cannot be read.
void TfrmNotaFiscalMod2::atualizaTotalEntrada() {
  const auto quantidade = leDecimal(ui->txtQtde->text());
  const auto valor = leDinheiro(ui->txtVlUnit->text());
  if (!quantidade || !valor) {
    ui->txtTotal->clear();
    return;
  }
  // A throwaway item goes through TotalItemMod2, so this total matches the one the grid shows
  // after inclusion.
  ItemNota item;
  item.quantidade = *quantidade;
  item.valor = *valor;
  ui->txtTotal->setText(FormataNumero(TotalItemMod2(item), MascaraMoeda));
}

// Checks in order: a company, the required fields and field kinds, and the Simples choice only
// when that list is enabled; only then is edit started and the item added.
void TfrmNotaFiscalMod2::btnIncluiClick() {
  if (const auto empresa = falhaSemEmpresa(m_documento.nota); !empresa) {
    m_partes->mostraFalha(empresa.recusa());
    return;
  }
  const QList<std::pair<QWidget *, QString>> obrigatorios{{ui->txtNotaFiscal, QStringLiteral("Número da Nota Fiscal")},
                                                          {ui->txtQtde, QStringLiteral("Quantidade do Produto")},
                                                          {ui->txtDesc, QStringLiteral("Descrição do Produto")},
                                                          {ui->txtVlUnit, QStringLiteral("Valor do Produto")},
                                                          {ui->cbTipoReceita, QStringLiteral("Receita")}};
  if (!m_partes->confereItem({ui->txtQtde, ui->txtVlUnit}, obrigatorios, ui->txtCFOP))
    return;
  if (ui->cbSimples->isEnabled() && !CampoObrigatorio(ui->cbSimples, QStringLiteral("Simples")))
    return;
  const auto quantidade = leDecimal(ui->txtQtde->text());
  const auto valor = leDinheiro(ui->txtVlUnit->text());
  if (!quantidade || !valor)
    return; // the field kinds above refused them already
  // Adding an item while browsing starts editing the shown nota; if editing cannot start, nothing
  // is added.
  if (!editando() && !iniciaEdicao())
    return;
  ItemNota item;
  item.quantidade = *quantidade;
  item.descricao = ui->txtDesc->text();
  item.cfop = FormataCFOP(ui->txtCFOP->text());
  // The Simples code is 0 when the list is disabled or nothing is selected.
  item.simplesID =
      ui->cbSimples->isEnabled() && ui->cbSimples->currentIndex() >= 0 ? ui->cbSimples->currentData().toInt() : 0;
  item.tipoReceita = ui->cbTipoReceita->currentData().toInt();
  item.valor = *valor;
  // Once added, the grid and total are refreshed, the entry row is cleared and focus returns to
  // the quantity for the next item.
  incluiItem(m_documento, item);
  itensMudaram();
  limpaEntrada();
  ui->txtQtde->setFocus(Qt::OtherFocusReason);
}

void TfrmNotaFiscalMod2::limpaEntrada() {
  for (QLineEdit *campo : {ui->txtQtde, ui->txtCodProd, ui->txtDesc, ui->txtCFOP, ui->txtVlUnit, ui->txtTotal})
    campo->clear();
}

// Moves an item out of the nota into the entry row; it returns only if added again. The code field
// is cleared because the item holds no product code, so leaving the code field keeps the
// description.
void TfrmNotaFiscalMod2::devolveItem(int linha) {
  if (linha < 0 || linha >= m_documento.itens.size())
    return;
  if (!editando() && !iniciaEdicao())
    return;
  const ItemNota item = m_documento.itens.takeAt(linha);
  ui->txtQtde->setText(FormataNumero(item.quantidade, u"0.000"));
  ui->txtCodProd->clear();
  ui->txtDesc->setText(item.descricao);
  ui->txtCFOP->setText(item.cfop);
  ui->cbSimples->setCurrentIndex(item.simplesID ? ui->cbSimples->findData(*item.simplesID) : -1);
  ui->cbTipoReceita->setCurrentIndex(item.tipoReceita ? ui->cbTipoReceita->findData(*item.tipoReceita) : -1);
  ui->txtVlUnit->setText(FormataNumero(item.valor, MascaraUnitario));
  atualizaTotalEntrada();
  itensMudaram();
  ui->txtQtde->setFocus(Qt::OtherFocusReason);
}

// ---- record hooks

bool TfrmNotaFiscalMod2::incluiRegistro() {
  // The pending nota is consumed, so a later new nota does not reuse it.
  std::optional<NotaFiscal> nova = std::exchange(m_novaComNumero, std::nullopt);
  const bool comNumero = nova.has_value();
  if (!nova) {
    const bool repetir = leParametros(m_dados.conPrincipal).parametros.repetirDados;
    // The shown nota is offered as a base only when it is a stored one (m_original set).
    const NotaFiscal *anterior = m_original ? &m_documento.nota : nullptr;
    QString erro;
    nova = novaNotaMod2(m_dados.conPrincipal, anterior, repetir, QDate::currentDate(), &erro);
    if (!nova) {
      Mensagem(erro, QStringLiteral("Atenção"), Icone::Erro);
      return false;
    }
  }
  // A new document starts with no items.
  m_documento = DocumentoNota{*nova, {}, std::nullopt};
  m_original.reset();
  m_numeroConferido = m_documento.nota.notaFiscalID;
  // The number typed for this series stays; a new nota is numbered afresh.
  m_seriePropostas = comNumero ? std::optional(std::tuple{nova->empresaID, nova->serie, nova->subSerie}) : std::nullopt;
  m_numeroProposto = -1;
  m_partes->defineCEPMostrado();
  preencheCampos();
  itensMudaram();
  limpaEntrada();
  m_partes->empresaDaNovaNota();
  // A nota started by its number goes on after the number; any other starts at the series.
  (comNumero ? ui->dtDataEmissao : static_cast<QWidget *>(ui->cbSerie))->setFocus();
  return true;
}

// Saving stops at the first failed check step; on a write error the screen stays in edit with
// everything typed.
bool TfrmNotaFiscalMod2::gravaRegistro() {
  if (!confereGravacao(etapasGravacaoMod2()))
    return false;
  QString erro;
  if (!gravaDocumento(&erro)) {
    // Nothing was written and nothing typed is lost: the user corrects and saves again.
    Mensagem(QStringLiteral("Ocorreu um erro na gravação da Nota Fiscal!\n\n") + erro, QStringLiteral("Atenção"),
             Icone::Aviso);
    return false;
  }
  mostraGravada();
  return true;
}

// The stored nota is picked from the model-2 search screen.
std::optional<ChaveNota> TfrmNotaFiscalMod2::escolheNota() { return escolheCom<TfrmPesqNotaFiscalMod2>(); }

bool TfrmNotaFiscalMod2::teclaPropria(QWidget *receptor, const QKeyEvent *tecla) {
  // The series is chosen, never typed, while browsing.
  if (receptor == ui->cbSerie && !editando() && !tecla->text().isEmpty() && tecla->text().at(0).isPrint())
    return true;
  // F2 is handled here only without modifiers; other keys go to teclaComum with the grid and the
  // include button.
  if (tecla->key() == Qt::Key_F2 && tecla->modifiers() == Qt::NoModifier) {
    if (receptor == ui->txtCodProd || receptor == ui->txtDesc) {
      produtoF2(receptor == ui->txtCodProd);
      return true;
    }
    if (receptor == ui->txtCFOP) {
      m_partes->cfopF2(ui->txtCFOP);
      return true;
    }
  }
  return teclaComum(receptor, tecla, ui->RzDBGrid1, ui->btnInclui);
}
