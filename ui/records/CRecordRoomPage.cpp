#include "ui/records/CRecordRoomPage.h"

#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/SoundTable.h"
#include "ui/records/RecordRoomParts.h"
#include "ui/rooms/ChatView.h"

CRecordRoomPage::CRecordRoomPage(int pageKey, CLectornDoc& doc, AppState& app, QWidget* parent)
    : CTabPage(pageKey, parent), m_doc(doc), m_app(app), m_board(*this) {
    const AppSettings& s = m_app.settings;
    m_board.SetSwitches({PageSoundInitiallyOn(s), s.showNumber, s.showForbidden, s.bitmapBoard});
}

void CRecordRoomPage::OnLeave() { RequestClose(); }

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
