/*
 * Company register screen built on TelaRegistro. m_indice holds the company codes, and mostra
 * loads the current one into the fields along with its printer list. incluiRegistro,
 * alteraRegistro, gravaRegistro, cancelaRegistro and excluiRegistro carry out the register
 * commands. Leaving a field runs its check through eventFilter and saiDoCampo. The flags
 * m_semSaida and m_carregando switch those checks off while the code itself moves the focus or
 * fills the fields. Printers on the second tab belong only to a saved company and are written
 * straight to the database, apart from the company's own save.
 */
#include "registers/telas/CadEmpresas.h"

#include "core/Formatacao.h"
#include "core/FuncoesBanco.h"
#include "core/Texto.h"
#include "core/Validacao.h"
#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Campos.h"
#include "core/telas/Mensagem.h"
#include "core/telas/Pesquisa.h"
#include "core/telas/TiposCampo.h"
#include "internet/telas/ConsultaCEP.h"
#include "registers/telas/AliqECF.h"
#include "registers/telas/PesqEmpresas.h"
#include "ui_CadEmpresas.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QIntValidator>
#include <QKeyEvent>
#include <QPixmap>
#include <QSqlRecord>

namespace {

const QString Atencao = QStringLiteral("Atenção");

bool ehEnter(const QKeyEvent *tecla) { return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter; }

// Ignores the keypad flag. Ctrl+Delete gives true, while Ctrl+Shift+Delete and a plain Delete give
// false.
bool soCtrl(const QKeyEvent *tecla) { return (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier; }

QString obrigatorio(const QString &campo) {
  return QStringLiteral("O campo \"") + campo + QStringLiteral("\" é de preenchimento obrigatório!");
}

// The text of a masked edit when anything was typed in it, else empty.
QString textoMascara(const QLineEdit *edit) {
  // A mask that shows only its separators has no digits, so it counts as empty.
  return SomenteNumeros(edit->text()).isEmpty() ? QString() : edit->text().trimmed();
}

// Blank or non-numeric text such as "s/n" gives nullopt; " 12 " gives 12.
std::optional<int> inteiro(const QLineEdit *edit) {
  bool ok = false;
  const int valor = edit->text().trimmed().toInt(&ok);
  return ok ? std::optional<int>(valor) : std::nullopt;
}

// The width is a minimum. With 3 digits, 7 becomes "007" and 1234 stays "1234"; an absent value
// gives an empty string.
QString zeros(const std::optional<int> &valor, int digitos) {
  return valor ? QStringLiteral("%1").arg(*valor, digitos, 10, QLatin1Char('0')) : QString();
}

// Both an absent and an invalid time give an empty cell.
QString textoHora(const std::optional<QTime> &hora) {
  return hora && hora->isValid() ? hora->toString(QStringLiteral("HH:mm:ss")) : QString();
}

} // namespace

TfrmCadEmpresas::TfrmCadEmpresas(TdmDados &dados, QWidget *parent)
    : TelaRegistro(TipoRegistro::Cadastro, parent), ui(std::make_unique<Ui::TfrmCadEmpresas>()), m_dados(dados) {
  ui->setupUi(this);
  usaIndice(m_indice);
  // Code 0 and negative codes are refused as they are typed.
  ui->txtCodigo->setValidator(new QIntValidator(1, 999999999, ui->txtCodigo));
  // What is typed stays as typed; a number that is not a whole number ("s/n") is refused when the field is left.
  ui->txtNumero->setMaxLength(9);
  // Usuário takes up to two digits, and its editing-finished handler pads it to 2. CRO and ECF
  // Estab. take up to six digits and are padded to at least 3.
  ui->txtUsuario->setValidator(new QIntValidator(0, 99, ui->txtUsuario));
  ui->txtCRO->setValidator(new QIntValidator(0, 999999, ui->txtCRO));
  ui->txtECFEstabelecimento->setValidator(new QIntValidator(0, 999999, ui->txtECFEstabelecimento));

  // This order is the order Enter follows in teclaPropria, wrapping from the last field back to
  // the first.
  m_camposDados = {ui->txtCodigo,   ui->txtRazaoSocial,    ui->txtFantasia,    ui->txtCEP,
                   ui->txtEndereco, ui->txtNumero,         ui->txtComplemento, ui->txtBairro,
                   ui->lkMunicipio, ui->txtTelefone,       ui->txtCNPJ,        ui->txtInscEst,
                   ui->txtInscMun,  ui->chkSimplesNacional};
  // This is the Enter order on the printers tab, kept apart from the company fields so Enter never
  // jumps between tabs.
  m_camposECF = {ui->lkECF,
                 ui->txtNroSerie,
                 ui->txtUsuario,
                 ui->txtMFAdicional,
                 ui->txtVersaoSB,
                 ui->dtDataSB,
                 ui->mskHora,
                 ui->txtCRO,
                 ui->txtECFEstabelecimento,
                 ui->dtDataCadUsuario,
                 ui->mskHoraCadUsuario,
                 ui->txtTipoECF,
                 ui->rbArredondamento,
                 ui->rbTruncamento};

  // The city and printer lists are filled before any value is shown, because escolheMunicipio
  // looks up an item that must already exist.
  preencheListas();

  CampoTipado::aplica(ui->txtTelefone, TipoCampo::Telefone, QStringLiteral("Telefone"));
  ui->dtDataSB->defineNome(QStringLiteral("Data SB"));
  CampoTipado::aplica(ui->mskHora, TipoCampo::Hora, QStringLiteral("Hora SB"));
  ui->dtDataCadUsuario->defineNome(QStringLiteral("Data Cad. Usuário"));
  CampoTipado::aplica(ui->mskHoraCadUsuario, TipoCampo::Hora, QStringLiteral("Hora Cad. Usuário"));
  // The checks of the company's fields run again at save, whatever field the save starts from; an empty
  // CNPJ and a registration without a city are left to the required-field checks.
  confereAoGravar(ui->txtTelefone);
  // An empty CNPJ passes here; gravaRegistro's required-field loop reports it instead.
  confereAoGravar(ui->txtCNPJ, [this] { return campoVazio(ui->txtCNPJ) || verificaCNPJ(); });
  // Without a chosen city there is no UF to check against, so the state registration is not
  // checked.
  confereAoGravar(ui->txtInscEst, [this] { return ufEscolhida().isEmpty() || confereInscEst(); });
  confereAoGravar(ui->txtNumero, [this] { return verificaNumero(); });

  // Typing into a field of a browsed company puts it into editing.
  for (QWidget *campo : std::as_const(m_camposDados))
    if (auto *edit = qobject_cast<QLineEdit *>(campo))
      connect(edit, &QLineEdit::textEdited, this, [this] {
        if (!m_carregando)
          editaNoCampo();
      });
  connect(ui->lkMunicipio, &QComboBox::activated, this, [this] { editaNoCampo(); });
  abreListaNoTab(ui->lkMunicipio);
  // If editing cannot start, the click is undone. A box that was just ticked (marcado true) is
  // unticked again.
  connect(ui->chkSimplesNacional, &QCheckBox::clicked, this, [this](bool marcado) {
    if (!editaNoCampo())
      ui->chkSimplesNacional->setChecked(!marcado);
  });
  connect(ui->btnEscolheLogotipo, &QAbstractButton::clicked, this, &TfrmCadEmpresas::btnEscolheLogotipoClick);

  // Printers.
  ui->RzDBGrid1->setModel(&m_modeloECFs);
  // mnuAliquotas is enabled only while the company has printers (carregaECFs).
  ui->RzDBGrid1->addAction(ui->mnuAliquotas);
  connect(ui->btnIncECF, &QAbstractButton::clicked, this, &TfrmCadEmpresas::btnIncECFClick);
  connect(ui->mnuAliquotas, &QAction::triggered, this, &TfrmCadEmpresas::mnuAliquotasClick);
  // Double-clicking a row copies that printer into the entry fields.
  connect(ui->RzDBGrid1, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex &indice) { carregaECFNaEntrada(indice.row()); });
  for (QLineEdit *numero : {ui->txtUsuario, ui->txtCRO, ui->txtECFEstabelecimento}) {
    const int digitos = numero == ui->txtUsuario ? 2 : 3;
    connect(numero, &QLineEdit::editingFinished, this,
            [numero, digitos] { numero->setText(zeros(inteiro(numero), digitos)); });
  }
  const std::pair<QToolButton *, CampoData *> botoesData[] = {{ui->btHojeDataSB, ui->dtDataSB},
                                                              {ui->btHojeDataCadUsuario, ui->dtDataCadUsuario}};
  for (const auto &[botao, data] : botoesData)
    connect(botao, &QAbstractButton::clicked, data, [data] { data->setDate(QDate::currentDate()); });
  const std::pair<QToolButton *, CampoData *> botoesLimpa[] = {{ui->btLimpaDataSB, ui->dtDataSB},
                                                               {ui->btLimpaDataCadUsuario, ui->dtDataCadUsuario}};
  for (const auto &[botao, data] : botoesLimpa)
    connect(botao, &QAbstractButton::clicked, data, [data] { data->setDate(QDate()); });

  // At opening, the screen shows the last company in the index.
  leIndice();
  m_indice.ultimo();
  mostra();
  ligaComandos();
  // Closing the window while a company is being typed would lose it: the user saves or cancels first.
  defineRecusaFecharEditando(true);
}

TfrmCadEmpresas::~TfrmCadEmpresas() = default;

// Returns 0 while a new company is being typed or no saved company is on screen.
int TfrmCadEmpresas::empresaAtual() const { return m_empresaGravada.value_or(0); }

void TfrmCadEmpresas::preencheListas() {
  // The data module's lists are refreshed only when either query is not active.
  if (!m_dados.qrPesqCidades.query().isActive() || !m_dados.qrPesqECFs.query().isActive())
    m_dados.atualizaListas();
  const QSqlQueryModel &cidades = m_dados.qrPesqCidades;
  const QSqlRecord campos = cidades.record();
  const int colID = campos.indexOf(QStringLiteral("MunicipioID"));
  const int colNome = campos.indexOf(QStringLiteral("Nome"));
  const int colUF = campos.indexOf(QStringLiteral("UF"));
  ui->lkMunicipio->clear();
  for (int linha = 0; linha < cidades.rowCount(); ++linha) {
    // The city ID goes in the default item data and the UF in UserRole + 1, where ufEscolhida
    // reads it. The combo was just cleared, so item index equals query row.
    ui->lkMunicipio->addItem(cidades.index(linha, colNome).data().toString(), cidades.index(linha, colID).data());
    ui->lkMunicipio->setItemData(linha, cidades.index(linha, colUF).data(), Qt::UserRole + 1);
  }
  ui->lkMunicipio->setCurrentIndex(-1);

  const QSqlQueryModel &ecfs = m_dados.qrPesqECFs;
  const QSqlRecord camposECF = ecfs.record();
  const int colECF = camposECF.indexOf(QStringLiteral("ECFID"));
  const int colMarca = camposECF.indexOf(QStringLiteral("Marca"));
  const int colModelo = camposECF.indexOf(QStringLiteral("Modelo"));
  ui->lkECF->clear();
  for (int linha = 0; linha < ecfs.rowCount(); ++linha)
    ui->lkECF->addItem(ecfs.index(linha, colMarca).data().toString() + QStringLiteral(" - ") +
                           ecfs.index(linha, colModelo).data().toString(),
                       ecfs.index(linha, colECF).data());
  // The whole model list is long: the field keeps a fixed width and the open list is as wide as its longest entry.
  larguraMinima(ui->lkECF, 20);
  ui->lkECF->setCurrentIndex(-1);
}

void TfrmCadEmpresas::leIndice() {
  QString erro;
  // On a read error the index gets whatever list came back, after the message.
  m_indice.defineChaves(codigosEmpresas(m_dados.conPrincipal, &erro));
  if (!erro.isEmpty())
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
}

// Keys are reread first, so a company just saved or deleted is found or skipped.
void TfrmCadEmpresas::posiciona(int empresaID) {
  leIndice();
  m_indice.localiza(empresaID);
  mostra();
  atualizaComandos();
}

// Only the company tab is cleared; the printer entry fields keep their contents.
void TfrmCadEmpresas::limpaCampos() {
  for (QLineEdit *edit :
       {ui->txtCodigo, ui->txtRazaoSocial, ui->txtFantasia, ui->txtCEP, ui->txtEndereco, ui->txtNumero,
        ui->txtComplemento, ui->txtBairro, ui->txtTelefone, ui->txtCNPJ, ui->txtInscEst, ui->txtInscMun})
    edit->clear();
  ui->lkMunicipio->setCurrentIndex(-1);
  ui->chkSimplesNacional->setChecked(false);
  m_logotipo.clear();
  mostraLogotipo();
}

void TfrmCadEmpresas::mostra() {
  // Marks the screen as loading while the fields are filled, so focus-out checks and edit triggers
  // stay off.
  m_carregando = true;
  limpaCampos();
  m_codigoLinha = 0;
  m_empresaGravada.reset();
  m_buscaCEP.defineMostrado({});
  if (const auto codigo = m_indice.atual()) {
    QString erro;
    const auto empresa = leEmpresa(m_dados.conPrincipal, *codigo, &erro);
    if (!erro.isEmpty())
      Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    if (empresa) {
      // m_codigoLinha remembers the stored code so a changed code can still name the row at save.
      // m_empresaGravada marks that a saved company is shown.
      m_codigoLinha = empresa->empresaID;
      m_empresaGravada = empresa->empresaID;
      ui->txtCodigo->setText(QString::number(empresa->empresaID));
      ui->txtRazaoSocial->setText(empresa->razaoSocial);
      ui->txtFantasia->setText(empresa->fantasia);
      ui->txtCEP->setText(empresa->cep);
      m_buscaCEP.defineMostrado(empresa->cep);
      ui->txtEndereco->setText(empresa->endereco);
      ui->txtNumero->setText(empresa->numero ? QString::number(*empresa->numero) : QString());
      ui->txtComplemento->setText(empresa->complemento);
      ui->txtBairro->setText(empresa->bairro);
      escolheMunicipio(empresa->municipioID);
      ui->txtTelefone->setText(empresa->telefone);
      ui->txtCNPJ->setText(empresa->cnpj);
      ui->txtInscEst->setText(empresa->inscEstadual);
      ui->txtInscMun->setText(empresa->inscMunicipal);
      ui->chkSimplesNacional->setChecked(empresa->simplesNacional);
      m_logotipo = empresa->logotipo;
      mostraLogotipo();
    }
  }
  // Runs after m_empresaGravada is set, because the printer list is read for that company only.
  carregaECFs();
  m_carregando = false;
}

// Empty or unreadable bytes give a null pixmap, which clears the image.
void TfrmCadEmpresas::mostraLogotipo() {
  QPixmap figura;
  if (!m_logotipo.isEmpty())
    figura.loadFromData(m_logotipo);
  ui->imgLogotipo->setPixmap(figura);
}

void TfrmCadEmpresas::escolheMunicipio(int municipioID) {
  // A zero ID, or an ID not in the list, gives -1 from findData, so no city is selected.
  ui->lkMunicipio->setCurrentIndex(municipioID > 0 ? ui->lkMunicipio->findData(municipioID) : -1);
}

QString TfrmCadEmpresas::ufEscolhida() const {
  return ui->lkMunicipio->currentIndex() < 0 ? QString() : ui->lkMunicipio->currentData(Qt::UserRole + 1).toString();
}

// Empty masks give empty strings, a blank N.º gives no number and no city gives 0. The code reads
// as 0 if it is not a number, which gravaRegistro rejects before calling this.
Empresa TfrmCadEmpresas::empresaDosCampos() const {
  Empresa e;
  e.empresaID = inteiro(ui->txtCodigo).value_or(0);
  e.razaoSocial = ui->txtRazaoSocial->text();
  e.fantasia = ui->txtFantasia->text();
  e.cep = textoMascara(ui->txtCEP);
  e.endereco = ui->txtEndereco->text();
  e.numero = inteiro(ui->txtNumero);
  e.complemento = ui->txtComplemento->text();
  e.bairro = ui->txtBairro->text();
  e.municipioID = ui->lkMunicipio->currentIndex() < 0 ? 0 : ui->lkMunicipio->currentData().toInt();
  e.telefone = textoMascara(ui->txtTelefone);
  e.cnpj = CaracteresDocumento(ui->txtCNPJ->text()).isEmpty() ? QString() : ui->txtCNPJ->text().trimmed();
  e.inscEstadual = ui->txtInscEst->text();
  e.inscMunicipal = ui->txtInscMun->text();
  e.logotipo = m_logotipo;
  e.simplesNacional = ui->chkSimplesNacional->isChecked();
  return e;
}

bool TfrmCadEmpresas::incluiRegistro() {
  QString erro;
  // The proposed code is the next free EmpresaID; if it cannot be read, no insert starts.
  const auto codigo = ProximoCodigo(m_dados.conPrincipal, QStringLiteral("Empresas"), QStringLiteral("EmpresaID"),
                                    QStringLiteral("1"), QStringLiteral("1"), &erro);
  if (!codigo) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  m_carregando = true;
  limpaCampos();
  // The proposed code stands as the row's code until the company is saved.
  m_codigoLinha = *codigo;
  // Clearing m_empresaGravada empties the printer grid and makes btnIncECFClick refuse until the
  // save.
  m_empresaGravada.reset();
  m_buscaCEP.defineMostrado({});
  ui->txtCodigo->setText(QString::number(*codigo));
  ui->chkSimplesNacional->setChecked(true);
  carregaECFs();
  m_carregando = false;
  ui->pgcEmpresa->setCurrentWidget(ui->tabDados);
  focaSemSaida(ui->txtRazaoSocial);
  return true;
}

bool TfrmCadEmpresas::alteraRegistro() {
  // With no saved company on screen there is nothing to change, so the screen is refreshed and
  // editing refused.
  if (!m_empresaGravada) {
    mostra();
    return false;
  }
  if (m_editandoNoCampo)
    return true; // typing in a field keeps the focus where it is
  ui->pgcEmpresa->setCurrentWidget(ui->tabDados);
  focaSemSaida(ui->txtRazaoSocial);
  return true;
}

bool TfrmCadEmpresas::editaNoCampo() {
  // The flag is raised only around iniciaEdicao so that alteraRegistro leaves the focus in the
  // typed field. The previous value is restored so nested calls still work.
  const bool antes = std::exchange(m_editandoNoCampo, true);
  const bool ok = iniciaEdicao();
  m_editandoNoCampo = antes;
  return ok;
}

bool TfrmCadEmpresas::gravaRegistro() {
  // The focus is moved with exit checks off, so the field being left is not checked a second time.
  ui->pgcEmpresa->setCurrentWidget(ui->tabDados);
  focaSemSaida(ui->txtRazaoSocial);

  const std::pair<QWidget *, QString> obrigatorios[] = {{ui->txtRazaoSocial, QStringLiteral("Razão Social")},
                                                        {ui->txtCNPJ, QStringLiteral("CNPJ")},
                                                        {ui->lkMunicipio, QStringLiteral("Cidade")}};
  // Checks run in the listed order and stop at the first empty field, which then gets the focus.
  for (const auto &[campo, nome] : obrigatorios) {
    if (campoVazio(campo)) {
      Mensagem(obrigatorio(nome), Atencao, Icone::Aviso);
      focaSemSaida(campo);
      return false;
    }
  }
  if (!verificaCNPJ())
    return false;
  if (!inteiro(ui->txtCodigo)) {
    Mensagem(obrigatorio(QStringLiteral("Código")), Atencao, Icone::Aviso);
    focaSemSaida(ui->txtCodigo);
    return false;
  }

  const Empresa empresa = empresaDosCampos();
  // When editing row 5 with 8 typed as the code, gravaEmpresa receives code 8 with original 5, so
  // the stored row is renumbered rather than added.
  const std::optional<int> original =
      estado() == EstadoRegistro::Inserindo ? std::nullopt : std::optional<int>(m_codigoLinha);
  const QString erro = gravaEmpresa(m_dados.conPrincipal, empresa, original);
  if (!erro.isEmpty()) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  m_dados.notificaAlteracao(Cadastro::Empresa);
  // The screen is repositioned on the saved code, which may differ from the one it started on.
  posiciona(empresa.empresaID);
  return true;
}

void TfrmCadEmpresas::cancelaRegistro() { mostra(); }

void TfrmCadEmpresas::excluiRegistro() {
  if (!m_empresaGravada)
    return;
  if (Mensagem(QStringLiteral("Confirma exclusão de ") + ui->txtRazaoSocial->text() + QStringLiteral("?"),
               QStringLiteral("Exclusão de Empresa"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao) != BotaoSim)
    return;
  const ResultadoExclusao resultado = excluiEmpresa(m_dados.conPrincipal, *m_empresaGravada);
  // Recusado means fiscal documents exist for the company, so it stays in place.
  if (resultado.resultado == Exclusao::Recusado) {
    Mensagem(QStringLiteral("Não foi possível excluir esta empresa pois existem documentos fiscais que foram "
                            "lançados para ela!"),
             QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  if (resultado.resultado == Exclusao::Erro) {
    Mensagem(resultado.erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  m_dados.notificaAlteracao(Cadastro::Empresa);
  // Keys are reread after the delete.
  posiciona(0);
}

void TfrmCadEmpresas::pesquisaRegistro() {
  TfrmPesqEmpresas pesquisa(m_dados, this);
  // A cancelled search, or one with no company chosen, leaves the screen as it is.
  if (pesquisa.exec() != QDialog::Accepted || pesquisa.empresaEscolhida() <= 0)
    return;
  posiciona(pesquisa.empresaEscolhida());
}

bool TfrmCadEmpresas::condicaoComando(Comando comando) const {
  // Change and delete need at least one company in the index; every other command is allowed.
  if (comando == Comando::Altera || comando == Comando::Exclui)
    return !m_indice.vazio();
  return true;
}

// Returns true when the key was handled here and false to let it go on.
bool TfrmCadEmpresas::teclaPropria(QWidget *receptor, const QKeyEvent *tecla) {
  if (tecla->key() == Qt::Key_F2 && receptor == ui->lkMunicipio) {
    pesquisaMunicipio();
    return true;
  }
  // Ctrl+Delete is not handled here. Delete on the logo is consumed even when it does nothing, as
  // when the screen is not editing or has no logo.
  if (tecla->key() == Qt::Key_Delete && !soCtrl(tecla)) {
    if (receptor == ui->imgLogotipo) {
      if (editando() && !m_logotipo.isEmpty()) {
        m_logotipo.clear();
        mostraLogotipo();
      }
      return true;
    }
    if (receptor == ui->RzDBGrid1) {
      excluiECF(linhaECFAtual());
      return true;
    }
  }
  // Enter on the last company field saves while editing. Elsewhere it moves to the next enabled,
  // visible field of the same list: after chkSimplesNacional, the 14th entry, it wraps to
  // txtCodigo. If no other field qualifies, the focus stays but the key is still consumed.
  if (ehEnter(tecla) && !(tecla->modifiers() & Qt::ControlModifier)) {
    if (receptor == ui->txtInscMun && editando()) {
      btGravaClick();
      return true;
    }
    for (const QList<QWidget *> *campos : {&m_camposDados, &m_camposECF}) {
      const int i = int(campos->indexOf(receptor));
      if (i < 0)
        continue;
      for (int passo = 1; passo < campos->size(); ++passo) {
        QWidget *proximo = campos->at((i + passo) % campos->size());
        if (proximo->isEnabled() && proximo->isVisible()) {
          proximo->setFocus(Qt::TabFocusReason);
          break;
        }
      }
      return true;
    }
  }
  return false;
}

bool TfrmCadEmpresas::eventFilter(QObject *objeto, QEvent *evento) {
  // The check runs only for a real widget leaving by a reason saidaDeCampo accepts. It is skipped
  // while exits are switched off or the screen is loading. The event goes on to the base class in
  // every case.
  if (evento->type() == QEvent::FocusOut && !m_semSaida && !m_carregando && objeto->isWidgetType() &&
      saidaDeCampo(static_cast<QFocusEvent *>(evento)->reason()) &&
      !saiDoCampo(static_cast<QWidget *>(objeto), static_cast<QFocusEvent *>(evento)->reason()))
    recusaSaida();
  return TelaRegistro::eventFilter(objeto, evento);
}

void TfrmCadEmpresas::focaCampo(QWidget *campo) { focaSemSaida(campo); }

// Exit checks are off while moving, and the tab that contains the field is brought forward first
// so the field can take the focus.
void TfrmCadEmpresas::focaSemSaida(QWidget *campo) {
  const bool antes = std::exchange(m_semSaida, true);
  for (QWidget *w = campo->parentWidget(); w; w = w->parentWidget())
    if (w == ui->tabDados || w == ui->tabECFs)
      ui->pgcEmpresa->setCurrentWidget(w);
  campo->setFocus(Qt::OtherFocusReason);
  m_semSaida = antes;
}

bool TfrmCadEmpresas::saiDoCampo(QWidget *campo, Qt::FocusReason motivo) {
  if (m_semSaida)
    return true;
  // Checks are switched off while one runs, so its message boxes and focus moves do not start
  // nested checks. Fields not listed here pass.
  const bool antes = std::exchange(m_semSaida, true);
  bool ok = true;
  if (campo == ui->txtCodigo)
    ok = txtCodigoExit();
  else if (campo == ui->txtCEP)
    ok = txtCEPExit();
  else if (campo == ui->txtCNPJ)
    ok = txtCNPJExit();
  else if (campo == ui->txtInscEst)
    ok = txtInscEstExit(motivo);
  else if (campo == ui->txtNumero)
    ok = !editando() || verificaNumero();
  m_semSaida = antes;
  return ok;
}

bool TfrmCadEmpresas::txtCodigoExit() {
  if (!editando())
    return true;
  const auto codigo = inteiro(ui->txtCodigo);
  // A code that is not a number, or is unchanged, is left for gravaRegistro to judge.
  if (!codigo || *codigo == m_codigoLinha)
    return true;
  QString erro;
  const auto existente = leEmpresa(m_dados.conPrincipal, *codigo, &erro);
  if (!erro.isEmpty()) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  // The typed code becomes the row's code when saved.
  if (!existente)
    return true; // the typed code becomes the row's code when saved
  // The code belongs to another company, so the current edit is dropped and that company opens for
  // editing. Returning false keeps the focus from moving on.
  btCancelaClick();
  posiciona(*codigo);
  btAlteraClick();
  return false;
}

bool TfrmCadEmpresas::txtCEPExit() {
  const auto endereco = m_buscaCEP.aoSairDoCampo(m_dados, ui->txtCEP->text());
  // Nothing is filled when the lookup gives no address or editing cannot start. This exit never
  // blocks the focus.
  if (!endereco || !editaNoCampo())
    return true;
  QString erro;
  // An address without a city clears the choice. A failed code lookup shows its error and also
  // leaves no city chosen.
  const auto municipio = endereco->cidade.isEmpty()
                             ? std::optional<int>(0)
                             : CodigoMunicipio(m_dados.conPrincipal, endereco->cidade, endereco->uf, &erro);
  if (!municipio)
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
  escolheMunicipio(municipio.value_or(0));
  mostraLogradouro(*endereco, ui->txtEndereco, ui->txtBairro, ui->txtNumero);
  return true;
}

bool TfrmCadEmpresas::verificaNumero() {
  const QString numero = ui->txtNumero->text().trimmed();
  bool inteiro = false;
  // Blank or a non-negative whole number passes; "-3" and "12A" fail.
  if (numero.isEmpty() || (numero.toInt(&inteiro) >= 0 && inteiro))
    return true;
  Mensagem(QStringLiteral("O campo \"N.º\" aceita apenas números. Para um endereço sem número (s/n), deixe-o em "
                          "branco."),
           Atencao, Icone::Aviso);
  focaSemSaida(ui->txtNumero);
  return false;
}

bool TfrmCadEmpresas::txtCNPJExit() { return !editando() || verificaCNPJ(); }

bool TfrmCadEmpresas::verificaCNPJ() {
  if (cnpjEmpresaValido(ui->txtCNPJ->text()))
    return true;
  Mensagem(QStringLiteral("Este CNPJ está incorreto!"), Atencao, Icone::Erro);
  focaSemSaida(ui->txtCNPJ);
  return false;
}

bool TfrmCadEmpresas::txtInscEstExit(Qt::FocusReason motivo) {
  if (!editando())
    return true;
  // The focus has already moved on when the field hears that it lost it.
  const QWidget *destino = QApplication::focusWidget();
  // isAncestorOf also accepts a child of the city combo, such as its inner editor.
  const bool paraCidade = destino && (destino == ui->lkMunicipio || ui->lkMunicipio->isAncestorOf(destino));
  // Moving to the city or tabbing backwards skips the check, so a UF can be chosen first; the save
  // check catches it later.
  return paraCidade || motivo == Qt::BacktabFocusReason || confereInscEst();
}

bool TfrmCadEmpresas::confereInscEst() {
  const QString uf = ufEscolhida();
  if (ValidaIE(ui->txtInscEst->text(), uf))
    return true;
  Mensagem(QStringLiteral("Inscrição Estadual inválida para \"") + uf + u'"', QStringLiteral("Inconsistências"),
           Icone::Aviso);
  focaSemSaida(ui->txtInscEst);
  return false;
}

void TfrmCadEmpresas::pesquisaMunicipio() {
  // The search returns 0 when nothing is chosen.
  const int municipio = PesquisaMunicipio(m_dados.conPrincipal);
  if (municipio != 0 && editaNoCampo())
    escolheMunicipio(municipio);
}

void TfrmCadEmpresas::btnEscolheLogotipoClick() {
  const QString arquivo = EscolheArquivo({TipoEscolha::AbrirArquivo, QStringLiteral("Selecionar Logotipo"), QString(),
                                          QStringLiteral("Todas (*.jpg *.bmp);;Bitmaps (*.bmp);;JPEG Image File "
                                                         "(*.jpg)")});
  if (arquivo.isEmpty())
    return;
  QFile entrada(arquivo);
  if (!entrada.open(QIODevice::ReadOnly)) {
    Mensagem(entrada.errorString(), QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  const QByteArray conteudo = entrada.readAll();
  // QImage::fromData works out the format from the content, so any image Qt can read is taken; the
  // bytes are stored as read.
  if (QImage::fromData(conteudo).isNull()) {
    Mensagem(QStringLiteral("O arquivo escolhido não é uma imagem JPEG ou bitmap válida!"), Atencao, Icone::Aviso);
    return;
  }
  // Editing starts only after the file proved valid, so a cancelled or bad pick leaves the record
  // untouched.
  if (!editaNoCampo())
    return;
  m_logotipo = conteudo;
  mostraLogotipo();
}

void TfrmCadEmpresas::carregaECFs() {
  QString erro;
  // Without a saved company the list is empty, and a failed read shows its error before the grid
  // is rebuilt.
  m_ecfs = m_empresaGravada ? ecfsDaEmpresa(m_dados.conPrincipal, *m_empresaGravada, &erro) : QList<ECFEmpresa>();
  if (!erro.isEmpty())
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
  m_modeloECFs.clear();
  m_modeloECFs.setHorizontalHeaderLabels(
      {QStringLiteral("Marca"), QStringLiteral("Modelo ECF"), QStringLiteral("Nro. de Série"),
       QStringLiteral("Usuário"), QStringLiteral("MF Adicional"), QStringLiteral("Versão SB"),
       QStringLiteral("Data SB"), QStringLiteral("Hora SB"), QStringLiteral("CRO"), QStringLiteral("ECF Estab."),
       QStringLiteral("Data Cad. Usuário"), QStringLiteral("Hora Cad. Usuário"), QStringLiteral("Tipo do ECF"),
       QStringLiteral("Modo Operação")});
  for (const ECFEmpresa &e : std::as_const(m_ecfs)) {
    QList<QStandardItem *> linha;
    // The values follow the order of the header labels; missing times and numbers give empty
    // cells.
    for (const QString &texto :
         {e.marca, e.modelo, e.nroSerie, QString::number(e.nroUsuario), e.mfAdicional, e.versaoSB,
          FormataData(e.dataSB, u"dd/MM/yyyy"), textoHora(e.horaSB), zeros(e.croUsuario, 3),
          zeros(e.nroECFEstabelecimento, 3), FormataData(e.dataCadastroUsuario, u"dd/MM/yyyy"),
          textoHora(e.horaCadastroUsuario), e.tipoECF, e.modoOperacao})
      linha << new QStandardItem(texto);
    m_modeloECFs.appendRow(linha);
  }
  ui->RzDBGrid1->resizeColumnsToContents();
  ui->mnuAliquotas->setEnabled(!m_ecfs.isEmpty());
}

int TfrmCadEmpresas::linhaECFAtual() const {
  const int linha = ui->RzDBGrid1->currentIndex().row();
  // Returns -1 when no row is selected or the row has no printer behind it.
  return linha >= 0 && linha < m_ecfs.size() ? linha : -1;
}

void TfrmCadEmpresas::limpaECF() {
  ui->lkECF->setCurrentIndex(-1);
  for (QLineEdit *edit : {ui->txtNroSerie, ui->txtUsuario, ui->txtMFAdicional, ui->txtVersaoSB, ui->mskHora, ui->txtCRO,
                          ui->txtECFEstabelecimento, ui->mskHoraCadUsuario, ui->txtTipoECF})
    edit->clear();
  ui->dtDataSB->setDate(QDate());
  ui->dtDataCadUsuario->setDate(QDate());
  // Rounding is the default operating mode for a new entry.
  ui->rbArredondamento->setChecked(true);
}

void TfrmCadEmpresas::btnIncECFClick() {
  const std::pair<QLineEdit *, QString> horas[] = {{ui->mskHora, ui->mskHora->displayText()},
                                                   {ui->mskHoraCadUsuario, ui->mskHoraCadUsuario->displayText()}};
  // A time that was typed but does not form a valid time stops the insert and takes the focus to
  // that field.
  std::optional<QTime> lidas[2];
  for (int i = 0; i < 2; ++i) {
    lidas[i] = leHoraMascara(horas[i].second);
    if (lidas[i] && !lidas[i]->isValid()) {
      Mensagem(QStringLiteral("Hora inválida!"), Atencao, Icone::Aviso);
      ui->pgcEmpresa->setCurrentWidget(ui->tabECFs);
      horas[i].first->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // Dates are checked next, then the required fields, and only then the saved company.
  if (!ui->dtDataSB->confere() || !ui->dtDataCadUsuario->confere())
    return;
  if (!CampoObrigatorio(ui->lkECF, QStringLiteral("Emissor de Cupom Fiscal")) ||
      !CampoObrigatorio(ui->txtNroSerie, QStringLiteral("Nro. de Série")) ||
      !CampoObrigatorio(ui->txtUsuario, QStringLiteral("Usuário")))
    return;
  if (!m_empresaGravada) {
    Mensagem(QStringLiteral("É necessário gravar a empresa antes de cadastrar os seus ECFs!"), Atencao, Icone::Aviso);
    return;
  }
  ECFEmpresa ecf;
  ecf.empresaID = *m_empresaGravada;
  ecf.ecfID = ui->lkECF->currentData().toInt();
  ecf.nroSerie = ui->txtNroSerie->text();
  ecf.nroUsuario = inteiro(ui->txtUsuario).value_or(0);
  ecf.mfAdicional = ui->txtMFAdicional->text();
  ecf.versaoSB = ui->txtVersaoSB->text();
  ecf.dataSB = ui->dtDataSB->date();
  ecf.horaSB = lidas[0];
  ecf.croUsuario = inteiro(ui->txtCRO);
  ecf.nroECFEstabelecimento = inteiro(ui->txtECFEstabelecimento);
  ecf.dataCadastroUsuario = ui->dtDataCadUsuario->date();
  ecf.horaCadastroUsuario = lidas[1];
  // The type text is cut to TamanhoTipoECF characters.
  ecf.tipoECF = ui->txtTipoECF->text().left(TamanhoTipoECF);
  ecf.modoOperacao = ui->rbTruncamento->isChecked() ? QStringLiteral("T") : QStringLiteral("A");
  const ResultadoGravacaoECF resultado = gravaECFEmpresa(m_dados.conPrincipal, ecf);
  if (!resultado.ok) {
    Mensagem(resultado.erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  // On success the entry fields are reset and the grid reread, so the new printer appears.
  m_dados.notificaAlteracao(Cadastro::ECF);
  limpaECF();
  carregaECFs();
  ui->lkECF->setFocus(Qt::OtherFocusReason);
}

void TfrmCadEmpresas::carregaECFNaEntrada(int linha) {
  if (linha < 0 || linha >= m_ecfs.size())
    return;
  const ECFEmpresa &e = m_ecfs[linha];
  ui->lkECF->setCurrentIndex(ui->lkECF->findData(e.ecfID));
  ui->txtNroSerie->setText(e.nroSerie);
  ui->txtUsuario->setText(zeros(e.nroUsuario, 2));
  ui->txtMFAdicional->setText(e.mfAdicional);
  ui->txtVersaoSB->setText(e.versaoSB);
  ui->dtDataSB->setDate(e.dataSB);
  ui->mskHora->setText(textoHora(e.horaSB));
  ui->txtCRO->setText(zeros(e.croUsuario, 3));
  ui->txtECFEstabelecimento->setText(zeros(e.nroECFEstabelecimento, 3));
  ui->dtDataCadUsuario->setDate(e.dataCadastroUsuario);
  ui->mskHoraCadUsuario->setText(textoHora(e.horaCadastroUsuario));
  ui->txtTipoECF->setText(e.tipoECF);
  // A mode other than "A" or "T" leaves the radio buttons as they were.
  if (e.modoOperacao == u"A")
    ui->rbArredondamento->setChecked(true);
  else if (e.modoOperacao == u"T")
    ui->rbTruncamento->setChecked(true);
}

void TfrmCadEmpresas::excluiECF(int linha) {
  if (linha < 0 || linha >= m_ecfs.size())
    return;
  // A copy, since carregaECFs rebuilds m_ecfs after the delete.
  const ECFEmpresa ecf = m_ecfs[linha];
  if (Mensagem(QStringLiteral("Deseja remover o ECF \"") + ecf.nroSerie + QStringLiteral("\" ?"),
               QStringLiteral("Exclusão de Produtos"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao) != BotaoSim)
    return;
  const ResultadoExclusao resultado = excluiECFEmpresa(m_dados.conPrincipal, ecf.empresaID, ecf.ecfEmpresaID);
  // Recusado means entries exist for this printer.
  if (resultado.resultado == Exclusao::Recusado) {
    Mensagem(QStringLiteral("Já existem lançamentos para esta máquina e ela não pode ser excluída!"), Atencao,
             Icone::Aviso);
    return;
  }
  if (resultado.resultado == Exclusao::Erro) {
    Mensagem(resultado.erro, QStringLiteral("Erro"), Icone::Erro);
    return;
  }
  m_dados.notificaAlteracao(Cadastro::ECF);
  carregaECFs();
}

void TfrmCadEmpresas::mnuAliquotasClick() {
  if (m_ecfs.isEmpty())
    return;
  // With no row selected, the first printer's tax codes open.
  const int linha = linhaECFAtual() >= 0 ? linhaECFAtual() : 0;
  const ECFEmpresa &ecf = m_ecfs[linha];
  TfrmAliqECF aliquotas(m_dados, ecf.empresaID, ecf.ecfEmpresaID, ecf.nroSerie, this);
  aliquotas.exec();
}
