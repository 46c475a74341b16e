// A treap ordered by the user-list order, each node knowing the size of its subtree, so a row
// number is found on the way down.
#include "core/state/RoomMembers.h"

#include <utility>
#include <vector>

#include "core/state/UserListOrder.h"

struct RoomMembers::Node {
    RoomMember member;
    std::uint64_t priority = 0;
    std::size_t size = 1;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;

    Key KeyOf() const { return {member.level, member.name}; }
};

namespace {

using NodePtr = std::unique_ptr<RoomMembers::Node>;

}  // namespace

RoomMembers::RoomMembers() = default;

RoomMembers::~RoomMembers() { Clear(); }

bool RoomMembers::Before(const Key& a, const Key& b) {
    return ListedBefore(a.level, a.name, b.level, b.name);
}

namespace {

std::size_t SizeOf(const NodePtr& n) { return n ? n->size : 0; }

void Resize(RoomMembers::Node& n) { n.size = 1 + SizeOf(n.left) + SizeOf(n.right); }

}  // namespace

// Splits `t` into the nodes before `key` and the others. Recursion depth is the treap's height,
// which stays logarithmic with random priorities.
namespace {

void Split(NodePtr t, const RoomMembers::Key& key, NodePtr& before, NodePtr& after,
           bool (*less)(const RoomMembers::Key&, const RoomMembers::Key&)) {
    if (!t) {
        before.reset();
        after.reset();
        return;
    }
    if (less(t->KeyOf(), key)) {
        NodePtr right = std::move(t->right);
        Split(std::move(right), key, t->right, after, less);
        Resize(*t);
        before = std::move(t);
    } else {
        NodePtr left = std::move(t->left);
        Split(std::move(left), key, before, t->left, less);
        Resize(*t);
        after = std::move(t);
    }
}

NodePtr Merge(NodePtr a, NodePtr b) {
    if (!a) return b;
    if (!b) return a;
    if (a->priority > b->priority) {
        a->right = Merge(std::move(a->right), std::move(b));
        Resize(*a);
        return a;
    }
    b->left = Merge(std::move(a), std::move(b->left));
    Resize(*b);
    return b;
}

}  // namespace

std::size_t RoomMembers::Rank(const Key& key) const {
    std::size_t rank = 0;
    const Node* n = m_root.get();
    while (n) {
        if (Before(n->KeyOf(), key)) {
            rank += SizeOf(n->left) + 1;
            n = n->right.get();
        } else {
            n = n->left.get();
        }
    }
    return rank;
}

void RoomMembers::Insert(std::unique_ptr<Node> node) {
    // xorshift: cheap, and no two runs need the same shape.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 7;
    m_seed ^= m_seed << 17;
    node->priority = m_seed;
    const Key key = node->KeyOf();
    NodePtr before, after;
    Split(std::move(m_root), key, before, after, &Before);
    m_root = Merge(Merge(std::move(before), std::move(node)), std::move(after));
}

std::unique_ptr<RoomMembers::Node> RoomMembers::Erase(const Key& key) {
    NodePtr before, rest, node, after;
    Split(std::move(m_root), key, before, rest, &Before);
    // The first node of `rest` is the one with `key`: split it off by "not after key".
    Split(std::move(rest), key, node, after,
          [](const Key& a, const Key& b) { return !Before(b, a); });
    m_root = Merge(std::move(before), std::move(after));
    return node;
}

RoomMembers::Change RoomMembers::Plan(std::string_view name, int level) const {
    const auto it = m_byName.find(name);
    const Key key{level, name};
    if (it == m_byName.end()) return {Change::Insert, 0, Rank(key)};
    const Node& n = *it->second;
    const std::size_t from = Rank(n.KeyOf());
    if (n.member.level == level) return {Change::Update, from, from};
    // Counted without the row itself: it sorts before `key` or after it, never both.
    std::size_t to = Rank(key);
    if (Before(n.KeyOf(), key)) --to;
    return {Change::Move, from, to};
}

RoomMembers::Change RoomMembers::Add(std::string name, int level, std::string origin) {
    const Change change = Plan(name, level);
    if (change.kind == Change::Update) {
        m_byName.find(name)->second->member.origin = std::move(origin);
        return change;
    }
    std::unique_ptr<Node> node;
    if (change.kind == Change::Move) {
        Node* old = m_byName.find(name)->second;
        m_byName.erase(old->member.name);
        node = Erase(old->KeyOf());
        node->size = 1;
        node->member.level = level;
        node->member.origin = std::move(origin);
    } else {
        node = std::make_unique<Node>();
        node->member = {std::move(name), level, std::move(origin)};
    }
    Node* raw = node.get();
    Insert(std::move(node));
    m_byName.emplace(raw->member.name, raw);
    return change;
}

std::optional<std::size_t> RoomMembers::Remove(std::string_view name) {
    const auto it = m_byName.find(name);
    if (it == m_byName.end()) return std::nullopt;
    const Key key = it->second->KeyOf();
    const std::size_t row = Rank(key);
    m_byName.erase(it);
    Erase(key);
    return row;
}

void RoomMembers::Clear() {
    m_byName.clear();
    // Taken apart leaf by leaf: a deep recursive destruction could exhaust the stack only for a
    // degenerate shape, but the loop costs nothing.
    std::vector<NodePtr> todo;
    if (m_root) todo.push_back(std::move(m_root));
    while (!todo.empty()) {
        NodePtr n = std::move(todo.back());
        todo.pop_back();
        if (n->left) todo.push_back(std::move(n->left));
        if (n->right) todo.push_back(std::move(n->right));
    }
}

std::size_t RoomMembers::Size() const { return SizeOf(m_root); }

const RoomMember& RoomMembers::At(std::size_t row) const {
    const Node* n = m_root.get();
    for (;;) {
        const std::size_t left = SizeOf(n->left);
        if (row < left) {
            n = n->left.get();
        } else if (row == left) {
            return n->member;
        } else {
            row -= left + 1;
            n = n->right.get();
        }
    }
}

const RoomMember* RoomMembers::Find(std::string_view name) const {
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : &it->second->member;
}

std::optional<std::size_t> RoomMembers::RowOf(std::string_view name) const {
    const auto it = m_byName.find(name);
    if (it == m_byName.end()) return std::nullopt;
    return Rank(it->second->KeyOf());
}
