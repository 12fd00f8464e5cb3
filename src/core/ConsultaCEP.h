// The address of a postal code (CEP), looked up on the configured web service.
#pragma once

#include <QString>

// The reply of a lookup: all five texts are empty when nothing was found.
struct TEndereco {
  QString logradouro;
  QString bairro;
  QString cidade;
  QString uf;
  QString complemento; // the fifth part of the reply; nothing uses it
  bool vazio() const { return logradouro.isEmpty() && bairro.isEmpty() && cidade.isEmpty() && uf.isEmpty(); }
};

// Looks the CEP ("99999-999") up on the service configured in Quarela.conf (`arquivoConfigPrograma`).
// With no service configured it does nothing and returns five empty texts. Shows the waiting dialog
// of the connectivity check and a busy cursor; an HTTP error or a timeout shows
// "Ocorreu um erro no serviço de consultas de CEP. Tente novamente mais tarde.". Never fails otherwise.
TEndereco ConsultaCEP(const QString &arquivoConfigPrograma, const QString &cep);
