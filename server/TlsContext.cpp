// Loading the server's certificate and key.
#include "server/TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {
// Formats the oldest queued error and empties the queue, so leftovers are not blamed for a later
// failure.
QString OpenSslError() {
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0) return QStringLiteral("unknown reason");
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    return QString::fromLatin1(text);
}
}  // namespace

// Each step runs only if the one before it succeeded, and the first failure sets `error`. Until
// the TlsContext is built, this function owns ctx and must free it on failure.
std::shared_ptr<TlsContext> TlsContext::Load(const QString& certFile, const QString& keyFile,
                                             QString* error) {
    ERR_clear_error();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        *error = OpenSslError();
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // No tickets to keep a key for, no renegotiation to be asked for.
    SSL_CTX_set_options(ctx, SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION |
                                 SSL_OP_CIPHER_SERVER_PREFERENCE);
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
    // Partial writes let SSL_write return after each record, and TlsChannel::Send advances by what
    // it returns. Releasing buffers saves memory on idle connections.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_RELEASE_BUFFERS);
    const QByteArray cert = certFile.toLocal8Bit();
    const QByteArray key = keyFile.toLocal8Bit();
    if (SSL_CTX_use_certificate_chain_file(ctx, cert.constData()) != 1) {
        *error = QStringLiteral("cannot use the certificate %1: %2").arg(certFile, OpenSslError());
    } else if (SSL_CTX_use_PrivateKey_file(ctx, key.constData(), SSL_FILETYPE_PEM) != 1) {
        *error = QStringLiteral("cannot use the key %1: %2").arg(keyFile, OpenSslError());
    } else if (SSL_CTX_check_private_key(ctx) != 1) {
        *error = QStringLiteral("the key %1 does not belong to the certificate %2")
                     .arg(keyFile, certFile);
    } else {
        // The constructor is private, so std::make_shared could not call it. From here the
        // TlsContext frees ctx.
        return std::shared_ptr<TlsContext>(new TlsContext(ctx));
    }
    // Reached by the three failing branches, with `error` already set.
    SSL_CTX_free(ctx);
    return nullptr;
}

TlsContext::~TlsContext() { SSL_CTX_free(m_ctx); }

bool TlsFiles::Load(QString* error) {
    auto loaded = TlsContext::Load(m_cert, m_key, error);
    if (!loaded) return false;
    // Replaced only after a complete load, so a failure leaves the previous context current.
    // Channels hold their own shared_ptr, which keeps a replaced context alive.
    m_current = std::move(loaded);
    return true;
}
