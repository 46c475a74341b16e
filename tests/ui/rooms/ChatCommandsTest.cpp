// Public chat sending on a real room page: typed lines and shortcuts as they reach the server,
// the phrase menu, the custom phrase dialog and "UserChat.txt" in a temporary AppFolder.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "tests/ui/rooms/RoomFixture.h"
#include "ui/rooms/LinkLines.h"
#include "ui/rooms/CCustomChatDlg.h"
#include "ui/rooms/ChatCommands.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a room page's chat with real key presses and menu commands, then checks what reached the
// server, what is left in the input, and what the menu and "UserChat.txt" hold. Type enters a
// line, and AnswerDialog installs the answer the modal dialog will get, so it has to be called
// before any action that opens that dialog. FileBytes and ItemText read the results back. A custom
// phrase passes through all of these: the dialog gives it to a slot, and the slot feeds the menu
// item, the file and the later sends.
class ChatCommandsTest : public RoomFixture {
protected:
    // setPlainText replaces whatever the input held, so leftovers of an earlier call never mix
    // with `text`. The text is set outside SendsOf, which means the returned messages come from
    // the Return key alone.
    std::vector<std::string> Type(CClassroomPage& page, const QString& text) {
        page.ChatInput()->setPlainText(text);
        return SendsOf([&] { QTest::keyClick(page.ChatInput(), Qt::Key_Return); });
    }
    // The dialog answers with `phrase`, or cancels when it is null; its label is kept.
    void AnswerDialog(const char* phrase) {
        // The hook stays installed until the next AnswerDialog, so one call can answer several
        // dialogs. It captures the pointer and not the characters, so `phrase` must outlive the
        // hook, as string literals do.
        m_app.runModal = [this, phrase](QDialog& d) {
            // The cast is to a reference, so any other kind of dialog throws std::bad_cast and
            // fails the test.
            auto& dlg = dynamic_cast<CCustomChatDlg&>(d);
            m_dialogLabels.push_back(dlg.Label()->text());
            // The edit must open empty even when the slot already holds a phrase, as in the
            // redefine test, where slot 0 holds "first".
            EXPECT_TRUE(dlg.Phrase().isEmpty());
            // Null means Cancel. An empty string is not null: it is accepted as an empty phrase,
            // which is how a slot gets cleared.
            if (!phrase) return int(QDialog::Rejected);
            dlg.PhraseEdit()->setText(QString::fromUtf8(phrase));
            return int(QDialog::Accepted);
        };
    }
    QByteArray FileBytes() const {
        QFile f(m_app.appFolder + "UserChat.txt");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QString ItemText(CClassroomPage& page, int command) {
        const QAction* a = page.Menus().FindCommand(command);
        return a ? a->text() : QString("<none>");
    }
    // Gets one label per dialog opened. A test that wants to prove that no dialog came up clears
    // it first.
    std::vector<QString> m_dialogLabels;
};

struct TypedCase {
    const char* typed;  // UTF-8
    const char* sent;   // UTF-8 of the expected "[100]" text, or null for nothing
};

TEST_F(ChatCommandsTest, EnterSendsTheTrimmedLineOrItsPhraseAndEmptiesTheInput) {
    // "/02" is replaced by its phrase and the words after it are dropped. "/0" and "/x1" are no
    // complete codes and go out as typed. "/09" and "/00" have the form of a code but no phrase,
    // so nothing is sent. The line of traditional characters needs GBK, since GB2312 does not
    // contain them.
    const TypedCase cases[] = {
        {"  /02  ", "[100]05{me}老师好！"},
        {"/02 then more words", "[100]05{me}老师好！"},
        {"/38", "[100]05{me}我不是有意的"},
        {"  hello {x} (y) <z>  ", "[100]05{me}hello {x} (y) <z>"},
        {"/0", "[100]05{me}/0"},
        {"/x1", "[100]05{me}/x1"},
        {"倉調沒擺", "[100]05{me}倉調沒擺"},
        {"/09", nullptr},
        {"/00 words", nullptr},
        {"    ", nullptr},
        {"", nullptr},
    };
    Connect();
    // Room 5 appears as the two digits "05" right after "[100]" in each expected text.
    CClassroomPage& page = Enter(5);
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto sent = Type(page, QString::fromUtf8(c.typed));
        if (c.sent) {
            EXPECT_THAT(sent, ElementsAre(Gbk(c.sent)));
        } else {
            EXPECT_THAT(sent, IsEmpty());
        }
        // The input is emptied in each case, also for "/09", where nothing was sent.
        EXPECT_TRUE(page.ChatInput()->toPlainText().isEmpty());
    }
}

TEST_F(ChatCommandsTest, TheInputHoldsAtMost500CharactersAndSendsThemAll) {
    Connect();
    CClassroomPage& page = Enter(0);
    page.ChatInput()->setPlainText(QString(600, QLatin1Char('a')));
    EXPECT_EQ(page.ChatInput()->toPlainText().size(), 500);
    // Key_Enter is the keypad key. Type uses Key_Return, so between them the tests cover both keys
    // that send.
    const auto sent = SendsOf([&] { QTest::keyClick(page.ChatInput(), Qt::Key_Enter); });
    EXPECT_THAT(sent, ElementsAre("[100]00{me}" + std::string(500, 'a')));
    EXPECT_TRUE(page.ChatInput()->toPlainText().isEmpty());
}

TEST_F(ChatCommandsTest, ShiftEnterBreaksTheLineAndTheLineGoesOutWhole) {
    Connect();
    CClassroomPage& page = Enter(0);
    page.ChatInput()->setPlainText("one");
    // setPlainText leaves the cursor at the start. Without this move the break and "two" would go
    // in front of "one".
    page.ChatInput()->moveCursor(QTextCursor::End);
    EXPECT_THAT(SendsOf([&] {
                    QTest::keyClick(page.ChatInput(), Qt::Key_Return, Qt::ShiftModifier);
                    QTest::keyClicks(page.ChatInput(), "two");
                }),
                IsEmpty());
    // The break travels as a plain "\n" inside one message; the line is not split into two sends.
    EXPECT_THAT(SendsOf([&] { QTest::keyClick(page.ChatInput(), Qt::Key_Return); }),
                ElementsAre("[100]00{me}one\ntwo"));
}

TEST_F(ChatCommandsTest, NotLoggedInEnterSendsNothingAndKeepsTheText) {
    Connect();
    CClassroomPage& page = Enter(0);
    // The login is dropped only after entering, so the page is open and the refusal comes from
    // sending itself.
    SetLoggedIn(m_doc->State(), false);
    EXPECT_THAT(Type(page, "hello"), IsEmpty());
    EXPECT_EQ(page.ChatInput()->toPlainText(), "hello");
}

TEST_F(ChatCommandsTest, AnEmptyCustomCodeOpensTheDialogAndOkSendsAndWritesTheFile) {
    Connect();
    CClassroomPage& page = Enter(0);
    AnswerDialog(nullptr);
    // Cancelling leaves no trace: nothing is sent, the code stays in the input and no file is
    // created.
    EXPECT_THAT(Type(page, "/u5"), IsEmpty());
    EXPECT_EQ(page.ChatInput()->toPlainText(), "/u5");
    EXPECT_EQ(FileBytes(), "<none>");

    AnswerDialog("五子 {mine}");
    // The code works with a capital U too, the words after it are dropped, and the braces of the
    // phrase go out unchanged.
    EXPECT_THAT(Type(page, "/U5 ignored"), ElementsAre(Gbk("[100]00{me}五子 {mine}")));
    EXPECT_TRUE(page.ChatInput()->toPlainText().isEmpty());
    // One label comes from the cancelled dialog and one from the accepted one. Both show "/u5",
    // although the second was typed as "/U5".
    EXPECT_THAT(m_dialogLabels, ElementsAre("请输入自定义聊天命令 (快捷方式/u5):",
                                            "请输入自定义聊天命令 (快捷方式/u5):"));
    EXPECT_EQ(FileBytes().toStdString(),
              "\r\n\r\n\r\n\r\n" + Gbk("五子 {mine}") + "\r\n\r\n\r\n\r\n\r\n\r\n");
    // Slots count from 0, so "/u5" is slot 4. The document keeps the code prefix and the phrase
    // together as GBK bytes, while the menu item shows the same text decoded.
    EXPECT_EQ(m_doc->CustomPhrases()[4], Gbk("/u5 : 五子 {mine}"));
    EXPECT_EQ(ItemText(page, MenuCommand::kFirstCustomPhrase + 4), "/u5 : 五子 {mine}");

    // Defined now: the code sends without asking.
    m_dialogLabels.clear();
    EXPECT_THAT(Type(page, "/u5"), ElementsAre(Gbk("[100]00{me}五子 {mine}")));
    EXPECT_THAT(m_dialogLabels, IsEmpty());
}

TEST_F(ChatCommandsTest, PhraseMenuItemsSendWithoutTouchingTheInput) {
    Connect();
    CClassroomPage& page = Enter(0);
    page.ChatInput()->setPlainText("typed");
    auto trigger = [&](int command) {
        return SendsOf([&] { page.Menus().FindCommand(command)->trigger(); });
    };
    EXPECT_THAT(trigger(MenuCommand::kFirstPhrase + 1), ElementsAre(Gbk("[100]00{me}老师好！")));

    // Empty slot 0: the dialog, with send set.
    AnswerDialog("first");
    EXPECT_THAT(trigger(MenuCommand::kFirstCustomPhrase), ElementsAre("[100]00{me}first"));
    EXPECT_THAT(m_dialogLabels, ElementsAre("请输入自定义聊天命令 (快捷方式/u1):"));
    // When the phrase comes through the dialog the input is emptied, even though the menu started
    // it. The text is therefore set again below before the plain send is checked.
    EXPECT_TRUE(page.ChatInput()->toPlainText().isEmpty());

    page.ChatInput()->setPlainText("typed");
    // Slot 0 is filled now, so the same item sends at once and leaves the typed text alone.
    EXPECT_THAT(trigger(MenuCommand::kFirstCustomPhrase), ElementsAre("[100]00{me}first"));
    EXPECT_EQ(page.ChatInput()->toPlainText(), "typed");

    // Redefining never sends; an empty phrase empties the slot and the file's line.
    AnswerDialog("");
    EXPECT_THAT(trigger(MenuCommand::kFirstRedefine), IsEmpty());
    EXPECT_EQ(ItemText(page, MenuCommand::kFirstCustomPhrase), "/u1 : ");
    EXPECT_EQ(FileBytes(), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(page.ChatInput()->toPlainText(), "typed");

    // Without a login a phrase is not sent, and the chat says so instead of dropping it
    // silently; redefining still works.
    SetLoggedIn(m_doc->State(), false);
    AnswerDialog("ten");
    // Offset 9 is the tenth slot, whose code is "/u0" and not "/u10".
    EXPECT_THAT(trigger(MenuCommand::kFirstRedefine + 9), IsEmpty());
    EXPECT_THAT(trigger(MenuCommand::kFirstCustomPhrase + 9), IsEmpty());
    EXPECT_EQ(ItemText(page, MenuCommand::kFirstCustomPhrase + 9), "/u0 : ten");
    EXPECT_EQ(ChatLines(page.Chat()).back(),
              "[" + LinkLines::kPhraseNotSent.toStdString() + "#7f0000 n]");
    EXPECT_EQ(page.ChatInput()->toPlainText(), "typed");
}

TEST_F(ChatCommandsTest, AFileThatCannotBeWrittenStillLeavesThePhraseInUse) {
    Connect();
    CClassroomPage& page = Enter(0);
    // A directory that already has the file's name makes opening it for writing fail on any
    // platform.
    ASSERT_TRUE(QDir(m_app.appFolder).mkdir("UserChat.txt"));
    AnswerDialog("kept");
    EXPECT_THAT(Type(page, "/u1"), ElementsAre("[100]00{me}kept"));
    EXPECT_THAT(Type(page, "/u1"), ElementsAre("[100]00{me}kept"));
    EXPECT_TRUE(QFileInfo(m_app.appFolder + "UserChat.txt").isDir());
}

TEST_F(ChatCommandsTest, TheDocumentLoadsTheFileAndEnteringARoomCopiesItIntoTheMenu) {
    QFile f(m_app.appFolder + "UserChat.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    std::string bytes = Gbk("一\r\n") + "\r\r\n" + "three\n";
    for (int i = 4; i <= 12; ++i) bytes += "line" + std::to_string(i) + "\r\n";
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();

    CLectornDoc loaded(m_app);
    EXPECT_THAT(
        loaded.CustomPhrases(),
        ElementsAre(Gbk("/u1 : 一"), "/u2 : ", "/u3 : three", "/u4 : line4", "/u5 : line5",
                    "/u6 : line6", "/u7 : line7", "/u8 : line8", "/u9 : line9", "/u0 : line10"));

    // The file is still there, so the empty slots below come from the switch alone.
    m_app.loadCustomPhrases = false;
    CLectornDoc skipped(m_app);
    EXPECT_EQ(skipped.CustomPhrases(), ChatPhrases::EmptyCustomPhrases());

    // m_doc existed before the file was written, so it gets the loaded phrases by hand. This has
    // to happen before Enter, because entering copies them into the menu.
    for (int slot = 0; slot < ChatPhrases::kCustomSlots; ++slot)
        m_doc->DefineCustomPhrase(slot, loaded.CustomPhrases()[static_cast<std::size_t>(slot)]);
    CClassroomPage& page = Enter(0);
    EXPECT_EQ(ItemText(page, MenuCommand::kFirstCustomPhrase), "/u1 : 一");
    EXPECT_EQ(ItemText(page, MenuCommand::kFirstCustomPhrase + 9), "/u0 : line10");
}

// For a person to look at: the open phrase menu's custom items and the dialog.
TEST_F(ChatCommandsTest, Screenshot) {
    const QString dir = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    m_doc->DefineCustomPhrase(0, Gbk("/u1 : 五子棋真好玩"));
    CClassroomPage& page = Enter(0);
    // The dialog is photographed inside the modal hook, the only time it exists, and then rejected
    // so that no phrase is defined.
    m_app.runModal = [&](QDialog& d) {
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_TRUE(d.grab().save(dir + "/custom_chat_dialog.png"));
        return int(QDialog::Rejected);
    };
    page.DefineCustomPhrase(4, false);
    // The submenu is reached as the parent of its first item; the cast gives null if that parent
    // is not a menu.
    auto* custom =
        qobject_cast<QMenu*>(page.Menus().FindCommand(MenuCommand::kFirstCustomPhrase)->parent());
    ASSERT_NE(custom, nullptr);
    for (QMenu* menu : {page.Menus().PhrasePopup(), custom}) {
        menu->popup(m_frame->mapToGlobal(QPoint(50, 50)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        // The menu title becomes the file name, so the two menus need different titles.
        EXPECT_TRUE(menu->grab().save(dir + "/" + menu->title() + ".png"));
        menu->hide();
    }
}

TEST_F(ChatCommandsTest, AMissingFileGivesTenEmptySlots) {
    CLectornDoc loaded(m_app);
    EXPECT_EQ(loaded.CustomPhrases(), ChatPhrases::EmptyCustomPhrases());
    // An empty slot still carries its code prefix.
    EXPECT_EQ(loaded.CustomPhrases()[9], "/u0 : ");
}

}  // namespace
