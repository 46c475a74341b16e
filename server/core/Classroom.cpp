// The classroom: logins, members leaving, lost nodes, the request dispatch and the effects.
#include "server/core/Classroom.h"

#include <algorithm>

#include "core/protocol/Frame.h"
#include "core/protocol/ServerMessages.h"
#include "server/core/AddressPattern.h"

namespace SM = ServerMessages;

// Keeps the membership side of the classroom: logins, requests, lost connections and what each of
// them sends. Admit, Apply, Gone and NodeLost change m_state, queue their effects in m_out and
// hand them over with m_out.Take() at the end. The name table, m_onlineHere and the room lists
// hold pointers into m_state.members, so an online member has to pass through Detach before its
// entry is erased. Logging out only marks a member offline; the entry itself stays until Gone or
// NodeLost removes it.
const Member* Classroom::Find(const MemberKey& key) const {
    const auto it = m_state.members.find(key);
    return it == m_state.members.end() ? nullptr : &it->second;
}

const Member* Classroom::Online(const std::string& name) const {
    const auto it = m_online.find(name);
    return it == m_online.end() ? nullptr : it->second;
}

bool Classroom::TemporarilyBlocked(const std::string& address) const {
    // A linear scan, because the entries are patterns to be matched and not exact addresses to be
    // looked up.
    return std::any_of(m_state.temporaryBlocks.begin(), m_state.temporaryBlocks.end(),
                       [&](const std::string& p) { return AddressPattern::Matches(p, address); });
}

std::vector<std::string> Classroom::TemporaryBlocks() const {
    return {m_state.temporaryBlocks.begin(), m_state.temporaryBlocks.end()};
}

std::vector<MemberKey> Classroom::Staff() const {
    std::vector<MemberKey> staff;
    // Reads the member list of room 0, so a teacher who is online but only in another room is not
    // included.
    for (const Member* m : m_state.rooms[0].members)
        if (m->level.Moderates()) staff.push_back(m->key);
    return staff;
}

bool Classroom::MayStore(UserLevel level, MessageCode code) {
    if (code == MessageCode::BlockPermanently || code == MessageCode::LiftPermanentBlock)
        return level.SeesAddresses();
    return level.IsAdministrator();
}

std::string Classroom::NextGuestName() const {
    // Every number below the hint is taken, so a crowd of guests is named without a search.
    int n = m_state.guestHint;
    while (m_state.guestNumbers.count(n) || m_online.count("Guest" + std::to_string(n))) ++n;
    return "Guest" + std::to_string(n);
}

Effects Classroom::Admit(const MemberKey& key, std::string address,
                         const std::optional<Account>& account, bool* refused) {
    if (refused) *refused = false;
    std::string name;
    int guestNumber = 0;
    if (!account) {
        if (m_state.lesson.active) {
            if (refused) *refused = true;
            return {};
        }
        name = NextGuestName();
        // Takes the digits after the five letters of "Guest". For an account guestNumber stays 0,
        // which Detach reads as no number to give back.
        guestNumber = std::stoi(name.substr(5));
        m_state.guestNumbers.insert(guestNumber);
        while (m_state.guestNumbers.count(m_state.guestHint)) ++m_state.guestHint;
    } else {
        name = account->name;
        if (const Member* older = Online(name)) {
            // The newer login wins; the older client is told and leaves by itself.
            Member& old = m_state.members.at(older->key);
            m_out.Send(old, SM::LoggedInElsewhere());
            // Must run before m_online gets the new entry, because Detach erases by name and would
            // otherwise remove the new login. The rooms hear that the older session left, but no
            // UserLeft goes out, as the same name is online again at once.
            Detach({&old}, false, false);
            m_out.Close(old, true, true);
        }
    }
    const int level = account ? account->level : 0;
    Member& s = m_state.members[key];
    // Blank fields first, so that an entry already under this key passes on no room flags or guest
    // number.
    s = Member();
    s.key = key;
    s.name = name;
    s.level = UserLevel::FromDigit(level);
    s.guestNumber = guestNumber;
    s.address = std::move(address);
    // Both presence texts are built once per login and stored without their leading RoomCodeText
    // part. Slot 0 has "-" where slot 1 has the address.
    const size_t head = RoomCodeText(211, 0).size();
    s.presence[0] = SM::PresentInRoom(0, name, level, "-").substr(head);
    s.presence[1] = SM::PresentInRoom(0, name, level, s.address).substr(head);
    s.online = true;
    // The pointer stays valid while other members come and go, because a std::map does not move
    // its entries.
    m_online[name] = &s;
    if (m_out.Here(s)) m_onlineHere.push_back(&s);
    m_out.Log("login " + name + " (level " + std::to_string(level) + ") from " + s.address);
    const std::string origin(s.OriginFor(s));
    m_out.Send(
        s, guestNumber ? SM::LoggedInAs(name, level, origin) : SM::UserOnline(name, level, origin));
    m_out.Send(s, SM::OpenRooms(m_state.openMask));
    m_out.ByOrigin(m_onlineHere, SM::UserOnline(name, level, "-"),
                   SM::UserOnline(name, level, s.address), &s);
    return m_out.Take();
}

Effects Classroom::Apply(const MemberKey& who, const FromClient::Request& request, bool stored) {
    const auto it = m_state.members.find(who);
    if (it == m_state.members.end()) return {};
    Member& s = it->second;
    // A request that the sender's removal overtook is not heard; a change already stored takes
    // effect all the same, so that memory follows the database.
    if (!s.online && !stored) return {};
    // Answers by type alone. A new kind of request that is stored first has to be added to this
    // list, or Apply drops it when called with stored set.
    const bool storedCode = std::visit(
        [](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            return std::is_same_v<R, FromClient::SetRoomOpenStates> ||
                   std::is_same_v<R, FromClient::SetTeacherPassword> ||
                   std::is_same_v<R, FromClient::SetSystemMessage>;
        },
        request);
    const auto* block = std::get_if<FromClient::BlockRequest>(&request);
    // One block request type carries several codes, so here the code decides and not the type.
    const bool storedBlock = block && FromClient::IsStored(block->code);
    // Stored changes only once stored, the others never as such.
    if (stored != (storedCode || storedBlock)) return {};
    // Picks the On overload for the request's type; types without a handler of their own fall to
    // the empty template in the class.
    std::visit([&](const auto& r) { On(s, r); }, request);
    return m_out.Take();
}

Effects Classroom::Gone(const MemberKey& key) {
    const auto it = m_state.members.find(key);
    if (it == m_state.members.end()) return {};
    // After a logout, a removal or a newer login the member is offline already, and only the entry
    // is left to erase.
    if (it->second.online) Detach({&it->second}, true, false);
    m_state.members.erase(it);
    return m_out.Take();
}

Effects Classroom::NodeLost(int node, size_t* dropped) {
    std::vector<Member*> members;
    // In the order of their keys, so that every node numbers the absences alike.
    for (auto it = m_state.members.lower_bound({node, 0});
         it != m_state.members.end() && it->first.node == node; ++it)
        members.push_back(&it->second);
    // Counts every entry of the node, also members already offline, whom Detach skips.
    if (dropped) *dropped = members.size();
    Detach(members, true, false);
    // This node's own wait for their connections' ends, which the shell closes.
    if (node != m_out.OwnNode())
        for (Member* m : members) {
            // Copied first, because erase destroys the member that holds the key.
            const MemberKey key = m->key;
            m_state.members.erase(key);
        }
    return m_out.Take();
}

void Classroom::Detach(const std::vector<Member*>& members, bool dropped, bool announceLeave) {
    std::vector<Member*> gone;
    gone.reserve(members.size());
    for (Member* s : members) {
        if (!s->online) continue;
        m_out.Log(std::string(dropped ? "dropped " : "logout ") + s->name);
        gone.push_back(s);
    }
    for (int room = 0; room < ClassroomState::kRooms; ++room) {
        // What the room hears of them, in their order, goes to each member as one piece: a
        // node lost takes thousands out at once.
        std::string heard;
        std::vector<Member*> left;
        for (Member* s : gone) {
            if (!s->rooms[room]) continue;
            // Clearing the flags first lets a single sweep below take all leavers out of the list,
            // instead of one search for each.
            s->rooms[room] = false;
            left.push_back(s);
            // A dropped member yields two frames. If A and B drop out of a room with C, C gets one
            // piece of four: A dropped, A left, B dropped, B left.
            if (dropped) heard += EncodeFrame(SM::ConnectionDropped(s->name, s->level.Digit()));
            heard += EncodeFrame(SM::LeftRoom(room, s->name, s->level.Digit()));
        }
        if (left.empty()) continue;
        auto& inRoom = m_state.rooms[room].members;
        std::erase_if(inRoom, [room](const Member* m) { return !m->rooms[room]; });
        if (room == 0)
            for (Member* s : left) Absent(*s);
        m_out.FramesTo(inRoom, std::move(heard));
    }
    for (Member* s : gone) {
        m_online.erase(s->name);
        if (s->guestNumber) {
            m_state.guestNumbers.erase(s->guestNumber);
            // Lowers the hint so that the freed number is found again: with the hint at 5, guest 2
            // leaving sets it to 2, and the next guest is Guest2.
            m_state.guestHint = std::min(m_state.guestHint, s->guestNumber);
        }
        if (announceLeave) {
            const std::string left = SM::UserLeft(s->name);
            m_out.ByOrigin(m_onlineHere, left, left, s);
        }
        s->online = false;
    }
    // Depends on the online flags cleared in the loop above, so it has to come after it.
    if (!gone.empty()) std::erase_if(m_onlineHere, [](const Member* m) { return !m->online; });
}

bool Classroom::Restore(std::string_view bytes) {
    ClassroomState state;
    // Decodes into a local state, so refused bytes leave the current classroom untouched.
    if (!ClassroomState::Decode(bytes, m_out.OwnNode(), &state)) return false;
    // Moving the map keeps its entries where they are, so the room lists' pointers into it remain
    // valid.
    m_state = std::move(state);
    m_online.clear();
    // Stays empty afterwards, because Decode refuses members of this node. m_online is rebuilt, as
    // its old pointers led into the replaced state.
    m_onlineHere.clear();
    for (auto& [key, m] : m_state.members)
        if (m.online) m_online[m.name] = &m;
    return true;
}
