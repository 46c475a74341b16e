// The room tab control: owns every page (lobby, study room, recording room, rooms), keeps each
// page's tab position, lays out the active page and writes the main window's caption.
#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QTabBar>
#include <QWidget>
#include <array>

#include "core/protocol/UserLevel.h"

struct AppState;
class CLectornDoc;
class LobbyHost;
class CTabPage;

// The tab row: fixed-size tabs whose labels are drawn by the control's own rules.
class CRoomTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit CRoomTabBar(QWidget* parent = nullptr);

    void SetTabSize(QSize size);
    QSize TabSize() const { return m_tabSize; }
    void SetLabelStyle(const QFont& selectedFont, const QColor& selectedColor,
                       const QFont& normalFont, const QColor& normalColor);

    const QFont& SelectedFont() const { return m_selectedFont; }
    const QFont& NormalFont() const { return m_normalFont; }
    // The tab under the mouse (hot tracking), or -1.
    int HotIndex() const { return m_hot; }

    static const QColor kBackground;
    static const QColor kHotColor;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    void SetHot(int index);

    QSize m_tabSize{100, 24};
    int m_hot = -1;
    QFont m_selectedFont;
    QFont m_normalFont;
    QColor m_selectedColor;
    QColor m_normalColor;
};

class CRoomTabCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxTabs = 20;
    static const QString kLobbyLabel;
    static const QString kStudyRoomLabel;
    static const QString kRecordingRoomLabel;
    static const QString kClassroomLabel;
    static const QString kUnreadLabel;  // %1: the tab's label, %2: unread chat lines
    static const QString kSeminarPrefix;
    static const std::array<QString, 11> kRoomNumerals;
    // "五子教室" for room 0, "研讨室 " + numeral for rooms 1..10.
    static QString RoomLabel(int room);

    // `lobbyHost` is handed to the lobby page.
    CRoomTabCtrl(CLectornDoc& doc, AppState& app, LobbyHost& lobbyHost, QWidget* parent = nullptr);
    ~CRoomTabCtrl() override;

    // Each returns false when nothing was added (a lobby exists already, or 20 tabs do).
    bool AddLobbyPage(const QString& label, bool activate);
    bool AddStudyRoomPage(bool activate);
    bool AddRecordingRoomPage(bool activate);
    bool AddRoomPage(int room, UserLevel level, bool activate);
    // 1 <= index < Count(); the lobby at 0 stays.
    void RemovePage(int index, bool activate);
    void RemoveAllPages();
    void ActivatePage(int index);
    void SetTabFonts(int selectedWeight, bool selectedItalic, bool selectedUnderline,
                     int normalWeight, bool normalItalic, bool normalUnderline);
    void SetTabSize(QSize size);
    // The personal settings changed: every page shows them.
    void SettingsChanged();

    int Count() const { return m_count; }
    int Current() const { return m_current; }
    CTabPage* PageAt(int index) const;
    int KeyAt(int index) const;
    // Lowest position whose key is `key`, or -1.
    int FindKey(int key) const;
    CRoomTabBar* TabBar() const { return m_tabBar; }
    // The rectangle every page shares: above the tab row, with a 3-pixel margin.
    QRect PageRect() const;
    // The main window caption for the tab at `index`.
    QString CaptionFor(int index) const;

    static const QColor kSelectedColor;
    static const QColor kNormalColor;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool AppendPage(CTabPage* page, const QString& label, int key, bool activate);
    void OnTabSelected(int index);
    void SelectTab(int index);
    void UpdateCaption(int index);
    void PlaceTabBar();

    CLectornDoc& m_doc;
    AppState& m_app;
    LobbyHost& m_lobbyHost;
    CRoomTabBar* m_tabBar;
    std::array<CTabPage*, kMaxTabs> m_pages{};
    std::array<int, kMaxTabs> m_keys{};
    int m_current = 0;
    int m_count = 0;
    QFont m_selectedFont;
    QFont m_normalFont;
    bool m_selecting = false;  // the tab row's selection is being set by the control itself
};
