// The check for a newer version of the program on the maker's site.
#pragma once

#include "updates/Atualizacao.h"

#include <QSqlDatabase>
#include <functional>

class QWidget;
class TdmDados;

enum class ResultadoAtualizacao {
  SemConexao,    // the site could not be reached: said only when asked from the menu, DataSite unchanged
  FalhaConsulta, // "versao.txt" could not be read: message shown, DataSite unchanged
  Atualizada,    // the program is as new as the site's
  Recusada,      // a newer version exists and the user said no
  PeloSistema,   // a newer version exists but the system's package manager installed the program
  FalhaDownload, // the download or the installation failed: message shown, nothing replaced
  Instalada      // the new version is in place: the program must start it and end
};

// Said when the menu's check could not reach the site (the start-up check stays silent).
QString TextoSiteInacessivel(const QString &site);

// Asks the maker's site for "versao.txt" and offers a newer version; with `mostraAtualizada` (the menu) it also
// says when the version is up to date or the site could not be reached. Every check that got an answer moves
// Parametros.DataSite to 25 days from today in `banco` and then calls `parametrosGravados`.
ResultadoAtualizacao ProcuraNovaVersao(const ParametrosAtualizacao &parametros, bool mostraAtualizada,
                                       QSqlDatabase banco, const std::function<void()> &parametrosGravados,
                                       QWidget *pai = nullptr);

// The program's check: its own site, version and folder. True when a new version was installed: the caller then
// starts it with IniciaNovaVersao and ends this program.
bool ChecaAtualizacao(TdmDados &dados, bool comMensagens, QWidget *pai = nullptr);

// At every start: finishes or undoes an update of the program's folder that was stopped midway, and removes its
// work files; says why when the files could not be put in order.
void RecuperaAtualizacaoInterrompida();

// Starts the program file again (the new version), directly, without a script.
void IniciaNovaVersao();
