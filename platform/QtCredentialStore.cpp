// QtKeychain jobs run to completion one at a time. The store is used only at start-up and at exit,
// outside the running client's event handling, so a short local loop per job is safe there.
#include "platform/QtCredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include "platform/ApplicationName.h"

const QString QtCredentialStore::kService = kApplicationName;

namespace {

// Long enough for a desktop keyring to ask the user to unlock it.
constexpr int kJobTimeoutMs = 30000;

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

bool QtCredentialStore::IsAvailable() {
    if (!m_available) {
        // A read of an account nobody uses tells a working store (not found) from a missing one.
        QKeychain::ReadPasswordJob job(m_service);
        job.setKey(QStringLiteral("\x01probe"));
        const QKeychain::Error e = RunJob(job);
        m_available = (e == QKeychain::NoError || e == QKeychain::EntryNotFound);
    }
    return *m_available;
}

std::optional<QString> QtCredentialStore::ReadPassword(const QString& account) {
    if (account.isEmpty() || !IsAvailable()) return std::nullopt;
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(account);
    if (RunJob(job) != QKeychain::NoError) return std::nullopt;
    return job.textData();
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
    const QKeychain::Error e = RunJob(job);
    return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
}
