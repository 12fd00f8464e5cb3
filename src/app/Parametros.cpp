/*
 * Runs the parameters dialog, which shows and saves settings kept in three places: the database's
 * parameters row, the program's configuration file (data folder and matrix printer queue) and the
 * shared configuration file (proxy). The constructor fills the widgets from all three and wires
 * the buttons. grava checks the queue name, writes the row first and writes both files only when
 * the row was accepted. OK saves and closes only on success, Apply saves and leaves the dialog
 * open, and Cancel writes nothing.
 */
#include "app/Parametros.h"

#include "core/BancoDados.h"
#include "core/Configuracao.h"
#include "core/Dados.h"
#include "core/Parametros.h"
#include "core/Texto.h"
#include "core/telas/Mensagem.h"
#include "ibpt/ImportaIBPT.h"
#include "internet/Internet.h"
#include "notas/ImpressaoNota.h"
#include "ui_Parametros.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

TformParametros::TformParametros(TdmDados &dados, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TformParametros>()), m_dados(dados) {
  ui->setupUi(this);
  // The first tab is selected in code, so the dialog opens on it whatever page the form file left
  // current.
  ui->pgParametros->setCurrentWidget(ui->tabGeral);

  const Parametros parametros = leParametros(m_dados.conPrincipal).parametros;
  ui->ckImprimeSaidas->setChecked(parametros.repetirDados);
  ui->ckCadastraProdutos->setChecked(parametros.cadastraProduto);
  ui->ckBuscaCep->setChecked(parametros.buscaCep);
  ui->ckCadCliente->setChecked(parametros.cadCliente);
  ui->cBanco->setText(leAjuste(*abreIni(m_dados.caminhos().arquivoConfigPrograma), Ajustes::CaminhoDados));

  const auto programa = abreIni(m_dados.caminhos().arquivoConfigPrograma);
  ui->txtFilaMatricial->setText(leAjuste(*programa, Ajustes::FilaMatricial));
  // The installation profile only chooses the explanatory text of the label.
  switch (m_dados.perfil()) {
  case PerfilInstalacao::A:
    ui->lblInstalacao->setText(QStringLiteral("Instalação A: a nota fiscal mod. 1 é impressa no formulário contínuo de "
                                              "68 linhas, com os tributos aproximados da tabela do IBPT."));
    break;
  case PerfilInstalacao::B:
    ui->lblInstalacao->setText(QStringLiteral("Instalação B: a nota fiscal mod. 1 é impressa no formulário contínuo de "
                                              "92 linhas ou como cópia em folha A4."));
    break;
  case PerfilInstalacao::Outra:
    ui->lblInstalacao->setText(QStringLiteral(
        "Esta instalação não imprime a nota fiscal mod. 1 em formulário (o botão Imprimir fica desativado)."));
    break;
  }
  // The status text depends on today's date and on the row count of the tax table, so it is worked
  // out each time the dialog opens.
  ui->lblSituacaoIBPT->setText(descricaoSituacaoIBPT(leSituacaoIBPT(m_dados.conPrincipal), QDate::currentDate(),
                                                     linhasTabelaIBPT(m_dados.conPrincipal)));

  const auto comum = abreIni(m_dados.caminhos().arquivoConfigComum);
  const bool proxy = leBooleano(*comum, Ajustes::UsaProxy);
  ui->ckProxy->setChecked(proxy);
  ui->txtServidorProxy->setText(leAjuste(*comum, Ajustes::ServidorProxy));
  ui->txtPortaProxy->setText(leAjuste(*comum, Ajustes::PortaProxy));
  // User and password are kept encoded; they are decoded here with ChaveCodificacao and encoded
  // again by CodificaTexto in grava.
  ui->txtUsuarioProxy->setText(DecodificaTexto(leAjuste(*comum, Ajustes::UsuarioProxy), ChaveCodificacao));
  ui->txtSenhaProxy->setText(DecodificaTexto(leAjuste(*comum, Ajustes::SenhaProxy), ChaveCodificacao));
  // The proxy fields start enabled only when the proxy is in use, matching what ckProxyClick does
  // on each click.
  for (QWidget *campo : {ui->txtServidorProxy, ui->txtPortaProxy, ui->txtUsuarioProxy, ui->txtSenhaProxy})
    campo->setEnabled(proxy);

  // clicked fires only on user action and not on the setChecked calls above, so loading never
  // raises the CEP warning or clears the proxy fields.
  connect(ui->ckBuscaCep, &QAbstractButton::clicked, this, &TformParametros::ckBuscaCepClick);
  connect(ui->btnBanco, &QAbstractButton::clicked, this, &TformParametros::btnBancoClick);
  connect(ui->ckProxy, &QAbstractButton::clicked, this, &TformParametros::ckProxyClick);
  connect(ui->btnOK, &QAbstractButton::clicked, this, &TformParametros::btnOKClick);
  // Cancel only rejects; nothing has been written, since every write happens in grava.
  connect(ui->btnCancelar, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(ui->btnAplicar, &QAbstractButton::clicked, this, &TformParametros::btnAplicarClick);
}

TformParametros::~TformParametros() = default;

void TformParametros::btnBancoClick() {
  const QString pasta = EscolheArquivo(
      {TipoEscolha::Pasta, QStringLiteral("Selecione a pasta onde está o banco de dados"), ui->cBanco->text(), {}});
  // An empty path leaves the field with its old value.
  if (pasta.isEmpty())
    return;
  // The folder is taken only when a regular file named NomeArquivoBanco exists inside it.
  if (!QFileInfo(QDir(pasta).filePath(QString::fromLatin1(NomeArquivoBanco))).isFile()) {
    Mensagem(QStringLiteral("O caminho informado não é válido!"), QStringLiteral("Aviso"), Icone::Aviso);
    return;
  }
  // Stored with native separators, so on Windows the saved path uses backslashes.
  ui->cBanco->setText(QDir::toNativeSeparators(pasta));
}

void TformParametros::ckBuscaCepClick(bool marcado) {
  const QString arquivo = m_dados.caminhos().arquivoConfigPrograma;
  // Warns only when the box becomes ticked and the configured service is blank or whitespace;
  // unticking is silent, and the box stays ticked either way.
  if (!marcado || !leServicoCEP(arquivo).servico.trimmed().isEmpty())
    return;
  Mensagem(QStringLiteral("Nenhum serviço de consulta de CEP está configurado, por isso o endereço não será procurado. "
                          "Informe o endereço do serviço em \"Servico\", na seção [CEP] do arquivo %1.")
               .arg(QDir::toNativeSeparators(arquivo)),
           QStringLiteral("Atenção"), Icone::Informacao);
}

void TformParametros::ckProxyClick(bool marcado) {
  for (QLineEdit *campo : {ui->txtServidorProxy, ui->txtPortaProxy, ui->txtUsuarioProxy, ui->txtSenhaProxy}) {
    campo->setEnabled(marcado);
    // Unticking also clears the values, so grava then writes an empty server, port, user and
    // password.
    if (!marcado)
      campo->clear();
  }
}

bool TformParametros::grava() {
  const QString fila = ui->txtFilaMatricial->text().trimmed();
  // An empty queue is accepted and saved as empty; a non-empty one must pass filaValida, or
  // nothing at all is written.
  if (!fila.isEmpty() && !filaValida(fila)) {
    Mensagem(QStringLiteral("O nome da impressora matricial só pode ter letras sem acento, números, \"_\", \"-\", "
                            "\".\" e \"@\" (o nome da fila no CUPS)."),
             QStringLiteral("Aviso"), Icone::Aviso);
    // Switches to the printing tab and focuses the field, so the user lands on the rejected value.
    ui->pgParametros->setCurrentWidget(ui->tabImpressao);
    ui->txtFilaMatricial->setFocus();
    return false;
  }
  Parametros parametros;
  parametros.repetirDados = ui->ckImprimeSaidas->isChecked();
  parametros.cadastraProduto = ui->ckCadastraProdutos->isChecked();
  parametros.buscaCep = ui->ckBuscaCep->isChecked();
  parametros.cadCliente = ui->ckCadCliente->isChecked();
  // The row goes first; when it fails, neither file is touched and the dialog stays open.
  if (const QString erro = gravaParametros(m_dados.conPrincipal, parametros); !erro.isEmpty()) {
    Mensagem(erro, QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  {
    // Each ini object lives in its own block, so its lifetime ends before the next file is opened
    // and before protegeArquivo runs.
    auto programa = abreIni(m_dados.caminhos().arquivoConfigPrograma);
    gravaAjuste(*programa, Ajustes::CaminhoDados, ui->cBanco->text());
    gravaAjuste(*programa, Ajustes::FilaMatricial, fila);
  }
  {
    auto comum = abreIni(m_dados.caminhos().arquivoConfigComum);
    // Written as 1 or 0, the form leBooleano reads back in the constructor.
    gravaAjuste(*comum, Ajustes::UsaProxy, ui->ckProxy->isChecked() ? 1 : 0);
    gravaAjuste(*comum, Ajustes::ServidorProxy, ui->txtServidorProxy->text());
    gravaAjuste(*comum, Ajustes::PortaProxy, ui->txtPortaProxy->text());
    gravaAjuste(*comum, Ajustes::UsuarioProxy, CodificaTexto(ui->txtUsuarioProxy->text()));
    gravaAjuste(*comum, Ajustes::SenhaProxy, CodificaTexto(ui->txtSenhaProxy->text()));
  }
  // Runs after the block above has ended, once the shared file's object is gone.
  protegeArquivo(m_dados.caminhos().arquivoConfigComum);
  // Reached only after the row and both files have been written.
  m_dados.atualizaParametros();
  return true;
}

void TformParametros::btnOKClick() {
  if (grava())
    accept();
}

// Apply ignores the result: on failure the message has already been shown, and the dialog stays
// open in both cases.
void TformParametros::btnAplicarClick() { grava(); }
