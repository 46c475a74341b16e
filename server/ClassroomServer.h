// The classroom server's shell around its rules (server/core/Classroom): accepts clients, logs
// them in, keeps what one client may cost, writes the store and the course record, and carries
// out what the rules ask. The one place that decides when a change applies is Submit: at once
// on a server of its own, on its entry's turn in a cluster's shared log.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/protocol/MessageCode.h"
#include "server/AccountStore.h"
#include "server/ClusterEntry.h"
#include "server/EntryQueue.h"
#include "server/EventLog.h"
#include "server/Listener.h"
#include "server/LoginDesk.h"
#include "server/Outbox.h"
#include "server/RecordKeeper.h"
#include "server/RequestBudget.h"
#include "server/ServerOptions.h"
#include "server/core/Classroom.h"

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
    std::string ReplicatedState() const { return m_classroom.State().Encode(); }

signals:
    void Finished();

private:
    // Connections (ClassroomServer.cpp).
    void Accept();
    void Dispatch(ClientSession* s, const std::string& text);
    bool Listen(QString* error);
    void OnGone(ClientSession* s);
    void Sweep();
    void Finish();
    bool WithinBudget(ClientSession* s, MessageCode code);

    // Login (ClassroomServerLogin.cpp).
    void Login(ClientSession* s, const ProtocolMessage& m);
    // The password of an account login was checked.
    void PasswordChecked(ClientSession* s, const Account& account, bool ok);
    // A login let through goes to the classroom; `name` empty for a guest, named there.
    void SubmitLogin(ClientSession* s, const std::string& name, int level);
    void Refuse(ClientSession* s, const std::string& answer);
    // Told why, the client hangs up by itself; if it does not, the server does after a while.
    void CloseAfterGrace(ClientSession* s);

    // Applying (ClassroomServerApply.cpp).
    // The one place that decides: alone, the change applies now; in a cluster it is appended to
    // the shared log and applies, on every node, when it arrives.
    void Submit(ClusterEntry e);
    void SubmitFor(ClientSession* s, ClusterEntry::Kind kind, std::string text = {});
    // A change in the log's order: `node` appended it (this one's own number alone).
    void ApplyChange(const ClusterEntry& e, int node);
    void ApplyLogin(const ClusterEntry& e, int node);
    void ApplyNodeLost(int node);
    // The requests that only the sender's own node answers, from the store or the record.
    void ApplyShellRequest(const MemberKey& who, const FromClient::Request& r);
    // A change written to the store first; only a stored change goes on.
    void Store(ClientSession* s, const ProtocolMessage& m, const FromClient::Request& r);
    void NotStored(ClientSession* s, MessageCode code);
    void SendBlockLists(ClientSession* s);
    bool Blocked(const std::string& address);
    // Carries out what the rules asked, in order.
    void Carry(Effects effects);
    void StartTimer(const Effects::Timer& t);
    // A server of its own keeps the rooms' boards in the store; a cluster's are in its log.
    void LoadBoards();
    void SaveBoards();
    // Appends to the day's course record, once in a cluster.
    void Record(const RoomBoard& before, const std::string& text);
    // Teachers and administrators in the classroom; false when nobody was there to hear it.
    bool ToStaff(const std::string& text);
    MemberKey KeyOf(const ClientSession* s) const;
    // This node's connection of a member; null for another node's or one gone.
    ClientSession* SessionOf(const MemberKey& key) const;
    const Member* MemberOf(const ClientSession* s) const { return m_classroom.Find(KeyOf(s)); }

    // The cluster (ClassroomServerCluster.cpp).
    bool Clustered() const { return m_log != nullptr; }
    void Append(ClusterEntry e);
    void ApplyEntry(const EventLog::Entry& entry);
    bool RestoreState(const std::string& state);
    bool m_restoreFailed = false;
    int m_sinceSnapshot = 0;  // entries applied since the last snapshot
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
    Listener m_listener;
    Outbox m_outbox;
    QTimer m_sweep;
    AccountStore m_store;
    LoginDesk m_logins;
    RecordKeeper m_record;
    Classroom m_classroom;
    std::vector<ClientSession*> m_sessions;
    // The same by number (numbers count up from 1): a relay looks each member up here.
    std::vector<ClientSession*> m_byNumber;
    std::unordered_map<const ClientSession*, RequestBudget> m_budgets;
    std::set<int> m_unsavedBoards;
    QTimer m_boardSave;
    bool m_shuttingDown = false;
    bool m_finished = false;
    qint64 m_lastNumber = 0;
    quint16 m_port = 0;  // the port listened on, to listen again after a pause

    std::unique_ptr<EventLog> m_log;
    EntryQueue m_arrived;
    const EventLog::Entry* m_applying = nullptr;
    const ClusterEntry* m_applyingEntry = nullptr;
    bool m_started = false;
};
