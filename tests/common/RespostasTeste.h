// Answers the program's messages and file pickers in tests, recording what was shown: the message seam's
// handlers and a rule's questions end in the same record.
#pragma once

#include "InterlocutorTeste.h"
#include "core/telas/Mensagem.h"

class RespostasTeste : public InterlocutorTeste {
public:
  RespostasTeste();           // installs itself as the message and file-picker handler
  ~RespostasTeste() override; // puts back the handlers it replaced
  RespostasTeste(const RespostasTeste &) = delete;
  RespostasTeste &operator=(const RespostasTeste &) = delete;

private:
  TratadorMensagem m_anteriorMensagem;
  TratadorArquivo m_anteriorArquivo;
};
