// The course record's rows; every value is a bound parameter.
#include "server/CourseRecordTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "records/CourseRecord.h"

namespace {
QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
// A line counts against the cap with the CR LF that the day's file would give it.
qint64 FileSize(const std::string& line) { return static_cast<qint64>(line.size()) + 2; }
}  // namespace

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

CourseRecordLog::Outcome CourseRecordTable::Add(const QString& day, const Row& row,
                                                const std::string& line,
                                                const std::function<std::string()>& snapshot,
                                                qint64 maxDayBytes) {
    using Result = CourseRecordLog::Result;
    using Key = CourseRecordLog::Key;
    const AccountStore::Dialect& d = m_store.SqlDialect();
    Result result = Result::Written;
    const auto at = [&](QSqlQuery& q, qint64 major, qint64 minor, int sub) {
        q.addBindValue(day);
        q.addBindValue(major);
        q.addBindValue(minor);
        q.addBindValue(sub);
    };
    const bool ok = m_store.Execute(
        [&](QSqlQuery& q) {
            const auto fail = [&] {
                m_store.RollBack();
                return false;
            };
            // Nothing to change: the transaction ends without a trace.
            const auto done = [&](Result r) {
                result = r;
                q.finish();
                m_store.RollBack();
                return true;
            };
            if (!q.exec(QString::fromLatin1(d.begin))) return fail();
            if (d.lockRecordDay) {
                q.prepare(QString::fromLatin1(d.lockRecordDay));
                q.addBindValue(day.toInt());
                if (!q.exec()) return fail();
            }
            q.prepare(
                QStringLiteral("INSERT INTO record_days (day) VALUES (?) ON CONFLICT DO NOTHING"));
            q.addBindValue(day);
            if (!q.exec()) return fail();
            q.prepare(QStringLiteral(
                "SELECT bytes, capped, first_major, first_minor FROM record_days WHERE day = ?"));
            q.addBindValue(day);
            if (!q.exec() || !q.next()) return fail();
            const qint64 bytes = q.value(0).toLongLong();
            if (q.value(1).toInt() != 0) return done(Result::Off);
            std::optional<Key> first;
            if (!q.value(2).isNull()) first = Key{q.value(2).toLongLong(), q.value(3).toLongLong()};

            q.prepare(
                QStringLiteral("SELECT 1 FROM record_lines "
                               "WHERE day = ? AND major = ? AND minor = ? AND sub = ?"));
            at(q, row.major, row.minor, row.sub);
            if (!q.exec()) return fail();
            // The same event written again, by a retry or another node: it is there once.
            if (q.next()) return done(Result::Written);

            const Key key{row.major, row.minor};
            const bool earliest = !first || key < *first;
            std::vector<std::pair<int, std::string>> lines;
            qint64 size = bytes;
            // The day's snapshot stood before an event that turns out not to be the first.
            const bool moveSnapshot = earliest && first && !row.opensRun;
            if (moveSnapshot) {
                q.prepare(
                    QStringLiteral("SELECT line FROM record_lines "
                                   "WHERE day = ? AND major = ? AND minor = ? AND sub = ?"));
                at(q, first->major, first->minor, 0);
                if (!q.exec()) return fail();
                if (q.next()) size -= q.value(0).toByteArray().size() + 2;
            }
            if (earliest || row.opensRun) lines.emplace_back(0, snapshot());
            lines.emplace_back(row.sub, line);
            for (const auto& l : lines) size += FileSize(l.second);

            if (maxDayBytes > 0 && size > maxDayBytes) {
                q.prepare(QStringLiteral("UPDATE record_days SET capped = 1 WHERE day = ?"));
                q.addBindValue(day);
                if (!q.exec() || !q.exec(QStringLiteral("COMMIT"))) return fail();
                result = Result::CapReached;
                return true;
            }
            if (moveSnapshot) {
                q.prepare(
                    QStringLiteral("DELETE FROM record_lines "
                                   "WHERE day = ? AND major = ? AND minor = ? AND sub = ?"));
                at(q, first->major, first->minor, 0);
                if (!q.exec()) return fail();
            }
            for (const auto& [sub, text] : lines) {
                q.prepare(
                    QStringLiteral("INSERT INTO record_lines (day, major, minor, sub, line) "
                                   "VALUES (?, ?, ?, ?, ?)"));
                at(q, row.major, row.minor, sub);
                q.addBindValue(Bytes(text));
                if (!q.exec()) return fail();
            }
            const Key opening = earliest ? key : *first;
            q.prepare(
                QStringLiteral("UPDATE record_days SET bytes = ?, first_major = ?, "
                               "first_minor = ? WHERE day = ?"));
            q.addBindValue(size);
            q.addBindValue(opening.major);
            q.addBindValue(opening.minor);
            q.addBindValue(day);
            if (!q.exec() || !q.exec(QStringLiteral("COMMIT"))) return fail();
            result = Result::Written;
            return true;
        },
        true);
    if (!ok) return {Result::Failed, m_store.LastError()};
    return {result, {}};
}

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
    if (!ok || !any) return std::nullopt;
    // The same cut as the file's, so that the download is the same from either.
    return CourseRecord::FromBytes(bytes).Lines();
}
