/*
 * Lets the user type, browse and store fiscal cupons, each with its items and payments. `m_indice`
 * holds the stored keys in navigation order. `mostraCupom` loads the current key into
 * `m_documento` and sets `m_original`, and `m_original` stays empty when no stored cupom is shown.
 * Header fields are bound to `m_documento.cupom` through `liga`: `preencheCampos` writes them from
 * the model with `m_mostrando` raised, and typing writes back only after `aoDigitar` has started
 * an edit. Items and payments are built in their own entry fields, added with "+", and returned to
 * those fields by double-click. `gravaRegistro` checks, writes, reloads the index and shows the
 * saved cupom again.
 */
#include "ecf/telas/CupomFiscal.h"
#include "ecf/telas/PainelEmpresaECF.h"

#include "core/Formatacao.h"
#include "core/FuncoesBanco.h"
#include "core/Parametros.h"
#include "core/Texto.h"
#include "core/Validacao.h"
#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Campos.h"
#include "core/telas/EscolheEmpresa.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TiposCampo.h"
#include "ecf/telas/PesqCupomFiscal.h"
#include "notas/ItensNota.h"
#include "notas/NotaFiscal.h"
#include "registers/telas/PesqPessoas.h"
#include "registers/telas/PesqProdutos.h"
#include "ui_CupomFiscal.h"

#include <QApplication>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLocale>
#include <QSqlRecord>
#include <utility>

namespace {

const QString MascaraMoeda = QStringLiteral("###,###,###,###0.00");
const QString Atencao = QStringLiteral("Atenção");
// The unit value keeps the three decimals it is typed with (0,333 is not shown as 0,33).
const QString MascaraUnitario = QStringLiteral("###,###,###,###0.000");

// Blank text gives no amount. Otherwise the amount is parsed with halves rounded to even.
std::optional<Dinheiro> leDinheiro(const QString &texto) {
  const QString limpo = texto.trimmed();
  if (limpo.isEmpty())
    return std::nullopt;
  return Dinheiro::deTexto(limpo, Arredondamento::MeioParaPar);
}

// Rebuilds the typed decimal as a plain C-locale string and parses that, so the double is the one
// nearest the typed value. For example, mantissa -5 with casas 3 gives "5", then "0005" after
// padding, then "0.005" after the point goes in, and finally -0.005.
std::optional<double> leQuantidade(const QString &texto) {
  const QString limpo = texto.trimmed();
  if (limpo.isEmpty())
    return std::nullopt;
  const auto valor = Decimal::deTexto(limpo);
  if (!valor)
    return std::nullopt;
  // The shortest decimal form of the typed number, as a stored floating-point value.
  QString digitos = QString::number(valor->mantissa < 0 ? -valor->mantissa : valor->mantissa);
  if (valor->casas > 0) {
    // The padding keeps at least one digit in front of the point.
    digitos = digitos.rightJustified(valor->casas + 1, u'0');
    digitos.insert(digitos.size() - valor->casas, u'.');
  }
  return QLocale::c().toDouble(digitos) * (valor->mantissa < 0 ? -1 : 1);
}

QString mostraDinheiro(const std::optional<Dinheiro> &valor, QStringView mascara = MascaraMoeda) {
  return valor ? FormataNumero(*valor, mascara) : QString();
}

// Empty text, non-digits and values out of int range all give nullopt.
std::optional<int> leInteiro(const QString &texto) {
  bool ok = false;
  const int valor = texto.toInt(&ok);
  return ok ? std::optional(valor) : std::nullopt;
}

// CampoObrigatorio, where a number of 0 also counts as empty.
bool exigeCampo(QLineEdit *campo, const QString &nome, bool numero) {
  // Text such as "0,00" reads as a zero mantissa and is refused as empty. Text that does not parse
  // goes on to CampoObrigatorio.
  if (numero && !campo->text().trimmed().isEmpty()) {
    const auto valor = Decimal::deTexto(campo->text().trimmed());
    if (valor && valor->mantissa == 0) {
      Mensagem(QStringLiteral("O campo ") + nome + QStringLiteral(" é de preenchimento obrigatório!"), Atencao,
               Icone::Aviso);
      campo->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  return CampoObrigatorio(campo, nome);
}

} // namespace

TfrmCupomFiscal::TfrmCupomFiscal(TdmDados &dados, QWidget *parent)
    : TelaRegistro(TipoRegistro::Lancamento, parent), ui(std::make_unique<Ui::TfrmCupomFiscal>()), m_dados(dados) {
  ui->setupUi(this);
  usaIndice(m_indice);
  // The list of natures is loaded only when its query is not already open.
  if (!m_dados.qrPesqTabContabil.query().isActive())
    m_dados.atualizaListas();
  for (int i = 0; i < m_dados.qrPesqTabContabil.rowCount(); ++i) {
    const QSqlRecord r = m_dados.qrPesqTabContabil.record(i);
    // Each nature keeps its ContabilID as item data, which `findData` and the `activated` handler
    // use later.
    ui->lkContabil->addItem(r.value(QStringLiteral("Descricao")).toString(), r.value(QStringLiteral("ContabilID")));
  }

  // Titles of two words take two lines, so that the columns are as narrow as their values.
  const QStringList titulos{QStringLiteral("CÓDIGO"),         QStringLiteral("DESCRIÇÃO DOS\nPRODUTOS"),
                            QStringLiteral("UNID."),          QStringLiteral("QUANTIDADE"),
                            QStringLiteral("VL.\nUNITÁRIO"),  QStringLiteral("DESC.\nUNIT."),
                            QStringLiteral("ACRESC.\nUNIT."), QStringLiteral("TOTAL"),
                            QStringLiteral("TRIBUTAÇÃO")};
  ui->RzDBGrid1->setColumnCount(int(titulos.size()));
  ui->RzDBGrid1->setHorizontalHeaderLabels(titulos);
  ui->RzDBGrid2->setColumnCount(2);
  ui->RzDBGrid2->setHorizontalHeaderLabels({QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("VALOR")});
  // Shared by both grids: they are read-only, select whole rows one at a time, and have no row
  // numbers.
  for (QTableWidget *grade : {ui->RzDBGrid1, ui->RzDBGrid2}) {
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setWordWrap(false);
    grade->setTabKeyNavigation(false); // Tab moves on to the next field

    grade->verticalHeader()->setVisible(false);
    grade->resizeColumnsToContents();
  }
  // Every item column but the description is as wide as its values; the description takes what is left, so
  // that the whole line shows without scrolling sideways.
  ui->RzDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ui->RzDBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  ui->RzDBGrid2->horizontalHeader()->setStretchLastSection(true);
  ui->RzDBGrid2->setMinimumHeight(90);
  // A double-click takes the line back into the entry fields. See devolveItem and
  // devolvePagamento.
  connect(ui->RzDBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { devolveItem(linha); });
  connect(ui->RzDBGrid2, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { devolvePagamento(linha); });

  ui->txtCodProd->setMaxLength(60);
  ui->txtDesc->setMaxLength(100);
  ui->txtUnidade->setMaxLength(3);
  ui->txtNome->setMaxLength(50);
  ui->txtEndereco->setMaxLength(50);
  ui->txtInscEstadual->setMaxLength(15);
  ui->txtCNPJCPF->setMaxLength(18);
  ui->txtFormaPgto->setMaxLength(20);
  ui->txtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Minimum widths in characters, sized to the values each field holds.
  const std::pair<QLineEdit *, int> larguras[] = {{ui->txtGNF, 7},        {ui->txtCCF, 7},      {ui->txtCOO, 7},
                                                  {ui->txtNumero, 6},     {ui->txtCNPJCPF, 18}, {ui->txtQtde, 8},
                                                  {ui->txtVlUnit, 9},     {ui->txtDescUnit, 7}, {ui->txtAcrescUnit, 7},
                                                  {ui->txtTotal, 10},     {ui->txtUnidade, 3},  {ui->dtDataEmissao, 10},
                                                  {ui->dtHoraEmissao, 8}, {ui->txtCodProd, 14}, {ui->txtValorPgto, 10}};
  for (const auto &[campo, caracteres] : larguras)
    larguraMinima(campo, caracteres);
  larguraMinima(ui->lkECF, 24);
  // The printer list takes the header's width right of the nature (its entry ends with the serial).
  ui->layCab->addWidget(ui->lblContabil, 0, 0);
  ui->layCab->addWidget(ui->lkContabil, 1, 0);
  ui->layCab->addWidget(ui->lblECF, 0, 1, 1, 5);
  ui->layCab->addWidget(ui->lkECF, 1, 1, 1, 5);
  ui->layCab->setColumnStretch(5, 1);
  ui->lkECF->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  larguraMinima(ui->lkContabil, 16);
  larguraMinima(ui->cbTributacao, 12);
  ui->layProd->setColumnStretch(1, 2);
  ui->layProd->setColumnStretch(2, 2);
  ui->layCli->setColumnStretch(0, 3);

  using T = TipoCampo;
  // These fields are typed before ligaCampos runs. `liga` hooks a field's `corrigido` only when
  // `CampoTipado::de` already finds the field typed.
  CampoTipado::aplica(ui->dtDataEmissao, T::Data, QStringLiteral("DATA DA EMISSÃO"));
  CampoTipado::aplica(ui->dtHoraEmissao, T::Hora, QStringLiteral("HORA DA EMISSÃO"));
  CampoTipado::aplica(ui->txtQtde, T::Quantidade, QStringLiteral("QUANTIDADE"), 3);
  CampoTipado::aplica(ui->txtVlUnit, T::Dinheiro, QStringLiteral("VL. UNITÁRIO"), 3);
  CampoTipado::aplica(ui->txtDescUnit, T::Dinheiro, QStringLiteral("DESC. UNIT."), 2);
  CampoTipado::aplica(ui->txtAcrescUnit, T::Dinheiro, QStringLiteral("ACRESC. UNIT."), 2);
  CampoTipado::aplica(ui->txtValorPgto, T::Dinheiro, QStringLiteral("VALOR"), 2);
  ligaCampos();
  CampoTipado::aplica(ui->txtDesconto, T::Dinheiro, QStringLiteral("DESCONTO"), 2);
  CampoTipado::aplica(ui->txtAcrescimo, T::Dinheiro, QStringLiteral("ACRÉSCIMO"), 2);
  // Item quantity and amount fields are not bound to the model. Each change of these fields
  // recomputes the item total shown.
  for (QLineEdit *campo : {ui->txtQtde, ui->txtVlUnit, ui->txtDescUnit, ui->txtAcrescUnit}) {
    connect(campo, &QLineEdit::textChanged, this, &TfrmCupomFiscal::CalculaTotalItem);
    campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  ui->txtValorPgto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  connect(ui->btnInclui, &QPushButton::clicked, this, &TfrmCupomFiscal::btnIncluiClick);
  connect(ui->btnIncFormaPgto, &QPushButton::clicked, this, &TfrmCupomFiscal::btnIncFormaPgtoClick);
  connect(ui->btnEscolheEmpresa, &QPushButton::clicked, this, &TfrmCupomFiscal::btnEscolheEmpresaClick);
  connect(ui->btnHoje, &QPushButton::clicked, this, [this] {
    // `aoDigitar` starts an edit or refuses. On refusal it has already rewritten the fields.
    if (!aoDigitar())
      return;
    m_documento.cupom.dataEmissao = QDate::currentDate();
    preencheCampos();
  });
  connect(ui->btnLimpar, &QPushButton::clicked, this, [this] {
    if (!aoDigitar())
      return;
    m_documento.cupom.dataEmissao = QDate();
    preencheCampos();
  });
  connect(ui->lkECF, &QComboBox::activated, this, &TfrmCupomFiscal::lkECFEscolhido);
  connect(ui->lkContabil, &QComboBox::activated, this, [this](int indice) {
    // Ignored while the screen itself is filling the list.
    if (m_mostrando || !aoDigitar())
      return;
    m_documento.cupom.contabilID = ui->lkContabil->itemData(indice).toInt();
  });
  preparaListas(this);
  abreListaNoTab(ui->cbTributacao);
  // Leaving GNF, CCF or COO first checks whether the typed key opens a stored cupom. The field is
  // then rewritten from its binding, under `m_mostrando`, so the guarded handlers ignore the
  // change.
  auto contadorExit = [this](QLineEdit *campo) {
    return new FiltroSaida(campo, [this, campo](Qt::FocusReason) {
      LocalizaCupom();
      // Shown with six digits once left.
      for (const Ligacao &l : std::as_const(m_ligacoes))
        if (l.campo == campo && campo->text() != l.mostra()) {
          const bool mostrando = std::exchange(m_mostrando, true);
          campo->setText(l.mostra());
          m_mostrando = mostrando;
        }
    });
  };
  // The filters are owned here and deleted in the destructor.
  m_filtros = {contadorExit(ui->txtGNF),
               contadorExit(ui->txtCCF),
               contadorExit(ui->txtCOO),
               new FiltroSaida(ui->txtCNPJCPF, [this](Qt::FocusReason) { txtCNPJCPFExit(); }),
               new FiltroSaida(ui->txtCodProd, [this](Qt::FocusReason) { txtCodProdExit(); }),
               new FiltroSaida(ui->lkECF, [this](Qt::FocusReason) { CarregaTributacoes(); })};
  // The customer's document is checked again at save, whatever field the save starts from.
  confereAoGravar(ui->txtCNPJCPF, [this] {
    txtCNPJCPFExit();
    const TipoDocumento tipo = verificaDocumento(ui->txtCNPJCPF->text()).tipo;
    return tipo == TipoDocumento::Vazio || tipo == TipoDocumento::CPF || tipo == TipoDocumento::CNPJ;
  });

  // "CANCELADA" blinks while a cancelled cupom is shown.
  m_pisca.setInterval(500);
  connect(&m_pisca, &QTimer::timeout, this, [this] {
    // The banner's text colour alternates between white and the red of its background every 500
    // ms. The style sheet's current text tells which state is showing.
    ui->plCancelada->setStyleSheet(ui->plCancelada->styleSheet().contains(u"white; font")
                                       ? QStringLiteral("background-color: red; color: red; font-weight: bold;")
                                       : QStringLiteral("background-color: red; color: white; font-weight: bold;"));
  });

  // The form scrolls to the field that takes the focus, typed through from the keyboard.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
    // Only widgets inside the cupom panel scroll it. The 10-pixel margins keep the field clear of
    // the edge.
    if (agora && ui->plCupom->isAncestorOf(agora))
      ui->scrCupom->ensureWidgetVisible(agora, 10, 10);
  });

  // Starts on the last cupom in the index, or on an empty screen when there is none.
  leIndice();
  m_indice.ultimo();
  mostraCupom();
  ligaComandos();
  defineRecusaFecharEditando(true);
}

TfrmCupomFiscal::~TfrmCupomFiscal() { qDeleteAll(m_filtros); }

// ---- the fields bound to the cupom

void TfrmCupomFiscal::liga(QLineEdit *campo, std::function<QString()> mostra,
                           std::function<void(const QString &)> guarda) {
  // The display function is kept for `preencheCampos`. `textEdited` fires only on user typing, not
  // on `setText`, so filling the screen never writes back.
  m_ligacoes.append({campo, std::move(mostra)});
  connect(campo, &QLineEdit::textEdited, this, [this, guarda](const QString &texto) {
    if (m_mostrando || !aoDigitar())
      return;
    guarda(texto);
    mostraTotais();
  });
  // A value rewritten into its final form on leaving the field is kept in that form.
  if (auto *tipado = CampoTipado::de(campo))
    connect(tipado, &CampoTipado::corrigido, this, [this, guarda](const QString &texto) {
      // A corrected value is stored only during an edit already under way. It never starts an edit
      // itself.
      if (!m_mostrando && editando())
        guarda(texto);
    });
}

void TfrmCupomFiscal::ligaCampos() {
  CupomFiscal &c = m_documento.cupom;
  // For optional counters: "42" is shown as "000042", and empty or unreadable text stores nullopt.
  // The validator admits only digits from 0 to 999999999.
  auto contador = [this](QLineEdit *campo, std::optional<int> CupomFiscal::*membro) {
    campo->setValidator(new QIntValidator(0, 999999999, campo));
    liga(
        campo,
        [this, membro] {
          const auto v = m_documento.cupom.*membro;
          return v ? FormataNumero(*v, u"000000") : QString();
        },
        [this, membro](const QString &t) { m_documento.cupom.*membro = leInteiro(t); });
  };
  contador(ui->txtGNF, &CupomFiscal::gnf);
  contador(ui->txtCCF, &CupomFiscal::ccf);
  ui->txtCOO->setValidator(new QIntValidator(0, 999999999, ui->txtCOO));
  // COO is a plain int in which 0 means not typed, so empty text stores 0 and shows as blank.
  liga(
      ui->txtCOO,
      [this] { return m_documento.cupom.coo ? FormataNumero(m_documento.cupom.coo, u"000000") : QString(); },
      [this](const QString &t) { m_documento.cupom.coo = leInteiro(t).value_or(0); });
  auto texto = [this](QLineEdit *campo, QString CupomFiscal::*membro) {
    liga(
        campo, [this, membro] { return m_documento.cupom.*membro; },
        [this, membro](const QString &t) { m_documento.cupom.*membro = t; });
  };
  texto(ui->txtNome, &CupomFiscal::razaoSocial);
  texto(ui->txtCNPJCPF, &CupomFiscal::cnpjCpf);
  texto(ui->txtEndereco, &CupomFiscal::endereco);
  texto(ui->txtInscEstadual, &CupomFiscal::inscEst);
  ui->txtNumero->setValidator(new QIntValidator(0, 999999999, ui->txtNumero));
  // The address number is shown as typed, without padding.
  liga(
      ui->txtNumero,
      [this] { return m_documento.cupom.numero ? QString::number(*m_documento.cupom.numero) : QString(); },
      [this](const QString &t) { m_documento.cupom.numero = leInteiro(t); });
  liga(
      ui->dtDataEmissao,
      [this] {
        return m_documento.cupom.dataEmissao.isValid() ? FormataData(m_documento.cupom.dataEmissao, u"dd/MM/yyyy")
                                                       : QString();
      },
      [this](const QString &t) { m_documento.cupom.dataEmissao = QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); });
  liga(
      ui->dtHoraEmissao,
      [this] {
        return m_documento.cupom.horaEmissao.isValid()
                   ? m_documento.cupom.horaEmissao.toString(QStringLiteral("HH:mm:ss"))
                   : QString();
      },
      [this](const QString &t) { m_documento.cupom.horaEmissao = QTime::fromString(t, QStringLiteral("HH:mm:ss")); });
  for (auto [campo, membro] :
       {std::pair{ui->txtDesconto, &CupomFiscal::desconto}, std::pair{ui->txtAcrescimo, &CupomFiscal::acrescimo}}) {
    campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    liga(
        campo, [this, membro] { return mostraDinheiro(m_documento.cupom.*membro); },
        [this, membro](const QString &t) { m_documento.cupom.*membro = leDinheiro(t); });
  }
  Q_UNUSED(c);
}

// Returns whether typing may reach the model. When no edit can start, the keystroke is undone by
// refilling the fields from `m_documento`.
bool TfrmCupomFiscal::aoDigitar() {
  if (editando() || iniciaEdicao())
    return true;
  preencheCampos(); // nothing to edit: the typing is undone
  return false;
}

// ---- showing the cupom

void TfrmCupomFiscal::leIndice() {
  QString erro;
  if (!m_indice.carrega(m_dados.conPrincipal, &erro))
    Mensagem(erro, Atencao, Icone::Erro);
}

void TfrmCupomFiscal::mostraCupom() {
  // The document is cleared first, so a missing row or a read error leaves an empty screen with no
  // `m_original`.
  m_documento = DocumentoCupom{};
  m_original.reset();
  if (const auto chave = m_indice.atual()) {
    QString erro;
    if (auto lido = carregaCupom(m_dados.conPrincipal, *chave, &erro)) {
      m_documento = *lido;
      m_original = chave;
    } else if (!erro.isEmpty()) {
      Mensagem(erro, Atencao, Icone::Erro);
    }
  }
  // Records the loaded COO, so that `LocalizaCupom` ignores a COO field left unchanged. The
  // proposal is reset because the document is no longer a new one.
  m_cooInicial = m_documento.cupom.coo;
  m_cooProposto = 0;
  if (m_original)
    MostraEmpresa(m_documento.cupom.empresaID);
  else
    LimpaEmpresa();
  // The printers must be listed before `preencheCampos`, whose `findData` on lkECF needs the
  // items.
  carregaECFs();
  preencheCampos();
  mostraItens();
  mostraPagamentos();
  mostraTotais();
  atualizaComandos();
}

void TfrmCupomFiscal::preencheCampos() {
  // Raised for the whole refill, so the handlers guarded by it ignore the changes made here.
  m_mostrando = true;
  for (const Ligacao &l : m_ligacoes) {
    l.campo->setText(l.mostra());
    l.campo->setCursorPosition(0);
  }
  const CupomFiscal &c = m_documento.cupom;
  // With no cupom stored and none being typed, the screen shows nothing.
  const bool vazio = !m_original && !editando();
  // The nature is hidden on an empty screen even if the cleared document carries one.
  ui->lkContabil->setCurrentIndex(c.contabilID && !vazio ? ui->lkContabil->findData(*c.contabilID) : -1);
  ui->lkECF->setCurrentIndex(c.ecfEmpresaID ? ui->lkECF->findData(c.ecfEmpresaID) : -1);
  ui->rbCanceladaSim->setChecked(c.cancelada);
  ui->rbCanceladaNao->setChecked(!c.cancelada);
  // The cancelled banner and its blinking show only when there are stored cupons to browse.
  const bool cancelada = c.cancelada && !m_indice.vazio();
  ui->plCancelada->setVisible(cancelada);
  if (cancelada)
    m_pisca.start();
  else
    m_pisca.stop();
  m_mostrando = false;
}

void TfrmCupomFiscal::mostraItens() {
  QTableWidget *grade = ui->RzDBGrid1;
  // Rebuilt in full on each call from `m_documento.itens`, so the grid row always matches the list
  // index used by remove and devolve.
  grade->setRowCount(int(m_documento.itens.size()));
  for (int linha = 0; linha < m_documento.itens.size(); ++linha) {
    const ProdutoCupom &i = m_documento.itens[linha];
    const QStringList valores{i.codigo,
                              i.descricao,
                              i.unidade,
                              FormataNumero(i.quantidade, u"0.000"),
                              FormataNumero(i.valor, MascaraUnitario),
                              mostraDinheiro(i.descontoUnitario.value_or(Dinheiro())),
                              mostraDinheiro(i.acrescimoUnitario.value_or(Dinheiro())),
                              FormataNumero(TotalItemCupom(i), MascaraMoeda),
                              i.tributacao};
    for (int coluna = 0; coluna < valores.size(); ++coluna) {
      auto *celula = new QTableWidgetItem(valores[coluna]);
      // Columns 3 to 7 hold quantity, amounts and total, and are right-aligned.
      if (coluna >= 3 && coluna <= 7)
        celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (coluna == 1)
        celula->setToolTip(i.descricao); // the description may be cut on a narrow screen
      grade->setItem(linha, coluna, celula);
    }
  }
}

void TfrmCupomFiscal::mostraPagamentos() {
  QTableWidget *grade = ui->RzDBGrid2;
  grade->setRowCount(int(m_documento.pagamentos.size()));
  for (int linha = 0; linha < m_documento.pagamentos.size(); ++linha) {
    const PagamentoCupom &p = m_documento.pagamentos[linha];
    grade->setItem(linha, 0, new QTableWidgetItem(p.formaPagto));
    auto *valor = new QTableWidgetItem(FormataNumero(p.valor, MascaraMoeda));
    valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grade->setItem(linha, 1, valor);
  }
}

void TfrmCupomFiscal::mostraTotais() {
  ui->lblTotalNota->setText(FormataNumero(TotalCupom(m_documento), MascaraMoeda));
}

void TfrmCupomFiscal::MostraEmpresa(int empresa) { mostraEmpresaECF(painelEmpresa(), m_dados.qrPesqEmpresa, empresa); }

void TfrmCupomFiscal::LimpaEmpresa() { limpaEmpresaECF(painelEmpresa()); }

PainelEmpresaECF TfrmCupomFiscal::painelEmpresa() const {
  return {ui->btnEscolheEmpresa, ui->lblEndereco, ui->lblCidade, ui->lblFone, ui->lblCNPJ, ui->lblInscEstadual};
}

// With no company the list is empty. The combo is rebuilt under `m_mostrando`, and the previous
// flag is restored because callers may already have raised it.
void TfrmCupomFiscal::carregaECFs() {
  QString erro;
  m_ecfs = m_documento.cupom.empresaID ? ecfsDoCupom(m_dados.conPrincipal, m_documento.cupom.empresaID, &erro)
                                       : QList<ECFCupom>();
  if (!erro.isEmpty())
    Mensagem(erro, Atencao, Icone::Erro);
  const bool mostrando = m_mostrando;
  m_mostrando = true;
  ui->lkECF->clear();
  for (const ECFCupom &e : std::as_const(m_ecfs))
    ui->lkECF->addItem(e.descricao, e.ecfEmpresaID);
  ui->lkECF->setCurrentIndex(m_documento.cupom.ecfEmpresaID ? ui->lkECF->findData(m_documento.cupom.ecfEmpresaID) : -1);
  m_mostrando = mostrando;
  // Tax options depend on the company and the printer, so they are reloaded after the printer list
  // changes.
  CarregaTributacoes();
}

void TfrmCupomFiscal::CarregaTributacoes() {
  QString erro;
  const auto lista =
      ::CarregaTributacoes(m_dados.conPrincipal, m_documento.cupom.empresaID, m_documento.cupom.ecfEmpresaID, &erro);
  if (!erro.isEmpty())
    Mensagem(erro, Atencao, Icone::Erro);
  // Keeps the chosen tax when the new list still has it. Otherwise `findData` gives -1 and nothing
  // is chosen.
  const QString escolhida = ui->cbTributacao->currentData().toString();
  ui->cbTributacao->clear();
  for (const TributacaoCupom &t : lista)
    ui->cbTributacao->addItem(t.texto, t.valor);
  ui->cbTributacao->setCurrentIndex(escolhida.isEmpty() ? -1 : ui->cbTributacao->findData(escolhida));
}

// Gives an empty mode when the cupom's printer is not in the loaded list.
QString TfrmCupomFiscal::modoECFAtual() const {
  for (const ECFCupom &e : m_ecfs)
    if (e.ecfEmpresaID == m_documento.cupom.ecfEmpresaID)
      return e.modoOperacao;
  return {};
}

// ---- record hooks

bool TfrmCupomFiscal::incluiRegistro() {
  const bool repetir = leParametros(m_dados.conPrincipal).parametros.repetirDados;
  // Data is repeated only from a stored cupom on screen, never from an unsaved one.
  const CupomFiscal *anterior = m_original ? &m_documento.cupom : nullptr;
  QString erro;
  const auto novo = novoCupom(m_dados.conPrincipal, anterior, repetir, &erro);
  if (!novo) {
    Mensagem(erro, Atencao, Icone::Erro);
    return false;
  }
  m_documento = DocumentoCupom{*novo, {}, {}};
  m_original.reset();
  m_cooInicial = 0;
  // Remembers the COO that `novoCupom` placed, so `propoeCOO` may still replace it while the user
  // has not typed another.
  m_cooProposto = m_documento.cupom.coo; // the next COO of the repeated printer, when repeated
  limpaEntrada();
  if (m_documento.cupom.empresaID != 0) {
    MostraEmpresa(m_documento.cupom.empresaID);
  } else if (m_dados.qrPesqEmpresa.rowCount() < 2) {
    LimpaEmpresa();
    const int linha = m_dados.linhaEmpresa() >= 0 ? m_dados.linhaEmpresa() : 0;
    if (linha < m_dados.qrPesqEmpresa.rowCount()) {
      m_documento.cupom.empresaID = m_dados.qrPesqEmpresa.record(linha).value(QStringLiteral("EmpresaID")).toInt();
      MostraEmpresa(m_documento.cupom.empresaID);
    }
  } else {
    LimpaEmpresa();
  }
  carregaECFs();
  preencheCampos();
  mostraItens();
  mostraPagamentos();
  mostraTotais();
  // When there are several companies and none came from the repetition, the chooser opens at once.
  // Otherwise typing starts at the nature.
  if (m_documento.cupom.empresaID == 0 && m_dados.qrPesqEmpresa.rowCount() >= 2)
    btnEscolheEmpresaClick();
  else
    ui->lkContabil->setFocus(Qt::OtherFocusReason);
  return true;
}

bool TfrmCupomFiscal::gravaRegistro() {
  // Steps run in their given order, and the first one that fails stops the save. A rule step is
  // checked against the cupom. A field step fails when the model or its widget is empty, and that
  // widget is then focused.
  for (const EtapaCupom &etapa : etapasGravacaoCupom()) {
    if (etapa.regra) {
      if (!mostraRecusa(verificaRegraCupom(*etapa.regra, m_documento.cupom), this))
        return false;
      continue;
    }
    auto *controle = findChild<QWidget *>(etapa.campo);
    const bool vazio = campoVazioCupom(m_documento.cupom, etapa.campo) || (controle && campoVazio(controle));
    if (vazio) {
      Mensagem(QStringLiteral("O campo ") + etapa.nome + QStringLiteral(" é de preenchimento obrigatório!"), Atencao,
               Icone::Aviso);
      if (controle)
        controle->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  // An insert passes no original key, so the write adds a row instead of replacing the one that
  // was shown before.
  const std::optional<ChaveCupom> original = estado() == EstadoRegistro::Inserindo ? std::nullopt : m_original;
  // Another cupom with this key: the COO is corrected on the screen, where the typed cupom stays.
  if (!mostraRecusa(verificaCOOLivre(m_dados.conPrincipal, m_documento.cupom, original), this))
    return false;
  QString erro;
  if (!gravaCupom(m_dados.conPrincipal, m_documento, original, &erro)) {
    // Nothing typed is lost: the cupom stays in editing with every pending change, and the reason is shown.
    Mensagem(QStringLiteral("Ocorreu um erro na gravação do Cupom Fiscal!\n\n") + erro, Atencao, Icone::Aviso);
    return false;
  }
  m_dados.notificaAlteracao(Cadastro::CupomFiscal);
  // The saved key may differ from the loaded one when the COO was changed. The index is reloaded
  // and repositioned on the saved key, or on the last entry if it is absent.
  const ChaveCupom gravado = m_documento.cupom.chave();
  leIndice();
  if (!m_indice.localiza(gravado))
    m_indice.ultimo();
  mostraCupom();
  return true;
}

void TfrmCupomFiscal::cancelaRegistro() {
  // The key is taken before reloading, so the screen returns to the cupom shown before the edit. A
  // cancelled new cupom goes to the last entry instead.
  const std::optional<ChaveCupom> atual = m_original;
  leIndice();
  if (!atual || !m_indice.localiza(*atual))
    m_indice.ultimo();
  mostraCupom();
  limpaEntrada();
}

void TfrmCupomFiscal::excluiRegistro() {
  if (!m_original)
    return;
  if (Mensagem(QStringLiteral("Deseja remover este Cupom Fiscal?"), QStringLiteral("Exclusão de Cupons"),
               Icone::Pergunta, BotaoSim | BotaoNao) != BotaoSim)
    return;
  QString erro;
  if (!excluiCupom(m_dados.conPrincipal, *m_original, &erro)) {
    Mensagem(QStringLiteral("Ocorreu um erro na exclusão do Cupom.\n\n") + erro, Atencao, Icone::Aviso);
    return;
  }
  m_dados.notificaAlteracao(Cadastro::CupomFiscal);
  // After the delete, the index is walked from the first entry as many steps as the old position,
  // stopping at the end. This keeps the view near the removed cupom.
  const int posicao = m_indice.posicao();
  leIndice();
  m_indice.primeiro();
  for (int i = 0; i < posicao && !m_indice.noFim(); ++i)
    m_indice.proximo();
  mostraCupom();
}

void TfrmCupomFiscal::pesquisaRegistro() {
  TfrmPesqCupomFiscal pesquisa(m_dados.conPrincipal, this);
  if (pesquisa.exec() != QDialog::Accepted)
    return;
  const auto escolhido = pesquisa.chave();
  if (!escolhido)
    return;
  leIndice();
  if (!m_indice.localiza(*escolhido))
    m_indice.ultimo();
  mostraCupom();
}

bool TfrmCupomFiscal::condicaoComando(Comando comando) const {
  switch (comando) {
  case Comando::Altera:
  case Comando::Exclui:
  case Comando::Pesquisa:
    // These three commands need a stored cupom on screen.
    return m_original.has_value();
  default:
    return true;
  }
}

bool TfrmCupomFiscal::teclaPropria(QWidget *receptor, const QKeyEvent *tecla) {
  // Enter counts as plain even when it comes from the keypad.
  if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
      (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
    return teclaEnter(receptor);
  if (tecla->key() == Qt::Key_F2 && tecla->modifiers() == Qt::NoModifier) {
    if (receptor == ui->txtNome) {
      pessoaF2();
      return true;
    }
    // F2 on the description or unit fills only the description. Only the code field also takes the
    // product's code.
    if (receptor == ui->txtCodProd || receptor == ui->txtDesc || receptor == ui->txtUnidade) {
      produtoF2(receptor == ui->txtCodProd);
      return true;
    }
  }
  if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier) {
    // Delete acts on the grid or on any widget inside it, such as a cell editor.
    if (receptor == ui->RzDBGrid1 || ui->RzDBGrid1->isAncestorOf(receptor)) {
      removeItem(ui->RzDBGrid1->currentRow());
      return true;
    }
    if (receptor == ui->RzDBGrid2 || ui->RzDBGrid2->isAncestorOf(receptor)) {
      removePagamento(ui->RzDBGrid2->currentRow());
      return true;
    }
  }
  return false;
}

// Enter moves on from every field, as Tab does; on "+" it adds the item or the payment. An empty item entry is
// left from its code for the discount (no more items), and an empty payment entry saves the cupom.
bool TfrmCupomFiscal::teclaEnter(QWidget *receptor) {
  // The buttons are checked first, so Enter on a focused "+" adds the entry and does not move the
  // focus.
  if (receptor == ui->btnInclui) {
    btnIncluiClick();
    return true;
  }
  if (receptor == ui->btnIncFormaPgto) {
    btnIncFormaPgtoClick();
    return true;
  }
  // Outside the cupom panel, the default handling of Enter applies.
  if (!ui->plCupom->isAncestorOf(receptor))
    return false;
  if (receptor == ui->txtCodProd && entradaItemVazia()) {
    ui->txtDesconto->setFocus(Qt::TabFocusReason);
    return true;
  }
  if (receptor == ui->txtFormaPgto && ui->txtFormaPgto->text().trimmed().isEmpty() &&
      ui->txtValorPgto->text().trimmed().isEmpty() && comandoAtivo(Comando::Grava)) {
    btGravaClick();
    return true;
  }
  focusNextPrevChild(true);
  return true;
}

// ---- field events

void TfrmCupomFiscal::btnEscolheEmpresaClick() {
  TfrmEscolheEmpresa escolha(m_dados, this);
  if (escolha.exec() != QDialog::Accepted)
    return;
  // The chooser leaves its choice in `linhaEmpresa`. An out-of-range row means nothing was chosen.
  const int linha = m_dados.linhaEmpresa();
  if (linha < 0 || linha >= m_dados.qrPesqEmpresa.rowCount())
    return;
  if (!editando() && !iniciaEdicao())
    return;
  const int empresa = m_dados.qrPesqEmpresa.record(linha).value(QStringLiteral("EmpresaID")).toInt();
  if (empresa != m_documento.cupom.empresaID)
    m_documento.cupom.ecfEmpresaID = 0; // a printer belongs to its company
  m_documento.cupom.empresaID = empresa;
  MostraEmpresa(empresa);
  carregaECFs();
  propoeCOO();
  ui->lkECF->setFocus(Qt::OtherFocusReason);
}

void TfrmCupomFiscal::lkECFEscolhido(int indice) {
  if (m_mostrando || !aoDigitar())
    return;
  m_documento.cupom.ecfEmpresaID = ui->lkECF->itemData(indice).toInt();
  CarregaTributacoes();
  // The printer's mode enters the item total, so the total of the item being typed is recomputed.
  CalculaTotalItem();
  propoeCOO();
}

void TfrmCupomFiscal::propoeCOO() {
  CupomFiscal &c = m_documento.cupom;
  // A COO the user typed is kept. For example, with 120 proposed and 118 typed, 118 differs from
  // `m_cooProposto` and the method returns. A blank COO or the untouched proposal is replaced.
  if (estado() != EstadoRegistro::Inserindo || (c.coo != 0 && c.coo != m_cooProposto))
    return;
  int proposto = 0;
  if (c.empresaID != 0 && c.ecfEmpresaID != 0) {
    QString erro;
    // When the next COO cannot be read, the error is shown and the COO is left blank.
    if (const auto proximo = ProximoCOO(m_dados.conPrincipal, c.empresaID, c.ecfEmpresaID, &erro))
      proposto = *proximo;
    else
      Mensagem(erro, Atencao, Icone::Erro);
  }
  c.coo = proposto;
  m_cooProposto = proposto;
  const bool mostrando = std::exchange(m_mostrando, true);
  ui->txtCOO->setText(proposto ? FormataNumero(proposto, u"000000") : QString());
  m_mostrando = mostrando;
}

void TfrmCupomFiscal::LocalizaCupom() {
  // Acts only during an edit, on a nonzero COO that differs from the loaded one and whose key is
  // not the cupom's own.
  if (!editando() || m_documento.cupom.coo == m_cooInicial || m_documento.cupom.coo == 0)
    return;
  const ChaveCupom chave = m_documento.cupom.chave();
  if (m_original && chave == *m_original)
    return;
  // A read error counts the same as a key that is not stored: nothing happens.
  const auto existe = existeCupom(m_dados.conPrincipal, chave);
  if (!existe || !*existe)
    return;
  // The typed cupom is dropped, and the stored one with this key is opened for editing instead.
  btCancelaClick();
  leIndice();
  if (m_indice.localiza(chave)) {
    mostraCupom();
    iniciaEdicao();
    ui->txtNome->setFocus(Qt::OtherFocusReason);
  }
}

void TfrmCupomFiscal::txtCNPJCPFExit() {
  if (!editando())
    return;
  const DocumentoDigitado doc = verificaDocumento(ui->txtCNPJCPF->text());
  // A blank document clears the stored value, and leaving the field is allowed.
  if (doc.tipo == TipoDocumento::Vazio) {
    m_documento.cupom.cnpjCpf.clear();
    return;
  }
  if (doc.tipo != TipoDocumento::CPF && doc.tipo != TipoDocumento::CNPJ) {
    // Any text that is neither a CPF nor a CNPJ keeps the focus here. Only its digits are kept in
    // the model and in the field.
    recusaSaida();
    m_documento.cupom.cnpjCpf = doc.digitos;
    ui->txtCNPJCPF->setText(doc.digitos);
    Mensagem(doc.mensagem, Atencao, Icone::Erro);
    ui->txtCNPJCPF->setFocus(Qt::OtherFocusReason);
    return;
  }
  m_documento.cupom.cnpjCpf = doc.formatado;
  ui->txtCNPJCPF->setText(doc.formatado);
}

void TfrmCupomFiscal::txtCodProdExit() {
  const QString codigo = ui->txtCodProd->text();
  // Products are looked up by company, so nothing is done without a company.
  if (codigo.isEmpty() || m_documento.cupom.empresaID == 0)
    return;
  QString erro;
  if (const auto produto = BuscaProduto(m_dados.conPrincipal, codigo, m_documento.cupom.empresaID, &erro))
    ui->txtDesc->setText(produto->descricao);
  else if (!erro.isEmpty())
    Mensagem(erro, Atencao, Icone::Erro);
}

void TfrmCupomFiscal::pessoaF2() {
  // The edit starts before the search, so a refused edit never opens the dialog.
  if (!editando() && !iniciaEdicao())
    return;
  TfrmPesqPessoas pesquisa(m_dados, this);
  pesquisa.btPesquisaClick();
  if (pesquisa.exec() != QDialog::Accepted)
    return;
  const QSqlRecord r = pesquisa.registroAtual();
  if (r.isEmpty())
    return;
  CupomFiscal &c = m_documento.cupom;
  // The texts are cut to the same lengths as the fields' own maximums: 50, 50 and 15.
  c.razaoSocial = r.value(QStringLiteral("Nome")).toString().left(50);
  c.cnpjCpf = r.value(QStringLiteral("CPF_CNPJ")).toString();
  c.endereco = r.value(QStringLiteral("Endereco")).toString().left(50);
  c.numero = r.value(QStringLiteral("Numero")).isNull() ? std::nullopt
                                                        : std::optional(r.value(QStringLiteral("Numero")).toInt());
  c.inscEst = r.value(QStringLiteral("IE")).toString().left(15);
  preencheCampos();
}

void TfrmCupomFiscal::produtoF2(bool comCodigo) {
  TfrmPesqProdutos pesquisa(m_dados, this);
  pesquisa.defineEmpresa(m_documento.cupom.empresaID, true);
  pesquisa.btPesquisaClick();
  if (pesquisa.exec() != QDialog::Accepted)
    return;
  const QSqlRecord r = pesquisa.produtoEscolhido();
  if (r.isEmpty())
    return;
  if (comCodigo)
    ui->txtCodProd->setText(r.value(QStringLiteral("Codigo")).toString());
  ui->txtDesc->setText(r.value(QStringLiteral("Descricao")).toString());
}

void TfrmCupomFiscal::CalculaTotalItem() {
  const auto quantidade = leQuantidade(ui->txtQtde->text());
  const auto valor = leDinheiro(ui->txtVlUnit->text());
  // When the quantity or the unit value is blank or unreadable, the total is cleared. A blank
  // discount or addition counts as zero.
  if (!quantidade || !valor) {
    ui->txtTotal->clear();
    return;
  }
  const Dinheiro total = TotalItemCupom(*quantidade, *valor, leDinheiro(ui->txtDescUnit->text()).value_or(Dinheiro()),
                                        leDinheiro(ui->txtAcrescUnit->text()).value_or(Dinheiro()), modoECFAtual());
  ui->txtTotal->setText(FormataNumero(total, u"0.00"));
}

bool TfrmCupomFiscal::preparaInclusao() {
  if (editando())
    return true;
  return iniciaEdicao();
}

void TfrmCupomFiscal::btnIncluiClick() {
  // The checks run in a fixed order: the cupom's rule, the typed numbers' own checks, the required
  // fields (where a numeric 0 counts as blank), the tax, and then the code's length.
  if (!mostraRecusa(verificaInclusaoCupom(m_documento.cupom), this))
    return;
  for (QLineEdit *campo : {ui->txtQtde, ui->txtVlUnit, ui->txtDescUnit, ui->txtAcrescUnit})
    if (!CampoTipado::de(campo)->confere())
      return;
  const std::tuple<QLineEdit *, const char *, bool> obrigatorios[] = {{ui->txtCOO, "COO", true},
                                                                      {ui->txtCodProd, "Código", false},
                                                                      {ui->txtDesc, "Descrição do Produto", false},
                                                                      {ui->txtUnidade, "Unidade do Produto", false},
                                                                      {ui->txtQtde, "Quantidade do Produto", true},
                                                                      {ui->txtVlUnit, "Valor do Produto", true}};
  for (const auto &[campo, nome, numero] : obrigatorios)
    if (!exigeCampo(campo, QString::fromUtf8(nome), numero))
      return;
  if (!CampoObrigatorio(ui->cbTributacao, QStringLiteral("Tributação")))
    return;
  // The field takes up to 60 characters, but an item is refused with a code over 14.
  if (ui->txtCodProd->text().size() > 14) {
    Mensagem(QStringLiteral("O código do produto tem no máximo 14 caracteres!"), Atencao, Icone::Aviso);
    ui->txtCodProd->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!preparaInclusao())
    return;
  ProdutoCupom item;
  item.codigo = ui->txtCodProd->text();
  item.descricao = ui->txtDesc->text();
  item.unidade = ui->txtUnidade->text();
  item.quantidade = leQuantidade(ui->txtQtde->text()).value_or(0);
  item.valor = leDinheiro(ui->txtVlUnit->text()).value_or(Dinheiro());
  item.descontoUnitario = leDinheiro(ui->txtDescUnit->text());
  item.acrescimoUnitario = leDinheiro(ui->txtAcrescUnit->text());
  item.tributacao = ui->cbTributacao->currentData().toString();
  // Each item keeps the printer mode it was priced with.
  item.modoOperacao = modoECFAtual();
  incluiItemCupom(m_documento, item);
  mostraItens();
  mostraTotais();
  // The focus goes back to the code before the entry is cleared, ready for the next item.
  ui->txtCodProd->setFocus(Qt::OtherFocusReason);
  limpaItem();
}

void TfrmCupomFiscal::btnIncFormaPgtoClick() {
  if (!mostraRecusa(verificaInclusaoCupom(m_documento.cupom), this))
    return;
  if (!CampoTipado::de(ui->txtValorPgto)->confere() ||
      !exigeCampo(ui->txtFormaPgto, QStringLiteral("Forma de Pagamento"), false) ||
      !exigeCampo(ui->txtValorPgto, QStringLiteral("Valor do Pagamento"), true))
    return;
  if (!preparaInclusao())
    return;
  incluiPagamentoCupom(m_documento,
                       {0, ui->txtFormaPgto->text(), leDinheiro(ui->txtValorPgto->text()).value_or(Dinheiro())});
  mostraPagamentos();
  ui->txtFormaPgto->setFocus(Qt::OtherFocusReason);
  limpaPagamento();
}

void TfrmCupomFiscal::limpaItem() {
  for (QLineEdit *campo : {ui->txtCodProd, ui->txtDesc, ui->txtUnidade, ui->txtQtde, ui->txtVlUnit, ui->txtDescUnit,
                           ui->txtAcrescUnit, ui->txtTotal})
    campo->clear();
  ui->cbTributacao->setCurrentIndex(-1);
}

void TfrmCupomFiscal::limpaPagamento() {
  ui->txtFormaPgto->clear();
  ui->txtValorPgto->clear();
}

void TfrmCupomFiscal::limpaEntrada() {
  limpaItem();
  limpaPagamento();
}

// The computed total is not counted. The entry is empty only when all seven typed fields are blank
// and no tax is chosen.
bool TfrmCupomFiscal::entradaItemVazia() const {
  for (const QLineEdit *campo :
       {ui->txtCodProd, ui->txtDesc, ui->txtUnidade, ui->txtQtde, ui->txtVlUnit, ui->txtDescUnit, ui->txtAcrescUnit})
    if (!campo->text().trimmed().isEmpty())
      return false;
  return ui->cbTributacao->currentIndex() < 0;
}

void TfrmCupomFiscal::removeItem(int linha) {
  if (linha < 0 || linha >= m_documento.itens.size())
    return;
  // The default answer is No. The edit starts only after the user confirms.
  if (Mensagem(QStringLiteral("Deseja remover o produto \"") + m_documento.itens[linha].descricao +
                   QStringLiteral("\" ?"),
               QStringLiteral("Exclusão de Produtos"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao) != BotaoSim)
    return;
  if (!editando() && !iniciaEdicao())
    return;
  m_documento.itens.removeAt(linha);
  mostraItens();
  mostraTotais();
}

void TfrmCupomFiscal::removePagamento(int linha) {
  if (linha < 0 || linha >= m_documento.pagamentos.size())
    return;
  if (Mensagem(QStringLiteral("Deseja remover a forma de pagamento \"") + m_documento.pagamentos[linha].formaPagto +
                   QStringLiteral("\" ?"),
               QStringLiteral("Exclusão de Forma de Pagamento"), Icone::Pergunta, BotaoSim | BotaoNao,
               BotaoNao) != BotaoSim)
    return;
  if (!editando() && !iniciaEdicao())
    return;
  m_documento.pagamentos.removeAt(linha);
  mostraPagamentos();
}

void TfrmCupomFiscal::devolveItem(int linha) {
  if (linha < 0 || linha >= m_documento.itens.size())
    return;
  if (!editando() && !iniciaEdicao())
    return;
  // The item leaves the list and goes back to the entry fields. It returns to the list only when
  // "+" adds it again.
  const ProdutoCupom item = m_documento.itens.takeAt(linha);
  ui->txtCodProd->setText(item.codigo);
  ui->txtDesc->setText(item.descricao);
  ui->txtUnidade->setText(item.unidade);
  ui->txtQtde->setText(FormataNumero(item.quantidade, u"0.000"));
  // The unit value keeps three decimals so that `leDinheiro` reads back the same amount.
  ui->txtVlUnit->setText(FormataNumero(item.valor, u"0.000"));
  ui->txtDescUnit->setText(mostraDinheiro(item.descontoUnitario, u"0.00"));
  ui->txtAcrescUnit->setText(mostraDinheiro(item.acrescimoUnitario, u"0.00"));
  ui->cbTributacao->setCurrentIndex(ui->cbTributacao->findData(item.tributacao));
  mostraItens();
  mostraTotais();
}

void TfrmCupomFiscal::devolvePagamento(int linha) {
  if (linha < 0 || linha >= m_documento.pagamentos.size())
    return;
  if (!editando() && !iniciaEdicao())
    return;
  // The payment leaves the list and goes back to its entry fields, to be added again with "+".
  const PagamentoCupom pagamento = m_documento.pagamentos.takeAt(linha);
  ui->txtFormaPgto->setText(pagamento.formaPagto);
  ui->txtValorPgto->setText(FormataNumero(pagamento.valor, u"0.00"));
  mostraPagamentos();
}
