// The course-record download as a state machine: a request, the server's announcement of its
// line count, the lines, and every way it ends. Files are the caller's; this only says what to do.
#pragma once

#include <string>
#include <string_view>

class CourseDownload {
public:
    enum class State { Idle, Requested, Receiving };
    // What the caller does with a piece from the server.
    enum class Step {
        Ignored,    // nothing at all (no download asked for)
        Announced,  // the total is known: set the progress range to 0..Total()
        BadTotal,   // announced below 1: "课程记录长度有误！", ended
        NotFound,   // the server has no record of the date, ended
        WriteLine,  // append the line; progress Received()
        Completed,  // append the line, then the file is whole: move it into place, ended
        Dropped,    // a line with no download receiving it, counters reset, ended
    };

    State GetState() const { return m_state; }
    // A download is running once its total has been announced; the date then stays fixed.
    bool Running() const { return m_total != 0; }
    int Total() const { return m_total; }
    int Received() const { return m_received; }
    const std::string& Date() const { return m_date; }
    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int Day() const { return m_day; }

    // The date as the request names it, "%04d%02d%02d"; changes only while not running.
    bool SetDate(int year, int month, int day);
    // The record's name on the server: the date and ".lcr".
    std::string RecordName() const { return m_date + ".lcr"; }

    // The request has been sent. False without a date.
    bool Request();
    // Kind "2" with the total read from the last six bytes, "1", and "3" with one line.
    Step OnAnnouncement(int total);
    Step OnNotFound();
    Step OnLine();
    // The download ends without its last line (dialog closed, link lost, write failed).
    void Abandon();
    // The date and the proposed name are forgotten too (the dialog is gone).
    void Clear();

private:
    void End();

    State m_state = State::Idle;
    std::string m_date;
    int m_year = 0, m_month = 0, m_day = 0;
    int m_total = 0;
    int m_received = 0;
};
