/*
 * Runs the program's update check with its dialogs. ProcuraNovaVersao first tests whether the site
 * can be reached, then reads the first line of the site's version file and compares it with the
 * running version. It then either says the package manager must update, asks the user, or opens
 * the download dialog that verifies and installs the archive. ChecaAtualizacao fills the
 * parameters from the configuration and the running paths, and the caller restarts through
 * IniciaNovaVersao when it returns true. RecuperaAtualizacaoInterrompida puts the folder in order
 * at start-up.
 */
#include "updates/telas/ChecarVersao.h"

#include "core/Dados.h"
#include "core/telas/Mensagem.h"
#include "internet/telas/VerificaInternet.h"
#include "updates/telas/DownloadNovaVersao.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QSqlQuery>

namespace {
// The whole fetch of the version file may take at most 30 seconds, and its body may hold at most
// 64 KiB.
constexpr int TempoLimiteVersaoMs = 30000;
constexpr qint64 TamanhoMaximoVersao = 64 * 1024;

// The next automatic check, 25 days from today.
void adiaProximaChecagem(QSqlDatabase banco, const std::function<void()> &parametrosGravados) {
  QSqlQuery Atualiza(banco);
  Atualiza.prepare(QStringLiteral("UPDATE Parametros SET DataSite = :Data"));
  // Stored as ISO text (yyyy-MM-dd). The statement has no WHERE clause, so every row of Parametros
  // gets this date.
  Atualiza.bindValue(QStringLiteral(":Data"), QDate::currentDate().addDays(25).toString(Qt::ISODate));
  Atualiza.exec();
  // Called after the update so the caller can reload the stored parameters.
  if (parametrosGravados)
    parametrosGravados();
}
} // namespace

QString TextoSiteInacessivel(const QString &site) {
  return QStringLiteral("Não foi possível acessar o site %1 para procurar uma nova versão. Verifique a conexão com a "
                        "Internet e as configurações do Proxy e tente novamente.")
      .arg(site);
}

ResultadoAtualizacao ProcuraNovaVersao(const ParametrosAtualizacao &parametros, bool mostraAtualizada,
                                       QSqlDatabase banco, const std::function<void()> &parametrosGravados,
                                       QWidget *pai) {
  // Any result other than Conectou ends the check here, before the version file is fetched. Only
  // SemResposta shows a message, and only when the check was asked from the menu.
  if (const Conectividade conexao = VerificaConectividade(parametros.site); conexao != Conectividade::Conectou) {
    // At start-up nothing is said; asked from the menu, the user learns why nothing happened.
    if (mostraAtualizada && conexao == Conectividade::SemResposta)
      Mensagem(TextoSiteInacessivel(parametros.site), QStringLiteral("Atenção"), Icone::Aviso);
    return ResultadoAtualizacao::SemConexao;
  }
  QByteArray versao;
  // The reason from baixaArquivo is not asked for (nullptr is passed). This fixed message is shown
  // even at start-up.
  if (!baixaArquivo(urlVersao(parametros), TamanhoMaximoVersao, TempoLimiteVersaoMs, &versao, nullptr)) {
    Mensagem(QStringLiteral("O sistema não conseguiu checar novas versões! Tente novamente mais tarde ou verifique as "
                            "configurações do Proxy!"),
             QStringLiteral("Erro"), Icone::Aviso);
    return ResultadoAtualizacao::FalhaConsulta;
  }
  const QString versaoSite = primeiraLinha(versao);
  ResultadoAtualizacao resultado = ResultadoAtualizacao::Atualizada;
  if (comparaVersoes(parametros.versaoPrograma, versaoSite) < 0) {
    // Checked before asking the user, so a program installed by a package manager is never
    // downloaded over.
    if (!programaSubstituivel(parametros.pastaPrograma, parametros.executavel)) {
      Mensagem(QStringLiteral("Existe uma nova versão do %1 disponível (%2). O programa foi instalado pelo sistema: "
                              "instale a nova versão pelo gerenciador de pacotes (por exemplo, \"sudo apt install "
                              "--only-upgrade quarela\").")
                   .arg(parametros.produto, versaoSite),
               QStringLiteral("Atualização"), Icone::Informacao);
      resultado = ResultadoAtualizacao::PeloSistema;
    } else if (Mensagem(QStringLiteral("Existe uma nova versão disponível. Deseja atualizar agora?"),
                        QStringLiteral("Atualização"), Icone::Pergunta, BotaoSim | BotaoNao) != BotaoSim) {
      resultado = ResultadoAtualizacao::Recusada;
    } else {
      TfrmDownloadNovaVersao frmDownloadNovaVersao(parametros, pai);
      // The dialog accepts only after the signature matched and the installation succeeded. Any
      // other ending carries its reason in erro().
      if (frmDownloadNovaVersao.exec() == QDialog::Accepted) {
        resultado = ResultadoAtualizacao::Instalada;
      } else {
        Mensagem(QStringLiteral("Não foi possível atualizar o programa. Nada foi substituído.\n%1")
                     .arg(frmDownloadNovaVersao.erro()),
                 QStringLiteral("Erro"), Icone::Erro);
        resultado = ResultadoAtualizacao::FalhaDownload;
      }
    }
  } else if (mostraAtualizada) {
    Mensagem(QStringLiteral("A sua versão do %1 está atualizada!").arg(parametros.produto),
             QStringLiteral("Versão atualizada"), Icone::Informacao);
  }
  // Reached by every outcome except SemConexao and FalhaConsulta, which returned above. So a
  // refused or failed update also waits 25 days.
  adiaProximaChecagem(banco, parametrosGravados);
  return resultado;
}

bool ChecaAtualizacao(TdmDados &dados, bool comMensagens, QWidget *pai) {
  ParametrosAtualizacao parametros = parametrosPadrao(dados.caminhos().arquivoConfigPrograma, dados.ClienteID);
  // The paths of the running executable replace the defaults, so the running program's own folder
  // is the one replaced.
  parametros.executavel = QCoreApplication::applicationFilePath();
  parametros.pastaPrograma = QCoreApplication::applicationDirPath();
  // The lambda holds dados by reference and is only called during this synchronous call. Every
  // result except Instalada gives false.
  return ProcuraNovaVersao(
             parametros, comMensagens, dados.conPrincipal, [&dados] { dados.atualizaParametros(); }, pai) ==
         ResultadoAtualizacao::Instalada;
}

void RecuperaAtualizacaoInterrompida() {
  QString erro;
  // Works on the running executable's folder. The user is told only when recovery fails, and the
  // message gives the reason.
  if (!recuperaAtualizacao(QCoreApplication::applicationDirPath(), &erro))
    Mensagem(QStringLiteral("A atualização do programa interrompida antes não pôde ser concluída nem desfeita.\n%1")
                 .arg(erro),
             QStringLiteral("Atualização"), Icone::Aviso);
}

void IniciaNovaVersao() {
  // The program is started detached and with no arguments. When it cannot start, the user is asked
  // to open the program by hand.
  if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {}))
    Mensagem(QStringLiteral("A nova versão foi instalada. Abra o programa novamente."), QStringLiteral("Atualização"),
             Icone::Informacao);
}
