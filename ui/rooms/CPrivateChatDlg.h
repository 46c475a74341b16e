// One private conversation with one partner: a modeless window whose lines come only from the
// server (its echo of our own text included), and an edit whose text Enter sends as [101].
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class ChatView;
class CLectornDoc;
class PrivateChatWindows;
class QPlainTextEdit;
class QPushButton;

class CPrivateChatDlg : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;      // "私聊窗口"
    static const QString kTitlePrefix;  // "私聊窗口 - "

    // Top-level and without a parent: `windows` owns it through its slot.
    CPrivateChatDlg(CLectornDoc& doc, PrivateChatWindows& windows, int slot, std::string partner);
    // Gives the slot back, if the slot is still this window's.
    ~CPrivateChatDlg() override;

    int Slot() const { return m_slot; }
    const std::string& Partner() const { return m_partner; }

    // As the room pages' chat: plain text, never read as markup; `rgb` is 0xRRGGBB.
    void AppendPrivateLine(const QString& text, std::uint32_t rgb, bool bold, bool italic,
                           bool endOfLine);
    // "发送" and Enter: the trimmed text as [101] when not blank; the edit is emptied either way.
    // While the link is down nothing is sent and the text stays where it was typed.
    void OnSend();
    // "清除": empties the conversation.
    void OnClear();

    ChatView* Conversation() const { return m_conversation; }
    QPlainTextEdit* Input() const { return m_input; }
    QPushButton* SendButton() const { return m_send; }
    QPushButton* ClearButton() const { return m_clear; }

protected:
    // The link went or came back: a line says so, "发送" follows.
    void OnLoginChanged();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CLectornDoc& m_doc;
    PrivateChatWindows& m_windows;
    int m_slot;
    std::string m_partner;  // GBK bytes
    ChatView* m_conversation;
    QPlainTextEdit* m_input;
    QPushButton* m_send;
    QPushButton* m_clear;
    bool m_wasLoggedIn;
};
