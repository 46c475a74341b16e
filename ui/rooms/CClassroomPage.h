// The page of one room: the classroom (room 0) or seminar room 1..10, with the teaching board,
// the people present, the chat display and input, and in the classroom the lesson controls.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "core/board/BoardPanel.h"
#include "core/chat/ChatLines.h"
#include "core/protocol/UserLevel.h"
#include "core/rooms/ClassroomLayout.h"
#include "link/RoomHost.h"
#include "ui/board/BoardInteraction.h"
#include "ui/board/CBoardWidget.h"
#include "ui/rooms/CTabPage.h"
#include "ui/rooms/ClassroomMenus.h"
#include "ui/rooms/LessonFlow.h"

struct AppState;
struct RoomMember;
class CLectornDoc;
class ChatView;
class COfflineBar;
class QModelIndex;
class QPlainTextEdit;
class CLessonPlanPanel;
class CTreePanel;
class QPushButton;
class QTabWidget;
class QTreeView;
class RoomMembersModel;
class RoomState;

// The page follows its RoomState (people, board permission) and the document's ClientState
// (login, lesson); the dispatcher reaches it as a RoomHost, which is also its chat sink.
class CClassroomPage : public CTabPage, public CanvasBoardHost, public RoomHost {
    Q_OBJECT
public:
    CClassroomPage(CLectornDoc& doc, AppState& app, int room, QWidget* parent = nullptr);
    ~CClassroomPage() override;

    int RoomId() const { return m_roomId; }
    // The user level of the login under which the page was made; decides the layout.
    UserLevel PageLevel() const { return m_pageLevel; }
    void SetPageLevel(UserLevel level);
    // Extends the user-list menu for `level` (custom phrases come with the chat commands).
    void SetupPopupMenus(UserLevel level);
    bool MayUseBoard() const;
    // The room's people and board permission.
    const RoomState& Room() const { return m_room; }

    // --- RoomHost: the dispatcher's side ----------------------------------------------------
    BoardPanel& Board() override { return m_board; }
    void LeaveAnalysis() override;
    void AppendChatLine(const QString& text, std::uint32_t rgb, bool bold, bool italic,
                        bool endOfLine) override;
    void LessonStarted(const std::string& names) override;
    void LessonInProgress() override;
    void RollCallStarted() override;
    void RollCallAnswered(const std::string& name) override;
    void RollCallEnded(const std::string& names) override;
    void LessonEnded(const std::string& names) override;
    void AbsentTooLong(const std::string& name, bool own) override;
    void UserRemoved(const std::string& name) override;
    void UserWarned(const std::string& name) override;

    void RefreshControls() override;
    void ChatLineShown() override { NoteChatLine(); }
    void SettingsChanged() override;

    // --- For the lesson flow, the user actions and tests -----------------------------------
    QTreeView* UserList() const { return m_userList; }
    // The tabs above the chat: the people present, the analysis copy's variations.
    QTabWidget* SideTabs() const { return m_sideTabs; }
    CTreePanel* TreePanel() const { return m_treePanel; }
    // A teacher's lesson plan, in its own tab of teachers' pages.
    CLessonPlanPanel* PlanPanel() const { return m_planPanel; }
    RoomMembersModel* UserListModel() const { return m_userListModel; }
    // The member of the selected row; null without a selection.
    const RoomMember* SelectedMember() const;
    ChatView* Chat() const { return m_chatView; }
    QPlainTextEdit* ChatInput() const { return m_chatInput; }
    const BoardControls& Controls() const { return m_controls; }
    BoardInteraction* Interaction() const { return m_interaction; }
    CBoardWidget* Canvas() const { return m_canvas; }
    QPushButton* StartButton() const { return m_startButton; }
    QPushButton* RollCallButton() const { return m_rollCallButton; }
    QPushButton* EndButton() const { return m_endButton; }
    QPushButton* DownloadButton() const { return m_downloadButton; }
    QPushButton* AnswerButton() const { return m_answerButton; }
    QPushButton* LeaveButton() const { return m_leaveButton; }
    QPushButton* ChatButton() const { return m_chatButton; }
    // Shown while the link is down; a click comes back.
    COfflineBar* OfflineBar() const { return m_offlineBar; }
    ClassroomMenus& Menus() { return m_menus; }
    // The send command (Enter in the chat input) and the phrase menu's commands.
    void SendChatInput();
    void RunPhraseCommand(int command);
    void DefineCustomPhrase(int slot, bool send);
    // StartAnswerCountdown and the timer's countdown step.
    AnswerCountdown& Countdown() { return m_answerCountdown; }
    int ListColumns() const { return m_listColumns; }

    // BoardHost.
    bool MoveSoundEnabled() const override;
    void PlayBoardSound(BoardSound sound) override;
    void AppendChatPiece(const ChatPiece& piece) override;
    void ShowJumpNumber(int number) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ApplyLayout();
    void ApplyUserListColumns();
    // Analysis on shows the variations; off, the tab that was shown before.
    void ShowTreeTab(bool analysis);
    void ShowPlanTab();
    BoardActor Actor() const;
    void OnLeave();
    void OnUserDoubleClicked(const QModelIndex& index);
    void OnUserListMenu(const QPoint& pos);
    // The link went or came back: a line in the chat marks it, the controls and the bar follow.
    void OnLoginChanged();

    CLectornDoc& m_doc;
    AppState& m_app;
    int m_roomId;
    const RoomState& m_room;
    UserLevel m_pageLevel;
    int m_listColumns = 2;

    BoardPanel m_board;
    ServerBoardTarget m_target;
    CBoardWidget* m_canvas = nullptr;
    BoardControls m_controls;
    BoardInteraction* m_interaction = nullptr;

    QTabWidget* m_sideTabs = nullptr;
    int m_tabBeforeAnalysis = 0;
    QTreeView* m_userList = nullptr;
    CTreePanel* m_treePanel = nullptr;
    CLessonPlanPanel* m_planPanel = nullptr;
    RoomMembersModel* m_userListModel = nullptr;
    ChatView* m_chatView = nullptr;
    QPlainTextEdit* m_chatInput = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_chatButton = nullptr;
    QPushButton* m_leaveButton = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_rollCallButton = nullptr;
    QPushButton* m_endButton = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPushButton* m_answerButton = nullptr;
    COfflineBar* m_offlineBar = nullptr;
    bool m_wasLoggedIn = false;

    ClassroomMenus m_menus;
    // Last, so a running countdown stops before the controls it updates go.
    AnswerCountdown m_answerCountdown{m_doc, *this};
};
