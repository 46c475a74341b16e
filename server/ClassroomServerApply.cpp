// Where changes meet the rules: the one place that applies a change now or hands it to the
// cluster's log first, the changes applied in order, the store written before a stored change,
// and the effects the rules return carried out on this node's connections.
#include <QPointer>

#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "platform/io/GbkCodec.h"
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"
#include "server/core/AddressPattern.h"

namespace SM = ServerMessages;

namespace {
// Text that cannot be encoded becomes an empty string rather than an error.
std::string Gbk(const QString& text) { return GbkCodec::Encode(text).value_or(std::string()); }
}  // namespace

// On a server of its own the change has been applied, with its replies and closings carried out,
// by the time this returns. In a cluster nothing has changed yet, so callers must not count on
// either state afterwards.
void ClassroomServer::Submit(ClusterEntry e) {
    if (Clustered()) return Append(std::move(e));
    ApplyChange(e, m_classroom.OwnNode());
}

// The entry names the sender by session number alone. ApplyChange pairs it with the appending node
// to form the member's key, because session 7 on one node is not session 7 on another.
void ClassroomServer::SubmitFor(ClientSession* s, ClusterEntry::Kind kind, std::string text) {
    ClusterEntry e;
    e.kind = kind;
    e.session = s->Number();
    e.text = std::move(text);
    Submit(std::move(e));
}

void ClassroomServer::ApplyChange(const ClusterEntry& e, int node) {
    using Kind = ClusterEntry::Kind;
    switch (e.kind) {
        case Kind::Request:
        case Kind::Stored: {
            const MemberKey key{node, e.session};
            const Member* member = m_classroom.Find(key);
            // The text is parsed again from the entry, since the node applying it may never have
            // seen the sender's connection. An entry whose member is no longer known, or whose
            // text does not decode, is dropped without an answer.
            const auto m = ProtocolMessage::Recognise(e.text);
            if (!member || !m) break;
            const auto request = FromClient::Decode(*m);
            if (!request) break;
            // These two only read the store or the record and change nothing shared, so they never
            // reach the rules. A sender who is offline by the entry's turn gets no answer.
            if (std::holds_alternative<FromClient::RefreshUserDatabase>(*request) ||
                std::holds_alternative<FromClient::CourseRecord>(*request)) {
                if (e.kind == Kind::Request && member->online) ApplyShellRequest(key, *request);
                break;
            }
            // The last argument tells the rules that the value was already written by Store, as
            // opposed to a plain request.
            Carry(m_classroom.Apply(key, *request, e.kind == Kind::Stored));
            break;
        }
        case Kind::Login:
            ApplyLogin(e, node);
            break;
        case Kind::Gone:
            Carry(m_classroom.Gone({node, e.session}));
            break;
        case Kind::NodeLost:
            // The lost node is named inside the entry; the parameter `node` is merely the one that
            // appended it. Mixing them up would drop the wrong node's users.
            ApplyNodeLost(e.node);
            break;
        case Kind::RollCallEnd:
            Carry(m_classroom.RollCallTimeUp(e.serial));
            break;
        case Kind::AbsenceEnd:
            Carry(m_classroom.AbsenceTimeUp(e.text, e.level, e.serial, e.id));
            break;
    }
}

void ClassroomServer::ApplyLogin(const ClusterEntry& e, int node) {
    const MemberKey key{node, e.session};
    // This node's connection, if it is still there; the classroom admits the login all the
    // same, as every other node does, and hears of the connection's end next.
    ClientSession* s = SessionOf(key);
    // A nonzero id marks a guest, who is admitted without an account and named by the classroom.
    // For an account, the entry's text is the name and its level the account's level.
    const bool guest = e.id != 0;
    bool refused = false;
    Effects effects = m_classroom.Admit(
        key, e.address, guest ? std::nullopt : std::optional(Classroom::Account{e.text, e.level}),
        &refused);
    if (refused) {
        // The lesson began after the guest was let through.
        if (s) {
            // Ending the check here discards the messages held back during the login, since a
            // refused client may not have them dispatched.
            s->EndChecking();
            Refuse(s, SM::LoginRefused(403));
        }
        return;
    }
    if (s) {
        s->LoggedIn();
        // The budget must exist before the held messages are dispatched below, and it starts from
        // the present time, not from when the connection was made.
        m_budgets[s] = RequestBudget(m_options, guest, m_options.clockMs());
    }
    Carry(std::move(effects));
    if (!s) return;
    // Dispatching a held message can close or even delete the session. The guarded pointer turns
    // null on deletion, so it is tested before each use of `s`, and the remaining messages are
    // dropped once the session is no longer logged in.
    QPointer<ClientSession> guard(s);
    for (const std::string& text : s->EndChecking()) {
        if (!guard || s->state() != ClientSession::State::LoggedIn) break;
        Dispatch(s, text);
    }
}

void ClassroomServer::ApplyNodeLost(int node) {
    size_t dropped = 0;
    Carry(m_classroom.NodeLost(node, &dropped));
    if (node != m_classroom.OwnNode()) {
        if (dropped > 0) qInfo("node %d is lost; %zu of its users dropped", node, dropped);
        return;
    }
    // Shutting down, the connections are being closed already, each told why.
    if (m_shuttingDown) return;
    // The others have taken this node's users out; they come back through another node.
    qWarning("this node was declared lost by the cluster; closing its %zu connections",
             m_sessions.size());
    // The loop runs over a copy, so a session leaving m_sessions while it is aborted does not
    // disturb the iteration.
    for (ClientSession* s : std::vector<ClientSession*>(m_sessions)) s->Abort();
}

// The administrator level is checked when the entry is applied, not when it was sent, so a change
// of level in between counts. A request made during a running download is ignored without an
// answer.
void ClassroomServer::ApplyShellRequest(const MemberKey& who, const FromClient::Request& r) {
    const Member* member = m_classroom.Find(who);
    ClientSession* s = SessionOf(who);
    if (!member || !s || !member->level.IsAdministrator()) return;
    if (std::holds_alternative<FromClient::RefreshUserDatabase>(r)) {
        s->Send(SM::AccountsReloaded(m_store.Count(), 0));
        return;
    }
    if (s->Downloading()) return;
    const auto lines = m_record.Log().ReadLines(std::get<FromClient::CourseRecord>(r).name);
    if (!lines) {
        s->Send(SM::RecordNotFound());
        return;
    }
    s->Send(SM::RecordLineCount(static_cast<int>(lines->size())));
    s->StartDownload(*lines, m_options.maxUnsentBytes / 4);
}

// The order is permission, store, then log. The level is checked first because a value once
// written would not be undone by a later refusal, and the change is submitted only after the write
// succeeded, so no entry announces a value the store lacks.
void ClassroomServer::Store(ClientSession* s, const ProtocolMessage& m,
                            const FromClient::Request& r) {
    const Member* who = MemberOf(s);
    if (!who || !Classroom::MayStore(who->level, m.Code())) return;
    bool stored = false;
    if (const auto* open = std::get_if<FromClient::SetRoomOpenStates>(&r)) {
        stored = m_store.SetOpenMask(open->mask);
    } else if (const auto* password = std::get_if<FromClient::SetTeacherPassword>(&r)) {
        stored = m_store.SetTeacherPassword(password->password);
    } else if (const auto* notice = std::get_if<FromClient::SetSystemMessage>(&r)) {
        stored = m_store.SetSystemMessage(notice->text);
    } else if (const auto* block = std::get_if<FromClient::BlockRequest>(&r)) {
        // An unchanged list is no change; the lists that go back show what is stored, so they
        // confirm nothing that failed.
        const bool add = block->code == MessageCode::BlockPermanently;
        if (add && !AddressPattern::Valid(block->address)) return SendBlockLists(s);
        stored = add ? m_store.AddPermanentBlock(block->address)
                     : m_store.RemovePermanentBlock(block->address);
        if (!stored) {
            // A failed addition is always reported. A failed removal is reported only with an
            // error text, since without one the address was simply not in the list. Returning here
            // also keeps the general report below from being sent a second time.
            if (add || !m_store.LastError().isEmpty()) NotStored(s, m.Code());
            return SendBlockLists(s);
        }
    }
    // This also catches a request that none of the branches above takes, because `stored` is then
    // still false.
    if (!stored) return NotStored(s, m.Code());
    // In a cluster the change reaches every node through the log and takes effect there.
    SubmitFor(s, ClusterEntry::Kind::Stored, m.Text());
}

// The sender may already have left the classroom, in which case the log line has an empty name.
// Any code other than the three settings gets the wording for address blocks.
void ClassroomServer::NotStored(ClientSession* s, MessageCode code) {
    const Member* who = MemberOf(s);
    qWarning("cannot store the change [%d] of %s: %s", CodeNumber(code),
             qPrintable(GbkCodec::Decode(who ? who->name : std::string())),
             qPrintable(m_store.LastError()));
    const QString what = code == MessageCode::SetRoomOpenStates ? QStringLiteral("研讨室开放状态")
                         : code == MessageCode::SetTeacherPassword ? QStringLiteral("五子教师密码")
                         : code == MessageCode::SetSystemMessage ? QStringLiteral("系统消息")
                                                                 : QStringLiteral("IP封锁");
    s->Send(SM::Notice(Gbk(what + QStringLiteral("未能保存，更改没有生效。"))));
}

// The two lists have different homes: temporary blocks live in the classroom's state, permanent
// ones in the store. After a failed write the client therefore sees what really holds.
void ClassroomServer::SendBlockLists(ClientSession* s) {
    s->Send(SM::BlockLists(m_classroom.TemporaryBlocks(), m_store.PermanentBlocks()));
}

// In a cluster each node carries out the same effects but reaches only its own connections; a
// member without one here is skipped. The order must be kept, or a connection could be closed
// before the text telling why was sent.
void ClassroomServer::Carry(Effects effects) {
    for (Effects::Effect& effect : effects.list) {
        if (auto* t = std::get_if<Effects::Text>(&effect)) {
            if (t->framed) {
                for (const MemberKey& key : t->to)
                    if (ClientSession* s = SessionOf(key)) s->SendFrames(t->text);
            } else if (t->to.size() == 1) {
                if (ClientSession* s = SessionOf(t->to.front())) s->Send(t->text);
            } else {
                // The frame is built once and shared by all receivers, so a message to 40 members
                // is framed once, not 40 times. A single receiver above takes the plain path.
                const QByteArray frame = ClientSession::Frame(t->text);
                for (const MemberKey& key : t->to)
                    if (ClientSession* s = SessionOf(key)) s->SendFrame(frame);
            }
        } else if (auto* line = std::get_if<Effects::RecordLine>(&effect)) {
            // The effect brings the board as it was before the change when that matters; otherwise
            // the present board of room 0 is used.
            Record(line->before ? *line->before : m_classroom.Board(0), line->text);
        } else if (auto* timer = std::get_if<Effects::Timer>(&effect)) {
            StartTimer(*timer);
        } else if (auto* read = std::get_if<Effects::FromStore>(&effect)) {
            ClientSession* s = SessionOf(read->to);
            if (!s) continue;
            if (read->what == Effects::StoredText::BlockLists) {
                SendBlockLists(s);
            } else if (const std::string notice = m_store.SystemMessage(); !notice.empty()) {
                s->Send(SM::Notice(notice));
            }
        } else if (auto* close = std::get_if<Effects::Close>(&effect)) {
            ClientSession* s = SessionOf(close->who);
            if (!s) continue;
            if (close->refused) s->Refused();
            if (close->afterGrace) {
                // The session stops hearing before the grace period starts, so that the client
                // stays connected only to take in the reason and leave.
                s->StopHearing();
                CloseAfterGrace(s);
            } else {
                s->Close();
            }
        } else if (auto* log = std::get_if<Effects::LogLine>(&effect)) {
            qInfo("%s", qPrintable(GbkCodec::Decode(log->text)));
        } else if (auto* listing = std::get_if<Effects::Listing>(&effect)) {
            ClientSession* s = SessionOf(listing->to);
            if (!s) continue;
            const std::string present = RoomCodeText(211, listing->room);
            const auto& members = m_classroom.State().rooms[listing->room].members;
            // The list is read when the effect is carried out, so the count asked for is capped by
            // the members there now: 30 asked with 28 present sends 28.
            const size_t count = std::min(listing->count, members.size());
            for (size_t i = 0; i < count; ++i)
                s->Send(present, members[i]->presence[listing->withOrigins ? 1 : 0]);
        } else if (auto* keep = std::get_if<Effects::KeepBoard>(&effect)) {
            if (Clustered()) continue;
            m_unsavedBoards.insert(keep->room);
            // A running timer is left alone, because starting it again would reset it and steady
            // drawing could postpone the save without end. With 5000 ms and changes at 0, 1 and 4
            // seconds it still runs out at 5. The set keeps a room changed several times down to
            // one write.
            if (!m_boardSave.isActive()) m_boardSave.start(m_options.boardSaveMs);
        }
    }
}

void ClassroomServer::LoadBoards() {
    for (int room = 0; room < ClassroomState::kRooms; ++room) {
        const auto bytes = m_store.StoredBoard(room);
        if (bytes && !m_classroom.LoadBoard(room, *bytes))
            qWarning("the stored board of room %d is not understood; the room starts empty", room);
    }
}

// Each room leaves the set only once its board is stored. If rooms 2, 5 and 7 wait and 5 fails, 2
// is done while 5 and 7 stay for the next attempt.
void ClassroomServer::SaveBoards() {
    for (auto it = m_unsavedBoards.begin(); it != m_unsavedBoards.end();) {
        if (!m_store.IsOpen() || !m_store.StoreBoard(*it, m_classroom.BoardBytes(*it))) {
            // Tried again with the next change.
            qWarning("cannot store the board of room %d: %s", *it, qPrintable(m_store.LastError()));
            return;
        }
        it = m_unsavedBoards.erase(it);
    }
}

void ClassroomServer::StartTimer(const Effects::Timer& t) {
    const bool rollCall = t.kind == Effects::TimerKind::RollCall;
    // The timer's data is captured by value, because the effect it came from is gone long before
    // the time is up. With `this` as context, Qt drops the call if the server is destroyed first.
    QTimer::singleShot(
        rollCall ? m_options.rollCallMs : m_options.absenceMs, this, [this, t, rollCall] {
            // In a cluster every node's timer says so; the first entry ends it, the others find
            // it over.
            ClusterEntry e;
            e.kind = rollCall ? ClusterEntry::Kind::RollCallEnd : ClusterEntry::Kind::AbsenceEnd;
            e.serial = t.serial;
            e.text = t.name;
            e.level = t.level;
            e.id = t.id;
            Submit(std::move(e));
        });
}

bool ClassroomServer::ToStaff(const std::string& text) {
    const std::vector<MemberKey> staff = m_classroom.Staff();
    for (const MemberKey& key : staff)
        if (ClientSession* s = SessionOf(key)) s->Send(text);
    // The answer depends on the staff list, not on the sends: it is true even when every one of
    // them is connected to another node and nothing was sent from here.
    return !staff.empty();
}

void ClassroomServer::Record(const RoomBoard& before, const std::string& text) {
    std::optional<CourseRecordLog::Key> key;
    if (m_applying) {
        // The node that appended the entry writes its line, so the record has it once.
        if (m_applying->node != m_log->Node()) return;
        // The entry's position in the log becomes the line's key. Outside an entry, as on a server
        // of its own, the line is written without one.
        key = CourseRecordLog::Key{m_applying->major, m_applying->minor};
    }
    m_record.Write(before, text, key, m_classroom.LessonSerial());
}
