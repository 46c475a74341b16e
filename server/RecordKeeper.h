// Writes the classroom's events to the day's course record and reports what goes wrong: once
// per run of failures with the same reason in the log, the lines lost when it mends, a full
// record once, and a failing one to the teachers once per lesson.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/CourseRecordLog.h"

class RecordKeeper {
public:
    // `toStaff(text)` tells the teachers and administrators in the classroom; false when none
    // was there to hear it.
    explicit RecordKeeper(std::function<bool(const std::string&)> toStaff)
        : m_toStaff(std::move(toStaff)) {}

    void Open(std::unique_ptr<CourseRecordLog> record) { m_record = std::move(record); }
    CourseRecordLog& Log() { return *m_record; }

    // `lesson`: the serial of the lesson it belongs to, for the once-per-lesson notice.
    void Write(const RoomBoard& before, const std::string& text,
               std::optional<CourseRecordLog::Key> key, int lesson);

private:
    std::function<bool(const std::string&)> m_toStaff;
    std::unique_ptr<CourseRecordLog> m_record;
    int m_linesLost = 0;    // since the last line that could be written
    QString m_failure;      // the reason last logged
    int m_toldLesson = -1;  // whose staff were told of a failing record
};
