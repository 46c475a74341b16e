// TLS records through memory buffers.
#include "server/TlsChannel.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <climits>

namespace {
// Takes the oldest queued OpenSSL error and throws the rest away. The queue belongs to the thread,
// not the connection, so Pump and Send empty it before their OpenSSL calls; otherwise another
// connection's error could be reported here.
QString Reason() {
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0) return QStringLiteral("the connection broke the TLS protocol");
    const char* text = ERR_reason_error_string(e);
    return text ? QString::fromLatin1(text) : QStringLiteral("TLS error %1").arg(e);
}
}  // namespace

TlsChannel::TlsChannel(std::shared_ptr<TlsContext> context) : m_context(std::move(context)) {
    m_ssl = SSL_new(m_context->Native());
    m_in = BIO_new(BIO_s_mem());
    m_out = BIO_new(BIO_s_mem());
    // An empty input buffer is "wait for more", not the end.
    BIO_set_mem_eof_return(m_in, -1);
    BIO_set_mem_eof_return(m_out, -1);
    SSL_set_bio(m_ssl, m_in, m_out);
    SSL_set_accept_state(m_ssl);
}

// SSL_set_bio gave both buffers to m_ssl, so this frees them too; freeing them separately would be
// a double free.
TlsChannel::~TlsChannel() { SSL_free(m_ssl); }

bool TlsChannel::Received(std::string_view cipher, std::string* plain) {
    if (m_failed) return false;
    while (!cipher.empty()) {
        // BIO_write takes its length as an int, so longer input goes in pieces.
        const int chunk = static_cast<int>(std::min<size_t>(cipher.size(), INT_MAX / 2));
        if (BIO_write(m_in, cipher.data(), chunk) != chunk) {
            m_failed = true;
            m_error = QStringLiteral("out of memory");
            return false;
        }
        cipher.remove_prefix(static_cast<size_t>(chunk));
    }
    return Pump(plain);
}

// Finishes the handshake if needed, then decrypts until the input runs dry. True also covers "more
// bytes needed", possibly with nothing appended; handshake replies may then be waiting in m_out,
// so the caller should look at HasOutgoing after Received.
bool TlsChannel::Pump(std::string* plain) {
    ERR_clear_error();
    if (!m_established) {
        const int r = SSL_do_handshake(m_ssl);
        if (r != 1) {
            const int e = SSL_get_error(m_ssl, r);
            if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return true;
            m_failed = true;
            m_error = Reason();
            return false;
        }
        m_established = true;
        // m_established is already true here, so Send encrypts the held text instead of appending
        // it to m_pending again.
        if (!m_pending.empty()) {
            const std::string pending = std::move(m_pending);
            m_pending.clear();
            if (!Send(pending)) return false;
        }
    }
    char buf[16384];
    // The loop must drain everything: these bytes have already left the socket, so nothing would
    // announce a record left behind.
    while (true) {
        const int n = SSL_read(m_ssl, buf, sizeof buf);
        if (n > 0) {
            plain->append(buf, static_cast<size_t>(n));
            continue;
        }
        const int e = SSL_get_error(m_ssl, n);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return true;
        // A close_notify is an orderly end, not a failure; plaintext read before it stays in
        // `plain`.
        if (e == SSL_ERROR_ZERO_RETURN) {
            m_peerClosed = true;
            return true;
        }
        m_failed = true;
        m_error = Reason();
        return false;
    }
}

bool TlsChannel::Send(std::string_view plain) {
    if (m_failed) return false;
    if (!m_established) {
        m_pending.append(plain);
        return true;
    }
    ERR_clear_error();
    while (!plain.empty()) {
        const int chunk = static_cast<int>(std::min<size_t>(plain.size(), 1 << 20));
        // With partial writes enabled in TlsContext::Load, one call may take a single record of at
        // most 16384 bytes: 40000 bytes go as 16384, 16384 and 7232.
        const int n = SSL_write(m_ssl, plain.data(), chunk);
        if (n <= 0) {
            m_failed = true;
            m_error = Reason();
            return false;
        }
        plain.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool TlsChannel::HasOutgoing() const { return BIO_ctrl_pending(m_out) > 0; }

QByteArray TlsChannel::TakeOutgoing() {
    const size_t pending = BIO_ctrl_pending(m_out);
    if (pending == 0) return {};
    QByteArray out(static_cast<qsizetype>(pending), Qt::Uninitialized);
    const int n = BIO_read(m_out, out.data(), static_cast<int>(pending));
    out.resize(n > 0 ? n : 0);
    return out;
}

void TlsChannel::Close() {
    // One call only queues our close_notify and does not wait for the peer's. OpenSSL refuses a
    // shutdown during the handshake, and it must not be called after a fatal error.
    if (m_established && !m_failed) SSL_shutdown(m_ssl);
}
