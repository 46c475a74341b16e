// Offline bar of the room pages.
#include "ui/rooms/COfflineBar.h"

#include "link/CLectornDoc.h"
#include "state/ClientState.h"

const QString COfflineBar::kOfflineText = QStringLiteral("已断开 - 重新连接");
const QString COfflineBar::kTryingText = QStringLiteral("已断开 - 正在重新连接…");

COfflineBar::COfflineBar(CLectornDoc& doc, QWidget* parent) : QPushButton(parent), m_doc(doc) {
    setAutoDefault(false);
    setFocusPolicy(Qt::NoFocus);  // a click must not take the focus from the chat input
    // The warning colours of a notice bar: it has to be seen beside a board that looks as before.
    setStyleSheet(QStringLiteral(
        "QPushButton { background: #fff3c4; color: #7f0000; border: 1px solid #d9b44a;"
        " padding: 2px; font-weight: bold; }"
        "QPushButton:disabled { color: #7f5f00; }"));
    connect(this, &QPushButton::clicked, this, [this] { m_doc.Reconnect(); });
    connect(&m_doc.State(), &ClientState::loginChanged, this, &COfflineBar::Refresh);
    connect(&m_doc.Keeper(), &SessionKeeper::Changed, this, &COfflineBar::Refresh);
    Refresh();
}

void COfflineBar::Refresh() {
    const bool offline = !m_doc.State().LoggedIn();
    const bool trying = m_doc.Keeper().GetPhase() == Reconnector::Phase::Trying;
    setText(trying ? kTryingText : kOfflineText);
    setEnabled(offline && !trying);
    setVisible(offline);
    if (offline == m_offline) return;
    m_offline = offline;
    emit offlineChanged();
}
