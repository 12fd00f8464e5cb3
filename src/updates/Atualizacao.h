// The rules of the new-version check and of installing a downloaded version, without screens: the version
// numbers, the hosts and addresses, the archive's signature, the replacement of the program's files and the
// transfer with its progress texts.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

// What the check is given (the values the program passes are those of `parametrosPadrao`).
struct ParametrosAtualizacao {
  QString produto = QStringLiteral("Quarela");
  QString site;    // the maker's site, without a trailing "/": "versao.txt" always comes from it
  QString espelho; // the mirror, for odd customer numbers
  QString pastaAtualizacao = QStringLiteral("/pub/quarela/");
  QString arquivo = QStringLiteral("Quarela.zip");
  int clienteID = 0;
  QString versaoPrograma;     // the program's file version, such as "5.2.2.0"
  QByteArray chavePublicaPem; // the key that signs the archives (Ed25519 or RSA with SHA-256)
  QString pastaPrograma;      // where the program's files are replaced
  QString executavel;         // the program file's full path
};

// The program's own values: hosts from Quarela.conf [Atualizacao] Site and Espelho, the release key built in.
ParametrosAtualizacao parametrosPadrao(const QString &arquivoConfigPrograma, int clienteID);

// The public half of the key that signs the published archives.
extern const char ChavePublicaAtualizacao[];

// Compares two versions by the number their digits make ("5.2.2.0" is 5220): negative, zero or positive.
// Any length of digits is compared, so a longer number is newer.
int comparaVersoes(const QString &a, const QString &b);

// The first line of "versao.txt", without its line end.
QString primeiraLinha(const QByteArray &conteudo);

QUrl urlVersao(const ParametrosAtualizacao &p);
// The host of the download: the mirror for an odd customer number, the maker's site for an even one or 0.
QString hostDownload(const ParametrosAtualizacao &p);
// The host followed by the folder and the archive: "<host>/pub/quarela/Quarela.zip".
QUrl urlDownload(const ParametrosAtualizacao &p);
QUrl urlAssinatura(const QUrl &arquivo); // the same address with ".sig" appended
// Only HTTPS addresses are fetched.
bool enderecoSeguro(const QUrl &url);

// Whether `assinatura` is `dados` signed with the private half of `chavePublicaPem` (an Ed25519 key, or an RSA
// key with SHA-256 and PKCS#1 v1.5).
bool assinaturaValida(const QByteArray &dados, const QByteArray &assinatura, const QByteArray &chavePublicaPem);

// Whether the program's folder and file can be replaced by this user (not when a package manager installed it).
bool programaSubstituivel(const QString &pastaPrograma, const QString &executavel);

// Installs the archive into the program's folder: every entry is checked and written aside first; then the
// executable becomes "<nome>.ant" (an older ".ant" is removed) and the new files take their names. If any step
// fails, the files replaced so far and the executable are put back, and `erro` says why.
bool instalaAtualizacao(const QByteArray &zip, const QString &pastaPrograma, const QString &executavel, QString *erro);

// Progress texts of the download dialog.
QString textoConectando(const QUrl &url);
QString textoBaixando(qint64 recebidos, qint64 total);
// "Tempo Restante : hh:mm:ss", or "Aguarde alguns instantes" when the rest is unknown or a day or more.
QString textoTempoRestante(qint64 recebidos, qint64 total, qint64 decorridoMs);

// One GET of the update: through the application proxy, following redirects that stay on HTTPS, keeping
// cookies, with the headers the update site expects. Emits `progresso` while receiving and `terminou` once.
class TransferenciaAtualizacao : public QObject {
  Q_OBJECT
public:
  explicit TransferenciaAtualizacao(QObject *pai = nullptr);
  void inicia(const QUrl &url, qint64 tamanhoMaximo);
  void cancela();
  QByteArray dados() const { return m_dados; }
  QString erro() const { return m_erro; }

signals:
  void progresso(qint64 recebidos, qint64 total);
  void terminou(bool ok);

private:
  QNetworkAccessManager m_rede;
  QPointer<QNetworkReply> m_resposta;
  QByteArray m_dados;
  QString m_erro;
  qint64 m_tamanhoMaximo = 0;
};

// Fetches a small file and waits for it (letting events run), within `tempoLimiteMs`. False with the reason
// in `erro` on any failure, an HTTP error or an address that is not HTTPS.
bool baixaArquivo(const QUrl &url, qint64 tamanhoMaximo, int tempoLimiteMs, QByteArray *dados, QString *erro);
