// The room page's user list as a view of the room's members: name, level text and, on the pages
// that show it, the origin, each row in its level's colour. The rows are RoomState's own.
#pragma once

#include <QAbstractTableModel>
#include <string>

class RoomState;
struct RoomMember;

class RoomMembersModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kLevelRole = Qt::UserRole;     // the row's level
    static constexpr int kNameRole = Qt::UserRole + 1;  // the name's GBK bytes

    explicit RoomMembersModel(const RoomState& room, QObject* parent = nullptr);

    // 2, or 3 with the origin column.
    void SetColumnCount(int columns);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const RoomState& m_room;
    int m_columns = 2;
    // The header shows the count once the list has been changed.
    bool m_counted = false;
};
