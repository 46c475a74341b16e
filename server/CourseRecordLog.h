// The day's course record of the classroom: DIR/records/yyyymmdd.lcr, one time-stamped line per
// event, starting with a snapshot of the board whenever this run opens the day's file. A day's
// file stops growing at its cap; what cannot be written is reported with the reason.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RoomBoard;

class CourseRecordLog {
public:
    enum class Result {
        Written,
        Off,         // nothing was to be written: recording is stopped for the day
        CapReached,  // this line would pass the day's cap; recording stops now
        Failed,      // the file could not be written; `reason` says why
    };
    struct Outcome {
        Result result = Result::Off;
        QString reason;
    };

    // `maxDayBytes` 0 is no cap.
    CourseRecordLog(QString folder, std::function<QDateTime()> now, qint64 maxDayBytes = 0);

    // Writes one event. `before` is the board as it stood before the event: when this run has
    // not written the day's file yet, its snapshot goes first.
    Outcome Append(const RoomBoard& before, const std::string& message);

    // A stored record by its file name, which must be eight digits and ".lcr"; its non-empty
    // lines, or nullopt when there is no such record.
    static bool ValidName(const std::string& name);
    std::optional<std::vector<std::string>> ReadLines(const std::string& name);

    QString Folder() const { return m_folder; }
    QString DayPath() const { return m_path; }
    qint64 MaxDayBytes() const { return m_maxDayBytes; }

private:
    Outcome Prepare(const RoomBoard& board);
    Outcome WriteLine(const std::string& message);

    QString m_folder;
    std::function<QDateTime()> m_now;
    qint64 m_maxDayBytes;
    QString m_path;  // the day's file once its snapshot is written
    QString m_day;
    qint64 m_dayBytes = 0;
    bool m_full = false;
};
