// The day's course record of the classroom, in its file or in the shared database.
#include "server/CourseRecordLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>

#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "core/records/CourseRecord.h"
#include "server/CourseRecordTable.h"
#include "server/core/RoomBoard.h"

namespace {
// The reader cuts at CR LF, CR CR LF, LF and CR; whatever text carries them would forge lines.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

std::string SnapshotOf(const RoomBoard& board) {
    constexpr size_t kStampAndCode = 15;
    return "[300]" + ServerMessages::BoardBody(board.MoveText(), board.Current(), board.Marks(),
                                               ServerMessages::kMaxText - 6 - kStampAndCode);
}
}  // namespace

CourseRecordLog::CourseRecordLog(QString folder, std::function<QDateTime()> now, qint64 maxDayBytes)
    : m_folder(std::move(folder)), m_now(std::move(now)), m_maxDayBytes(maxDayBytes) {}

CourseRecordLog::CourseRecordLog(AccountStore& store, std::function<QDateTime()> now,
                                 qint64 maxDayBytes)
    : m_now(std::move(now)),
      m_maxDayBytes(maxDayBytes),
      m_table(std::make_unique<CourseRecordTable>(store)) {}

CourseRecordLog::~CourseRecordLog() = default;

std::string CourseRecordLog::Stamped(const std::string& message) const {
    const QTime t = m_now().time();
    return TimeStamp({t.hour(), t.minute(), t.second()}) + message;
}

CourseRecordLog::Outcome CourseRecordLog::Prepare(const RoomBoard& board) {
    const QString day = m_now().toString(QStringLiteral("yyyyMMdd"));
    if (day == m_day) return {Result::Written, {}};
    m_day = day;
    m_full = false;
    m_path = m_folder + QLatin1Char('/') + day + QStringLiteral(".lcr");
    m_dayBytes = QFileInfo(m_path).size();  // an earlier run's lines count against the cap
    const Outcome snapshot = WriteLine(SnapshotOf(board));
    // Events without the snapshot before them would not play; the next event tries again.
    if (snapshot.result == Result::Failed) m_day.clear();
    return snapshot;
}

CourseRecordLog::Outcome CourseRecordLog::Append(const RoomBoard& before,
                                                 const std::string& message,
                                                 std::optional<Key> key) {
    // A line must fit one download piece, "[309]3" and the stamp included, or the copy an
    // administrator downloads would lose its end.
    constexpr size_t kRoom = ServerMessages::kMaxText - 6 - 10;
    const std::string event = OneLine(std::string(CutAtCharacter(message, kRoom)));
    if (m_table) return AppendToTable(before, event, key);
    const Outcome prepared = Prepare(before);
    if (prepared.result != Result::Written) return prepared;
    return WriteLine(event);
}

CourseRecordLog::Outcome CourseRecordLog::AppendToTable(const RoomBoard& before,
                                                        const std::string& message,
                                                        std::optional<Key> key) {
    const QString day = m_now().toString(QStringLiteral("yyyyMMdd"));
    m_path = day + QStringLiteral(".lcr in the database");
    CourseRecordTable::Row row;
    if (key) {
        if (key != m_lastKey) {
            m_lastKey = key;
            m_keyMessages.clear();
        }
        const auto same = std::find(m_keyMessages.begin(), m_keyMessages.end(), message);
        row.sub = static_cast<int>(same - m_keyMessages.begin()) + 1;
        if (same == m_keyMessages.end()) m_keyMessages.push_back(message);
        row.major = key->major;
        row.minor = key->minor;
    } else {
        // This run's events follow whatever the day holds, as a restarted server appends to
        // the day's file.
        const bool opening = day != m_day;
        if (opening) {
            QString error;
            const auto last = m_table->LastKey(day, &error);
            if (!last) return {Result::Failed, error};
            m_localKey = std::max(m_localKey, *last);
        }
        const qint64 ms = m_now().toMSecsSinceEpoch();
        m_localKey =
            ms > m_localKey.major ? Key{ms, 0} : Key{m_localKey.major, m_localKey.minor + 1};
        row = {m_localKey.major, m_localKey.minor, 1};
        row.opensRun = opening;
    }
    const Outcome out = m_table->Add(
        day, row, Stamped(message), [&] { return Stamped(SnapshotOf(before)); }, m_maxDayBytes);
    // Without its snapshot this run's events would not play; the next one tries again.
    if (!key && out.result != Result::Failed) m_day = day;
    return out;
}

CourseRecordLog::Outcome CourseRecordLog::WriteLine(const std::string& message) {
    if (m_full) return {};
    const std::string line = Stamped(message) + "\r\n";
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
    if (m_table) return m_table->Lines(QString::fromLatin1(name.c_str(), 8));
    QFile f(m_folder + QLatin1Char('/') + QString::fromLatin1(name.c_str()));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray all = f.readAll();
    std::vector<std::string> lines =
        CourseRecord::FromBytes(std::string_view(all.constData(), static_cast<size_t>(all.size())))
            .Lines();
    return lines;
}
