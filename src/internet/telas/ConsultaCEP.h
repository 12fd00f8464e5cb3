// The postal-code lookup as the screens run it: the connectivity check's waiting dialog, a busy cursor
// and the service's error message around the client of internet/Internet.h, and the flow every screen
// follows when the user leaves its CEP field.
#pragma once

#include "internet/Internet.h"

#include <optional>

class QLineEdit;
class TdmDados;

// Looks the CEP ("99999-999") up on the service configured in Quarela.conf (`arquivoConfigPrograma`).
// With no service configured it does nothing and returns five empty texts. Shows the waiting dialog
// of the connectivity check and a busy cursor; an HTTP error or a timeout shows
// "Ocorreu um erro no serviço de consultas de CEP. Tente novamente mais tarde.". Never fails otherwise.
TEndereco ConsultaCEP(const QString &arquivoConfigPrograma, const QString &cep);

// The lookup of a screen's CEP field. It runs when the user leaves the field with a CEP of 8 digits that
// differs from the one shown with the record (or last looked up), the parameter "Busca CEP" is on and a
// service is configured; leaving an untouched CEP looks nothing up.
class BuscaCEP {
public:
  // The CEP of the record shown, or empty for a new record.
  void defineMostrado(const QString &cep);
  // The reply of the lookup, or nullopt when none ran.
  std::optional<TEndereco> aoSairDoCampo(const TdmDados &dados, const QString &cep);

private:
  QString m_consultado; // digits only
};

// Puts the reply's street and district into their fields, cut to the fields' lengths, and moves the focus
// to the number. False, with the fields untouched, when the reply has no street.
bool mostraLogradouro(const TEndereco &endereco, QLineEdit *logradouro, QLineEdit *bairro, QLineEdit *numero);
