// Transitions of the course-record download.
#include "core/admin/CourseDownload.h"

#include <cstdio>

// Steps a download from Idle through Requested to Receiving and back, telling the caller after
// each server message what to do. SetDate has to succeed before Request does, and a nonzero
// m_total is what locks the date.
bool CourseDownload::SetDate(int year, int month, int day) {
    if (Running()) return false;
    if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    m_date = text;
    m_year = year;
    m_month = month;
    m_day = day;
    return true;
}

bool CourseDownload::Request() {
    if (m_date.empty()) return false;
    m_state = State::Requested;
    m_total = 0;
    m_received = 0;
    return true;
}

CourseDownload::Step CourseDownload::OnAnnouncement(int total) {
    if (m_state == State::Idle) return Step::Ignored;
    if (total < 1) {
        // End leaves m_date alone, so after a bad total the same date can be requested again,
        // unlike after NotFound or Completed.
        End();
        return Step::BadTotal;
    }
    m_total = total;
    m_state = State::Receiving;
    return Step::Announced;
}

CourseDownload::Step CourseDownload::OnNotFound() {
    if (m_state == State::Idle) return Step::Ignored;
    End();
    m_date.clear();
    return Step::NotFound;
}

CourseDownload::Step CourseDownload::OnLine() {
    // Before the count there is nothing to finish against: the download could never complete.
    if (m_state != State::Receiving) {
        End();
        return Step::Dropped;
    }
    ++m_received;
    // With a total of 2, the first line gives 1 < 2 and WriteLine, the second gives Completed.
    if (m_received < m_total) return Step::WriteLine;
    End();
    m_date.clear();
    return Step::Completed;
}

void CourseDownload::Abandon() { End(); }

void CourseDownload::Clear() {
    End();
    m_date.clear();
}

void CourseDownload::End() {
    m_state = State::Idle;
    m_total = 0;
    m_received = 0;
}
