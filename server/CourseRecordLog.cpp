// The day's course record file of the classroom.
#include "server/CourseRecordLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include "net/ProtocolMessage.h"
#include "net/ServerMessages.h"
#include "records/CourseRecord.h"
#include "server/RoomBoard.h"

namespace {
// The reader cuts at CR LF, CR CR LF, LF and CR; whatever text carries them would forge lines.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}
}  // namespace

CourseRecordLog::CourseRecordLog(QString folder, std::function<QDateTime()> now, qint64 maxDayBytes)
    : m_folder(std::move(folder)), m_now(std::move(now)), m_maxDayBytes(maxDayBytes) {}

CourseRecordLog::Outcome CourseRecordLog::Prepare(const RoomBoard& board) {
    const QString day = m_now().toString(QStringLiteral("yyyyMMdd"));
    if (day == m_day) return {Result::Written, {}};
    m_day = day;
    m_full = false;
    m_path = m_folder + QLatin1Char('/') + day + QStringLiteral(".lcr");
    m_dayBytes = QFileInfo(m_path).size();  // an earlier run's lines count against the cap
    constexpr size_t kStampAndCode = 15;
    const Outcome snapshot = WriteLine(
        "[300]" + ServerMessages::BoardBody(board.MoveText(), board.Current(), board.Marks(),
                                            ServerMessages::kMaxText - 6 - kStampAndCode));
    // Events without the snapshot before them would not play; the next event tries again.
    if (snapshot.result == Result::Failed) m_day.clear();
    return snapshot;
}

CourseRecordLog::Outcome CourseRecordLog::Append(const RoomBoard& before,
                                                 const std::string& message) {
    const Outcome prepared = Prepare(before);
    if (prepared.result != Result::Written) return prepared;
    // A line must fit one download piece, "[309]3" and the stamp included, or the copy an
    // administrator downloads would lose its end.
    constexpr size_t kRoom = ServerMessages::kMaxText - 6 - 10;
    return WriteLine(OneLine(std::string(CutAtCharacter(message, kRoom))));
}

CourseRecordLog::Outcome CourseRecordLog::WriteLine(const std::string& message) {
    if (m_full) return {};
    const QTime t = m_now().time();
    const std::string line = TimeStamp({t.hour(), t.minute(), t.second()}) + message + "\r\n";
    const auto size = static_cast<qint64>(line.size());
    if (m_maxDayBytes > 0 && m_dayBytes + size > m_maxDayBytes) {
        m_full = true;
        return {Result::CapReached, {}};
    }
    QDir().mkpath(m_folder);
    QFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return {Result::Failed, f.errorString()};
    const qint64 start = f.size();
    if (f.write(line.data(), size) != size || !f.flush()) {
        const QString reason = f.errorString();
        // Half a line would run into the next one.
        f.resize(start);
        return {Result::Failed, reason};
    }
    m_dayBytes = start + size;
    return {Result::Written, {}};
}

bool CourseRecordLog::ValidName(const std::string& name) {
    if (name.size() != 12 || name.compare(8, 4, ".lcr") != 0) return false;
    for (int i = 0; i < 8; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::optional<std::vector<std::string>> CourseRecordLog::ReadLines(const std::string& name) {
    if (!ValidName(name)) return std::nullopt;
    QFile f(m_folder + QLatin1Char('/') + QString::fromLatin1(name.c_str()));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray all = f.readAll();
    std::vector<std::string> lines =
        CourseRecord::FromBytes(std::string_view(all.constData(), static_cast<size_t>(all.size())))
            .Lines();
    return lines;
}
