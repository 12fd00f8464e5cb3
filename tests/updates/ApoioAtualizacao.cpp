/*
 * Builds the fixtures the update tests need: ZIP archives assembled byte by byte with zlib, key
 * pairs and signatures made with OpenSSL, and a local HTTPS server. montaZip writes each entry's
 * local header and data while collecting its central-directory record, then appends that directory
 * and the end record. geraChaves and assina pass keys to each other only as PEM text. The server's
 * constructor makes a fresh self-signed certificate, installs it on the listener and adds it to
 * the process-wide default client configuration, so it must run before any client connection that
 * should trust it. Requests are answered from the maps filled by publica, publicaSemFim and
 * publicaParado, checked in the order parados, semFim, respostas.
 */
#include "ApoioAtualizacao.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QUuid>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <zlib.h>

namespace {

// Writes v little-endian, low byte first, as the ZIP format requires; 0x0800 becomes the bytes 00
// 08.
void poe16(QByteArray &b, quint16 v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8));
}
// Two little-endian halves, low half first, so 0x04034b50 is written as the bytes 50 4b 03 04.
void poe32(QByteArray &b, quint32 v) {
  poe16(b, quint16(v & 0xFFFF));
  poe16(b, quint16(v >> 16));
}

QByteArray deflateBruto(const QByteArray &dados) {
  z_stream z{};
  // Negative window bits give raw deflate with no zlib header or trailer, which is the form a ZIP
  // entry with method 8 stores.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound sizes the buffer so that a single Z_FINISH call takes all input; the buffer is
  // then cut to total_out.
  QByteArray saida(int(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
  z.avail_in = uInt(dados.size());
  z.next_out = reinterpret_cast<Bytef *>(saida.data());
  z.avail_out = uInt(saida.size());
  deflate(&z, Z_FINISH);
  saida.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return saida;
}

// Serialises a key to PEM through a memory BIO: the unencrypted private key when privada,
// otherwise the public key.
QByteArray pemDe(EVP_PKEY *chave, bool privada) {
  BIO *bio = BIO_new(BIO_s_mem());
  if (privada)
    PEM_write_bio_PrivateKey(bio, chave, nullptr, nullptr, 0, nullptr, nullptr);
  else
    PEM_write_bio_PUBKEY(bio, chave);
  char *dados = nullptr;
  const long tamanho = BIO_get_mem_data(bio, &dados);
  // The bytes are copied into the QByteArray before BIO_free releases the BIO's buffer.
  QByteArray pem(dados, tamanho);
  BIO_free(bio);
  return pem;
}

// A self-signed certificate for 127.0.0.1, and its key, as PEM.
QPair<QByteArray, QByteArray> certificadoLocal() {
  // A P-256 EC key, matching the QSsl::Ec type the server constructor reads it back as.
  EVP_PKEY *chave = EVP_EC_gen("prime256v1");
  X509 *cert = X509_new();
  // The value 2 means X.509 v3, which the extensions added below need.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from an hour ago to a day ahead, so a small clock difference does not make it not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, chave);
  X509_NAME *nome = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
  // Each certificate names itself apart: the client finds its issuer among the trusted ones by that name.
  const QByteArray unico = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(unico.constData()), -1,
                             -1, 0);
  // Issuer equals subject, so the certificate is self-signed.
  X509_set_issuer_name(cert, nome);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is both issuer and subject here, so the extensions are built against itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  for (const auto &[nid, valor] :
       {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION *extensao = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    X509_add_ext(cert, extensao, -1);
    X509_EXTENSION_free(extensao);
  }
  // Signed last, after every field and extension is set, because any later change would break the
  // signature.
  X509_sign(cert, chave, EVP_sha256());
  BIO *bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char *dados = nullptr;
  const long tamanho = BIO_get_mem_data(bio, &dados);
  const QByteArray certPem(dados, tamanho);
  BIO_free(bio);
  const QByteArray chavePem = pemDe(chave, true);
  X509_free(cert);
  EVP_PKEY_free(chave);
  return {certPem, chavePem};
}

} // namespace

// Entries are written in list order with no checks, so duplicate names, paths with .. or links
// pass straight through for the installer to refuse. Sizes and offsets are 32-bit and counts
// 16-bit, with no ZIP64 records.
QByteArray montaZip(const QList<EntradaZipTeste> &entradas) {
  QByteArray zip;
  QByteArray diretorio;
  for (const EntradaZipTeste &e : entradas) {
    const QByteArray nome = e.nome.toUtf8();
    const QByteArray dados = e.comprime ? deflateBruto(e.dados) : e.dados;
    // The CRC covers the uncompressed data, so bytes changed after building produce a checksum
    // mismatch.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(e.dados.constData()), uInt(e.dados.size())));
    // Offset of this entry's local header, stored in its central record so a reader can find the
    // entry.
    const quint32 local = quint32(zip.size());
    poe32(zip, 0x04034b50);
    poe16(zip, 20);
    // General-purpose flag bit 11: names are UTF-8.
    poe16(zip, 0x0800);
    // Method 8 is deflate, 0 is stored.
    poe16(zip, e.comprime ? 8 : 0);
    // Modification time and date, both zero.
    poe32(zip, 0);
    poe32(zip, crc);
    // Compressed size first, then the uncompressed size.
    poe32(zip, quint32(dados.size()));
    poe32(zip, quint32(e.dados.size()));
    poe16(zip, quint16(nome.size()));
    // No extra field.
    poe16(zip, 0);
    zip += nome + dados;

    poe32(diretorio, 0x02014b50);
    poe16(diretorio, (3 << 8) | 20); // made on Unix
    poe16(diretorio, 20);
    poe16(diretorio, 0x0800);
    poe16(diretorio, e.comprime ? 8 : 0);
    poe32(diretorio, 0);
    poe32(diretorio, crc);
    poe32(diretorio, quint32(dados.size()));
    poe32(diretorio, quint32(e.dados.size()));
    poe16(diretorio, quint16(nome.size()));
    // Extra field length, comment length, starting disk and internal attributes, all zero.
    poe16(diretorio, 0);
    poe16(diretorio, 0);
    poe16(diretorio, 0);
    poe16(diretorio, 0);
    // The Unix mode goes in the high 16 bits of the external attributes; with 0120777 the entry's
    // data is read as a link target.
    poe32(diretorio, e.modoUnix << 16);
    poe32(diretorio, local);
    diretorio += nome;
  }
  // The directory starts right after the last entry's data; the end record stores this offset.
  const quint32 inicio = quint32(zip.size());
  zip += diretorio;
  poe32(zip, 0x06054b50);
  // This disk and the directory's disk, both zero for a single-file archive.
  poe16(zip, 0);
  poe16(zip, 0);
  // Entries on this disk and in total, the same count.
  poe16(zip, quint16(entradas.size()));
  poe16(zip, quint16(entradas.size()));
  poe32(zip, quint32(diretorio.size()));
  poe32(zip, inicio);
  // No archive comment.
  poe16(zip, 0);
  return zip;
}

ParDeChaves geraChaves(bool rsa) {
  // RSA with 2048 bits or Ed25519; both PEM halves come from the same key, which is freed after
  // serialising.
  EVP_PKEY *chave = rsa ? EVP_RSA_gen(2048) : EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  ParDeChaves par{pemDe(chave, true), pemDe(chave, false)};
  EVP_PKEY_free(chave);
  return par;
}

QByteArray assina(const QByteArray &dados, const QByteArray &privadaPem) {
  BIO *bio = BIO_new_mem_buf(privadaPem.constData(), int(privadaPem.size()));
  EVP_PKEY *chave = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  EVP_MD_CTX *ctx = EVP_MD_CTX_new();
  // RSA signs a SHA-256 digest, while Ed25519 must be given a null digest because it hashes the
  // message itself.
  const EVP_MD *resumo = EVP_PKEY_get_base_id(chave) == EVP_PKEY_RSA ? EVP_sha256() : nullptr;
  EVP_DigestSignInit(ctx, nullptr, resumo, nullptr, chave);
  size_t tamanho = 0;
  const auto *entrada = reinterpret_cast<const unsigned char *>(dados.constData());
  // The first call with a null buffer only reports the maximum signature size; the second call
  // writes it and can lower tamanho.
  EVP_DigestSign(ctx, nullptr, &tamanho, entrada, size_t(dados.size()));
  QByteArray assinatura(qsizetype(tamanho), Qt::Uninitialized);
  EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho, entrada, size_t(dados.size()));
  assinatura.resize(qsizetype(tamanho));
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(chave);
  return assinatura;
}

ServidorHttpsTeste::ServidorHttpsTeste() {
  const auto [certPem, chavePem] = certificadoLocal();
  const QSslCertificate certificado(certPem, QSsl::Pem);
  QSslConfiguration servidor = QSslConfiguration::defaultConfiguration();
  servidor.setLocalCertificate(certificado);
  servidor.setPrivateKey(QSslKey(chavePem, QSsl::Ec, QSsl::Pem));
  // Clients are not asked for a certificate.
  servidor.setPeerVerifyMode(QSslSocket::VerifyNone);
  m_servidor.setSslConfiguration(servidor);
  // This process, and only it, trusts the certificate.
  QSslConfiguration cliente = QSslConfiguration::defaultConfiguration();
  cliente.addCaCertificate(certificado);
  // Every QSslConfiguration created afterwards in this process, including the client code under
  // test, starts from this one.
  QSslConfiguration::setDefaultConfiguration(cliente);

  // Any free port on the loopback address; endereco reads it back.
  m_servidor.listen(QHostAddress::LocalHost);
  connect(&m_servidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
    // Takes every pending connection on each signal, not just one.
    while (auto *socket = qobject_cast<QSslSocket *>(m_servidor.nextPendingConnection())) {
      connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
      // One buffer per connection, shared by the lambda's copies, keeps bytes across readyRead
      // calls until the headers end.
      auto recebido = std::make_shared<QByteArray>();
      connect(socket, &QSslSocket::readyRead, socket, [this, socket, recebido] {
        *recebido += socket->readAll();
        // Waits for the blank line that ends the headers; a request body is never read.
        const qsizetype fim = recebido->indexOf("\r\n\r\n");
        if (fim < 0)
          return;
        const QList<QByteArray> linhas = recebido->left(fim).split('\n');
        Pedido pedido;
        // The target is the second word of the request line, e.g. "GET /pub/x HTTP/1.1" gives
        // "/pub/x"; a line with fewer words gives an empty target.
        pedido.alvo = linhas.value(0).split(' ').value(1);
        for (qsizetype i = 1; i < linhas.size(); ++i) {
          // Lines split on '\n' keep their '\r', which trimmed() drops; lines with no colon or
          // starting with one are skipped, and a repeated name keeps its last value.
          const qsizetype doisPontos = linhas[i].indexOf(':');
          if (doisPontos > 0)
            pedido.cabecalhos.insert(linhas[i].left(doisPontos).trimmed().toLower(),
                                     linhas[i].mid(doisPontos + 1).trimmed());
        }
        // Drops the header block and its four-byte CRLF CRLF, so a following request on the same
        // connection parses from its start.
        recebido->remove(0, fim + 4);
        // Recorded before answering, so every request shows in pedidos whatever path it takes.
        m_pedidos.append(pedido);
        if (m_parados.contains(pedido.alvo)) {
          // Announces 100000000 bytes but sends only the given start and keeps the socket open, so
          // the client sees a stall.
          socket->write("HTTP/1.1 200 X\r\nContent-Length: 100000000\r\n\r\n" + m_parados.value(pedido.alvo));
          return;
        }
        if (m_semFim.contains(pedido.alvo)) {
          // No Content-Length and Connection: close, so the body has no end but the closing of the
          // connection.
          socket->write("HTTP/1.1 200 X\r\nConnection: close\r\n\r\n");
          const auto enche = [socket] {
            // Keeps about 1 MiB queued, plain and encrypted together, refilling in 256 KiB blocks
            // each time encrypted bytes leave, so the body flows only as fast as the client reads.
            while (socket->bytesToWrite() + socket->encryptedBytesToWrite() < 1024 * 1024)
              socket->write(QByteArray(256 * 1024, 'z'));
          };
          connect(socket, &QSslSocket::encryptedBytesWritten, socket, enche);
          enche();
          return;
        }
        // Paths never published get 404 with the body "nada".
        const auto resposta = m_respostas.value(pedido.alvo, {404, QByteArray("nada")});
        socket->write("HTTP/1.1 " + QByteArray::number(resposta.first) + " X\r\nContent-Length: " +
                      QByteArray::number(resposta.second.size()) + "\r\nConnection: close\r\n\r\n" + resposta.second);
        // The connection is closed once the queued reply has been written.
        socket->disconnectFromHost();
      });
    }
  });
}

QString ServidorHttpsTeste::endereco() const {
  // Uses the IP rather than a host name so it matches the certificate's subject alternative name.
  return QStringLiteral("https://127.0.0.1:%1").arg(m_servidor.serverPort());
}
