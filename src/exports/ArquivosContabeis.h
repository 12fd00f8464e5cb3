// The files the accounting programs import: Pelorio's book of outgoing documents (one company, one month:
// notas of models 1 and 2 and cupons) and Contmatic's lines of model-1 notas (one company, a range of days).
// Both are fixed-width text in Windows-1252, written whole under a temporary name and renamed when complete.
#pragma once

#include "core/Resultado.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

enum class ResultadoExportacao {
  Sucesso,
  SemLancamentos, // nothing of the company in the period
  Cancelado,      // the user gave up in the save dialog
  ErroGravacao,   // the target was refused or could not be written; nothing is left under the chosen name
  ErroBanco,      // the selection failed
};

enum class ProgramaContabil { Pelorio, Contmatic };

struct PedidoPelorio {
  int empresa = 0;
  QDate mes;                                        // any day of the month exported
  QDateTime geracao = QDateTime::currentDateTime(); // written in the header
};

struct PedidoContmatic {
  int empresa = 0;
  QDate inicio; // both days included
  QDate fim;
};

// What the user is told of an outcome: the notice of success, or the refusal (text, caption, icon); for the two
// errors the text is `erro`.
Resultado<Aviso> desfechoExportacao(ResultadoExportacao resultado, ProgramaContabil programa, const QString &erro = {});

// "Pelorio " + company name + " - " + "MM/yyyy", every "/" turned into "-".
QString nomeArquivoPelorio(const QString &empresa, const QDate &mes);
// "PNechar.S" + the month of the first day as two digits ("PNechar.S03").
QString nomeArquivoContmatic(const QDate &inicio);

struct ResultadoArquivoContabil {
  ResultadoExportacao resultado = ResultadoExportacao::Sucesso;
  QString erro;
  QString caminho;
  int linhas = 0; // lines written
};

// Selection, save dialog and writing in one step, as the screens and quarela-cli run it: `escolheArquivo` gets the
// proposed name and returns the chosen path (empty: cancelled); it is called only when there is something to write.
// `progresso` hears of every nota (and, for Pelorio, every cupom row) written.
using EscolhaDestino = std::function<QString(const QString &nomeProposto)>;
using ProgressoExportacao = std::function<void(int feitas, int total)>;
ResultadoArquivoContabil geraPelorio(const QSqlDatabase &banco, const PedidoPelorio &pedido,
                                     const EscolhaDestino &escolheArquivo, const ProgressoExportacao &progresso = {});
ResultadoArquivoContabil geraContmatic(const QSqlDatabase &banco, const PedidoContmatic &pedido,
                                       const EscolhaDestino &escolheArquivo, const ProgressoExportacao &progresso = {});
