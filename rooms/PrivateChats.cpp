// The document's table of private chat windows and what the private-chat messages and the
// presence messages do to them.
#include <QApplication>

#include "app/CLectornView.h"
#include "net/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/GbkCodec.h"
#include "rooms/CPrivateChatDlg.h"
#include "rooms/RoomNotices.h"

namespace {
// Keeps one window per chat partner in a ring of slots held by the document and turns private-chat
// messages into lines in those windows. The PrivateChat functions first check whom a message
// concerns, then get a window from ShowPrivateWindow and append to it. The user's own opening goes
// through OpenPrivateChat instead, which also ends the do-not-disturb state. The slot tables, the
// next slot and the user name live in CLectornDoc, so the functions here hold no state of their
// own.
constexpr std::uint32_t kNoticeRgb = 0x7F0000;
constexpr std::uint32_t kOwnRgb = 0x0000FF;
constexpr std::uint32_t kPartnerRgb = 0xFF0000;
constexpr std::uint32_t kTextRgb = 0x000000;
constexpr std::uint32_t kUndeliveredRgb = 0x00007F;
constexpr int kAlertMs = 1000;  // one flash of the caption

// Window slots come in order; a slot whose old window is still open when its turn comes again
// closes that window, so every window stays in the table and none outlives the document.
CPrivateChatDlg* MakePrivateChat(CLectornDoc& doc, const std::string& partner) {
    const int slot = doc.m_nextPrivateSlot;
    const auto index = static_cast<std::size_t>(slot);
    // The old window goes before the new one is stored: a dying window empties its own slot, which
    // would otherwise wipe the new entry. An empty slot holds null, and deleting null does
    // nothing.
    delete doc.m_privateChats[index];
    auto* dlg = new CPrivateChatDlg(doc, slot, partner);
    doc.m_privateChats[index] = dlg;
    doc.m_privatePartners[index] = partner;
    // After the last slot the count wraps to 0, so the oldest allocation is the next to be
    // replaced.
    doc.m_nextPrivateSlot = (slot + 1) % CLectornDoc::kPrivateSlots;
    return dlg;
}

void Present(CPrivateChatDlg& dlg) {
    dlg.setWindowTitle(CPrivateChatDlg::kTitlePrefix + GbkCodec::Decode(dlg.Partner()));
    dlg.show();
    dlg.raise();
}

// Gives the foreground back to what had it before the window was shown.
void Restore(QWidget* previous, const CPrivateChatDlg& dlg) {
    // `previous` is null when no window of this application was active, and then there is nothing
    // to hand back.
    if (previous && previous != &dlg) previous->activateWindow();
}

QWidget* MainWindow(const CLectornDoc& doc) { return doc.View() ? doc.View()->window() : nullptr; }
}  // namespace

// A slot counts when it has a window as well as the name, so a name left behind by a closed window
// is never matched. Names are compared byte for byte, before any decoding.
CPrivateChatDlg* CLectornDoc::FindPrivateChat(const std::string& partner) const {
    for (std::size_t i = 0; i < m_privatePartners.size(); ++i)
        if (m_privateChats[i] && m_privatePartners[i] == partner) return m_privateChats[i];
    return nullptr;
}

CPrivateChatDlg* CLectornDoc::OpenPrivateChat(const std::string& partner) {
    // Taken before anything is shown, since showing a window can change which one is active.
    QWidget* previous = QApplication::activeWindow();
    CPrivateChatDlg* dlg = FindPrivateChat(partner);
    if (!dlg) dlg = MakePrivateChat(*this, partner);
    // Shown without taking the focus from the page the user double-clicked in.
    dlg->setAttribute(Qt::WA_ShowWithoutActivating, previous != nullptr);
    Present(*dlg);
    // Cleared again so that a later show of the same window may activate it.
    dlg->setAttribute(Qt::WA_ShowWithoutActivating, false);
    Restore(previous, *dlg);
    // Opening a chat oneself ends do-not-disturb, whether or not the window was already there.
    // With the flag cleared, the notice appears once and not at the next opening.
    if (m_app.doNotDisturb) {
        m_app.doNotDisturb = false;
        dlg->AppendPrivateLine(QStringLiteral("您的“请勿打扰”状态被自动取消。"), kNoticeRgb, false,
                               false, true);
    }
    return dlg;
}

// A window that already exists is raised without keeping the focus, while a new one is activated.
// The main window's alert for a new window is given here, so callers alert through
// AlertUnlessActive just when `existed` is true; otherwise one message would alert twice.
CPrivateChatDlg* CLectornDoc::ShowPrivateWindow(const std::string& partner, bool& existed) {
    QWidget* previous = QApplication::activeWindow();
    CPrivateChatDlg* dlg = FindPrivateChat(partner);
    existed = dlg != nullptr;
    if (existed) {
        dlg->setAttribute(Qt::WA_ShowWithoutActivating, previous != nullptr);
        Present(*dlg);
        dlg->setAttribute(Qt::WA_ShowWithoutActivating, false);
        Restore(previous, *dlg);
        return dlg;
    }
    dlg = MakePrivateChat(*this, partner);
    Present(*dlg);
    dlg->activateWindow();
    QWidget* main = MainWindow(*this);
    if (main && QApplication::activeWindow() != main) QApplication::alert(main, kAlertMs);
    return dlg;
}

// When no window of the application is active, `active` is null and differs from both, so the
// alert is given.
void CLectornDoc::AlertUnlessActive(const CPrivateChatDlg* dlg) const {
    QWidget* main = MainWindow(*this);
    QWidget* active = QApplication::activeWindow();
    if (main && active != main && active != dlg) QApplication::alert(main, kAlertMs);
}

void CLectornDoc::CloseAllPrivateChats() {
    for (CPrivateChatDlg*& dlg : m_privateChats) delete dlg;  // each empties its own slot
}

namespace PrivateChat {

void NotifyPartner(CLectornDoc& doc, const std::string& partner, const QString& text,
                   std::uint32_t rgb) {
    // Without an open window the text is dropped; a presence change never opens a chat.
    if (CPrivateChatDlg* dlg = doc.FindPrivateChat(partner))
        dlg->AppendPrivateLine(text, rgb, false, false, true);
}

void LineReceived(CLectornDoc& doc, const std::string& to, const std::string& from,
                  const std::string& text) {
    if (to.empty() || from.empty()) return;
    const std::string& me = doc.m_userName;
    // Answered before any window is touched, so the sender gets the reply and the user sees
    // nothing.
    if (doc.App().doNotDisturb && to == me) {
        doc.SendText(ToServer::DoNotDisturbReply(from, to));
        return;
    }
    const bool own = from == me;
    if (to != me && !own) return;
    bool existed = false;
    // The window is named after the other side. For user A, a line from A to B and a line from B
    // to A both land in B's window.
    CPrivateChatDlg* dlg = doc.ShowPrivateWindow(own ? to : from, existed);
    const std::uint32_t c = own ? kOwnRgb : kPartnerRgb;
    // One line is put together from four pieces, as in "<name> text"; the final argument is true
    // just on the piece that ends the line.
    dlg->AppendPrivateLine(QStringLiteral("<"), c, false, false, false);
    dlg->AppendPrivateLine(GbkCodec::Decode(from), c, true, false, false);
    dlg->AppendPrivateLine(QStringLiteral("> "), c, false, false, false);
    dlg->AppendPrivateLine(GbkCodec::Decode(text), kTextRgb, false, false, true);
    if (existed) doc.AlertUnlessActive(dlg);
}

// Opens the window of `other` if it has been closed meanwhile, so the refusal is still seen.
void Refused(CLectornDoc& doc, const std::string& me, const std::string& other) {
    if (me != doc.m_userName) return;
    bool existed = false;
    CPrivateChatDlg* dlg = doc.ShowPrivateWindow(other, existed);
    dlg->AppendPrivateLine(GbkCodec::Decode(other) + QStringLiteral("处于“请勿打扰”状态。"),
                           kNoticeRgb, false, false, true);
    if (existed) doc.AlertUnlessActive(dlg);
}

// Takes `other` before `me`, the reverse of Refused; both are strings, so swapped arguments would
// still compile.
void Undelivered(CLectornDoc& doc, const std::string& other, const std::string& me,
                 const std::string& text) {
    if (me != doc.m_userName) return;
    bool existed = false;
    CPrivateChatDlg* dlg = doc.ShowPrivateWindow(other, existed);
    dlg->AppendPrivateLine(QStringLiteral("！！！ "), kNoticeRgb, false, false, false);
    dlg->AppendPrivateLine(QStringLiteral("以下内容无法发送给 ") + GbkCodec::Decode(other),
                           kNoticeRgb, false, false, true);
    // The rejected text is repeated on a line of its own, in a colour that sets it apart from
    // delivered lines.
    dlg->AppendPrivateLine(GbkCodec::Decode(text), kUndeliveredRgb, false, false, true);
    if (existed) doc.AlertUnlessActive(dlg);
}

}  // namespace PrivateChat
