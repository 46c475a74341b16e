// The cores, their changes in order, and the recording clients.
#include "CoreClassroom.h"

#include <algorithm>

#include "core/protocol/Frame.h"
#include "core/protocol/ServerMessages.h"
#include "server/core/AddressPattern.h"

namespace SM = ServerMessages;

// A peer that was closed or has left sends nothing. Otherwise the request is carried out on the
// nodes before this returns, so the answers are already in m_received.
void CorePeer::Send(const std::string& text) {
    if (!m_closed && !m_gone) m_room.Request(*this, text);
}

void CorePeer::Disconnect() { m_room.Gone(*this); }

std::string CorePeer::Name() const {
    for (int i = 0; i < m_room.Nodes(); ++i)
        if (const Member* m = m_room.Node(i).Find(m_key)) return m->name;
    return {};
}

// The text found is used up even when it only begins with what was expected. If [316]Bobby comes
// before [316]Bob, expecting [316]Bob takes the first and fails.
bool CorePeer::Expect(const std::string& text) {
    return WaitForPrefix(text).value_or(std::string()) == text;
}

// Nothing is waited for, as all answers have already arrived. Texts passed over on the way count
// as taken, and when none matches all of them do, so expectations must follow the order of
// arrival.
std::optional<std::string> CorePeer::WaitForPrefix(const std::string& prefix) {
    for (size_t i = m_taken; i < m_received.size(); ++i) {
        if (m_received[i].rfind(prefix, 0) != 0) continue;
        m_taken = i + 1;
        return m_received[i];
    }
    m_taken = m_received.size();
    return std::nullopt;
}

std::vector<std::string> CorePeer::Sync(const std::string&) {
    std::vector<std::string> taken = Untaken();
    m_taken = m_received.size();
    return taken;
}

// With 0 there is one classroom numbered 0, a server without others. Otherwise the classrooms are
// numbered from 1, while Node() takes an index from 0.
CoreClassroom::CoreClassroom(int nodes) {
    if (nodes == 0) {
        m_nodes.push_back(std::make_unique<Classroom>(0));
        return;
    }
    for (int n = 1; n <= nodes; ++n) m_nodes.push_back(std::make_unique<Classroom>(n));
}

CorePeer* CoreClassroom::LogIn(const std::string& name, int level, int node) {
    return Admit(Classroom::Account{name, level}, node);
}

CorePeer* CoreClassroom::Guest(int node) { return Admit(std::nullopt, node); }

// The login must be one the rules accept, as the peer is used without a check.
CorePeer* CoreClassroom::InClassroom(const std::string& name, int level, int node) {
    CorePeer* p = LogIn(name, level, node);
    p->Send("[209]0");
    p->Sync();
    return p;
}

CorePeer* CoreClassroom::Admit(std::optional<Classroom::Account> account, int node) {
    const int index = Index(node);
    const MemberKey key{m_nodes[static_cast<size_t>(index)]->OwnNode(), ++m_lastNumber};
    auto& peer = m_peers[key];
    // The peer has to be in the map before the nodes admit it, because Carry looks it up there to
    // deliver the texts of the login. A refused one is taken out again and the caller gets null.
    // Numbers are not reused, so keys stay unique across nodes.
    peer = std::make_unique<CorePeer>(*this, key);
    bool refused = false;
    Everywhere(index, [&](Classroom& c) { return c.Admit(key, "10.0.0.1", account, &refused); });
    if (refused) {
        m_peers.erase(key);
        return nullptr;
    }
    return m_peers.at(key).get();
}

void CoreClassroom::Request(CorePeer& peer, const std::string& text) {
    const auto m = ProtocolMessage::Recognise(text);
    if (!m) return;
    const auto request = FromClient::Decode(*m);
    if (!request) return;
    const int origin = Index(peer.Key().node == 0 ? -1 : peer.Key().node);
    if (!FromClient::IsStored(m->Code())) {
        Everywhere(origin, [&](Classroom& c) { return c.Apply(peer.Key(), *request); });
        return;
    }
    // Requests that change the store are checked on the sender's node first, then stored once, and
    // only then applied on every node. Nothing goes round if the sender may not store or the store
    // fails.
    const Member* who = Node(origin).Find(peer.Key());
    if (!who || !who->online || !Classroom::MayStore(who->level, m->Code())) return;
    if (const auto* block = std::get_if<FromClient::BlockRequest>(&*request)) {
        auto& list = permanentBlocks;
        const auto at = std::find(list.begin(), list.end(), block->address);
        const bool add = block->code == MessageCode::BlockPermanently;
        // Adding needs a valid pattern and counts as a change even if it is already listed;
        // removing needs an entry that is there, which makes the erase below valid. Without a
        // change only the sender is answered, with the lists as they are.
        const bool changed =
            !storeFails && (add ? AddressPattern::Valid(block->address) : at != list.end());
        if (!changed) {
            if (storeFails) notStored.push_back(text);
            peer.m_received.push_back(SM::BlockLists(Node(origin).TemporaryBlocks(), list));
            return;
        }
        if (add && at == list.end()) list.push_back(block->address);
        if (!add) list.erase(at);
        std::sort(list.begin(), list.end());
    } else if (storeFails) {
        notStored.push_back(text);
        return;
    } else if (const auto* notice = std::get_if<FromClient::SetSystemMessage>(&*request)) {
        systemNotice = notice->text;
    }
    Everywhere(origin, [&](Classroom& c) { return c.Apply(peer.Key(), *request, true); });
}

void CoreClassroom::Gone(CorePeer& peer) {
    // Marked before the nodes apply it, so the leaver is sent nothing about its own departure.
    peer.m_gone = true;
    const MemberKey key = peer.Key();
    Everywhere(Index(key.node == 0 ? -1 : key.node), [&](Classroom& c) { return c.Gone(key); });
}

void CoreClassroom::NodeLost(int node) {
    for (auto& [key, peer] : m_peers)
        if (key.node == node) peer->m_gone = true;
    Everywhere(0, [&](Classroom& c) { return c.NodeLost(node); });
}

void CoreClassroom::FireTimers() {
    // The list is emptied first because firing can start new timers, which then wait for the next
    // call. Each node starts its own, so with two nodes one roll call gives two timers, and each
    // is fired on both nodes.
    const std::vector<Started> started = std::move(m_timers);
    m_timers.clear();
    for (const Started& s : started) {
        const Effects::Timer& t = s.timer;
        Everywhere(s.node, [&](Classroom& c) {
            return t.kind == Effects::TimerKind::RollCall
                       ? c.RollCallTimeUp(t.serial)
                       : c.AbsenceTimeUp(t.name, t.level, t.serial, t.id);
        });
    }
}

// Each node applies the change once, and its effects are carried out before the next node's turn.
// The origin is the one node whose record lines and kept boards count.
void CoreClassroom::Everywhere(int origin, const std::function<Effects(Classroom&)>& change) {
    for (size_t i = 0; i < m_nodes.size(); ++i)
        Carry(static_cast<int>(i), change(*m_nodes[i]), static_cast<int>(i) == origin);
}

void CoreClassroom::Carry(int node, Effects effects, bool origin) {
    const auto peer = [this](const MemberKey& key) -> CorePeer* {
        const auto it = m_peers.find(key);
        return it == m_peers.end() || it->second->m_gone ? nullptr : it->second.get();
    };
    for (Effects::Effect& effect : effects.list) {
        if (auto* t = std::get_if<Effects::Text>(&effect)) {
            // Whether the member belongs to this node is not checked here. If two nodes addressed
            // the same member, the text would arrive twice and a test could see it.
            for (const MemberKey& key : t->to) {
                CorePeer* p = peer(key);
                if (!p) continue;
                if (!t->framed) {
                    p->m_received.push_back(t->text);
                    continue;
                }
                // A framed text can hold several messages; they are split so that tests see each
                // one as a client would.
                FrameReader frames;
                frames.Append(t->text);
                while (auto text = frames.Next()) p->m_received.push_back(*text);
            }
        } else if (auto* line = std::get_if<Effects::RecordLine>(&effect)) {
            if (!origin) continue;
            recordLines.push_back(line->text);
            // Without a board given from before the change, the board of room 0 is read now, after
            // it.
            recordBefore.push_back(line->before ? *line->before : Node(node).Board(0));
        } else if (auto* timer = std::get_if<Effects::Timer>(&effect)) {
            m_timers.push_back({node, *timer});
        } else if (auto* read = std::get_if<Effects::FromStore>(&effect)) {
            CorePeer* p = peer(read->to);
            if (!p) continue;
            if (read->what == Effects::StoredText::BlockLists)
                p->m_received.push_back(
                    SM::BlockLists(Node(node).TemporaryBlocks(), permanentBlocks));
            else if (!systemNotice.empty())
                p->m_received.push_back(SM::Notice(systemNotice));
        } else if (auto* close = std::get_if<Effects::Close>(&effect)) {
            CorePeer* p = peer(close->who);
            if (!p) continue;
            p->m_closed = true;
            p->m_closedAfterGrace = close->afterGrace;
            // A later close does not undo a refusal, while the grace flag follows the latest
            // close.
            p->m_refused = p->m_refused || close->refused;
        } else if (auto* log = std::get_if<Effects::LogLine>(&effect)) {
            // Log lines are taken from the first node whatever the origin, so each is kept once.
            if (node == 0) logs.push_back(log->text);
        } else if (auto* listing = std::get_if<Effects::Listing>(&effect)) {
            CorePeer* p = peer(listing->to);
            if (!p) continue;
            // The listing names only a room and a count, so it is filled in from the node's
            // present members, at most as many as there are. The second form of a presence is the
            // one with origins.
            const auto& members = Node(node).State().rooms[listing->room].members;
            for (size_t i = 0; i < listing->count && i < members.size(); ++i)
                p->m_received.push_back(RoomCodeText(211, listing->room) +
                                        members[i]->presence[listing->withOrigins ? 1 : 0]);
        } else if (auto* keep = std::get_if<Effects::KeepBoard>(&effect)) {
            if (origin) keptBoards.push_back(keep->room);
        }
    }
}
