// The classroom server: accepts clients, logs them in, keeps the eleven rooms with their boards,
// relays chat, runs the lessons and answers the administrators. Handlers are grouped by subject
// in ClassroomServer*.cpp.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/protocol/MessageCode.h"
#include "server/AccountStore.h"
#include "server/AddressBlocks.h"
#include "server/ClusterEntry.h"
#include "server/CourseRecordLog.h"
#include "server/EventLog.h"
#include "server/Listener.h"
#include "server/LoginThrottle.h"
#include "server/Outbox.h"
#include "server/RoomBoard.h"
#include "server/ServerOptions.h"
#include "server/TokenBucket.h"

class ClientSession;
class ProtocolMessage;

class ClassroomServer : public QObject {
    Q_OBJECT
public:
    explicit ClassroomServer(ServerOptions options, QObject* parent = nullptr);
    ~ClassroomServer() override;

    // Makes this server one node of a cluster that shares `log`; before Start. Without a log the
    // server is alone and applies every request at once.
    void SetEventLog(std::unique_ptr<EventLog> log);
    // Opens the data folder and starts listening; false with a one-line `error` when it cannot.
    // A cluster node first waits until it has applied every entry already in the log.
    bool Start(QString* error);
    // Refuses logins still under way with [407], closes every connection, then emits Finished.
    void Shutdown();
    quint16 Port() const { return m_listener.serverPort(); }
    int SessionCount() const { return static_cast<int>(m_sessions.size()); }
    // In a cluster, everything the log's entries change, the same bytes on every node that has
    // applied the same entries; a new node starts from it.
    std::string ReplicatedState() const;

signals:
    void Finished();

private:
    struct Room {
        std::vector<ClientSession*> members;
        RoomBoard board;
    };
    struct Lesson {
        bool active = false;
        int serial = 0;
        bool rollCall = false;
        std::vector<std::string> onTime;  // in the order they were found present
        std::vector<std::string> answered;
        std::set<std::string> candidates;         // present at the start or answered a roll call
        std::set<std::string> lost;               // away for too long
        std::map<std::string, int> absentSerial;  // name -> absence counter, while away
        int absenceCounter = 0;
        std::vector<std::string> lastCredits;
        bool toldRecordFailure = false;
    };

    // Connections.
    void Accept();
    void Dispatch(ClientSession* s, const std::string& text);
    // A request of a logged-in session: at once when alone, on its entry's turn in a cluster.
    void Handle(ClientSession* s, const ProtocolMessage& m);
    bool Listen(QString* error);
    void OnGone(ClientSession* s);
    void Sweep();
    void Finish();

    // Login and logout (ClassroomServer.cpp).
    void Login(ClientSession* s, const ProtocolMessage& m);
    // Runs when the password check, done on a worker thread, has an answer.
    void PasswordChecked(QPointer<ClientSession> s, const Account& account,
                         const LoginThrottle::Keys& keys, bool ok);
    // An account login waiting for its turn behind the failures of its account and address.
    struct HeldLogin {
        QPointer<ClientSession> session;
        LoginThrottle::Keys keys;
        std::string user, password;  // GBK; the password is never logged
        bool logged = false;
    };
    void ReleaseHeldLogins();
    void CheckLogin(const HeldLogin& h);
    void Admit(ClientSession* s, const std::string& name, int level);
    // An account's login, taking over from the same name online elsewhere ([007]).
    void AdmitAccount(ClientSession* s, const std::string& name, int level);
    void AdmitGuest(ClientSession* s);
    // What the client sent while its login was being checked.
    void Replay(ClientSession* s, const std::vector<std::string>& held);
    void Refuse(ClientSession* s, const std::string& answer);
    // Told why, the client hangs up by itself; if it does not, the server does after a while.
    void CloseAfterGrace(ClientSession* s);
    void Logout(ClientSession* s, const ProtocolMessage& m);
    // Takes a logged-in session out of the rooms and the name table; `dropped` says whether the
    // rooms hear [009] (the connection broke) instead of [010] (the user left).
    void Detach(ClientSession* s, bool dropped, bool announceLeave);
    // Several at once, each room told of them in one piece per member.
    void DetachAll(const std::vector<ClientSession*>& sessions, bool dropped, bool announceLeave);
    std::string NextGuestName();
    bool IsGuestName(const std::string& name) const;
    ClientSession* Online(const std::string& name) const;

    // Rooms and chat (ClassroomServerRooms.cpp).
    void EnterRoom(ClientSession* s, const ProtocolMessage& m);
    void LeaveRoom(ClientSession* s, const ProtocolMessage& m);
    void RemoveFromRoom(ClientSession* s, int room, bool announce);
    void PublicChat(ClientSession* s, const ProtocolMessage& m);
    void PrivateChat(ClientSession* s, const ProtocolMessage& m);
    void RefusePrivate(ClientSession* s, const ProtocolMessage& m);
    bool RoomOpen(int room) const { return room == 0 || (m_openMask >> room) & 1; }
    std::string OriginFor(const ClientSession* about, const ClientSession* to) const;
    // Only teachers and administrators are shown where users connect from.
    static bool SeesOrigins(const ClientSession* to);

    // Boards (ClassroomServerBoard.cpp).
    void BoardRequest(ClientSession* s, const ProtocolMessage& m);
    bool MayDrive(const ClientSession* s, int room) const;
    void SendBoard(ClientSession* s, int room);

    // Lessons and board permission (ClassroomServerLesson.cpp).
    void StartLesson(ClientSession* s);
    void StartRollCall(ClientSession* s);
    void EndRollCall(int serial);
    void AnswerRollCall(ClientSession* s);
    void EndLesson(ClientSession* s);
    void SetBoardPermission(ClientSession* s, const ProtocolMessage& m, bool allow);
    void Absent(ClientSession* s);
    void AbsenceTimeUp(const std::string& name, int level, int serial, int id);
    void Returned(ClientSession* s);
    void ClassroomEntered(ClientSession* s);

    // Moderation and administration (ClassroomServerAdmin.cpp).
    void Moderate(ClientSession* s, const ProtocolMessage& m);
    void BlockRequest(ClientSession* s, const ProtocolMessage& m);
    void Administer(ClientSession* s, const ProtocolMessage& m);
    // A change that could not be stored: logged, and the administrator is told.
    void NotStored(ClientSession* s, MessageCode code);
    // In a cluster a change just stored reaches every node through the log, and takes effect
    // there; true when it went that way.
    bool Deferred(ClientSession* s, const ProtocolMessage& m);
    void SendRecord(ClientSession* s, const ProtocolMessage& m);
    void PumpRecord(ClientSession* s);

    // What one client may cost (ClassroomServerGuard.cpp): a request over its budget is
    // dropped, false here.
    bool WithinBudget(ClientSession* s, MessageCode code);
    void StartBudget(ClientSession* s);

    // Sending.
    void ToRoom(int room, const std::string& text);
    void ToEveryone(const std::string& text, const ClientSession* except = nullptr);
    // Appends to the day's course record; reports a full or failing record
    // (ClassroomServerGuard.cpp).
    void Record(const RoomBoard& before, const std::string& text);
    // Teachers and administrators in the classroom; false when nobody was there to hear it.
    bool ToStaff(const std::string& text);

    // The cluster (ClassroomServerCluster.cpp). In a cluster nothing changes the rooms but Apply,
    // which every node runs on every entry in the log's order.
    bool Clustered() const { return m_log != nullptr; }
    void Append(ClusterEntry e);
    void AppendFor(ClientSession* s, ClusterEntry::Kind kind, std::string text = {});
    void AppendLogin(ClientSession* s, const std::string& name, int level);
    // Entries wait their turn here; they are applied in slices of the event loop's time, so
    // that a burst (a lost node, a crowd arriving) leaves room for the heartbeat and the writes.
    void Arrived(const EventLog::Entry& entry);
    // For at most `sliceMs` (all, when negative), then the rest on a later turn.
    void ApplyArrived(int sliceMs);
    void PostApply();
    static constexpr int kApplySliceMs = 20;
    void Apply(const EventLog::Entry& entry);
    void ApplyLogin(const ClusterEntry& e, int node);
    void ApplyGone(ClientSession* s);
    void ApplyNodeLost(int node);
    // Takes over ReplicatedState() bytes of another node, every member a remote one; false,
    // changing nothing, for bytes that are not such a state.
    bool RestoreState(const std::string& state);
    bool m_restoreFailed = false;
    int m_sinceSnapshot = 0;  // entries applied since the last snapshot
    // A session known to the cluster by its node and number; null when there is none.
    ClientSession* Member(int node, qint64 number) const;
    // Whether the shared log and the database can both be reached; new connections are taken
    // only then.
    bool Reachable() const { return m_log->Reachable() && m_store.Reachable(); }
    void Reachability();
    static constexpr const char* kNotAccepting =
        "the shared event log or the database cannot be reached; no new connections until both "
        "can";
    // The wall time of the entry being applied, else the local one.
    QDateTime RecordTime() const;

    ServerOptions m_options;
    // Password hashing takes tens of milliseconds; it never holds up the relays.
    QThreadPool m_hashing;
    Listener m_listener;
    Outbox m_outbox;
    QTimer m_sweep;
    LoginThrottle m_throttle;
    std::deque<HeldLogin> m_heldLogins;
    QTimer m_releaseTimer;
    AccountStore m_store;
    std::unique_ptr<AddressBlocks> m_blocks;
    std::unique_ptr<CourseRecordLog> m_record;
    int m_recordLinesLost = 0;  // since the last line that could be written
    QString m_recordFailure;    // the reason last logged
    std::vector<ClientSession*> m_sessions;
    struct Budget {
        TokenBucket chat;
        TokenBucket board;
        bool told = false;  // of the current excess
        int dropped = 0;    // since the client last kept within its budget
    };
    std::unordered_map<const ClientSession*, Budget> m_budgets;
    std::unordered_map<std::string, ClientSession*> m_online;  // logged in, by name
    std::set<int> m_guestNumbers;
    int m_guestHint = 1;  // the lowest guest number that may be free
    std::array<Room, 11> m_rooms;
    std::map<std::string, bool> m_classroomPermission;  // set by [301] / [302]
    Lesson m_lesson;
    int m_openMask = 1;
    bool m_shuttingDown = false;
    bool m_finished = false;

    std::unique_ptr<EventLog> m_log;
    std::deque<EventLog::Entry> m_arrived;
    bool m_applyPosted = false;
    QElapsedTimer m_slice;  // since this turn began applying
    const EventLog::Entry* m_applying = nullptr;
    const ClusterEntry* m_applyingEntry = nullptr;
    bool m_applyingStored = false;  // the origin has written the change already
    bool m_started = false;
    qint64 m_lastNumber = 0;
    quint16 m_port = 0;  // the port listened on, to listen again after a pause
    // This node's sessions whose login went into the log, by number, until their Gone entry
    // applies; the members on other nodes by (node, number).
    std::unordered_map<qint64, ClientSession*> m_local;
    std::map<std::pair<int, qint64>, ClientSession*> m_remote;
};
