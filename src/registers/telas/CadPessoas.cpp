/*
 * Shows and edits participants one at a time on the record-screen base. An index of all codes,
 * read from the database, picks the row that mostra reads and puts into the fields, and the base's
 * hooks for new, alter, save, cancel, delete and search act on that row. Typing into a field of a
 * browsed row starts editing in place. Leaving the code or the CEP runs checks that may switch to
 * another stored participant or fill in the address. Saving and deleting read the index again and
 * notify the data module, and while browsing the screen follows changes made elsewhere.
 * CadastraPessoa runs the same screen as a modal dialog with its own event loop, which the fechada
 * signal ends.
 */
#include "registers/telas/CadPessoas.h"
#include "reports/telas/RelProdutos.h"

#include "core/FuncoesBanco.h"
#include "core/Texto.h"
#include "core/telas/Campos.h"
#include "core/telas/Mensagem.h"
#include "core/telas/Pesquisa.h"
#include "core/telas/TiposCampo.h"
#include "registers/telas/PesqPessoas.h"
#include "ui_CadPessoas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIntValidator>
#include <QKeyEvent>
#include <QScreen>
#include <QSqlRecord>

namespace {

// Return is the main keyboard key and Enter is the keypad key; either one moves through the
// fields.
bool ehEnter(const QKeyEvent *tecla) { return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter; }

} // namespace

TfrmCadPessoas::TfrmCadPessoas(TdmDados &dados, QWidget *parent)
    : TelaRegistro(TipoRegistro::Cadastro, parent), ui(std::make_unique<Ui::TfrmCadPessoas>()), m_dados(dados) {
  ui->setupUi(this);
  usaIndice(m_indice);
  // Codes start at 1, while the number field accepts 0. An empty field passes the validator and is
  // read later as "no value".
  ui->txtCodigo->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), ui->txtCodigo));
  ui->txtNumero->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), ui->txtNumero));
  CampoTipado::aplica(ui->txtTelefone, TipoCampo::Telefone, QStringLiteral("Telefone"));
  confereAoGravar(ui->txtTelefone);

  // The city list is shared through the data module, so it is filled here only when no other
  // screen has loaded it yet.
  if (!m_dados.qrPesqCidades.query().isActive())
    m_dados.atualizaListas();
  ui->lkMunicipio->setModel(&m_dados.qrPesqCidades);
  ui->lkMunicipio->setModelColumn(m_dados.qrPesqCidades.record().indexOf(QStringLiteral("Nome")));
  ui->lkMunicipio->setCurrentIndex(-1);
  ui->lkMunicipio->view()->setMinimumWidth(300);
  // When the shared list is read again, the combo loses its row. The municipality is saved by ID
  // before the reset and selected again by ID afterwards, so a refresh started by another screen
  // keeps this one's choice.
  connect(&m_dados.qrPesqCidades, &QAbstractItemModel::modelAboutToBeReset, this,
          [this] { m_municipioGuardado = municipioEscolhido(); });
  connect(&m_dados.qrPesqCidades, &QAbstractItemModel::modelReset, this,
          [this] { defineMunicipio(m_municipioGuardado); });

  // textEdited fires only for what the user types, not for setText. The fields that mostra fills
  // therefore never start an edit by themselves.
  for (QLineEdit *campo : findChildren<QLineEdit *>())
    connect(campo, &QLineEdit::textEdited, this, &TfrmCadPessoas::campoEditado);
  connect(ui->lkMunicipio, &QComboBox::activated, this, &TfrmCadPessoas::campoEditado);
  abreListaNoTab(ui->lkMunicipio);
  // Only the code and the CEP run checks when they lose focus. The reason each lambda receives is
  // ignored.
  m_filtros = {new FiltroSaida(ui->txtCodigo, [this](Qt::FocusReason) { txtCodigoExit(); }),
               new FiltroSaida(ui->txtCEP, [this](Qt::FocusReason) { txtCEPExit(); })};
  connect(&m_dados, &TdmDados::alterado, this, &TfrmCadPessoas::acompanhaAlteracao);

  defineRecusaFecharEditando(true);
  // The screen opens on the last code in the index, or on blank fields when the table is empty.
  leIndice();
  m_indice.ultimo();
  mostra();
  ligaComandos();
}

// The filters are deleted here, before the base class destroys the child widgets.
TfrmCadPessoas::~TfrmCadPessoas() {
  // The fields lose the focus while the screen goes away: no exit check runs then.
  qDeleteAll(m_filtros);
}

std::optional<int> TfrmCadPessoas::CadastraPessoa(TdmDados &dados, const QString &nome, const QString &cpfCnpj,
                                                  QWidget *parent) {
  // The screen lives on the stack, so it is destroyed when this function returns. That happens
  // only after its window has been closed.
  TfrmCadPessoas tela(dados, parent);
  tela.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint);
  tela.setWindowModality(Qt::ApplicationModal);
  // This starts a new row, as the New button does. If the base refuses, or incluiRegistro fails to
  // get a code, nothing is shown and nullopt is returned.
  tela.btNovoClick();
  if (!tela.editando())
    return std::nullopt;
  // The proposed code is locked, so txtCodigoExit can never switch this dialog to a stored
  // participant.
  tela.ui->txtCodigo->setEnabled(false);
  tela.ui->txtNome->setText(nome);
  tela.ui->txtCNPJCPF->setText(cpfCnpj);
  tela.adjustSize();
  // The dialog is centred on the caller's window. With no parent, or an empty frame, it is centred
  // on the primary screen's free area.
  QRect area = parent ? parent->window()->frameGeometry() : QRect();
  if (area.isEmpty() && QGuiApplication::primaryScreen())
    area = QGuiApplication::primaryScreen()->availableGeometry();
  tela.move(area.center() - tela.rect().center());
  // A local event loop blocks the caller without exec(), and closeEvent's fechada signal ends it.
  // The user may save, browse and insert again before closing. If several participants are
  // inserted, the last one is returned.
  QEventLoop laco;
  connect(&tela, &TfrmCadPessoas::fechada, &laco, &QEventLoop::quit);
  tela.show();
  laco.exec();
  return tela.m_gravada;
}

std::optional<int> TfrmCadPessoas::pessoaAtual() const {
  // A new row's code is only a proposal, so it does not count as the current participant. That
  // makes alteraRegistro and excluiRegistro refuse while inserting.
  if (estado() == EstadoRegistro::Inserindo)
    return std::nullopt;
  return m_indice.atual();
}

// When the read fails, the message is shown and the index keeps its previous keys. The caller gets
// false.
bool TfrmCadPessoas::leIndice() {
  QString erro;
  const auto codigos = codigosPessoas(m_dados.conPrincipal, &erro);
  if (!codigos) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  m_indice.defineChaves(*codigos);
  return true;
}

void TfrmCadPessoas::limpa() {
  for (QLineEdit *campo : findChildren<QLineEdit *>())
    campo->clear();
  ui->lkMunicipio->setCurrentIndex(-1);
  m_codigoLido.clear();
  // The CEP lookup is told that no CEP is shown, so the next CEP typed counts as a change.
  m_buscaCEP.defineMostrado({});
}

void TfrmCadPessoas::mostra() {
  limpa();
  // With an empty index the fields stay blank.
  const auto codigo = m_indice.atual();
  if (!codigo)
    return;
  QString erro;
  // A read error is reported but does not stop a participant that was returned from being shown. A
  // missing row leaves the fields blank.
  const auto pessoa = lePessoa(m_dados.conPrincipal, *codigo, &erro);
  if (!erro.isEmpty())
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
  if (pessoa)
    mostraPessoa(*pessoa);
}

void TfrmCadPessoas::mostraPessoa(const Pessoa &pessoa) {
  ui->txtCodigo->setText(pessoa.pessoaID ? QString::number(*pessoa.pessoaID) : QString());
  ui->txtNome->setText(pessoa.nome);
  ui->txtFantasia->setText(pessoa.fantasia);
  ui->txtCEP->setText(pessoa.cep);
  m_buscaCEP.defineMostrado(pessoa.cep);
  ui->txtEndereco->setText(pessoa.endereco);
  ui->txtNumero->setText(pessoa.numero ? QString::number(*pessoa.numero) : QString());
  ui->txtComplemento->setText(pessoa.complemento);
  ui->txtBairro->setText(pessoa.bairro);
  defineMunicipio(pessoa.municipioID);
  ui->txtTelefone->setText(pessoa.telefone);
  ui->txtCNPJCPF->setText(pessoa.cpfCnpj);
  ui->txtIERG->setText(pessoa.ie);
  // The code is recorded as shown, so that txtCodigoExit can tell whether the user changed it.
  m_codigoLido = ui->txtCodigo->text();
}

Pessoa TfrmCadPessoas::pessoaDosCampos() const {
  Pessoa p;
  bool ok = false;
  // Fields that do not parse, such as an empty code or number, leave the optional unset rather
  // than storing 0.
  const int codigo = ui->txtCodigo->text().toInt(&ok);
  if (ok)
    p.pessoaID = codigo;
  p.nome = ui->txtNome->text();
  p.fantasia = ui->txtFantasia->text();
  p.cep = ui->txtCEP->text();
  p.endereco = ui->txtEndereco->text();
  const int numero = ui->txtNumero->text().toInt(&ok);
  if (ok)
    p.numero = numero;
  p.complemento = ui->txtComplemento->text();
  p.bairro = ui->txtBairro->text();
  p.municipioID = municipioEscolhido();
  // A phone field holding only the punctuation of its mask is empty.
  p.telefone = SomenteNumeros(ui->txtTelefone->text()).isEmpty() ? QString() : ui->txtTelefone->text().trimmed();
  p.cpfCnpj = ui->txtCNPJCPF->text();
  p.ie = ui->txtIERG->text();
  return p;
}

// Searches the shared list row by row for the ID. Both 0 and an ID that is not in the list select
// row -1, which shows nothing.
void TfrmCadPessoas::defineMunicipio(int municipioID) {
  int linha = -1;
  if (municipioID != 0) {
    const QSqlQueryModel &cidades = m_dados.qrPesqCidades;
    const int coluna = cidades.record().indexOf(QStringLiteral("MunicipioID"));
    for (int i = 0; i < cidades.rowCount() && linha < 0; ++i)
      if (cidades.index(i, coluna).data().toInt() == municipioID)
        linha = i;
  }
  ui->lkMunicipio->setCurrentIndex(linha);
}

int TfrmCadPessoas::municipioEscolhido() const {
  // When no row is chosen the result is 0, the same value defineMunicipio takes as "none".
  const int linha = ui->lkMunicipio->currentIndex();
  if (linha < 0)
    return 0;
  return m_dados.qrPesqCidades.record(linha).value(QStringLiteral("MunicipioID")).toInt();
}

void TfrmCadPessoas::campoEditado() {
  // Once an edit is running, further typing needs nothing more.
  if (editando())
    return;
  // If editing cannot start, the stored row is shown again, which undoes the keystroke the user
  // just typed.
  if (!editaSemMoverFoco())
    mostra();
}

bool TfrmCadPessoas::editaSemMoverFoco() {
  // The flag is set only while iniciaEdicao runs, and alteraRegistro reads it to leave the focus
  // where the user is typing.
  m_editaSemMoverFoco = true;
  const bool editou = iniciaEdicao();
  m_editaSemMoverFoco = false;
  return editou;
}

bool TfrmCadPessoas::incluiRegistro() {
  QString erro;
  // The next free code comes from the database before the fields are cleared. If that fails, the
  // insert is refused and the shown row stays.
  const auto codigo = proximaPessoa(m_dados.conPrincipal, &erro);
  if (!codigo) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  // limpa also empties m_codigoLido, so the proposed code differs from the code "as read" and is
  // checked when the user leaves the field.
  limpa();
  ui->txtCodigo->setText(QString::number(*codigo));
  ui->txtNome->setFocus();
  return true;
}

bool TfrmCadPessoas::alteraRegistro() {
  // Refuses when no stored participant is shown: the table is empty or a row is being inserted.
  if (!pessoaAtual())
    return false;
  if (!m_editaSemMoverFoco)
    ui->txtNome->setFocus();
  return true;
}

bool TfrmCadPessoas::gravaRegistro() {
  ui->txtNome->setFocus(); // where the focus stays when a check names no field
  const bool inserindo = estado() == EstadoRegistro::Inserindo;
  Pessoa pessoa = pessoaDosCampos();
  const QString documentoDigitado = pessoa.cpfCnpj;
  // preparaPessoa may rewrite the CPF or CNPJ. The rewritten text is put back into the field even
  // when the record is then refused.
  const Resultado<void> preparada = preparaPessoa(m_dados.conPrincipal, pessoa, inserindo);
  if (pessoa.cpfCnpj != documentoDigitado)
    ui->txtCNPJCPF->setText(pessoa.cpfCnpj);
  if (!mostraRecusa(preparada, this))
    return false;

  QString erro;
  // On an alteration the code as stored is passed as well as the code in the fields, so the save
  // knows which row the edited data replaces.
  const std::optional<int> original = inserindo ? std::nullopt : pessoaAtual();
  if (!gravaPessoa(m_dados.conPrincipal, pessoa, original, &erro)) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  // Only inserts are recorded, so altering a participant in CadastraPessoa returns nothing for
  // that change.
  if (inserindo)
    m_gravada = pessoa.pessoaID;
  // The index is read again because the new or renumbered code may not be in it yet. The saved
  // participant is then located and shown as stored.
  leIndice();
  m_indice.localiza(*pessoa.pessoaID);
  mostra();
  // Other screens learn of the change. acompanhaAlteracao ignores it on screens that are editing.
  m_dados.notificaAlteracao(Cadastro::Participante);
  return true;
}

void TfrmCadPessoas::cancelaRegistro() { mostra(); }

void TfrmCadPessoas::excluiRegistro() {
  const auto codigo = pessoaAtual();
  if (!codigo)
    return;
  // The default button is No, so a stray Enter does not delete.
  if (Mensagem(QStringLiteral("Confirma exclusão de ") + ui->txtNome->text() + u'?',
               QStringLiteral("Exclusão de Clientes e Fornecedores"), Icone::Pergunta, BotaoSim | BotaoNao,
               BotaoNao) != BotaoSim)
    return;
  QString erro;
  if (!excluiPessoa(m_dados.conPrincipal, *codigo, &erro)) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  leIndice();
  mostra();
  m_dados.notificaAlteracao(Cadastro::Participante);
}

void TfrmCadPessoas::pesquisaRegistro() {
  TfrmPesqPessoas pesquisa(m_dados, this);
  if (pesquisa.exec() != QDialog::Accepted)
    return;
  // A search accepted without a chosen row gives a null code and changes nothing.
  const QVariant codigo = pesquisa.registroAtual().value(QStringLiteral("PessoaID"));
  if (codigo.isNull())
    return;
  // The index is read first, because the participant chosen may have been added after the index
  // was last read.
  leIndice();
  if (m_indice.localiza(codigo.toInt()))
    mostra();
}

bool TfrmCadPessoas::condicaoComando(Comando comando) const {
  switch (comando) {
  case Comando::Imprime:
  case Comando::Altera:
  case Comando::Exclui:
  case Comando::Pesquisa:
    // Printing, altering, deleting and searching need at least one participant in the index.
    return !m_indice.vazio();
  default:
    return true;
  }
}

bool TfrmCadPessoas::teclaPropria(QWidget *receptor, const QKeyEvent *tecla) {
  // The combo's own child widgets also count as the combo, so F2 works when the focus is inside
  // its line edit.
  if (tecla->key() == Qt::Key_F2 && (receptor == ui->lkMunicipio || ui->lkMunicipio->isAncestorOf(receptor))) {
    lkMunicipioF2();
    return true;
  }
  // Ctrl+Enter is left to the base class.
  if (!ehEnter(tecla) || (tecla->modifiers() & Qt::ControlModifier))
    return false;
  const QList<QWidget *> campos = {ui->txtCodigo,   ui->txtNome,     ui->txtFantasia,    ui->txtCEP,
                                   ui->txtEndereco, ui->txtNumero,   ui->txtComplemento, ui->txtBairro,
                                   ui->lkMunicipio, ui->txtTelefone, ui->txtCNPJCPF,     ui->txtIERG};
  const int posicao = int(campos.indexOf(receptor));
  if (posicao < 0)
    return false;
  // Enter on the last field saves, but only while editing. While browsing, the key is left to the
  // base class.
  if (receptor == ui->txtIERG) {
    if (!editando())
      return false;
    btGravaClick();
    return true;
  }
  // Enter moves to the next enabled field in the list's order. For example, Enter on txtBairro
  // goes to lkMunicipio. The key is consumed even when no enabled field follows.
  for (int i = posicao + 1; i < campos.size(); ++i) {
    if (campos[i]->isEnabled()) {
      campos[i]->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  return true;
}

bool TfrmCadPessoas::txtCodigoExit() {
  // Nothing happens while browsing, when the code is unchanged from the code as read, or when the
  // text is not a number.
  if (!editando() || ui->txtCodigo->text() == m_codigoLido)
    return false;
  bool ok = false;
  const int codigo = ui->txtCodigo->text().toInt(&ok);
  if (!ok)
    return false;
  QString erro;
  const auto existente = lePessoa(m_dados.conPrincipal, codigo, &erro);
  if (!erro.isEmpty())
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
  if (!existente)
    return false;
  // The typed code belongs to a stored participant. The current edit is cancelled and that
  // participant is opened for alteration. If it is not in the index yet, the index is read again.
  btCancelaClick();
  if (!m_indice.localiza(codigo)) {
    leIndice();
    m_indice.localiza(codigo);
  }
  mostra();
  atualizaComandos();
  btAlteraClick();
  ui->txtNome->setFocus();
  return true;
}

void TfrmCadPessoas::txtCEPExit() {
  // aoSairDoCampo yields an address only when the CEP leads to one. Otherwise the fields are left
  // as they are.
  const auto endereco = m_buscaCEP.aoSairDoCampo(m_dados, ui->txtCEP->text());
  // A browsed row is put into editing before anything is filled. If editing cannot start, nothing
  // is written.
  if (!endereco || !editaSemMoverFoco())
    return;
  int municipio = 0;
  if (!endereco->cidade.isEmpty()) {
    QString erro;
    // The municipality is looked up by city name and state. When the lookup fails, an error is
    // shown and the combo is cleared.
    const auto codigo = CodigoMunicipio(m_dados.conPrincipal, endereco->cidade, endereco->uf, &erro);
    if (!codigo)
      Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    municipio = codigo.value_or(0);
  }
  defineMunicipio(municipio);
  mostraLogradouro(*endereco, ui->txtEndereco, ui->txtBairro, ui->txtNumero);
}

void TfrmCadPessoas::lkMunicipioF2() {
  const int codigo = PesquisaMunicipio(m_dados.conPrincipal, QStringLiteral("Município"));
  // A search closed without a choice gives 0 and leaves the combo as it was.
  if (codigo == 0 || !editaSemMoverFoco())
    return;
  defineMunicipio(codigo);
}

void TfrmCadPessoas::acompanhaAlteracao(Cadastro cadastro) {
  // Participant changes from other screens are followed only while browsing, so an edit in
  // progress is never overwritten.
  if (cadastro != Cadastro::Participante || editando())
    return;
  if (!leIndice())
    return;
  mostra();
  atualizaComandos();
}

void TfrmCadPessoas::closeEvent(QCloseEvent *evento) {
  // The base class may refuse the close. fechada is sent only once the close is accepted, because
  // it ends CadastraPessoa's event loop.
  TelaRegistro::closeEvent(evento);
  if (evento->isAccepted())
    emit fechada();
}

void TfrmCadPessoas::imprimeRegistro() { AbreRelatorioPessoas(m_dados, this); }
