// The one watch on the connections' input: whoever has input is called, and a connection that is
// closed while others are being handled is neither called again nor mistaken for the connection
// that gets its descriptor number next.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <array>

#include "server/ReadWatch.h"

namespace {

struct Pair {
    int watched = -1;
    int peer = -1;
};

Pair MakePair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
    return {fds[0], fds[1]};
}

void Drain(int fd) {
    char buf[64];
    while (recv(fd, buf, sizeof buf, 0) > 0) {
    }
}

// Runs the event loop until `done` or a second has passed.
template <typename F>
bool RunUntil(F done) {
    const QDeadlineTimer deadline(1000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

TEST(ReadWatchTest, EveryConnectionWithInputIsCalledUntilForgotten) {
    ReadWatch watch;
    std::array<Pair, 5> pairs;
    std::array<int, 5> calls{};
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i] = MakePair();
        watch.Watch(pairs[i].watched, [&, i] {
            ++calls[i];
            Drain(pairs[i].watched);
        });
    }
    for (size_t i : {1, 3}) ASSERT_EQ(send(pairs[i].peer, "x", 1, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return calls[1] == 1 && calls[3] == 1; }));
    EXPECT_EQ(calls[0] + calls[2] + calls[4], 0);

    watch.Forget(pairs[3].watched);
    for (const Pair& p : pairs) ASSERT_EQ(send(p.peer, "x", 1, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return calls[0] == 1 && calls[2] == 1 && calls[4] == 1; }));
    EXPECT_EQ(calls[1], 2);
    EXPECT_EQ(calls[3], 1);
    for (const Pair& p : pairs) {
        close(p.watched);
        close(p.peer);
    }
}

TEST(ReadWatchTest, AConnectionClosedMidTurnIsNotCalledNorIsTheOneThatTakesItsNumber) {
    ReadWatch watch;
    Pair a = MakePair();
    Pair b = MakePair();
    Pair successor;
    int closed = -1;
    int calledA = 0, calledB = 0, calledSuccessor = 0;
    // Both have input in the same turn; whichever is called first closes the other and a new
    // connection takes the lowest free number, the closed one's.
    const auto closeOther = [&](Pair& other) {
        watch.Forget(other.watched);
        close(other.watched);
        closed = other.watched;
        successor = MakePair();
        watch.Watch(successor.watched, [&] {
            ++calledSuccessor;
            Drain(successor.watched);
        });
    };
    watch.Watch(a.watched, [&] {
        ++calledA;
        Drain(a.watched);
        if (calledB == 0) closeOther(b);
    });
    watch.Watch(b.watched, [&] {
        ++calledB;
        Drain(b.watched);
        if (calledA == 0) closeOther(a);
    });
    ASSERT_EQ(send(a.peer, "x", 1, 0), 1);
    ASSERT_EQ(send(b.peer, "x", 1, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return calledA + calledB > 0; }));
    ASSERT_EQ(successor.watched, closed);
    // A few more turns, in which nothing else may be called.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(calledA + calledB, 1);
    EXPECT_EQ(calledSuccessor, 0);
    // The successor is watched for its own input.
    ASSERT_EQ(send(successor.peer, "y", 1, 0), 1);
    EXPECT_TRUE(RunUntil([&] { return calledSuccessor == 1; }));
    for (int fd :
         {a.peer, b.peer, successor.watched, successor.peer, calledA ? a.watched : b.watched})
        close(fd);
}

}  // namespace
