// The service's web pages, served over HTTP beside the classroom: six pages made from HTML
// templates in the data folder that a school edits, the list of students and teachers, and the
// registration form that leaves an account request for an administrator.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "server/AccountStore.h"

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

struct WebSiteOptions {
    QHostAddress address = QHostAddress(QStringLiteral("127.0.0.1"));
    quint16 port = 0;
    QString dataDir;
    DatabaseAddress database;  // empty: the SQLite file in dataDir
    // Registration forms accepted from one address per window; 0 means no limit.
    int formsPerWindow = 5;
    qint64 formWindowMs = 3600 * 1000;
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
    quint16 Port() const { return m_port; }

private:
    QByteArray Template(const QString& name) const;
    QHttpServerResponse Page(const QString& name, const QHash<QByteArray, QString>& values) const;
    QHttpServerResponse Register(const QHttpServerRequest& request);
    using Status = QHttpServerResponder::StatusCode;
    // The registration page with `message` shown as text.
    QHttpServerResponse RegisterResult(const QString& message, Status status) const;
    bool TakeForm(const QHostAddress& from);

    WebSiteOptions m_options;
    std::unique_ptr<QHttpServer> m_http;
    AccountStore m_store;
    quint16 m_port = 0;
    struct Window {
        qint64 start = 0;
        int count = 0;
    };
    QHash<QString, Window> m_forms;  // by address
};
