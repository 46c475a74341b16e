// What the lobby needs of the view around it: the tabs it opens, brings to the front and closes,
// the study room it loads a record into, the private chat windows it closes on leaving, and the
// server-management commands of its menu. The view implements it.
#pragma once

class CClassroomPage;
class CPlaybackPage;
class CRoomTabCtrl;
class PrivateChatWindows;

class LobbyHost {
public:
    virtual ~LobbyHost() = default;

    virtual CRoomTabCtrl& TabCtrl() = 0;
    virtual CClassroomPage* FindRoomPage(int room) const = 0;
    virtual CPlaybackPage* FindStudyRoomPage() const = 0;
    virtual PrivateChatWindows& PrivateWindows() = 0;
    // The server-management commands.
    enum Command {
        kStudentIpManagement = 32776,
        kCourseRecordDownload = 32777,
        kServerSettings = 32778,
        kUserDatabaseRefresh = 32779,
    };
    virtual bool IsCommandEnabled(int command) const = 0;
    virtual void RunCommand(int command) = 0;
    // Repaints the view once its room pages are gone.
    virtual void Repaint() = 0;
};
