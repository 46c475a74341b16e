// One TLS connection's records, in memory: ciphertext from the socket goes in, plaintext comes
// out; plaintext to send goes in, ciphertext comes out. The socket stays the caller's, so the
// server's batched writes carry TLS records like any other bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "server/TlsContext.h"

struct ssl_st;
struct bio_st;

class TlsChannel {
public:
    explicit TlsChannel(std::shared_ptr<TlsContext> context);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // Takes bytes read from the socket; appends what they decrypt to. False when the peer broke
    // the protocol or the handshake failed (Error() says why); the connection is then done.
    bool Received(std::string_view cipher, std::string* plain);
    // Encrypts plaintext into the outgoing records; before the handshake is done it waits.
    bool Send(std::string_view plain);
    // Records to write to the socket, made by the handshake, by Send and by Close.
    QByteArray TakeOutgoing();
    bool HasOutgoing() const;
    bool Established() const { return m_established; }
    // The peer said it is done (close_notify).
    bool PeerClosed() const { return m_peerClosed; }
    // Our own close_notify goes into the outgoing records.
    void Close();
    const QString& Error() const { return m_error; }

private:
    bool Pump(std::string* plain);

    std::shared_ptr<TlsContext> m_context;
    ssl_st* m_ssl = nullptr;
    bio_st* m_in = nullptr;   // owned by m_ssl
    bio_st* m_out = nullptr;  // owned by m_ssl
    bool m_established = false;
    bool m_peerClosed = false;
    bool m_failed = false;
    std::string m_pending;  // plaintext sent before the handshake finished
    QString m_error;
};
