// The course record's rows; every value is a bound parameter.
#include "server/CourseRecordTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/records/CourseRecord.h"
#include "server/SqlBytes.h"

namespace {
using SqlBytes::Bytes;
using SqlBytes::Str;
// A line counts against the cap with the CR LF that the day's file would give it.
qint64 FileSize(const std::string& line) { return static_cast<qint64>(line.size()) + 2; }
}  // namespace

// `first_major` and `first_minor` may be null: they stay so until a line of the day is stored, and
// Add reads that as a day without a first event. `sub` is part of the key because one event can
// write several lines.
QStringList CourseRecordTable::Schema(const AccountStore::Dialect& d) {
    const QString bigint = QString::fromLatin1(d.bigint);
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS record_days (day TEXT PRIMARY KEY, "
                       "bytes %1 NOT NULL DEFAULT 0, capped INTEGER NOT NULL DEFAULT 0, "
                       "first_major %1, first_minor %1)")
            .arg(bigint),
        QStringLiteral("CREATE TABLE IF NOT EXISTS record_lines (day TEXT NOT NULL, "
                       "major %1 NOT NULL, minor %1 NOT NULL, sub INTEGER NOT NULL, "
                       "line %2 NOT NULL, PRIMARY KEY (day, major, minor, sub))")
            .arg(bigint, QString::fromLatin1(d.blob)),
    };
}

// Runs as one transaction: it makes and reads the day's row, looks for the line, works out the new
// size, then either marks the day capped or writes the lines and the new totals. The lambda's
// return value only says whether the database did its part; the outcome itself travels in
// `result`.
CourseRecordLog::Outcome CourseRecordTable::Add(const QString& day, const Row& row,
                                                const std::string& line,
                                                const std::function<std::string()>& snapshot,
                                                qint64 maxDayBytes) {
    using Result = CourseRecordLog::Result;
    using Key = CourseRecordLog::Key;
    const AccountStore::Dialect& d = m_store.SqlDialect();
    // Every line of the day runs these; each is prepared once per connection.
    static const QString kMakeDay =
        QStringLiteral("INSERT INTO record_days (day) VALUES (?) ON CONFLICT DO NOTHING");
    static const QString kDay = QStringLiteral(
        "SELECT bytes, capped, first_major, first_minor FROM record_days WHERE day = ?");
    static const QString kLine = QStringLiteral(
        "SELECT line FROM record_lines WHERE day = ? AND major = ? AND minor = ? AND sub = ?");
    static const QString kInsert = QStringLiteral(
        "INSERT INTO record_lines (day, major, minor, sub, line) VALUES (?, ?, ?, ?, ?)");
    static const QString kDelete = QStringLiteral(
        "DELETE FROM record_lines WHERE day = ? AND major = ? AND minor = ? AND sub = ?");
    static const QString kCap = QStringLiteral("UPDATE record_days SET capped = 1 WHERE day = ?");
    static const QString kSize = QStringLiteral(
        "UPDATE record_days SET bytes = ?, first_major = ?, first_minor = ? WHERE day = ?");

    Result result = Result::Written;
    const bool ok = m_store.Execute(
        [&](QSqlQuery& q) {
            const auto fail = [&] {
                m_store.RollBack();
                return false;
            };
            // Nothing to change: the transaction ends without a trace.
            const auto done = [&](Result r) {
                result = r;
                m_store.RollBack();
                return true;
            };
            if (!q.exec(QString::fromLatin1(d.begin))) return fail();
            // A dialect without such a lock leaves this null. The day's eight digits fit an int,
            // which serves as the lock's number.
            if (d.lockRecordDay &&
                !m_store.Run(QString::fromLatin1(d.lockRecordDay), {day.toInt()}))
                return fail();
            // Makes sure the day has a row, so that the select below finds one and the later
            // updates have something to change. Rolling back takes a newly made row away again.
            if (!m_store.Run(kMakeDay, {day})) return fail();
            QSqlQuery* r = m_store.Run(kDay, {day});
            if (!r || !r->next()) return fail();
            const qint64 bytes = r->value(0).toLongLong();
            const bool capped = r->value(1).toInt() != 0;
            std::optional<Key> first;
            if (!r->value(2).isNull())
                first = Key{r->value(2).toLongLong(), r->value(3).toLongLong()};
            r->finish();
            // Tested before the search for the line, so on a capped day even an event already
            // stored gives Off.
            if (capped) return done(Result::Off);

            r = m_store.Run(kLine, {day, row.major, row.minor, row.sub});
            if (!r) return fail();
            // The same event written again, by a retry or another node: it is there once.
            if (r->next()) return done(Result::Written);
            r->finish();

            const Key key{row.major, row.minor};
            // Keys compare by major, then minor: {5, 2} comes before {5, 3}, and {4, 9} before
            // both.
            const bool earliest = !first || key < *first;
            std::vector<std::pair<int, std::string>> lines;
            qint64 size = bytes;
            // The day's snapshot stood before an event that turns out not to be the first.
            const bool moveSnapshot = earliest && first && !row.opensRun;
            // Takes the old snapshot out of the size before the new one is counted. With the first
            // event at {10, 0} and a snapshot of 100 bytes there, an event at {8, 0} subtracts
            // 102. A row that opens a run leaves the old snapshot in place, since that one opens
            // another run.
            if (moveSnapshot) {
                r = m_store.Run(kLine, {day, first->major, first->minor, 0});
                if (!r) return fail();
                if (r->next()) size -= FileSize(Str(r->value(0)));
                r->finish();
            }
            // The snapshot is built only when it is needed. Its sub of 0 sorts it before the
            // event's own lines, which count from 1.
            if (earliest || row.opensRun) lines.emplace_back(0, snapshot());
            lines.emplace_back(row.sub, line);
            for (const auto& l : lines) size += FileSize(l.second);

            // Nothing has been deleted or inserted yet, so this commit stores the capped mark
            // alone and leaves the earlier lines and size as they were. A size equal to the cap
            // still fits: with 990 bytes stored and a cap of 1000, a line of 8 bytes goes in and
            // one of 9 does not.
            if (maxDayBytes > 0 && size > maxDayBytes) {
                if (!m_store.Run(kCap, {day}) || !q.exec(QStringLiteral("COMMIT"))) return fail();
                result = Result::CapReached;
                return true;
            }
            if (moveSnapshot && !m_store.Run(kDelete, {day, first->major, first->minor, 0}))
                return fail();
            for (const auto& [sub, text] : lines)
                if (!m_store.Run(kInsert, {day, row.major, row.minor, sub, Bytes(text)}))
                    return fail();
            // `first` can be read here because an empty one makes `earliest` true.
            const Key opening = earliest ? key : *first;
            // Writes the whole new size, not an increment, so it is right only while no other node
            // changes the row after it was read above.
            if (!m_store.Run(kSize, {size, opening.major, opening.minor, day}) ||
                !q.exec(QStringLiteral("COMMIT")))
                return fail();
            result = Result::Written;
            return true;
        },
        true);
    if (!ok) return {Result::Failed, m_store.LastError()};
    return {result, {}};
}

// Append numbers a run's own events after this key. A day without lines gives {0, 0}, which is an
// answer, while nullopt makes Append report a failure.
std::optional<CourseRecordLog::Key> CourseRecordTable::LastKey(const QString& day, QString* error) {
    CourseRecordLog::Key last;
    const bool ok = m_store.Execute(
        [&](QSqlQuery& q) {
            q.prepare(
                QStringLiteral("SELECT major, minor FROM record_lines WHERE day = ? "
                               "ORDER BY major DESC, minor DESC LIMIT 1"));
            q.addBindValue(day);
            if (!q.exec()) return false;
            if (q.next()) last = {q.value(0).toLongLong(), q.value(1).toLongLong()};
            return true;
        },
        true);
    if (!ok) {
        *error = m_store.LastError();
        return std::nullopt;
    }
    return last;
}

std::optional<std::vector<std::string>> CourseRecordTable::Lines(const QString& day) {
    std::string bytes;
    bool any = false;
    const bool ok = m_store.Execute(
        [&](QSqlQuery& q) {
            // Starts afresh, so a repeated run of the lambda would not double the lines.
            bytes.clear();
            any = false;
            q.prepare(QStringLiteral(
                "SELECT line FROM record_lines WHERE day = ? ORDER BY major, minor, sub"));
            q.addBindValue(day);
            if (!q.exec()) return false;
            while (q.next()) {
                const QByteArray line = q.value(0).toByteArray();
                bytes.append(line.constData(), static_cast<size_t>(line.size()));
                bytes += "\r\n";
                any = true;
            }
            return true;
        },
        false);
    // A failed query and a day without lines look the same to the caller.
    if (!ok || !any) return std::nullopt;
    // The same cut as the file's, so that the download is the same from either.
    return CourseRecord::FromBytes(bytes).Lines();
}
