// The administration dialogs' owner.
#include "ui/admin/AdminDialogs.h"

#include <QDialog>

#include "core/admin/AdminRules.h"
#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/RunModal.h"
#include "platform/io/GbkCodec.h"
#include "state/ClientState.h"
#include "ui/admin/CIpBlockDlg.h"
#include "ui/admin/CRecordDownloadDlg.h"
#include "ui/admin/CServerSettingsDlg.h"

namespace {
// Opens the administration dialogs and passes on to them what the server sends. The download and
// IP dialogs are held by pointers in the document, made when first needed, reused afterwards and
// deleted with this object; the server settings run as a modal dialog on the stack. Arriving block
// lists themselves bring up the IP dialog, together with an address left earlier by
// SuggestAddress.
void Present(QDialog* dialog) {
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
}  // namespace

AdminDialogs::AdminDialogs(CLectornDoc& doc, const std::array<QString, 11>& roomNumerals,
                           QObject* parent)
    : QObject(parent), m_doc(doc), m_roomNumerals(roomNumerals) {
    connect(&m_doc, &CLectornDoc::CourseRecordPieceArrived, this, &AdminDialogs::OnRecordPiece);
    connect(&m_doc, &CLectornDoc::BlockListsArrived, this, &AdminDialogs::OnBlockLists);
}

AdminDialogs::~AdminDialogs() {
    delete m_doc.m_downloadDialog;  // each clears its own pointer
    delete m_doc.m_ipDialog;
}

void AdminDialogs::OpenRecordDownload() {
    if (!m_doc.State().Level().IsAdministrator()) return;
    if (!m_doc.m_downloadDialog) m_doc.m_downloadDialog = new CRecordDownloadDlg(m_doc);
    CRecordDownloadDlg* dialog = m_doc.m_downloadDialog;
    // A running download keeps its name; opening the dialog again then only brings it forward.
    if (!dialog->Download().Running()) dialog->RefreshDownloadName();
    Present(dialog);
}

void AdminDialogs::RunServerSettings(QWidget* parent) {
    if (!m_doc.State().Level().IsAdministrator()) return;
    const int mask = AdminRules::RoomOpenMask(m_doc.State().RoomOpenStates());
    CServerSettingsDlg dialog(mask, m_roomNumerals, m_doc.App().platform.prompter, parent);
    // Settings typed for a login that has ended go nowhere.
    connect(&m_doc, &CLectornDoc::LinkClosed, &dialog, &QDialog::reject);
    if (RunModal(m_doc.App(), dialog) != QDialog::Accepted) return;
    const std::string message = dialog.SystemMessage();
    const std::string password = dialog.TeacherPassword();
    if (!message.empty()) m_doc.SendText(ToServer::SetSystemMessage(message));
    if (!password.empty()) m_doc.SendText(ToServer::SetTeacherPassword(password));
    // Compared with the mask the dialog opened with, so untouched rooms send nothing, just as
    // empty fields don't.
    if (dialog.Mask() != mask) m_doc.SendText(ToServer::SetRoomOpenStates(dialog.Mask()));
}

void AdminDialogs::SuggestAddress(std::string address) {
    // An address that can't be blocked also wipes an earlier suggestion.
    m_suggestedAddress = AdminRules::IsBlockableAddress(address) ? std::move(address) : std::string();
}

void AdminDialogs::OnRecordPiece(const FromServer::CourseRecordPiece& piece) {
    // Pieces that arrive without a dialog are dropped.
    if (m_doc.m_downloadDialog) m_doc.m_downloadDialog->OnRecordPiece(piece);
}

void AdminDialogs::OnBlockLists(const std::optional<FromServer::BlockLists>& lists) {
    // Made even when no lists came, but filled and shown only with them.
    if (!m_doc.m_ipDialog) m_doc.m_ipDialog = new CIpBlockDlg(m_doc);
    if (!lists) return;
    m_doc.m_ipDialog->FillLists(*lists);
    if (!m_suggestedAddress.empty())
        m_doc.m_ipDialog->SuggestAddress(GbkCodec::Decode(std::exchange(m_suggestedAddress, {})));
    Present(m_doc.m_ipDialog);
}
