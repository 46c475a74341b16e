// The effects of a change, addressed to this node's members.
#include "server/core/Deliveries.h"

#include <utility>

// Turns the calls of the rules into entries of one ordered list, m_out, which Take hands over and
// leaves empty. Whatever is meant for a member first passes Here, so a member whose key names
// another node adds nothing. Record lines, timers, closes, log lines and board notices are queued
// without that check. The group senders gather keys into one Text and drop it when no key was
// added.
void Deliveries::Send(const Member& to, std::string text) {
    if (Here(to)) m_out.list.push_back(Effects::Text{{to.key}, std::move(text)});
}

void Deliveries::SendListing(const Member& to, int room, size_t count) {
    // The right to see addresses is read from the level now and stored as a flag, so a later
    // change of level does not alter this listing.
    if (Here(to) && count > 0)
        m_out.list.push_back(Effects::Listing{to.key, room, count, to.level.SeesAddresses()});
}

void Deliveries::FramesTo(const std::vector<Member*>& members, std::string frames) {
    Effects::Text t{{}, std::move(frames), true};
    for (const Member* m : members)
        if (Here(*m)) t.to.push_back(m->key);
    if (!t.to.empty()) m_out.list.push_back(std::move(t));
}

void Deliveries::To(const std::vector<Member*>& members, std::string text) {
    Effects::Text t{{}, std::move(text)};
    for (const Member* m : members)
        if (Here(*m)) t.to.push_back(m->key);
    if (!t.to.empty()) m_out.list.push_back(std::move(t));
}

void Deliveries::ByOrigin(const std::vector<Member*>& members, std::string plain,
                          std::string withOrigin, const Member* except) {
    Effects::Text p{{}, std::move(plain)}, w{{}, std::move(withOrigin)};
    // A member of this node lands in exactly one of the two texts. `except` is compared by
    // pointer, so it must point at the very Member object in the list; an equal copy would not be
    // left out.
    for (const Member* m : members)
        if (m != except && Here(*m)) (m->level.SeesAddresses() ? w : p).to.push_back(m->key);
    if (!p.to.empty()) m_out.list.push_back(std::move(p));
    if (!w.to.empty()) m_out.list.push_back(std::move(w));
}

void Deliveries::Record(std::string text, std::optional<RoomBoard> before) {
    m_out.list.push_back(Effects::RecordLine{std::move(text), std::move(before)});
}

void Deliveries::StartTimer(Effects::Timer timer) { m_out.list.push_back(std::move(timer)); }

void Deliveries::FromStore(Effects::StoredText what, const Member& to) {
    if (Here(to)) m_out.list.push_back(Effects::FromStore{what, to.key});
}

void Deliveries::Close(const Member& who, bool afterGrace, bool refused) {
    m_out.list.emplace_back(std::in_place_type<Effects::Close>,
                            Effects::Close{who.key, afterGrace, refused});
}

void Deliveries::Log(std::string text) { m_out.list.push_back(Effects::LogLine{std::move(text)}); }

void Deliveries::KeepBoard(int room) {
    m_out.list.emplace_back(std::in_place_type<Effects::KeepBoard>, Effects::KeepBoard{room});
}

// The exchange puts a fresh Effects in place, so the next change starts from an empty list.
Effects Deliveries::Take() { return std::exchange(m_out, Effects()); }
