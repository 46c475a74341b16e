// The parts both record rooms share.
#include "ui/records/CRecordRoomPage.h"

#include <QTabWidget>

#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/SoundTable.h"
#include "ui/board/CTreePanel.h"
#include "ui/records/RecordRoomParts.h"
#include "ui/rooms/ChatView.h"

// Joins the board, its interaction, the chat and the application settings for a page that shows a
// record. Calls from the board and from the record's playback arrive at the overrides here and are
// passed on to m_chat, m_interaction or the sound helpers. The constructor sets up only the board;
// the derived page creates m_chat and m_interaction, and must do so before CreateSideTabs. Sound
// settings are read at each call, so a change takes effect at once.
CRecordRoomPage::CRecordRoomPage(int pageKey, CLectornDoc& doc, AppState& app, QWidget* parent)
    : CTabPage(pageKey, parent), m_doc(doc), m_app(app), m_board(*this) {
    const AppSettings& s = m_app.settings;
    m_board.SetSwitches({PageSoundInitiallyOn(s), s.showNumber, s.showForbidden, s.bitmapBoard});
}

void CRecordRoomPage::OnLeave() { RequestClose(); }

void CRecordRoomPage::CreateSideTabs(const QString& chatCaption) {
    m_sideTabs = new QTabWidget(this);
    // Opaque: a change of the chat or the tree repaints them, not the board canvas beneath.
    m_sideTabs->setAutoFillBackground(true);
    m_sideTabs->addTab(m_chat, chatCaption);
    // Made without a parent; addTab hands it to the tab widget, which then deletes it.
    m_treePanel = new CTreePanel(m_board);
    m_sideTabs->addTab(m_treePanel, CTreePanel::kTabCaption);
    m_interaction->AttachTreePanel(m_treePanel);
    connect(m_interaction, &BoardInteraction::AnalysisToggled, this, [this](bool on) {
        m_sideTabs->setCurrentWidget(on ? static_cast<QWidget*>(m_treePanel) : m_chat);
    });
}

void CRecordRoomPage::SettingsChanged() {
    const AppSettings& s = m_app.settings;
    // Display settings are pushed to the widgets, and the null tests allow a call before the
    // derived page has made them.
    if (m_interaction) m_interaction->ApplyDisplaySettings(s.showNumber, s.showForbidden, s.bitmapBoard);
    if (m_chat) m_chat->SetLineLimit(s.chatLines);
}

bool CRecordRoomPage::MoveSoundEnabled() const { return m_app.settings.moveSound; }

void CRecordRoomPage::PlayBoardSound(BoardSound sound) {
    // BoardPanel has checked the page's box and the setting already.
    PlayPageSound(m_app, sound, true);
}

void CRecordRoomPage::AppendChatPiece(const ChatPiece& piece) { m_chat->AppendChatPiece(piece); }

void CRecordRoomPage::ShowJumpNumber(int number) { m_interaction->ShowJumpNumber(number); }

bool CRecordRoomPage::InfoSoundEnabled() const { return m_app.settings.infoSound; }

void CRecordRoomPage::PlaySound(std::string_view file) {
    RecordRoomParts::PlayRecordSound(m_app, file);
}
