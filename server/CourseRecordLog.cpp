// The day's course record file of the classroom.
#include "server/CourseRecordLog.h"

#include <QDir>
#include <QFile>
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

CourseRecordLog::CourseRecordLog(QString folder, std::function<QDateTime()> now)
    : m_folder(std::move(folder)), m_now(std::move(now)) {}

void CourseRecordLog::Prepare(const RoomBoard& board) {
    const QString day = m_now().toString(QStringLiteral("yyyyMMdd"));
    if (day == m_day) return;
    m_day = day;
    QDir().mkpath(m_folder);
    m_path = (m_folder + QLatin1Char('/') + day + QStringLiteral(".lcr")).toStdString();
    constexpr size_t kStampAndCode = 15;
    WriteLine("[300]" + ServerMessages::BoardBody(board.MoveText(), board.Current(), board.Marks(),
                                                  ServerMessages::kMaxText - 6 - kStampAndCode));
}

void CourseRecordLog::Append(const std::string& message) {
    // A line must fit one download piece, "[309]3" and the stamp included, or the copy an
    // administrator downloads would lose its end.
    constexpr size_t kRoom = ServerMessages::kMaxText - 6 - 10;
    if (!m_path.empty()) WriteLine(OneLine(std::string(CutAtCharacter(message, kRoom))));
}

void CourseRecordLog::WriteLine(const std::string& message) {
    const QTime t = m_now().time();
    AppendRecordLine(m_path, TimeStamp({t.hour(), t.minute(), t.second()}) + message);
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
