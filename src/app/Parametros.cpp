#include "app/Parametros.h"

#include "core/BancoDados.h"
#include "core/Configuracao.h"
#include "core/Dados.h"
#include "core/Mensagem.h"
#include "core/Texto.h"
#include "ui_Parametros.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

TformParametros::TformParametros(TdmDados &dados, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TformParametros>()), m_dados(dados) {
  ui->setupUi(this);
  ui->pgParametros->setCurrentWidget(ui->tabGeral);

  QSqlQuery parametros(m_dados.conPrincipal);
  if (parametros.exec(QStringLiteral("SELECT RepetirDados, CadastraProduto, BuscaCep, CadCliente FROM Parametros")) &&
      parametros.next()) {
    ui->ckImprimeSaidas->setChecked(parametros.value(0).toBool());
    ui->ckCadastraProdutos->setChecked(parametros.value(1).toBool());
    ui->ckBuscaCep->setChecked(parametros.value(2).toBool());
    ui->ckCadCliente->setChecked(parametros.value(3).toBool());
  }
  ui->cBanco->setText(leAjuste(*abreIni(m_dados.caminhos().arquivoConfigPrograma), Ajustes::CaminhoDados));

  const auto comum = abreIni(m_dados.caminhos().arquivoConfigComum);
  const bool proxy = leBooleano(*comum, Ajustes::UsaProxy);
  ui->ckProxy->setChecked(proxy);
  ui->txtServidorProxy->setText(leAjuste(*comum, Ajustes::ServidorProxy));
  ui->txtPortaProxy->setText(leAjuste(*comum, Ajustes::PortaProxy));
  ui->txtUsuarioProxy->setText(DecodificaTexto(leAjuste(*comum, Ajustes::UsuarioProxy), ChaveCodificacao));
  ui->txtSenhaProxy->setText(DecodificaTexto(leAjuste(*comum, Ajustes::SenhaProxy), ChaveCodificacao));
  for (QWidget *campo : {ui->txtServidorProxy, ui->txtPortaProxy, ui->txtUsuarioProxy, ui->txtSenhaProxy})
    campo->setEnabled(proxy);

  connect(ui->btnBanco, &QAbstractButton::clicked, this, &TformParametros::btnBancoClick);
  connect(ui->ckProxy, &QAbstractButton::clicked, this, &TformParametros::ckProxyClick);
  connect(ui->btnOK, &QAbstractButton::clicked, this, &TformParametros::btnOKClick);
  connect(ui->btnCancelar, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(ui->btnAplicar, &QAbstractButton::clicked, this, &TformParametros::btnAplicarClick);
}

TformParametros::~TformParametros() = default;

void TformParametros::btnBancoClick() {
  const QString pasta = EscolheArquivo(
      {TipoEscolha::Pasta, QStringLiteral("Selecione a pasta onde está o banco de dados"), ui->cBanco->text(), {}});
  if (pasta.isEmpty())
    return;
  if (!QFileInfo(QDir(pasta).filePath(QString::fromLatin1(NomeArquivoBanco))).isFile()) {
    Mensagem(QStringLiteral("O caminho informado não é válido!"), QStringLiteral("Aviso"), Icone::Aviso);
    return;
  }
  ui->cBanco->setText(QDir::toNativeSeparators(pasta));
}

void TformParametros::ckProxyClick(bool marcado) {
  for (QLineEdit *campo : {ui->txtServidorProxy, ui->txtPortaProxy, ui->txtUsuarioProxy, ui->txtSenhaProxy}) {
    campo->setEnabled(marcado);
    if (!marcado)
      campo->clear();
  }
}

bool TformParametros::grava() {
  QSqlQuery parametros(m_dados.conPrincipal);
  parametros.prepare(QStringLiteral("UPDATE Parametros SET RepetirDados = :repetir, CadastraProduto = :produto, "
                                    "BuscaCep = :cep, CadCliente = :cliente"));
  parametros.bindValue(QStringLiteral(":repetir"), int(ui->ckImprimeSaidas->isChecked()));
  parametros.bindValue(QStringLiteral(":produto"), int(ui->ckCadastraProdutos->isChecked()));
  parametros.bindValue(QStringLiteral(":cep"), int(ui->ckBuscaCep->isChecked()));
  parametros.bindValue(QStringLiteral(":cliente"), int(ui->ckCadCliente->isChecked()));
  if (!parametros.exec()) {
    Mensagem(parametros.lastError().text(), QStringLiteral("Erro"), Icone::Erro);
    return false;
  }
  {
    auto programa = abreIni(m_dados.caminhos().arquivoConfigPrograma);
    gravaAjuste(*programa, Ajustes::CaminhoDados, ui->cBanco->text());
  }
  {
    auto comum = abreIni(m_dados.caminhos().arquivoConfigComum);
    gravaAjuste(*comum, Ajustes::UsaProxy, ui->ckProxy->isChecked() ? 1 : 0);
    gravaAjuste(*comum, Ajustes::ServidorProxy, ui->txtServidorProxy->text());
    gravaAjuste(*comum, Ajustes::PortaProxy, ui->txtPortaProxy->text());
    gravaAjuste(*comum, Ajustes::UsuarioProxy, CodificaTexto(ui->txtUsuarioProxy->text()));
    gravaAjuste(*comum, Ajustes::SenhaProxy, CodificaTexto(ui->txtSenhaProxy->text()));
  }
  protegeArquivo(m_dados.caminhos().arquivoConfigComum);
  m_dados.atualizaParametros();
  return true;
}

void TformParametros::btnOKClick() {
  if (grava())
    accept();
}

void TformParametros::btnAplicarClick() { grava(); }
