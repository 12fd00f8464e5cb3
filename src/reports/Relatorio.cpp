/*
 * Formats report texts: dates, amounts, the period subtitle and the PDF file name. It turns a
 * report's row status into a refusal and checks where a PDF may be written. It also sums
 * amount-by-factor products exactly in a 128-bit integer scaled to Casas decimals, rounding once
 * when the cents are read.
 */
#include "reports/Relatorio.h"

#include "core/DestinoArquivo.h"
#include "core/Formatacao.h"

#include <QFileInfo>

QString avisoDireitosRelatorio() { return QStringLiteral("© Velmora Sistemas. Todos os direitos reservados."); }

QString textoDataImpressao(const QDate &data) {
  return QStringLiteral("Data da Impressão: ") + data.toString(QStringLiteral("dd/MM/yyyy"));
}

QString subtituloPeriodo(const QDate &inicio, const QDate &fim) {
  return QStringLiteral("PERIODO DE %1 ATÉ %2")
      .arg(inicio.toString(QStringLiteral("dd/MM/yyyy")), fim.toString(QStringLiteral("dd/MM/yyyy")));
}

QString valorRelatorio(Dinheiro valor) {
  static const MascaraNumero mascara(u"###,###,###0.00");
  return mascara.formata(valor.decimal());
}

QString dataRelatorio(const QString &armazenada) {
  const QDate data = QDate::fromString(armazenada, QStringLiteral("yyyy-MM-dd"));
  return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString nomeArquivoRelatorio(const QString &nomeDocumento) {
  QString nome;
  for (const QChar c : nomeDocumento)
    nome += (c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c)) ? u'-' : c;
  return nome.simplified() + QStringLiteral(".pdf");
}

Resultado<void> confereSituacao(SituacaoRelatorio situacao, const QString &erro) {
  switch (situacao) {
  case SituacaoRelatorio::SemDados:
    return Recusa{MensagemSemRelatorio, QStringLiteral("Aviso"), Icone::Informacao, Motivo::SemDados};
  case SituacaoRelatorio::ErroBanco:
    return Recusa{QStringLiteral("Erro ao ler os dados do relatório: %1").arg(erro),
                  QStringLiteral("Erro"),
                  Icone::Erro,
                  Motivo::Banco,
                  {},
                  erro};
  case SituacaoRelatorio::Pronto:
    break;
  }
  return {};
}

QString recusaDestinoRelatorio(const QSqlDatabase &banco, const QString &caminho) {
  const QString arquivo = banco.databaseName();
  // A database without a file on disk has no folder to guard, so any path is allowed.
  if (arquivo.isEmpty() || arquivo == u":memory:")
    return {};
  return verificaDestino(caminho, QFileInfo(arquivo).absolutePath()).mensagem;
}

namespace {
__int128 potencia10(int expoente) {
  __int128 p = 1;
  for (int i = 0; i < expoente; ++i)
    p *= 10;
  return p;
}
} // namespace

void SomaExata::soma(Dinheiro valor, const Decimal &fator) {
  // The factor keeps at most Casas - 4 decimals, 8, because soma(valor) treats bruto as carrying
  // 4. A factor with more decimals is rounded half away from zero.
  constexpr int maximoFator = Casas - 4;
  const Decimal f =
      fator.casas > maximoFator ? fator.arredondado(maximoFator, Arredondamento::MeioAfastandoDoZero) : fator;
  const int casasFator = qMax(f.casas, 0);
  __int128 termo = static_cast<__int128>(valor.bruto()) * f.mantissa;
  // A negative scale means the mantissa counts tens or more, so the term is multiplied up to a
  // whole number: mantissa 5 with casas -2 stands for 500.
  if (f.casas < 0)
    termo *= potencia10(-f.casas);
  // Brings the term to Casas decimals: bruto 25000 by factor 1.5 (mantissa 15, one decimal) gives
  // 375000 × 10^7.
  m_total += termo * potencia10(maximoFator - casasFator);
}

void SomaExata::soma(Dinheiro valor) { m_total += static_cast<__int128>(valor.bruto()) * potencia10(Casas - 4); }

Dinheiro SomaExata::centavos(Arredondamento modo) const {
  // Dropping Casas - 2 decimals leaves cents, rounded once by modo.
  return Dinheiro::deCentavos(static_cast<qint64>(divideArredondando(m_total, potencia10(Casas - 2), modo)));
}
