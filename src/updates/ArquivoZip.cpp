/*
 * Reads a ZIP archive held in memory into a list of entries. The end-of-central-directory record
 * is found first and gives the directory's position and entry count. Each directory entry is then
 * checked: its name, its size, whether it is a Unix symlink, its local header and its compression
 * method. It is then inflated or copied and verified against its CRC-32. The first problem ends
 * the read with a Portuguese message; entries appended before that stay in the list.
 */
#include "updates/ArquivoZip.h"

#include <QStringList>
#include <zlib.h>

namespace {

constexpr quint32 AssinaturaFimDiretorio = 0x06054b50;
constexpr quint32 AssinaturaDiretorio = 0x02014b50;
constexpr quint32 AssinaturaLocal = 0x04034b50;
constexpr int TamanhoFimDiretorio = 22;
constexpr int TamanhoEntradaDiretorio = 46;
constexpr int TamanhoCabecalhoLocal = 30;

// Little-endian reads as the ZIP format stores numbers; callers keep p within the array by their
// own bounds checks.
quint16 le16(const QByteArray &d, qint64 p) { return quint16(quint8(d[p])) | quint16(quint16(quint8(d[p + 1])) << 8); }
quint32 le32(const QByteArray &d, qint64 p) { return quint32(le16(d, p)) | (quint32(le16(d, p + 2)) << 16); }

bool falha(QString *erro, const QString &motivo) {
  if (erro)
    *erro = motivo;
  return false;
}

// A negative window size tells zlib the data is raw deflate without a zlib header, as ZIP stores
// it. The output is sized to the declared size, and one call with Z_FINISH must end the stream
// filling exactly that many bytes; anything else is a failure.
bool inflaBruto(const QByteArray &comprimido, qint64 tamanho, QByteArray *saida) {
  saida->resize(tamanho);
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
    return false;
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(comprimido.constData()));
  z.avail_in = uInt(comprimido.size());
  z.next_out = reinterpret_cast<Bytef *>(saida->data());
  z.avail_out = uInt(tamanho);
  const int resultado = inflate(&z, Z_FINISH);
  const bool ok = resultado == Z_STREAM_END && z.total_out == uLong(tamanho);
  inflateEnd(&z);
  return ok;
}

} // namespace

bool nomeEntradaSeguro(const QString &nome) {
  // Backslashes and ":" are refused, which covers Windows separators and drive letters, and so are
  // absolute names.
  if (nome.isEmpty() || nome.startsWith(u'/') || nome.contains(u'\\') || nome.contains(u':'))
    return false;
  for (const QChar c : nome)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      return false;
  QString caminho = nome;
  // A single trailing "/" marks a folder entry and is dropped before the parts are checked.
  if (caminho.endsWith(u'/'))
    caminho.chop(1);
  // For example, "a//b" has an empty part and "a/../b" a ".." part; both are refused.
  for (const QString &parte : caminho.split(u'/'))
    if (parte.isEmpty() || parte == u"." || parte == u"..")
      return false;
  return true;
}

bool leArquivoZip(const QByteArray &zip, QList<EntradaZip> *entradas, QString *erro) {
  entradas->clear();
  const QString danificado = QStringLiteral("O arquivo da atualização está danificado.");
  if (zip.size() < TamanhoFimDiretorio)
    return falha(erro, danificado);
  // The end record is the last one; a comment of up to 64 KB may follow it.
  qint64 fim = -1;
  // The record is at least 22 bytes from the end and at most 22 + 65535 bytes, the largest
  // comment. For a 100-byte archive the scan goes from offset 78 down to 0.
  const qint64 menor = std::max<qint64>(0, zip.size() - TamanhoFimDiretorio - 0xFFFF);
  for (qint64 p = zip.size() - TamanhoFimDiretorio; p >= menor; --p) {
    if (le32(zip, p) == AssinaturaFimDiretorio) {
      fim = p;
      break;
    }
  }
  if (fim < 0)
    return falha(erro, danificado);
  // A non-zero disk number, or a non-zero disk number where the directory starts, means a
  // multi-volume archive.
  if (le16(zip, fim + 4) != 0 || le16(zip, fim + 6) != 0)
    return falha(erro, QStringLiteral("O arquivo da atualização está dividido em volumes."));
  const quint16 quantidade = le16(zip, fim + 10);
  const qint64 tamanhoDiretorio = le32(zip, fim + 12);
  qint64 p = le32(zip, fim + 16);
  // 0xFFFF and 0xFFFFFFFF are the ZIP64 markers. The directory must also end before the end
  // record.
  if (quantidade == 0xFFFF || p == 0xFFFFFFFF || p + tamanhoDiretorio > fim)
    return falha(erro, danificado);

  for (int i = 0; i < quantidade; ++i) {
    // Every entry must lie before the end record and start with the directory signature.
    if (p + TamanhoEntradaDiretorio > fim || le32(zip, p) != AssinaturaDiretorio)
      return falha(erro, danificado);
    const quint16 feitoEm = le16(zip, p + 4);
    const quint16 marcas = le16(zip, p + 8);
    const quint16 metodo = le16(zip, p + 10);
    const quint32 crc = le32(zip, p + 16);
    const qint64 tamanhoComprimido = le32(zip, p + 20);
    const qint64 tamanho = le32(zip, p + 24);
    const quint16 tamanhoNome = le16(zip, p + 28);
    // The next entry follows the fixed 46 bytes plus the name, the extra field and the comment
    // lengths.
    const qint64 proxima = p + TamanhoEntradaDiretorio + tamanhoNome + le16(zip, p + 30) + le16(zip, p + 32);
    const quint32 atributos = le32(zip, p + 38);
    const qint64 local = le32(zip, p + 42);
    if (proxima > fim)
      return falha(erro, danificado);
    const QByteArray nomeBruto = zip.mid(p + TamanhoEntradaDiretorio, tamanhoNome);
    // Bit 11 marks a UTF-8 name; older tools wrote the DOS code page, of which only ASCII is taken.
    const QString nome = (marcas & 0x0800) ? QString::fromUtf8(nomeBruto) : QString::fromLatin1(nomeBruto);
    if (marcas & 0x0001)
      return falha(erro, QStringLiteral("O arquivo da atualização está protegido por senha."));
    // The ZIP64 size markers are refused, as are sizes over TamanhoMaximoEntradaZip (512 MiB).
    if (tamanho == 0xFFFFFFFF || tamanhoComprimido == 0xFFFFFFFF || tamanho > TamanhoMaximoEntradaZip)
      return falha(erro, QStringLiteral("O arquivo da atualização contém um arquivo grande demais: %1").arg(nome));
    if (!nomeEntradaSeguro(nome))
      return falha(
          erro,
          QStringLiteral("O arquivo da atualização contém um nome que sairia da pasta do programa: %1").arg(nome));
    // In the "made by" field, host 3 is Unix, where the high 16 bits of the external attributes
    // hold the file mode. A mode type of 0120000 is a symbolic link.
    const bool unix = (feitoEm >> 8) == 3;
    const quint32 modo = atributos >> 16;
    if (unix && (modo & 0170000) == 0120000)
      return falha(erro, QStringLiteral("O arquivo da atualização contém um atalho: %1").arg(nome));

    // The data starts after the local header's own name and extra lengths, which can differ from
    // the directory's, so they are read from the local header itself.
    if (local + TamanhoCabecalhoLocal > fim || le32(zip, local) != AssinaturaLocal)
      return falha(erro, danificado);
    const qint64 inicioDados = local + TamanhoCabecalhoLocal + le16(zip, local + 26) + le16(zip, local + 28);
    if (inicioDados + tamanhoComprimido > fim)
      return falha(erro, danificado);
    const QByteArray comprimido = zip.mid(inicioDados, tamanhoComprimido);

    EntradaZip entrada;
    entrada.nome = nome;
    entrada.pasta = nome.endsWith(u'/');
    // Any execute bit (owner, group or other) marks the entry executable.
    entrada.executavel = unix && (modo & 0111);
    if (metodo == 0) {
      // A stored entry (method 0) must have equal compressed and uncompressed sizes.
      if (tamanhoComprimido != tamanho)
        return falha(erro, danificado);
      entrada.dados = comprimido;
    } else if (metodo == 8) {
      if (!inflaBruto(comprimido, tamanho, &entrada.dados))
        return falha(erro, danificado);
    } else {
      return falha(erro, QStringLiteral("O arquivo da atualização usa uma compressão desconhecida: %1").arg(nome));
    }
    // The CRC is computed over the uncompressed bytes and compared with the one in the directory.
    if (crc32(0, reinterpret_cast<const Bytef *>(entrada.dados.constData()), uInt(entrada.dados.size())) != crc)
      return falha(erro, danificado);
    // A folder entry must carry no data.
    if (entrada.pasta && !entrada.dados.isEmpty())
      return falha(erro, danificado);
    entradas->append(std::move(entrada));
    p = proxima;
  }
  return true;
}
