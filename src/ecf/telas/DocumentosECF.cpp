/*
 * The entry screen of the ECF documents. One DocumentoECF held in m_documento is edited through
 * line edits bound by liga, shown by preencheCampos and written by gravaRegistro, over the
 * navigation index m_indice of the stored documents. Each binding pairs a field with a function
 * that formats the document's value and a function that parses typed text back into it.
 * m_mostrando is raised while the screen writes its own fields, so those writes never count as
 * typing. m_original keeps the key a document was read under, and after every save, cancel, delete
 * or search the index is reloaded, positioned and the document read again.
 */
#include "ecf/telas/DocumentosECF.h"
#include "ecf/telas/PainelEmpresaECF.h"

#include "core/Formatacao.h"
#include "core/Parametros.h"
#include "core/Validacao.h"
#include "core/telas/Campos.h"
#include "core/telas/EscolheEmpresa.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TiposCampo.h"
#include "ecf/telas/PesqDocECF.h"
#include "ui_DocumentosECF.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QSqlRecord>
#include <utility>

namespace {

// Mask of the three money fields, used when they are shown and again when the user leaves them.
const QString MascaraMoeda = QStringLiteral("###,###,###,###0.00");
const QString Atencao = QStringLiteral("Atenção");

// Empty or non-numeric text gives nullopt, so a cleared counter field stores no value rather than
// zero.
std::optional<int> leInteiro(const QString &texto) {
  bool ok = false;
  const int valor = texto.toInt(&ok);
  return ok ? std::optional(valor) : std::nullopt;
}

// Blank text gives nullopt, so emptying an amount field clears the value; any other text is parsed
// with half-to-even rounding.
std::optional<Dinheiro> leDinheiro(const QString &texto) {
  const QString limpo = texto.trimmed();
  if (limpo.isEmpty())
    return std::nullopt;
  return Dinheiro::deTexto(limpo, Arredondamento::MeioParaPar);
}

// Counters are formatted with the six-digit mask 000000; a counter with no value shows as an empty
// field.
QString seisDigitos(const std::optional<int> &valor) { return valor ? FormataNumero(*valor, u"000000") : QString(); }

} // namespace

TfrmDocumentosECF::TfrmDocumentosECF(TdmDados &dados, QWidget *parent)
    : TelaRegistro(TipoRegistro::Lancamento, parent), ui(std::make_unique<Ui::TfrmDocumentosECF>()), m_dados(dados) {
  ui->setupUi(this);
  usaIndice(m_indice);
  // The document-type list comes from the shared query, which is refreshed first if it has never
  // run; each item carries the type's Sigla as its data, and that is what m_documento.denominacao
  // stores.
  if (!m_dados.qrPesqTiposDocumento.query().isActive())
    m_dados.atualizaListas();
  for (int i = 0; i < m_dados.qrPesqTiposDocumento.rowCount(); ++i) {
    const QSqlRecord r = m_dados.qrPesqTiposDocumento.record(i);
    ui->lkTipoDocumento->addItem(r.value(QStringLiteral("DescTipo")).toString(), r.value(QStringLiteral("Sigla")));
  }

  // Minimum widths in characters; these fields also keep a fixed size.
  const std::pair<QLineEdit *, int> larguras[] = {
      {ui->dtMovimento, 10}, {ui->dtFinal, 10},       {ui->dtHoraFinal, 8},    {ui->txtCOO, 7},
      {ui->txtGNF, 7},       {ui->txtGRG, 7},         {ui->txtCDC, 7},         {ui->txtCRZ, 7},
      {ui->txtCRO, 7},       {ui->txtTotalGeral, 18}, {ui->txtVendaBruta, 18}, {ui->txtCancelamento, 18}};
  for (const auto &[campo, caracteres] : larguras) {
    larguraMinima(campo, caracteres);
    campo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  larguraMinima(ui->lkECF, 30);
  larguraMinima(ui->lkTipoDocumento, 30);
  // An expanding spacer in column 4 takes the spare width, so the fixed-size fields stay packed to
  // the left.
  ui->layDocumento->setColumnStretch(4, 1);
  ui->layDocumento->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding), 0, 4);

  using T = TipoCampo;
  // aplica must run before ligaCampos, because liga connects the corrigido signal only for fields
  // that CampoTipado::de already recognises as typed.
  CampoTipado::aplica(ui->dtMovimento, T::Data, QStringLiteral("Data Movimento"));
  CampoTipado::aplica(ui->dtFinal, T::Data, QStringLiteral("Data Final"));
  CampoTipado::aplica(ui->dtHoraFinal, T::Hora, QStringLiteral("Hora Final"));
  CampoTipado::aplica(ui->txtTotalGeral, T::Dinheiro, QStringLiteral("Total Geral"), 2);
  CampoTipado::aplica(ui->txtVendaBruta, T::Dinheiro, QStringLiteral("Venda Bruta Diária"), 2);
  CampoTipado::aplica(ui->txtCancelamento, T::Dinheiro, QStringLiteral("Cancelamento de ICMS"), 2);
  ligaCampos();

  connect(ui->btnEscolheEmpresa, &QPushButton::clicked, this, &TfrmDocumentosECF::btnEscolheEmpresaClick);
  // The today and clear buttons go through defineData, so a browsed document enters editing before
  // its date changes.
  connect(ui->btnHojeMovimento, &QPushButton::clicked, this,
          [this] { defineData(&DocumentoECF::dataMovimento, QDate::currentDate()); });
  connect(ui->btnLimparMovimento, &QPushButton::clicked, this,
          [this] { defineData(&DocumentoECF::dataMovimento, QDate()); });
  connect(ui->btnHojeFinal, &QPushButton::clicked, this,
          [this] { defineData(&DocumentoECF::dataFinal, QDate::currentDate()); });
  connect(ui->btnLimparFinal, &QPushButton::clicked, this, [this] { defineData(&DocumentoECF::dataFinal, QDate()); });
  // A change the screen makes itself (m_mostrando) or a cleared selection (-1) is ignored; a
  // user's choice either starts editing or is undone by aoDigitar.
  connect(ui->lkECF, &QComboBox::currentIndexChanged, this, [this](int indice) {
    if (m_mostrando || indice < 0 || !aoDigitar())
      return;
    m_documento.ecfEmpresaID = ui->lkECF->itemData(indice).toInt();
  });
  // Changing the type re-enables only the fields that type uses.
  connect(ui->lkTipoDocumento, &QComboBox::currentIndexChanged, this, [this](int indice) {
    if (m_mostrando || indice < 0 || !aoDigitar())
      return;
    m_documento.denominacao = ui->lkTipoDocumento->itemData(indice).toString();
    abreCamposDoTipo();
  });
  preparaListas(this);

  // Leaving the COO field looks for a stored document under the new key.
  m_filtros = {new FiltroSaida(ui->txtCOO, [this](Qt::FocusReason) { LocalizaDocumento(); })};
  // Counters show six digits and amounts their mask once left.
  for (const Ligacao &l : std::as_const(m_ligacoes)) {
    // Dates and the time are not reformatted by this filter; only counters and amounts are
    // rewritten on leaving.
    if (l.campo == ui->dtMovimento || l.campo == ui->dtFinal || l.campo == ui->dtHoraFinal)
      continue;
    m_filtros.append(new FiltroSaida(l.campo, [this, campo = l.campo](Qt::FocusReason) {
      for (const Ligacao &ligacao : std::as_const(m_ligacoes))
        if (ligacao.campo == campo && campo->text() != ligacao.mostra()) {
          // m_mostrando is raised around setText so no bound handler stores the reformatted text
          // back; the previous value is restored, which lets such writes nest.
          const bool mostrando = std::exchange(m_mostrando, true);
          campo->setText(ligacao.mostra());
          m_mostrando = mostrando;
        }
    }));
  }

  // The screen starts on the first stored document, or on a blank one when the index is empty.
  leIndice();
  m_indice.primeiro();
  mostraDocumento();
  ligaComandos();
  defineRecusaFecharEditando(true);
}

// The focus filters were created with new and are deleted here.
TfrmDocumentosECF::~TfrmDocumentosECF() { qDeleteAll(m_filtros); }

// ---- the fields bound to the document

void TfrmDocumentosECF::liga(QLineEdit *campo, std::function<QString()> mostra,
                             std::function<void(const QString &)> guarda) {
  // Only the display function is kept in the list; the store function lives in the connections
  // made below.
  m_ligacoes.append({campo, std::move(mostra)});
  // textEdited fires only for user typing, not for setText, and the first keystroke on a browsed
  // document passes through aoDigitar.
  connect(campo, &QLineEdit::textEdited, this, [this, guarda](const QString &texto) {
    if (m_mostrando || !aoDigitar())
      return;
    guarda(texto);
  });
  if (auto *tipado = CampoTipado::de(campo))
    connect(tipado, &CampoTipado::corrigido, this, [this, guarda](const QString &texto) {
      if (!m_mostrando && editando())
        guarda(texto);
    });
}

void TfrmDocumentosECF::ligaCampos() {
  // Counter fields accept 0 to 999999999 and store nullopt when emptied.
  auto contador = [this](QLineEdit *campo, std::optional<int> DocumentoECF::*membro) {
    campo->setValidator(new QIntValidator(0, 999999999, campo));
    campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    liga(
        campo, [this, membro] { return seisDigitos(m_documento.*membro); },
        [this, membro](const QString &t) { m_documento.*membro = leInteiro(t); });
  };
  // COO is bound differently: empty or non-numeric text stores 0, which gravaRegistro rejects as
  // missing, and a COO of 0 shows as an empty field.
  ui->txtCOO->setValidator(new QIntValidator(0, 999999999, ui->txtCOO));
  ui->txtCOO->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  liga(
      ui->txtCOO, [this] { return m_documento.coo ? seisDigitos(m_documento.coo) : QString(); },
      [this](const QString &t) { m_documento.coo = leInteiro(t).value_or(0); });
  contador(ui->txtGNF, &DocumentoECF::gnf);
  contador(ui->txtGRG, &DocumentoECF::grg);
  contador(ui->txtCDC, &DocumentoECF::cdc);
  contador(ui->txtCRZ, &DocumentoECF::crz);
  contador(ui->txtCRO, &DocumentoECF::cro);
  auto data = [this](QLineEdit *campo, QDate DocumentoECF::*membro) {
    liga(
        campo,
        [this, membro] {
          // An invalid date, that is empty or not in dd/MM/yyyy form once parsed, shows as an
          // empty field.
          const QDate &d = m_documento.*membro;
          return d.isValid() ? FormataData(d, u"dd/MM/yyyy") : QString();
        },
        [this, membro](const QString &t) { m_documento.*membro = QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); });
  };
  data(ui->dtMovimento, &DocumentoECF::dataMovimento);
  data(ui->dtFinal, &DocumentoECF::dataFinal);
  liga(
      ui->dtHoraFinal,
      [this] {
        // As with the dates, text not matching HH:mm:ss parses to an invalid time, which shows
        // empty.
        return m_documento.horaFinal.isValid() ? m_documento.horaFinal.toString(QStringLiteral("HH:mm:ss")) : QString();
      },
      [this](const QString &t) { m_documento.horaFinal = QTime::fromString(t, QStringLiteral("HH:mm:ss")); });
  // The three amount fields share one binding form, each tied to its optional money member.
  for (auto [campo, membro] : {std::pair{ui->txtTotalGeral, &DocumentoECF::totalGeral},
                               std::pair{ui->txtVendaBruta, &DocumentoECF::vendaBrutaDiaria},
                               std::pair{ui->txtCancelamento, &DocumentoECF::cancelamentoICMS}}) {
    campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    liga(
        campo,
        [this, membro] {
          const auto &v = m_documento.*membro;
          return v ? FormataNumero(*v, MascaraMoeda) : QString();
        },
        [this, membro](const QString &t) { m_documento.*membro = leDinheiro(t); });
  }
}

bool TfrmDocumentosECF::aoDigitar() {
  // Returns true when the document is already being edited or editing has just started.
  if (editando() || iniciaEdicao())
    return true;
  preencheCampos(); // nothing to edit: the typing is undone
  return false;
}

// Serves the today and clear buttons; an invalid QDate clears the date, and refilling every field
// makes the new value visible.
void TfrmDocumentosECF::defineData(QDate DocumentoECF::*membro, const QDate &valor) {
  if (!aoDigitar())
    return;
  m_documento.*membro = valor;
  preencheCampos();
}

// ---- showing the document

void TfrmDocumentosECF::leIndice() {
  QString erro;
  // A failed load is reported, but the caller carries on.
  if (!m_indice.carrega(m_dados.conPrincipal, &erro))
    Mensagem(erro, Atencao, Icone::Erro);
}

void TfrmDocumentosECF::mostraDocumento() {
  // Starting from a blank document means an empty index or a failed read shows empty fields and no
  // original key.
  m_documento = DocumentoECF{};
  m_original.reset();
  if (const auto chave = m_indice.atual()) {
    QString erro;
    if (auto lido = carregaDocumentoECF(m_dados.conPrincipal, *chave, &erro)) {
      m_documento = *lido;
      m_original = chave;
    } else if (!erro.isEmpty()) {
      Mensagem(erro, Atencao, Icone::Erro);
    }
  }
  // LocalizaDocumento compares against this, so leaving COO unchanged never triggers a lookup.
  m_cooInicial = m_documento.coo;
  if (m_original)
    MostraEmpresa(m_documento.empresaID);
  else
    LimpaEmpresa();
  // The printers depend on empresaID, so they load after the company is settled and before
  // preencheCampos selects the document's printer.
  carregaECFs();
  preencheCampos();
  atualizaComandos();
}

void TfrmDocumentosECF::preencheCampos() {
  const bool mostrando = std::exchange(m_mostrando, true);
  for (const Ligacao &l : std::as_const(m_ligacoes)) {
    l.campo->setText(l.mostra());
    // The cursor goes to the start so long values show their beginning.
    l.campo->setCursorPosition(0);
  }
  // A zero ID, or one not in the list, leaves no printer selected (-1).
  ui->lkECF->setCurrentIndex(m_documento.ecfEmpresaID ? ui->lkECF->findData(m_documento.ecfEmpresaID) : -1);
  ui->lkTipoDocumento->setCurrentIndex(
      m_documento.denominacao.isEmpty() ? -1 : ui->lkTipoDocumento->findData(m_documento.denominacao));
  m_mostrando = mostrando;
  abreCamposDoTipo();
}

void TfrmDocumentosECF::abreCamposDoTipo() {
  // Widgets are looked up by object name; each name in camposPorTipoDocumento is enabled only if
  // the current type lists it, and names with no matching widget are skipped.
  const QStringList abertos = camposDoTipoDocumento(m_documento.denominacao);
  for (const QString &nome : camposPorTipoDocumento())
    if (auto *campo = findChild<QWidget *>(nome))
      campo->setEnabled(abertos.contains(nome));
  const bool movimento = abertos.contains(QStringLiteral("dtMovimento"));
  ui->btnHojeMovimento->setEnabled(movimento);
  ui->btnLimparMovimento->setEnabled(movimento);
}

void TfrmDocumentosECF::MostraEmpresa(int empresa) {
  mostraEmpresaECF(painelEmpresa(), m_dados.qrPesqEmpresa, empresa);
}

void TfrmDocumentosECF::LimpaEmpresa() { limpaEmpresaECF(painelEmpresa()); }

PainelEmpresaECF TfrmDocumentosECF::painelEmpresa() const {
  return {ui->btnEscolheEmpresa, ui->lblEndereco, ui->lblCidade, ui->lblFone, ui->lblCNPJ, ui->lblInscEstadual};
}

void TfrmDocumentosECF::carregaECFs() {
  QString erro;
  // With no company, the printer list is empty and nothing is read.
  m_ecfs = m_documento.empresaID ? ecfsDoDocumentoECF(m_dados.conPrincipal, m_documento.empresaID, &erro)
                                 : QList<ECFDocumento>();
  if (!erro.isEmpty())
    Mensagem(erro, Atencao, Icone::Erro);
  const bool mostrando = std::exchange(m_mostrando, true);
  ui->lkECF->clear();
  for (const ECFDocumento &e : std::as_const(m_ecfs))
    ui->lkECF->addItem(e.descricao, e.ecfEmpresaID);
  larguraListaECFs(ui->lkECF, 30);
  // The selection is restored under m_mostrando, so the lkECF handler does not take a reload as
  // the user's choice.
  ui->lkECF->setCurrentIndex(m_documento.ecfEmpresaID ? ui->lkECF->findData(m_documento.ecfEmpresaID) : -1);
  m_mostrando = mostrando;
}

// ---- record hooks

bool TfrmDocumentosECF::incluiRegistro() {
  // repetirDados decides whether the new document copies data; the shown document is passed as the
  // source only if it was read from storage.
  const bool repetir = leParametros(m_dados.conPrincipal).parametros.repetirDados;
  const DocumentoECF anterior = m_documento;
  m_documento = novoDocumentoECF(m_original ? &anterior : nullptr, repetir);
  m_original.reset();
  m_cooInicial = 0;
  // With no company carried over and two or more companies, the user must choose one; with fewer,
  // the current company row is taken.
  const bool escolher = m_documento.empresaID == 0 && m_dados.qrPesqEmpresa.rowCount() >= 2;
  if (m_documento.empresaID != 0) {
    MostraEmpresa(m_documento.empresaID);
    carregaECFs();
  } else if (!escolher) {
    // A negative linhaEmpresa means no row is chosen, so row 0 is used; with an empty query the
    // company stays cleared.
    const int linha = m_dados.linhaEmpresa() >= 0 ? m_dados.linhaEmpresa() : 0;
    if (linha < m_dados.qrPesqEmpresa.rowCount()) {
      m_documento.empresaID = m_dados.qrPesqEmpresa.record(linha).value(QStringLiteral("EmpresaID")).toInt();
      MostraEmpresa(m_documento.empresaID);
    } else {
      LimpaEmpresa();
    }
    carregaECFs();
    // A company with exactly one printer gets it preselected.
    if (m_ecfs.size() == 1)
      m_documento.ecfEmpresaID = m_ecfs.first().ecfEmpresaID;
  } else {
    LimpaEmpresa();
    carregaECFs();
  }
  preencheCampos();
  // The choice dialog opens only after the fields are filled, so the blank new document is on
  // screen behind it.
  if (escolher)
    btnEscolheEmpresaClick();
  else
    ui->lkECF->setFocus(Qt::OtherFocusReason);
  return true;
}

bool TfrmDocumentosECF::gravaRegistro() {
  // A COO of 0 means the field was left empty or could not be parsed.
  if (m_documento.coo == 0) {
    Mensagem(QStringLiteral("O campo COO é de preenchimento obrigatório!"), Atencao, Icone::Aviso);
    ui->txtCOO->setFocus(Qt::OtherFocusReason);
    return false;
  }
  // An insert is written with no original key, and an edit passes the key the document was read
  // under.
  const std::optional<ChaveDocumentoECF> original = estado() == EstadoRegistro::Inserindo ? std::nullopt : m_original;
  // Another document with this key: the COO is corrected on the screen, where the typed document stays.
  if (const QString ocupado = cooOcupadoDocumentoECF(m_dados.conPrincipal, m_documento, original); !ocupado.isEmpty()) {
    Mensagem(ocupado, Atencao, Icone::Aviso);
    ui->txtCOO->setFocus(Qt::OtherFocusReason);
    return false;
  }
  QString erro;
  if (!gravaDocumentoECF(m_dados.conPrincipal, m_documento, original, &erro)) {
    // Nothing typed is lost: the document stays in editing, and the database's reason is shown.
    Mensagem(QStringLiteral("Ocorreu um erro na gravação do Documento!\n\n") + erro, Atencao, Icone::Aviso);
    return false;
  }
  m_dados.notificaAlteracao(Cadastro::DocumentoECF);
  // The key is taken before reloading, because mostraDocumento reads the document again; if the
  // reloaded index lacks it, the last entry is shown.
  const ChaveDocumentoECF gravado = m_documento.chave();
  leIndice();
  if (!m_indice.localiza(gravado))
    m_indice.ultimo();
  mostraDocumento();
  return true;
}

void TfrmDocumentosECF::cancelaRegistro() {
  // The key is copied because mostraDocumento resets m_original; a new document that was never
  // stored falls back to the last entry.
  const std::optional<ChaveDocumentoECF> atual = m_original;
  leIndice();
  if (!atual || !m_indice.localiza(*atual))
    m_indice.ultimo();
  mostraDocumento();
}

void TfrmDocumentosECF::excluiRegistro() {
  // Only a document read from storage can be deleted.
  if (!m_original)
    return;
  if (Mensagem(QStringLiteral("Deseja remover este Documento ?"), QStringLiteral("Exclusão de Documentos"),
               Icone::Pergunta, BotaoSim | BotaoNao) != BotaoSim)
    return;
  QString erro;
  if (!excluiDocumentoECF(m_dados.conPrincipal, *m_original, &erro)) {
    Mensagem(QStringLiteral("Ocorreu um erro na exclusão do Documento.\n\n") + erro, Atencao, Icone::Aviso);
    return;
  }
  m_dados.notificaAlteracao(Cadastro::DocumentoECF);
  // Once reloaded, the index's current entry is shown, or a blank document if none remains.
  leIndice();
  mostraDocumento();
}

void TfrmDocumentosECF::pesquisaRegistro() {
  TfrmPesqDocECF pesquisa(m_dados, this);
  if (pesquisa.exec() != QDialog::Accepted)
    return;
  // A dialog accepted without a chosen key changes nothing.
  const auto escolhido = pesquisa.chave();
  if (!escolhido)
    return;
  leIndice();
  if (!m_indice.localiza(*escolhido))
    m_indice.ultimo();
  mostraDocumento();
}

bool TfrmDocumentosECF::condicaoComando(Comando comando) const {
  switch (comando) {
  case Comando::Altera:
  case Comando::Exclui:
  case Comando::Pesquisa:
    // Altering, deleting and searching need at least one stored document.
    return !m_indice.vazio();
  default:
    return true;
  }
}

bool TfrmDocumentosECF::teclaPropria(QWidget *receptor, const QKeyEvent *tecla) {
  // Accepts Return or Enter with no modifier other than the keypad one: with Shift, modifiers |
  // Keypad differs from Keypad alone, so the key is left alone.
  const bool enter = (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
                     (tecla->modifiers() | Qt::KeypadModifier) == Qt::KeyboardModifiers(Qt::KeypadModifier);
  if (!enter)
    return false;
  if (receptor == ui->txtGNF) {
    // In GNF, Enter saves when enterNoGNFGrava allows it for the selected type's text and saving
    // is available; otherwise focus moves on.
    if (enterNoGNFGrava(ui->lkTipoDocumento->currentText()) && comandoAtivo(Comando::Grava))
      btGravaClick();
    else
      focusNextPrevChild(true);
    return true;
  }
  // Enter in Cancelamento saves when it can, and the key is consumed even when saving is
  // unavailable.
  if (receptor == ui->txtCancelamento) {
    if (comandoAtivo(Comando::Grava))
      btGravaClick();
    return true;
  }
  // Every other field moves on with Enter.
  if (ui->gbDocumento->isAncestorOf(receptor)) {
    focusNextPrevChild(true);
    return true;
  }
  // Keys outside the document group get the default handling.
  return false;
}

// ---- field events

void TfrmDocumentosECF::btnEscolheEmpresaClick() {
  TfrmEscolheEmpresa escolha(m_dados, this);
  if (escolha.exec() != QDialog::Accepted)
    return;
  // The dialog reports its choice through linhaEmpresa, and a row out of range is ignored.
  const int linha = m_dados.linhaEmpresa();
  if (linha < 0 || linha >= m_dados.qrPesqEmpresa.rowCount())
    return;
  // Editing starts only after a valid choice, so cancelling the dialog leaves a browsed document
  // untouched.
  if (!editando() && !iniciaEdicao())
    return;
  const int empresa = m_dados.qrPesqEmpresa.record(linha).value(QStringLiteral("EmpresaID")).toInt();
  if (empresa != m_documento.empresaID)
    m_documento.ecfEmpresaID = 0; // a printer belongs to its company
  m_documento.empresaID = empresa;
  MostraEmpresa(empresa);
  carregaECFs();
  ui->lkECF->setFocus(Qt::OtherFocusReason);
}

void TfrmDocumentosECF::LocalizaDocumento() {
  // Only a COO changed during editing, and not 0, is looked up.
  if (!editando() || m_documento.coo == m_cooInicial || m_documento.coo == 0)
    return;
  const ChaveDocumentoECF chave = m_documento.chave();
  // An edit that still holds its own key has nothing to find.
  if (m_original && chave == *m_original)
    return;
  const auto existe = existeDocumentoECF(m_dados.conPrincipal, chave);
  // A failed query (nullopt) and a key with no stored document both leave the typed document in
  // place.
  if (!existe || !*existe)
    return;
  // The typed document is discarded, and the stored one with that key is shown and put into
  // editing with focus on COO; if the reloaded index lacks the key, what the cancel showed stays
  // on screen.
  btCancelaClick();
  leIndice();
  if (m_indice.localiza(chave)) {
    mostraDocumento();
    iniciaEdicao();
    ui->txtCOO->setFocus(Qt::OtherFocusReason);
  }
}
