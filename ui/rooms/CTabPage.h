// Base of every tab page: knows its page key and its tab position, asks the tab control to close
// it, and ignores Enter and Escape.
#pragma once

#include <QKeyEvent>
#include <QWidget>

// -1 lobby, -2 study room, -3 recording room, 0..10 rooms, -99 free slot.
namespace PageKeys {
constexpr int kLobby = -1;
constexpr int kStudyRoom = -2;
constexpr int kRecordingRoom = -3;
constexpr int kFree = -99;
}  // namespace PageKeys

class CTabPage : public QWidget {
    Q_OBJECT
public:
    explicit CTabPage(int pageKey, QWidget* parent = nullptr)
        : QWidget(parent), m_pageKey(pageKey) {}
    int PageKey() const { return m_pageKey; }

    // Position in the room tab control; the control keeps it current whenever pages move.
    int TabIndex() const { return m_tabIndex; }
    void SetTabIndex(int index) { m_tabIndex = index; }

    // The page's own leave button: the tab control that holds the page removes it (later, so the
    // caller may go on to return).
    void RequestClose() { emit closeRequested(); }

    // The personal settings changed: the page shows the new display switches and chat length.
    virtual void SettingsChanged() {}

    // Chat lines that came while the page was hidden; its tab shows the count until selected.
    int UnreadChat() const { return m_unreadChat; }
    void NoteChatLine() {
        if (isVisible()) return;
        ++m_unreadChat;
        emit unreadChatChanged();
    }
    void ClearUnreadChat() {
        if (m_unreadChat == 0) return;
        m_unreadChat = 0;
        emit unreadChatChanged();
    }

signals:
    void closeRequested();
    void unreadChatChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
            e->accept();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    int m_pageKey;
    int m_tabIndex = 0;
    int m_unreadChat = 0;
};
