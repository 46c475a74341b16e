// Leaving, warnings and removals, temporary address blocks and the server settings once
// stored; each checked against the sender's level.
#include "core/protocol/ServerMessages.h"
#include "server/core/AddressPattern.h"
#include "server/core/Classroom.h"

namespace SM = ServerMessages;
namespace FC = FromClient;

void Classroom::On(Member& s, const FC::Logout& r) {
    if (r.user != s.name) return;
    Detach({&s}, false, true);
    m_out.Close(s, false, false);
}

void Classroom::On(Member& s, const FC::Moderate& r) {
    // Only users below the sender's level.
    if (!s.level.Moderates() || !s.rooms[r.room]) return;
    const Member* found = Online(r.name);
    if (!found || found == &s || !s.level.Outranks(found->level)) return;
    Member& target = m_state.members.at(found->key);
    m_out.Log(s.name + (r.remove ? " removed " : " warned ") + r.name);
    const std::string text = r.remove ? SM::Removed(r.room, r.name) : SM::Warned(r.room, r.name);
    m_out.To(m_state.rooms[r.room].members, text);
    if (!target.rooms[r.room]) m_out.Send(target, text);
    if (!r.remove) return;
    Detach({&target}, false, true);
    // The removed client leaves by itself on the announcement; give it a moment first.
    m_out.Close(target, true, false);
}

void Classroom::On(Member& s, const FC::BlockRequest& r) {
    if (!s.level.SeesAddresses()) return;
    bool changed = true;
    switch (r.code) {
        case MessageCode::BlockedAddresses:
            changed = r.address.empty();
            break;
        case MessageCode::BlockTemporarily:
            changed = AddressPattern::Valid(r.address);
            if (changed) m_state.temporaryBlocks.insert(r.address);
            break;
        case MessageCode::LiftTemporaryBlock:
            changed = m_state.temporaryBlocks.erase(r.address) > 0;
            break;
        default:
            // A permanent one, stored already.
            break;
    }
    if (r.code != MessageCode::BlockedAddresses && changed)
        m_out.Log(s.name + " changed the blocks: [" + std::to_string(CodeNumber(r.code)) + "]" +
                  r.address);
    // The dialog changes only when the lists come back, so they always do.
    m_out.FromStore(Effects::StoredText::BlockLists, s);
}

void Classroom::On(Member& s, const FC::SetRoomOpenStates& r) {
    if (!s.level.IsAdministrator()) return;
    m_state.openMask = r.mask;
    m_out.Send(s, SM::Confirmed(318));
    const std::string open = SM::OpenRooms(r.mask);
    m_out.ByOrigin(m_onlineHere, open, open, nullptr);
}

void Classroom::On(Member& s, const FC::SetTeacherPassword&) {
    if (!s.level.IsAdministrator()) return;
    m_out.Log(s.name + " changed the teacher password");
    m_out.Send(s, SM::Confirmed(319));
}

void Classroom::On(Member& s, const FC::SetSystemMessage&) {
    if (s.level.IsAdministrator()) m_out.Send(s, SM::Confirmed(320));
}
