// The service's web pages fetched with a real HTTP client from a running web site, and the
// registration that an administrator accepts and that then logs in to the classroom server.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <optional>

#include "ServerFixture.h"
#include "server/ServerMain.h"
#include "server/WebSite.h"

namespace {

// Holds copies, since the reply is deleted once it is read. The status stays 0 when no HTTP answer
// came.
struct Fetched {
    int status = 0;
    QByteArray type;
    QByteArray csp;
    QString body;
};

// The site, the HTTP client and, where a test starts it, the classroom server share the test's
// thread and data folder. A wait must therefore turn the event loop; a blocking one would keep the
// site from answering.
class WebSiteTest : public ServerFixture {
protected:
    void StartSite(int formsPerWindow = 5, WebServerOptions bounds = {}) {
        WebSiteOptions web;
        web.server = bounds;
        // Port 0 lets the system choose a free port; Url() and Raw() ask the site which one it
        // got.
        web.port = 0;
        web.dataDir = m_dir.path();
        web.formsPerWindow = formsPerWindow;
        web.formWindowMs = 60000;
        // Read anew at each call, so a test moves the site's time by adding to m_clockMs instead
        // of sleeping.
        web.clockMs = [this] { return m_clockMs; };
        web.nowSeconds = [] { return qint64(1798000000); };
        m_site = std::make_unique<WebSite>(web);
        QString error;
        ASSERT_TRUE(m_site->Start(&error)) << error.toStdString();
    }

    QUrl Url(const QString& page) const {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1/vorelclass/%2").arg(m_site->Port()).arg(page));
    }

    // Waits for any reply, error statuses included, and copies what the checks need. The spy waits
    // only if the reply is unfinished, because a finished signal that has already gone out would
    // not come again.
    Fetched Finish(QNetworkReply* reply) {
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished()) {
            EXPECT_TRUE(done.wait(10000));
        }
        Fetched f;
        f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        f.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        f.csp = reply->rawHeader("Content-Security-Policy");
        f.body = QString::fromUtf8(reply->readAll());
        // The manager would otherwise keep each reply until it is destroyed itself.
        reply->deleteLater();
        return f;
    }

    Fetched Get(const QString& page) { return Finish(m_net.get(QNetworkRequest(Url(page)))); }

    // The form's token, as a browser finds it in the page it shows (with the cookie kept).
    QByteArray FormToken() {
        // m_net keeps the cookie this page sets and sends it along with the later post, so token
        // and cookie come from the same visit.
        const Fetched page = Get(QStringLiteral("register.asp"));
        const auto match =
            QRegularExpression(QStringLiteral("name=\"token\" value=\"([0-9a-f]+)\""))
                .match(page.body);
        // Without a match the captured text is empty, and a form posted with an empty token is
        // refused with 403.
        EXPECT_TRUE(match.hasMatch());
        return match.captured(1).toLatin1();
    }

    // Without a token argument a fresh one is fetched first, which costs an extra GET; a given one
    // is sent as it is, even when empty. A password "a b+1" goes out as a%20b%2B1, since a bare
    // '+' in a form would be read as a space.
    Fetched Register(const QString& name, const QString& password, const QString& again,
                     const QByteArray& origin = {}, std::optional<QByteArray> token = {}) {
        // As a browser encodes a form: every reserved byte escaped, '+' included.
        const QByteArray form = "name=" + QUrl::toPercentEncoding(name) +
                                "&password=" + QUrl::toPercentEncoding(password) +
                                "&password2=" + QUrl::toPercentEncoding(again) +
                                "&token=" + (token ? *token : FormToken());
        QNetworkRequest request(Url(QStringLiteral("register.asp")));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
        // An empty origin leaves the header out altogether, which differs from sending "null".
        if (!origin.isEmpty()) request.setRawHeader("Origin", origin);
        return Finish(m_net.post(request, form));
    }

    // Bytes as they are written, from `from`; what came back until the server closed.
    QByteArray Raw(const QByteArray& bytes) {
        // A plain socket, because the network manager would not send the malformed or unfinished
        // requests these tests need.
        QTcpSocket socket;
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, m_site->Port());
        // The socket is still connecting; Qt keeps the bytes and sends them once it is connected.
        socket.write(bytes);
        // The close marks the end of the answer. A server that kept the connection open would fail
        // the check here after five seconds.
        EXPECT_TRUE(Until([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
        return answer;
    }

    // The server runs in this thread: waiting turns the event loop.
    static bool Until(const std::function<bool()>& done, int timeoutMs = 5000) {
        QDeadlineTimer deadline(timeoutMs);
        // The condition is asked before the deadline, so one that already holds succeeds even with
        // a timeout of 0.
        while (!done()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }

    // Runs the server's user command in this process on the folder the site is using. {"accept",
    // "Kid"} becomes vorel-server --data <folder> user accept Kid. The exit code is returned, and
    // the output replaces what the previous call left in m_out.
    int User(QStringList args) {
        args = QStringList{QStringLiteral("vorel-server"), QStringLiteral("--data"), m_dir.path(),
                           QStringLiteral("user")} +
               args;
        const CommandLine cl = ParseCommandLine(args);
        EXPECT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
        char* outBuf = nullptr;
        size_t outSize = 0;
        FILE* out = open_memstream(&outBuf, &outSize);
        FILE* err = tmpfile();
        const int rc = RunUserCommand(cl, stdin, out, err);
        // The stream must be closed before outBuf and outSize are read: open_memstream sets them
        // only on a flush or close.
        std::fclose(out);
        std::fclose(err);
        m_out = QString::fromUtf8(outBuf, static_cast<qsizetype>(outSize));
        // The buffer of open_memstream comes from malloc and belongs to the caller.
        std::free(outBuf);
        return rc;
    }

    // Members are destroyed in reverse order, so the HTTP client goes before the site, and both go
    // before the folder and clock held by the base class.
    std::unique_ptr<WebSite> m_site;
    QNetworkAccessManager m_net;
    QString m_out;
};

TEST_F(WebSiteTest, ServesTheSixPagesWithoutScripts) {
    StartSite();
    const struct {
        const char* page;
        const char* title;
    } pages[] = {{"index.asp", "教室主页"},       {"register.asp", "学员注册"},
                 {"studentlist.asp", "学员列表"}, {"exercise.asp", "课堂作业"},
                 {"introduce.asp", "老师介绍"},   {"download.asp", "资料下载"}};
    for (const auto& p : pages) {
        const Fetched f = Get(QString::fromLatin1(p.page));
        EXPECT_EQ(f.status, 200) << p.page;
        EXPECT_TRUE(f.type.startsWith("text/html")) << p.page;
        EXPECT_TRUE(f.body.contains(QStringLiteral("<h1>") + QString::fromUtf8(p.title))) << p.page;
        EXPECT_TRUE(f.csp.contains("default-src 'none'")) << p.page;
        EXPECT_FALSE(f.body.contains(QStringLiteral("{{"))) << p.page;
    }
    EXPECT_EQ(Get(QStringLiteral("nothing.asp")).status, 404);
    // The shipped pages were written into the data folder for the school to edit.
    EXPECT_TRUE(QFile::exists(m_dir.path() + QStringLiteral("/web/index.html")));
}

// The page is written before the site starts, so the start must leave an existing file alone. The
// body has to equal the file exactly, with nothing put around it.
TEST_F(WebSiteTest, ServesTheSchoolsEditedPage) {
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/web")));
    QFile edited(m_dir.path() + QStringLiteral("/web/exercise.html"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("<p>本周作业：第三题</p>");
    edited.close();
    StartSite();
    EXPECT_EQ(Get(QStringLiteral("exercise.asp")).body, QStringLiteral("<p>本周作业：第三题</p>"));
}

TEST_F(WebSiteTest, ListsStudentsAndTeachersAsText) {
    AddAccount("a&b", 1, "pw");
    AddAccount("\xD1\xA7\xD4\xB1", 1, "pw");  // 学员
    AddAccount("Teach", 4, "pw");
    // Four accounts are added but two are counted: Teach belongs on the teachers' page, and Gone,
    // added with the extra true, is not listed.
    AddAccount("Gone", 1, "pw", true);
    StartSite();
    const Fetched students = Get(QStringLiteral("studentlist.asp"));
    EXPECT_TRUE(students.body.contains(QStringLiteral("<li>a&amp;b</li>")));
    EXPECT_TRUE(students.body.contains(QStringLiteral("<li>学员</li>")));
    EXPECT_TRUE(students.body.contains(QStringLiteral("共有 2 位")));
    EXPECT_FALSE(students.body.contains(QStringLiteral("Teach")));
    EXPECT_FALSE(students.body.contains(QStringLiteral("Gone")));
    EXPECT_TRUE(
        Get(QStringLiteral("introduce.asp")).body.contains(QStringLiteral("<li>Teach</li>")));
}

// Follows one registration from form to login. The form carries UTF-8, while the classroom client
// sends the same name and password as GBK bytes, so the account must match across both encodings.
// The space and '+' in the password would show a form decoded wrongly. Site and server both run
// throughout, so the acceptance has to take effect without a restart.
TEST_F(WebSiteTest, AcceptedRequestLogsIn) {
    StartSite();
    StartServer();
    const Fetched f =
        Register(QStringLiteral("小明"), QStringLiteral("走 棋+1"), QStringLiteral("走 棋+1"));
    EXPECT_EQ(f.status, 200);
    EXPECT_TRUE(f.body.contains(QStringLiteral("申请已提交：小明")));

    ASSERT_EQ(User({QStringLiteral("requests")}), 0);
    EXPECT_TRUE(m_out.startsWith(QStringLiteral("小明\t127.0.0.1\t")));
    auto before = Connect();
    EXPECT_FALSE(before->LogIn("\xD0\xA1\xC3\xF7", "\xD7\xDF \xC6\xE5+1")) << "not yet accepted";

    ASSERT_EQ(User({QStringLiteral("accept"), QStringLiteral("小明")}), 0);
    // Accepting takes the request away, so a second accept finds none and returns 1.
    EXPECT_EQ(User({QStringLiteral("accept"), QStringLiteral("小明")}), 1) << "request gone";
    auto after = Connect();
    EXPECT_TRUE(after->LogIn("\xD0\xA1\xC3\xF7", "\xD7\xDF \xC6\xE5+1"));
    EXPECT_TRUE(
        Get(QStringLiteral("studentlist.asp")).body.contains(QStringLiteral("<li>小明</li>")));
}

// Each User() call replaces m_out, so the first check reads the list of requests and the second
// the list of accounts.
TEST_F(WebSiteTest, RefusedRequestLeavesNoAccount) {
    StartSite();
    EXPECT_EQ(Register(QStringLiteral("Kid"), QStringLiteral("x"), QStringLiteral("x")).status,
              200);
    ASSERT_EQ(User({QStringLiteral("refuse"), QStringLiteral("Kid")}), 0);
    ASSERT_EQ(User({QStringLiteral("requests")}), 0);
    EXPECT_TRUE(m_out.isEmpty());
    ASSERT_EQ(User({QStringLiteral("list")}), 0);
    EXPECT_FALSE(m_out.contains(QStringLiteral("Kid")));
}

TEST_F(WebSiteTest, RefusesBadFormsAndShowsInputAsText) {
    AddAccount("Taken", 1, "pw");
    // A limit of 0 does not close the form: the valid registration at the end is still accepted.
    StartSite(0);
    const struct {
        const char* name;
        const char* password;
        const char* again;
        const char* says;
    } cases[] = {
        {"<script>alert(1)</script>", "x", "x", "用户名不能使用"},
        {"guest1", "x", "x", "用户名不能使用"},
        {"Fine", "x", "y", "两次输入的密码不一致。"},
        {"Fine", "", "", "密码不能使用"},
        {"Fine", "a>b", "a>b", "密码不能使用"},
        {"Taken", "x", "x", "用户名已被使用：Taken"},
    };
    for (const auto& c : cases) {
        // Each call fetches a valid token, so the 400 comes from the field under test and not from
        // the token check.
        const Fetched f = Register(QString::fromUtf8(c.name), QString::fromUtf8(c.password),
                                   QString::fromUtf8(c.again));
        EXPECT_EQ(f.status, 400) << c.name;
        EXPECT_TRUE(f.body.contains(QString::fromUtf8(c.says))) << c.name;
        // The name typed is shown again in the page, so the first case would put a live tag there
        // if it were not escaped.
        EXPECT_FALSE(f.body.contains(QStringLiteral("<script>"))) << c.name;
    }
    // No refused form may leave a request. "Fine" was refused three times above and must still be
    // free below.
    ASSERT_EQ(User({QStringLiteral("requests")}), 0);
    EXPECT_TRUE(m_out.isEmpty());
    // The same name twice: the second is refused while the first waits.
    EXPECT_EQ(Register(QStringLiteral("Fine"), QStringLiteral("x"), QStringLiteral("x")).status,
              200);
    EXPECT_EQ(Register(QStringLiteral("Fine"), QStringLiteral("x"), QStringLiteral("x")).status,
              400);
}

// With a limit of 2, One uses the first place, the six mistyped forms use none, and Two takes the
// second, so Three gets 429 although its form is valid.
TEST_F(WebSiteTest, OnlyAcceptedFormsCountAgainstTheAddress) {
    StartSite(2);
    EXPECT_EQ(Register(QStringLiteral("One"), QStringLiteral("x"), QStringLiteral("x")).status,
              200);
    // A classroom behind one address makes typing mistakes; they cost nothing.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(
            Register(QStringLiteral("Two"), QStringLiteral("x"), QStringLiteral("y")).status, 400);
    EXPECT_EQ(Register(QStringLiteral("Two"), QStringLiteral("x"), QStringLiteral("x")).status,
              200);
    const Fetched third =
        Register(QStringLiteral("Three"), QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_EQ(third.status, 429);
    EXPECT_TRUE(third.body.contains(QStringLiteral("请稍后再试")));
    EXPECT_EQ(Get(QStringLiteral("index.asp")).status, 200) << "pages stay open";
    // Exactly one window later the earlier forms no longer count, and the same form is accepted.
    m_clockMs += 60000;
    EXPECT_EQ(Register(QStringLiteral("Three"), QStringLiteral("x"), QStringLiteral("x")).status,
              200);
}

TEST_F(WebSiteTest, ARefusedFormKeepsTheNameTypedAsText) {
    StartSite();
    // The name has both a tag and quotes: in the value attribute an unescaped quote would end the
    // value early.
    const Fetched f = Register(QStringLiteral("<b>\"小明\""), QStringLiteral("x"),
                               QStringLiteral("y"));
    EXPECT_EQ(f.status, 400);
    EXPECT_TRUE(f.body.contains(QStringLiteral("value=\"&lt;b&gt;&quot;小明&quot;\"")));
    const Fetched ok = Register(QStringLiteral("小明"), QStringLiteral("x"), QStringLiteral("x"));
    // After an accepted form the name field is empty again.
    EXPECT_TRUE(ok.body.contains(QStringLiteral("value=\"\"")));
}

TEST_F(WebSiteTest, RefusesFormsPostedFromAnotherSite) {
    StartSite();
    // An origin is scheme, host and port together, so the port the system chose has to be in it.
    const QByteArray own = "http://127.0.0.1:" + QByteArray::number(m_site->Port());
    // In the token column nullopt lets Register() fetch a valid token, so those cases depend on
    // the origin alone. An empty QByteArray is a given value and is posted as it is.
    const struct {
        const char* what;
        QByteArray origin;
        std::optional<QByteArray> token;
        int status;
    } cases[] = {
        {"no token", {}, QByteArray(), 403},
        {"a made-up token", {}, QByteArray(64, 'a'), 403},
        {"another site", "http://evil.example", std::nullopt, 403},
        {"a page of no site", "null", std::nullopt, 403},
        {"its own page", own, std::nullopt, 200},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new name each time keeps a 400 for a name already waiting from hiding the status under
        // test.
        const Fetched f = Register(QStringLiteral("Kid%1").arg(++n), QStringLiteral("x"),
                                   QStringLiteral("x"), c.origin, c.token);
        EXPECT_EQ(f.status, c.status) << c.what;
    }
    ASSERT_EQ(User({QStringLiteral("requests")}), 0);
    // One line per request: only the last case, Kid5, may have been stored.
    EXPECT_EQ(m_out.count(QLatin1Char('\n')), 1) << m_out.toStdString();
}

TEST_F(WebSiteTest, RefusesAHugeBodyBeforeReadingIt) {
    StartSite();
    // Nothing of the 256 MB is sent: the answer comes from the head alone.
    const QByteArray answer =
        Raw("POST /vorelclass/register.asp HTTP/1.1\r\nHost: a\r\n"
            "Content-Length: 268435456\r\n\r\n");
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.left(60).toStdString();
    // Two different lengths leave it unclear where the body ends, so the request is refused rather
    // than one of them chosen.
    const QByteArray twoLengths =
        Raw("POST /vorelclass/register.asp HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n"
            "Content-Length: 30\r\n\r\nx=1");
    EXPECT_TRUE(twoLengths.startsWith("HTTP/1.1 400 ")) << twoLengths.left(60).toStdString();
    // The head never ends, as its blank line is missing; the 414 has to come while the address is
    // still arriving.
    const QByteArray longUrl = Raw("GET /" + QByteArray(8 * 1024 * 1024, 'a') + " HTTP/1.1\r\n");
    EXPECT_TRUE(longUrl.startsWith("HTTP/1.1 414 ")) << longUrl.left(60).toStdString();
    EXPECT_TRUE(Raw("DELETE /vorelclass/index.asp HTTP/1.1\r\nHost: a\r\n\r\n")
                    .startsWith("HTTP/1.1 405 "));
    // Each refused connection has also been released, so none keeps a place under the connection
    // cap.
    EXPECT_EQ(m_site->Server().ConnectionCount(), 0);
}

TEST_F(WebSiteTest, SlowVisitorsAtTheCapLeaveTheClassroomAnswering) {
    AddAccount("Ann", 1, "pw");
    WebServerOptions bounds;
    bounds.maxConnections = 24;
    // Six addresses with 4 connections each make 24, so both the cap per address and the total are
    // reached exactly.
    bounds.maxPerAddress = 4;
    StartSite(5, bounds);
    StartServer();
    // Six addresses fill the port with visitors that send one byte and then nothing.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    auto open = [&](const QString& from) {
        auto s = std::make_unique<QTcpSocket>();
        // Binding to its own loopback address makes each group count as a different visitor.
        s->bind(QHostAddress(from));
        s->connectToHost(QHostAddress::LocalHost, m_site->Port());
        s->write("G");
        return s;
    };
    auto closed = [](const std::unique_ptr<QTcpSocket>& s) {
        return Until([&] { return s->state() == QAbstractSocket::UnconnectedState; });
    };
    for (int a = 2; a < 8; ++a)
        for (int i = 0; i < 4; ++i) slow.push_back(open(QStringLiteral("127.0.0.%1").arg(a)));
    // The sockets connect only as the event loop turns; the port must be full before the next
    // visitors are tried.
    ASSERT_TRUE(Until([&] { return m_site->Server().ConnectionCount() == 24; }));
    // One more from a known address, and one from a new one, are let go at once.
    for (const QString& from : {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.9")}) {
        EXPECT_TRUE(closed(open(from))) << from.toStdString();
    }
    auto ann = Connect();
    ann->Send("[000]{Ann}<pw>021");
    // The short timeout matters: both servers share this thread, so a site that held it up would
    // delay this answer.
    EXPECT_TRUE(ann->WaitForPrefix("[005]{Ann}", 1000).has_value())
        << "the classroom answers while the web port is full";

    // Ten seconds on the server's clock without a whole head close them all.
    m_clockMs += 10000;
    // Called directly, so the test does not depend on when the site would sweep by itself.
    m_site->Server().Sweep();
    for (auto& s : slow) EXPECT_TRUE(closed(s));
    // The places are free again, and an ordinary visitor is served.
    EXPECT_EQ(Get(QStringLiteral("index.asp")).status, 200);
}

// The head promises 100 bytes of body and only two are sent. The connection must outlive the ten
// seconds allowed for a head, stay open at 20 seconds and be gone at 30.
TEST_F(WebSiteTest, ABodyThatStopsComingIsCutAfterItsDeadline) {
    StartSite();
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, m_site->Port());
    s.write("POST /vorelclass/register.asp HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\nna");
    // Both sides are awaited: the client has written everything and the site has counted the
    // connection, so the sweeps below have something to judge.
    ASSERT_TRUE(Until([&] { return s.bytesToWrite() == 0 && m_site->Server().ConnectionCount() == 1; }));
    // The head came whole: its deadline is over, the body's is not yet.
    m_clockMs += 20000;
    m_site->Server().Sweep();
    EXPECT_EQ(m_site->Server().ConnectionCount(), 1);
    m_clockMs += 10000;
    m_site->Server().Sweep();
    EXPECT_EQ(m_site->Server().ConnectionCount(), 0);
    // The site has already dropped the connection; the client learns of it only when the event
    // loop turns.
    EXPECT_TRUE(Until([&] { return s.state() == QAbstractSocket::UnconnectedState; }));
}

}  // namespace
