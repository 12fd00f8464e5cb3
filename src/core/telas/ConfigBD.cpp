/*
 * Dialog for setting one folder path in the configuration file: the data folder, or the
 * executable's folder when Parametro is TCaminho::ExePelorio. The constructor copies the stored
 * value into txtCaminho. btProcuraClick can fill that field from a folder picker. btOkClick
 * accepts the folder only if it holds the required file, then writes it and accepts. In the
 * ExePelorio case, an extra button writes only that the feature is unused. Each handler calls
 * abreIni again and calls sync() before accept(), so the file is written before the dialog closes.
 */
#include "core/telas/ConfigBD.h"

#include "core/BancoDados.h"
#include "core/Configuracao.h"
#include "core/telas/Mensagem.h"
#include "ui_ConfigBD.h"

#include <QDir>
#include <QFileInfo>

TformConfigBD::TformConfigBD(TCaminho parametro, QString arquivoConfig, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TformConfigBD>()), Parametro(parametro),
      m_arquivoConfig(std::move(arquivoConfig)) {
  ui->setupUi(this);
  // CustomizeWindowHint together with only WindowTitleHint gives a title bar with no close,
  // minimise or maximise buttons, so the dialog is left through its own buttons or Escape.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  const auto ini = abreIni(m_arquivoConfig);
  const bool pelorio = Parametro == TCaminho::ExePelorio;
  if (pelorio) {
    setWindowTitle(QStringLiteral("Configuração do local do executável do Pelorio"));
    ui->Label2->setText(QStringLiteral("Informe o caminho do executável do Pelorio"));
    ui->Label1->setText(QStringLiteral("Exemplo: /opt/Velmora Sistemas/Pelorio"));
    ui->txtCaminho->setText(leAjuste(*ini, Ajustes::ExePelorio));
  } else {
    // Any Parametro other than ExePelorio edits CaminhoDados and keeps the title and labels set in
    // the form.
    ui->txtCaminho->setText(leAjuste(*ini, Ajustes::CaminhoDados));
  }
  // The "not used" button is shown only in ExePelorio mode.
  ui->btnNaoUsoPL->setVisible(pelorio);
  connect(ui->btProcura, &QAbstractButton::clicked, this, &TformConfigBD::btProcuraClick);
  connect(ui->btOk, &QAbstractButton::clicked, this, &TformConfigBD::btOkClick);
  connect(ui->btCancela, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(ui->btnNaoUsoPL, &QAbstractButton::clicked, this, &TformConfigBD::btnNaoUsoPLClick);
}

TformConfigBD::~TformConfigBD() = default;

bool TformConfigBD::abre(TCaminho parametro, const QString &arquivoConfig) {
  TformConfigBD tela(parametro, arquivoConfig);
  // True only when btOkClick or btnNaoUsoPLClick called accept(); the cancel button, Escape and
  // closing the window all reject.
  return tela.exec() == QDialog::Accepted;
}

void TformConfigBD::btProcuraClick() {
  const QString titulo = Parametro == TCaminho::ExePelorio
                             ? QStringLiteral("Selecione a pasta está o executável do Pelorio")
                             : QStringLiteral("Selecione a pasta está o banco de dados");
  // An empty answer (cancelled, or no file handler installed) leaves the field unchanged.
  const QString pasta = EscolheArquivo({TipoEscolha::Pasta, titulo, QDir::homePath(), {}});
  if (!pasta.isEmpty())
    ui->txtCaminho->setText(QDir::toNativeSeparators(pasta));
}

void TformConfigBD::btOkClick() {
  const QString pasta = ui->txtCaminho->text().trimmed();
  const bool pelorio = Parametro == TCaminho::ExePelorio;
  const QString exigido = pelorio ? QStringLiteral("Pelorio.exe") : QString::fromLatin1(NomeArquivoBanco);
  // The trimmed folder must contain the required name as a regular file; a directory of that name,
  // or an empty field, is refused and nothing is written.
  if (pasta.isEmpty() || !QFileInfo(QDir(pasta).filePath(exigido)).isFile()) {
    Mensagem(QStringLiteral("O caminho informado não é válido!"), QStringLiteral("Aviso"), Icone::Aviso);
    ui->txtCaminho->setFocus();
    return;
  }
  auto ini = abreIni(m_arquivoConfig);
  if (pelorio) {
    gravaAjuste(*ini, Ajustes::ExePelorio, pasta);
    // Confirming a valid folder also turns UtilizaPL on; btnNaoUsoPLClick is the only place that
    // turns it off.
    gravaAjuste(*ini, Ajustes::UtilizaPL, 1);
  } else {
    gravaAjuste(*ini, Ajustes::CaminhoDados, pasta);
  }
  ini->sync();
  accept();
}

void TformConfigBD::btnNaoUsoPLClick() {
  auto ini = abreIni(m_arquivoConfig);
  // The field's text is ignored here, and ExePelorio keeps whatever value it already had.
  gravaAjuste(*ini, Ajustes::UtilizaPL, 0);
  ini->sync();
  accept();
}
