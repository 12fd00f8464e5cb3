/*
 * Runs one postal-code lookup for a screen. It returns an empty address when no service is
 * configured or the connectivity check fails, and shows a wait cursor only around the service
 * call. A failed service result is reported to the user, and any exception also ends as an empty
 * address.
 */
#include "core/telas/ConsultaCEP.h"

#include "core/Internet.h"
#include "core/Mensagem.h"
#include "core/telas/VerificaInternet.h"

#include <QGuiApplication>

namespace {
// The busy cursor while the service is asked, put back however the lookup ends.
class CursorOcupado {
public:
  CursorOcupado() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CursorOcupado() { QGuiApplication::restoreOverrideCursor(); }
  CursorOcupado(const CursorOcupado &) = delete;
  CursorOcupado &operator=(const CursorOcupado &) = delete;
};
} // namespace

TEndereco ConsultaCEP(const QString &arquivoConfigPrograma, const QString &cep) {
  try {
    const ServicoCEP servico = leServicoCEP(arquivoConfigPrograma);
    if (servico.servico.isEmpty())
      return {};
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
