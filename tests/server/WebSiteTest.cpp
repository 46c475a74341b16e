// The service's web pages fetched with a real HTTP client from a running web site, and the
// registration that an administrator accepts and that then logs in to the classroom server.
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

#include "ServerFixture.h"
#include "server/ServerMain.h"
#include "server/WebSite.h"

namespace {

// Plain copies of what a test checks, so the reply object can go away. status stays 0 when no HTTP
// status arrived.
struct Fetched {
    int status = 0;
    QByteArray type;
    QByteArray csp;
    QString body;
};

class WebSiteTest : public ServerFixture {
protected:
    // Get, Register and Url use m_site, so a test calls this first. Port 0 lets the system pick a
    // free port, which Url reads back from the site. A failed ASSERT in here ends only this
    // helper, not the test that called it.
    void StartSite(int formsPerWindow = 5) {
        WebSiteOptions web;
        web.port = 0;
        web.dataDir = m_dir.path();
        web.formsPerWindow = formsPerWindow;
        web.formWindowMs = 60000;
        // The limit on forms runs on the fixture's m_clockMs, so a test passes a whole window by
        // adding to it instead of waiting.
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

    // The spy is connected before isFinished is asked, so the signal cannot slip by between the
    // two. After ten seconds without an end the test is marked failed, but the fields are still
    // filled from whatever the reply holds.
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
        reply->deleteLater();
        return f;
    }

    Fetched Get(const QString& page) { return Finish(m_net.get(QNetworkRequest(Url(page)))); }

    // In a form body a bare '+' stands for a space. Percent-encoding sends the space in "走 棋+1" as
    // %20 and the plus as %2B, so the site can tell them apart.
    Fetched Register(const QString& name, const QString& password, const QString& again) {
        // As a browser encodes a form: every reserved byte escaped, '+' included.
        const QByteArray form = "name=" + QUrl::toPercentEncoding(name) +
                                "&password=" + QUrl::toPercentEncoding(password) +
                                "&password2=" + QUrl::toPercentEncoding(again);
        QNetworkRequest request(Url(QStringLiteral("register.asp")));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
        return Finish(m_net.post(request, form));
    }

    // Runs the server's user command in this process on the same data folder as the site. Returns
    // its exit code and replaces m_out with what it printed, so check m_out before the next call.
    int User(QStringList args) {
        args = QStringList{QStringLiteral("vorel-server"), QStringLiteral("--data"), m_dir.path(),
                           QStringLiteral("user")} +
               args;
        const CommandLine cl = ParseCommandLine(args);
        EXPECT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
        char* outBuf = nullptr;
        size_t outSize = 0;
        // The stream sets outBuf and outSize reliably only on a flush or close, which is why it is
        // closed before m_out is read. The buffer is then ours to free.
        FILE* out = open_memstream(&outBuf, &outSize);
        FILE* err = tmpfile();
        const int rc = RunUserCommand(cl, stdin, out, err);
        std::fclose(out);
        std::fclose(err);
        m_out = QString::fromUtf8(outBuf, static_cast<qsizetype>(outSize));
        std::free(outBuf);
        return rc;
    }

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
        // With this default a browser loads and runs nothing that another directive of the policy
        // does not allow.
        EXPECT_TRUE(f.csp.contains("default-src 'none'")) << p.page;
        EXPECT_FALSE(f.body.contains(QStringLiteral("{{"))) << p.page;
    }
    EXPECT_EQ(Get(QStringLiteral("nothing.asp")).status, 404);
    // The shipped pages were written into the data folder for the school to edit.
    EXPECT_TRUE(QFile::exists(m_dir.path() + QStringLiteral("/web/index.html")));
}

TEST_F(WebSiteTest, ServesTheSchoolsEditedPage) {
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/web")));
    QFile edited(m_dir.path() + QStringLiteral("/web/exercise.html"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("<p>本周作业：第三题</p>");
    // Closing flushes the text to disk before the site starts. The start must then leave this file
    // alone and not put the shipped page in its place.
    edited.close();
    StartSite();
    EXPECT_EQ(Get(QStringLiteral("exercise.asp")).body, QStringLiteral("<p>本周作业：第三题</p>"));
}

// Four accounts, but the page counts two: the level 4 account belongs on the teachers' page, and
// the one added with the extra true appears nowhere. The account names are GBK bytes while the
// page is read as UTF-8, so this covers the conversion as well as the escaping of '&'.
TEST_F(WebSiteTest, ListsStudentsAndTeachersAsText) {
    AddAccount("a&b", 1, "pw");
    AddAccount("\xD1\xA7\xD4\xB1", 1, "pw");  // 学员
    AddAccount("Teach", 4, "pw");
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

// Follows one person from the web form through the pending request and its acceptance to a login.
// The name and password go in as UTF-8 and must match the GBK bytes the client sends; the space
// and '+' in the password also test the form decoding.
TEST_F(WebSiteTest, AcceptedRequestLogsIn) {
    StartSite();
    StartServer();
    const Fetched f =
        Register(QStringLiteral("小明"), QStringLiteral("走 棋+1"), QStringLiteral("走 棋+1"));
    EXPECT_EQ(f.status, 200);
    EXPECT_TRUE(f.body.contains(QStringLiteral("申请已提交：小明")));

    ASSERT_EQ(User({QStringLiteral("requests")}), 0);
    // Name and address are separated by tabs; what follows the second tab is not compared.
    EXPECT_TRUE(m_out.startsWith(QStringLiteral("小明\t127.0.0.1\t")));
    auto before = Connect();
    EXPECT_FALSE(before->LogIn("\xD0\xA1\xC3\xF7", "\xD7\xDF \xC6\xE5+1")) << "not yet accepted";

    ASSERT_EQ(User({QStringLiteral("accept"), QStringLiteral("小明")}), 0);
    EXPECT_EQ(User({QStringLiteral("accept"), QStringLiteral("小明")}), 1) << "request gone";
    auto after = Connect();
    EXPECT_TRUE(after->LogIn("\xD0\xA1\xC3\xF7", "\xD7\xDF \xC6\xE5+1"));
    // The site was started before this account existed, so the list has to pick up new accounts
    // without a restart.
    EXPECT_TRUE(
        Get(QStringLiteral("studentlist.asp")).body.contains(QStringLiteral("<li>小明</li>")));
}

TEST_F(WebSiteTest, RefusedRequestLeavesNoAccount) {
    StartSite();
    EXPECT_EQ(Register(QStringLiteral("Kid"), QStringLiteral("x"), QStringLiteral("x")).status,
              200);
    ASSERT_EQ(User({QStringLiteral("refuse"), QStringLiteral("Kid")}), 0);
    ASSERT_EQ(User({QStringLiteral("requests")}), 0);
    EXPECT_TRUE(m_out.isEmpty());
    // An empty request list alone would also fit an accepted request, so the accounts are looked
    // at too.
    ASSERT_EQ(User({QStringLiteral("list")}), 0);
    EXPECT_FALSE(m_out.contains(QStringLiteral("Kid")));
}

TEST_F(WebSiteTest, RefusesBadFormsAndShowsInputAsText) {
    AddAccount("Taken", 1, "pw");
    // This test posts eight forms from one address without moving the clock, and refused forms
    // count as well. The default of 5 would run out within the table, so 0 has to mean no limit.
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
        const Fetched f = Register(QString::fromUtf8(c.name), QString::fromUtf8(c.password),
                                   QString::fromUtf8(c.again));
        EXPECT_EQ(f.status, 400) << c.name;
        EXPECT_TRUE(f.body.contains(QString::fromUtf8(c.says))) << c.name;
        // The refused name may be shown again in the answer, but never as a live tag.
        EXPECT_FALSE(f.body.contains(QStringLiteral("<script>"))) << c.name;
    }
    ASSERT_EQ(User({QStringLiteral("requests")}), 0);
    EXPECT_TRUE(m_out.isEmpty());
    // The same name twice: the second is refused while the first waits.
    EXPECT_EQ(Register(QStringLiteral("Fine"), QStringLiteral("x"), QStringLiteral("x")).status,
              200);
    EXPECT_EQ(Register(QStringLiteral("Fine"), QStringLiteral("x"), QStringLiteral("x")).status,
              400);
}

TEST_F(WebSiteTest, FormsAreLimitedPerAddress) {
    StartSite(2);
    EXPECT_EQ(Register(QStringLiteral("One"), QStringLiteral("x"), QStringLiteral("x")).status,
              200);
    // The passwords differ, so this form is refused, yet it uses up the second of the two allowed.
    EXPECT_EQ(Register(QStringLiteral("Two"), QStringLiteral("x"), QStringLiteral("y")).status,
              400);
    const Fetched third =
        Register(QStringLiteral("Three"), QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_EQ(third.status, 429);
    EXPECT_TRUE(third.body.contains(QStringLiteral("请稍后再试")));
    EXPECT_EQ(Get(QStringLiteral("index.asp")).status, 200) << "pages stay open";
    // Exactly one window length, so the limit must lift at the boundary itself. The same form then
    // passes, which also shows that the 429 left no waiting request for "Three".
    m_clockMs += 60000;
    EXPECT_EQ(Register(QStringLiteral("Three"), QStringLiteral("x"), QStringLiteral("x")).status,
              200);
}

}  // namespace
