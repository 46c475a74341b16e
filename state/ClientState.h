// The client's picture of the server: the login and its level, the seminar rooms' open flags,
// the lesson and its roll call, the rooms whose pages are open, and the private chat partners.
// The dispatcher changes it through these operations; pages, dialogs and the lobby read it and
// follow its signals.
#pragma once

#include <QObject>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/protocol/UserLevel.h"
#include "core/state/PrivatePartners.h"
#include "state/RoomState.h"

class ClientState : public QObject {
    Q_OBJECT
public:
    static constexpr int kRooms = 11;  // the classroom 0 and the seminar rooms 1..10

    explicit ClientState(QObject* parent = nullptr);
    ~ClientState() override;

    // --- Login ---------------------------------------------------------------------------
    bool LoggedIn() const { return m_loggedIn; }
    const std::string& UserName() const { return m_userName; }  // GBK bytes
    UserLevel Level() const { return m_level; }
    bool IsOwnName(std::string_view name) const { return name == m_userName; }
    // The name the login goes out with; the login state itself does not change.
    void SetUserName(std::string name) { m_userName = std::move(name); }
    // The server confirmed the login.
    void ConfirmLogin(UserLevel level);
    void ConfirmLogin(std::string name, UserLevel level);
    // The link went down or was closed: the open rooms forget their people and this user's board
    // permission. Announced even when nobody was logged in.
    void LogOut();

    // --- Seminar rooms open to the public, index k = room k; index 0 stays false ------------
    bool RoomOpen(int room) const;
    const std::array<bool, kRooms>& RoomOpenStates() const { return m_roomOpen; }
    void SetRoomOpenStates(const std::array<bool, kRooms>& open);

    // --- Lesson ----------------------------------------------------------------------------
    bool LessonActive() const { return m_lessonActive; }
    bool RollCallActive() const { return m_rollCallActive; }
    void StartLesson();   // a lesson begins: no roll call yet
    void ResumeLesson();  // a lesson is going on (a teacher joining late)
    void EndLesson();
    void StartRollCall();
    void EndRollCall();

    // --- Rooms whose pages are open --------------------------------------------------------
    // Null for a room outside 0..10 or without an open page.
    const RoomState* Room(int room) const;
    RoomState* Room(int room);
    // Every room's state lives as long as this object; a page keeps a reference to its own.
    RoomState& OpenRoom(int room);
    void CloseRoom(int room);

    // --- Private chat partners -------------------------------------------------------------
    const PrivatePartners& Partners() const { return m_partners; }
    int TakePrivateSlot(std::string partner) { return m_partners.Take(std::move(partner)); }
    void FreePrivateSlot(int slot) { m_partners.Free(slot); }

signals:
    void loginChanged();
    void roomOpenStatesChanged();
    // After every lesson or roll-call operation, changed or not.
    void lessonChanged();

private:
    void SetLesson(bool lesson, bool rollCall);

    bool m_loggedIn = false;
    std::string m_userName;
    UserLevel m_level;
    std::array<bool, kRooms> m_roomOpen{};
    bool m_lessonActive = false;
    bool m_rollCallActive = false;
    std::array<std::unique_ptr<RoomState>, kRooms> m_rooms;
    PrivatePartners m_partners;
};
