// Pieces the file-writing commands of quarela-cli share.
#pragma once

#include "cli/Comandos.h"
#include "core/Interlocutor.h"
#include "core/Resultado.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A date written dd/mm/aaaa; nothing when the text is another shape or no real day.
std::optional<QDate> leData(const QString &texto);
// A code of 1 to 9 digits greater than zero.
std::optional<int> leCodigo(const QString &texto);
// The usage error of an option that names what to write but was given empty ("--saida ''"): the file (or the
// folder, when `pasta`) was not given. Returns SaidaErroUso.
int destinoNaoIndicado(const QString &opcao, bool pasta = false);

// Opens Dados.db under its own connection name (`prefixo` + a unique suffix) and closes it when the command ends.
class ConexaoCli {
public:
  ConexaoCli(const QString &arquivo, const QString &prefixo);
  ~ConexaoCli();
  ConexaoCli(const ConexaoCli &) = delete;
  ConexaoCli &operator=(const ConexaoCli &) = delete;
  QSqlDatabase &banco() { return m_banco; }
  QString erro() const { return m_erro; }

private:
  QString m_nome;
  QSqlDatabase m_banco;
  QString m_erro;
};

// A rule's questions in quarela-cli, where nobody answers: a question goes to standard error as "caption: text"
// and its default button (else OK when offered) is taken; no file is chosen.
class InterlocutorCli : public Interlocutor {
public:
  Botao pergunta(const Pergunta &pergunta) override;
  QString escolheArquivo(const PedidoArquivo &pedido) override;
};

// Writes a refusal's message on standard error; returns SaidaRecusa.
int imprimeRecusa(const Recusa &recusa);
// Writes the outcome of a file-writing command: a notice on standard output (SaidaSucesso); a refusal shown with
// the error icon (the database's or system's failure) as imprimeRecusa does, any other refusal (nothing to
// write, a limit passed, a period upside down) on standard output, returning SaidaRecusa.
int imprimeDesfecho(const Resultado<Aviso> &desfecho);
