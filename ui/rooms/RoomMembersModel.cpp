// Room members as table rows.
#include "ui/rooms/RoomMembersModel.h"

#include <QBrush>
#include <QColor>

#include "core/protocol/ProtocolMessage.h"
#include "core/state/UserListOrder.h"
#include "platform/io/GbkCodec.h"
#include "state/RoomState.h"

namespace {

const QString kNameHeader = QStringLiteral("帐号");
const QString kNameHeaderCount = QStringLiteral("帐号 (%1)");
const QString kLevelHeader = QStringLiteral("级别");
const QString kOriginHeader = QStringLiteral("来自");

// Takes 0xRRGGBB apart: 0x7F0000 gives red 127, green 0, blue 0.
QColor ColourOf(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

// No rows are copied: data() reads the room's members directly, so `room` must outlive the model.
// Qt wants each begin call before the members change and the matching end call after, which is why
// RoomState's signals are connected in pairs.
RoomMembersModel::RoomMembersModel(const RoomState& room, QObject* parent)
    : QAbstractTableModel(parent), m_room(room) {
    connect(&room, &RoomState::memberAboutToBeAdded, this, [this](const RoomMembers::Change& c) {
        const int from = static_cast<int>(c.from);
        const int to = static_cast<int>(c.to);
        // An Update has no begin call, as no row comes or goes. For a move, `to` is the row's
        // final index: from 1 to 3 Qt is told destination 4, from 3 to 1 it is told 1.
        if (c.kind == RoomMembers::Change::Insert) beginInsertRows({}, to, to);
        // Qt counts a move's destination before the row is taken out.
        if (c.kind == RoomMembers::Change::Move && from != to)
            beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(&room, &RoomState::memberAdded, this, [this](const RoomMembers::Change& c) {
        const int from = static_cast<int>(c.from);
        const int to = static_cast<int>(c.to);
        switch (c.kind) {
            case RoomMembers::Change::Insert:
                endInsertRows();
                break;
            case RoomMembers::Change::Move:
                // Must use the same test as the begin side. Qt rejects a move of a row onto
                // itself, so none was begun and none may be ended.
                if (from != to) endMoveRows();
                // Sent for a move that stays in place as well, because the member's contents may
                // have changed along with its position.
                emit dataChanged(index(to, 0), index(to, columnCount() - 1));
                break;
            case RoomMembers::Change::Update:
                emit dataChanged(index(from, 0), index(from, columnCount() - 1));
                break;
        }
    });
    connect(&room, &RoomState::memberAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(&room, &RoomState::memberRemoved, this, [this](int) { endRemoveRows(); });
    connect(&room, &RoomState::membersAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&room, &RoomState::membersReset, this, [this] { endResetModel(); });
    connect(&room, &RoomState::membersCounted, this, [this] {
        // Stays set from the first count on. The number itself is not stored; headerData() asks
        // rowCount() whenever the view redraws the header.
        m_counted = true;
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    });
}

void RoomMembersModel::SetColumnCount(int columns) {
    // An unchanged or out-of-range count is ignored, so no empty column change is announced to the
    // views.
    if (columns == m_columns || columns < 2 || columns > 3) return;
    // m_columns changes between the begin and end calls, and the ranges are inclusive: going from
    // 2 to 3 inserts columns 2 to 2, going back removes 2 to 2.
    if (columns > m_columns) {
        beginInsertColumns({}, m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, columns, m_columns - 1);
        m_columns = columns;
        endRemoveColumns();
    }
}

int RoomMembersModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row of this flat table and has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_room.Members().Size());
}

int RoomMembersModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant RoomMembersModel::data(const QModelIndex& index, int role) const {
    // At() is only reached with a row that exists now; an index kept from before a removal gives
    // an empty value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RoomMember& m = m_room.Members().At(static_cast<std::size_t>(index.row()));
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case 0:
                    return GbkCodec::Decode(m.name);
                case 1:
                    return GbkCodec::Decode(std::string(LevelName(m.level)));
                case 2:
                    return GbkCodec::Decode(m.origin);
                default:
                    return {};
            }
        case Qt::ForegroundRole:
            // Not dependent on the column, so the whole row takes its level's colour.
            return QBrush(ColourOf(UserLevelRgb(m.level)));
        case kNameRole:
            return QByteArray::fromStdString(m.name);
        case kLevelRole:
            return m.level;
        default:
            return {};
    }
}

QVariant RoomMembersModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    // Only the origin header is aligned here; the others return nothing for this role and keep the
    // view's default.
    if (role == Qt::TextAlignmentRole && section == 2)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case 0:
            // With 12 members the counted form reads "帐号 (12)".
            return m_counted ? kNameHeaderCount.arg(rowCount()) : kNameHeader;
        case 1:
            return kLevelHeader;
        case 2:
            return kOriginHeader;
        default:
            return {};
    }
}
