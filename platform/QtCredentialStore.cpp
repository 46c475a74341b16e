// QtKeychain jobs. The start-up query runs in the background, answering through the job's
// signal; the writes at exit run to completion one at a time in a short local loop, which is
// safe there, outside the running client's event handling.
#include "platform/QtCredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "platform/ApplicationName.h"

const QString QtCredentialStore::kService = kApplicationName;

namespace {

// Long enough for a desktop keyring to ask the user to unlock it.
constexpr int kJobTimeoutMs = 30000;
// An account nobody uses: reading it tells a working store (not found) from a missing one.
const QString kProbeKey = QStringLiteral("\x01probe");

bool Answers(QKeychain::Error e) {
    return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
}

// Runs the job and returns its error; OtherError when it does not finish in time.
QKeychain::Error RunJob(QKeychain::Job& job) {
    // Never a plain-text file in place of a missing keyring.
    job.setInsecureFallback(false);
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished) loop.exec();
    return finished ? job.error() : QKeychain::OtherError;
}

}  // namespace

QtCredentialStore::QtCredentialStore(const QString& service) : m_service(service) {}

void QtCredentialStore::Query(const QString& account, QObject* context,
                              std::function<void(const CredentialAnswer&)> done) {
    // Owned by the context, so nothing answers once the asker has gone.
    auto* job = new QKeychain::ReadPasswordJob(m_service, context);
    job->setInsecureFallback(false);
    job->setAutoDelete(false);
    job->setKey(account.isEmpty() ? kProbeKey : account);
    auto answer = std::make_shared<std::function<void(const CredentialAnswer&)>>(std::move(done));
    // The store belongs to the platform, which outlives every asker.
    auto finish = [this, answer, job](const CredentialAnswer& a) {
        if (!*answer) return;  // answered already (in time or by the timeout)
        m_available = a.available;
        auto done = std::move(*answer);
        *answer = nullptr;
        job->deleteLater();
        done(a);
    };
    QObject::connect(job, &QKeychain::Job::finished, job, [job, account, finish] {
        CredentialAnswer a;
        a.available = Answers(job->error());
        if (job->error() == QKeychain::NoError && !account.isEmpty()) a.password = job->textData();
        finish(a);
    });
    QTimer::singleShot(kJobTimeoutMs, job, [finish] { finish(CredentialAnswer{}); });
    job->start();
}

bool QtCredentialStore::IsAvailable() {
    if (!m_available) {
        QKeychain::ReadPasswordJob job(m_service);
        job.setKey(kProbeKey);
        m_available = Answers(RunJob(job));
    }
    return *m_available;
}

bool QtCredentialStore::WritePassword(const QString& account, const QString& password) {
    if (account.isEmpty() || !IsAvailable()) return false;
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(account);
    job.setTextData(password);
    return RunJob(job) == QKeychain::NoError;
}

bool QtCredentialStore::DeletePassword(const QString& account) {
    if (account.isEmpty() || !IsAvailable()) return false;
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(account);
    return Answers(RunJob(job));
}
