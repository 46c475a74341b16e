// The day's course record of the classroom: DIR/records/yyyymmdd.lcr, one time-stamped line per
// event, starting with a snapshot of the board whenever this run opens the day's file.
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
    CourseRecordLog(QString folder, std::function<QDateTime()> now);

    // Call before the event changes the board: opens the day's file and writes the snapshot
    // of the board as it stands when that has not happened yet today.
    void Prepare(const RoomBoard& board);
    void Append(const std::string& message);

    // A stored record by its file name, which must be eight digits and ".lcr"; its non-empty
    // lines, or nullopt when there is no such record.
    static bool ValidName(const std::string& name);
    std::optional<std::vector<std::string>> ReadLines(const std::string& name);

    QString Folder() const { return m_folder; }

private:
    void WriteLine(const std::string& message);

    QString m_folder;
    std::function<QDateTime()> m_now;
    std::string m_path;
    QString m_day;
};
