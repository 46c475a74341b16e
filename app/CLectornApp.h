// The application object: start-up, settings load and write-back, application-wide values.
#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>

#include "platform/AppState.h"
#include "platform/ApplicationName.h"

class CLectornDoc;
class CMainFrame;
class QObject;
struct CredentialAnswer;

class CLectornApp {
public:
    // Takes AppFolder from the working directory; the seams outlive the application object.
    explicit CLectornApp(const Platform& platform);
    // Runs Exit() if nobody did.
    ~CLectornApp();
    CLectornApp(const CLectornApp&) = delete;
    CLectornApp& operator=(const CLectornApp&) = delete;

    // `arguments` as QCoreApplication::arguments() gives them (program first); an optional
    // course-record file among them plays in the study room. False ends the client.
    bool Startup(const QStringList& arguments);
    // Closes the main window and the document (which logs out), then writes the settings back;
    // writes nothing when start-up failed before the settings were read. Runs once.
    void Exit();

    // The course-record file among `arguments`, made absolute; empty when there is none.
    static QString CourseRecordArgument(const QStringList& arguments);
    // A file handed over by a second start: played in the study room, the window to the front.
    void OpenHandedFile(const QString& file);

    AppState& State() { return m_state; }
    // Qt's own texts (file dialogs, box buttons) in Chinese, loaded at start; false when the
    // translations are not installed, and Qt then speaks English.
    bool QtTranslationsLoaded() const { return m_qtTranslator != nullptr; }
    CLectornDoc* Document() const { return m_doc.get(); }
    CMainFrame* MainFrame() const { return m_frame.get(); }

private:
    void PreloadSounds();
    void LoadQtTranslations();
    void LoadSettings();
    void SaveSettings();
    void LoadPassword(const QString& oldClientForm);
    void OnCredentialAnswer(const QString& account, const CredentialAnswer& answer);
    void StorePassword();

    AppState m_state;
    std::unique_ptr<CLectornDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<QObject> m_quitOnClose;
    // The credential store's answer reaches this application object only while this lives.
    std::unique_ptr<QObject> m_credentialContext;
    std::unique_ptr<QTranslator> m_qtTranslator;
    bool m_settingsLoaded = false;
    bool m_chatTimesStored = false;  // "ChatTimes" was on in the store at start
    bool m_exited = false;
    // The account whose password the credential store held at start, and that password.
    QString m_storedAccount;
    QString m_storedPassword;
    // A password in the old reversible form was found; it moves to the credential store.
    bool m_migratingPassword = false;
};
