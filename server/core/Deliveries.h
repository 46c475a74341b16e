// The effects of one change of the classroom, built up while its rules run: texts to members
// (only this node's are sent anything), record lines, timers, reads of the store, closed
// connections and log lines, in the order the rules ask for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/core/Effects.h"
#include "server/core/Member.h"

class Deliveries {
public:
    explicit Deliveries(int ownNode) : m_ownNode(ownNode) {}

    void SetOwnNode(int node) { m_ownNode = node; }
    int OwnNode() const { return m_ownNode; }
    bool Here(const Member& m) const { return m.key.node == m_ownNode; }

    void Send(const Member& to, std::string text);
    void SendListing(const Member& to, int room, size_t count);
    void FramesTo(const std::vector<Member*>& members, std::string frames);
    void To(const std::vector<Member*>& members, std::string text);
    // To those of `members` who see addresses `withOrigin`, to the others `plain`.
    void ByOrigin(const std::vector<Member*>& members, std::string plain, std::string withOrigin,
                  const Member* except = nullptr);
    void Record(std::string text, std::optional<RoomBoard> before = std::nullopt);
    void StartTimer(Effects::Timer timer);
    void FromStore(Effects::StoredText what, const Member& to);
    void Close(const Member& who, bool afterGrace, bool refused);
    void Log(std::string text);
    void KeepBoard(int room);

    // What was built since the last call.
    Effects Take();

private:
    int m_ownNode;
    Effects m_out;
};
