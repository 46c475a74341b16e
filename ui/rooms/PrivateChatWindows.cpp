// The private chat windows and what the private-chat and presence messages show in them.
#include "ui/rooms/PrivateChatWindows.h"

#include <QApplication>

#include "core/board/BoardPanel.h"
#include "link/CLectornDoc.h"
#include "link/DocumentHost.h"
#include "link/RoomHost.h"
#include "platform/AppState.h"
#include "platform/Notifier.h"
#include "platform/SoundTable.h"
#include "platform/io/GbkCodec.h"
#include "state/ClientState.h"
#include "ui/rooms/CPrivateChatDlg.h"

namespace {
constexpr std::uint32_t kNoticeRgb = 0x7F0000;
constexpr std::uint32_t kOwnRgb = 0x0000FF;
constexpr std::uint32_t kPartnerRgb = 0xFF0000;
constexpr std::uint32_t kTextRgb = 0x000000;
constexpr std::uint32_t kUndeliveredRgb = 0x00007F;

// The title is rebuilt from the partner's GBK name at each showing. raise() only changes the
// stacking order and does not activate the window, so who gets the keyboard is settled by the
// callers.
void Present(CPrivateChatDlg& dlg) {
    dlg.setWindowTitle(CPrivateChatDlg::kTitlePrefix + GbkCodec::Decode(dlg.Partner()));
    dlg.show();
    dlg.raise();
}

// Gives the foreground back to what had it before the window was shown.
void Restore(QWidget* previous, const CPrivateChatDlg& dlg) {
    // `previous` is null when no window of this application was active, so there is nothing to
    // give back; when it is `dlg` itself, the user was already in that chat and stays there.
    if (previous && previous != &dlg) previous->activateWindow();
}

// Shown without taking the focus from what has it.
void PresentQuietly(CPrivateChatDlg& dlg, QWidget* previous) {
    // The attribute has to be set before show() reads it, and only when another of our windows may
    // hold the focus. It is cleared afterwards so that it does not affect later showings of the
    // dialog.
    dlg.setAttribute(Qt::WA_ShowWithoutActivating, previous != nullptr);
    Present(dlg);
    dlg.setAttribute(Qt::WA_ShowWithoutActivating, false);
    Restore(previous, dlg);
}
}  // namespace

// ClientState's partner table and m_windows are two halves of one record, joined by the slot
// number: the table says who a slot belongs to, the array which dialog shows it. Make fills both
// and Forget clears both; changing only one would let Find return the wrong window.
PrivateChatWindows::PrivateChatWindows(CLectornDoc& doc, QWidget* mainWindow)
    : m_doc(doc), m_mainWindow(mainWindow) {}

// The windows go while m_doc and m_windows still exist, because Forget needs both.
PrivateChatWindows::~PrivateChatWindows() { CloseAll(); }

CPrivateChatDlg* PrivateChatWindows::Find(const std::string& partner) const {
    const auto slot = m_doc.State().Partners().Find(partner);
    return slot ? m_windows[static_cast<std::size_t>(*slot)] : nullptr;
}

CPrivateChatDlg* PrivateChatWindows::WindowAt(int slot) const {
    if (slot < 0 || slot >= PrivatePartners::kSlots) return nullptr;
    return m_windows[static_cast<std::size_t>(slot)];
}

// Window slots come in order; a slot whose old window is still open when its turn comes again
// closes that window, so every window stays in the table.
CPrivateChatDlg* PrivateChatWindows::Make(const std::string& partner) {
    // The order matters. The slot about to be handed out is only looked up here, its old window is
    // deleted, and then the slot is taken. Deleting after TakePrivateSlot would let the old
    // window's Forget free the new partner's entry. The code relies on both calls naming the same
    // slot, since the dialog is stored under `index` but keeps `slot`. Callers try Find first, so
    // a partner does not get a second window.
    const auto index = static_cast<std::size_t>(m_doc.State().Partners().NextSlot());
    delete m_windows[index];  // gives its slot back
    const int slot = m_doc.TakePrivateSlot(partner);
    auto* dlg = new CPrivateChatDlg(m_doc, *this, slot, partner);
    m_windows[index] = dlg;
    return dlg;
}

void PrivateChatWindows::Forget(const CPrivateChatDlg& dlg) {
    const int slot = dlg.Slot();
    // Tested before the cast, as -1 would turn into a huge array index.
    if (slot < 0 || slot >= PrivatePartners::kSlots) return;
    const auto index = static_cast<std::size_t>(slot);
    // Only the dialog registered in the slot may free it; another one carrying the same number
    // leaves the present owner alone.
    if (m_windows[index] != &dlg) return;
    m_windows[index] = nullptr;
    m_doc.FreePrivateSlot(slot);
}

CPrivateChatDlg* PrivateChatWindows::OpenWindow(const std::string& partner) {
    // Read before the window is made and shown, since showing may change the active window.
    QWidget* previous = QApplication::activeWindow();
    CPrivateChatDlg* dlg = Find(partner);
    if (!dlg) dlg = Make(partner);
    PresentQuietly(*dlg, previous);
    AppState& app = m_doc.App();
    // Opening a chat oneself ends do-not-disturb. The flag is cleared here, so the notice appears
    // once and not at each further opening. Show, used for incoming messages, leaves the flag as
    // it is.
    if (app.doNotDisturb) {
        app.doNotDisturb = false;
        dlg->AppendPrivateLine(QStringLiteral("您的“请勿打扰”状态被自动取消。"), kNoticeRgb, false,
                               false, true);
    }
    return dlg;
}

CPrivateChatDlg* PrivateChatWindows::Show(const std::string& partner, bool& existed) {
    QWidget* previous = QApplication::activeWindow();
    CPrivateChatDlg* dlg = Find(partner);
    existed = dlg != nullptr;
    if (existed) {
        PresentQuietly(*dlg, previous);
        return dlg;
    }
    // A new window does not take the keyboard from the window the user is typing in either.
    dlg = Make(partner);
    PresentQuietly(*dlg, previous);
    return dlg;
}

void PrivateChatWindows::AlertUnlessActive(const CPrivateChatDlg* dlg, const QString& sender,
                                           const QString& text) const {
    // activeWindow() returns top-level windows, so the comparison needs the top-level window that
    // holds m_mainWindow, which may itself be a child widget.
    QWidget* main = m_mainWindow ? m_mainWindow->window() : nullptr;
    QWidget* active = QApplication::activeWindow();
    // With another program in front `active` is null, which matches neither window, so the alert
    // goes ahead.
    if (!main || active == main || active == dlg) return;
    const Platform& platform = m_doc.App().platform;
    if (platform.notifier) {
        platform.notifier->AlertWindow(main);
        if (!sender.isEmpty()) platform.notifier->Notify(sender, text);
    }
    // As the other information sounds: the classroom's sound box and "InfoSound".
    RoomHost* classroom = m_doc.Host() ? m_doc.Host()->FindRoom(0) : nullptr;
    // This does not depend on the notifier: without one the sound is still played, but not without
    // the classroom page, room 0, whose sound box decides.
    if (!sender.isEmpty() && classroom)
        PlayPageSound(m_doc.App(), AppSound::System, classroom->Board().SoundOn());
}

void PrivateChatWindows::CloseAll() {
    // The loop relies on Forget nulling each entry during the delete. A second call, such as the
    // destructor's after a log-out, then finds null pointers, and deleting null does nothing.
    for (CPrivateChatDlg*& dlg : m_windows) delete dlg;  // each gives its own slot back
}

void PrivateChatWindows::NotifyPartner(const std::string& partner, const QString& text,
                                       std::uint32_t rgb) {
    // Without an open window the text is dropped; a notice does not open one.
    if (CPrivateChatDlg* dlg = Find(partner)) dlg->AppendPrivateLine(text, rgb, false, false, true);
}

void PrivateChatWindows::ShowLine(const std::string& partner, const std::string& from,
                                  const std::string& text, bool own) {
    bool existed = false;
    CPrivateChatDlg* dlg = Show(partner, existed);
    // One chat line is put together from pieces, and only the last passes true as its final
    // argument, which ends the line. From "Li" with text "hi" it reads "<Li> hi", after the time
    // if that setting is on. The window is chosen by `partner`, the name shown is `from`; they
    // differ for our own echo.
    const std::uint32_t c = own ? kOwnRgb : kPartnerRgb;
    if (m_doc.App().settings.chatTimes)
        dlg->AppendPrivateLine(m_doc.App().ChatTimePrefixText(), kChatTimeRgb, false, false, false);
    dlg->AppendPrivateLine(QStringLiteral("<"), c, false, false, false);
    dlg->AppendPrivateLine(GbkCodec::Decode(from), c, true, false, false);
    dlg->AppendPrivateLine(QStringLiteral("> "), c, false, false, false);
    dlg->AppendPrivateLine(GbkCodec::Decode(text), kTextRgb, false, false, true);
    // Our own echo is no news to us.
    if (!own) AlertUnlessActive(dlg, GbkCodec::Decode(from), GbkCodec::Decode(text));
}

void PrivateChatWindows::ShowRefusal(const std::string& other) {
    bool existed = false;
    CPrivateChatDlg* dlg = Show(other, existed);
    dlg->AppendPrivateLine(GbkCodec::Decode(other) + QStringLiteral("处于“请勿打扰”状态。"),
                           kNoticeRgb, false, false, true);
    // The empty sender limits this to the taskbar alert, with no notification and no sound.
    AlertUnlessActive(dlg, {}, {});
}

void PrivateChatWindows::ShowUndelivered(const std::string& other, const std::string& text) {
    bool existed = false;
    CPrivateChatDlg* dlg = Show(other, existed);
    dlg->AppendPrivateLine(QStringLiteral("！！！ "), kNoticeRgb, false, false, false);
    dlg->AppendPrivateLine(QStringLiteral("以下内容无法发送给 ") + GbkCodec::Decode(other),
                           kNoticeRgb, false, false, true);
    dlg->AppendPrivateLine(GbkCodec::Decode(text), kUndeliveredRgb, false, false, true);
    AlertUnlessActive(dlg, {}, {});
}
