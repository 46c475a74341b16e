// The one view: filled by the room tab control; the way the document and the pages find each
// other, and the receiver of the server-management commands.
#pragma once

#include <QWidget>
#include <memory>

struct AppState;
class AdminDialogs;
class CLectornDoc;
class CRoomTabCtrl;
class CLobbyPage;
class CPlaybackPage;
class CRecordingPage;
class CClassroomPage;

class CLectornView : public QWidget {
    Q_OBJECT
public:
    CLectornView(CLectornDoc& doc, AppState& app, QWidget* parent = nullptr);
    ~CLectornView() override;

    // Adds the lobby the first time; afterwards shows PlaybackPath in the study room, if set.
    void OnInitialUpdate();

    CRoomTabCtrl& TabCtrl() { return *m_tabCtrl; }
    CLobbyPage* FindLobbyPage() const;
    CPlaybackPage* FindStudyRoomPage() const;
    CRecordingPage* FindRecordingRoomPage() const;
    CClassroomPage* FindRoomPage(int room) const;

    // The server-management commands, and whether each is enabled for the current login.
    enum Command {
        kStudentIpManagement = 32776,
        kCourseRecordDownload = 32777,
        kServerSettings = 32778,
        kUserDatabaseRefresh = 32779,
    };
    bool IsCommandEnabled(int command) const;
    void RunCommand(int command);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CLectornDoc& m_doc;
    AppState& m_app;
    CRoomTabCtrl* m_tabCtrl;
    // The administration dialogs go before the document does.
    std::unique_ptr<AdminDialogs> m_admin;
};
