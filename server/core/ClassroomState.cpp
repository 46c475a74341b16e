// The classroom state's bytes: a version byte, then every field in a fixed order.
#include "server/core/ClassroomState.h"

#include <algorithm>

namespace {
// Turns a classroom state into bytes and back, so that another node can take it over. Encode and
// Decode go through the same fields in the same order, so a field added to one belongs at the same
// place in the other, with a new version number. Members come first, because rooms are written as
// member keys, which Decode looks up among the members already read.
constexpr char kStateVersion = 1;

void PutKey(std::string& out, const MemberKey& key) {
    ByteLayout::PutInt(out, key.node);
    ByteLayout::Put(out, static_cast<std::uint64_t>(key.number), 8);
}

bool TakeKey(ByteLayout::Reader& in, MemberKey* key) {
    return in.TakeInt(&key->node) && in.TakeLong(&key->number);
}
}  // namespace

bool ClassroomState::Room::operator==(const Room& o) const {
    // Passing both ends makes rooms of different sizes unequal, instead of reading past the
    // shorter list.
    return board == o.board &&
           std::equal(members.begin(), members.end(), o.members.begin(), o.members.end(),
                      [](const Member* a, const Member* b) { return a->key == b->key; });
}

std::string ClassroomState::Encode() const {
    using namespace ByteLayout;
    std::string out;
    out.push_back(kStateVersion);
    PutInt(out, static_cast<int>(members.size()));
    // The map yields rising keys, which makes the bytes repeatable and is the order Decode insists
    // on.
    for (const auto& [key, m] : members) m.Encode(out);
    for (const Room& room : rooms) {
        PutInt(out, static_cast<int>(room.members.size()));
        for (const Member* m : room.members) PutKey(out, m->key);
        room.board.Encode(out);
    }
    PutInt(out, static_cast<int>(classroomPermission.size()));
    for (const auto& [name, allow] : classroomPermission) {
        PutText(out, name);
        out.push_back(allow ? 1 : 0);
    }
    lesson.Encode(out);
    PutInt(out, openMask);
    PutInt(out, static_cast<int>(guestNumbers.size()));
    for (int n : guestNumbers) PutInt(out, n);
    PutInt(out, guestHint);
    PutTexts(out, temporaryBlocks);
    return out;
}

bool ClassroomState::Decode(std::string_view bytes, int ownNode, ClassroomState* out) {
    if (bytes.empty() || bytes[0] != kStateVersion) return false;
    ByteLayout::Reader in(bytes.substr(1));
    ClassroomState& s = *out;
    int count = 0;
    // No memory is reserved from a count, so an inflated one just runs into the end of the bytes.
    if (!in.TakeInt(&count) || count < 0) return false;
    std::set<std::string> online;
    for (int i = 0; i < count; ++i) {
        Member m;
        if (!m.Decode(in)) return false;
        // Refuses node 0, this node's own members, empty names, keys that repeat or go down, and a
        // name online twice. An offline member may share a name with an online one, as happens
        // after a newer login.
        if (m.key.node == 0 || m.key.node == ownNode || m.name.empty() ||
            (!s.members.empty() && !(s.members.rbegin()->first < m.key)) ||
            (m.online && !online.insert(m.name).second))
            return false;
        // Copied before the member that holds it is moved from.
        const MemberKey key = m.key;
        s.members.emplace_hint(s.members.end(), key, std::move(m));
    }
    for (Room& room : s.rooms) {
        if (!in.TakeInt(&count) || count < 0) return false;
        for (int i = 0; i < count; ++i) {
            MemberKey key;
            if (!TakeKey(in, &key)) return false;
            const auto it = s.members.find(key);
            if (it == s.members.end()) return false;
            // These pointers survive the later move of the state, since moving a map keeps its
            // entries in place.
            room.members.push_back(&it->second);
        }
        if (!room.board.Decode(in)) return false;
    }
    if (!in.TakeInt(&count) || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        std::string name;
        bool allow = false;
        if (!in.TakeText(&name) || !in.TakeFlag(&allow)) return false;
        s.classroomPermission[name] = allow;
    }
    if (!s.lesson.Decode(in) || !in.TakeInt(&s.openMask) || !in.TakeInt(&count) || count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        int n = 0;
        if (!in.TakeInt(&n)) return false;
        s.guestNumbers.insert(n);
    }
    // Read from left to right, in the order Encode wrote them; the last test refuses trailing
    // bytes.
    return in.TakeInt(&s.guestHint) && in.TakeTexts(&s.temporaryBlocks) && in.AtEnd();
}
