// Private chat window: conversation display, input, "发送" and "清除".
#include "ui/rooms/CPrivateChatDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/io/GbkCodec.h"
#include "state/ClientState.h"
#include "ui/rooms/ChatView.h"
#include "ui/rooms/LinkLines.h"
#include "ui/rooms/PrivateChatWindows.h"

// Runs one private conversation window: typed text goes out to the server through the document,
// and incoming lines are added to the display by AppendPrivateLine. The send button and Enter,
// caught by the event filter, both end in OnSend, which checks the login again before sending. The
// window itself adds only notices about the link, and m_wasLoggedIn limits them to real changes of
// the login state. Closing the window deletes it, and its destructor reports that to the
// PrivateChatWindows it was made with.
const QString CPrivateChatDlg::kCaption = QStringLiteral("私聊窗口");
const QString CPrivateChatDlg::kTitlePrefix = QStringLiteral("私聊窗口 - ");

CPrivateChatDlg::CPrivateChatDlg(CLectornDoc& doc, PrivateChatWindows& windows, int slot,
                                 std::string partner)
    : QDialog(nullptr),
      m_doc(doc),
      m_windows(windows),
      m_slot(slot),
      m_partner(std::move(partner)) {
    // Closing frees the window, not just hides it, so no pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(kCaption);

    m_conversation = new ChatView(this);
    m_conversation->SetLineLimit(doc.App().settings.chatLines);
    m_input = new QPlainTextEdit(this);
    // Tab moves on to the buttons instead of putting a tab character into the message.
    m_input->setTabChangesFocus(true);
    m_input->setFixedHeight(60);
    // The edit would take Enter as a line break, so the filter has to see the key first.
    m_input->installEventFilter(this);
    m_send = new QPushButton(QStringLiteral("发送"), this);
    m_send->setDefault(true);
    m_clear = new QPushButton(QStringLiteral("清除"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    buttons->addWidget(m_clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_conversation, 1);
    layout->addWidget(m_input);
    layout->addLayout(buttons);
    resize(360, 300);

    // Taken before the signal is connected, so the first loginChanged is compared with the state
    // the window opened in.
    m_wasLoggedIn = doc.State().LoggedIn();
    m_send->setEnabled(m_wasLoggedIn);
    connect(&doc.State(), &ClientState::loginChanged, this, &CPrivateChatDlg::OnLoginChanged);
    connect(m_send, &QPushButton::clicked, this, &CPrivateChatDlg::OnSend);
    connect(m_clear, &QPushButton::clicked, this, &CPrivateChatDlg::OnClear);
    m_input->setFocus();
}

// Lets the owner drop its reference on every way the window can go, including deletion on close.
CPrivateChatDlg::~CPrivateChatDlg() { m_windows.Forget(*this); }

void CPrivateChatDlg::AppendPrivateLine(const QString& text, std::uint32_t rgb, bool bold,
                                        bool italic, bool endOfLine) {
    m_conversation->AppendChatLine(text, rgb, bold, italic, endOfLine);
}

// The button follows each signal, but a line is written only when the state differs from the last
// one seen. Two signals in a row that both say logged out give one lost-link line.
void CPrivateChatDlg::OnLoginChanged() {
    const bool in = m_doc.State().LoggedIn();
    m_send->setEnabled(in);
    if (in == m_wasLoggedIn) return;
    m_wasLoggedIn = in;
    // Our own link, so that a partner's " 断线。" told just before is not taken for the cause.
    AppendPrivateLine(in ? LinkLines::kBack : LinkLines::kLost,
                      in ? LinkLines::kBackRgb : LinkLines::kLostRgb, false, false, true);
}

// While logged out, a non-blank text earns a not-sent notice and stays in the edit for another
// try; a blank one gets no notice.
void CPrivateChatDlg::OnSend() {
    if (!m_doc.State().LoggedIn()) {
        if (!m_input->toPlainText().trimmed().isEmpty())
            AppendPrivateLine(LinkLines::kNotSent, LinkLines::kNotSentRgb, false, false, true);
        m_input->setFocus();
        return;
    }
    // The message goes out as GBK bytes, like m_partner, and characters GBK lacks cannot survive
    // the conversion. Trimming comes first, so input of spaces alone becomes empty and is cleared
    // without being sent.
    const std::string text = GbkCodec::EncodeLossy(m_input->toPlainText().trimmed());
    // Nothing is shown now: the server's echo brings our own line.
    if (!text.empty())
        m_doc.SendText(ToServer::PrivateChat(m_partner, m_doc.State().UserName(), text));
    m_input->clear();
    m_input->setFocus();
}

// Text still being typed is left alone; the focus moves to the send button, not back to the edit.
void CPrivateChatDlg::OnClear() {
    m_conversation->clear();
    m_send->setFocus();
}

// Handles both the main Enter key and the keypad's. Modifiers are not looked at, so Shift+Enter
// sends too.
bool CPrivateChatDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OnSend();
            // Returning true swallows the key, otherwise a line break would land in the edit just
            // emptied.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CPrivateChatDlg::keyPressEvent(QKeyEvent* event) {
    // Escape would reject and hide the window; only the close box ends it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
