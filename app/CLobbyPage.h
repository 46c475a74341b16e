// The lobby, always the first tab: web links, login and logout, room entry, playback, recording,
// personal settings, the About box or the server-management menu, and the keep-alive timer.
#pragma once

#include <QString>
#include <QTimer>
#include <array>

#include "link/LoginCommand.h"
#include "ui/rooms/CTabPage.h"

struct AppState;
class CLectornDoc;
class LobbyHost;
class QLabel;
class CLobbyPicture;
class QMenu;
class QPushButton;

class CLobbyPage : public CTabPage {
    Q_OBJECT
public:
    static constexpr int kKeepAlivePeriodMs = 120000;
    static const QString kLoginText;
    static const QString kLeaveText;
    static const QString kPlaybackText;
    static const QString kRecordingText;
    static const QString kSettingsText;
    static const QString kProgramText;
    static const QString kServerManagementText;
    static const QString kEnterClassroomText;
    static const QString kSeminarLabelText;
    static const QString kPlaybackFilter;
    static const QString kPlaybackName;  // the file name box starts with it
    static const QString kNoWebSiteText;
    static const QString kWebPageFailedText;  // %1: the address

    CLobbyPage(CLectornDoc& doc, AppState& app, LobbyHost& host, QWidget* parent = nullptr);
    ~CLobbyPage() override;

    // Enabled states and the caption of the program button, from the document's login state.
    void UpdateButtons();
    void EnterRoom(int room);
    void LeaveClassroom();

    // The commands behind the buttons.
    void OnKeepAliveTimer();
    void OnLogin(LoginStart start = LoginStart::Fresh);
    void OnPlayback();
    void OnRecording();
    void OnPersonalSettings();
    void OnProgramButton();
    void OnLinkButton(int index);

    // "http://" + the host part of the "Server" setting; empty when it has no usable host.
    QString WebSiteBase() const;

    QPushButton* LinkButton(int index) const { return m_links[static_cast<std::size_t>(index)]; }
    QPushButton* LoginButton() const { return m_login; }
    QPushButton* LeaveButton() const { return m_leave; }
    QPushButton* PlaybackButton() const { return m_playback; }
    QPushButton* RecordingButton() const { return m_recording; }
    QPushButton* SettingsButton() const { return m_settings; }
    QPushButton* ProgramButton() const { return m_program; }
    QPushButton* EnterClassroomButton() const { return m_enterClassroom; }
    // Seminar room n, 1..10.
    QPushButton* SeminarButton(int room) const {
        return m_seminars[static_cast<std::size_t>(room - 1)];
    }
    CLobbyPicture* Picture() const { return m_picture; }
    QMenu* ServerMenu() const { return m_serverMenu; }
    const QTimer& KeepAliveTimer() const { return m_keepAlive; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* MakeButton(const QString& text);
    void Layout();

    CLectornDoc& m_doc;
    AppState& m_app;
    LobbyHost& m_host;
    std::array<QPushButton*, 6> m_links{};
    QPushButton* m_login;
    QPushButton* m_leave;
    QPushButton* m_playback;
    QPushButton* m_recording;
    QPushButton* m_settings;
    QPushButton* m_program;
    QPushButton* m_enterClassroom;
    std::array<QPushButton*, 10> m_seminars{};
    QLabel* m_seminarLabel;
    QLabel* m_caption;
    CLobbyPicture* m_picture;
    QMenu* m_serverMenu;
    QTimer m_keepAlive;
};
