// Writing a turn's output to many sockets: batched or one send() each, every socket gets its own
// bytes, and the answers (taken, partly taken, nothing taken, broken) are the same either way.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "server/SocketWrites.h"

namespace {

// Runs WriteEach over real Unix socket pairs, once for each way of writing listed at the end. Pair
// sets up a connection whose peer has room, has its buffer already filled, or is closed, and
// returns the end to write to. The tests gather SocketWrite entries that point into strings they
// own, call WriteEach, then compare each entry's sent with what ReadAll drains from the peer.
// Peers are recorded in the order of the Pair calls, which is how a write is matched to its
// reader.
enum class Peer { Reads, Full, Gone };

struct Case {
    const char* name;
    WriteVia via;
    // Makes GoogleTest print the case's name instead of its raw bytes.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class SocketWritesTest : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        for (int fd : m_fds)
            if (fd >= 0) close(fd);
    }
    // A connected pair: the end to write to, and its peer as `peer` says.
    int Pair(Peer peer) {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
        m_fds.push_back(fds[0]);
        m_peers.push_back(fds[1]);
        // Pushed last, so that m_fds.back() is the peer when the Gone branch marks it as closed;
        // TearDown skips the -1 and does not close that number twice.
        m_fds.push_back(fds[1]);
        if (peer == Peer::Full) {
            const std::string fill(64 * 1024, 'f');
            // The socket does not block, so send fails once the buffer is full and the loop ends.
            while (send(fds[0], fill.data(), fill.size(), MSG_DONTWAIT) > 0) {
            }
        }
        if (peer == Peer::Gone) {
            close(fds[1]);
            m_fds.back() = -1;
        }
        return fds[0];
    }
    // Stops when nothing more is waiting or the other end has closed, so it returns only what has
    // already arrived.
    std::string ReadAll(int fd) {
        std::string got;
        char buf[65536];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) got.append(buf, n);
        return got;
    }
    std::vector<int> m_fds;
    // Not owned: the same descriptors are closed through m_fds.
    std::vector<int> m_peers;
};

TEST_P(SocketWritesTest, EachSocketGetsItsOwnBytesAndTheAnswerSaysHowMany) {
    // Enough writes for a batch, with the troubles a crowd has among them.
    std::vector<std::string> texts;
    std::vector<SocketWrite> writes;
    std::vector<Peer> peers;
    for (int i = 0; i < 40; ++i) {
        const Peer peer = i == 7 ? Peer::Full : i == 20 ? Peer::Gone : Peer::Reads;
        peers.push_back(peer);
        // Every text differs in content and nearly all in length, so bytes or counts given to the
        // wrong socket show up. For i = 5 it is 7 + 1 + 5 = 13 bytes.
        texts.push_back("[202]00" + std::to_string(i) + std::string(static_cast<size_t>(i), 'x'));
    }
    // One text bigger than any socket takes at once.
    texts[30] = std::string(4 * 1024 * 1024, 'b');
    // The texts must be complete by now: growing the vector or replacing a string later could
    // leave the stored pointers dangling.
    for (size_t i = 0; i < texts.size(); ++i)
        writes.push_back(
            {Pair(peers[i]), texts[i].data(), static_cast<qsizetype>(texts[i].size())});
    // An invalid descriptor has to yield -1 for its own entry without disturbing the others.
    writes.push_back({-1, "lost", 4});

    WriteEach(writes, GetParam().via);

    for (size_t i = 0; i < texts.size(); ++i) {
        const int peer = m_peers[i];
        if (peers[i] == Peer::Gone) {
            EXPECT_EQ(writes[i].sent, -1) << i;
        } else if (peers[i] == Peer::Full) {
            // A full socket is not an error: 0 means nothing was taken, while -1 means broken.
            EXPECT_EQ(writes[i].sent, 0) << i;
        } else if (i == 30) {
            EXPECT_GT(writes[i].sent, 0);
            EXPECT_LT(writes[i].sent, writes[i].size);
            // What arrived must be exactly the first sent bytes, so a caller can go on from that
            // offset.
            EXPECT_EQ(ReadAll(peer), texts[i].substr(0, static_cast<size_t>(writes[i].sent)));
        } else {
            EXPECT_EQ(writes[i].sent, writes[i].size) << i;
            EXPECT_EQ(ReadAll(peer), texts[i]) << i;
        }
    }
    EXPECT_EQ(writes.back().sent, -1);
}

TEST_P(SocketWritesTest, WritesToOneSocketArriveInTheirOrder) {
    const int fd = Pair(Peer::Reads);
    std::vector<std::string> texts;
    for (int i = 0; i < 50; ++i) texts.push_back(std::to_string(i) + ";");
    std::vector<SocketWrite> writes;
    std::string all;
    for (const std::string& t : texts) {
        writes.push_back({fd, t.data(), static_cast<qsizetype>(t.size())});
        all += t;
    }
    WriteEach(writes, GetParam().via);
    // The 50 texts come to 10 × 2 + 40 × 3 = 140 bytes, little enough for the socket to take them
    // all.
    for (const SocketWrite& w : writes) EXPECT_EQ(w.sent, w.size);
    EXPECT_EQ(ReadAll(m_peers[0]), all);
}

// The last argument names the runs Batched and OneSendEach instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Ways, SocketWritesTest,
                         ::testing::Values(Case{"Batched", WriteVia::Best},
                                           Case{"OneSendEach", WriteVia::Send}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
