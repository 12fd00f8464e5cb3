/*
 * Shows and edits products, each keyed by company and product ID, on the record-screen base. The
 * index of keys picks the row that mostra reads. m_lido, m_codigoLido and m_valorLido keep what
 * was read, so that saves, cancels and exit checks can compare against it. Typing starts editing
 * in place. Leaving the company reserves the next product ID and may number the code, and leaving
 * the company or the code looks for a stored product with that code and switches to it. A save is
 * checked, stored, announced through the data module and sent out through produtoGravado.
 * CadastraProdutoLancamento opens the screen from a document as a modal dialog on a new product.
 */
#include "registers/telas/CadProdutos.h"
#include "reports/telas/RelProdutos.h"

#include "core/Formatacao.h"
#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Campos.h"
#include "core/telas/Mensagem.h"
#include "core/telas/Pesquisa.h"
#include "core/telas/TiposCampo.h"
#include "registers/telas/PesqProdutos.h"
#include "ui_CadProdutos.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

namespace {

// The format used to show a stored unit value.
const QString MascaraValor = QStringLiteral("0.00");

} // namespace

TfrmCadProdutos::TfrmCadProdutos(TdmDados &dados, QWidget *parent)
    : TelaRegistro(TipoRegistro::Cadastro, parent), ui(std::make_unique<Ui::TfrmCadProdutos>()), m_dados(dados) {
  ui->setupUi(this);
  usaIndice(m_indice);
  defineRecusaFecharEditando(true);
  // The company is digits only, at most nine of them. So toInt always parses a typed company
  // without overflow, and an empty field reads as 0.
  ui->txtEmpresa->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ui->txtEmpresa));
  CampoTipado::aplica(ui->neValorUnit, TipoCampo::Dinheiro, QStringLiteral("Valor Unit."), 4);
  confereAoGravar(ui->neValorUnit);

  if (!m_dados.qrPesqSTs.query().isActive())
    m_dados.atualizaListas();
  ui->lkST->setModel(&m_dados.qrPesqSTs);
  // If the list has no STDesc column, qMax falls back to column 0 rather than passing -1.
  ui->lkST->setModelColumn(qMax(0, m_dados.qrPesqSTs.record().indexOf(QStringLiteral("STDesc"))));

  for (QLineEdit *campo : {ui->txtEmpresa, ui->txtCodigo, ui->txtDescricao, ui->txtUnidade, ui->txtNCM})
    connect(campo, &QLineEdit::textEdited, this, &TfrmCadProdutos::aoDigitar);
  // Once the user types a value, the save reads it from the text. Until then the value as read is
  // kept unchanged.
  connect(ui->neValorUnit, &QLineEdit::textEdited, this, [this] {
    m_valorEditado = true;
    aoDigitar();
  });
  connect(ui->lkST, &QComboBox::activated, this, [this](int linha) {
    // The combo is filled from a shared list, so the chosen ST is kept by its ID and can be
    // selected again after the list reloads.
    m_stid = m_dados.qrPesqSTs.record(linha).value(QStringLiteral("STID")).toString();
    aoDigitar();
  });
  // textChanged, unlike textEdited, also fires for setText. The company's name therefore follows
  // every change, including mostra and F2.
  connect(ui->txtEmpresa, &QLineEdit::textChanged, this, &TfrmCadProdutos::mostraNomeEmpresa);
  connect(&m_dados.qrPesqSTs, &QAbstractItemModel::modelReset, this, &TfrmCadProdutos::mostraST);
  connect(&m_dados.qrPesqEmpresa, &QAbstractItemModel::modelReset, this, &TfrmCadProdutos::mostraNomeEmpresa);
  connect(&m_dados, &TdmDados::alterado, this, &TfrmCadProdutos::aoAlterarCadastro);
  m_filtros = {new FiltroSaida(ui->txtEmpresa, [this](Qt::FocusReason) { txtEmpresaExit(); }),
               new FiltroSaida(ui->txtCodigo, [this](Qt::FocusReason) { txtCodigoExit(); })};

  leIndice();
  m_indice.ultimo();
  mostra();
  ligaComandos();
}

TfrmCadProdutos::~TfrmCadProdutos() {
  // The fields lose the focus while the screen goes away: no exit rule runs then.
  qDeleteAll(m_filtros);
}

ChaveProduto TfrmCadProdutos::produtoAtual() const {
  // While inserting, the key is the typed company and the product ID reserved in txtEmpresaExit or
  // iniciaLancamento. Otherwise it is the key as read, or a default key when nothing is shown.
  if (estado() == EstadoRegistro::Inserindo)
    return {empresaDigitada(), m_produtoID};
  return m_lido.value_or(ChaveProduto{});
}

void TfrmCadProdutos::iniciaLancamento(int empresa, const QString &codigo) {
  // showEvent and changeEvent use the flag to start the cursor at the description.
  m_lancamento = true;
  btNovoClick();
  // If the base did not enter insert mode, the screen is left as it is.
  if (estado() != EstadoRegistro::Inserindo)
    return;
  ui->txtEmpresa->setText(QString::number(empresa));
  QString erro;
  // Product IDs are numbered per company, so the ID is reserved for the document's company. A
  // failure is reported, and the ID stays 0.
  if (const auto proximo = ProximoProdutoID(m_dados.conPrincipal, empresa, &erro))
    m_produtoID = *proximo;
  else
    mostraErro(erro);
  // An empty code is numbered only when the installation numbers codes. A code that was given is
  // kept as it is.
  if (codigo.isEmpty() && CodigoAutomatico(m_dados.perfil()))
    numeraCodigo(empresa);
  else
    ui->txtCodigo->setText(codigo);
}

// ---- record hooks

bool TfrmCadProdutos::incluiRegistro() {
  limpa();
  // With nothing marked as read, a code typed on the new row always differs from the code "as
  // read", so txtCodigoExit runs its lookup.
  m_lido.reset();
  m_codigoLido.reset();
  ui->txtEmpresa->setFocus();
  return true;
}

bool TfrmCadProdutos::alteraRegistro() {
  if (!m_lido)
    return false;
  // An edit started by typing or F2 keeps the focus in the field being used.
  if (!m_digitando)
    ui->txtDescricao->setFocus();
  return true;
}

bool TfrmCadProdutos::gravaRegistro() {
  ui->txtDescricao->setFocus(); // where the focus stays after a save
  const std::optional<ChaveProduto> editado =
      estado() == EstadoRegistro::Inserindo ? std::nullopt : std::optional<ChaveProduto>(m_lido);
  Produto produto = produtoDigitado();
  const ResultadoProduto conferido = ConfereProduto(m_dados.conPrincipal, produto, editado);
  // An unknown company or a database error is reported before the required-code check, so that the
  // user fixes the cause first.
  if (conferido.recusa == RecusaProduto::EmpresaNaoCadastrada || conferido.recusa == RecusaProduto::ErroBanco)
    return mostraRecusa(conferido);
  // The code is how the documents find the product: only a new product numbered by the installation
  // may be saved without one.
  const bool numerado = !editado && CodigoAutomatico(m_dados.perfil());
  if (!numerado && !CampoObrigatorio(ui->txtCodigo, QStringLiteral("Código")))
    return false;
  if (!mostraRecusa(conferido))
    return false;
  bool valorValido = true;
  // The value is read last, after the other refusals. A text that cannot be parsed keeps the focus
  // on the value field.
  produto.valorUnit = valorDigitado(&valorValido);
  if (!valorValido) {
    Mensagem(QStringLiteral("O valor unitário informado é inválido!"), QStringLiteral("Atenção"), Icone::Aviso);
    ui->neValorUnit->setFocus();
    return false;
  }
  const ResultadoProduto gravado = SalvaProduto(m_dados.conPrincipal, produto, editado, m_dados.perfil());
  if (!mostraRecusa(gravado))
    return false;
  // The stored product may differ from what was typed, for example in a code numbered on save. The
  // screen is placed on the stored product's key.
  produto = gravado.produto;
  m_dados.notificaAlteracao(Cadastro::Produto);
  leIndice();
  posiciona(produto.chave());
  mostra();
  // CadastraProdutoLancamento catches this signal, so a document gets back the product as stored.
  emit produtoGravado(produto);
  return true;
}

bool TfrmCadProdutos::mostraRecusa(const ResultadoProduto &resultado) {
  const QString atencao = QStringLiteral("Atenção");
  // Only Nenhuma lets the caller go on. Each other refusal shows its message and focuses the field
  // to correct, and a database error only shows the error.
  switch (resultado.recusa) {
  case RecusaProduto::Nenhuma:
    return true;
  case RecusaProduto::EmpresaNaoCadastrada:
    Mensagem(QStringLiteral("Empresa não cadastrada!"), QStringLiteral("Aviso"), Icone::Aviso);
    ui->txtEmpresa->setFocus();
    break;
  case RecusaProduto::CodigoRepetido:
    Mensagem(QStringLiteral("Codigo já cadastrado anteriormente para essa empresa!"), atencao, Icone::Erro);
    ui->txtCodigo->setFocus();
    break;
  case RecusaProduto::SemDescricao:
    Mensagem(QStringLiteral("Digite uma descrição para o produto!"), atencao, Icone::Aviso);
    ui->txtDescricao->setFocus();
    break;
  case RecusaProduto::ErroBanco:
    mostraErro(resultado.erro);
    break;
  }
  return false;
}

void TfrmCadProdutos::mostraErro(const QString &erro) { Mensagem(erro, QStringLiteral("Erro"), Icone::Erro); }

void TfrmCadProdutos::cancelaRegistro() {
  // The key is copied before leIndice. After a cancel the screen goes back to the stored product
  // that was shown. On a new row m_lido is empty, so the index's current key is shown.
  const std::optional<ChaveProduto> atual = m_lido;
  leIndice();
  if (atual)
    posiciona(*atual);
  mostra();
}

void TfrmCadProdutos::excluiRegistro() {
  if (!m_lido)
    return;
  if (Mensagem(QStringLiteral("Confirma exclusão de ") + ui->txtDescricao->text() + u'?',
               QStringLiteral("Exclusão de Produtos"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao) != BotaoSim)
    return;
  if (QString erro; !ExcluiProduto(m_dados.conPrincipal, *m_lido, &erro)) {
    mostraErro(erro);
    return;
  }
  m_dados.notificaAlteracao(Cadastro::Produto);
  leIndice();
  mostra();
}

void TfrmCadProdutos::pesquisaRegistro() {
  TfrmPesqProdutos pesquisa(m_dados, this);
  // The search runs before the dialog opens, so it starts with a list.
  pesquisa.btPesquisaClick();
  if (pesquisa.exec() != QDialog::Accepted)
    return;
  const QSqlRecord escolhido = pesquisa.produtoEscolhido();
  if (escolhido.isEmpty())
    return;
  leIndice();
  // The index is read first, because the chosen product may be newer than the keys held.
  posiciona(
      {escolhido.value(QStringLiteral("EmpresaID")).toInt(), escolhido.value(QStringLiteral("ProdutoID")).toInt()});
  mostra();
}

bool TfrmCadProdutos::condicaoComando(Comando comando) const {
  switch (comando) {
  case Comando::Altera:
  case Comando::Exclui:
  case Comando::Pesquisa:
  case Comando::Imprime:
    return !m_indice.vazio();
  default:
    return true;
  }
}

bool TfrmCadProdutos::teclaPropria(QWidget *receptor, const QKeyEvent *tecla) {
  if (receptor == ui->txtEmpresa && tecla->key() == Qt::Key_F2) {
    txtEmpresaF2();
    return true;
  }
  const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
  // Only Enter with Ctrl alone is left to the base class; the keypad flag is ignored when
  // comparing. Enter with other modifiers is handled here as a plain Enter.
  if (!enter || (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
    return false;
  // Enter on the last field saves. btGravaClick is called whether or not an edit is running.
  if (receptor == ui->txtNCM) {
    btGravaClick();
    return true;
  }
  const QList<QWidget *> ordem{ui->txtEmpresa, ui->txtCodigo,   ui->txtDescricao, ui->txtUnidade,
                               ui->lkST,       ui->neValorUnit, ui->txtNCM};
  const int indice = ordem.indexOf(receptor);
  if (indice < 0)
    return false;
  // txtNCM is handled above, so the receptor is never the last entry and indice + 1 is always in
  // range. Unlike the participants screen, disabled fields are not skipped.
  ordem[indice + 1]->setFocus(Qt::TabFocusReason);
  return true;
}

void TfrmCadProdutos::showEvent(QShowEvent *evento) {
  TelaRegistro::showEvent(evento);
  // Only the screen opened for a document starts at the description.
  if (m_lancamento) {
    ui->txtDescricao->setFocus();
    m_focoLancamento = true;
  }
}

void TfrmCadProdutos::changeEvent(QEvent *evento) {
  TelaRegistro::changeEvent(evento);
  // A window shown hidden takes its first field when activated: the document's product starts at the description.
  if (evento->type() == QEvent::ActivationChange && isActiveWindow() && m_focoLancamento) {
    m_focoLancamento = false;
    ui->txtDescricao->setFocus(Qt::ActiveWindowFocusReason);
  }
}

// ---- field events

void TfrmCadProdutos::txtEmpresaExit() {
  if (!editando())
    return;
  const int empresa = empresaDigitada();
  // An empty or unknown company gives no name. The exit is refused and the focus goes back to the
  // company.
  if (NomeEmpresa(m_dados.qrPesqEmpresa, empresa).isEmpty()) {
    recusaSaida();
    Mensagem(QStringLiteral("Empresa não cadastrada!"), QStringLiteral("Aviso"), Icone::Aviso);
    ui->txtEmpresa->setFocus();
    return;
  }
  if (estado() == EstadoRegistro::Inserindo) {
    QString erro;
    const auto numero = ProximoProdutoID(m_dados.conPrincipal, empresa, &erro);
    if (!numero) {
      mostraErro(erro);
      return;
    }
    m_produtoID = *numero;
    // A code typed by the user (or given by the document screen) is kept.
    const QString codigo = ui->txtCodigo->text();
    // A code is renumbered only if the field is empty or still holds the code numbered earlier.
    // For example, code "15" numbered for company 1 becomes company 2's next code when the company
    // changes, but a typed "ABC" stays.
    if (CodigoAutomatico(m_dados.perfil()) && (codigo.isEmpty() || codigo == m_codigoAutomatico) &&
        !numeraCodigo(empresa))
      return;
  }
  // A stored product is looked up only when the company differs from the shown product's company.
  // On a new row every valid company is checked.
  if (!m_lido || m_lido->empresa != empresa)
    localizaProduto();
}

void TfrmCadProdutos::txtCodigoExit() {
  if (!editando())
    return;
  // On a new row the code as read is empty, so any typed code is looked up.
  if (ui->txtCodigo->text() != m_codigoLido.value_or(QString()))
    localizaProduto();
}

void TfrmCadProdutos::txtEmpresaF2() {
  const QString escolhida =
      AbrePesquisa(m_dados.conPrincipal, QStringLiteral("Pesquisa de Empresas"), QStringLiteral("Empresa"),
                   QStringLiteral("EmpresaID, RazaoSocial, Fantasia"), QStringLiteral("Empresas"),
                   QStringLiteral("RazaoSocialOrdem"), QStringLiteral("EmpresaID"), QStringLiteral("RazaoSocial"),
                   QStringLiteral("LIKE"), 450, 253, false, QStringLiteral("RazaoSocialBusca"));
  // A closed search gives text that does not parse, which reads as 0 and changes nothing.
  const int empresa = escolhida.toInt();
  if (empresa == 0)
    return;
  if (!editando()) {
    m_digitando = true;
    // m_digitando keeps alteraRegistro from moving the focus away from the company field.
    const bool emEdicao = iniciaEdicao();
    m_digitando = false;
    if (!emEdicao)
      return;
  }
  ui->txtEmpresa->setText(QString::number(empresa));
}

bool TfrmCadProdutos::localizaProduto() {
  const int empresa = empresaDigitada();
  QString erro;
  const auto produto = LocalizaProduto(m_dados.conPrincipal, empresa, ui->txtCodigo->text(), &erro);
  // nullopt is a database error and 0 is "no stored product with this code". In both cases the
  // typing goes on.
  if (!produto)
    mostraErro(erro);
  if (!produto || *produto == 0)
    return false;
  const ChaveProduto achado{empresa, *produto};
  // If the product found is the one already shown, the user is editing it and nothing changes.
  if (m_lido == achado)
    return false;
  // The current edit is dropped and the stored product is opened for alteration.
  btCancelaClick();
  leIndice();
  posiciona(achado);
  mostra();
  atualizaComandos();
  iniciaEdicao();
  ui->txtDescricao->setFocus();
  // The user typed a new product's code: the screen says that it now shows the stored one, and nothing is
  // selected in its description, so that what is typed next does not replace the stored name unawares.
  Mensagem(QStringLiteral("Produto %1 já cadastrado: exibindo o cadastro existente.").arg(ui->txtCodigo->text()),
           QStringLiteral("Atenção"), Icone::Informacao);
  // The deselect is queued, so it runs after control returns to the event loop, once the focus
  // move and the message box are done. The cursor goes to the end of the description.
  QTimer::singleShot(0, ui->txtDescricao, [descricao = ui->txtDescricao] {
    descricao->deselect();
    descricao->end(false);
  });
  return true;
}

void TfrmCadProdutos::aoDigitar() {
  // m_mostrando is true only while limpa or mostra fill the fields.
  if (m_mostrando || editando())
    return;
  m_digitando = true;
  const bool emEdicao = iniciaEdicao();
  m_digitando = false;
  if (!emEdicao)
    mostra(); // nothing to edit: the typing is undone
}

// ---- showing the record

bool TfrmCadProdutos::leIndice() {
  QString erro;
  const auto indice = IndiceProdutos(m_dados.conPrincipal, &erro);
  if (!indice) {
    mostraErro(erro);
    return false;
  }
  m_indice.defineChaves(*indice);
  return true;
}

void TfrmCadProdutos::posiciona(ChaveProduto chave) { m_indice.localiza(chave); }

void TfrmCadProdutos::limpa() {
  // Clearing the fields is not counted as typing. The reserved ID, the value as read, the
  // value-edited flag and the numbered code are all reset with them.
  m_mostrando = true;
  for (QLineEdit *campo :
       {ui->txtEmpresa, ui->txtCodigo, ui->txtDescricao, ui->txtUnidade, ui->neValorUnit, ui->txtNCM})
    campo->clear();
  m_stid.clear();
  ui->lkST->setCurrentIndex(-1);
  m_produtoID = 0;
  m_valorLido.reset();
  m_valorEditado = false;
  m_codigoAutomatico.clear();
  m_mostrando = false;
}

void TfrmCadProdutos::mostra() {
  limpa();
  // The read markers are dropped first. A failed read then leaves nothing marked as read, and
  // altering and deleting refuse.
  m_lido.reset();
  m_codigoLido.reset();
  const std::optional<ChaveProduto> chave = m_indice.atual();
  if (!chave)
    return;
  QString erro;
  const std::optional<Produto> produto = LeProduto(m_dados.conPrincipal, *chave, &erro);
  if (!produto) {
    if (!erro.isEmpty())
      mostraErro(erro);
    return;
  }
  m_mostrando = true;
  m_lido = produto->chave();
  m_codigoLido = produto->codigo;
  m_produtoID = produto->produtoID;
  ui->txtEmpresa->setText(QString::number(produto->empresaID));
  ui->txtCodigo->setText(produto->codigo);
  ui->txtDescricao->setText(produto->descricao);
  ui->txtUnidade->setText(produto->unidade);
  ui->txtNCM->setText(produto->ncm);
  // The value as read is kept at full precision. A product saved without touching the value keeps
  // it exactly, not as the two decimals shown.
  m_valorLido = produto->valorUnit;
  if (produto->valorUnit)
    ui->neValorUnit->setText(FormataNumero(*produto->valorUnit, MascaraValor));
  m_stid = produto->stid;
  m_mostrando = false;
  mostraST();
  // The cursors go to position 0 so that the start of long texts is visible.
  ui->txtEmpresa->setCursorPosition(0);
  ui->txtCodigo->setCursorPosition(0);
  ui->txtDescricao->setCursorPosition(0);
}

void TfrmCadProdutos::mostraNomeEmpresa() {
  ui->DBText2->setText(NomeEmpresa(m_dados.qrPesqEmpresa, empresaDigitada()));
}

void TfrmCadProdutos::mostraST() {
  int linha = -1;
  const int coluna = m_dados.qrPesqSTs.record().indexOf(QStringLiteral("STID"));
  // No ST, a missing column or an ID not in the list selects row -1, which shows nothing.
  if (!m_stid.isEmpty() && coluna >= 0)
    for (int i = 0; i < m_dados.qrPesqSTs.rowCount() && linha < 0; ++i)
      if (m_dados.qrPesqSTs.index(i, coluna).data().toString() == m_stid)
        linha = i;
  // The display column is set again after each reload of the shared list.
  ui->lkST->setModelColumn(qMax(0, m_dados.qrPesqSTs.record().indexOf(QStringLiteral("STDesc"))));
  ui->lkST->setCurrentIndex(linha);
}

void TfrmCadProdutos::aoAlterarCadastro(Cadastro cadastro) {
  // Another screen (a document's product dialog) changed the products: follow it while browsing.
  if (cadastro != Cadastro::Produto || editando())
    return;
  // The shown key is kept before the index is read again. If that product is gone, the screen
  // moves to the last product.
  const std::optional<ChaveProduto> atual = m_lido;
  if (!leIndice())
    return;
  if (atual)
    posiciona(*atual);
  if (!m_indice.atual())
    m_indice.ultimo();
  mostra();
  atualizaComandos();
}

// An empty field gives 0, which no company name matches.
int TfrmCadProdutos::empresaDigitada() const { return ui->txtEmpresa->text().toInt(); }

std::optional<Dinheiro> TfrmCadProdutos::valorDigitado(bool *valido) const {
  *valido = true;
  // A value the user has not typed is returned as it was read, so it is not rounded through the
  // text.
  if (!m_valorEditado)
    return m_valorLido;
  QString texto = ui->neValorUnit->text().trimmed();
  // A trailing decimal comma is dropped, so "12," is read as "12". An empty field means no value,
  // which is valid.
  if (texto.endsWith(u','))
    texto.chop(1);
  if (texto.isEmpty())
    return std::nullopt;
  // Anything Dinheiro::deTexto cannot parse sets valido to false, and gravaRegistro then refuses
  // the save.
  const auto valor = Dinheiro::deTexto(texto, Arredondamento::MeioAfastandoDoZero);
  *valido = valor.has_value();
  return valor;
}

Produto TfrmCadProdutos::produtoDigitado() const {
  Produto p;
  p.empresaID = empresaDigitada();
  // The unit value is not filled here. gravaRegistro sets it after the other checks.
  p.produtoID = m_produtoID;
  p.codigo = ui->txtCodigo->text();
  p.descricao = ui->txtDescricao->text();
  p.unidade = ui->txtUnidade->text();
  p.stid = m_stid;
  p.ncm = ui->txtNCM->text();
  return p;
}

bool TfrmCadProdutos::numeraCodigo(int empresa) {
  QString erro;
  const auto codigo = ProximoCodigoProduto(m_dados.conPrincipal, empresa, &erro);
  if (!codigo) {
    mostraErro(erro);
    return false;
  }
  // The numbered code is remembered so that txtEmpresaExit can tell it from a code the user typed.
  m_codigoAutomatico = *codigo;
  ui->txtCodigo->setText(*codigo);
  return true;
}

// ---- the register opened by a document screen

std::optional<Produto> CadastraProdutoLancamento(TdmDados &dados, int empresa, const QString &codigo, QWidget *parent) {
  // The screen lives on the heap and deletes itself when closed. Its destroyed signal ends the
  // local loop.
  auto *tela = new TfrmCadProdutos(dados, parent);
  tela->setAttribute(Qt::WA_DeleteOnClose);
  tela->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  tela->setWindowModality(Qt::ApplicationModal);
  std::optional<Produto> gravado;
  // The lambda holds a reference to the local result, and the connection goes away with the screen
  // before this function returns. Each save overwrites the result, so the last product saved is
  // returned, or nullopt when nothing was saved.
  QObject::connect(tela, &TfrmCadProdutos::produtoGravado, tela, [&gravado](const Produto &p) { gravado = p; });
  tela->iniciaLancamento(empresa, codigo);
  tela->adjustSize();
  const QWidget *sobre = parent ? parent->window() : nullptr;
  const QRect area =
      sobre ? sobre->frameGeometry() : (tela->screen() ? tela->screen()->availableGeometry() : QRect(0, 0, 1024, 768));
  tela->move(area.center() - tela->rect().center());
  QEventLoop laco;
  QObject::connect(tela, &QObject::destroyed, &laco, &QEventLoop::quit);
  tela->show();
  tela->activateWindow();
  laco.exec();
  return gravado;
}

void TfrmCadProdutos::imprimeRegistro() {
  const std::optional<ChaveProduto> chave = m_indice.atual();
  // The report starts on the company of the current key, or 0 when the index is empty.
  AbreRelatorioProdutos(m_dados, this, chave ? chave->empresa : 0);
}
