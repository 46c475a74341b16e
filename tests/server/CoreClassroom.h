// The classroom's rules without a server: one core (a server alone) or several (the nodes of a
// cluster) that every change reaches in the same order, as the shared log would hand it, and a
// recording client per member that hears what its own node's effects send it. Conversations
// read as they do over TCP (Send, Expect, Sync), only they need no socket, no password check
// and no clock: timers run when a test fires them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/core/Classroom.h"

class CoreClassroom;

class CorePeer {
public:
    CorePeer(CoreClassroom& room, MemberKey key) : m_room(room), m_key(key) {}

    // A request, applied on every node; nothing once the connection is closed.
    void Send(const std::string& text);
    // The connection breaks.
    void Disconnect();

    // The first text not yet taken that is `text` (or starts with `prefix`); the texts before
    // it are taken as well.
    bool Expect(const std::string& text);
    std::optional<std::string> WaitForPrefix(const std::string& prefix);
    // Takes and returns every text not yet taken.
    std::vector<std::string> Sync(const std::string& = {});
    std::vector<std::string> Untaken() const {
        return {m_received.begin() + static_cast<long>(m_taken), m_received.end()};
    }
    const std::vector<std::string>& Received() const { return m_received; }

    const MemberKey& Key() const { return m_key; }
    std::string Name() const;
    bool Closed() const { return m_closed; }
    // Closed after the grace a told client gets (a removal, a newer login).
    bool ClosedAfterGrace() const { return m_closedAfterGrace; }
    bool Refused() const { return m_refused; }

private:
    friend class CoreClassroom;
    CoreClassroom& m_room;
    MemberKey m_key;
    std::vector<std::string> m_received;
    size_t m_taken = 0;
    bool m_closed = false;
    bool m_closedAfterGrace = false;
    bool m_refused = false;
    bool m_gone = false;
};

class CoreClassroom {
public:
    // `nodes` 0: a server alone (node 0); otherwise nodes 1 .. `nodes` of a cluster.
    explicit CoreClassroom(int nodes = 0);

    // A login let through on `node` (the first one by default); null for a guest refused.
    CorePeer* LogIn(const std::string& name, int level, int node = -1);
    CorePeer* Guest(int node = -1);
    // Logged in and in the classroom, with the entry's answers taken.
    CorePeer* InClassroom(const std::string& name, int level, int node = -1);

    // A request of `peer`, in the shell's way: a stored change is written first (here: kept in
    // `systemNotice` and `permanentBlocks`, or refused when `storeFails`).
    void Request(CorePeer& peer, const std::string& text);
    void Gone(CorePeer& peer);
    void NodeLost(int node);
    // Runs the timers started so far, each once per node that started it, in order.
    void FireTimers();

    Classroom& Node(int i) { return *m_nodes[static_cast<size_t>(i)]; }
    int Nodes() const { return static_cast<int>(m_nodes.size()); }
    int NodeNumber(int i) const { return m_nodes[static_cast<size_t>(i)]->OwnNode(); }

    std::string systemNotice;
    std::vector<std::string> permanentBlocks;
    bool storeFails = false;
    // What the shell is asked to do beside sending.
    std::vector<std::string> recordLines;  // by the node the change came from
    std::vector<RoomBoard> recordBefore;   // the board before each line
    std::vector<std::string> logs;         // of the first node
    std::vector<int> keptBoards;           // rooms whose board changed
    std::vector<std::string> notStored;    // stored changes refused, by their text

private:
    friend class CorePeer;
    // Applies `change` on every node in order; `origin` the node whose effects are recorded.
    void Everywhere(int origin, const std::function<Effects(Classroom&)>& change);
    void Carry(int node, Effects effects, bool origin);
    CorePeer* Admit(std::optional<Classroom::Account> account, int node);
    int Index(int node) const { return node < 0 ? 0 : (m_nodes.size() == 1 ? 0 : node - 1); }

    std::vector<std::unique_ptr<Classroom>> m_nodes;
    std::map<MemberKey, std::unique_ptr<CorePeer>> m_peers;
    std::int64_t m_lastNumber = 0;
    struct Started {
        int node;
        Effects::Timer timer;
    };
    std::vector<Started> m_timers;
};
