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
#include <QTimer>
#include <QUrl>

class QIODevice;

// A transfer that receives nothing for this long ends.
inline constexpr int TempoSemDadosMs = 60000;

// What the check is given (the values the program passes are those of `parametrosPadrao`).
struct ParametrosAtualizacao {
  QString produto = QStringLiteral("Quarela");
  QString site;    // the maker's site, without a trailing "/": "versao.txt" always comes from it
  QString espelho; // the mirror, for odd customer numbers
  QString pastaAtualizacao = QStringLiteral("/pub/quarela/");
  QString arquivo = QStringLiteral("Quarela.zip");
  int clienteID = 0;
  QString versaoPrograma;                // the program's file version, such as "5.2.2.0"
  QByteArray chavePublicaPem;            // the key that signs the archives (Ed25519 or RSA with SHA-256)
  QString pastaPrograma;                 // where the program's files are replaced
  QString executavel;                    // the program file's full path
  int tempoSemDadosMs = TempoSemDadosMs; // the archive's download ends after this long without data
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

// The archive's entry that carries its version (the first line, as in the site's "versao.txt"): it is covered
// by the signature, so an older signed archive cannot pass for a newer one. It is read, not installed.
inline constexpr auto EntradaVersaoZip = "versao.txt";

// Installs the archive into the program's folder. The archive must carry a version newer than `versaoEmUso`,
// hold the program file and no name the update itself uses (`<nome>.ant`, ".atualizacao…"), and no entry may
// reach a link or leave the folder. Every entry is written aside first; then a journal (".atualizacao.diario")
// lists the swap, each replaced file is kept aside by a hard link and the new files take their names with one
// atomic rename each, the program file last, so that every name always holds a whole file. Once the program
// file is new, the old one becomes "<nome>.ant" (replacing an older ".ant") and the journal goes. If any step
// fails, everything is put back and `erro` says why. An earlier update stopped midway is recovered first.
bool instalaAtualizacao(const QByteArray &zip, const QString &versaoEmUso, const QString &pastaPrograma,
                        const QString &executavel, QString *erro);

// Finishes an update of the program in `pastaPrograma` that was stopped (killed, power lost) during its swap:
// with the program file already new it is completed, otherwise every file is put back as it was. The update's
// work files (".atualizacao-…") are removed. Called at every start and before every update; while another
// process is updating the folder it does nothing. False, with the reason in `erro`, when the files could not be
// put in order (the journal stays for the next try).
bool recuperaAtualizacao(const QString &pastaPrograma, QString *erro);

// Progress texts of the download dialog.
QString textoConectando(const QUrl &url);
QString textoBaixando(qint64 recebidos, qint64 total);
// "Tempo Restante : hh:mm:ss", or "Aguarde alguns instantes" when the rest is unknown or a day or more.
QString textoTempoRestante(qint64 recebidos, qint64 total, qint64 decorridoMs);

// One GET of the update: through the application proxy, following redirects that stay on HTTPS, keeping
// cookies, with the headers the update site expects. Emits `progresso` while receiving and `terminou` once.
// The body goes to `destino` as it arrives (kept in memory, for `dados()`, without one); more than
// `tamanhoMaximo` bytes, or no data for `tempoSemDados` milliseconds, ends the transfer with the reason.
class TransferenciaAtualizacao : public QObject {
  Q_OBJECT
public:
  explicit TransferenciaAtualizacao(QObject *pai = nullptr);
  void inicia(const QUrl &url, qint64 tamanhoMaximo, QIODevice *destino = nullptr);
  void cancela();
  void defineTempoSemDados(int ms) { m_tempoSemDadosMs = ms; }
  QByteArray dados() const { return m_dados; }
  QString erro() const { return m_erro; }

signals:
  void progresso(qint64 recebidos, qint64 total);
  void terminou(bool ok);

private:
  void recebe();
  void interrompe(const QString &motivo);

  QNetworkAccessManager m_rede;
  QPointer<QNetworkReply> m_resposta;
  QIODevice *m_destino = nullptr;
  QByteArray m_dados;
  QString m_erro;
  qint64 m_tamanhoMaximo = 0;
  qint64 m_recebidos = 0;
  int m_tempoSemDadosMs = TempoSemDadosMs;
  QTimer m_semDados;
};

// Fetches a small file and waits for it (letting events run), within `tempoLimiteMs`. False with the reason
// in `erro` on any failure, an HTTP error or an address that is not HTTPS.
bool baixaArquivo(const QUrl &url, qint64 tamanhoMaximo, int tempoLimiteMs, QByteArray *dados, QString *erro);
