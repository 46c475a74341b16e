// One room as the client knows it while its page is open: the people present and whether this
// user may drive the room's board. What arrives for a room without a page is not kept.
#pragma once

#include <QObject>
#include <string>

#include "core/state/RoomMembers.h"

class RoomState : public QObject {
    Q_OBJECT
public:
    explicit RoomState(int room, QObject* parent = nullptr);

    int Id() const { return m_room; }
    // Its page is open.
    bool IsOpen() const { return m_open; }
    const RoomMembers& Members() const { return m_members; }
    bool MayUseBoard() const { return m_mayUseBoard; }

    // The page came or went: the room starts or ends empty and without board permission.
    void Open();
    void Close();
    // The link went: who is present and what this user may do are unknown until the room is
    // entered again; the page stays open.
    void Forget() { Reset(); }

    // [209] and [211]: `level` as sent, any value outside 0..5 counting as a guest.
    void AddMember(std::string name, int level, std::string origin);
    // [210] and [010]: true when the name was listed.
    bool RemoveMember(const std::string& name);
    void SetMayUseBoard(bool may);

signals:
    // Around every change of the rows, so a list model can tell its views before and after.
    void memberAboutToBeAdded(const RoomMembers::Change& change);
    void memberAdded(const RoomMembers::Change& change);
    void memberAboutToBeRemoved(int row);
    void memberRemoved(int row);
    void membersAboutToBeReset();
    void membersReset();
    // After every AddMember and RemoveMember, listed or not: the list has been counted.
    void membersCounted();
    // After every SetMayUseBoard, changed or not.
    void boardPermissionChanged();

private:
    void Reset();

    int m_room;
    bool m_open = false;
    bool m_mayUseBoard = false;
    RoomMembers m_members;
};
