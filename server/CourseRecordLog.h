// The day's course record of the classroom, one time-stamped line per event, starting with a
// snapshot of the board. By default DIR/records/yyyymmdd.lcr, with a snapshot whenever this run
// opens the day's file; with a shared PostgreSQL database, rows in it that every node of a
// cluster writes into, ordered by the key of the event in the cluster's log. A day's record stops
// growing at its cap; what cannot be written is reported with the reason.
#pragma once

#include <QDateTime>
#include <QString>
#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AccountStore;
class CourseRecordTable;
class RoomBoard;

class CourseRecordLog {
public:
    enum class Result {
        Written,
        Off,         // nothing was to be written: recording is stopped for the day
        CapReached,  // this line would pass the day's cap; recording stops now
        Failed,      // the record could not be written; `reason` says why
    };
    struct Outcome {
        Result result = Result::Off;
        QString reason;
    };
    // Where an event stands in the cluster's log; increasing along it.
    struct Key {
        qint64 major = 0;
        qint64 minor = 0;
        auto operator<=>(const Key&) const = default;
    };

    // The files in `folder`. `maxDayBytes` 0 is no cap.
    CourseRecordLog(QString folder, std::function<QDateTime()> now, qint64 maxDayBytes = 0);
    // The database of `store`, which must outlive the log.
    CourseRecordLog(AccountStore& store, std::function<QDateTime()> now, qint64 maxDayBytes = 0);
    ~CourseRecordLog();
    CourseRecordLog(const CourseRecordLog&) = delete;
    CourseRecordLog& operator=(const CourseRecordLog&) = delete;

    // Writes one event. `before` is the board as it stood before the event: it becomes the
    // snapshot that opens the day's record. `key` is the event's place in the cluster's log:
    // the database keeps the lines in its order, once however often the same event is written,
    // and opens the day with the board before its earliest event; the file ignores it. Without
    // a key the database numbers the events of this run itself, after those already stored.
    Outcome Append(const RoomBoard& before, const std::string& message,
                   std::optional<Key> key = {});

    // A stored record by its file name, which must be eight digits and ".lcr"; its non-empty
    // lines, or nullopt when there is no such record.
    static bool ValidName(const std::string& name);
    std::optional<std::vector<std::string>> ReadLines(const std::string& name);

    QString Folder() const { return m_folder; }
    // The day's file once its snapshot is written, or where the database keeps the day.
    QString DayPath() const { return m_path; }
    qint64 MaxDayBytes() const { return m_maxDayBytes; }

private:
    Outcome Prepare(const RoomBoard& board);
    Outcome WriteLine(const std::string& message);
    Outcome AppendToTable(const RoomBoard& before, const std::string& message,
                          std::optional<Key> key);
    std::string Stamped(const std::string& message) const;

    QString m_folder;
    std::function<QDateTime()> m_now;
    qint64 m_maxDayBytes;
    QString m_path;  // the day's file once its snapshot is written
    QString m_day;
    qint64 m_dayBytes = 0;
    bool m_full = false;

    std::unique_ptr<CourseRecordTable> m_table;
    // The lines one event of the log has written so far: a second line of the same event
    // goes after them, the same line again is the same row.
    std::optional<Key> m_lastKey;
    std::vector<std::string> m_keyMessages;
    Key m_localKey;  // the last key this run gave an event of its own
};
