// HTTP pages of the service. Everything taken from a request or the database reaches a page only
// HTML-escaped, and the pages forbid scripts, so nothing served can execute what someone typed.
#include "server/WebSite.h"

#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QSaveFile>
#include <QUrlQuery>
#include <cstdio>

#include "platform/io/GbkCodec.h"
#include "platform/io/SaveFile.h"
#include "server/ServerMain.h"

// The shipped templates live in this static library; a resource there must be asked for by name.
static void LoadShippedPages() { Q_INIT_RESOURCE(web); }

namespace {

const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");
const QString kPrefix = QStringLiteral("/vorelclass/");

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

void AddSafetyHeaders(QHttpServerResponse& r) {
    r.setHeader(QByteArrayLiteral("Content-Security-Policy"),
                QByteArrayLiteral("default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; "
                                  "form-action 'self'; frame-ancestors 'none'"));
    r.setHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    r.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
}

// Form fields of an application/x-www-form-urlencoded body, UTF-8 as the form asks.
QString Field(const QUrlQuery& form, const QString& key) {
    return form.queryItemValue(key, QUrl::FullyDecoded);
}

}  // namespace

namespace WebPages {

QByteArray Fill(QByteArray page, const QHash<QByteArray, QString>& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        page.replace("{{" + it.key() + "}}", it.value().toUtf8());
    return page;
}

QString Items(const std::vector<std::string>& gbkNames) {
    QString out;
    for (const std::string& name : gbkNames)
        out += QStringLiteral("<li>") + Escaped(GbkCodec::Decode(name)) + QStringLiteral("</li>\n");
    return out;
}

}  // namespace WebPages

WebSite::WebSite(WebSiteOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_http(std::make_unique<QHttpServer>()) {}

WebSite::~WebSite() = default;

bool WebSite::Start(QString* error) {
    LoadShippedPages();
    const QString folder = m_options.dataDir + QStringLiteral("/web");
    // The school edits the templates; the shipped ones only fill what is missing.
    if (QDir().mkpath(folder)) {
        for (const char* name : WebPages::kNames) {
            const QString file = QString::fromLatin1(name) + QStringLiteral(".html");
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

    for (const char* name : WebPages::kNames) {
        const QString page = QString::fromLatin1(name);
        const QString path = kPrefix + page + QStringLiteral(".asp");
        if (page == QLatin1String("register")) {
            m_http->route(path, QHttpServerRequest::Method::Get, [this] {
                return Page(QStringLiteral("register"), {{"message", {}}});
            });
            m_http->route(path, QHttpServerRequest::Method::Post,
                          [this](const QHttpServerRequest& r) { return Register(r); });
            continue;
        }
        m_http->route(path, QHttpServerRequest::Method::Get, [this, page] {
            QHash<QByteArray, QString> values;
            if (page == QLatin1String("studentlist") || page == QLatin1String("introduce")) {
                const int level = page == QLatin1String("studentlist") ? 1 : 4;
                std::vector<std::string> names;
                for (const Account& a : m_store.List())
                    if (a.level == level && !a.blocked) names.push_back(a.name);
                values.insert("count", QString::number(names.size()));
                values.insert(level == 1 ? "students" : "teachers", WebPages::Items(names));
            }
            return Page(page, values);
        });
    }
    m_http->route(QStringLiteral("/"), [] {
        QHttpServerResponse r(QHttpServerResponder::StatusCode::Found);
        r.setHeader(QByteArrayLiteral("Location"),
                    (kPrefix + QStringLiteral("index.asp")).toUtf8());
        return r;
    });
    m_http->afterRequest([](QHttpServerResponse&& r) {
        AddSafetyHeaders(r);
        return std::move(r);
    });

    m_port = m_http->listen(m_options.address, m_options.port);
    if (m_port == 0) {
        *error = QStringLiteral("cannot serve the web pages on %1:%2")
                     .arg(m_options.address.toString())
                     .arg(m_options.port);
        return false;
    }
    return true;
}

QByteArray WebSite::Template(const QString& name) const {
    const QString file = name + QStringLiteral(".html");
    QFile edited(m_options.dataDir + QStringLiteral("/web/") + file);
    if (edited.open(QIODevice::ReadOnly)) return edited.readAll();
    QFile shipped(QStringLiteral(":/web/") + file);
    return shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
}

QHttpServerResponse WebSite::Page(const QString& name,
                                  const QHash<QByteArray, QString>& values) const {
    return QHttpServerResponse(kHtml, WebPages::Fill(Template(name), values));
}

QHttpServerResponse WebSite::RegisterResult(const QString& message, Status status) const {
    const QString box =
        QStringLiteral("<p class=\"message\">") + Escaped(message) + QStringLiteral("</p>");
    return QHttpServerResponse(
        kHtml, WebPages::Fill(Template(QStringLiteral("register")), {{"message", box}}), status);
}

bool WebSite::TakeForm(const QHostAddress& from) {
    if (m_options.formsPerWindow <= 0) return true;
    const qint64 now = m_options.clockMs();
    Window& w = m_forms[from.toString()];
    if (w.count == 0 || now - w.start >= m_options.formWindowMs) w = {now, 0};
    return ++w.count <= m_options.formsPerWindow;
}

QHttpServerResponse WebSite::Register(const QHttpServerRequest& request) {
    if (!TakeForm(request.remoteAddress()))
        return RegisterResult(QStringLiteral("申请过于频繁，请稍后再试。"),
                              Status::TooManyRequests);
    QByteArray body = request.body();
    body.replace('+', ' ');  // the form encoding's blank; QUrlQuery reads only %20
    const QUrlQuery form(QString::fromUtf8(body));
    const QString shownName = Field(form, QStringLiteral("name")).trimmed();
    const QString password = Field(form, QStringLiteral("password"));
    QString error;
    const auto name = AccountName(shownName, &error);
    if (!name)
        return RegisterResult(
            QStringLiteral("用户名不能使用：用户名为1到20字节，不含空格、控制字符和"
                           " {}()<>[]|，不以 guest 开头。"),
            Status::BadRequest);
    const auto gbkPassword = AccountPassword(password, &error);
    if (!gbkPassword)
        return RegisterResult(QStringLiteral("密码不能使用：不能为空，不超过64字节，不含“>”。"),
                              Status::BadRequest);
    if (password != Field(form, QStringLiteral("password2")))
        return RegisterResult(QStringLiteral("两次输入的密码不一致。"), Status::BadRequest);
    if (m_store.Find(*name) || m_store.HasRequest(*name))
        return RegisterResult(QStringLiteral("用户名已被使用：") + shownName, Status::BadRequest);
    const qint64 now = m_options.nowSeconds ? m_options.nowSeconds() : 0;
    if (!m_store.AddRequest(*name, *gbkPassword, request.remoteAddress().toString().toStdString(),
                            now)) {
        std::fprintf(stderr, "vorel-server: cannot store the account request of %s\n",
                     qPrintable(shownName));
        return RegisterResult(QStringLiteral("申请未能保存，请稍后再试。"), Status::BadRequest);
    }
    std::fprintf(stderr, "vorel-server: account request for %s from %s\n", qPrintable(shownName),
                 qPrintable(request.remoteAddress().toString()));
    return RegisterResult(
        QStringLiteral("申请已提交：") + shownName + QStringLiteral("。管理员审核通过后即可登录。"),
        Status::Ok);
}
