// The day's course record in the shared database: one row per line, ordered by the key of the
// event that wrote it, so that the nodes of a cluster keep one record between them; the day's
// size and whether it stopped at its cap beside it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/AccountStore.h"
#include "server/CourseRecordLog.h"

class CourseRecordTable {
public:
    // Where a line goes: the event's key, and its place among the event's lines from 1 on (0
    // is the snapshot opening the record before it).
    struct Row {
        qint64 major = 0;
        qint64 minor = 0;
        int sub = 1;
        // The first line of a run of a single server: a snapshot goes before it, as before the
        // first line of a run in the day's file.
        bool opensRun = false;
    };

    explicit CourseRecordTable(AccountStore& store) : m_store(store) {}

    // The tables, as a step of the store's numbered schema.
    static QStringList Schema(const AccountStore::Dialect& dialect);

    // Stores `line` (stamped, without its line end) at `row`, once: a row already there is left
    // as it is. In the same transaction, under the day's lock so that nodes writing together
    // count one size, `snapshot()` goes first when the row opens a run or comes before every
    // event of the day (the day's one opening snapshot, moved to an earlier event when one
    // arrives late).
    CourseRecordLog::Outcome Add(const QString& day, const Row& row, const std::string& line,
                                 const std::function<std::string()>& snapshot, qint64 maxDayBytes);
    // The greatest key of the day's lines ({0, 0} when there are none); nullopt when the
    // database cannot say.
    std::optional<CourseRecordLog::Key> LastKey(const QString& day, QString* error);
    // The day's lines in key order, cut as the day's file would be; nullopt when there are none.
    std::optional<std::vector<std::string>> Lines(const QString& day);

private:
    AccountStore& m_store;
};
