// The day's record with its failures reported.
#include "server/RecordKeeper.h"

#include "core/protocol/ServerMessages.h"
#include "platform/io/GbkCodec.h"

namespace {
// Text that GBK cannot hold gives a notice with an empty body, so there is still a message to
// send.
std::string Notice(const QString& text) {
    return ServerMessages::Notice(GbkCodec::Encode(text).value_or(std::string()));
}
}  // namespace

// Needs Open first, since the record is used unchecked.
void RecordKeeper::Write(const RoomBoard& before, const std::string& text,
                         std::optional<CourseRecordLog::Key> key, int lesson) {
    using Result = CourseRecordLog::Result;
    // Tried again on every call, even after failures, so recording resumes by itself with the
    // first write that succeeds.
    const CourseRecordLog::Outcome out = m_record->Append(before, text, key);
    const QString path = m_record->DayPath();
    switch (out.result) {
        case Result::Written:
            if (m_linesLost > 0)
                qInfo("the course record %s is written again; %d lines were lost", qPrintable(path),
                      m_linesLost);
            m_linesLost = 0;
            // With the reason forgotten, the same one is logged anew in the next outage.
            m_failure.clear();
            return;
        case Result::Off:
            return;
        case Result::CapReached:
            qWarning(
                "the course record %s has reached its cap of %lld bytes; recording stops for "
                "the day",
                qPrintable(path), static_cast<long long>(m_record->MaxDayBytes()));
            m_toStaff(Notice(QStringLiteral("今天的课程记录已达到大小上限，记录已停止。")));
            return;
        case Result::Failed:
            // Counts across reasons: two failures for one and three for another are reported as 5
            // lost.
            ++m_linesLost;
            // One line per run of failures with the same reason; the count when it mends.
            if (out.reason != m_failure)
                qWarning("cannot write the course record %s: %s", qPrintable(path),
                         qPrintable(out.reason));
            m_failure = out.reason;
            // A lesson is marked as told only when somebody heard it; with no staff in lesson 7,
            // its next failed line tries again.
            if (m_toldLesson != lesson &&
                m_toStaff(Notice(QStringLiteral("课程记录无法写入，本节课的记录不完整。"))))
                m_toldLesson = lesson;
            return;
    }
}
