// The people present in one room, in the order of the room's user list (UserListOrder):
// sorted by level and name, with an index by name, so adding, removing and finding a user's row
// take logarithmic time even in rooms of thousands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct RoomMember {
    std::string name;    // GBK bytes
    int level = 0;       // a UserLevel digit (0..5)
    std::string origin;  // GBK bytes, as the server sent it
};

class RoomMembers {
public:
    // What Add does to the rows: a new row at `to`, the row `from` changed in place, or the row
    // `from` moved to `to` (counted after taking it out) because the level changed.
    struct Change {
        enum Kind { Insert, Update, Move } kind = Insert;
        std::size_t from = 0;
        std::size_t to = 0;
        bool operator==(const Change&) const = default;
    };

    RoomMembers();
    ~RoomMembers();
    RoomMembers(const RoomMembers&) = delete;
    RoomMembers& operator=(const RoomMembers&) = delete;

    // The change Add(name, level, ...) would make, without making it.
    Change Plan(std::string_view name, int level) const;
    // A listed name is updated or moved, never listed twice. `level` must be 0..5.
    Change Add(std::string name, int level, std::string origin);
    // The row the name had; nothing when it was not listed.
    std::optional<std::size_t> Remove(std::string_view name);
    void Clear();

    std::size_t Size() const;
    bool Empty() const { return Size() == 0; }
    // 0 <= row < Size().
    const RoomMember& At(std::size_t row) const;
    const RoomMember* Find(std::string_view name) const;
    std::optional<std::size_t> RowOf(std::string_view name) const;

    // The tree's parts; public only so that the file's helpers can name them.
    struct Node;
    struct Key {
        int level;
        std::string_view name;
    };

private:
    static bool Before(const Key& a, const Key& b);
    std::size_t Rank(const Key& key) const;  // rows that sort before `key`
    void Insert(std::unique_ptr<Node> node);
    std::unique_ptr<Node> Erase(const Key& key);

    std::unique_ptr<Node> m_root;
    std::unordered_map<std::string_view, Node*> m_byName;  // views into the nodes' names
    std::uint64_t m_seed = 0x9E3779B97F4A7C15ull;
};
