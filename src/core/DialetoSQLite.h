// The dialect of SQLite: Dados.db is one SQLite file, with the connection's own functions and collation
// (core/FuncoesSQLite.h).
#pragma once

#include "core/Dialeto.h"

// Holds no state: every method builds SQL text or acts on the connection or file it is given, so
// dialetoPadrao shares one static instance among all connections.
class DialetoSQLite final : public Dialeto {
public:
  QString driver() const override;
  bool preparaConexao(QSqlDatabase &banco, QString *erro) const override;
  void reduzCache(QSqlDatabase &banco) const override;
  bool executaScript(QSqlDatabase &banco, const QString &script, QString *erro) const override;
  bool emTransacao(const QSqlDatabase &banco) const override;

  QString ordemAlfabetica(const QString &expressao) const override;
  QString igualSemCaixa(const QString &expressao, const QString &parametro) const override;
  QString somenteDigitos(const QString &expressao) const override;
  QString dataIso(const QString &expressao) const override;
  QString ordemInsercao() const override;
  // Default arguments follow the static type, and this declaration gives none. A call through a
  // DialetoSQLite reference must pass semAcento, while one through Dialeto gets false.
  CondicaoBusca inicioSemCaixa(const QString &expressao, const QString &nome, const QString &digitado,
                               bool semAcento) const override;
  // These return calls of functions that preparaConexao registers.
  QString dobra(const QString &expressao) const override;
  QString chaveOrdem(const QString &expressao) const override;
  QString versaoChaveOrdem() const override;

  std::optional<QStringList> tabelas(const QSqlDatabase &banco, QString *erro) const override;
  std::optional<QStringList> colunas(const QSqlDatabase &banco, const QString &tabela, QString *erro) const override;
  std::optional<bool> existeIndice(const QSqlDatabase &banco, const QString &indice, QString *erro) const override;

  Integridade confereIntegridade(const QSqlDatabase &banco, bool completa) const override;
  bool compacta(const QSqlDatabase &banco, const QString &destino, QString *erro) const override;
  CopiaBanco copiaConsistente(const QString &origem, const QString &destino, int esperaMs) const override;
  bool trava(const QString &arquivo, int esperaMs, std::unique_ptr<TravaBanco> &trava) const override;
};
