// Room membership and board permission.
#include "state/RoomState.h"

#include <utility>

#include "core/protocol/UserLevel.h"

// Keeps one room's members and board permission, and puts a signal before and after each change of
// the rows. The list changes strictly between the two, as the begin and end calls of a Qt item
// model require.
RoomState::RoomState(int room, QObject* parent) : QObject(parent), m_room(room) {}

void RoomState::Reset() {
    if (m_mayUseBoard) {
        m_mayUseBoard = false;
        emit boardPermissionChanged();
    }
    // An empty room sends no reset pair.
    if (m_members.Empty()) return;
    emit membersAboutToBeReset();
    m_members.Clear();
    emit membersReset();
}

void RoomState::Open() {
    Reset();
    m_open = true;
}

void RoomState::Close() {
    m_open = false;
    Reset();
}

void RoomState::AddMember(std::string name, int level, std::string origin) {
    const int lv = UserLevel::FromDigit(level).Digit();
    // Plan has to read name before Add moves it away, and both get the same normalised level.
    const RoomMembers::Change change = m_members.Plan(name, lv);
    emit memberAboutToBeAdded(change);
    m_members.Add(std::move(name), lv, std::move(origin));
    emit memberAdded(change);
    emit membersCounted();
}

bool RoomState::RemoveMember(const std::string& name) {
    const auto row = m_members.RowOf(name);
    if (row) {
        emit memberAboutToBeRemoved(static_cast<int>(*row));
        m_members.Remove(name);
        emit memberRemoved(static_cast<int>(*row));
    }
    emit membersCounted();
    return row.has_value();
}

void RoomState::SetMayUseBoard(bool may) {
    m_mayUseBoard = may;
    emit boardPermissionChanged();
}
