// The desktop program.
#include "app/Principal.h"
#include "app/Splash.h"
#include "core/Dados.h"
#include "core/TraducaoQt.h"
#include "core/telas/ConfigBD.h"
#include "core/telas/DialogosPadrao.h"
#include "core/telas/Mensagem.h"
#include "ibpt/ImportaIBPT.h"
#include "maintenance/BackupBanco.h"
#include "updates/telas/ChecarVersao.h"

#include "Versao.h"

#include <QApplication>
#include <QDate>
#include <QIcon>
#include <QLocale>
#include <QSqlRecord>
#include <cstdio>
#include <cstring>

namespace {

const char *const textoAjuda =
    "Uso: quarela [--help | --version]\n"
    "Abre o Quarela: notas fiscais modelo 1/1A e 2, cupons fiscais e reduções Z, arquivos REDF e ECF,\n"
    "exportações para a contabilidade, relatórios e cópias de segurança.\n"
    "  --help     mostra este texto e termina\n"
    "  --version  mostra a versão e termina\n"
    "Ajustes em ~/.config/Quarela/Quarela.conf; banco de dados, se outra pasta não for indicada, em\n"
    "~/.local/share/Quarela/Dados.db.\n"
    "Para gerar arquivos sem a janela, veja quarela-cli --help.\n";

} // namespace

int main(int argc, char *argv[]) {
  // Answered before anything of the window starts: no display is needed for them.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(textoAjuda, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("quarela " QUARELA_VERSAO "\n", stdout);
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quarela"));
  // The desktop entry quarela.desktop and its icon: the window manager groups the windows under them.
  QApplication::setDesktopFileName(QStringLiteral("quarela"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/imagens/quarela.svg")));
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  instalaTraducaoQt();
  instalaDialogosPadrao();
  RecuperaAtualizacaoInterrompida();
  TdmDados dmDados(caminhosPadrao());
  const QString arquivoConfig = dmDados.caminhos().arquivoConfigPrograma;
  InterlocutorTela interlocutor;
  if (const auto inicio =
          dmDados.iniciar([&](TCaminho modo) { return TformConfigBD::abre(modo, arquivoConfig); }, interlocutor);
      !inicio) {
    if (inicio.recusa().motivo != Motivo::Cancelado) // cancelling the database folder ends the program silently
      mostra(inicio.recusa());
    return 1;
  }
  LimpaSobrasRestauracao(dmDados.CaminhoBanco);
  // From the day Parametros.DataSite names on, every start looks for a newer version.
  const QDate dataSite =
      QDate::fromString(dmDados.qrParametros.record(0).value(QStringLiteral("DataSite")).toString(), Qt::ISODate);
  if (dataSite.isValid() && QDate::currentDate() >= dataSite && ChecaAtualizacao(dmDados, false)) {
    IniciaNovaVersao();
    return 0;
  }
  TfrmPrincipal frmPrincipal(dmDados);
  frmPrincipal.mostra();
  {
    TfrmSplash splash(&frmPrincipal);
    splash.exec();
  }
  // The imported IBPT table is republished every semester: an expired one is pointed out at every start.
  if (const QString aviso = avisoVencimentoIBPT(leSituacaoIBPT(dmDados.conPrincipal), QDate::currentDate());
      !aviso.isEmpty())
    Mensagem(aviso, QStringLiteral("Aviso"), Icone::Aviso);
  return app.exec();
}
