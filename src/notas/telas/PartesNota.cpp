/*
 * Turns nota values into field texts and back, and lets both nota entry screens bind their line
 * edits to members of the nota in memory. Each binding keeps a show function and a store function
 * in m_ligacoes: typing runs the store function once aoDigitar has put the nota into editing, and
 * preencheCampos runs every show function while m_mostrando is set. The company block is filled
 * from the rows of qrPesqEmpresa. Recipient, carrier and municipality lookups write into the nota
 * and then call the mostraCampos hook, so the fields are always redrawn from the nota rather than
 * edited one by one.
 */
#include "notas/telas/PartesNota.h"

#include "core/Formatacao.h"
#include "core/FuncoesBanco.h"
#include "core/Parametros.h"
#include "core/Texto.h"
#include "core/Validacao.h"
#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Campos.h"
#include "core/telas/EscolheEmpresa.h"
#include "core/telas/Lista.h"
#include "core/telas/Mensagem.h"
#include "core/telas/Pesquisa.h"
#include "core/telas/TelaRegistro.h"
#include "core/telas/TiposCampo.h"
#include "notas/ImpostosNota.h"
#include "notas/ItensNota.h"
#include "registers/telas/CadPessoas.h"
#include "registers/telas/CadProdutos.h"
#include "registers/telas/PesqPessoas.h"
#include "registers/telas/PesqProdutos.h"

#include <QApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>

namespace {
// The mask mostraDinheiro gives FormataNumero for every amount field.
const QString MascaraMoeda = QStringLiteral("###,###,###,###0.00");
} // namespace

// An absent amount shows as an empty field, not as zero.
QString mostraDinheiro(const std::optional<Dinheiro> &valor) {
  return valor ? FormataNumero(*valor, MascaraMoeda) : QString();
}

// Blank or whitespace-only text is an absent amount; any other text goes to Dinheiro::deTexto with
// the nota's rounding, and its result is returned as it is.
std::optional<Dinheiro> leDinheiro(const QString &texto) {
  const QString limpo = texto.trimmed();
  if (limpo.isEmpty())
    return std::nullopt;
  return Dinheiro::deTexto(limpo, ArredondamentoNota);
}

std::optional<double> leDecimal(const QString &texto) {
  const QString limpo = texto.trimmed();
  if (limpo.isEmpty())
    return std::nullopt;
  // The parsed value is an integer mantissa plus a count of decimal places, rebuilt below as text:
  // mantissa -5 with 2 places gives "5", padded to "005", then "0.05", and the sign makes -0.05.
  const auto valor = Decimal::deTexto(limpo);
  if (!valor)
    return std::nullopt;
  // The shortest decimal form of the typed number, as a stored floating-point value.
  QString digitos = QString::number(valor->mantissa < 0 ? -valor->mantissa : valor->mantissa);
  if (valor->casas > 0) {
    // The padding to casas + 1 digits leaves at least one digit before the point, so 5 with 2
    // places reads "0.05" and not ".05".
    digitos = digitos.rightJustified(valor->casas + 1, u'0');
    digitos.insert(digitos.size() - valor->casas, u'.');
  }
  // The C locale reads the point as the decimal separator whatever locale the user runs.
  return QLocale::c().toDouble(digitos) * (valor->mantissa < 0 ? -1 : 1);
}

// A null or invalid date shows as an empty field.
QString mostraData(const QDate &data) { return data.isValid() ? FormataData(data, u"dd/MM/yyyy") : QString(); }
// Text that does not match dd/MM/yyyy, such as a partly typed date, gives an invalid QDate, which
// mostraData shows blank.
QDate leData(const QString &texto) { return QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")); }
QString mostraPercentual(double valor) { return FormataNumero(valor, u"0.00"); }

// Only references to the data module, screen and document are kept, so all three must outlive this
// object.
PartesNota::PartesNota(TdmDados &dados, TelaRegistro &tela, DocumentoNota &documento, const ControlesNota &controles,
                       Regras regras, Ganchos ganchos)
    : m_dados(dados), m_tela(tela), m_documento(documento), m_c(controles), m_regras(regras),
      m_ganchos(std::move(ganchos)) {}

// ---- the fields bound to the nota

void PartesNota::liga(QLineEdit *campo, std::function<QString()> mostra, std::function<void(const QString &)> guarda) {
  // The binding is kept so that preencheCampos can redraw the field; guarda is copied both into
  // the list and into the handler below.
  m_ligacoes.append({campo, std::move(mostra), guarda});
  // textEdited fires only for user edits, not for setText. The screen is the context, so the
  // connection ends with it, while the handler still uses this object.
  QObject::connect(campo, &QLineEdit::textEdited, &m_tela, [this, guarda](const QString &texto) {
    // While the fields are being redrawn nothing is stored. When aoDigitar refuses, the nota is
    // redrawn and the keystroke is lost.
    if (m_mostrando || !aoDigitar())
      return;
    guarda(texto);
    if (m_ganchos.aoMudar)
      m_ganchos.aoMudar();
  });
}

void PartesNota::ligaTexto(QLineEdit *campo, QString NotaFiscal::*membro, bool maiusculas) {
  liga(
      campo, [this, membro] { return m_documento.nota.*membro; },
      [this, membro, campo, maiusculas](const QString &texto) {
        // The field is rewritten in capitals with the cursor put back, because setText would
        // otherwise move it to the end. setText does not emit textEdited, so this does not run
        // again.
        if (maiusculas && texto != texto.toUpper()) {
          const int cursor = campo->cursorPosition();
          campo->setText(texto.toUpper());
          campo->setCursorPosition(cursor);
        }
        m_documento.nota.*membro = maiusculas ? texto.toUpper() : texto;
      });
}

void PartesNota::ligaDinheiro(QLineEdit *campo, std::optional<Dinheiro> NotaFiscal::*membro) {
  campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The typed text stays as typed; the formatted amount appears only on the next preencheCampos.
  // Blank text stores nullopt.
  liga(
      campo, [this, membro] { return mostraDinheiro(m_documento.nota.*membro); },
      [this, membro](const QString &texto) { m_documento.nota.*membro = leDinheiro(texto); });
}

void PartesNota::ligaData(QLineEdit *campo, QDate NotaFiscal::*membro) {
  // The input mask forces dd/MM/yyyy digits, with "_" for the places not yet typed.
  campo->setInputMask(QStringLiteral("99/99/9999;_"));
  liga(
      campo, [this, membro] { return mostraData(m_documento.nota.*membro); },
      [this, membro](const QString &texto) { m_documento.nota.*membro = leData(texto); });
}

void PartesNota::ligaInteiro(QLineEdit *campo, std::optional<int> NotaFiscal::*membro) {
  // The validator is parented to the field, which owns and deletes it. It keeps values between 0
  // and 999999999, which fit in an int.
  campo->setValidator(new QIntValidator(0, 999999999, campo));
  liga(
      campo,
      [this, membro] {
        const auto valor = m_documento.nota.*membro;
        return valor ? QString::number(*valor) : QString();
      },
      [this, membro](const QString &texto) {
        // Empty or unparsable text stores nullopt, so a cleared number field unsets the member.
        bool ok = false;
        const int valor = texto.toInt(&ok);
        m_documento.nota.*membro = ok ? std::optional<int>(valor) : std::nullopt;
      });
}

// The correction reuses the store function of the field's earlier liga call. For a field that was
// never bound nothing is connected, so liga must come first.
void PartesNota::ligaCorrecao(CampoTipado *tipado, QLineEdit *campo) {
  for (const Ligacao &l : std::as_const(m_ligacoes))
    if (l.campo == campo)
      QObject::connect(tipado, &CampoTipado::corrigido, &m_tela, [this, guarda = l.guarda](const QString &texto) {
        // Here editando() is checked instead of aoDigitar, so a correction while browsing neither
        // starts editing nor changes the nota.
        if (m_mostrando || !m_tela.editando())
          return;
        guarda(texto);
        if (m_ganchos.aoMudar)
          m_ganchos.aoMudar();
      });
}

void PartesNota::ligaDestinatario() {
  m_c.txtFone->setMaxLength(14);
  // The lengths of the recipient's address columns: a looked-up address is cut to them.
  for (QLineEdit *campo : {m_c.txtEndereco, m_c.txtBairro, m_c.txtMunicipio})
    campo->setMaxLength(60);
  m_c.txtUF->setMaxLength(2);
  // "99.999.999/9999-99", with room for a CNPJ's wider letters ("12.ABC.345/01DE-35"); a rural registration of
  // SP ("P-01100424.3/002") whole.
  larguraMinima(m_c.txtCNPJCPF, 21);
  larguraMinima(m_c.txtInscEstadual, 17);
  // txtCEP is left unbound here; each screen binds its own.
  ligaTexto(m_c.txtNome, &NotaFiscal::razaoSocial);
  ligaTexto(m_c.txtCNPJCPF, &NotaFiscal::cnpjCpf);
  ligaTexto(m_c.txtEndereco, &NotaFiscal::logradouro);
  ligaInteiro(m_c.txtNumero, &NotaFiscal::numero);
  ligaTexto(m_c.txtComplemento, &NotaFiscal::complemento);
  ligaTexto(m_c.txtBairro, &NotaFiscal::bairro);
  ligaTexto(m_c.txtMunicipio, &NotaFiscal::municipio);
  ligaTexto(m_c.txtFone, &NotaFiscal::telefone);
  // Only the state is bound in capitals.
  ligaTexto(m_c.txtUF, &NotaFiscal::uf, true);
  ligaTexto(m_c.txtInscEstadual, &NotaFiscal::inscEstDest);
}

void PartesNota::preencheCampos() {
  // The flag spans the whole redraw, so the handlers that check it store nothing in between.
  m_mostrando = true;
  for (const Ligacao &l : std::as_const(m_ligacoes)) {
    l.campo->setText(l.mostra());
    // Cursor at 0 so a long value shows its start.
    l.campo->setCursorPosition(0);
  }
  m_mostrando = false;
}

bool PartesNota::aoDigitar() {
  if (m_ganchos.paraEditar())
    return true;
  // mostraCampos redraws every field from the unchanged nota, which overwrites what was just
  // typed.
  m_ganchos.mostraCampos(); // nothing to edit: the typing is undone
  return false;
}

// ---- the company block

void PartesNota::MostraEmpresa(int empresa) {
  // Rows are searched one by one for the company code. An unknown code, such as 0, falls through
  // to LimpaEmpresa.
  const QSqlQueryModel &empresas = m_dados.qrPesqEmpresa;
  for (int linha = 0; linha < empresas.rowCount(); ++linha) {
    const QSqlRecord r = empresas.record(linha);
    if (r.value(QStringLiteral("EmpresaID")).toInt() != empresa)
      continue;
    auto texto = [&r](const char *coluna) { return r.value(QString::fromLatin1(coluna)).toString(); };
    QPixmap logotipo;
    const QByteArray imagem = r.value(QStringLiteral("Logotipo")).toByteArray();
    // The logo is tried as BMP, then as JPEG. When it is empty or neither decodes, the pixmap
    // stays null and the image is cleared.
    if (!imagem.isEmpty() && !logotipo.loadFromData(imagem, "BMP"))
      logotipo.loadFromData(imagem, "JPEG");
    m_c.imgLogotipo->setPixmap(logotipo);
    m_c.btnEscolheEmpresa->setText(m_regras.codigoNoBotao
                                       ? texto("EmpresaID") + QStringLiteral(" - ") + texto("RazaoSocial")
                                       : texto("RazaoSocial"));
    m_c.lblEndereco->setText(texto("Endereco") + QStringLiteral(" Nº ") + texto("Numero") + QStringLiteral(" - ") +
                             texto("Bairro"));
    m_c.lblCidade->setText(texto("Municipio") + QStringLiteral(" - ") + texto("UF") + QStringLiteral(" - CEP.: ") +
                           texto("CEP"));
    m_c.lblFone->setText(QStringLiteral("FONE : ") + texto("Telefone"));
    m_c.lblCNPJ->setText(MostraCNPJ(texto("CNPJ")));
    m_c.lblInscEstadual->setText(texto("InscEstadual"));
    // The hook is optional; the flag is true only when the SimplesNacional column equals 1.
    if (m_ganchos.aplicaSimples)
      m_ganchos.aplicaSimples(r.value(QStringLiteral("SimplesNacional")).toInt() == 1);
    // The first matching row wins.
    return;
  }
  LimpaEmpresa();
}

void PartesNota::LimpaEmpresa() {
  m_c.imgLogotipo->setPixmap(QPixmap());
  m_c.btnEscolheEmpresa->setText(QStringLiteral("Clique aqui para selecionar a empresa"));
  for (QLabel *rotulo : {m_c.lblEndereco, m_c.lblCidade, m_c.lblFone, m_c.lblCNPJ, m_c.lblInscEstadual})
    rotulo->clear();
}

bool PartesNota::escolheEmpresa() {
  TfrmEscolheEmpresa escolha(m_dados, &m_tela);
  if (escolha.exec() != QDialog::Accepted)
    return false;
  // The chooser leaves its choice as the data module's current company row.
  const int linha = m_dados.linhaEmpresa();
  if (linha < 0 || linha >= m_dados.qrPesqEmpresa.rowCount())
    return false;
  // The chooser runs before the nota is put into editing; when it cannot be edited, the choice is
  // dropped and the nota keeps its company.
  if (!m_ganchos.paraEditar())
    return false;
  m_documento.nota.empresaID = m_dados.qrPesqEmpresa.record(linha).value(QStringLiteral("EmpresaID")).toInt();
  MostraEmpresa(m_documento.nota.empresaID);
  return true;
}

void PartesNota::empresaDaNovaNota() {
  // A nonzero company, as when a nota is repeated, is kept and only shown.
  if (m_documento.nota.empresaID != 0) {
    MostraEmpresa(m_documento.nota.empresaID);
  } else if (m_dados.qrPesqEmpresa.rowCount() < 2) {
    LimpaEmpresa();
    const int linha = m_dados.linhaEmpresa() >= 0 ? m_dados.linhaEmpresa() : 0;
    if (linha < m_dados.qrPesqEmpresa.rowCount()) {
      m_documento.nota.empresaID = m_dados.qrPesqEmpresa.record(linha).value(QStringLiteral("EmpresaID")).toInt();
      MostraEmpresa(m_documento.nota.empresaID);
    }
  } else {
    // With several companies the chooser opens; on cancel the block stays clear and empresaID
    // remains 0.
    LimpaEmpresa();
    escolheEmpresa();
  }
}

// ---- the recipient and the carrier

std::optional<QString> PartesNota::confereDocumento(QLineEdit *campo, QString &coluna) {
  const DocumentoDigitado doc = verificaDocumento(campo->text());
  // An empty field clears the column without a message.
  if (doc.tipo == TipoDocumento::Vazio) {
    coluna.clear();
    return std::nullopt;
  }
  if (doc.tipo != TipoDocumento::CPF && doc.tipo != TipoDocumento::CNPJ) {
    // A text that is neither CPF nor CNPJ keeps the screen from letting the cursor leave, stores
    // and shows the bare digits, reports the message and puts the focus back.
    m_tela.recusaSaida();
    coluna = doc.digitos;
    campo->setText(doc.digitos);
    Mensagem(doc.mensagem, QStringLiteral("Atenção"), Icone::Erro);
    campo->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
  }
  // A valid document is written formatted to both the nota column and the field.
  coluna = doc.formatado;
  campo->setText(doc.formatado);
  return doc.formatado;
}

bool PartesNota::documentoAceito(QLineEdit *campo, QString &coluna) {
  // The second check reads the field as confereDocumento left it: still empty when it was empty,
  // or the bare digits of an invalid document, which stay invalid.
  return confereDocumento(campo, coluna) || verificaDocumento(campo->text()).tipo == TipoDocumento::Vazio;
}

void PartesNota::destinatarioExit() {
  const auto documento = confereDocumento(m_c.txtCNPJCPF, m_documento.nota.cnpjCpf);
  if (!documento)
    return;
  QString erro;
  // An error text tells a failed query from a document that has no participant.
  if (const auto participante = BuscaParticipante(m_dados.conPrincipal, *documento, &erro)) {
    if (m_regras.cepDoParticipante)
      preencheDestinatario(m_documento, *participante, m_dados.perfil());
    else
      preencheDestinatarioSemCEP(m_documento.nota, *participante);
    // Marking the filled CEP as shown keeps the next exit from the CEP field from overwriting the
    // participant's address with a lookup.
    defineCEPMostrado();
    m_ganchos.mostraCampos();
    return;
  }
  if (!erro.isEmpty()) {
    Mensagem(erro, QStringLiteral("Atenção"), Icone::Erro);
    return;
  }
  // The register is offered only when the screen's rules allow it and the cadCliente parameter is
  // on.
  if (!m_regras.ofereceCadastro || !leParametros(m_dados.conPrincipal).parametros.cadCliente)
    return;
  Mensagem(QStringLiteral("Cliente/Fornecedor não encontrado!"), QStringLiteral("Aviso"), Icone::Informacao);
  TfrmCadPessoas::CadastraPessoa(m_dados, m_c.txtNome->text(), *documento, &m_tela);
  m_c.txtCNPJCPF->setFocus(Qt::OtherFocusReason);
}

void PartesNota::cepExit() {
  // An address comes back only for a CEP that changed, and the nota then goes into editing.
  const auto endereco = m_buscaCEP.aoSairDoCampo(m_dados, m_documento.nota.cep);
  if (!endereco || !m_ganchos.paraEditar())
    return;
  // mostraLogradouro writes into the fields; the nota takes the street and district back from
  // them.
  if (!mostraLogradouro(*endereco, m_c.txtEndereco, m_c.txtBairro, m_c.txtNumero))
    return;
  NotaFiscal &n = m_documento.nota;
  n.logradouro = m_c.txtEndereco->text();
  n.bairro = m_c.txtBairro->text();
  // City and state are cut to the field lengths (60 and 2 from ligaDestinatario).
  n.municipio = endereco->cidade.left(m_c.txtMunicipio->maxLength());
  n.uf = endereco->uf.left(m_c.txtUF->maxLength());
  m_ganchos.mostraCampos();
}

void PartesNota::inscEstadualExit() {
  // Nothing is checked while browsing, or when the focus moved to the state field on which the
  // check depends.
  if (!m_tela.editando() || QApplication::focusWidget() == m_c.txtUF)
    return;
  if (const auto inscricao = falhaInscEstadual(m_documento.nota); !inscricao) {
    m_tela.recusaSaida();
    mostraFalha(inscricao.recusa());
  }
}

void PartesNota::pessoaF2(bool destinatario) {
  if (!m_ganchos.paraEditar())
    return;
  TfrmPesqPessoas pesquisa(m_dados, &m_tela);
  // The search runs before the dialog opens, so it opens with results.
  pesquisa.btPesquisaClick();
  if (pesquisa.exec() != QDialog::Accepted)
    return;
  const QVariant codigo = pesquisa.registroAtual().value(QStringLiteral("PessoaID"));
  if (codigo.isNull())
    return;
  QString erro;
  const auto participante = leParticipante(m_dados.conPrincipal, codigo.toInt(), &erro);
  if (!participante) {
    // A missing participant with no error text is ignored silently.
    if (!erro.isEmpty())
      Mensagem(erro, QStringLiteral("Atenção"), Icone::Erro);
    return;
  }
  if (destinatario) {
    preencheDestinatario(m_documento, *participante, m_dados.perfil());
    // The document comes from the participant, after preencheDestinatario has filled the rest. The
    // carrier path leaves the CEP and the document alone.
    m_documento.nota.cnpjCpf = participante->cpfCnpj;
    defineCEPMostrado();
  } else {
    preencheTransportador(m_documento.nota, *participante);
  }
  m_ganchos.mostraCampos();
}

// True tells the caller that the key was handled.
bool PartesNota::teclaF2(QWidget *receptor) {
  if (receptor == m_c.txtNome)
    pessoaF2(true);
  else if (receptor == m_c.txtMunicipio)
    municipioF2(&NotaFiscal::municipio, &NotaFiscal::uf);
  else
    return false;
  return true;
}

void PartesNota::municipioF2(QString NotaFiscal::*municipio, QString NotaFiscal::*uf) {
  // A code of 0 means nothing was chosen.
  const int codigo = PesquisaMunicipio(m_dados.conPrincipal);
  if (codigo == 0)
    return;
  QString erro;
  const auto escolhido = PreencheMunicipio(m_dados.conPrincipal, codigo, &erro);
  if (!escolhido)
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
  // The nota goes into editing only after a municipality has been read.
  if (!escolhido || !m_ganchos.paraEditar())
    return;
  m_documento.nota.*municipio = escolhido->nome;
  m_documento.nota.*uf = escolhido->uf;
  m_ganchos.mostraCampos();
}

// ---- the products

QSqlRecord PartesNota::produtoF2() {
  TfrmPesqProdutos pesquisa(m_dados, &m_tela);
  pesquisa.defineEmpresa(m_documento.nota.empresaID, true);
  if (pesquisa.exec() != QDialog::Accepted)
    return {};
  return pesquisa.produtoEscolhido();
}

void PartesNota::cfopF2(QLineEdit *campo) {
  // Nota type 1 lists the CFOPs whose first digit is 5, 6 or 7; any other type lists 1, 2 or 3,
  // matched by casting the code's first character to an integer.
  const QString digitos = m_documento.nota.tipo == 1 ? QStringLiteral("5,6,7") : QStringLiteral("1,2,3");
  const QString codigo = AbreLista(
      m_dados.conPrincipal, QStringLiteral("CFOPID AS Cod, Descricao AS Descrição"), QStringLiteral("CFOP"),
      QStringLiteral("Descricao"),
      QStringLiteral("CAST(substr(CFOPID, 1, 1) AS INTEGER) IN (") + digitos + QStringLiteral(")"), {}, {}, {}, true);
  // An empty result or "0" means nothing was chosen, and the field keeps its text.
  if (!codigo.isEmpty() && codigo != u"0")
    campo->setText(codigo);
}

void PartesNota::produtoNaoEncontrado(const QString &codigo, QWidget *campoCodigo, QWidget *descricao) {
  // Nothing happens for an empty code or when the CadastraProduto parameter is off.
  if (codigo.isEmpty() || !leParametros(m_dados.conPrincipal).parametros.cadastraProduto)
    return;
  if (Mensagem(QStringLiteral("Produto não encontrado! Deseja cadastrar?"), QStringLiteral("Aviso"), Icone::Informacao,
               BotaoSim | BotaoNao, BotaoSim) != BotaoSim) {
    descricao->setFocus(Qt::OtherFocusReason);
    return;
  }
  CadastraProdutoLancamento(m_dados, m_documento.nota.empresaID, codigo, &m_tela);
  campoCodigo->setFocus(Qt::OtherFocusReason);
}

bool PartesNota::confereItem(const QList<QLineEdit *> &tipados,
                             const QList<std::pair<QWidget *, QString>> &obrigatorios, QLineEdit *cfop) {
  // Every field in `tipados` must have a CampoTipado; the first check that fails ends the run.
  for (QLineEdit *campo : tipados)
    if (!CampoTipado::de(campo)->confere())
      return false;
  for (const auto &[campo, nome] : obrigatorios)
    if (!CampoObrigatorio(campo, nome))
      return false;
  QString erro;
  // ValidaCFOP gives nullopt on a query error (with `erro` set) and false for a CFOP not allowed
  // for this nota type.
  const auto cfopValido = ValidaCFOP(m_dados.conPrincipal, cfop->text(), tipoValidaCFOP(m_documento.nota.tipo), &erro);
  if (cfopValido.value_or(false))
    return true;
  if (cfopValido)
    Mensagem(QStringLiteral("O CFOP informado é inválido!"), QStringLiteral("Atenção"), Icone::Aviso);
  else
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
  cfop->setFocus(Qt::OtherFocusReason);
  return false;
}

// The failure is shown over the screen.
void PartesNota::mostraFalha(const Recusa &falha) { mostra(falha, &m_tela); }
