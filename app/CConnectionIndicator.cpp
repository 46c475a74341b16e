// Connection indicator: texts from the session keeper and the login state.
#include "app/CConnectionIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/CRoomTabCtrl.h"
#include "link/CLectornDoc.h"

const QString CConnectionIndicator::kOfflineText = QStringLiteral("离线");
const QString CConnectionIndicator::kConnectedText = QStringLiteral("已连接");
const QString CConnectionIndicator::kRoundTripText = QStringLiteral("往返 %1 毫秒");
const QString CConnectionIndicator::kWaitingText =
    QStringLiteral("连接中断，第 %1 次重连将在 %2 秒后开始");
const QString CConnectionIndicator::kTryingText = QStringLiteral("连接中断，正在进行第 %1 次重连…");
const QString CConnectionIndicator::kStopText = QStringLiteral("断开");
const QString CConnectionIndicator::kBoardAllowedText = QStringLiteral("您可以使用%1的棋盘了");
const QString CConnectionIndicator::kBoardForbiddenText = QStringLiteral("您不能再使用%1的棋盘");

CConnectionIndicator::CConnectionIndicator(CLectornDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc) {
    m_state = new QLabel(this);
    m_note = new QLabel(this);
    m_stop = new QPushButton(kStopText, this);
    m_stop->setAutoDefault(false);
    m_stop->setFocusPolicy(Qt::NoFocus);  // a click must not take the focus from the chat input
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(m_state);
    layout->addWidget(m_stop);
    layout->addSpacing(16);
    layout->addWidget(m_note, 1);
    // As high with the button as without, so the window's pages do not jump when it comes.
    setMinimumHeight(m_stop->sizeHint().height());
    // The click only asks the keeper to stop. Label and button are not touched here; they follow
    // through Refresh when the keeper reports a change.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_doc.Keeper().Stop(); });
    connect(&m_doc.Keeper(), &SessionKeeper::Changed, this, &CConnectionIndicator::Refresh);
    connect(&m_doc.State(), &ClientState::loginChanged, this, &CConnectionIndicator::Refresh);
    connect(&m_doc, &CLectornDoc::OwnBoardPermissionChanged, this,
            &CConnectionIndicator::ShowBoardPermission);
    // No signal has come yet, so the first text and the button's visibility are set here, after
    // all three child widgets exist.
    Refresh();
}

// Works the whole state out anew from the keeper and the login and keeps nothing between calls, so
// several signals for one change do no harm.
void CConnectionIndicator::Refresh() {
    const SessionKeeper& keeper = m_doc.Keeper();
    QString text;
    switch (keeper.GetPhase()) {
        case Reconnector::Phase::Waiting:
            // The first arg() fills %1 and the second %2: attempt 2 with 5 seconds left reads "第 2
            // 次重连将在 5 秒后开始". Swapping the calls would swap the numbers.
            text = kWaitingText.arg(keeper.Attempt()).arg(keeper.SecondsUntilTry());
            break;
        case Reconnector::Phase::Trying:
            text = kTryingText.arg(keeper.Attempt());
            break;
        // In both phases the login decides the text, so a keeper in the Connected phase without a
        // login still reads as offline.
        case Reconnector::Phase::Connected:
        case Reconnector::Phase::Offline:
            if (!m_doc.State().LoggedIn()) {
                text = kOfflineText;
                break;
            }
            text = kConnectedText;
            // The round trip is optional and is added only when the keeper has a value; 35 gives
            // "已连接  往返 35 毫秒".
            if (const auto ms = keeper.LastRoundTripMs())
                text += QStringLiteral("  ") + kRoundTripText.arg(*ms);
            break;
    }
    m_state->setText(text);
    m_stop->setVisible(keeper.Reconnecting());
    // A board permission is the server's word for this login; without a login it is gone.
    if (!m_doc.State().LoggedIn()) m_note->clear();
}

// Room 0 is the classroom and 1 to 10 are the seminar rooms; other numbers are dropped before a
// label is looked up. A new change replaces the note of the one before, whichever room that was
// about.
void CConnectionIndicator::ShowBoardPermission(int room, bool allowed) {
    if (room < 0 || room > 10) return;
    const QString name = CRoomTabCtrl::RoomLabel(room);
    m_note->setText((allowed ? kBoardAllowedText : kBoardForbiddenText).arg(name));
}
