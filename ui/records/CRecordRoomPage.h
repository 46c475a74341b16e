// What the study room and the recording room share: the board with its controls and interaction,
// the chat display, the board host and the record chat sink, and leaving the tab.
#pragma once

#include <string_view>

#include "core/board/BoardPanel.h"
#include "core/records/RecordInterpreter.h"
#include "ui/board/BoardInteraction.h"
#include "ui/board/CBoardWidget.h"
#include "ui/rooms/CTabPage.h"

struct AppState;
class CLectornDoc;
class CTreePanel;
class ChatView;
class QTabWidget;

class CRecordRoomPage : public CTabPage, public CanvasBoardHost, public RecordChatSink {
public:
    BoardPanel& Board() { return m_board; }
    const BoardControls& Controls() const { return m_controls; }
    BoardInteraction* Interaction() const { return m_interaction; }
    CBoardWidget* Canvas() const { return m_canvas; }
    // The record's chat and the analysis copy's variations share one place.
    QTabWidget* SideTabs() const { return m_sideTabs; }
    CTreePanel* TreePanel() const { return m_treePanel; }

    // BoardHost (RefreshControls is each page's own).
    bool MoveSoundEnabled() const override;
    void PlayBoardSound(BoardSound sound) override;
    void AppendChatPiece(const ChatPiece& piece) override;
    void ShowJumpNumber(int number) override;
    void SettingsChanged() override;
    // RecordChatSink (AppendChatPiece is shared with BoardHost).
    bool InfoSoundEnabled() const override;
    void PlaySound(std::string_view file) override;

protected:
    // The board starts with the user's display and sound settings.
    CRecordRoomPage(int pageKey, CLectornDoc& doc, AppState& app, QWidget* parent);
    // Closes this page's tab.
    void OnLeave();
    // The tabs of the chat view (under `chatCaption`) and the tree panel, after m_chat and
    // m_interaction exist; analysis on shows the tree, off the chat again.
    void CreateSideTabs(const QString& chatCaption);

    CLectornDoc& m_doc;
    AppState& m_app;
    BoardPanel m_board;
    CBoardWidget* m_canvas = nullptr;
    BoardControls m_controls;
    BoardInteraction* m_interaction = nullptr;
    ChatView* m_chat = nullptr;
    QTabWidget* m_sideTabs = nullptr;
    CTreePanel* m_treePanel = nullptr;
};
