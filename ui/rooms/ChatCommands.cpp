// Chat sending of a room page: what goes out as "[100]" and when the input is emptied.
#include "ui/rooms/ChatCommands.h"

#include <QAction>
#include <QPlainTextEdit>

#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/RunModal.h"
#include "platform/io/GbkCodec.h"
#include "state/ClientState.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/CCustomChatDlg.h"
#include "ui/rooms/LinkLines.h"

namespace ChatCommands {

namespace {

// The GBK text of a phrase menu item, empty when the page has no such item.
std::string ItemText(CClassroomPage& page, int command) {
    const QAction* a = page.Menus().FindCommand(command);
    return a ? GbkCodec::EncodeLossy(a->text()) : std::string();
}

// The text is GBK bytes, as the document keeps it, and is decoded for the menu. A page without
// this item is left unchanged.
void SetItemText(CClassroomPage& page, int slot, const std::string& text) {
    if (QAction* a = page.Menus().FindCommand(MenuCommand::kFirstCustomPhrase + slot)) {
        a->setText(GbkCodec::Decode(text));
    }
}

void Send(CClassroomPage& page, CLectornDoc& doc, const std::string& text) {
    doc.SendText(ToServer::PublicChat(page.RoomId(), doc.State().UserName(), text));
}

void EmptyInput(CClassroomPage& page) {
    page.ChatInput()->clear();
    page.ChatInput()->setFocus();
}

}  // namespace

void SendInput(CClassroomPage& page, CLectornDoc& doc) {
    if (!doc.State().LoggedIn()) {
        // The input keeps the text; the user is told why nothing happened.
        if (!page.ChatInput()->toPlainText().trimmed().isEmpty())
            page.AppendChatLine(LinkLines::kNotSent, LinkLines::kNotSentRgb, false, false, true);
        return;
    }
    // The input goes in untrimmed. The lambda resolves a shortcut from the menu captions, so a
    // redefined custom phrase takes effect as soon as its item is renamed: index 0 reads item
    // 32780, and index 40 reads item 32820, the first custom slot.
    const std::string input = GbkCodec::EncodeLossy(page.ChatInput()->toPlainText());
    const ChatPhrases::SendDecision d = ChatPhrases::DecideSend(
        input, [&page](int index) { return ItemText(page, MenuCommand::kFirstPhrase + index); });
    switch (d.kind) {
        case ChatPhrases::SendDecision::Send:
            Send(page, doc, d.text);
            break;
        // This returns instead of breaking because DefineCustomPhrase handles the input itself. A
        // cancelled dialog must leave the typed text in place, which EmptyInput below would wipe.
        case ChatPhrases::SendDecision::DefineCustom:
            DefineCustomPhrase(page, doc, d.slot, true);
            return;
        case ChatPhrases::SendDecision::ClearOnly:
            break;
    }
    EmptyInput(page);
}

bool SendText(CClassroomPage& page, CLectornDoc& doc, const QString& text) {
    QString rest = text.trimmed();
    // Blank text counts as done, even while logged out, since this test comes before the login
    // test.
    if (rest.isEmpty()) return true;
    if (!doc.State().LoggedIn()) {
        page.AppendChatLine(LinkLines::kNotSent, LinkLines::kNotSentRgb, false, false, true);
        return false;
    }
    // Each pass takes one piece off the front. The rest is trimmed and not empty here, so the cut
    // is at least 1 and the loop ends.
    while (!rest.isEmpty()) {
        qsizetype cut = rest.size();
        if (cut > kTextLimit) {
            // The search runs backwards from position 500, so a line end exactly there still gives
            // a full piece. It is used only beyond position 250: a last line end at 300 cuts
            // there, while one at 120, or none (-1), cuts at 500 and avoids a very short line.
            const qsizetype lineEnd = rest.lastIndexOf(QLatin1Char('\n'), kTextLimit);
            cut = lineEnd > kTextLimit / 2 ? lineEnd : kTextLimit;
        }
        Send(page, doc, GbkCodec::EncodeLossy(rest.left(cut).trimmed()));
        // A line end at the cut is still at the front of the rest; trimming removes it, so the
        // next piece starts with visible text.
        rest = rest.mid(cut).trimmed();
    }
    return true;
}

void RunPhraseCommand(CClassroomPage& page, CLectornDoc& doc, int command) {
    using namespace MenuCommand;
    // Redefining only stores the phrase, hence send is false: command 33822 edits slot 2 and sends
    // nothing.
    if (command >= kFirstRedefine && command < kFirstRedefine + ChatPhrases::kCustomSlots) {
        DefineCustomPhrase(page, doc, command - kFirstRedefine, false);
        return;
    }
    if (command < kFirstPhrase || command >= kFirstPhrase + ChatPhrases::kCodeCount) return;
    const std::string phrase = ChatPhrases::PhraseOfItem(ItemText(page, command));
    if (!phrase.empty()) {
        // The input keeps what was typed. A phrase the closed link would drop is not lost
        // silently: the user hears why.
        if (!doc.State().LoggedIn()) {
            page.AppendChatLine(LinkLines::kPhraseNotSent, LinkLines::kNotSentRgb, false, false,
                                true);
            return;
        }
        Send(page, doc, phrase);
        page.ChatInput()->setFocus();
    } else if (command >= kFirstCustomPhrase) {
        // Choosing a custom item that has no phrase yet asks for one and sends it at once, so
        // command 32823 opens the dialog for slot 3. A fixed command without a phrase does
        // nothing.
        DefineCustomPhrase(page, doc, command - kFirstCustomPhrase, true);
    }
}

void DefineCustomPhrase(CClassroomPage& page, CLectornDoc& doc, int slot, bool send) {
    // The slot indexes CustomPhrases() below, so it has to be in range before anything else
    // happens.
    if (slot < 0 || slot >= ChatPhrases::kCustomSlots) return;
    CCustomChatDlg dialog(ChatPhrases::CustomDigit(slot), &page);
    if (RunModal(doc.App(), dialog) != QDialog::Accepted) return;
    // The file holds one phrase per line, so a pasted line break cannot be kept.
    std::string phrase = GbkCodec::EncodeLossy(dialog.Phrase());
    // Filtering single bytes after encoding is sound because the second byte of a GBK character is
    // 0x40 or higher and so cannot be mistaken for CR or LF.
    std::erase_if(phrase, [](char c) { return c == '\r' || c == '\n'; });
    doc.DefineCustomPhrase(slot, ChatPhrases::CustomItemText(slot, phrase));
    // The caption is taken from the document rather than from the local phrase, so that the menu
    // shows what the document holds.
    SetItemText(page, slot, doc.CustomPhrases()[static_cast<std::size_t>(slot)]);
    // An empty phrase has already been passed to the document and the menu by now, but it is not
    // sent, and the input keeps its text.
    if (!phrase.empty() && send) {
        Send(page, doc, phrase);
        page.ChatInput()->clear();
    }
    page.ChatInput()->setFocus();
}

// The menu is built with bare custom captions such as "/u1 : ". SendInput and RunPhraseCommand
// read phrases from those captions, so stored phrases cannot be sent until this has run.
void CopyCustomPhrasesToMenu(CClassroomPage& page, const CLectornDoc& doc) {
    for (int slot = 0; slot < ChatPhrases::kCustomSlots; ++slot) {
        SetItemText(page, slot, doc.CustomPhrases()[static_cast<std::size_t>(slot)]);
    }
}

}  // namespace ChatCommands
