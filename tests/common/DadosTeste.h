// A data module started on a fresh Dados.db in a temporary program folder, as the program starts.
#pragma once

#include "core/Dados.h"

#include <QTemporaryDir>
#include <memory>

class DadosTeste {
public:
  // `configuracao` is written as Quarela.conf before the start (Pelorio off unless it says otherwise).
  explicit DadosTeste(const QByteArray &configuracao = "[Dados]\nUtilizaPL=0\n");
  ~DadosTeste();

  bool ok() const { return m_ok; }
  TdmDados &dados() { return *m_dados; }
  QString pasta() const { return m_pasta.path(); }
  Caminhos caminhos() const;
  // Runs a statement on the data module's connection; false with the text in ultimoErro().
  bool executa(const QString &sql);
  QString ultimoErro() const { return m_erro; }

private:
  QTemporaryDir m_pasta;
  std::unique_ptr<TdmDados> m_dados;
  bool m_ok = false;
  QString m_erro;
};
