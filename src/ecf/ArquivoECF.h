// The ECF electronic file: one file per day of a printer's cupons and documents (records E00 to E21), signed
// by the EAD record with the software house's RSA key. Also the key itself: where it is, reading it, making one.
#pragma once

#include "core/Resultado.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// E00's fields 10 to 15: who made the program and which program it is ([ECF] of Quarela.conf).
struct ConstantesECF {
  QString cnpjDesenvolvedor;
  QString ieDesenvolvedor;
  QString imDesenvolvedor;
  QString nomeDesenvolvedor;
  QString nomeAplicativo;
  QString versaoAplicativo;
};
ConstantesECF leConstantesECF(const QString &arquivoConfigPrograma);

// The PEM file of the signing key: [ECF] ChaveEAD of Quarela.conf; a relative path is taken from the folder of
// Quarela.conf, and an empty one names chave-ead.pem in that folder.
QString arquivoChaveEAD(const QString &arquivoConfigPrograma);

// The day's three-character code of the file name: day, month and year − 2000, each 1 to 9 as its digit and
// 10 to 31 as a letter from "A" to "V" (the year 2000 is "0"). Empty for a day outside 2000 to 2031.
QString CodigoDataECF(const QDate &data);

// The signing key, read from its PEM file: an RSA private key of 1024 bits without a pass phrase.
class ChaveEAD {
public:
  ~ChaveEAD();
  ChaveEAD(const ChaveEAD &) = delete;
  ChaveEAD &operator=(const ChaveEAD &) = delete;

  // nullptr with the reason in *erro (a sentence naming the file) when the file is missing or holds no such key.
  static std::unique_ptr<ChaveEAD> le(const QString &arquivo, QString *erro);
  // The RSA PKCS #1 v1.5 signature of the MD5 digest of `bytes`, as 256 lower-case hexadecimal digits; empty
  // (reason in *erro) when signing fails.
  QByteArray assina(const QByteArray &bytes, QString *erro) const;

private:
  explicit ChaveEAD(void *chave) : m_chave(chave) {}
  void *m_chave; // EVP_PKEY
};

// Makes a new 1024-bit RSA key in `arquivo` (a PEM file readable by its owner only) and gives the public key in
// PEM form in *chavePublica. Refuses (false, reason in *erro) when the file already exists.
bool geraChaveEAD(const QString &arquivo, QByteArray *chavePublica, QString *erro);

struct PedidoECF {
  int empresa = 0;
  int ecf = 0; // ECFEmpresaID
  QDate inicio;
  QDate fim;
  QString arquivoChave;
  ConstantesECF constantes;
};

enum class SituacaoECF {
  Sucesso,          // every day with cupons or documents has its signed file (maybe none)
  PeriodoInvertido, // the first day is after the last one; nothing written
  PeriodoForaFaixa, // a day outside 2000 to 2031 has no name; nothing written
  ChaveRecusada,    // the key is missing or unusable; nothing written
  NomeInvalido,     // the printer's model or serial number does not make a file name; nothing written
  DestinoRecusado,  // a day's file would replace the database or one of its files; nothing written
  ErroBanco,        // reading failed; nothing written
  ErroGravacao,     // a file could not be written; nothing written
  ErroAssinatura,   // signing failed; nothing written
};

struct ResultadoECF {
  SituacaoECF situacao = SituacaoECF::Sucesso;
  QString erro;         // the reason, for every situation but success
  QStringList arquivos; // the files written, in the order of the days
  QString pasta;        // the folder they were written into
};

// What the user is told of an outcome, as the screen and quarela-cli show it: the notice of success, which names
// the folder and the count of files written into it, or the refusal.
Resultado<Aviso> desfechoECF(const ResultadoECF &resultado);

// What can be refused before a folder is asked for: a period upside down or outside the years 2000 to 2031,
// and a missing or unusable key. Sucesso when the run may go on.
ResultadoECF confereECF(const PedidoECF &pedido);

// The bytes of one day's file up to and including "EAD" (the signature is appended to them), or an empty array
// when the day has neither a cupom nor another document. nullopt on a database error (text in *erro).
// *nome gets the file's name.
std::optional<QByteArray> conteudoDiaECF(const QSqlDatabase &banco, const PedidoECF &pedido, const QDate &dia,
                                         QString *nome, QString *erro);

// Writes the files of the period into `pasta`: the key is read first, then every day's file is checked, written
// and signed under a temporary name in `pasta`; only when all are, they take their own names (replacing files of
// those names). A refusal on any day removes the temporary files, so the folder keeps none of the run.
// `progresso` hears of each day done.
ResultadoECF geraECF(const QSqlDatabase &banco, const PedidoECF &pedido, const QString &pasta,
                     const std::function<void(int feitos, int total)> &progresso = {});
