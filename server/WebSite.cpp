// HTTP pages of the service. Everything taken from a request or the database reaches a page only
// HTML-escaped, and the pages forbid scripts, so nothing served can execute what someone typed.
#include "server/WebSite.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUrlQuery>
#include <cstdio>

#include "platform/io/GbkCodec.h"
#include "platform/io/SaveFile.h"
#include "server/ServerMain.h"
#include "server/TlsContext.h"

// The shipped templates live in this static library; a resource there must be asked for by name.
static void LoadShippedPages() { Q_INIT_RESOURCE(web); }

namespace {

const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");
// RegisterPage repeats this text as the cookie's Path. The two must change together, or browsers
// stop returning the cookie and each posted form is refused.
const QString kPrefix = QStringLiteral("/vorelclass/");
const QByteArray kCookieName = QByteArrayLiteral("vorel_form");

// Covers <, >, & and the double quote, so a template that puts a value into an attribute must
// enclose it in double quotes.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Start's handler calls this on whatever Answer returns, so a new page gets these headers without
// asking. Inline styles and images from this site are the exceptions to the policy's 'none'; a
// template that loads anything else will find it blocked by the browser.
void AddSafetyHeaders(HttpResponse& r) {
    r.SetHeader("Content-Security-Policy",
                "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; "
                "form-action 'self'; frame-ancestors 'none'");
    r.SetHeader("X-Content-Type-Options", "nosniff");
    r.SetHeader("Cache-Control", "no-store");
}

// Form fields of an application/x-www-form-urlencoded body, UTF-8 as the form asks.
QString Field(const QUrlQuery& form, const QString& key) {
    // A missing field gives an empty string, the same as one left blank.
    return form.queryItemValue(key, QUrl::FullyDecoded);
}

// Gathers the differences of all bytes instead of stopping at the first one, so the time taken
// does not tell how much of a guessed token was right. Only a wrong length returns early.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

HttpResponse Status(int status, const QByteArray& text) {
    HttpResponse r;
    r.status = status;
    r.SetHeader("Content-Type", "text/plain; charset=utf-8");
    r.body = text + '\n';
    return r;
}

}  // namespace

namespace WebPages {

// A placeholder without a value stays in the page as written. With count set to 12, each {{count}}
// becomes 12.
QByteArray Fill(QByteArray page, const QHash<QByteArray, QString>& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        page.replace("{{" + it.key() + "}}", it.value().toUtf8());
    return page;
}

// The store keeps names as GBK bytes, so each is decoded first and then escaped: a name holding <
// is shown as that character and opens no tag.
QString Items(const std::vector<std::string>& gbkNames) {
    QString out;
    for (const std::string& name : gbkNames)
        out += QStringLiteral("<li>") + Escaped(GbkCodec::Decode(name)) + QStringLiteral("</li>\n");
    return out;
}

}  // namespace WebPages

WebSite::WebSite(WebSiteOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
    m_secret.resize(32);
    // Eight 32-bit words fill the 32 bytes. The secret lives only in this object, so after a
    // restart older form tokens no longer match and their visitors are asked to submit again.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(m_secret.data()), 8);
}

WebSite::~WebSite() = default;

void WebSite::SetTls(std::shared_ptr<TlsContext> tls) {
    // Kept here as well because Start hands it to the server, and SameOrigin and the cookie's
    // Secure attribute depend on whether it is set.
    m_options.tls = tls;
    if (m_server) m_server->SetTls(std::move(tls));
}

// The database is opened before the port, so no request can arrive without a store behind it. A
// folder that cannot be created is no failure, because Template falls back to the shipped pages.
// On failure the reason goes to error, which must not be null.
bool WebSite::Start(QString* error) {
    LoadShippedPages();
    const QString folder = m_options.dataDir + QStringLiteral("/web");
    // The school edits the templates; the shipped ones only fill what is missing.
    if (QDir().mkpath(folder)) {
        for (const char* name : WebPages::kNames) {
            const QString file = QString::fromLatin1(name) + QStringLiteral(".html");
            // An existing file is left alone, whatever it contains, so a school's edits survive
            // each start.
            if (QFile::exists(folder + QLatin1Char('/') + file)) continue;
            QFile shipped(QStringLiteral(":/web/") + file);
            QSaveFile out(folder + QLatin1Char('/') + file);
            if (shipped.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
                out.write(shipped.readAll());
                CommitWhole(out);
            }
        }
    }
    QString dbError;
    if (!m_store.OpenFor(m_options.dataDir, m_options.database, &dbError)) {
        *error = QStringLiteral("cannot open the database for the web pages: %1").arg(dbError);
        return false;
    }
    WebServerOptions serverOptions = m_options.server;
    // Overrides any clock set in the server options. It must be callable, since the server calls
    // it for each connection without checking.
    serverOptions.clockMs = m_options.clockMs;
    m_server = std::make_unique<WebServer>(
        serverOptions,
        [this](const HttpRequest& request, const QHostAddress& from) {
            HttpResponse r = Answer(request, from);
            AddSafetyHeaders(r);
            return r;
        },
        this);
    // Set before Listen, so that the first connection already speaks TLS.
    m_server->SetTls(m_options.tls);
    if (!m_server->Listen(m_options.address, m_options.port)) {
        *error = QStringLiteral("cannot serve the web pages on %1:%2: %3")
                     .arg(m_options.address.toString())
                     .arg(m_options.port)
                     .arg(m_server->ErrorString());
        return false;
    }
    return true;
}

// Paths are matched exactly, including case: /vorelclass/register.asp gives "register" and
// anything outside the fixed names gives 404. Only the registration page accepts POST.
HttpResponse WebSite::Answer(const HttpRequest& request, const QHostAddress& from) {
    const QString path = QString::fromStdString(request.Path());
    // HEAD is handled like GET; the server leaves out the body when it writes the answer.
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (path == QLatin1String("/")) {
        if (!get) return Status(405, "405 Method Not Allowed");
        HttpResponse r;
        r.status = 302;
        r.SetHeader("Location", (kPrefix + QStringLiteral("index.asp")).toUtf8());
        return r;
    }
    QString page;
    for (const char* name : WebPages::kNames)
        if (path == kPrefix + QString::fromLatin1(name) + QStringLiteral(".asp"))
            page = QString::fromLatin1(name);
    if (page.isEmpty()) return Status(404, "404 Not Found");
    const bool form = page == QLatin1String("register");
    if (form && request.method == "POST") return Register(request, from);
    if (!get) {
        HttpResponse r = Status(405, "405 Method Not Allowed");
        r.SetHeader("Allow", form ? "GET, HEAD, POST" : "GET, HEAD");
        return r;
    }
    if (form) return RegisterPage(request, {}, {}, 200);
    QHash<QByteArray, QString> values;
    if (page == QLatin1String("studentlist") || page == QLatin1String("introduce")) {
        // Accounts of level 1 go to the student list and level 4 to the introduction page. Each
        // template has its own placeholder for the list, and both have {{count}}.
        const int level = page == QLatin1String("studentlist") ? 1 : 4;
        std::vector<std::string> names;
        for (const Account& a : m_store.List())
            if (a.level == level && !a.blocked) names.push_back(a.name);
        values.insert("count", QString::number(names.size()));
        values.insert(level == 1 ? "students" : "teachers", WebPages::Items(names));
    }
    return Page(page, values);
}

// Reads the file anew for each page, so an edit shows at the next request without a restart. If
// neither copy can be opened the page is empty.
QByteArray WebSite::Template(const QString& name) const {
    const QString file = name + QStringLiteral(".html");
    QFile edited(m_options.dataDir + QStringLiteral("/web/") + file);
    if (edited.open(QIODevice::ReadOnly)) return edited.readAll();
    QFile shipped(QStringLiteral(":/web/") + file);
    return shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
}

HttpResponse WebSite::Page(const QString& name, const QHash<QByteArray, QString>& values) const {
    HttpResponse r;
    r.SetHeader("Content-Type", kHtml);
    r.body = WebPages::Fill(Template(name), values);
    return r;
}

// From "a=1; vorel_form=xyz" this returns "xyz". The first match wins, and no match gives an empty
// array. Comparing with the '=' included keeps a longer name such as vorel_form2 from matching.
QByteArray WebSite::Cookie(const HttpRequest& request) {
    for (const auto& [name, value] : request.headers) {
        if (name != "cookie") continue;
        for (const QByteArray& part : QByteArray::fromStdString(value).split(';')) {
            const QByteArray pair = part.trimmed();
            if (pair.startsWith(kCookieName + '=')) return pair.mid(kCookieName.size() + 1);
        }
    }
    return {};
}

// An HMAC of the cookie under m_secret, as 64 hex digits. Register computes it again from the
// cookie that comes back, so no token has to be stored per visitor.
QByteArray WebSite::FormToken(const QByteArray& cookie) const {
    return QMessageAuthenticationCode::hash(cookie, m_secret, QCryptographicHash::Sha256).toHex();
}

bool WebSite::SameOrigin(const HttpRequest& request) const {
    const auto origin = request.Header("origin");
    // Browsers name the page a form was posted from; one that names none is no browser's form
    // from another site, and still needs the token.
    if (!origin) return true;
    const auto host = request.Header("host");
    const std::string scheme = m_options.tls ? "https://" : "http://";
    return host && *origin == scheme + *host;
}

HttpResponse WebSite::RegisterPage(const HttpRequest& request, const QString& message,
                                   const QString& typedName, int status) const {
    QByteArray cookie = Cookie(request);
    // Our cookies are 16 random bytes written as 32 hex digits; any other length is replaced. A
    // fitting cookie is kept, so forms open in two tabs both stay valid.
    const bool fresh = cookie.size() != 32;
    if (fresh) {
        QByteArray random(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 4);
        cookie = random.toHex();
    }
    const QString token = QString::fromLatin1(FormToken(cookie));
    QByteArray page = Template(QStringLiteral("register"));
    // A template edited before the form had a token gets it after its form tag.
    if (!page.contains("{{token}}")) {
        const qsizetype form = page.indexOf("<form");
        const qsizetype end = form < 0 ? -1 : page.indexOf('>', form);
        // Only the placeholder is inserted; Fill puts in the token below. A page without a form
        // tag stays as it is.
        if (end >= 0) page.insert(end + 1, "<input type=\"hidden\" name=\"token\" value=\"{{token}}\">");
    }
    const QString box = message.isEmpty() ? QString()
                                          : QStringLiteral("<p class=\"message\">") +
                                                Escaped(message) + QStringLiteral("</p>");
    HttpResponse r;
    r.status = status;
    r.SetHeader("Content-Type", kHtml);
    // Fill does not escape, so each value must be HTML by now: box was built from escaped text,
    // the token is hex, and the typed name is escaped here.
    r.body = WebPages::Fill(page, {{"message", box}, {"token", token}, {"name", Escaped(typedName)}});
    if (fresh) {
        // Secure is added only under TLS, because browsers do not return such a cookie over plain
        // HTTP and the form could then never be accepted.
        r.SetHeader("Set-Cookie", kCookieName + '=' + cookie +
                                      "; Path=/vorelclass/; HttpOnly; SameSite=Strict" +
                                      (m_options.tls ? "; Secure" : ""));
    }
    return r;
}

// Only asks; FormTaken does the counting. While nothing is counted the window restarts at each
// call. With 5 forms per 3600000 ms, a sixth is refused until that long after the window's start.
bool WebSite::MayTakeForm(const QHostAddress& from) {
    if (m_options.formsPerWindow <= 0) return true;
    const qint64 now = m_options.clockMs();
    Window& w = m_forms[from.toString()];
    if (w.count == 0 || now - w.start >= m_options.formWindowMs) w = {now, 0};
    return w.count < m_options.formsPerWindow;
}

// Relies on MayTakeForm having set up this address's window earlier in the same request.
void WebSite::FormTaken(const QHostAddress& from) {
    if (m_options.formsPerWindow > 0) ++m_forms[from.toString()].count;
}

// Each refusal returns the form with a message and the typed name, but never the password. The
// checks run from the cheapest to the database, and only a stored request reaches FormTaken, so
// typing mistakes do not use up the limit.
HttpResponse WebSite::Register(const HttpRequest& request, const QHostAddress& from) {
    QByteArray body = QByteArray::fromStdString(request.body);
    // Must happen before the parsing: a plus sign the visitor typed arrives as %2B and is decoded
    // only later, so it survives.
    body.replace('+', ' ');  // the form encoding's blank; QUrlQuery reads only %20
    const QUrlQuery form(QString::fromUtf8(body));
    const QString shownName = Field(form, QStringLiteral("name")).trimmed();
    const QByteArray cookie = Cookie(request);
    const QByteArray token = Field(form, QStringLiteral("token")).toLatin1();
    // Comes before the limit and the store, so a form without a valid token uses neither. The page
    // returned carries a matching token, so submitting again works.
    if (!SameOrigin(request) || cookie.isEmpty() || !SameBytes(token, FormToken(cookie)))
        return RegisterPage(request, QStringLiteral("表单已过期，请重新填写后提交。"), shownName,
                            403);
    if (!MayTakeForm(from))
        return RegisterPage(request, QStringLiteral("申请过于频繁，请稍后再试。"), shownName, 429);
    const QString password = Field(form, QStringLiteral("password"));
    QString error;
    const auto name = AccountName(shownName, &error);
    if (!name)
        return RegisterPage(request,
                            QStringLiteral("用户名不能使用：用户名为1到20字节，不含空格、控制字符和"
                                           " {}()<>[]|，不以 guest 开头。"),
                            shownName, 400);
    const auto gbkPassword = AccountPassword(password, &error);
    if (!gbkPassword)
        return RegisterPage(request, QStringLiteral("密码不能使用：不能为空，不超过64字节，不含“>”。"),
                            shownName, 400);
    if (password != Field(form, QStringLiteral("password2")))
        return RegisterPage(request, QStringLiteral("两次输入的密码不一致。"), shownName, 400);
    // A name is taken by an existing account and also by a request still waiting for approval.
    if (m_store.Find(*name) || m_store.HasRequest(*name))
        return RegisterPage(request, QStringLiteral("用户名已被使用：") + shownName, shownName,
                            400);
    // Without a wall clock the request is stored with time 0.
    const qint64 now = m_options.nowSeconds ? m_options.nowSeconds() : 0;
    if (!m_store.AddRequest(*name, *gbkPassword, from.toString().toStdString(), now)) {
        std::fprintf(stderr, "vorel-server: cannot store the account request of %s\n",
                     qPrintable(shownName));
        return RegisterPage(request, QStringLiteral("申请未能保存，请稍后再试。"), shownName, 500);
    }
    FormTaken(from);
    std::fprintf(stderr, "vorel-server: account request for %s from %s\n", qPrintable(shownName),
                 qPrintable(from.toString()));
    return RegisterPage(
        request,
        QStringLiteral("申请已提交：") + shownName + QStringLiteral("。管理员审核通过后即可登录。"),
        QString(), 200);
}
