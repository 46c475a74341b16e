// The one view: filled by the room tab control; the way the document and the pages find each
// other, and the receiver of the server-management commands.
#pragma once

#include <QWidget>
#include <memory>

#include "app/LobbyHost.h"
#include "link/DocumentHost.h"

struct AppState;
class AdminDialogs;
class CLectornDoc;
class CRoomTabCtrl;
class CLobbyPage;
class CPlaybackPage;
class CRecordingPage;
class CClassroomPage;
class PrivateChatWindows;

class CLectornView : public QWidget, public DocumentHost, public LobbyHost {
    Q_OBJECT
public:
    CLectornView(CLectornDoc& doc, AppState& app, QWidget* parent = nullptr);
    ~CLectornView() override;

    // Adds the lobby the first time; afterwards shows PlaybackPath in the study room, if set.
    void OnInitialUpdate();

    CRoomTabCtrl& TabCtrl() override { return *m_tabCtrl; }
    CLobbyPage* FindLobbyPage() const;
    CPlaybackPage* FindStudyRoomPage() const override;
    CRecordingPage* FindRecordingRoomPage() const;
    CClassroomPage* FindRoomPage(int room) const override;

    // The server-management commands, and whether each is enabled for the current login.
    bool IsCommandEnabled(int command) const override;
    void RunCommand(int command) override;
    void SuggestBlockedAddress(const std::string& address) override;

    PrivateChatWindows& PrivateWindows() override { return *m_privateChats; }
    void Repaint() override { update(); }

    // DocumentHost.
    QWidget* Window() override { return window(); }
    RoomHost* FindRoom(int room) override;
    PrivateChatHost& PrivateChats() override;
    bool EnterClassroom() override;
    bool LeaveClassroom() override;
    void StartLogin(LoginStart start = LoginStart::Fresh) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CLectornDoc& m_doc;
    AppState& m_app;
    CRoomTabCtrl* m_tabCtrl;
    // The administration dialogs go before the document does.
    std::unique_ptr<AdminDialogs> m_admin;
    std::unique_ptr<PrivateChatWindows> m_privateChats;
};
