// Warnings and removals, address blocks, server settings and course-record downloads; each
// checked against the sender's level.
#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "platform/io/GbkCodec.h"
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"

namespace SM = ServerMessages;

// The size check comes before t[7] is read, so a short text cannot be indexed past its end. The
// name is accepted only when its closing brace is the last character: in [308]05{ab} the brace
// sits at index 10 and the size is 11, so 10 + 1 matches, while any trailing text makes the
// request vanish without an answer.
void ClassroomServer::Moderate(ClientSession* s, const ProtocolMessage& m) {
    // [307]NN{name} removes, [308]NN{name} warns; only users below the sender's level.
    const std::string& t = m.Text();
    const auto room = m.Room();
    if (s->m_level < 4 || !room || !s->m_rooms[*room] || t.size() < 8 || t[7] != '{') return;
    const auto name = m.Brace();
    if (!name || name->empty() || t.size() != FindDelimiter(t, '}') + 1) return;
    ClientSession* target = Online(*name);
    // The comparison is strict, so equals cannot act on each other: a level 4 sender reaches
    // levels 0 to 3, but neither another 4 nor a 5. The sender is also excluded by identity.
    if (!target || target == s || target->m_level >= s->m_level) return;
    const bool remove = m.Code() == MessageCode::RemoveUser;
    qInfo("%s %s %s", qPrintable(GbkCodec::Decode(s->m_name)), remove ? "removed" : "warned",
          qPrintable(GbkCodec::Decode(*name)));
    const std::string text = remove ? SM::Removed(*room, *name) : SM::Warned(*room, *name);
    ToRoom(*room, text);
    // The target may be online without being in this room, and the room's announcement would then
    // miss it. It gets a copy of its own only in that case, so nobody is told twice.
    if (!target->m_rooms[*room]) target->Send(text);
    if (!remove) return;
    Detach(target, false, true);
    // The removed client leaves by itself on the announcement; give it a moment first.
    CloseAfterGrace(target);
}

// In a cluster a permanent change passes through here twice. The first pass writes the store and
// stops at Deferred; the second, with m_applyingStored set, skips the store and goes on to the log
// line. Only the sender's own node sends the lists back.
void ClassroomServer::BlockRequest(ClientSession* s, const ProtocolMessage& m) {
    if (s->m_level < 4) return;
    const std::string address = m.TailAfterCode();
    // Starts true so that the applying pass, which breaks out before touching the store, still
    // counts as a change and is logged.
    bool changed = true;
    bool failed = false;
    switch (m.Code()) {
        case MessageCode::BlockedAddresses:
            changed = address.empty();
            break;
        case MessageCode::BlockTemporarily:
            changed = m_blocks->AddTemporary(address);
            break;
        case MessageCode::LiftTemporaryBlock:
            changed = m_blocks->RemoveTemporary(address);
            break;
        case MessageCode::BlockPermanently:
            if (m_applyingStored) break;
            changed = AddressBlocks::ValidPattern(address) && m_blocks->AddPermanent(address);
            // An invalid pattern is not a storage failure: the sender just gets the unchanged
            // lists. Only a valid pattern that could not be added is reported.
            failed = AddressBlocks::ValidPattern(address) && !changed;
            break;
        case MessageCode::LiftPermanentBlock:
            if (m_applyingStored) break;
            changed = m_blocks->RemovePermanent(address);
            // A removal that changes nothing may simply have found no such entry, so the store's
            // error text decides whether it counts as a failure.
            failed = !changed && !m_store.LastError().isEmpty();
            break;
        default:
            return;
    }
    const bool stored =
        m.Code() == MessageCode::BlockPermanently || m.Code() == MessageCode::LiftPermanentBlock;
    if (stored && changed && !m_applyingStored && Deferred(s, m)) return;
    // The lists that go back show what is stored, so they confirm nothing that failed.
    if (failed) NotStored(s, m.Code());
    if (m.Code() != MessageCode::BlockedAddresses && changed)
        qInfo("%s changed the blocks: [%d]%s", qPrintable(GbkCodec::Decode(s->m_name)),
              CodeNumber(m.Code()), address.c_str());
    // The dialog changes only when the lists come back, so they always do.
    if (!s->IsRemote()) s->Send(SM::BlockLists(m_blocks->Temporary(), m_blocks->Permanent()));
}

// True means the request now waits in the shared log and the caller must return without confirming
// anything. False means the server is alone and the caller goes on to apply it at once. The whole
// text is appended so that it can be read again on its turn.
bool ClassroomServer::Deferred(ClientSession* s, const ProtocolMessage& m) {
    if (!Clustered()) return false;
    AppendFor(s, ClusterEntry::Kind::Stored, m.Text());
    return true;
}

void ClassroomServer::NotStored(ClientSession* s, MessageCode code) {
    qWarning("cannot store the change [%d] of %s: %s", CodeNumber(code),
             qPrintable(GbkCodec::Decode(s->m_name)), qPrintable(m_store.LastError()));
    const QString what = code == MessageCode::SetRoomOpenStates ? QStringLiteral("研讨室开放状态")
                         : code == MessageCode::SetTeacherPassword ? QStringLiteral("五子教师密码")
                         : code == MessageCode::SetSystemMessage ? QStringLiteral("系统消息")
                                                                 : QStringLiteral("IP封锁");
    s->Send(SM::Notice(GbkCodec::Encode(what + QStringLiteral("未能保存，更改没有生效。"))
                           .value_or(std::string())));
}

// Each stored setting keeps one order: write the store, hand the change to the log if clustered,
// and only then change memory and confirm. A failed write returns before anything is appended or
// announced.
void ClassroomServer::Administer(ClientSession* s, const ProtocolMessage& m) {
    if (s->m_level != 5) return;
    const std::string value = m.TailAfterCode();
    switch (m.Code()) {
        case MessageCode::RefreshUserDatabase:
            if (!value.empty() || s->IsRemote()) return;
            s->Send(SM::AccountsReloaded(m_store.Count(), 0));
            return;
        case MessageCode::SetRoomOpenStates: {
            // One to five digits keep the number at 99999 or less, so the conversion cannot
            // overflow an int.
            if (value.empty() || value.size() > 5 ||
                !std::all_of(value.begin(), value.end(),
                             [](char c) { return c >= '0' && c <= '9'; }))
                return;
            // Bit 0 is forced on and bits above 10 are dropped, so room 0 stays open whatever is
            // sent: 6 becomes 7, and 4096 becomes 4097 and then 1.
            const int mask = (TextToInt(value) | 1) & 2047;
            if (!m_applyingStored) {
                if (!m_store.SetOpenMask(mask)) return NotStored(s, m.Code());
                if (Deferred(s, m)) return;
            }
            m_openMask = mask;
            s->Send(SM::Confirmed(318));
            ToEveryone(SM::OpenRooms(m_openMask));
            return;
        }
        case MessageCode::SetTeacherPassword:
            if (value.empty()) return;
            if (!m_applyingStored) {
                if (!m_store.SetTeacherPassword(value)) return NotStored(s, m.Code());
                if (Deferred(s, m)) return;
            }
            qInfo("%s changed the teacher password", qPrintable(GbkCodec::Decode(s->m_name)));
            s->Send(SM::Confirmed(319));
            return;
        case MessageCode::SetSystemMessage:
            // Unlike the password above, an empty value is accepted and stored.
            if (!m_applyingStored) {
                if (!m_store.SetSystemMessage(value)) return NotStored(s, m.Code());
                if (Deferred(s, m)) return;
            }
            s->Send(SM::Confirmed(320));
            return;
        default:
            return;
    }
}

// Lines still waiting in m_pendingRecord mean a download is under way, and a second request is
// then ignored without an answer. The line count is sent before the first line, and an empty
// record ends with a count of 0.
void ClassroomServer::SendRecord(ClientSession* s, const ProtocolMessage& m) {
    if (s->m_level != 5 || s->IsRemote() || !s->m_pendingRecord.empty()) return;
    const std::string name = m.TailAfterCode();
    const auto lines = m_record->ReadLines(name);
    if (!lines) {
        s->Send(SM::RecordNotFound());
        return;
    }
    s->Send(SM::RecordLineCount(static_cast<int>(lines->size())));
    s->m_pendingRecord.assign(lines->begin(), lines->end());
    PumpRecord(s);
}

void ClassroomServer::PumpRecord(ClientSession* s) {
    // A long record goes out as the socket takes it, within the client's output bound.
    // Sending flushes, which reports progress at once and would come back here.
    if (s->m_pumping) return;
    s->m_pumping = true;
    // Sending pauses at a quarter of the output bound, which leaves room for other messages: with
    // a bound of 1000000 bytes no further line is queued once 250000 are unsent. Lines left over
    // stay in m_pendingRecord for the next call.
    const qint64 low = m_options.maxUnsentBytes / 4;
    while (!s->m_pendingRecord.empty() && s->Unsent() < low &&
           s->m_state != ClientSession::State::Closing) {
        // The line is taken off the queue before it is sent, so the queue is already correct if
        // sending calls back into the session.
        const std::string line = std::move(s->m_pendingRecord.front());
        s->m_pendingRecord.pop_front();
        s->Send(SM::RecordLine(line));
    }
    s->m_pumping = false;
}
