// One connection to Redis on a QTcpSocket: commands pipelined, written once per turn of the
// event loop, and each reply handed to its command's callback in the order sent.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "server/RedisAddress.h"
#include "server/RedisReply.h"

class RedisLink : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const RedisReply&)>;

    explicit RedisLink(QObject* parent = nullptr);
    ~RedisLink() override;

    // Connects and selects the address's database; Opened or Closed follows.
    void Open(const RedisAddress& address);
    // Drops the connection at once; the callbacks of replies still due are never called, and
    // no Closed follows.
    void Close();
    bool IsOpen() const { return m_open; }
    // Queues one command; its reply, an error reply too, goes to `done`. False, and nothing
    // sent, while the link is not open.
    bool Send(std::vector<std::string> args, Done done = {});
    size_t Waiting() const { return m_waiting.size(); }
    // A connection that stays silent this long while it owes a reply (or is still connecting)
    // is taken as broken; 0 waits for ever.
    void SetStallMs(int ms) { m_stallMs = ms; }

signals:
    void Opened();
    // The connection could not be made, broke, or sent what is no reply; `why` is one line.
    void Closed(const QString& why);

private:
    void OnReadyRead();
    void Flush();
    void Fail(const QString& why);
    void Watch();

    RedisAddress m_address;
    QPointer<QTcpSocket> m_socket;
    RedisReplyReader m_reader;
    std::deque<Done> m_waiting;
    std::string m_out;
    bool m_flushQueued = false;
    bool m_open = false;
    int m_stallMs = 0;
    QTimer m_stall;
    // Tells the callbacks of one connection from those of the next.
    quint64 m_generation = 0;
};
