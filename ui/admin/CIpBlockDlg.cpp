// Student IP management dialog.
#include "ui/admin/CIpBlockDlg.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/admin/AdminRules.h"
#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Prompter.h"
#include "platform/io/GbkCodec.h"
#include "state/ClientState.h"

// Two mirrored panes, one for temporary and one for permanent blocks, let an administrator add or
// lift address blocks on the server. The same slots serve both panes: the Side value picks the
// controls in m_sides and the request to send. FillLists turns the server's answer into rows that
// carry the raw bytes, and OnLift searches those bytes through Entries. A block is just sent, so
// its row appears with a later answer, while a lift also takes its row out at once. The object
// deletes itself on closing, so the document's pointer is cleared in done and, for other ends, in
// the destructor.
const QString CIpBlockDlg::kCaption = QStringLiteral("学生IP管理");
const QString CIpBlockDlg::kNotBlockedText = QStringLiteral("该IP未被封锁！");
const QString CIpBlockDlg::kBadAddressText = QStringLiteral(
    "请输入正确的IP地址（例如 61.152.3.7）或以 * 结尾的IP段（例如 123.234.*）。");

namespace {

const QString kTemporaryHeading = QStringLiteral("临时封锁IP（课后自动解除封锁）");
const QString kPermanentHeading = QStringLiteral("永久封锁IP或IP段（例如123.234.*）");
const QString kBlockText = QStringLiteral("封锁");
const QString kLiftText = QStringLiteral("解除");
const QString kOkText = QStringLiteral("确定");

// The entry's GBK bytes ride along with its shown text, so a lift compares bytes.
constexpr int kBytesRole = Qt::UserRole;

// Indexed by Side, so the temporary request must stay first and the permanent one second, here and
// in kLiftRequest. Swapped entries would still compile but send a block of the wrong kind.
std::string (*const kBlockRequest[2])(std::string_view) = {ToServer::BlockAddressTemporarily,
                                                           ToServer::BlockAddressPermanently};
std::string (*const kLiftRequest[2])(std::string_view) = {ToServer::LiftTemporaryBlock,
                                                          ToServer::LiftPermanentBlock};

QPushButton* MakeButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // Enter does nothing in this dialog.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CIpBlockDlg::CIpBlockDlg(CLectornDoc& doc) : QDialog(nullptr), m_doc(doc) {
    // Closing deletes the object, so it has to be created with new, and no pointer to it may be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(kCaption);

    auto* sides = new QHBoxLayout;
    const QString headings[2] = {kTemporaryHeading, kPermanentHeading};
    for (int s = 0; s < 2; ++s) {
        Controls& c = m_sides[static_cast<std::size_t>(s)];
        c.list = new QListWidget(this);
        c.list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Rows are placed by their shown text, not in the order the server sent them. Code that
        // needs a row number must therefore read the list as shown, as Entries does.
        c.list->setSortingEnabled(true);
        c.edit = new QLineEdit(this);
        c.block = MakeButton(kBlockText, this);
        c.lift = MakeButton(kLiftText, this);
        // Two short words: the address gets the width.
        c.block->setMaximumWidth(60);
        c.lift->setMaximumWidth(60);
        auto* entry = new QHBoxLayout;
        entry->addWidget(c.edit, 1);
        entry->addWidget(c.block);
        entry->addWidget(c.lift);
        auto* side = new QVBoxLayout;
        side->addWidget(new QLabel(headings[s], this));
        side->addWidget(c.list, 1);
        side->addLayout(entry);
        sides->addLayout(side, 1);

        // A copy for each pass, captured by value: the lambdas run long after the loop variable is
        // gone.
        const Side which = static_cast<Side>(s);
        connect(c.list, &QListWidget::itemClicked, this, [this, which] { OnItemClicked(which); });
        // textEdited reports typing but not setText. That lets OnItemClicked fill the field
        // without its button states being overwritten, and it is why SuggestAddress calls
        // OnAddressEdited itself.
        connect(c.edit, &QLineEdit::textEdited, this, [this, which] { OnAddressEdited(which); });
        connect(c.block, &QPushButton::clicked, this, [this, which] { OnBlock(which); });
        connect(c.lift, &QPushButton::clicked, this, [this, which] { OnLift(which); });
    }
    m_ok = MakeButton(kOkText, this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sides, 1);
    layout->addLayout(bottom);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::reject);
    // Whoever logs out has no business with the server's blocks.
    connect(&m_doc, &CLectornDoc::LinkClosed, this, &QDialog::reject);
    resize(520, 320);
}

// Covers a deletion that did not pass through done. The comparison matters because the document
// may already point to a newer dialog, whose pointer must stay.
CIpBlockDlg::~CIpBlockDlg() {
    if (m_doc.m_ipDialog == this) m_doc.m_ipDialog = nullptr;
}

void CIpBlockDlg::done(int result) {
    // Gone for the dispatcher at once: the next lists make a new dialog, not this closing one.
    if (m_doc.m_ipDialog == this) m_doc.m_ipDialog = nullptr;
    QDialog::done(result);
}

void CIpBlockDlg::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer Escape with reject and close the dialog, so the key is swallowed before
    // it gets there.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CIpBlockDlg::FillLists(const FromServer::BlockLists& answer) {
    const std::optional<std::vector<std::string>>* lists[2] = {&answer.temporary,
                                                               &answer.permanent};
    for (int s = 0; s < 2; ++s) {
        // A missing list and an empty one differ: a missing list leaves the rows alone, an empty
        // one goes on to clear them.
        if (!*lists[s]) continue;
        QListWidget* list = m_sides[static_cast<std::size_t>(s)].list;
        list->clear();
        for (const std::string& entry : **lists[s]) {
            auto* item = new QListWidgetItem(GbkCodec::Decode(entry));
            item->setData(kBytesRole, QByteArray::fromStdString(entry));
            list->addItem(item);
        }
    }
}

// Element i of the result is row i of the list. OnLift depends on this when it uses the index it
// found as a row number.
std::vector<std::string> CIpBlockDlg::Entries(Side side) const {
    std::vector<std::string> entries;
    const QListWidget* list = m_sides[side].list;
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(list->item(i)->data(kBytesRole).toByteArray().toStdString());
    return entries;
}

// Asked again at each request, because the dialog is modeless and the login or its level can
// change while it is open.
bool CIpBlockDlg::MayAct() const {
    return m_doc.State().LoggedIn() && m_doc.State().Level().SeesAddresses();
}

void CIpBlockDlg::SetButtons(Side side, bool enabled) {
    m_sides[side].block->setEnabled(enabled);
    m_sides[side].lift->setEnabled(enabled);
}

void CIpBlockDlg::OnItemClicked(Side side) {
    const Controls& c = m_sides[side];
    const QList<QListWidgetItem*> selected = c.list->selectedItems();
    // A Ctrl+click can deselect the clicked row, which leaves nothing to copy.
    if (selected.isEmpty()) return;
    c.edit->setText(selected.front()->text());
    // The address is already in this list, so lifting is the one action offered until the text is
    // edited.
    c.block->setEnabled(false);
    c.lift->setEnabled(true);
}

void CIpBlockDlg::OnAddressEdited(Side side) {
    // Any text enables both buttons, even an unfinished address; whether it is usable is decided
    // in OnBlock and OnLift.
    SetButtons(side, !m_sides[side].edit->text().isEmpty());
}

void CIpBlockDlg::SuggestAddress(const QString& address) {
    Controls& c = m_sides[kTemporary];
    c.edit->setText(address);
    OnAddressEdited(kTemporary);
}

void CIpBlockDlg::OnBlock(Side side) {
    if (!MayAct()) return;
    const Controls& c = m_sides[side];
    // The result of BlockedAddress is what gets both checked and sent, so the test applies to
    // exactly the text the server receives.
    const std::string address =
        AdminRules::BlockedAddress(GbkCodec::EncodeLossy(c.edit->text().trimmed()));
    // The server keeps what it is given: a typing error would stand in its list, blocking
    // nobody. The field keeps the text to be mended.
    if (!AdminRules::IsBlockableAddress(address)) {
        if (Prompter* p = m_doc.App().platform.prompter)
            p->ShowMessage(this, kBadAddressText, kBoxCaption, PromptIcon::Warning,
                           PromptButtons::Ok);
        return;
    }
    m_doc.SendText(kBlockRequest[side](address));
    c.edit->clear();
    SetButtons(side, false);
}

void CIpBlockDlg::OnLift(Side side) {
    if (!MayAct()) return;
    const Controls& c = m_sides[side];
    const std::string address = GbkCodec::EncodeLossy(c.edit->text());
    // No message box or other event handling comes between this search and takeItem on the success
    // path, so the row number cannot go stale.
    const int row = AdminRules::FindExactEntry(Entries(side), address);
    if (row < 0) {
        if (Prompter* p = m_doc.App().platform.prompter)
            p->ShowMessage(this, kNotBlockedText, kBoxCaption, PromptIcon::Warning,
                           PromptButtons::Ok);
        return;
    }
    m_doc.SendText(kLiftRequest[side](address));
    // takeItem gives the item up to the caller, so it has to be deleted here.
    delete c.list->takeItem(row);
    c.edit->clear();
    SetButtons(side, false);
}
