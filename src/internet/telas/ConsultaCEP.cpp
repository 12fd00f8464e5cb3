/*
 * Runs a postal-code lookup from a screen. It reads the service settings, shows the connectivity
 * dialog, calls the network client under a busy cursor and reports a failed lookup in a message
 * box. BuscaCEP remembers the digits last shown or looked up, so leaving an unchanged field starts
 * no lookup. mostraLogradouro fills the street fields from a reply.
 */
#include "internet/telas/ConsultaCEP.h"

#include "core/Dados.h"
#include "core/Parametros.h"
#include "core/Texto.h"
#include "core/telas/CursorOcupado.h"
#include "core/telas/Mensagem.h"
#include "internet/Internet.h"
#include "internet/telas/VerificaInternet.h"

#include <QLineEdit>

TEndereco ConsultaCEP(const QString &arquivoConfigPrograma, const QString &cep) {
  try {
    const ServicoCEP servico = leServicoCEP(arquivoConfigPrograma);
    if (servico.servico.isEmpty())
      return {};
    // A cancelled or unanswered connectivity check returns five empty texts and shows no message.
    if (!VerificaInternet(servico.servico, arquivoConfigPrograma))
      return {};
    ResultadoCEP resultado;
    {
      CursorOcupado cursor;
      resultado = consultaServicoCEP(servico, cep);
    }
    if (resultado.situacao == SituacaoCEP::Falhou) {
      Mensagem(QStringLiteral("Ocorreu um erro no serviço de consultas de CEP. Tente novamente mais tarde."),
               QStringLiteral("Erro"), Icone::Erro);
      return {};
    }
    return resultado.endereco;
  } catch (...) {
    return {};
  }
}

void BuscaCEP::defineMostrado(const QString &cep) { m_consultado = SomenteNumeros(cep); }

std::optional<TEndereco> BuscaCEP::aoSairDoCampo(const TdmDados &dados, const QString &cep) {
  const QString digitos = SomenteNumeros(cep);
  // Fewer or more than 8 digits, or the digits already shown or looked up, run nothing.
  if (digitos.size() != 8 || digitos == m_consultado)
    return std::nullopt;
  const QString &configuracao = dados.caminhos().arquivoConfigPrograma;
  if (!leParametros(dados.conPrincipal).parametros.buscaCep || leServicoCEP(configuracao).servico.trimmed().isEmpty())
    return std::nullopt;
  // The digits are stored before the lookup runs, so a lookup that failed is not repeated when the
  // user leaves the same CEP again.
  m_consultado = digitos;
  return ConsultaCEP(configuracao, FormataDigitos(digitos, u"99999-999"));
}

bool mostraLogradouro(const TEndereco &endereco, QLineEdit *logradouro, QLineEdit *bairro, QLineEdit *numero) {
  if (endereco.logradouro.isEmpty())
    return false;
  logradouro->setText(endereco.logradouro.left(logradouro->maxLength()));
  bairro->setText(endereco.bairro.left(bairro->maxLength()));
  numero->setFocus(Qt::OtherFocusReason);
  return true;
}
