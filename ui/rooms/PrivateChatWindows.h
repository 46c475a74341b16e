// The private chat windows: one per partner in the 100 slots whose partners ClientState keeps,
// shown, made and flashed as the private lines arrive. Owned by the view; no window outlives it.
#pragma once

#include <QString>
#include <array>
#include <string>

#include "core/state/PrivatePartners.h"
#include "link/PrivateChatHost.h"

class CLectornDoc;
class CPrivateChatDlg;
class QWidget;

class PrivateChatWindows : public PrivateChatHost {
public:
    // `mainWindow` is flashed for lines that arrive while another window is active.
    PrivateChatWindows(CLectornDoc& doc, QWidget* mainWindow);
    ~PrivateChatWindows() override;
    PrivateChatWindows(const PrivateChatWindows&) = delete;
    PrivateChatWindows& operator=(const PrivateChatWindows&) = delete;

    // The first slot's window whose partner is `partner`; null when none.
    CPrivateChatDlg* Find(const std::string& partner) const;
    // The window in `slot` (0..99); null for a free slot.
    CPrivateChatDlg* WindowAt(int slot) const;
    // The user's own opening, returning the window.
    CPrivateChatDlg* OpenWindow(const std::string& partner);
    // At log-out.
    void CloseAll();
    // A window going away gives its slot back.
    void Forget(const CPrivateChatDlg& dlg);

    // PrivateChatHost.
    void Open(const std::string& partner) override { OpenWindow(partner); }
    void NotifyPartner(const std::string& partner, const QString& text, std::uint32_t rgb) override;
    void ShowLine(const std::string& partner, const std::string& from, const std::string& text,
                  bool own) override;
    void ShowRefusal(const std::string& other) override;
    void ShowUndelivered(const std::string& other, const std::string& text) override;

private:
    CPrivateChatDlg* Make(const std::string& partner);
    // The dispatcher's opening; `existed` tells whether the window was there before.
    CPrivateChatDlg* Show(const std::string& partner, bool& existed);
    // Unless the main window or `dlg` is the active window: the taskbar alert, and for a line
    // from `sender` a desktop notification and the information sound.
    void AlertUnlessActive(const CPrivateChatDlg* dlg, const QString& sender,
                           const QString& text) const;

    CLectornDoc& m_doc;
    QWidget* m_mainWindow;
    std::array<CPrivateChatDlg*, PrivatePartners::kSlots> m_windows{};
};
