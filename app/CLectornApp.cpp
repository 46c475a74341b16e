// Start-up and exit of the client, and the settings it keeps between runs.
#include "app/CLectornApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <array>

#include "app/CMainFrame.h"
#include "app/ShellIntegration.h"
#include "core/app/PasswordScramble.h"
#include "link/CLectornDoc.h"
#include "platform/CredentialStore.h"
#include "platform/QtTranslations.h"
#include "platform/SettingsStore.h"
#include "platform/SoundPlayer.h"
#include "platform/io/GbkCodec.h"

namespace {

// The stored switches, in the order they are read and written.
struct SwitchKey {
    const char* key;
    bool AppSettings::*member;
};
constexpr std::array<SwitchKey, 9> kSwitchKeys{{
    {"ShowNumber", &AppSettings::showNumber},
    {"ShowMoveInfo", &AppSettings::showMoveInfo},
    {"ShowEnterExit", &AppSettings::showEnterExit},
    {"ShowForbidden", &AppSettings::showForbidden},
    {"MoveSound", &AppSettings::moveSound},
    {"InfoSound", &AppSettings::infoSound},
    {"EnterSound", &AppSettings::enterSound},
    {"SavePassword", &AppSettings::savePassword},
    {"BitmapBoard", &AppSettings::bitmapBoard},
}};
const QString kPasswordKey = QStringLiteral("Password");
const QString kServerKey = QStringLiteral("Server");
const QString kUserIdKey = QStringLiteral("UserID");
const QString kSpeedKey = QStringLiteral("Speed");
const QString kWebSiteKey = QStringLiteral("WebSite");
const QString kChatLinesKey = QStringLiteral("ChatLines");
// A personal switch beyond the thirteen keys: written only once it has been turned on.
const QString kChatTimesKey = QStringLiteral("ChatTimes");

int ReadInt(const SettingsStore& store, const QString& key, int fallback) {
    bool ok = false;
    const int v = store.Value(key, fallback).toInt(&ok);
    return ok ? v : fallback;
}

QString ReadText(const SettingsStore& store, const QString& key, const QString& fallback) {
    return store.Value(key, fallback).toString();
}

QString WorkingFolder() {
    const QString cwd = QDir::currentPath();
    if (cwd.isEmpty()) return {};  // data paths then stay relative
    QString folder = QDir::toNativeSeparators(cwd);
    if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
    return folder;
}

// The first argument after the program that is not an option names a course-record file.
// Ends the event loop once the main window has closed (and stayed closed: a close that the
// window refuses leaves it visible); closing any other window, a message box say, never does.
class QuitOnMainWindowClose : public QObject {
public:
    explicit QuitOnMainWindowClose(QWidget* window) : m_window(window) {
        window->installEventFilter(this);
    }
    ~QuitOnMainWindowClose() override {
        if (m_window) m_window->removeEventFilter(this);
    }
    void Release() { m_window = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Close) {
            QTimer::singleShot(0, this, [this] {
                if (m_window && !m_window->isVisible()) QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget* m_window;
};

}  // namespace

CLectornApp::CLectornApp(const Platform& platform) {
    m_state.platform = platform;
    m_state.titleText = kProductTitle;
    m_state.appFolder = WorkingFolder();
    m_state.executableFolder = QCoreApplication::applicationDirPath();
}

CLectornApp::~CLectornApp() { Exit(); }

bool CLectornApp::Startup(const QStringList& arguments) {
    LoadQtTranslations();
    LoadSettings();
    m_state.playbackPath.clear();
    m_state.doNotDisturb = false;
    m_state.recentFiles.Load(m_state.platform.settings->RecentFiles(RecentFileList::kSize));
    PreloadSounds();

    const QString courseRecord = CourseRecordArgument(arguments);
    m_state.loadCustomPhrases = courseRecord.isEmpty();

    m_doc = std::make_unique<CLectornDoc>(m_state);
    m_frame = std::make_unique<CMainFrame>(*m_doc, m_state);

    if (m_state.platform.shell) {
        // The run folder goes into the entry so that a double-clicked file finds the sounds.
        ShellIntegration::RegisterCourseRecordType(QCoreApplication::applicationFilePath(),
                                                   m_state.appFolder, *m_state.platform.shell);
    }

    // CMainFrame reports a file it cannot open in its own box.
    if (!courseRecord.isEmpty() && !m_frame->OpenCourseRecord(courseRecord)) return false;

    m_frame->setAcceptDrops(true);
    m_quitOnClose = std::make_unique<QuitOnMainWindowClose>(m_frame.get());
    m_frame->show();
    return true;
}

QString CLectornApp::CourseRecordArgument(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].isEmpty() && !arguments[i].startsWith(QLatin1Char('-')))
            return QFileInfo(arguments[i]).absoluteFilePath();
    return {};
}

void CLectornApp::OpenHandedFile(const QString& file) {
    if (!m_frame) return;
    if (m_frame->isMinimized()) m_frame->showNormal();
    m_frame->raise();
    m_frame->activateWindow();
    // CMainFrame reports a file it cannot open in its own box.
    if (!file.isEmpty()) m_frame->OpenCourseRecord(file);
}

void CLectornApp::Exit() {
    if (m_exited) return;
    m_exited = true;
    m_quitOnClose.reset();
    m_frame.reset();
    m_doc.reset();  // logs out first when still logged in
    if (m_settingsLoaded) SaveSettings();
}

void CLectornApp::LoadQtTranslations() {
    m_qtTranslator = InstallQtTranslations(m_state.executableFolder);
}

void CLectornApp::PreloadSounds() {
    if (!m_state.platform.sound) return;
    // Loaded ahead so that the first move's sound is not late.
    const QDir folder(m_state.DataPath(QStringLiteral("Sound")));
    for (const QString& name : folder.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name))
        m_state.platform.sound->Preload(QDir::toNativeSeparators(folder.filePath(name)));
}

void CLectornApp::LoadSettings() {
    const SettingsStore& store = *m_state.platform.settings;
    const AppSettings defaults;
    AppSettings& s = m_state.settings;
    for (const SwitchKey& k : kSwitchKeys)
        s.*k.member = ReadInt(store, QLatin1String(k.key), defaults.*k.member ? 1 : 0) != 0;
    const QString oldClientForm = ReadText(store, kPasswordKey, QString());
    s.server = ReadText(store, kServerKey, defaults.server);
    s.userId = ReadText(store, kUserIdKey, defaults.userId);
    s.speed = ReadInt(store, kSpeedKey, defaults.speed);
    s.webSite = ReadText(store, kWebSiteKey, defaults.webSite);
    s.chatLines = ReadInt(store, kChatLinesKey, defaults.chatLines);
    if (s.chatLines < 1) s.chatLines = defaults.chatLines;
    s.chatTimes = ReadInt(store, kChatTimesKey, 0) != 0;
    m_chatTimesStored = s.chatTimes;
    LoadPassword(oldClientForm);
    m_settingsLoaded = true;
}

void CLectornApp::LoadPassword(const QString& oldClientForm) {
    AppSettings& s = m_state.settings;
    s.password.clear();
    m_state.credentialStoreAvailable = false;
    m_state.credentialQueryPending = false;
    if (!oldClientForm.isEmpty()) {
        // An older client kept it in the settings; it moves to the credential store at exit.
        s.password = GbkCodec::Decode(UnscramblePassword(oldClientForm.toStdString()));
        m_migratingPassword = !s.password.isEmpty();
    }
    CredentialStore* credentials = m_state.platform.credentials;
    if (!credentials) return;
    const QString account = oldClientForm.isEmpty() && s.savePassword ? s.userId : QString();
    m_credentialContext = std::make_unique<QObject>();
    m_state.credentialQueryPending = true;
    // In the background: a keyring that wants unlocking must not hold up the window.
    credentials->Query(
        account, m_credentialContext.get(),
        [this, account](const CredentialAnswer& a) { OnCredentialAnswer(account, a); });
}

void CLectornApp::OnCredentialAnswer(const QString& account, const CredentialAnswer& answer) {
    m_state.credentialQueryPending = false;
    m_state.credentialStoreAvailable = answer.available;
    if (answer.available && answer.password && !account.isEmpty()) {
        m_storedAccount = account;
        m_storedPassword = *answer.password;
        AppSettings& s = m_state.settings;
        // A login made meanwhile keeps what the user typed.
        if (s.userId == account && s.password.isEmpty()) s.password = *answer.password;
    }
    if (m_state.credentialsAnswered) m_state.credentialsAnswered();
}

void CLectornApp::StorePassword() {
    // A late answer must not change what is being written.
    m_credentialContext.reset();
    // A store that has not answered yet is given its chance now, at exit, where waiting is fine.
    if (!m_state.credentialStoreAvailable && !m_state.credentialQueryPending) return;
    CredentialStore& credentials = *m_state.platform.credentials;
    const AppSettings& s = m_state.settings;
    const bool keep = s.savePassword && !s.password.isEmpty() && !s.userId.isEmpty();
    if (keep &&
        (m_migratingPassword || s.userId != m_storedAccount || s.password != m_storedPassword))
        credentials.WritePassword(s.userId, s.password);
    // One remembered login, as the settings hold one user name.
    if (!m_storedAccount.isEmpty() && (!keep || m_storedAccount != s.userId))
        credentials.DeletePassword(m_storedAccount);
}

void CLectornApp::SaveSettings() {
    StorePassword();
    SettingsStore& store = *m_state.platform.settings;
    const AppSettings& s = m_state.settings;
    for (const SwitchKey& k : kSwitchKeys)
        store.SetValue(QLatin1String(k.key), s.*k.member ? 1 : 0);
    // Never the password itself: that lives in the credential store.
    store.SetValue(kPasswordKey, QString());
    store.SetValue(kServerKey, s.server);
    store.SetValue(kUserIdKey, s.userId);
    store.SetValue(kSpeedKey, s.speed);
    // Not one of the client's own keys: kept only where someone set it.
    if (!s.webSite.isEmpty()) store.SetValue(kWebSiteKey, s.webSite);
    if (s.chatTimes || m_chatTimesStored) store.SetValue(kChatTimesKey, s.chatTimes ? 1 : 0);
    store.SetRecentFiles(m_state.recentFiles.Paths());
    store.Sync();
}
