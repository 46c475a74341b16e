// Start-up and exit of the application object against the seams' doubles: the stored keys, the
// password's move into the credential store, the working folder and the command-line file.
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/CLectornApp.h"
#include "app/CLectornView.h"
#include "app/CLobbyPage.h"
#include "app/CMainFrame.h"
#include "core/app/PasswordScramble.h"
#include "link/CLoginDlg.h"
#include "platform/QtSettingsStore.h"
#include "platform/io/GbkCodec.h"
#include "tests/support/TestPlatform.h"

namespace {

using ::testing::ElementsAre;

// Plays whole runs of the application object against fake settings, sound and credential stores. A
// test fills the stores, constructs CLectornApp, calls Startup, changes State or clicks as a user
// would, and then lets Exit or the destructor write back. The inner braces matter: they end a run,
// so checks on what was written stand after the closing brace. The doubles outlive the application
// object, and a second CLectornApp on the same platform is therefore the next run. The order of
// this list counts too, because it is compared whole with the recorded writes.
const QStringList kAllKeys = {"ShowNumber",  "ShowMoveInfo", "ShowEnterExit", "ShowForbidden",
                              "MoveSound",   "InfoSound",    "EnterSound",    "SavePassword",
                              "BitmapBoard", "Password",     "Server",        "UserID",
                              "Speed"};

// Each test runs with its own XDG data home, so the file-type entries land in a temporary folder.
class CLectornAppTest : public ::testing::Test {
protected:
    // The variable has to be changed before a test body constructs the application, or the entries
    // would go to the real data home.
    void SetUp() override {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
    }
    // If the variable was not set before, it comes back set but empty, which the XDG rules treat
    // the same as unset.
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldDataHome); }

    // One whole run that never logs in.
    void RunOnce(const QStringList& args = {"vorel"}) {
        // A failing ASSERT_TRUE leaves only this helper, not the calling test. Exit is called here
        // and the destructor follows, so callers that compare the writes also check that the two
        // together write the keys once.
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup(args));
        app.Exit();
    }

    // Goes from UTF-8 to GBK bytes and then through the scrambler, giving the text that the
    // "Password" key held. The GBK result is dereferenced at once, so pass only text that GBK can
    // represent.
    static QString OldClientForm(const char* utf8Password) {
        return QString::fromStdString(
            ScramblePassword(*GbkCodec::Encode(QString::fromUtf8(utf8Password))));
    }

    QTemporaryDir m_dataHome;
    QByteArray m_oldDataHome;
    TestPlatform m_platform;
};

TEST_F(CLectornAppTest, FirstStartHasTheDefaultsAndWritesAllThirteenKeysInOrder) {
    {
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        // Both references point into app and end with this block; what is checked further down
        // comes from the platform's doubles instead.
        const AppState& st = app.State();
        const AppSettings& s = st.settings;
        EXPECT_TRUE(s.showNumber && s.showMoveInfo && s.showEnterExit && s.showForbidden &&
                    s.moveSound && s.infoSound && s.enterSound && s.bitmapBoard);
        EXPECT_FALSE(s.savePassword);
        EXPECT_EQ(s.password, QString());
        EXPECT_EQ(s.server, QStringLiteral("localhost:6666"));
        EXPECT_EQ(s.userId, QString());
        EXPECT_EQ(s.speed, 1200);
        EXPECT_EQ(st.titleText, QStringLiteral("Vorel"));
        EXPECT_EQ(st.clientVersion, QStringLiteral("021"));
        EXPECT_EQ(st.playbackPath, QString());
        EXPECT_FALSE(st.doNotDisturb);
        EXPECT_TRUE(st.loadCustomPhrases);
        EXPECT_TRUE(st.credentialStoreAvailable);
        ASSERT_NE(app.MainFrame(), nullptr);
        EXPECT_TRUE(app.MainFrame()->isVisible());
        EXPECT_TRUE(app.MainFrame()->acceptDrops());
        EXPECT_TRUE(m_platform.settings.writes.isEmpty()) << "nothing is written before exit";
    }
    // The destructor has run by now without an explicit Exit, so this also shows that destroying a
    // started application writes the settings.
    EXPECT_EQ(m_platform.settings.writes, kAllKeys);
    const auto& v = m_platform.settings.values;
    for (const char* key : {"ShowNumber", "ShowMoveInfo", "ShowEnterExit", "ShowForbidden",
                            "MoveSound", "InfoSound", "EnterSound", "BitmapBoard"})
        EXPECT_EQ(v.value(key).toInt(), 1) << key;
    EXPECT_EQ(v.value("SavePassword").toInt(), 0);
    EXPECT_EQ(v.value("Password").toString(), QString());
    EXPECT_EQ(v.value("Server").toString(), QStringLiteral("localhost:6666"));
    EXPECT_EQ(v.value("UserID").toString(), QString());
    EXPECT_EQ(v.value("Speed").toInt(), 1200);
    EXPECT_TRUE(m_platform.credentials.passwords.isEmpty());
}

TEST_F(CLectornAppTest, ARunWithoutLoginWritesBackWhatWasRead) {
    struct Case {
        const char* name;
        QMap<QString, QVariant> stored;
    };
    // The two cases hold the same keys in different types: numbers as a settings file may keep
    // them, and texts such as "1" or "2000". Both have to be read as the same kind of switch or
    // number.
    const Case cases[] = {
        {"switches off, odd values",
         {{"ShowNumber", 0},
          {"ShowMoveInfo", 0},
          {"ShowEnterExit", 1},
          {"ShowForbidden", 0},
          {"MoveSound", 0},
          {"InfoSound", 1},
          {"EnterSound", 0},
          {"SavePassword", 0},
          {"BitmapBoard", 0},
          {"Password", ""},
          {"Server", "10.1.2.3:805"},
          {"UserID", QString::fromUtf8("张三")},
          {"Speed", 777}}},
        {"texts as the registry gives them back",
         {{"ShowNumber", "1"},
          {"ShowMoveInfo", "0"},
          {"ShowEnterExit", "0"},
          {"ShowForbidden", "1"},
          {"MoveSound", "1"},
          {"InfoSound", "0"},
          {"EnterSound", "1"},
          {"SavePassword", "1"},
          {"BitmapBoard", "1"},
          {"Password", ""},
          {"Server", "host.example:6666"},
          {"UserID", "guest"},
          {"Speed", "2000"}}},
    };
    for (const Case& c : cases) {
        m_platform.settings.values = c.stored;
        // The platform is shared by the cases; without this the second one would compare 26
        // recorded writes with 13 keys.
        m_platform.settings.writes.clear();
        RunOnce();
        EXPECT_EQ(m_platform.settings.writes, kAllKeys) << c.name;
        // Comparing as text lets a stored "1" match a written number 1, so the check is on the
        // value and not on its type.
        for (const QString& key : kAllKeys)
            EXPECT_EQ(m_platform.settings.values.value(key).toString(),
                      c.stored.value(key).toString())
                << c.name << " " << key.toStdString();
    }
}

TEST_F(CLectornAppTest, ChatLinesIsReadWhereSetAndNeverWritten) {
    const struct {
        QVariant stored;
        // The expected limit: 300 and "2000" are taken as they stand, while a missing key, 0, -5
        // and "many" all give the default of 5000.
        int lines;
    } cases[] = {{QVariant(), 5000}, {300, 300}, {"2000", 2000},
                 {0, 5000},          {-5, 5000}, {"many", 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        m_platform.settings.values.clear();
        // A default QVariant is invalid, so the first case leaves the key out altogether instead
        // of storing an empty value.
        if (c.stored.isValid()) m_platform.settings.values["ChatLines"] = c.stored;
        m_platform.settings.writes.clear();
        {
            CLectornApp app(m_platform.Get());
            ASSERT_TRUE(app.Startup({"vorel"}));
            EXPECT_EQ(app.State().settings.chatLines, c.lines);
        }
        // The comparison is exact, so a "ChatLines" entry among the writes would fail it.
        EXPECT_EQ(m_platform.settings.writes, kAllKeys);
    }
}

TEST_F(CLectornAppTest, ChatTimesIsOffUntilTurnedOnAndThenStoredWithTheOthers) {
    m_platform.settings.values.clear();
    {
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        EXPECT_FALSE(app.State().settings.chatTimes);
        app.State().settings.chatTimes = true;
    }
    // The key is not in kAllKeys, which the first-start test compares exactly: it is written once
    // the switch has been on, not on a plain first run.
    EXPECT_EQ(m_platform.settings.values["ChatTimes"].toInt(), 1);
    {
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        EXPECT_TRUE(app.State().settings.chatTimes);
        app.State().settings.chatTimes = false;  // turning it off again is kept too
    }
    // The 0 has to be written out. If the key were merely skipped when off, the 1 from the first
    // run would stay and turn the times on again.
    EXPECT_EQ(m_platform.settings.values["ChatTimes"].toInt(), 0);
}

TEST_F(CLectornAppTest, StartUpDoesNotWaitForTheCredentialStore) {
    // The store answers only when the test says so, as a keyring waiting to be unlocked.
    auto& creds = m_platform.credentials;
    // Queries stay unanswered until AnswerHeld is called. The flag stays set for both blocks, so
    // the second run starts with a pending query as well.
    creds.holdAnswers = true;
    creds.passwords["alice"] = "a-pw";
    auto& v = m_platform.settings.values;
    v["SavePassword"] = 1;
    v["UserID"] = "alice";
    {  // it answers while the login dialog is open
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        EXPECT_TRUE(app.MainFrame()->isVisible());
        EXPECT_TRUE(app.State().credentialQueryPending);
        EXPECT_EQ(app.State().settings.password, QString());
        QString before, after;
        bool noteBefore = true;
        // Stands in for running a modal dialog: the lambda plays the user and returns the dialog's
        // result. Rejected means cancelled, so no login follows. Its returns are all cast to int
        // because a lambda without a declared return type needs them to agree.
        app.State().runModal = [&](QDialog& d) {
            auto* dlg = qobject_cast<CLoginDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            before = dlg->PasswordEdit()->text();
            // isHidden looks at the note's own state; isVisible would also depend on the dialog
            // being on screen, and nothing in this lambda shows it.
            noteBefore = !dlg->RunOnlyNote()->isHidden();
            // The answer arrives between the two readings of the password field, so before and
            // after differ only by what the store delivered.
            creds.AnswerHeld();
            after = dlg->PasswordEdit()->text();
            return int(QDialog::Rejected);
        };
        CLobbyPage* lobby = app.MainFrame()->View().FindLobbyPage();
        ASSERT_NE(lobby, nullptr);
        lobby->LoginButton()->click();
        EXPECT_EQ(before, QString());
        EXPECT_FALSE(noteBefore) << "no note before the store has said anything";
        EXPECT_EQ(after, QStringLiteral("a-pw"));
        EXPECT_EQ(app.State().settings.password, QStringLiteral("a-pw"));
        EXPECT_FALSE(app.State().credentialQueryPending);
    }
    EXPECT_THAT(creds.passwords.keys(), ElementsAre("alice"));
    {  // it has not answered at exit: what the user typed is still stored, and a late answer
       // finds nobody
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        app.State().settings.password = "typed";
        // Exit is called by hand so that the held "a-pw" arrives after the settings were written
        // but while app still exists. The store must end with "typed", neither overwritten by the
        // late answer nor left at the old password.
        app.Exit();
        creds.AnswerHeld();
    }
    EXPECT_EQ(creds.passwords.value("alice"), QStringLiteral("typed"));
}

TEST_F(CLectornAppTest, ALateAnswerFillsTheDialogOnlyWhileItStillShowsThatLogin) {
    // Each row changes one thing about the dialog or the store before the answer comes. With "bob"
    // typed, the answer for "alice" no longer fits and the field stays empty; without a store, the
    // password stays empty and the note appears.
    const struct {
        const char* name;
        bool available;
        QString typedName;  // typed into the dialog before the answer; empty: left as it was
        bool untickSave;
        QString password;
        bool note;
    } cases[] = {
        {"answered", true, "", false, "a-pw", false},
        {"another user typed", true, "bob", false, "", false},
        {"save password unticked", true, "", true, "", false},
        {"no store on this machine", false, "", false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A platform of its own for each row keeps held answers and stored passwords from reaching
        // the next one. It is declared before app, so it is destroyed after it.
        TestPlatform platform;
        platform.credentials.holdAnswers = true;
        platform.credentials.available = c.available;
        platform.credentials.passwords["alice"] = "a-pw";
        platform.settings.values["SavePassword"] = 1;
        platform.settings.values["UserID"] = "alice";
        CLectornApp app(platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        QString password;
        bool note = false;
        app.State().runModal = [&](QDialog& d) {
            auto* dlg = qobject_cast<CLoginDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            // The edits have to come before AnswerHeld, since the row is about what the dialog
            // shows when the answer arrives.
            if (!c.typedName.isEmpty()) dlg->UserNameEdit()->setText(c.typedName);
            if (c.untickSave) dlg->SavePasswordBox()->setChecked(false);
            platform.credentials.AnswerHeld();
            password = dlg->PasswordEdit()->text();
            note = !dlg->RunOnlyNote()->isHidden();
            return int(QDialog::Rejected);
        };
        app.MainFrame()->View().FindLobbyPage()->LoginButton()->click();
        EXPECT_EQ(password, c.password);
        EXPECT_EQ(note, c.note);
        // The lambda refers to password and note, which are destroyed before app at the end of the
        // pass. Clearing it keeps the application's shutdown from calling into variables that are
        // gone.
        app.State().runModal = nullptr;
    }
}

TEST_F(CLectornAppTest, OldClientPasswordMovesIntoTheCredentialStoreAndLeavesTheSettings) {
    auto& v = m_platform.settings.values;
    v["SavePassword"] = 1;
    v["UserID"] = QString::fromUtf8("王老师");
    v["Password"] = OldClientForm("密码abc");
    {
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        EXPECT_EQ(app.State().settings.password, QString::fromUtf8("密码abc"));
    }
    // The key itself is still written, but empty; the password is now found under the user's name
    // in the credential store.
    EXPECT_EQ(v.value("Password").toString(), QString());
    EXPECT_EQ(m_platform.credentials.passwords.value(QString::fromUtf8("王老师")),
              QString::fromUtf8("密码abc"));

    // The next run finds it in the credential store.
    CLectornApp app(m_platform.Get());
    ASSERT_TRUE(app.Startup({"vorel"}));
    // The settings hold an empty password by now, so this value can only have come from the
    // credential store.
    EXPECT_EQ(app.State().settings.password, QString::fromUtf8("密码abc"));
}

TEST_F(CLectornAppTest, WithoutACredentialStoreThePasswordLastsForThisRunOnly) {
    m_platform.credentials.available = false;
    auto& v = m_platform.settings.values;
    v["SavePassword"] = 1;
    v["UserID"] = "alice";
    v["Password"] = OldClientForm("pw1");
    {
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        EXPECT_FALSE(app.State().credentialStoreAvailable);
        EXPECT_EQ(app.State().settings.password, QStringLiteral("pw1"));
        app.State().settings.password = QStringLiteral("typed at login");
    }
    // Neither "pw1" nor the password typed later is kept anywhere, yet "SavePassword" stays 1: the
    // user's wish outlasts a run that could not fulfil it.
    EXPECT_EQ(v.value("Password").toString(), QString());
    EXPECT_EQ(v.value("SavePassword").toInt(), 1);
    m_platform.credentials.available = true;
    EXPECT_TRUE(m_platform.credentials.passwords.isEmpty());
}

TEST_F(CLectornAppTest, TheCredentialStoreKeepsOnlyTheLastRememberedLogin) {
    auto& creds = m_platform.credentials.passwords;
    auto& v = m_platform.settings.values;
    v["SavePassword"] = 1;
    v["UserID"] = "alice";
    creds["alice"] = "a-pw";
    {  // another user logs in and asks to be remembered
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        EXPECT_EQ(app.State().settings.password, QStringLiteral("a-pw"));
        // Sets the state directly, as a login under another name would leave it, so no server is
        // needed.
        app.State().settings.userId = "bob";
        app.State().settings.password = "b-pw";
    }
    // ElementsAre wants exactly this one key, so the entry for "alice" must have been removed and
    // not just joined by "bob".
    EXPECT_THAT(creds.keys(), ElementsAre("bob"));
    EXPECT_EQ(creds.value("bob"), QStringLiteral("b-pw"));
    {  // and then unticks "save password"
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        // This run started with the login of "bob" remembered; leaving with the switch off has to
        // remove that entry as well.
        app.State().settings.savePassword = false;
    }
    EXPECT_TRUE(creds.isEmpty());
    EXPECT_EQ(v.value("Password").toString(), QString());
}

TEST_F(CLectornAppTest, AGarbledOldPasswordIsDroppedNotUsed) {
    auto& v = m_platform.settings.values;
    v["SavePassword"] = 1;
    v["UserID"] = "alice";
    v["Password"] = "abc";  // odd length: no password scrambles to it
    {
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        EXPECT_EQ(app.State().settings.password, QString());
    }
    // The unreadable text is not written back either, so the next start does not meet it again.
    EXPECT_EQ(v.value("Password").toString(), QString());
    EXPECT_TRUE(m_platform.credentials.passwords.isEmpty());
}

TEST_F(CLectornAppTest, SettingsFileRoundTripsThroughTwoRuns) {
    QTemporaryDir folder;
    QtSettingsStore store(folder.path());
    Platform platform = m_platform.Get();
    // Only the settings pointer is replaced. The credential store is still the fixture's, which is
    // how the password reaches the second run without being in the file.
    platform.settings = &store;
    {
        CLectornApp app(platform);
        ASSERT_TRUE(app.Startup({"vorel"}));
        AppSettings& s = app.State().settings;
        s.showNumber = false;
        s.bitmapBoard = false;
        s.savePassword = true;
        s.userId = QString::fromUtf8("学员一");
        s.password = "pw";
        s.server = "192.168.1.9:805";
    }
    QFile file(store.Location());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Settings]")) << text.constData();
    // The key must be present with nothing after the equals sign, so the line end belongs to the
    // searched text.
    EXPECT_TRUE(text.contains("Password=\n")) << text.constData();
    EXPECT_FALSE(text.contains("=pw")) << "the password never reaches the file";
    CLectornApp app(platform);
    ASSERT_TRUE(app.Startup({"vorel"}));
    const AppSettings& s = app.State().settings;
    EXPECT_FALSE(s.showNumber);
    EXPECT_FALSE(s.bitmapBoard);
    EXPECT_TRUE(s.showForbidden);
    EXPECT_TRUE(s.savePassword);
    EXPECT_EQ(s.userId, QString::fromUtf8("学员一"));
    EXPECT_EQ(s.password, QStringLiteral("pw"));  // from the credential store
    EXPECT_EQ(s.server, QStringLiteral("192.168.1.9:805"));
    EXPECT_EQ(s.speed, 1200);
    // The default "x" tells an empty value from a missing key: a missing one would return "x" and
    // fail.
    EXPECT_EQ(store.Value("Password", "x").toString(), QString());
}

TEST_F(CLectornAppTest, QtsOwnTextsSpeakChineseWhileTheClientRuns) {
    const QString yes = QStringLiteral("&Yes");
    {
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        // Fatal, because without the translation files the lookups below would return the English
        // source texts and report the wrong cause.
        ASSERT_TRUE(app.QtTranslationsLoaded()) << "qt6-translations-l10n is not installed";
        // The box buttons and the file dialog's labels.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
        EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"),
                  QStringLiteral("File &name:"));
    }
    // The English text coming back shows that the translators were removed along with the
    // application object.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
}

TEST_F(CLectornAppTest, NoStartupMeansNothingIsWritten) {
    m_platform.settings.values["UserID"] = "alice";
    { CLectornApp app(m_platform.Get()); }
    // Without Startup the state never took in the stored values, so writing it back would replace
    // "alice" with defaults.
    EXPECT_TRUE(m_platform.settings.writes.isEmpty());
    EXPECT_EQ(m_platform.settings.values.value("UserID").toString(), QStringLiteral("alice"));
}

TEST_F(CLectornAppTest, AppFolderIsTheWorkingFolderOfTheRun) {
    QTemporaryDir other;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(other.path()));
    CLectornApp app(m_platform.Get());
    // Going back before anything is checked shows that the folder is fixed at construction and
    // does not follow later changes of the working folder.
    QDir::setCurrent(before);
    // The temporary path may contain symbolic links, while the working folder is reported with
    // them resolved, so the expected path is made canonical first.
    const QString folder = QDir::toNativeSeparators(QFileInfo(other.path()).canonicalFilePath());
    EXPECT_EQ(app.State().appFolder, folder + QDir::separator());
    const AppState& st = app.State();
    // Data paths are asked for with a backslash, and DataPath has to turn it into the separator of
    // the platform.
    EXPECT_EQ(st.DataPath("Sound\\Move.wav"),
              folder + QDir::separator() + "Sound" + QDir::separator() + "Move.wav");
    EXPECT_EQ(st.DataPath("UserChat.txt"), folder + QDir::separator() + "UserChat.txt");
    EXPECT_EQ(st.DataPath("AutoUpdate.ini"), folder + QDir::separator() + "AutoUpdate.ini");
}

TEST_F(CLectornAppTest, TheRunFoldersSoundsArePreloaded) {
    QTemporaryDir run;
    ASSERT_TRUE(QDir(run.path()).mkdir("Sound"));
    for (const char* name : {"Move.wav", "Back.wav", "notes.txt"}) {
        QFile f(run.filePath(QStringLiteral("Sound/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(run.path()));
    CLectornApp app(m_platform.Get());
    QDir::setCurrent(before);
    ASSERT_TRUE(app.Startup({"vorel"}));
    const QString sound = app.State().DataPath("Sound\\");
    // Move.wav was created first but Back.wav is expected first, so the order is by name and not
    // by creation. The text file is left out. Startup ran after the working folder was restored,
    // so the sounds were found through the folder noted at construction.
    EXPECT_EQ(m_platform.sound.preloaded, QStringList({sound + "Back.wav", sound + "Move.wav"}));
    EXPECT_TRUE(m_platform.sound.played.isEmpty());
}

TEST_F(CLectornAppTest, ACourseRecordOnTheCommandLinePlaysAndLeavesThePhrasesEmpty) {
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    QFile record(folder.path() + "/lesson.lcr");
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.close();
    CLectornApp app(m_platform.Get());
    // The record is given by its bare name, so the working folder has to stay changed until
    // Startup has resolved it. The style option in front must be passed over and not taken for the
    // file.
    const bool started = app.Startup({"vorel", "-style=fusion", "lesson.lcr"});
    // Restored before the assertion, because a failed ASSERT_TRUE returns at once and would leave
    // later tests in a folder that is about to be deleted.
    QDir::setCurrent(before);
    ASSERT_TRUE(started);
    EXPECT_EQ(app.State().playbackPath,
              QFileInfo(folder.path() + "/lesson.lcr").absoluteFilePath());
    EXPECT_FALSE(app.State().loadCustomPhrases);
}

TEST_F(CLectornAppTest, RecentFilesAreReadAtStartGainTheOpenedRecordAndAreWrittenAtExit) {
    QTemporaryDir folder;
    // Creates an empty file and returns its path in native form, as the list is expected to hold
    // it. EXPECT_TRUE is used because the ASSERT macros cannot return from a lambda that yields a
    // value.
    auto record = [&](const char* name) {
        const QString path = QDir::toNativeSeparators(folder.filePath(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    };
    const QString a = record("a.lcr"), b = record("b.lcr"), c = record("c.lcr"),
                  d = record("d.lcr"), e = record("e.lcr");
    const QString missing = QDir::toNativeSeparators(folder.filePath("gone.lcr"));
    struct Case {
        const char* name;
        QStringList stored;
        QString argument;  // the course record on the command line, if any
        bool starts;
        QStringList written;
    };
    // The list holds four paths at most, the latest first: opening e with a, b, c, d stored gives
    // e, a, b, c. A listed path moves instead of appearing twice, so c on a, b, c gives c, a, b.
    const Case cases[] = {
        {"no file opened keeps the list", {a, b}, {}, true, {a, b}},
        {"a new file goes first, the fifth drops", {a, b, c, d}, e, true, {e, a, b, c}},
        {"a listed file moves up", {a, b, c}, c, true, {c, a, b}},
        {"empty and repeated entries go", {a, "", a, b}, {}, true, {a, b}},
        {"a file that cannot be opened is not listed", {a}, missing, false, {a}},
    };
    for (const Case& k : cases) {
        m_platform.settings.recentFiles = k.stored;
        QStringList args = {"vorel"};
        if (!k.argument.isEmpty()) args << k.argument;
        {
            CLectornApp app(m_platform.Get());
            // Startup returns false for the missing file, but by then the list has been read, so
            // it must still come out as it was.
            EXPECT_EQ(app.Startup(args), k.starts) << k.name;
        }
        EXPECT_EQ(m_platform.settings.recentFiles, k.written) << k.name;
    }
    // Files opened while the client runs count the same, the latest first.
    m_platform.settings.recentFiles = {a};
    {
        CLectornApp app(m_platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
        // Starting from a, the list becomes b, a, then c, b, a, and the second opening of b moves
        // it up to b, c, a.
        for (const QString& path : {b, c, b}) ASSERT_TRUE(app.MainFrame()->OpenCourseRecord(path));
    }
    EXPECT_EQ(m_platform.settings.recentFiles, QStringList({b, c, a}));
}

TEST_F(CLectornAppTest, AStartThatNeverReadTheSettingsLeavesTheRecentFilesAlone) {
    m_platform.settings.recentFiles = {"/x/a.lcr"};
    { CLectornApp app(m_platform.Get()); }
    // Counts the writes because comparing the lists would not notice the same list being written
    // back.
    EXPECT_EQ(m_platform.settings.recentFileWrites, 0);
}

TEST_F(CLectornAppTest, OnlyClosingTheMainWindowEndsTheEventLoop) {
    CLectornApp app(m_platform.Get());
    ASSERT_TRUE(app.Startup({"vorel"}));
    bool otherClosed = false;
    // Runs only once exec has started, so the extra window is opened and closed inside the event
    // loop.
    QTimer::singleShot(0, [&] {
        auto* box = new QWidget;  // stands for a message box shown and closed meanwhile
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        box->close();
        otherClosed = true;
        // The second timer gives the loop another turn after the extra window closed. If that
        // closing had ended the loop, the main window would still be visible and the last check
        // would fail.
        QTimer::singleShot(0, [&] { app.MainFrame()->close(); });
    });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });  // safety net only
    // The exit code tells the two endings apart: 0 when the main window closed, 99 when the timer
    // had to stop a loop that never ended.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(otherClosed);
    EXPECT_FALSE(app.MainFrame()->isVisible());
}

}  // namespace
