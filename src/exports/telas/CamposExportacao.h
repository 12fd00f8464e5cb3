// Pieces shared by the two export screens: the company list, the save dialog and the progress of the writing.
#pragma once

#include "core/Dados.h"
#include "core/telas/Lista.h" // pesquisaEmpresa
#include "exports/ArquivosContabeis.h"

#include <QString>
#include <functional>

class QComboBox;
class QWidget;

// The shared company list (code EmpresaID, shows RazaoSocial, 15 rows), with the only company chosen; typing a
// company's start selects it.
void preparaListaEmpresas(QComboBox *lista, TdmDados &dados);
// The chosen company's code; 0 when none is chosen.
int empresaEscolhida(const QComboBox *lista, TdmDados &dados);

// Runs `gera` with the save dialog titled "Salvar como..." in the Desktop folder (`filtro` and `extensao` as
// given: the proposed name gets the extension, and so does a name typed without one, asking before an existing
// file of that name is replaced), the busy cursor and the progress box only while the file is written, and shows
// the outcome's message.
void executaExportacao(
    QWidget *tela, ProgramaContabil programa, const QString &filtro, const QString &extensao,
    const std::function<ResultadoArquivoContabil(const EscolhaDestino &, const ProgressoExportacao &)> &gera);
