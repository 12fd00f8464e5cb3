// The postal-code lookup as the screens run it: the connectivity check's waiting dialog, a busy cursor
// and the service's error message around the client of core/Internet.h.
#pragma once

#include "core/Internet.h"

// Looks the CEP ("99999-999") up on the service configured in Quarela.conf (`arquivoConfigPrograma`).
// With no service configured it does nothing and returns five empty texts. Shows the waiting dialog
// of the connectivity check and a busy cursor; an HTTP error or a timeout shows
// "Ocorreu um erro no serviço de consultas de CEP. Tente novamente mais tarde.". Never fails otherwise.
TEndereco ConsultaCEP(const QString &arquivoConfigPrograma, const QString &cep);
