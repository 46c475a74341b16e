// The client's picture of the server.
#include "state/ClientState.h"

#include <utility>

namespace {
// Holds the session state and announces changes by signal. Fields are stored before the signal
// goes out, so a slot already reads the new values. One RoomState per room is built in the
// constructor and afterwards only opened, closed or forgotten, which keeps references to it valid.
// Room numbers are range-checked before they index an array.
bool IsRoom(int room) { return room >= 0 && room < ClientState::kRooms; }
}  // namespace

ClientState::ClientState(QObject* parent) : QObject(parent) {
    for (int r = 0; r < kRooms; ++r)
        m_rooms[static_cast<std::size_t>(r)] = std::make_unique<RoomState>(r);
}

ClientState::~ClientState() = default;

void ClientState::ConfirmLogin(UserLevel level) {
    m_level = level;
    m_loggedIn = true;
    emit loginChanged();
}

void ClientState::ConfirmLogin(std::string name, UserLevel level) {
    m_userName = std::move(name);
    ConfirmLogin(level);
}

void ClientState::LogOut() {
    m_loggedIn = false;
    for (const auto& room : m_rooms)
        if (room->IsOpen()) room->Forget();
    emit loginChanged();
}

bool ClientState::RoomOpen(int room) const {
    return IsRoom(room) && m_roomOpen[static_cast<std::size_t>(room)];
}

void ClientState::SetRoomOpenStates(const std::array<bool, kRooms>& open) {
    m_roomOpen = open;
    // Index 0 is overwritten whatever was passed in, so RoomOpen(0) is false.
    m_roomOpen[0] = false;
    emit roomOpenStatesChanged();
}

void ClientState::SetLesson(bool lesson, bool rollCall) {
    m_lessonActive = lesson;
    m_rollCallActive = rollCall;
    emit lessonChanged();
}

void ClientState::StartLesson() { SetLesson(true, false); }
void ClientState::ResumeLesson() { SetLesson(true, m_rollCallActive); }
void ClientState::EndLesson() { SetLesson(false, m_rollCallActive); }
void ClientState::StartRollCall() { SetLesson(m_lessonActive, true); }
void ClientState::EndRollCall() { SetLesson(m_lessonActive, false); }

const RoomState* ClientState::Room(int room) const {
    if (!IsRoom(room)) return nullptr;
    const RoomState* r = m_rooms[static_cast<std::size_t>(room)].get();
    return r->IsOpen() ? r : nullptr;
}

RoomState* ClientState::Room(int room) {
    // The cast only takes off the const that as_const put on; the rooms themselves are not const.
    return const_cast<RoomState*>(std::as_const(*this).Room(room));
}

RoomState& ClientState::OpenRoom(int room) {
    // A reference has to name some room, so a number out of range falls back to 0: OpenRoom(11)
    // opens the classroom.
    RoomState& r = *m_rooms[static_cast<std::size_t>(IsRoom(room) ? room : 0)];
    r.Open();
    return r;
}

void ClientState::CloseRoom(int room) {
    if (IsRoom(room)) m_rooms[static_cast<std::size_t>(room)]->Close();
}
