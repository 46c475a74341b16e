// Room pages opened through the tab control of the shared window fixture, messages fed to the
// real dispatcher, and readers of what the pages show.
#pragma once

#include <gmock/gmock.h>

#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/GbkCodec.h"
#include "rooms/CClassroomPage.h"
#include "rooms/ChatView.h"
#include "tests/support/ClientWindowFixture.h"

// GBK bytes of a UTF-8 literal.
inline std::string Gbk(const char* utf8) { return *GbkCodec::Encode(QString::fromUtf8(utf8)); }

// Each block of the display as "[text#rrggbb b|n]..." per run of one format; the empty block
// after the last line end is left out.
inline std::vector<std::string> ChatLines(const ChatView* view) {
    std::vector<std::string> lines;
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
        std::string line;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat fmt = f.charFormat();
            line += "[" + f.text().toStdString() + "#" +
                    fmt.foreground().color().name().mid(1).toStdString() +
                    (fmt.fontWeight() >= QFont::Bold ? " b" : " n") + "]";
        }
        lines.push_back(line);
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The rows of a user list as "name|level text|origin" (origin only with three columns).
inline std::vector<std::string> Rows(const QTreeWidget* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = list->topLevelItem(i);
        std::string row = it->text(0).toStdString() + "|" + it->text(1).toStdString();
        if (list->columnCount() == 3) row += "|" + it->text(2).toStdString();
        rows.push_back(row);
    }
    return rows;
}

class RoomFixture : public ClientWindowFixture {
protected:
    void SetUp() override {
        ClientWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        LogInAs("me", 1);
    }
    void TearDown() override {
        m_doc->m_loggedIn = false;
        ClientWindowFixture::TearDown();
    }

    void LogInAs(const char* utf8Name, int level) {
        m_doc->m_loggedIn = true;
        m_doc->m_userName = Gbk(utf8Name);
        m_doc->m_level = UserLevel::FromDigit(level);
    }

    // Opens the page of `room` as the lobby does, with the current level.
    CClassroomPage& Enter(int room) {
        if (!View().FindRoomPage(room)) Tabs().AddRoomPage(room, m_doc->m_level, true);
        CClassroomPage* page = View().FindRoomPage(room);
        page->SetupPopupMenus(m_doc->m_level);
        if (room >= 1)
            page->SetMayUseBoard(m_doc->m_roomOpen[room] || m_doc->m_level.IsRegistered());
        return *page;
    }

    void Feed(const std::string& text) { m_doc->HandleServerMessage(text); }
    void Feed(std::initializer_list<std::string> texts) {
        for (const std::string& t : texts) Feed(t);
    }

    // Opens the document's link to the scripted server.
    void Connect() {
        bool done = false, ok = false;
        m_doc->ConnectToServer(ScriptedServer::Host(), m_server.Port(), [&](bool r) {
            done = true;
            ok = r;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
        ASSERT_TRUE(ok);
    }
    std::vector<std::string> Sent() const { return m_server.Texts(); }
    // Runs `action` and returns what reached the server because of it.
    std::vector<std::string> SendsOf(const std::function<void()>& action) {
        const std::size_t before = m_server.Received().size();
        action();
        // A probe of our own marks the end of whatever the action sent.
        m_doc->SendText(std::string("[003]"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return m_server.Received().size() > before && Sent().back() == "[003]"; }, 5000));
        std::vector<std::string> texts = Sent();
        texts.erase(texts.begin(), texts.begin() + static_cast<long>(before));
        texts.pop_back();
        return texts;
    }

    QString SoundFile(const char* name) const { return m_app.appFolder + "Sound/" + name; }
};
