/*
 * Runs a row of tabs under a page area and shows the page of the chosen tab. The control keeps its
 * pages and their keys in two parallel arrays whose indexes must match the tabs of the row, so
 * adding and removing change all three together. A click arrives through OnTabSelected, while
 * changes made by the code go through ActivatePage and SelectTab; m_selecting is set while the
 * code alters the row, so that the row's own signal is not taken for a click. Both ways update
 * m_current, the visible page and the main window's caption.
 */
#include "app/CRoomTabCtrl.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "app/CLobbyPage.h"
#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "state/ClientState.h"
#include "ui/records/CPlaybackPage.h"
#include "ui/records/CRecordingPage.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/CTabPage.h"

const QColor CRoomTabBar::kBackground(236, 233, 216);
// The edge of the tab under the mouse, as the system's hot tracking marks it.
const QColor CRoomTabBar::kHotColor(255, 200, 60);
const QColor CRoomTabCtrl::kSelectedColor(0, 0, 255);
const QColor CRoomTabCtrl::kNormalColor(63, 63, 63);

const QString CRoomTabCtrl::kLobbyLabel = QStringLiteral("教学大楼");
const QString CRoomTabCtrl::kStudyRoomLabel = QStringLiteral("自习室");
const QString CRoomTabCtrl::kRecordingRoomLabel = QStringLiteral("录制室");
const QString CRoomTabCtrl::kUnreadLabel = QStringLiteral("%1 (%2)");
const QString CRoomTabCtrl::kClassroomLabel = QStringLiteral("五子教室");
const QString CRoomTabCtrl::kSeminarPrefix = QStringLiteral("研讨室 ");
// The index is the number itself; the zero keeps the others in step, though RoomLabel returns
// before using it.
const std::array<QString, 11> CRoomTabCtrl::kRoomNumerals = {
    QStringLiteral("零"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
    QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"),
    QStringLiteral("八"), QStringLiteral("九"), QStringLiteral("十")};

// Room 0 is the classroom and 1 to 10 are the seminar rooms, so room 3 gives the seminar prefix
// followed by the third numeral. Any other number gives an empty string.
QString CRoomTabCtrl::RoomLabel(int room) {
    if (room == 0) return kClassroomLabel;
    if (room < 1 || room > 10) return {};
    return kSeminarPrefix + kRoomNumerals[static_cast<std::size_t>(room)];
}

// --- tab row ------------------------------------------------------------------------------------

CRoomTabBar::CRoomTabBar(QWidget* parent) : QTabBar(parent) {
    // The tabs hang below the page area, so their upper side is the one that meets the page.
    setShape(QTabBar::RoundedSouth);
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    // Clicking a tab does not take the keyboard focus; OnTabSelected gives it to the page instead.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only while a button is held, and the hot tab would not
    // follow the mouse.
    setMouseTracking(true);
}

void CRoomTabBar::SetTabSize(QSize size) {
    m_tabSize = size;
    updateGeometry();
    update();
}

void CRoomTabBar::SetLabelStyle(const QFont& selectedFont, const QColor& selectedColor,
                                const QFont& normalFont, const QColor& normalColor) {
    m_selectedFont = selectedFont;
    m_selectedColor = selectedColor;
    m_normalFont = normalFont;
    m_normalColor = normalColor;
    update();
}

void CRoomTabBar::SetHot(int index) {
    // Mouse moves come in quick succession; the row is repainted only when another tab becomes
    // hot.
    if (index == m_hot) return;
    m_hot = index;
    update();
}

void CRoomTabBar::mouseMoveEvent(QMouseEvent* event) {
    // tabAt gives -1 beside the tabs, which clears the mark.
    SetHot(tabAt(event->position().toPoint()));
    QTabBar::mouseMoveEvent(event);
}

void CRoomTabBar::leaveEvent(QEvent* event) {
    SetHot(-1);
    QTabBar::leaveEvent(event);
}

// Tabs moved under a resting mouse: the hot tab is found again at its next move.
void CRoomTabBar::tabInserted(int index) {
    SetHot(-1);
    QTabBar::tabInserted(index);
}

void CRoomTabBar::tabRemoved(int index) {
    SetHot(-1);
    QTabBar::tabRemoved(index);
}

// Each tab has the same size whatever its text, so an unread count added to a label does not shift
// its neighbours.
QSize CRoomTabBar::tabSizeHint(int) const { return m_tabSize; }
QSize CRoomTabBar::minimumTabSizeHint(int) const { return m_tabSize; }

// Draws the tabs entirely by itself, without the base class. The active tab gets no line along its
// top, so that it runs into the page above, and the others end two pixels higher: in a row 24
// pixels high the active tab's bottom is at 23, the others' at 21.
void CRoomTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    for (int i = 0; i < count(); ++i) {
        const bool selected = i == currentIndex();
        QRect r = tabRect(i);
        // The active tab stands out by reaching up into the page frame.
        if (!selected) r.adjust(0, 0, 0, -2);
        p.save();
        p.fillRect(r, kBackground);
        p.setPen(light);
        p.drawLine(r.topLeft(), r.bottomLeft());
        if (!selected) {
            p.setPen(dark);
            p.drawLine(r.topLeft(), r.topRight());
        }
        p.setPen(dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        // The mark is two pixels high, lies just above the bottom line and stays inside the side
        // lines: for a tab from 0 to 99 it covers 1 to 98.
        if (i == m_hot) p.fillRect(r.left() + 1, r.bottom() - 2, r.width() - 2, 2, kHotColor);
        p.setPen(selected ? m_selectedColor : m_normalColor);
        p.setFont(selected ? m_selectedFont : m_normalFont);
        p.setBackgroundMode(Qt::TransparentMode);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, tabText(i));
        p.restore();
    }
}

// --- control ------------------------------------------------------------------------------------

CRoomTabCtrl::CRoomTabCtrl(CLectornDoc& doc, AppState& app, LobbyHost& lobbyHost, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_app(app), m_lobbyHost(lobbyHost), m_tabBar(new CRoomTabBar(this)) {
    // Unused slots hold kFree at all times, which lets KeyAt answer for places beyond the last
    // page.
    m_keys.fill(PageKeys::kFree);
    connect(m_tabBar, &QTabBar::currentChanged, this, &CRoomTabCtrl::OnTabSelected);
    // The caption says whether the user is online: it follows every login and every loss.
    connect(&m_doc.State(), &ClientState::loginChanged, this, [this] {
        // Before the first page is added there is no tab text to put into a caption.
        if (PageAt(m_current)) UpdateCaption(m_current);
    });
    SetTabFonts(600, false, false, 500, false, false);
}

// The pages are deleted here while the row and the arrays still exist; left to the base class,
// they would go after this object's own members.
CRoomTabCtrl::~CRoomTabCtrl() { RemoveAllPages(); }

CTabPage* CRoomTabCtrl::PageAt(int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    return m_pages[static_cast<std::size_t>(index)];
}

int CRoomTabCtrl::KeyAt(int index) const {
    if (index < 0 || index >= kMaxTabs) return PageKeys::kFree;
    return m_keys[static_cast<std::size_t>(index)];
}

int CRoomTabCtrl::FindKey(int key) const {
    // The first match wins, and -1 means that no page has the key.
    for (int i = 0; i < m_count; ++i)
        if (m_keys[static_cast<std::size_t>(i)] == key && m_pages[static_cast<std::size_t>(i)])
            return i;
    return -1;
}

bool CRoomTabCtrl::AddLobbyPage(const QString& label, bool activate) {
    // The lobby can only be the first page. RemovePage refuses index 0, so it then stays until
    // RemoveAllPages.
    if (m_count != 0) return false;
    return AppendPage(new CLobbyPage(m_doc, m_app, m_lobbyHost, this), label, PageKeys::kLobby, activate);
}

bool CRoomTabCtrl::AddStudyRoomPage(bool activate) {
    if (m_count >= kMaxTabs) return false;
    return AppendPage(new CPlaybackPage(m_doc, m_app, this), kStudyRoomLabel, PageKeys::kStudyRoom,
                      activate);
}

bool CRoomTabCtrl::AddRecordingRoomPage(bool activate) {
    if (m_count >= kMaxTabs) return false;
    return AppendPage(new CRecordingPage(m_doc, m_app, this), kRecordingRoomLabel,
                      PageKeys::kRecordingRoom, activate);
}

bool CRoomTabCtrl::AddRoomPage(int room, UserLevel level, bool activate) {
    // The limit is checked before the page is created, because AppendPage writes to the arrays
    // without a check of its own.
    if (m_count >= kMaxTabs || room < 0 || room > 10) return false;
    auto* page = new CClassroomPage(m_doc, m_app, room, this);
    page->SetPageLevel(level);
    // The room number serves as the page's key as well, so FindKey finds a room by its number.
    return AppendPage(page, RoomLabel(room), room, activate);
}

// Takes a newly made page in at the end of the row. The caller must have made sure that a slot is
// free.
bool CRoomTabCtrl::AppendPage(CTabPage* page, const QString& label, int key, bool activate) {
    const int index = m_count;
    page->hide();
    page->setGeometry(PageRect());
    page->SetTabIndex(index);
    connect(page, &CTabPage::unreadChatChanged, this, [this, page] {
        // The place is asked for at each signal, not captured, since removing a page further left
        // shifts this one. A removed page that still awaits its deletion fails the test below and
        // cannot change another page's tab.
        const int at = page->TabIndex();
        if (PageAt(at) != page) return;
        // The plain label is kept as the tab's data, so each count is built on it and not on the
        // previous text: a count of 3 and then 4 gives "(4)" alone, and 0 brings back the bare
        // label.
        const QString base = m_tabBar->tabData(at).toString();
        const int unread = page->UnreadChat();
        m_tabBar->setTabText(at, unread > 0 ? kUnreadLabel.arg(base).arg(unread) : base);
        update();
    });
    connect(page, &CTabPage::closeRequested, this, [this, page] {
        // A page already removed and waiting for its deletion is no longer at its old place.
        if (PageAt(page->TabIndex()) == page) RemovePage(page->TabIndex(), true);
    });
    // Page, key and count are in place before the row learns of the tab, so an index coming from
    // the row already has its page.
    m_pages[static_cast<std::size_t>(index)] = page;
    m_keys[static_cast<std::size_t>(index)] = key;
    ++m_count;
    {
        // The old value is put back afterwards instead of false, so a guarded step inside another
        // one does not lift the outer guard.
        const bool was = std::exchange(m_selecting, true);
        m_tabBar->insertTab(index, label);
        m_tabBar->setTabData(index, label);
        m_selecting = was;
    }
    PlaceTabBar();
    if (activate) {
        ActivatePage(index);
    } else {
        // Inserting into an empty row makes the new tab current; keep the row on m_current.
        SelectTab(m_current);
    }
    return true;
}

void CRoomTabCtrl::RemovePage(int index, bool activate) {
    // The lobby at index 0 cannot be removed, so a page to the left exists whenever one is taken
    // out.
    if (index < 1 || index >= m_count) return;
    const bool wasCurrent = index == m_current;
    CTabPage* page = m_pages[static_cast<std::size_t>(index)];
    // Later: a page usually removes itself from its own button's handler.
    page->hide();
    page->deleteLater();
    {
        // When the current tab goes, the row picks a successor by itself; the guard keeps that
        // choice from showing a page before the arrays have been closed up.
        const bool was = std::exchange(m_selecting, true);
        m_tabBar->removeTab(index);
        m_selecting = was;
    }
    // Closes the gap and tells each moved page its new place. With four pages, removing index 1
    // moves 2 to 1 and 3 to 2, and slot 3 is then cleared.
    for (int i = index; i + 1 < m_count; ++i) {
        m_pages[static_cast<std::size_t>(i)] = m_pages[static_cast<std::size_t>(i + 1)];
        m_keys[static_cast<std::size_t>(i)] = m_keys[static_cast<std::size_t>(i + 1)];
        m_pages[static_cast<std::size_t>(i)]->SetTabIndex(i);
    }
    --m_count;
    m_pages[static_cast<std::size_t>(m_count)] = nullptr;
    m_keys[static_cast<std::size_t>(m_count)] = PageKeys::kFree;
    if (wasCurrent) {
        // The left neighbour becomes the current one. With activate false it is only recorded and
        // its tab selected; its page is not shown here.
        m_current = index - 1;
        if (activate) ActivatePage(index - 1);
    } else if (m_current > index) {
        // The active page moved one place to the left; it stays the active one.
        --m_current;
    }
    // The row may have chosen another tab during the removal; this brings it back to m_current.
    SelectTab(m_current);
    PlaceTabBar();
}

void CRoomTabCtrl::RemoveAllPages() {
    // Going from the last page to the first needs no shifting. Each slot is cleared at once, so
    // PageAt gives null for pages already deleted.
    for (int i = m_count - 1; i >= 0; --i) {
        delete m_pages[static_cast<std::size_t>(i)];
        m_pages[static_cast<std::size_t>(i)] = nullptr;
        m_keys[static_cast<std::size_t>(i)] = PageKeys::kFree;
        const bool was = std::exchange(m_selecting, true);
        m_tabBar->removeTab(i);
        m_selecting = was;
    }
    m_count = 0;
    m_current = 0;
}

QRect CRoomTabCtrl::PageRect() const {
    // A real tab's height is used once there is one; before that the configured size has to do.
    const int tabHeight =
        m_tabBar->count() > 0 ? m_tabBar->tabRect(0).height() : m_tabBar->TabSize().height();
    // With a control of 800 by 600 and tabs 24 high, the page gets 792 by 568 pixels, starting at
    // 3, 3.
    return QRect(3, 3, width() - 8, height() - tabHeight - 8);
}

QString CRoomTabCtrl::CaptionFor(int index) const {
    QString caption = m_app.titleText + QStringLiteral(" - [") + m_tabBar->tabText(index);
    if (KeyAt(index) != PageKeys::kStudyRoom) return caption + QStringLiteral("]");
    const QString& path = m_app.playbackPath;
    // Either separator may come last. For "C:/games/a.lcr" the cut is 8 and "a.lcr" remains;
    // without a separator the cut is -1 and the whole path is shown.
    const int cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
    return caption + QStringLiteral("] - ") + path.mid(cut + 1);
}

void CRoomTabCtrl::UpdateCaption(int index) { window()->setWindowTitle(CaptionFor(index)); }

// Shows one page and hides the rest. It is also called again for the current page after a change
// of size, because it computes the page area anew.
void CRoomTabCtrl::ActivatePage(int index) {
    CTabPage* page = PageAt(index);
    if (!page) return;
    const QRect r = PageRect();
    page->setGeometry(r);
    page->show();
    page->ClearUnreadChat();
    m_current = index;
    SelectTab(index);
    UpdateCaption(index);
    for (int i = 0; i < m_count; ++i) {
        if (i == index) continue;
        CTabPage* other = m_pages[static_cast<std::size_t>(i)];
        // Hidden pages are resized too, because OnTabSelected shows a page without setting its
        // geometry.
        other->setGeometry(r);
        other->hide();
    }
}

// Moves only the row's selection; the pages and m_current stay as they are.
void CRoomTabCtrl::SelectTab(int index) {
    if (index < 0 || index >= m_tabBar->count()) return;
    const bool was = std::exchange(m_selecting, true);
    m_tabBar->setCurrentIndex(index);
    m_selecting = was;
    update();
}

void CRoomTabCtrl::OnTabSelected(int index) {
    // Lets through only a real change by the user: selections made by the code are guarded, and an
    // index of -1 means that the row has no current tab.
    if (m_selecting || index < 0 || index == m_current) return;
    CTabPage* next = PageAt(index);
    if (!next) return;
    if (CTabPage* old = PageAt(m_current)) old->hide();
    m_current = index;
    next->show();
    next->ClearUnreadChat();
    next->setFocus(Qt::MouseFocusReason);
    UpdateCaption(index);
    update();
}

void CRoomTabCtrl::SetTabFonts(int selectedWeight, bool selectedItalic, bool selectedUnderline,
                               int normalWeight, bool normalItalic, bool normalUnderline) {
    // Repeated calls do not add up, since weight, slant and underline are all set anew on both
    // copies.
    const QFont base = m_tabBar->font();
    m_selectedFont = base;
    m_selectedFont.setWeight(static_cast<QFont::Weight>(selectedWeight));
    m_selectedFont.setItalic(selectedItalic);
    m_selectedFont.setUnderline(selectedUnderline);
    m_normalFont = base;
    m_normalFont.setWeight(static_cast<QFont::Weight>(normalWeight));
    m_normalFont.setItalic(normalItalic);
    m_normalFont.setUnderline(normalUnderline);
    // The row is sized for the heavier font.
    m_tabBar->setFont(selectedWeight > normalWeight ? m_selectedFont : m_normalFont);
    m_tabBar->SetLabelStyle(m_selectedFont, kSelectedColor, m_normalFont, kNormalColor);
}

void CRoomTabCtrl::SettingsChanged() {
    // Hidden pages are told as well, so they are up to date when their tab is chosen.
    for (int i = 0; i < m_count; ++i) m_pages[static_cast<std::size_t>(i)]->SettingsChanged();
}

void CRoomTabCtrl::SetTabSize(QSize size) {
    // The row must have its new size first: its place and the page area are both worked out from
    // it.
    m_tabBar->SetTabSize(size);
    PlaceTabBar();
    ActivatePage(m_current);
}

void CRoomTabCtrl::PlaceTabBar() {
    const QSize hint = m_tabBar->sizeHint();
    const int h = m_tabBar->TabSize().height();
    // The row stands two pixels above the bottom edge and is as wide as its tabs need, up to the
    // control's width less 4. Beyond that the scroll buttons take over.
    m_tabBar->setGeometry(2, height() - h - 2, std::min(hint.width(), width() - 4), h);
}

void CRoomTabCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceTabBar();
    // Lays out all pages for the new size. Before any page exists this does nothing.
    ActivatePage(m_current);
}

void CRoomTabCtrl::paintEvent(QPaintEvent*) {
    // The frame of the page area, which the active tab joins from below.
    QPainter p(this);
    const int h = m_tabBar->TabSize().height();
    // At 800 by 600 with tabs 24 high, the frame's right edge is at 798 and its bottom at 572, two
    // pixels above the row, which starts at 574.
    const QRect frame(0, 0, width() - 1, height() - h - 3);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(frame.topRight(), frame.bottomRight());
    // The bottom edge stays open where the active tab meets the page.
    int gapLeft = frame.right() + 1, gapRight = frame.right() + 1;
    if (m_tabBar->currentIndex() >= 0) {
        const QRect tab = m_tabBar->tabRect(m_tabBar->currentIndex());
        // Tab positions count from the row's own left edge, so its x is added. A first tab from 0
        // to 99 in a row at x 2 leaves the line open between 3 and 100.
        gapLeft = m_tabBar->x() + tab.left() + 1;
        gapRight = m_tabBar->x() + tab.right() - 1;
    }
    const int y = frame.bottom();
    if (gapLeft > frame.left()) p.drawLine(frame.left(), y, std::min(gapLeft, frame.right()), y);
    if (gapRight < frame.right()) p.drawLine(gapRight, y, frame.right(), y);
}
