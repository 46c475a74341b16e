// The service's web pages, served over HTTP (or HTTPS) beside the classroom: six pages made from
// HTML templates in the data folder that a school edits, the list of students and teachers, and
// the registration form that leaves an account request for an administrator.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "server/AccountStore.h"
#include "server/WebServer.h"

class TlsContext;

struct WebSiteOptions {
    QHostAddress address = QHostAddress(QStringLiteral("127.0.0.1"));
    quint16 port = 0;
    QString dataDir;
    DatabaseAddress database;  // empty: the SQLite file in dataDir
    // Registration forms accepted from one address per window; 0 means no limit. Refused
    // forms (a typing mistake) do not count.
    int formsPerWindow = 5;
    qint64 formWindowMs = 3600 * 1000;
    WebServerOptions server;             // bounds of the port; its clock is clockMs
    std::shared_ptr<TlsContext> tls;     // set: HTTPS
    std::function<qint64()> clockMs;     // monotonic milliseconds
    std::function<qint64()> nowSeconds;  // wall clock, for the request's date
};

namespace WebPages {
// The page names of the service's addresses, "/vorelclass/" + name + ".asp".
inline constexpr const char* kNames[] = {"index",    "register",  "studentlist",
                                         "exercise", "introduce", "download"};
// The template with every {{key}} replaced by its value; values are HTML already.
QByteArray Fill(QByteArray page, const QHash<QByteArray, QString>& values);
// One list item per name, as text.
QString Items(const std::vector<std::string>& gbkNames);
}  // namespace WebPages

class WebSite : public QObject {
    Q_OBJECT
public:
    explicit WebSite(WebSiteOptions options, QObject* parent = nullptr);
    ~WebSite() override;

    // Writes the default templates that are missing, opens the database and listens.
    bool Start(QString* error);
    quint16 Port() const { return m_server ? m_server->Port() : 0; }
    // A new certificate for connections from now on (SIGHUP).
    void SetTls(std::shared_ptr<TlsContext> tls);
    WebServer& Server() { return *m_server; }

private:
    HttpResponse Answer(const HttpRequest& request, const QHostAddress& from);
    QByteArray Template(const QString& name) const;
    HttpResponse Page(const QString& name, const QHash<QByteArray, QString>& values) const;
    HttpResponse Register(const HttpRequest& request, const QHostAddress& from);
    // The registration page with `message` shown as text and the name typed kept in the form.
    HttpResponse RegisterPage(const HttpRequest& request, const QString& message,
                              const QString& typedName, int status) const;
    bool MayTakeForm(const QHostAddress& from);
    void FormTaken(const QHostAddress& from);
    // The form's token belongs to the visitor's cookie, which another site cannot read or set.
    QByteArray FormToken(const QByteArray& cookie) const;
    static QByteArray Cookie(const HttpRequest& request);
    bool SameOrigin(const HttpRequest& request) const;

    WebSiteOptions m_options;
    std::unique_ptr<WebServer> m_server;
    AccountStore m_store;
    QByteArray m_secret;
    struct Window {
        qint64 start = 0;
        int count = 0;
    };
    QHash<QString, Window> m_forms;  // by address
};
