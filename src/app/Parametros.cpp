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
  ui->cBanco->setText(
      abreIni(m_dados.caminhos().arquivoConfigPrograma)->value(QStringLiteral("Dados/Caminho")).toString());

  const auto comum = abreIni(m_dados.caminhos().arquivoConfigComum);
  const bool proxy = leBooleano(*comum, QStringLiteral("Proxy/Proxy"), false);
  ui->ckProxy->setChecked(proxy);
  ui->txtServidorProxy->setText(comum->value(QStringLiteral("Proxy/Servidor")).toString());
  ui->txtPortaProxy->setText(comum->value(QStringLiteral("Proxy/Porta")).toString());
  ui->txtUsuarioProxy->setText(
      DecodificaTexto(comum->value(QStringLiteral("Proxy/Usuario")).toString(), ChaveCodificacao));
  ui->txtSenhaProxy->setText(DecodificaTexto(comum->value(QStringLiteral("Proxy/Senha")).toString(), ChaveCodificacao));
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
    programa->setValue(QStringLiteral("Dados/Caminho"), ui->cBanco->text());
  }
  {
    auto comum = abreIni(m_dados.caminhos().arquivoConfigComum);
    comum->setValue(QStringLiteral("Proxy/Proxy"), ui->ckProxy->isChecked() ? 1 : 0);
    comum->setValue(QStringLiteral("Proxy/Servidor"), ui->txtServidorProxy->text());
    comum->setValue(QStringLiteral("Proxy/Porta"), ui->txtPortaProxy->text());
    comum->setValue(QStringLiteral("Proxy/Usuario"), CodificaTexto(ui->txtUsuarioProxy->text()));
    comum->setValue(QStringLiteral("Proxy/Senha"), CodificaTexto(ui->txtSenhaProxy->text()));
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
