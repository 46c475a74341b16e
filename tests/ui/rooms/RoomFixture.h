// Room pages opened through the tab control of the shared window fixture, messages fed to the
// real dispatcher, and readers of what the pages show.
#pragma once

#include <gmock/gmock.h>

#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTreeView>
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/io/GbkCodec.h"
#include "tests/support/ClientWindowFixture.h"
#include "tests/support/StateSetters.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/ChatView.h"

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
inline std::vector<std::string> Rows(const QTreeView* list) {
    const QAbstractItemModel* m = list->model();
    std::vector<std::string> rows;
    for (int i = 0; i < m->rowCount(); ++i) {
        std::string row = m->index(i, 0).data().toString().toStdString() + "|" +
                          m->index(i, 1).data().toString().toStdString();
        if (m->columnCount() == 3) row += "|" + m->index(i, 2).data().toString().toStdString();
        rows.push_back(row);
    }
    return rows;
}
inline int RowCount(const QTreeView* list) { return list->model()->rowCount(); }
inline int ColumnCount(const QTreeView* list) { return list->model()->columnCount(); }
inline QString HeaderText(const QTreeView* list, int column) {
    return list->model()->headerData(column, Qt::Horizontal).toString();
}
// The first row whose name reads `name`; invalid when there is none.
inline QModelIndex RowNamed(const QTreeView* list, const QString& name) {
    const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                       name, 1, Qt::MatchExactly);
    return found.value(0);
}

class RoomFixture : public ClientWindowFixture {
protected:
    void SetUp() override {
        ClientWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        LogInAs("me", 1);
    }
    void TearDown() override {
        SetLoggedIn(m_doc->State(), false);
        ClientWindowFixture::TearDown();
    }

    void LogInAs(const char* utf8Name, int level) {
        SetLoggedIn(m_doc->State(), true);
        m_doc->State().SetUserName(Gbk(utf8Name));
        SetLevel(m_doc->State(), level);
    }

    // The seminar rooms open to the public, as [011] leaves them.
    void OpenSeminarRooms(std::initializer_list<int> rooms) {
        std::array<bool, ClientState::kRooms> open{};
        for (int r : rooms) open[static_cast<std::size_t>(r)] = true;
        m_doc->State().SetRoomOpenStates(open);
    }

    // Opens the page of `room` as the lobby does, with the current level.
    CClassroomPage& Enter(int room) {
        if (!View().FindRoomPage(room)) Tabs().AddRoomPage(room, m_doc->State().Level(), true);
        CClassroomPage* page = View().FindRoomPage(room);
        page->SetupPopupMenus(m_doc->State().Level());
        if (room >= 1)
            m_doc->State().Room(room)->SetMayUseBoard(m_doc->State().RoomOpen(room) ||
                                                      m_doc->State().Level().IsRegistered());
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
