// The command line of vorel-server.
#include "server/ServerMain.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>

#include "core/protocol/ServerMessages.h"
#include "platform/io/GbkCodec.h"
#include "server/AccountStore.h"
#include "server/ClassroomServer.h"
#include "server/RedisEventLog.h"
#include "server/WebSite.h"

namespace {

// Printed to stdout for --help and to stderr after a usage error. The defaults and ranges it
// quotes are plain text, so a change to an option has to be made here as well.
constexpr char kUsage[] =
    "usage: vorel-server [--listen HOST:PORT] [--data DIR] [SERVER OPTIONS]\n"
    "       vorel-server [--data DIR] user add NAME --level N\n"
    "       vorel-server [--data DIR] user list | block NAME | unblock NAME | passwd NAME\n"
    "       vorel-server [--data DIR] user requests | accept NAME | refuse NAME\n"
    "Passwords are read from the terminal, or from standard input when it is not a terminal;\n"
    "never from the command line. `user requests` lists the web form's account requests;\n"
    "`accept` makes one a student account, `refuse` drops it.\n"
    "Server options:\n"
    "  --listen HOST:PORT     the classroom (default 127.0.0.1:6666)\n"
    "  --data DIR             accounts, settings and course records (default ./data)\n"
    "  --min-version N        clients below this version (x10) are sent to the updater\n"
    "  --update-text TEXT     what such clients are given for the updater\n"
    "  --max-per-address N --max-clients N   connections from one address, and in all\n"
    "  --http HOST:PORT       the web pages and the registration form\n"
    "  --forms-per-hour N     accepted registration forms per address and hour (default 5)\n"
    "  --database postgresql://USER@HOST:PORT/DBNAME   accounts, settings, blocks, requests and\n"
    "                         the days' course records in PostgreSQL (the user commands use it\n"
    "                         too); its password comes from PGPASSWORD or the first line of\n"
    "  --database-password-file FILE\n"
    "  --redis redis://HOST:PORT[/DB]   one node of a cluster (needs a PostgreSQL --database)\n"
    "Limit options (rates per minute, 0 for no limit):\n"
    "  --chat-rate N --chat-burst N --guest-chat-rate N --guest-chat-burst N\n"
    "  --board-rate N --board-burst N --guest-board-rate N --guest-board-burst N\n"
    "  --flood-disconnect N   requests dropped before an over-budget client is cut off\n"
    "  --record-cap-kb N      size at which a day's course record stops growing\n"
    "  --login-delay S --login-delay-cap S   wait after a failed login, doubled per failure\n";

// Accepts a whole number within lo and hi, both included. `out` is written only on success, so a
// refused value leaves the caller's default in place.
bool ParseInt(const QString& s, int lo, int hi, int* out) {
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The options that take one whole number, stored times `scale`.
struct NumberOption {
    const char* name;
    // A pointer to member, so one branch of the parser can store every option of the table.
    int ServerOptions::*field;
    // The bounds apply to the number as typed, before scaling: --login-delay takes at most 3600,
    // which is stored as 3,600,000 ms and still fits an int.
    int lo, hi, scale;
};
// Rates may be 0, meaning no limit, while bursts start at 1. A new plain number option needs only
// a row here and its line in the usage text.
constexpr NumberOption kNumberOptions[] = {
    {"--max-per-address", &ServerOptions::maxPerAddress, 1, 100000, 1},
    {"--max-clients", &ServerOptions::maxClients, 1, 100000, 1},
    {"--chat-rate", &ServerOptions::chatPerMinute, 0, 100000, 1},
    {"--chat-burst", &ServerOptions::chatBurst, 1, 100000, 1},
    {"--guest-chat-rate", &ServerOptions::guestChatPerMinute, 0, 100000, 1},
    {"--guest-chat-burst", &ServerOptions::guestChatBurst, 1, 100000, 1},
    {"--board-rate", &ServerOptions::boardPerMinute, 0, 100000, 1},
    {"--board-burst", &ServerOptions::boardBurst, 1, 100000, 1},
    {"--guest-board-rate", &ServerOptions::guestBoardPerMinute, 0, 100000, 1},
    {"--guest-board-burst", &ServerOptions::guestBoardBurst, 1, 100000, 1},
    {"--flood-disconnect", &ServerOptions::floodDisconnectAfter, 0, 100000, 1},
    {"--login-delay", &ServerOptions::loginDelayMs, 0, 3600, 1000},
    {"--login-delay-cap", &ServerOptions::loginDelayCapMs, 0, 3600, 1000},
    {"--record-cap-kb", &ServerOptions::recordCapKb, 0, 1024 * 1024, 1},
};
// Null for a name that is not in the table, which lets the parser go on to its remaining branches.
// The pointer leads into the constant table and stays valid.
const NumberOption* FindNumberOption(const QString& name) {
    for (const NumberOption& o : kNumberOptions)
        if (name == QLatin1String(o.name)) return &o;
    return nullptr;
}

// "host:port", where host is an address or "localhost".
bool ParseHostPort(const QString& text, QHostAddress* host, int* port) {
    // Split at the last colon, so an IPv6 address keeps its own: "::1:6666" gives host "::1" and
    // port 6666.
    const int colon = static_cast<int>(text.lastIndexOf(QLatin1Char(':')));
    // Refuses text without a colon (-1) and an empty host, as in ":6666" (0).
    if (colon <= 0) return false;
    const QString hostText = text.left(colon);
    // setAddress parses numeric addresses and looks up no names, hence the replacement for
    // "localhost". Port 0 passes, which asks the system for a free port.
    return host->setAddress(hostText == QLatin1String("localhost") ? QStringLiteral("127.0.0.1")
                                                                   : hostText) &&
           ParseInt(text.mid(colon + 1), 0, 65535, port);
}

// The handler writes to [1] and the event loop watches [0]; both are -1 until RunServerMain
// creates the pair.
int g_signalPipe[2] = {-1, -1};
// A signal can interrupt the program anywhere, even inside malloc or Qt, so the handler does no
// more than write one byte, which is allowed there. The shutdown itself runs later, in the event
// loop.
void OnSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

// One line from `in`; with echo off when it is a terminal.
std::optional<QString> ReadSecret(FILE* in, FILE* err, const char* prompt) {
    const int fd = ::fileno(in);
    // Input from a pipe or file gets no prompt and no change of terminal settings.
    const bool tty = ::isatty(fd);
    termios saved{};
    if (tty) {
        std::fputs(prompt, err);
        // The prompt ends without a newline, so it is flushed to be visible before the read
        // blocks.
        std::fflush(err);
        ::tcgetattr(fd, &saved);
        // The settings are changed in a copy, and `saved` is put back after the read. Only ECHO is
        // cleared: the terminal still delivers whole lines, so backspace keeps working.
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::string line;
    // An int, because EOF must stay distinct from the byte 0xFF, which a char could not tell
    // apart.
    int c;
    // Tells an empty line from the end of input: "\n" returns an empty string, while input that is
    // already at its end returns nullopt.
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (tty) {
        ::tcsetattr(fd, TCSAFLUSH, &saved);
        // The user's Enter was not echoed, so the cursor is moved to the next line here.
        std::fputs("\n", err);
    }
    if (!any) return std::nullopt;
    // A line piped in with CR LF endings would otherwise carry the CR into the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}

// The new password, asked twice on a terminal; GBK, as the client will send it.
std::optional<std::string> NewPassword(FILE* in, FILE* err) {
    // An empty line and the end of input are treated alike: both mean no password.
    const auto first = ReadSecret(in, err, "Password: ");
    if (!first || first->isEmpty()) {
        std::fputs("vorel-server: no password given\n", err);
        return std::nullopt;
    }
    // A script supplies the password once; the second prompt guards against a typing slip that the
    // hidden echo would conceal.
    if (::isatty(::fileno(in))) {
        const auto again = ReadSecret(in, err, "Password again: ");
        if (!again || *again != *first) {
            std::fputs("vorel-server: the passwords differ\n", err);
            return std::nullopt;
        }
    }
    QString error;
    // The rules of the protocol text are checked last, on the confirmed password; the returned
    // bytes are what the store receives.
    auto gbk = AccountPassword(*first, &error);
    if (!gbk) std::fprintf(err, "vorel-server: %s\n", qPrintable(error));
    return gbk;
}

}  // namespace

const char* ServerUsage() { return kUsage; }

// Turns the arguments into one CommandLine and stops at the first mistake, with its text in
// `error`; the other fields are then not to be used. The loop checks each option alone. Rules that
// join several options come after it, so the options may stand in any order.
CommandLine ParseCommandLine(const QStringList& args) {
    CommandLine cl;
    QString passwordFile;
    // Starts at 1 because the first argument is the program's own name.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it again as an option. Gives nullopt when the option stands last.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == QLatin1String("--http")) {
            const auto v = value();
            int port = 0;
            if (!v || !ParseHostPort(*v, &cl.httpAddress, &port)) {
                cl.error = QStringLiteral("--http needs an address and port, like 127.0.0.1:6680");
                return cl;
            }
            cl.http = true;
            cl.httpPort = static_cast<quint16>(port);
        } else if (a == QLatin1String("--forms-per-hour")) {
            const auto v = value();
            if (!v || !ParseInt(*v, 0, 100000, &cl.formsPerHour)) {
                cl.error = QStringLiteral("--forms-per-hour needs a number from 0 to 100000");
                return cl;
            }
        } else if (a == QLatin1String("--listen")) {
            const auto v = value();
            int port = 0;
            // Parsed into locals first, so the default address and port are replaced only once
            // both parts are good.
            QHostAddress host;
            if (!v || !ParseHostPort(*v, &host, &port)) {
                cl.error =
                    QStringLiteral("--listen needs an address and port, like 127.0.0.1:6666");
                return cl;
            }
            cl.options.address = host;
            cl.options.port = static_cast<quint16>(port);
        } else if (a == QLatin1String("--data")) {
            const auto v = value();
            if (!v || v->isEmpty()) {
                cl.error = QStringLiteral("--data needs a folder");
                return cl;
            }
            cl.options.dataDir = *v;
        } else if (a == QLatin1String("--database")) {
            const auto v = value();
            // A malformed URL brings its own message from ParseDatabaseUrl; the general one below
            // covers a missing value, for which the parser is not called.
            const auto database = v ? ParseDatabaseUrl(*v, &cl.error) : std::nullopt;
            if (!database) {
                if (cl.error.isEmpty())
                    cl.error =
                        QStringLiteral("--database needs postgresql://USER@HOST:PORT/DBNAME");
                return cl;
            }
            cl.options.database = *database;
        } else if (a == QLatin1String("--redis")) {
            const auto v = value();
            // Works as for --database: the parser's own message comes first, the general one is
            // for a missing value.
            const auto redis = v ? ParseRedisUrl(*v, &cl.error) : std::nullopt;
            if (!redis) {
                if (cl.error.isEmpty())
                    cl.error =
                        QStringLiteral("--redis needs redis://HOST:PORT or redis://HOST:PORT/DB");
                return cl;
            }
            cl.redis = *redis;
        } else if (a == QLatin1String("--database-password-file")) {
            const auto v = value();
            if (!v || v->isEmpty()) {
                cl.error = QStringLiteral("--database-password-file needs a file");
                return cl;
            }
            // Only remembered here, since --database may still follow; the file is read after the
            // loop.
            passwordFile = *v;
        } else if (a == QLatin1String("--min-version")) {
            const auto v = value();
            if (!v || !ParseInt(*v, 0, 999, &cl.options.minVersion)) {
                cl.error = QStringLiteral("--min-version needs a number from 0 to 999");
                return cl;
            }
        } else if (a == QLatin1String("--update-text")) {
            const auto v = value();
            const auto gbk = v ? GbkCodec::Encode(*v) : std::nullopt;
            // The search runs over the encoded bytes, so a two-byte character whose second byte is
            // 0x7D is refused as well.
            if (!gbk || gbk->find('}') != std::string::npos) {
                cl.error = QStringLiteral("--update-text needs GBK text without '}'");
                return cl;
            }
            cl.options.updaterText = *gbk;
        } else if (const NumberOption* o = FindNumberOption(a)) {
            const auto v = value();
            int n = 0;
            if (!v || !ParseInt(*v, o->lo, o->hi, &n)) {
                cl.error =
                    a + QStringLiteral(" needs a number from %1 to %2").arg(o->lo).arg(o->hi);
                return cl;
            }
            // The scale turns seconds into the stored milliseconds: --login-delay 5 is kept as
            // 5000. The other options in the table have scale 1.
            cl.options.*(o->field) = n * o->scale;
        } else if (a == QLatin1String("--level")) {
            const auto v = value();
            // Levels start at 1, which leaves 0 to mean that none was given in the checks below.
            if (!v || !ParseInt(*v, 1, 5, &cl.level)) {
                cl.error = QStringLiteral("--level needs a number from 1 to 5");
                return cl;
            }
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // The request for help travels in the error field; RunServerMain recognises this exact
            // word and exits with 0 instead of 2.
            cl.error = QStringLiteral("help");
            return cl;
        } else if (a.startsWith(QLatin1String("--"))) {
            cl.error = QStringLiteral("unknown option ") + a;
            return cl;
        } else {
            // Command words are collected wherever they stand, so `user add --level 1 NAME` and
            // `user add NAME --level 1` give the same command.
            cl.userCommand << a;
        }
    }
    // Checked after the loop, when it is settled whether a PostgreSQL database was named at all.
    if (!passwordFile.isEmpty() && !cl.options.database.IsPostgres()) {
        cl.error = QStringLiteral("--database-password-file belongs to --database");
        return cl;
    }
    // The nodes of a cluster must see the same accounts, settings and blocks.
    if (cl.redis.IsSet() && !cl.options.database.IsPostgres()) {
        cl.error = QStringLiteral(
            "--redis needs --database postgresql://...: the nodes share one database");
        return cl;
    }
    if (cl.options.database.IsPostgres()) {
        if (passwordFile.isEmpty()) {
            // A password file, when given, takes precedence over the variable. If PGPASSWORD is
            // not set either, the password is empty and the connection is tried without one.
            cl.options.database.password = qEnvironmentVariable("PGPASSWORD");
        } else {
            QFile f(passwordFile);
            if (!f.open(QIODevice::ReadOnly)) {
                cl.error = QStringLiteral("cannot read the database password file %1: %2")
                               .arg(passwordFile, f.errorString());
                return cl;
            }
            // Only the first line counts. Its line ending is cut off, LF or CR LF, while other
            // spaces stay, as they may belong to the password.
            QByteArray line = f.readLine();
            while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
            cl.options.database.password = QString::fromUtf8(line);
        }
    }
    // Without command words this is a run of the server, for which a level has no meaning.
    if (cl.userCommand.isEmpty()) {
        if (cl.level) cl.error = QStringLiteral("--level belongs to `user add`");
        return cl;
    }
    // `user` alone is refused here too, so a verb is certain to exist below.
    if (cl.userCommand.first() != QLatin1String("user") || cl.userCommand.size() < 2) {
        cl.error = QStringLiteral("unknown command ") + cl.userCommand.join(QLatin1Char(' '));
        return cl;
    }
    // From here on the verb is the first word and the name, if there is one, the second;
    // RunUserCommand relies on these places.
    cl.userCommand.removeFirst();
    const QString verb = cl.userCommand.first();
    const bool named = verb == QLatin1String("add") || verb == QLatin1String("block") ||
                       verb == QLatin1String("unblock") || verb == QLatin1String("passwd") ||
                       verb == QLatin1String("accept") || verb == QLatin1String("refuse");
    const bool listing = verb == QLatin1String("list") || verb == QLatin1String("requests");
    // Reads as: a listing verb must stand alone, and anything else must be a known verb with
    // exactly one name. So `list x`, `block` without a name and `add NAME SECRET` all fail.
    if (listing ? cl.userCommand.size() != 1 : !named || cl.userCommand.size() != 2) {
        cl.error = QStringLiteral(
            "user commands: add NAME --level N, list, block NAME, unblock NAME, passwd NAME, "
            "requests, accept NAME, refuse NAME (the password is never an argument)");
    } else if (verb == QLatin1String("add") && !cl.level) {
        cl.error = QStringLiteral(
            "user add needs --level N (1 student, 2 member, 3 honoured "
            "guest, 4 teacher, 5 administrator)");
    }
    return cl;
}

// The limit counts GBK bytes, not characters: 64 bytes hold 64 ASCII letters but only 32 Chinese
// characters. On failure `error` is set and nullopt returned; otherwise the encoded bytes are
// returned.
std::optional<std::string> AccountPassword(const QString& text, QString* error) {
    auto gbk = GbkCodec::Encode(text);
    // Second bytes in GBK start at 0x40, above '>' (0x3E), so this search finds only a real '>'
    // and never half of a character.
    if (!gbk || gbk->empty() || gbk->size() > 64 || gbk->find('>') != std::string::npos) {
        *error = QStringLiteral("the password must be GBK text of 1 to 64 bytes without '>'");
        return std::nullopt;
    }
    return gbk;
}

// Returns the name in GBK, the form in which the store is asked for it, or nullopt with `error`
// set. The 20 bytes are room for 10 Chinese characters.
std::optional<std::string> AccountName(const QString& text, QString* error) {
    const auto gbk = GbkCodec::Encode(text);
    if (!gbk || gbk->empty() || gbk->size() > 20) {
        *error = QStringLiteral("a name is 1 to 20 bytes of GBK text");
        return std::nullopt;
    }
    // Goes byte by byte but steps over two-byte characters whole, so that the forbidden signs are
    // sought among single bytes only.
    for (size_t i = 0; i < gbk->size(); ++i) {
        const unsigned char c = static_cast<unsigned char>((*gbk)[i]);
        // 0x81 to 0xFE begins a two-byte character. Its second byte may equal '{', '|' or '[', and
        // without the skip such ordinary characters would be refused.
        if (c >= 0x81 && c <= 0xFE && i + 1 < gbk->size()) {
            ++i;  // a trail byte may look like a bracket; it is not one
            continue;
        }
        // The first comparison covers the space and all control characters below it; 0x7F is the
        // one control character above.
        if (c <= ' ' || c == 0x7F ||
            std::string_view("{}()<>[]|").find(static_cast<char>(c)) != std::string_view::npos) {
            *error =
                QStringLiteral("a name may not contain spaces, control characters or {}()<>[]|");
            return std::nullopt;
        }
    }
    // Compared without regard to case, so "Guest7" and "GUEST" are refused like "guest7".
    if (text.left(5).toLower() == QLatin1String("guest")) {
        *error = QStringLiteral("names starting with \"guest\" are for guests");
        return std::nullopt;
    }
    return gbk;
}

// Runs one account command on the store directly, without a server or event loop. It expects a
// CommandLine that parsed without error, because the verb and name are taken without checking that
// they exist. Returns 0 when done, 1 when the store or the state of the account prevents it, and 2
// for an unusable name.
int RunUserCommand(const CommandLine& cl, FILE* in, FILE* out, FILE* err) {
    const QString dir = cl.options.dataDir;
    AccountStore store;
    QString error;
    const DatabaseAddress& database = cl.options.database;
    // With PostgreSQL the data folder is neither needed nor created. Otherwise it is made first,
    // with its parents, since the store is to be opened inside it; mkpath also succeeds when it
    // already exists.
    if (database.IsPostgres() ? !store.OpenPostgres(database, &error)
                              : !QDir().mkpath(dir) || !store.OpenFor(dir, database, &error)) {
        std::fprintf(err, "vorel-server: cannot use the %s %s %s\n",
                     database.IsPostgres() ? "database" : "data folder",
                     qPrintable(database.IsPostgres() ? database.Shown() : dir), qPrintable(error));
        return 1;
    }
    const QString verb = cl.userCommand.first();
    if (verb == QLatin1String("list")) {
        // One account per line with tabs between the fields, so names and levels are easy to split
        // in scripts; the third field is there only for blocked accounts.
        for (const Account& a : store.List())
            std::fprintf(out, "%s\t%d%s\n", qPrintable(GbkCodec::Decode(a.name)), a.level,
                         a.blocked ? "\tblocked" : "");
        return 0;
    }
    if (verb == QLatin1String("requests")) {
        // Name, address and time of the request, separated by tabs; the stored seconds are shown
        // as an ISO date in local time.
        for (const AccountRequest& r : store.Requests())
            std::fprintf(
                out, "%s\t%s\t%s\n", qPrintable(GbkCodec::Decode(r.name)),
                qPrintable(QString::fromStdString(r.address)),
                qPrintable(QDateTime::fromSecsSinceEpoch(r.created).toString(Qt::ISODate)));
        return 0;
    }
    // The name as typed serves the messages, its GBK form below serves the store.
    const QString shown = cl.userCommand.at(1);
    // Every command with a name goes through the same rules, so a bad name is reported as such and
    // not as an unknown account.
    const auto name = AccountName(shown, &error);
    if (!name) {
        std::fprintf(err, "vorel-server: %s\n", qPrintable(error));
        return 2;
    }
    if (verb == QLatin1String("accept") || verb == QLatin1String("refuse")) {
        // These two verbs act on requests and return before the account checks below, which ask
        // for an existing account.
        if (!store.HasRequest(*name)) {
            std::fprintf(err, "vorel-server: no account request %s\n", qPrintable(shown));
            return 1;
        }
        // Accepting would collide with an account that has meanwhile got the name. Refusing stays
        // possible, so the leftover request can still be removed.
        if (verb == QLatin1String("accept") && store.Find(*name)) {
            std::fprintf(err, "vorel-server: %s already exists\n", qPrintable(shown));
            return 1;
        }
        const bool done = verb == QLatin1String("accept") ? store.AcceptRequest(*name)
                                                          : store.RefuseRequest(*name);
        if (!done) {
            std::fprintf(err, "vorel-server: could not change %s\n", qPrintable(shown));
            return 1;
        }
        std::fprintf(out, "%s: %s\n", qPrintable(shown),
                     verb == QLatin1String("accept") ? "accepted as a student" : "refused");
        return 0;
    }
    // Looked up once for the two opposite rules that follow: `add` needs the name to be free,
    // while `passwd`, `block` and `unblock` need an account.
    const bool exists = store.Find(*name).has_value();
    if (verb == QLatin1String("add") && exists) {
        std::fprintf(err, "vorel-server: %s already exists\n", qPrintable(shown));
        return 1;
    }
    if (verb != QLatin1String("add") && !exists) {
        std::fprintf(err, "vorel-server: no account %s\n", qPrintable(shown));
        return 1;
    }
    bool ok = false;
    if (verb == QLatin1String("add") || verb == QLatin1String("passwd")) {
        // Asked for only after the account checks, so nobody types a password twice just to learn
        // that the name is wrong.
        const auto password = NewPassword(in, err);
        // NewPassword has already printed the reason.
        if (!password) return 1;
        ok = verb == QLatin1String("add") ? store.Add(*name, cl.level, *password)
                                          : store.SetPassword(*name, *password);
    } else {
        // Only `block` and `unblock` reach this branch, so anything but `block` means unblocking.
        ok = store.SetBlocked(*name, verb == QLatin1String("block"));
    }
    if (!ok) {
        std::fprintf(err, "vorel-server: could not change %s\n", qPrintable(shown));
        return 1;
    }
    std::fprintf(out, "%s: %s\n", qPrintable(shown),
                 verb == QLatin1String("add")      ? "added"
                 : verb == QLatin1String("passwd") ? "password changed"
                 : verb == QLatin1String("block")  ? "blocked"
                                                   : "unblocked");
    return 0;
}

// Either runs one user command and returns, or brings the server up in order: descriptor limit,
// cluster log, classroom, web pages, signal handling, and then the event loop until the shutdown
// has finished. A usage error returns 2, a failed start 1.
int RunServerMain(QCoreApplication& app) {
    const CommandLine cl = ParseCommandLine(app.arguments());
    // Must come before the general error check, which would print the word "help" as a mistake.
    if (cl.error == QLatin1String("help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "vorel-server: %s\n%s", qPrintable(cl.error), kUsage);
        return 2;
    }
    // Handled before anything listens, so account commands can run while a server holds the port.
    if (!cl.userCommand.isEmpty()) return RunUserCommand(cl, stdin, stdout, stderr);

    // Each client is one descriptor; take what the system allows.
    rlimit limit{};
    // A process may raise its soft limit up to the hard one without privileges: with 1024 soft and
    // 4096 hard it gets 4096. If that fails, the server goes on with the limit it has.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ClassroomServer server(cl.options);
    if (cl.redis.IsSet()) {
        RedisLogOptions logOptions;
        logOptions.address = cl.redis;
        auto log = std::make_unique<RedisEventLog>(logOptions);
        // Only begins to connect. The replies arrive through the event loop, so the node gets its
        // number after app.exec() has started, not here.
        log->Start();
        std::fprintf(stderr, "vorel-server: joining the cluster on %s\n",
                     qPrintable(cl.redis.Shown()));
        // The server owns the log from here on, and has it before its own Start.
        server.SetEventLog(std::move(log));
    }
    QString error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "vorel-server: %s\n", qPrintable(error));
        return 1;
    }
    // Prints the port from the server and not from the options, so that with port 0 the line shows
    // the one really in use.
    std::fprintf(
        stderr, "vorel-server: listening on %s:%u, data in %s%s%s\n",
        qPrintable(cl.options.address.toString()), server.Port(),
        qPrintable(QDir(cl.options.dataDir).absolutePath()),
        cl.options.database.IsPostgres() ? ", accounts in PostgreSQL " : "",
        qPrintable(cl.options.database.IsPostgres() ? cl.options.database.Shown() : QString()));
    // Declared outside the `if` so the pages stay up while the event loop runs. Being declared
    // after the server, it is destroyed before it.
    std::unique_ptr<WebSite> site;
    if (cl.http) {
        WebSiteOptions web;
        web.address = cl.httpAddress;
        web.port = cl.httpPort;
        web.dataDir = cl.options.dataDir;
        // The pages use the same accounts and requests as the classroom, so a form sent there
        // shows up in `user requests`.
        web.database = cl.options.database;
        web.formsPerWindow = cl.formsPerHour;
        web.clockMs = cl.options.clockMs;
        // Copies the server's clock function into the lambda and reduces its date to seconds, so
        // both sides tell the same time.
        web.nowSeconds = [now = cl.options.now] { return now().toSecsSinceEpoch(); };
        site = std::make_unique<WebSite>(web);
        // Web pages that were asked for but cannot start end the whole program, although the
        // classroom is already listening by then.
        if (!site->Start(&error)) {
            std::fprintf(stderr, "vorel-server: %s\n", qPrintable(error));
            return 1;
        }
        std::fprintf(stderr, "vorel-server: web pages on http://%s:%u/vorelclass/index.asp\n",
                     qPrintable(cl.httpAddress.toString()), site->Port());
    }

    ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe);
    // Brings signals into the event loop: the byte written by OnSignal makes this end readable,
    // and the slot then runs as ordinary code.
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &server, [&] {
        char c;
        // The byte has to be taken out, or the notifier would fire again on every turn of the
        // loop.
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &c, 1);
        std::fputs("vorel-server: shutting down\n", stderr);
        // Does not quit at once: the loop keeps running until the server emits Finished, which is
        // connected to quit below.
        server.Shutdown();
    });
    QObject::connect(&server, &ClassroomServer::Finished, &app, &QCoreApplication::quit);
    // The handlers are installed last, when the socket pair and both connections exist. Until then
    // SIGINT and SIGTERM keep their default action and simply end the process.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    // Returns after quit; the notifier, the web pages and the server are then destroyed in that
    // order.
    return app.exec();
}
