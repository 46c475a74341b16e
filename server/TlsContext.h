// The server's certificate and key, as one OpenSSL context that every TLS connection is made
// from: TLS 1.2 and newer only. A reload makes a new context; connections made from the old one
// keep it until they end.
#pragma once

#include <QString>
#include <memory>

struct ssl_ctx_st;

class TlsContext {
public:
    // The PEM certificate chain and private key; null with `error` set when they cannot be used.
    static std::shared_ptr<TlsContext> Load(const QString& certFile, const QString& keyFile,
                                            QString* error);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    ssl_ctx_st* Native() const { return m_ctx; }

private:
    explicit TlsContext(ssl_ctx_st* ctx) : m_ctx(ctx) {}
    ssl_ctx_st* m_ctx;
};

// The certificate and key files of one port, reloaded when asked (SIGHUP) without touching the
// connections already made.
class TlsFiles {
public:
    TlsFiles(QString certFile, QString keyFile)
        : m_cert(std::move(certFile)), m_key(std::move(keyFile)) {}
    bool Load(QString* error);
    // Keeps the context in use when the new files cannot be used.
    bool Reload(QString* error) { return Load(error); }
    std::shared_ptr<TlsContext> Current() const { return m_current; }
    bool IsSet() const { return !m_cert.isEmpty(); }

private:
    QString m_cert, m_key;
    std::shared_ptr<TlsContext> m_current;
};
