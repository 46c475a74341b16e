// The user list's model over a room's members, checked by Qt's own model tester while people
// come, change level and go, with a view attached and a row followed through its moves.
#include <gmock/gmock.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <random>

#include "state/RoomState.h"
#include "ui/rooms/RoomMembersModel.h"

namespace {

// Drives a RoomMembersModel solely through changes to its RoomState and reads the outcome back
// through the model's own functions. The first test gathers what Qt's model tester complains of
// through a message handler and expects the list to be empty at the end. The second pins down when
// the header starts to show a count.
QStringList g_warnings;
// Qt's handler is a plain function pointer, so the texts have to go into a global.
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << text;
}

TEST(RoomMembersModel, StaysConsistentThroughArrivalsMovesAndDepartures) {
    RoomState room(0);
    room.Open();
    RoomMembersModel model(room);
    QTreeView view;
    view.setModel(&model);
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    {
        // Warning mode reports through the message log, so the handler must be in place before the
        // tester exists. The block ends the tester before the handler is put back.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        room.AddMember("tracked", 1, "");
        QPersistentModelIndex tracked = model.index(0, 0);
        std::mt19937 random(11);
        for (int step = 0; step < 600; ++step) {
            // Forty names over 600 steps repeat often, so listed names are added again and absent
            // ones removed.
            const std::string name = "u" + std::to_string(random() % 40);
            if (random() % 3 == 0) {
                room.RemoveMember(name);
            } else {
                room.AddMember(name, static_cast<int>(random() % 6), "o");
            }
            // No "u" name equals "tracked", so this row is never removed, only given new levels
            // that may move it.
            if (step % 50 == 0) room.AddMember("tracked", static_cast<int>(random() % 6), "");
            ASSERT_EQ(model.rowCount(), static_cast<int>(room.Members().Size()));
            ASSERT_TRUE(tracked.isValid());
            ASSERT_EQ(tracked.data().toString(), QStringLiteral("tracked")) << step;
            ASSERT_EQ(tracked.row(), static_cast<int>(*room.Members().RowOf("tracked")));
        }
        model.SetColumnCount(3);
        EXPECT_EQ(model.index(0, 2).data().toString().isNull(), false);
        room.Close();
        EXPECT_EQ(model.rowCount(), 0);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(RoomMembersModel, HeaderCountsOnlyOnceTheListHasChanged) {
    RoomState room(0);
    room.Open();
    RoomMembersModel model(room);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "帐号");
    // Even removing an unlisted name must bring out the count, here zero.
    room.RemoveMember("nobody");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "帐号 (0)");
    room.AddMember("a", 1, "");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "帐号 (1)");
}

}  // namespace
