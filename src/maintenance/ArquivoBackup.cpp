/*
 * Writes and reads a backup archive. The archive is a header (title, total bytes, file count)
 * followed by entries, each a name, a DOS date and a data section of deflated or stored chunks
 * that ends with a zero length. A "NEXT:DISKnnn" entry moves to the next volume, and a zero name
 * length ends the archive. While GravaArquivos writes, Compressor reads each file and compresses
 * it ahead on a thread pool, and gravaArquivo writes the chunks in order through Volume.
 * Side-by-side volumes are swapped in under a journal that recuperaVolumes rolls back, and
 * restauraEntradas bounds volumes and bytes while restoring.
 */
#include "maintenance/ArquivoBackup.h"

#include "core/DestinoArquivo.h"
#include "core/Windows1252.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <zlib.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Every data section begins with this marker; the reader refuses a section without it as the wrong
// type of file.
const QByteArray Marcador("EC2\0", 4);
// Stored name of the identification list. It is written first and never restored to disk.
const QString NomeLista = QStringLiteral("FILE:LIST");
// An entry whose name starts with this, followed by a three-digit number, means the archive
// continues in that volume.
const QString PrefixoVolume = QStringLiteral("NEXT:DISK");
constexpr qint64 MargemVolume = 16484;
constexpr qint32 MaiorNome = 32767; // longest path any system accepts; longer names are not from an archive
// Volume numbers take three digits, so the set ends at 999.
constexpr int UltimoVolume = 999;

// Every name longer than this needs room of its own near a volume's end (see limiteVolume).
constexpr int NomeSemFolga = 60;

struct BlocoComprimido {
  // A negative length in the archive marks a block written with `cru`.
  QByteArray dados; // the zlib stream, or the chunk itself when `cru`
  qint64 original = 0;
  bool cru = false;
  // The stream could not be set up or deflate reported an error. gravaArquivo stops with
  // ErroCompactacao.
  bool falhaZlib = false;
  // Set only on the single-block batch that Compressor queues after a read error, so the writer
  // meets the error in reading order.
  bool falhaLeitura = false;
};

// Level 0 still yields a zlib stream, with the data stored inside it.
int nivelZlib(TCompressionLevel nivel) {
  switch (nivel) {
  case clFastest:
    return 1;
  case clNone:
    return 0;
  case clMax:
    return 9;
  case clDefault:
    break;
  }
  return Z_DEFAULT_COMPRESSION;
}

// One deflate stream per thread, reset for each chunk: the same bytes as a fresh stream, without setting one up
// (and its 256 KB of tables) for every 16 KB.
class Deflator {
public:
  Deflator() = default;
  Deflator(const Deflator &) = delete;
  Deflator &operator=(const Deflator &) = delete;
  ~Deflator() { fecha(); }

  BlocoComprimido comprime(const QByteArray &pedaco, int nivel) {
    BlocoComprimido bloco;
    bloco.original = pedaco.size();
    if (!prepara(nivel)) {
      bloco.falhaZlib = true;
      return bloco;
    }
    // The output buffer is one chunk long. A chunk that does not shrink cannot finish in it and is
    // stored raw instead, so no block written is ever longer than TamanhoBlocoBackup.
    bloco.dados.resize(TamanhoBlocoBackup);
    m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(pedaco.constData()));
    m_z.avail_in = uInt(pedaco.size());
    m_z.next_out = reinterpret_cast<Bytef *>(bloco.dados.data());
    m_z.avail_out = uInt(TamanhoBlocoBackup);
    // A single Z_FINISH call with all the input: it returns Z_STREAM_END only when the whole
    // compressed stream fit.
    const int resultado = deflate(&m_z, Z_FINISH);
    if (resultado == Z_STREAM_END) {
      bloco.dados.resize(qsizetype(m_z.total_out));
    } else if (resultado == Z_OK || resultado == Z_BUF_ERROR) {
      bloco.dados = pedaco; // does not fit the output buffer: stored as it is
      bloco.cru = true;
    } else {
      bloco.falhaZlib = true;
      // After a real error the stream is closed, so the next chunk sets up a fresh one.
      fecha();
    }
    return bloco;
  }

private:
  bool prepara(int nivel) {
    if (m_aberto && m_nivel == nivel)
      return deflateReset(&m_z) == Z_OK || (fecha(), false);
    fecha();
    m_z = z_stream{};
    m_aberto = deflateInit2(&m_z, nivel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    m_nivel = nivel;
    return m_aberto;
  }
  void fecha() {
    if (m_aberto)
      deflateEnd(&m_z);
    m_aberto = false;
  }

  z_stream m_z{};
  bool m_aberto = false;
  int m_nivel = 0;
};

BlocoComprimido comprimeBloco(const QByteArray &pedaco, int nivel) {
  // Each pool thread keeps its own stream, so none is ever shared between threads.
  thread_local Deflator deflator;
  return deflator.comprime(pedaco, nivel);
}

// A few chunks per task, so that handing work to the pool costs little beside compressing it.
constexpr int BlocosPorTarefa = 4;

std::vector<BlocoComprimido> comprimeLote(const QList<QByteArray> &pedacos, int nivel) {
  std::vector<BlocoComprimido> blocos;
  blocos.reserve(size_t(pedacos.size()));
  for (const QByteArray &pedaco : pedacos)
    blocos.push_back(comprimeBloco(pedaco, nivel));
  return blocos;
}

// One complete zlib stream that yields at most one chunk; false for anything else.
bool descomprimeBloco(const QByteArray &dados, QByteArray &saida) {
  saida.resize(TamanhoBlocoBackup);
  z_stream z{};
  if (inflateInit2(&z, 15) != Z_OK)
    return false;
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
  z.avail_in = uInt(dados.size());
  z.next_out = reinterpret_cast<Bytef *>(saida.data());
  z.avail_out = uInt(TamanhoBlocoBackup);
  // Succeeds only when the stream ended and all input was used. Trailing bytes fail, and so does a
  // block that inflates to more than one chunk, since output space runs out before the end.
  const bool ok = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0;
  saida.resize(qsizetype(z.total_out));
  inflateEnd(&z);
  return ok;
}

QByteArray inteiro(qint32 valor) {
  QByteArray bytes(4, Qt::Uninitialized);
  // Every integer in the archive is 4 bytes, little-endian.
  qToLittleEndian(valor, bytes.data());
  return bytes;
}

// The reader refuses a name with a control character, so such a character (a tab in a folder's name) is
// stored as "_".
QString nomeGravado(const QString &caminho) {
  // Absolute path, native separators, lower case: two spellings of one path give the same name.
  // ColetaArquivos relies on this to drop duplicates and to leave out the archive itself.
  QString nome = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(caminho).absoluteFilePath())).toLower();
  for (QChar &c : nome)
    if (c.unicode() < 0x20)
      c = u'_';
  return nome;
}

bool temAtributoArquivo([[maybe_unused]] const QString &caminho) {
#ifdef Q_OS_WIN
  const DWORD atributos = GetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(caminho).utf16()));
  return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_ARCHIVE);
#else
  return true; // no archive attribute here: every file counts as changed
#endif
}

void limpaAtributoArquivo([[maybe_unused]] const QString &caminho) {
#ifdef Q_OS_WIN
  const auto nome = reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(caminho).utf16());
  const DWORD atributos = GetFileAttributesW(nome);
  if (atributos != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(nome, atributos & ~DWORD(FILE_ATTRIBUTE_ARCHIVE));
#endif
}

void aplicaData(const QString &arquivo, qint32 data) {
  const QDateTime quando = TBackupFile::DeDataDOS(data);
  if (!quando.isValid())
    return;
  QFile saida(arquivo);
  // Opened in Append mode so the content is not truncated; setting the time needs an open file.
  if (saida.open(QIODevice::Append))
    saida.setFileTime(quando, QFileDevice::FileModificationTime);
}

} // namespace

namespace {

// The journal of a swap of side-by-side volumes sits beside the archive while the older volumes are moved aside
// and the new ones take their names; while it exists, the swap can be undone.
QString nomeDiario(const QString &alvo) { return alvo + QStringLiteral(".troca"); }

// A random 32-bit number in base 36, lower-case, which matches the "[0-9a-z]+" suffix
// sobraDoArquivo looks for.
QString sufixoAleatorio() { return QString::number(QRandomGenerator::global()->generate(), 36); }

bool renomeia(const QString &de, const QString &para) {
  std::error_code falha;
  // Failures come back through the error_code instead of an exception.
  std::filesystem::rename(caminhoSistema(de), caminhoSistema(para), falha);
  return !falha;
}

bool existeCaminho(const QString &caminho) {
  std::error_code falha;
  // symlink_status makes a dangling link count as existing. An error leaves a status that reads as
  // absent.
  return std::filesystem::exists(std::filesystem::symlink_status(caminhoSistema(caminho), falha));
}

// An older volume is a file (or a link) of that name; a folder in its place is no volume and stops the swap.
bool existeVolume(const QString &caminho) {
  std::error_code falha;
  const auto tipo = std::filesystem::symlink_status(caminhoSistema(caminho), falha).type();
  return tipo == std::filesystem::file_type::regular || tipo == std::filesystem::file_type::symlink;
}

// One name of the swap: the volume's name, the new volume's temporary name (empty for an older volume the new
// archive does not have) and where the older volume waits (empty when there was none).
struct TrocaVolume {
  QString nome;
  QString novo;
  QString anterior;
};

// The journal holds bare file names, and paths are rebuilt against its folder. ok stays false for
// an unreadable file, a non-array, or an item that lacks three fields or a name; an empty array is
// ok with no swaps.
QList<TrocaVolume> leDiario(const QString &diario, bool &ok) {
  QFile arquivo(diario);
  ok = false;
  if (!arquivo.open(QIODevice::ReadOnly))
    return {};
  const QJsonDocument documento = QJsonDocument::fromJson(arquivo.readAll());
  if (!documento.isArray())
    return {};
  const QString pasta = QFileInfo(diario).absolutePath();
  const auto caminho = [&pasta](const QJsonValue &valor) {
    const QString nome = valor.toString();
    return nome.isEmpty() ? QString() : QDir(pasta).filePath(nome);
  };
  QList<TrocaVolume> trocas;
  for (const QJsonValue &item : documento.array()) {
    const QJsonArray campos = item.toArray();
    if (campos.size() != 3 || campos.at(0).toString().isEmpty())
      return {};
    trocas.append({caminho(campos.at(0)), caminho(campos.at(1)), caminho(campos.at(2))});
  }
  ok = true;
  return trocas;
}

bool gravaDiario(const QString &diario, const QList<TrocaVolume> &trocas) {
  const auto nome = [](const QString &caminho) {
    return caminho.isEmpty() ? QString() : QFileInfo(caminho).fileName();
  };
  QJsonArray lista;
  for (const auto &troca : trocas)
    lista.append(QJsonArray{nome(troca.nome), nome(troca.novo), nome(troca.anterior)});
  // QSaveFile makes the journal appear complete or not at all.
  QSaveFile arquivo(diario);
  const QByteArray bytes = QJsonDocument(lista).toJson(QJsonDocument::Compact);
  return arquivo.open(QIODevice::WriteOnly) && arquivo.write(bytes) == bytes.size() && arquivo.commit();
}

// The names a stopped backup of `alvo` may leave: its volumes' names followed by ".parcial-..." or
// ".anterior-...".
bool sobraDoArquivo(const QString &nome, const QString &alvo) {
  // For example, with archive "copia.bak", "copia.bak.parcial-1a2b" captures the first volume's
  // name. "copia.003.anterior-x9" captures "copia.003", whose base matches "copia" from
  // NomeVolume("copia.bak", 2) minus its four-character suffix.
  static const QRegularExpression sobra(QStringLiteral("^(.*)\\.(parcial|anterior)-[0-9a-z]+$"));
  const QRegularExpressionMatch achado = sobra.match(nome);
  if (!achado.hasMatch())
    return false;
  const QString volume = achado.captured(1);
  const QString primeiro = QFileInfo(alvo).fileName();
  if (volume == primeiro)
    return true;
  static const QRegularExpression numerado(QStringLiteral("^(.*)\\.\\d{3}$"));
  const QRegularExpressionMatch numero = numerado.match(volume);
  return numero.hasMatch() && TBackupFile::NomeVolume(primeiro, 2).chopped(4) == numero.captured(1);
}

bool recuperaVolumes(const QString &Target) {
  const QString diario = nomeDiario(Target);
  // Rollback: every older volume still waiting aside goes back to its name. A name that only a new
  // volume had already taken is removed. Any failure returns false and keeps the journal, so a
  // later call can try again.
  if (QFileInfo::exists(diario)) {
    bool ok = false;
    const QList<TrocaVolume> trocas = leDiario(diario, ok);
    if (!ok)
      return false;
    for (const auto &troca : trocas) {
      if (!troca.anterior.isEmpty() && existeCaminho(troca.anterior)) {
        if (!renomeia(troca.anterior, troca.nome))
          return false;
      } else if (troca.anterior.isEmpty() && !troca.novo.isEmpty() && !existeCaminho(troca.novo) &&
                 existeCaminho(troca.nome)) {
        // the new volume had already taken a name no older volume had
        if (!QFile::remove(troca.nome))
          return false;
      }
    }
    if (!QFile::remove(diario))
      return false;
  }
  const QFileInfo alvo(Target);
  const QDir pasta = alvo.absoluteDir();
  // Then every ".parcial-"/".anterior-" leftover of this archive in its folder is removed. A
  // failed removal is ignored.
  const QStringList nomes = pasta.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString &nome : nomes)
    if (sobraDoArquivo(nome, alvo.fileName()))
      QFile::remove(pasta.filePath(nome));
  return true;
}

} // namespace

bool TBackupFile::RecuperaVolumes(const QString &Target) { return recuperaVolumes(Target); }

// One volume of the archive being written, under a temporary name until it is complete. Volumes side by side
// keep a temporary name of their own until `conclui` gives every one its name.
class TBackupFile::Volume {
public:
  explicit Volume(bool ladoALado) : m_ladoALado(ladoALado) {}
  bool abre(const QString &nome) {
    // The first name opened is the archive's own name; the journal and the swap's volume names
    // derive from it.
    if (m_primeiro.isEmpty())
      m_primeiro = nome;
    m_nome = nome;
    // Side by side, a volume is written under its name plus ".parcial-" and a random suffix.
    // Otherwise it is written straight to its final name through QSaveFile.
    m_gravado = m_ladoALado ? nome + QStringLiteral(".parcial-") + sufixoAleatorio() : nome;
    m_arquivo = std::make_unique<QSaveFile>(m_gravado);
    m_ok = m_arquivo->open(QIODevice::WriteOnly);
    return m_ok;
  }
  bool escreve(const QByteArray &bytes) {
    // m_ok stays false after one failed write, so every later write fails too and fecha refuses to
    // commit.
    m_ok = m_ok && m_arquivo->write(bytes) == bytes.size();
    return m_ok;
  }
  bool escreveInt(qint32 valor) { return escreve(inteiro(valor)); }
  bool escreveNome(const QByteArray &nome) { return escreveInt(qint32(nome.size())) && escreve(nome); }
  qint64 posicao() const { return m_arquivo->pos(); }
  bool fecha() {
    // Commits only when every write succeeded; the QSaveFile is dropped either way.
    const bool ok = m_ok && m_arquivo->commit();
    m_arquivo.reset();
    if (ok && m_ladoALado)
      m_prontos.append({m_nome, m_gravado, {}});
    return ok;
  }
  // Gives the volumes written side by side their names. A journal beside the archive lists every name; the
  // older volumes (also those the new archive does not have) are moved aside, the new ones take their names,
  // the first volume last, and removing the journal completes the swap. Until then a failure, or the next
  // backup or restore after a kill (`RecuperaVolumes`), puts the older archive back as it was.
  bool conclui() {
    if (m_prontos.isEmpty())
      return true;
    QList<TrocaVolume> trocas = m_prontos;
    // Older volumes beyond the new count are collected up to the first missing number. For
    // example, with 2 new volumes and older "copia.003" and "copia.004" present, both are added
    // without a new name, so they are moved aside and then removed.
    for (int disco = int(trocas.size()) + 1; disco <= UltimoVolume; ++disco) {
      const QString sobra = NomeVolume(m_primeiro, disco);
      if (!existeVolume(sobra))
        break;
      trocas.append({sobra, {}, {}});
    }
    for (auto &troca : trocas)
      if (existeVolume(troca.nome))
        troca.anterior = troca.nome + QStringLiteral(".anterior-") + sufixoAleatorio();
    const QString diario = nomeDiario(m_primeiro);
    if (!gravaDiario(diario, trocas))
      return false;
    bool ok = true;
    // All older volumes are moved aside first. The new ones then take their names in reverse
    // order, so the first volume, the archive's own name, is the last to appear.
    for (const auto &troca : std::as_const(trocas))
      ok = ok && (troca.anterior.isEmpty() || renomeia(troca.nome, troca.anterior));
    for (auto troca = trocas.crbegin(); ok && troca != trocas.crend(); ++troca)
      ok = troca->novo.isEmpty() || renomeia(troca->novo, troca->nome);
    // Removing the journal is the point where the swap is complete. Any failure before it restores
    // the older set.
    if (!ok || !QFile::remove(diario)) {
      recuperaVolumes(m_primeiro);
      return false;
    }
    m_prontos.clear();
    // The set-aside older volumes are removed only after the journal is gone. One that fails to go
    // stays as an ".anterior-" leftover that the next recovery removes.
    for (const auto &troca : std::as_const(trocas))
      if (!troca.anterior.isEmpty())
        QFile::remove(troca.anterior);
    return true;
  }
  // Cancels the open volume and deletes the complete temporaries not yet swapped in; older volumes
  // are not touched.
  void descarta() {
    if (m_arquivo)
      m_arquivo->cancelWriting();
    m_arquivo.reset();
    for (const auto &pronto : std::as_const(m_prontos))
      QFile::remove(pronto.novo);
    m_prontos.clear();
  }
  ~Volume() { descarta(); }

private:
  bool m_ladoALado;
  QString m_primeiro;
  QString m_nome;
  QString m_gravado;
  QList<TrocaVolume> m_prontos; // complete volumes waiting for their names
  std::unique_ptr<QSaveFile> m_arquivo;
  bool m_ok = false;
};

// The archive being read, volume after volume; every read checks what is left of the volume.
class TBackupFile::Leitor {
public:
  bool abre(const QString &nome) {
    m_arquivo.close();
    m_arquivo.setFileName(nome);
    return m_arquivo.open(QIODevice::ReadOnly);
  }
  void fecha() { m_arquivo.close(); }
  // Bytes left in the current volume. le and pula refuse anything beyond it, so a corrupt length
  // cannot cause a huge allocation or a read past the end.
  qint64 resta() const { return m_arquivo.size() - m_arquivo.pos(); }
  bool leInt(qint32 &valor) {
    char bytes[4];
    if (m_arquivo.read(bytes, 4) != 4)
      return false;
    valor = qFromLittleEndian<qint32>(bytes);
    return true;
  }
  bool le(qint64 tamanho, QByteArray &dados) {
    if (tamanho < 0 || tamanho > resta())
      return false;
    dados.resize(qsizetype(tamanho));
    return m_arquivo.read(dados.data(), tamanho) == tamanho;
  }
  bool pula(qint64 tamanho) { return tamanho >= 0 && tamanho <= resta() && m_arquivo.seek(m_arquivo.pos() + tamanho); }

private:
  QFile m_arquivo;
};

// Reads a file chunk by chunk and compresses a few tasks of chunks ahead on the pool, handing the chunks back
// in order.
class TBackupFile::Compressor {
public:
  // At most `tamanho` bytes are read: what a file grew by since the archive's total was counted is left out.
  Compressor(QFile &entrada, qint64 tamanho, QThreadPool *pool, int nivel, int janela)
      : m_entrada(entrada), m_resta(tamanho), m_pool(pool), m_nivel(nivel), m_janela(janela) {}
  ~Compressor() {
    // Tasks still queued when the writer stops early are waited for, so none is running once the
    // compressor is gone.
    for (auto &futuro : m_fila)
      futuro.waitForFinished();
  }

  bool temMais() {
    enche();
    return m_proximo < m_atual.size() || !m_fila.empty();
  }
  BlocoComprimido proximo() {
    enche();
    // When the current batch is used up, this blocks on the oldest future. Chunks therefore come
    // out in reading order whatever order the pool finishes them in.
    if (m_proximo >= m_atual.size()) {
      m_atual = m_fila.front().result();
      m_fila.pop_front();
      m_proximo = 0;
    }
    return std::move(m_atual[m_proximo++]);
  }

private:
  using Lote = std::vector<BlocoComprimido>;

  void enche() {
    // Keeps up to m_janela batches in flight and stops queuing after the first short batch.
    while (!m_fim && int(m_fila.size()) < m_janela) {
      QList<QByteArray> pedacos;
      bool falhou = false;
      while (!falhou && pedacos.size() < BlocosPorTarefa) {
        const QByteArray pedaco = lePedaco(falhou);
        if (pedaco.isEmpty())
          break;
        pedacos.append(pedaco);
      }
      // Fewer than BlocosPorTarefa chunks means the end of the file, the size budget used up, or a
      // read error.
      if (pedacos.size() < BlocosPorTarefa)
        m_fim = true;
      if (!pedacos.isEmpty())
        m_fila.push_back(m_pool ? QtConcurrent::run(m_pool, comprimeLote, pedacos, m_nivel)
                                : QtFuture::makeReadyFuture(comprimeLote(pedacos, m_nivel)));
      if (falhou) {
        // A read error becomes a one-block batch queued after the chunks already read, so the
        // writer stops exactly where reading failed.
        Lote lote(1);
        lote.front().falhaLeitura = true;
        m_fila.push_back(QtFuture::makeReadyFuture(std::move(lote)));
      }
    }
  }
  QByteArray lePedaco(bool &falhou) {
    // m_resta caps reading at the size counted earlier. A file counted at 40 000 bytes that has
    // since grown still yields 40 000 bytes in all; a file that shrank yields short chunks.
    const qint64 quer = qMin<qint64>(TamanhoBlocoBackup, m_resta);
    QByteArray pedaco(qsizetype(quer), Qt::Uninitialized);
    qint64 lidos = 0;
    while (lidos < quer) {
      const qint64 n = m_entrada.read(pedaco.data() + lidos, quer - lidos);
      if (n < 0) {
        falhou = true;
        return {};
      }
      // End of file: the chunk is shorter, and an empty chunk ends the file.
      if (n == 0)
        break;
      lidos += n;
    }
    pedaco.resize(qsizetype(lidos));
    m_resta -= lidos;
    return pedaco;
  }

  QFile &m_entrada;
  qint64 m_resta;
  QThreadPool *m_pool;
  int m_nivel;
  int m_janela;
  bool m_fim = false;
  std::deque<QFuture<Lote>> m_fila;
  Lote m_atual;
  size_t m_proximo = 0;
};

TBackupFile::TBackupFile() = default;
TBackupFile::~TBackupFile() = default;

QString TBackupFile::TextoErro(int numero) {
  switch (numero) {
  case ErroLeituraArquivo:
  case ErroLeituraBackup:
    return QStringLiteral("Impossível ler o arquivo");
  case ErroSobrescrita:
    return QStringLiteral("Falha ao sobrescrever o arquivo");
  case ErroGravacaoBackup:
    return QStringLiteral("Impossível gravar no arquivo");
  case ErroTipoArquivo:
    return QStringLiteral("Tipo de arquivo inválido");
  case ErroCompactacao:
    return QStringLiteral("Erro na compactação");
  case ErroBackupDanificado:
    return QStringLiteral("Arquivo de backup danificado");
  case ErroIdentificacao:
    return QStringLiteral("Impossível criar o arquivo temporário para salvar a identificação do arquivo");
  default:
    return {};
  }
}

QString TBackupFile::NomeVolume(const QString &arquivo, int disco) {
  // The last separator of either kind, so that a dot in a folder's name is not taken for the
  // extension.
  const qsizetype separador = qMax(arquivo.lastIndexOf(u'/'), arquivo.lastIndexOf(u'\\'));
  const qsizetype ponto = arquivo.lastIndexOf(u'.');
  const QString base = ponto > separador ? arquivo.left(ponto) : arquivo;
  // The extension is replaced by a three-digit volume number. "D:\b\copia.bak" with 12 gives
  // "D:\b\copia.012"; "/x.y/copia" with 12 gives "/x.y/copia.012".
  return base + u'.' + (QStringLiteral("00") + QString::number(disco)).right(3);
}

qint32 TBackupFile::DataDOS(const QDateTime &data) {
  if (!data.isValid())
    return -1;
  const QDateTime local = data.toLocalTime();
  const QDate dia = local.date();
  const QTime hora = local.time();
  // A DOS date holds 7 bits of years from 1980, so only 1980–2107 fit. −1 is returned otherwise
  // and also stands for "no date".
  if (dia.year() < 1980 || dia.year() > 2107)
    return -1;
  // Bits from the top: year−1980, month, day, hour, minute, seconds/2. A time of 13:45:31 stores
  // 15 in the seconds field and comes back as 13:45:30.
  const quint32 dos = quint32(dia.year() - 1980) << 25 | quint32(dia.month()) << 21 | quint32(dia.day()) << 16 |
                      quint32(hora.hour()) << 11 | quint32(hora.minute()) << 5 | quint32(hora.second() / 2);
  return qint32(dos);
}

QDateTime TBackupFile::DeDataDOS(qint32 data) {
  if (data == -1)
    return {};
  const quint32 dos = quint32(data);
  // A month or day of 0, or a field out of range, makes the date invalid, and invalid gives an
  // empty QDateTime.
  const QDate dia(int(dos >> 25) + 1980, int(dos >> 21 & 0x0F), int(dos >> 16 & 0x1F));
  const QTime hora(int(dos >> 11 & 0x1F), int(dos >> 5 & 0x3F), int(dos & 0x1F) * 2);
  if (!dia.isValid() || !hora.isValid())
    return {};
  return QDateTime(dia, hora);
}

QList<ArquivoParaBackup> TBackupFile::ColetaArquivos(const QStringList &Filelist, const QString &alvo,
                                                     TBackupMode modo) {
  // An item ending in "/s", alone or after a space, also searches subfolders. For example,
  // "C:\dados\*.dbf /s" searches C:\dados and below for *.dbf.
  static const QRegularExpression subpastas(QStringLiteral("(^|\\s)/s$"), QRegularExpression::CaseInsensitiveOption);
  const QString alvoGravado = nomeGravado(alvo);
  QList<ArquivoParaBackup> lista;
  QSet<QString> vistos;
  for (const QString &item : Filelist) {
    QString mascara = item.trimmed();
    bool recursivo = false;
    const auto achado = subpastas.match(mascara);
    if (achado.hasMatch()) {
      recursivo = true;
      mascara = mascara.left(achado.capturedStart()).trimmed();
    }
    if (mascara.isEmpty())
      continue;
    const QFileInfo info(mascara);
    QDirIterator iterador(info.absolutePath(), {info.fileName()}, QDir::Files | QDir::Hidden | QDir::System,
                          recursivo ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    QStringList achados;
    while (iterador.hasNext())
      achados << iterador.next();
    // Matches are sorted within each item, so the archive order does not depend on the directory
    // listing.
    achados.sort();
    for (const QString &caminho : std::as_const(achados)) {
      const QString gravado = nomeGravado(caminho);
      // A file matched by two items is stored once, and the archive being written is never stored.
      if (vistos.contains(gravado) || gravado == alvoGravado)
        continue;
      // In incremental mode only files with the archive attribute are taken.
      if (modo == bmIncremental && !temAtributoArquivo(caminho))
        continue;
      vistos.insert(gravado);
      lista.append({QFileInfo(caminho).absoluteFilePath(), gravado});
    }
  }
  return lista;
}

int TBackupFile::CompressionRate() const {
  if (m_processados <= 0)
    return 0;
  // For example, 1 000 000 bytes read and written as 250 000 bytes give 100 − 25 = 75. Stored
  // blocks count at their raw length.
  return 100 - int(qRound64(double(m_comprimidos) * 100.0 / double(m_processados)));
}

void TBackupFile::falha(int numero) {
  m_erro = numero;
  m_continue = false;
}

void TBackupFile::informaErro() {
  if (m_erro == ErroNenhum)
    return;
  // OnError takes precedence over Perguntas; with neither set, the error is only returned.
  if (OnError)
    OnError(m_erro, TextoErro(m_erro));
  else if (Perguntas)
    Perguntas->informa(Aviso{TextoErro(m_erro), QStringLiteral("Erro"), Icone::Erro});
}

void TBackupFile::progresso(const QString &arquivo, qint64 feitos) {
  if (!OnProgress)
    return;
  // Clamped to 0–100; with a zero total every call reports 100.
  const qint64 percentual = m_total > 0 ? qRound64(double(feitos) * 100.0 / double(m_total)) : 100;
  bool continua = true;
  // The callback stops the work by clearing continua.
  OnProgress(arquivo, TPercentage(qBound(qint64(0), percentual, qint64(100))), continua);
  if (!continua)
    m_continue = false;
}

bool TBackupFile::pedeDisco(int disco) {
  bool continua = true;
  if (OnNeedDisk)
    OnNeedDisk(disco, continua);
  else if (Perguntas)
    continua = Perguntas->pergunta({QStringLiteral("Insira o disco %1 e clique em OK para continuar.").arg(disco),
                                    QStringLiteral("Confirmação"), Icone::Pergunta, BotaoOk | BotaoCancelar,
                                    BotaoOk}) == BotaoOk;
  if (!continua)
    m_continue = false;
  // Returns m_continue, so a stop requested earlier also refuses the disk.
  return m_continue;
}

bool TBackupFile::Backup(const QStringList &Filelist, const QString &Target) {
  if (m_ocupado)
    return false;
  return GravaArquivos(ColetaArquivos(Filelist, Target, BackupMode), Target);
}

bool TBackupFile::GravaArquivos(QList<ArquivoParaBackup> lista, const QString &Target) {
  if (m_ocupado)
    return false;
  // The flag keeps a second backup or restore from starting on this object while one runs,
  // including one started from a callback.
  m_ocupado = true;
  m_continue = true;
  m_erro = ErroNenhum;
  m_volume = 1;
  m_feitos = 0;
  m_processados = 0;
  m_comprimidos = 0;

  m_arquivos = int(lista.size());
  m_total = 0;
  QList<qint64> tamanhos; // each file's size in the total, which the restore holds the archive to
  for (const auto &arquivo : std::as_const(lista)) {
    // Sizes are taken now. A file that grows later is cut to this size by Compressor, so m_total
    // stays a bound the restore can hold the archive to.
    tamanhos.append(QFileInfo(arquivo.caminho).size());
    m_total += tamanhos.last();
  }

  // QTemporaryFile replaces the XXXXXX with a unique part and removes the file when this scope
  // ends.
  QTemporaryFile identificacao(QDir(QDir::tempPath()).filePath(QStringLiteral("FIDXXXXXX")));
  if (SaveFileID) {
    QByteArray texto;
    for (const auto &arquivo : std::as_const(lista)) {
      const QFileInfo info(arquivo.caminho);
      // One line per file: stored name, tab, DOS date, '=', size, CRLF.
      texto += CodificaWindows1252(arquivo.nomeGravado) + '\t' + QByteArray::number(DataDOS(info.lastModified())) +
               '=' + QByteArray::number(info.size()) + "\r\n";
    }
    // A failure only records the error. The steps below check m_continue and skip their work.
    if (!identificacao.open() || identificacao.write(texto) != texto.size() || !identificacao.flush())
      falha(ErroIdentificacao);
    m_total += texto.size();
    // The list goes first in the archive under NomeLista, and its bytes count in m_total.
    lista.prepend({identificacao.fileName(), NomeLista});
    tamanhos.prepend(texto.size());
  }

  // Near a volume's end there must be room for the next file's entry and a volume switch.
  qsizetype maiorNome = 0;
  for (const auto &arquivo : std::as_const(lista))
    maiorNome = qMax(maiorNome, CodificaWindows1252(arquivo.nomeGravado).size());
  // For example, MaxSize 1 000 000 with a longest name of 100 bytes gives 1 000 000 − 16 484 − 40
  // = 983 476. Once a volume's position reaches this, no more chunks go into it.
  const qint64 limite = qint64(MaxSize) - MargemVolume - qMax<qint64>(0, maiorNome - NomeSemFolga);
  // The header stores the total as a 32-bit integer, so larger totals are refused. A negative
  // MaxSize is refused, and so is a limit that would not fit even the marker. MaxSize 0 means a
  // single volume without a limit.
  if (m_total > std::numeric_limits<qint32>::max() || MaxSize < 0 || (MaxSize > 0 && limite <= Marcador.size()))
    falha(ErroGravacaoBackup);

  // Zero or fewer threads means the ideal count for this machine. One thread means no pool, and
  // each file is compressed inline. The pool is rebuilt only when the count changes.
  const int threads = Threads > 0 ? Threads : QThread::idealThreadCount();
  if (threads <= 1) {
    m_pool.reset();
  } else if (!m_pool || m_pool->maxThreadCount() != threads) {
    m_pool = std::make_unique<QThreadPool>();
    m_pool->setMaxThreadCount(threads);
  }

  // Side-by-side volumes: what a stopped backup of this archive left is undone first.
  if (VolumesLadoALado && m_continue && !recuperaVolumes(Target))
    falha(ErroGravacaoBackup);
  // The volume is declared even after a failure, so the cleanup below covers every path.
  Volume volume(VolumesLadoALado);
  if (m_continue) {
    const QByteArray titulo = CodificaWindows1252(BackupTitle);
    // Header: title length and bytes, total bytes, number of files (the list not counted).
    if (!volume.abre(Target) || !volume.escreveNome(titulo) || !volume.escreveInt(qint32(m_total)) ||
        !volume.escreveInt(qint32(m_arquivos)))
      falha(ErroGravacaoBackup);
  }
  progresso({}, 0);
  for (qsizetype i = 0; i < lista.size(); ++i) {
    if (!m_continue || !gravaArquivo(volume, lista.at(i), tamanhos.at(i), Target, limite))
      break;
  }
  // A zero name length ends the archive. The last volume is then committed and, side by side, the
  // set is swapped in.
  if (m_continue && (!volume.escreveInt(0) || !volume.fecha() || !volume.conclui()))
    falha(ErroGravacaoBackup);
  // After a stop or error the open volume is cancelled and the complete temporaries are removed.
  if (!m_continue)
    volume.descarta();
  progresso({}, m_total);
  informaErro();
  m_ocupado = false;
  return m_erro == ErroNenhum && m_continue;
}

bool TBackupFile::gravaArquivo(Volume &volume, const ArquivoParaBackup &arquivo, qint64 tamanho, const QString &alvo,
                               qint64 limite) {
  QFile entrada(arquivo.caminho);
  if (!entrada.exists())
    return true; // gone since the list was made: no entry
  if (!entrada.open(QIODevice::ReadOnly)) {
    falha(ErroLeituraArquivo);
    return false;
  }
  // Entry: name, then the DOS date, or −1 when the date falls outside 1980–2107.
  if (!volume.escreveNome(CodificaWindows1252(arquivo.nomeGravado)) ||
      !volume.escreveInt(DataDOS(QFileInfo(entrada).lastModified()))) {
    falha(ErroGravacaoBackup);
    return false;
  }
  // A few chunks in flight per thread keep every core busy while memory stays bounded.
  Compressor compressor(entrada, tamanho, m_pool.get(), nivelZlib(CompressionLevel),
                        m_pool ? 2 * m_pool->maxThreadCount() : 1);
  for (;;) {
    if (!volume.escreve(Marcador)) {
      falha(ErroGravacaoBackup);
      return false;
    }
    // Chunks go into the current volume until its position reaches limite; MaxSize 0 means no
    // limit. The test comes before each chunk, so a volume can pass limite by up to one block.
    while (m_continue && compressor.temMais() && (MaxSize == 0 || volume.posicao() < limite)) {
      const BlocoComprimido bloco = compressor.proximo();
      if (bloco.falhaLeitura) {
        falha(ErroLeituraArquivo);
        return false;
      }
      if (bloco.falhaZlib) {
        falha(ErroCompactacao);
        return false;
      }
      // A stored chunk is written with its length negated. An incompressible chunk of N bytes
      // becomes −N followed by its N raw bytes.
      const qint32 tamanho = qint32(bloco.dados.size());
      if (!volume.escreveInt(bloco.cru ? -tamanho : tamanho) || !volume.escreve(bloco.dados)) {
        falha(ErroGravacaoBackup);
        return false;
      }
      m_processados += bloco.original;
      m_comprimidos += tamanho;
      progresso(arquivo.nomeGravado, m_processados);
    }
    if (!m_continue)
      return false;
    if (!volume.escreveInt(0)) {
      falha(ErroGravacaoBackup);
      return false;
    }
    // No more data means the entry is complete. Otherwise the volume is full and the file
    // continues in the next one.
    if (!compressor.temMais())
      break;
    if (++m_volume > UltimoVolume) {
      falha(ErroGravacaoBackup);
      return false;
    }
    // Volume 2 gives "NEXT:DISK002". Back at the top of the loop, the new volume starts with a
    // marker section holding the rest of the same file.
    const QString troca = PrefixoVolume + (QStringLiteral("00") + QString::number(m_volume)).right(3);
    if (!volume.escreveNome(troca.toLatin1()) || !volume.fecha()) {
      falha(ErroGravacaoBackup);
      return false;
    }
    if (!pedeDisco(m_volume))
      return false;
    // For example, NomeVolume("copia.bak", 2) gives "copia.002".
    if (!volume.abre(NomeVolume(alvo, m_volume))) {
      falha(ErroGravacaoBackup);
      return false;
    }
  }
  // The list is not counted as a file and has no archive attribute to clear.
  if (arquivo.nomeGravado != NomeLista) {
    ++m_feitos;
    // The archive bit is cleared only after all of the file's data was written.
    if (SetArchiveFlag || BackupMode == bmIncremental)
      limpaAtributoArquivo(arquivo.caminho);
  }
  return true;
}

namespace {

// The file being restored: its entry, where it goes and, when it is written, the output still under a
// temporary name.
struct ArquivoRestaurado {
  bool existe = false;
  QString nome;
  QString destino;
  qint32 data = -1;
  std::unique_ptr<QSaveFile> saida;
};

// Where an entry goes below `pasta`; empty when the stored name could leave that folder or names nothing.
QString destinoSeguro(const QString &nome, const QString &pasta, bool caminhoCompleto) {
  static const QRegularExpression separadores(QStringLiteral("[/\\\\]"));
  static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:"));
  QString relativo = nome;
  // A leading drive letter is removed, so "c:\dados\a.dbf" leaves "dados" and "a.dbf".
  relativo.remove(unidade);
  QStringList partes = relativo.split(separadores, Qt::SkipEmptyParts);
  // Without the full path only the file name is kept, so "c:\dados\a.dbf" goes to <pasta>/a.dbf
  // instead of <pasta>/dados/a.dbf.
  if (!caminhoCompleto)
    partes = partes.mid(partes.size() - 1);
  partes.removeAll(QStringLiteral("."));
  // Nothing left, or a ".." anywhere (as in "c:\dados\..\x"), gives an empty result, which the
  // restore refuses.
  if (partes.isEmpty() || partes.contains(QStringLiteral("..")))
    return {};
  // Qt takes a path that starts with ":" for one of its resources, outside any folder.
  const QString juntas = partes.join(u'/');
  if (juntas.startsWith(u':') || QDir::isAbsolutePath(juntas))
    return {};
  return QDir(pasta).filePath(juntas);
}

bool nomeValido(const QString &nome) {
  for (const QChar c : nome)
    if (c.unicode() < 0x20)
      return false;
  // Empty names and names with control characters are invalid. nomeGravado replaced such
  // characters with '_', so names written by the backup always pass.
  return !nome.isEmpty();
}

} // namespace

bool TBackupFile::Restaurar(const QString &Source, const QString &TargetPath) {
  // A journal left by a stopped swap is undone before anything is read, so the archive read is a
  // complete set.
  if (!m_ocupado && QFileInfo::exists(nomeDiario(Source)))
    RecuperaVolumes(Source); // a backup in volumes stopped while the volumes took their names
  if (m_ocupado || !QFileInfo(Source).isFile())
    return false;
  m_ocupado = true;
  m_continue = true;
  m_erro = ErroNenhum;
  m_feitos = 0;
  m_arquivos = 0;
  m_total = 0;
  m_processados = 0;
  m_comprimidos = 0;

  Leitor leitor;
  qint32 tamanhoTitulo = 0;
  qint32 total = 0;
  qint32 quantos = 0;
  QByteArray titulo;
  // The title's length is capped at MaiorNome before it is read; the title is then discarded.
  if (!leitor.abre(Source) || !leitor.leInt(tamanhoTitulo) || tamanhoTitulo > MaiorNome ||
      !leitor.le(tamanhoTitulo, titulo) || !leitor.leInt(total) || !leitor.leInt(quantos))
    falha(ErroLeituraBackup);
  // Negative header values are taken as 0.
  m_total = qMax<qint32>(0, total);
  m_arquivos = qMax<qint32>(0, quantos);
  progresso({}, 0);
  if (m_continue)
    restauraEntradas(leitor, Source, TargetPath);
  progresso({}, m_total);
  informaErro();
  m_ocupado = false;
  return m_erro == ErroNenhum && m_continue;
}

bool TBackupFile::restauraEntradas(Leitor &leitor, const QString &origem, const QString &destino) {
  static const QRegularExpression troca(QStringLiteral("^NEXT:DISK(\\d{3})$"));
  ArquivoRestaurado atual;
  QByteArray dados;
  QByteArray descomprimido;
  // A damaged or crafted set cannot make the restore go round its volumes or write without end: the volumes
  // follow one another by number, none is read twice, and the files hold no more than the header's total.
  int volumeAtual = 1;
  // The first volume counts as read, so no continuation can lead back to it.
  std::vector<std::filesystem::path> volumesLidos{caminhoSistema(origem)};
  qint64 escritos = 0;
  QStringList criados; // the files this restore created, removed when the archive proves damaged

  const auto conclui = [&]() {
    if (atual.saida) {
      // OnFileRestored sees the output before commit, while it is still under its temporary name.
      if (OnFileRestored)
        OnFileRestored(atual.nome, *atual.saida);
      // Checked before commit, so a file that already existed never enters `criados`, and the
      // cleanup after damage never removes it.
      const bool novo = !QFileInfo::exists(atual.destino);
      if (!atual.saida->commit()) {
        falha(ErroLeituraArquivo);
        return false;
      }
      if (novo)
        criados.append(atual.destino);
      // The stored date is applied to the final file after commit.
      aplicaData(atual.destino, atual.data);
      ++m_feitos;
    }
    // Reset, so the next entry starts with no output.
    atual = {};
    return true;
  };

  const auto secaoDados = [&]() {
    if (!leitor.le(Marcador.size(), dados)) {
      falha(ErroLeituraBackup);
      return false;
    }
    if (dados != Marcador) {
      falha(ErroTipoArquivo);
      return false;
    }
    for (;;) {
      qint32 tamanho = 0;
      if (!leitor.leInt(tamanho)) {
        falha(ErroLeituraBackup);
        return false;
      }
      if (tamanho == 0)
        return true;
      // A block longer than one chunk cannot come from the writer and is refused as the wrong type
      // of file.
      if (tamanho > TamanhoBlocoBackup || tamanho < -TamanhoBlocoBackup) {
        falha(ErroTipoArquivo);
        return false;
      }
      const qint64 bytes = tamanho < 0 ? -qint64(tamanho) : qint64(tamanho);
      // The length of a stored block is known before reading, so a block that would overrun the
      // total is caught before it is read. Compressed blocks are checked after inflating.
      if (tamanho < 0 && escritos + bytes > m_total) {
        falha(ErroBackupDanificado);
        return false;
      }
      if (atual.saida) {
        if (!leitor.le(bytes, dados)) {
          falha(ErroLeituraBackup);
          return false;
        }
        if (tamanho > 0 && !descomprimeBloco(dados, descomprimido)) {
          falha(ErroCompactacao);
          return false;
        }
        const QByteArray &pedaco = tamanho > 0 ? descomprimido : dados;
        escritos += pedaco.size();
        if (escritos > m_total) {
          falha(ErroBackupDanificado);
          return false;
        }
        if (atual.saida->write(pedaco) != pedaco.size()) {
          falha(ErroLeituraArquivo);
          return false;
        }
        m_processados += pedaco.size();
      } else {
        // A skipped entry's blocks are passed over without inflating. Progress counts one full
        // chunk per block, since the real size is not known.
        if (!leitor.pula(bytes)) {
          falha(ErroLeituraBackup);
          return false;
        }
        if (tamanho < 0)
          escritos += bytes;
        m_processados += TamanhoBlocoBackup;
      }
      progresso(atual.nome, m_processados);
      if (!m_continue)
        return false;
    }
  };

  const auto decide = [&](const QString &saida, qint32 data) {
    const QFileInfo info(saida);
    const bool existe = info.exists();
    const QDateTime gravada = DeDataDOS(data);
    // True only for an existing file older than the stored date; an entry without a valid date is
    // never older.
    const bool maisAntigo = existe && gravada.isValid() && info.lastModified() < gravada;
    // rmAll: always. rmNoOverwrite: only when missing. rmNewer: missing or older. rmExisting: only
    // when present. rmExistingNewer: present and older.
    switch (RestoreMode) {
    case rmAll:
      return true;
    case rmNoOverwrite:
      return !existe;
    case rmNewer:
      return !existe || maisAntigo;
    case rmExisting:
      return existe;
    case rmExistingNewer:
      return maisAntigo;
    }
    return false;
  };

  while (m_continue) {
    qint32 tamanhoNome = 0;
    if (!leitor.leInt(tamanhoNome)) {
      falha(ErroLeituraBackup);
      break;
    }
    // A zero name length ends the archive, and the file in progress is committed.
    if (tamanhoNome == 0) {
      conclui();
      break;
    }
    if (tamanhoNome < 0 || tamanhoNome > MaiorNome) {
      falha(ErroTipoArquivo);
      break;
    }
    if (!leitor.le(tamanhoNome, dados)) {
      falha(ErroLeituraBackup);
      break;
    }
    const QString nome = DecodificaWindows1252(dados);
    if (!nomeValido(nome)) {
      falha(ErroTipoArquivo);
      break;
    }

    if (nome.startsWith(PrefixoVolume)) {
      const auto disco = troca.match(nome);
      // A volume switch continues the data of the file in progress, so one before any entry is
      // refused.
      if (!disco.hasMatch() || !atual.existe) {
        falha(ErroTipoArquivo);
        break;
      }
      const int numero = disco.captured(1).toInt();
      // Volumes must follow in order: after volume 1 only NEXT:DISK002 is accepted.
      if (numero != volumeAtual + 1) {
        falha(ErroBackupDanificado);
        break;
      }
      volumeAtual = numero;
      const QString proximo = NomeVolume(origem, numero);
      leitor.fecha();
      // Asks for the disk again until the volume's file is there or the user stops.
      do {
        pedeDisco(numero);
      } while (m_continue && !QFileInfo(proximo).isFile());
      if (!m_continue)
        break;
      const auto caminho = caminhoSistema(proximo);
      // equivalent catches the same file reached under another name. The plain comparison covers a
      // path that equivalent could not check.
      const bool repetido = std::any_of(volumesLidos.begin(), volumesLidos.end(), [&](const auto &lido) {
        std::error_code erro;
        return std::filesystem::equivalent(lido, caminho, erro) || lido == caminho;
      });
      if (repetido) {
        falha(ErroBackupDanificado);
        break;
      }
      volumesLidos.push_back(caminho);
      if (!leitor.abre(proximo)) {
        falha(ErroLeituraBackup);
        break;
      }
      // The new volume opens with a marker section that continues the current file; `atual` is
      // kept.
      if (!secaoDados())
        break;
      continue;
    }

    // A new entry first commits the previous file.
    if (!conclui())
      break;
    qint32 data = -1;
    if (!leitor.leInt(data)) {
      falha(ErroLeituraBackup);
      break;
    }
    atual.existe = true;
    atual.nome = nome;
    atual.data = data;
    // The list entry gets no destination and no output, so its data is only skipped.
    if (nome != NomeLista) {
      // With no target folder the stored path is used as it is, except one starting with ':',
      // which Qt would read as a resource. With a target folder, destinoSeguro keeps the path
      // inside it.
      atual.destino = destino.isEmpty() ? (nome.startsWith(u':') ? QString() : nome)
                                        : destinoSeguro(nome, destino, RestoreFullPath);
      if (atual.destino.isEmpty()) {
        falha(ErroTipoArquivo);
        break;
      }
      // The mode and OnRestoreFile must both agree: the callback can veto a file but cannot force
      // one.
      const bool permitido = decide(atual.destino, data);
      bool restaura = permitido;
      if (OnRestoreFile)
        OnRestoreFile(nome, data, restaura);
      if (permitido && restaura) {
        const QString pasta = QFileInfo(atual.destino).absolutePath();
        QDir().mkpath(pasta);
        // When the folder cannot be made, the entry gets no output and its data is skipped rather
        // than failing the restore.
        if (QFileInfo(pasta).isDir()) {
          atual.saida = std::make_unique<QSaveFile>(atual.destino);
          if (!atual.saida->open(QIODevice::WriteOnly)) {
            atual.saida.reset();
            falha(ErroLeituraArquivo);
            break;
          }
        }
      }
    }
    if (!secaoDados())
      break;
  }
  // An unfinished output is discarded, and any file already at its destination stays as it was.
  if (atual.saida)
    atual.saida->cancelWriting();
  // Only when the archive proved damaged are the files this restore created removed; files it
  // overwrote stay.
  if (m_erro == ErroBackupDanificado)
    for (const QString &criado : std::as_const(criados))
      QFile::remove(criado);
  return m_continue;
}
