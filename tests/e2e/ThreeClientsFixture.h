// Real clients, offscreen, logged in through their login dialogs against a real vorel-server on
// 127.0.0.1 whose database holds a teacher and two students.
#pragma once

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <memory>
#include <vector>

#include "app/CLectornView.h"
#include "app/CLobbyPage.h"
#include "app/CMainFrame.h"
#include "link/CLectornDoc.h"
#include "link/CLoginDlg.h"
#include "platform/AppState.h"
#include "server/AccountStore.h"
#include "server/ClassroomServer.h"
#include "tests/support/TestPlatform.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/ChatView.h"

// Bundles a complete client with its own folder, platform and state, and a fixture that seeds the
// accounts, runs the server and owns the clients. StartLogIn() wires a client up, installs a
// handler that fills in the login dialog, and clicks the lobby's login button; LogIn() adds the
// wait for the classroom. Tests then act through the returned reference, and teardown takes the
// clients apart before the server.
struct E2eClient {
    // Members are destroyed in reverse order, so frame and document go before the state, platform
    // and folder they were built on.
    QTemporaryDir folder;
    TestPlatform platform;
    AppState app;
    std::unique_ptr<CLectornDoc> doc;
    std::unique_ptr<CMainFrame> frame;

    CClassroomPage* Classroom() const { return frame->View().FindRoomPage(0); }
    QString ChatText() const {
        CClassroomPage* page = Classroom();
        return page ? page->Chat()->toPlainText() : QString();
    }
    QString LastLine() const {
        // Empty sections are skipped, so a trailing newline does not count as a last line:
        // "a\nb\n" gives "b". Without a classroom page the result is empty.
        return ChatText().section(QLatin1Char('\n'), -1, -1, QString::SectionSkipEmpty);
    }
    // The lesson sounds heard, by file name; the board's own sounds left out.
    QStringList LessonSounds() const {
        QStringList names;
        for (const QString& path : platform.sound.played) {
            const QString name = path.section(QLatin1Char('/'), -1);
            if (name != QLatin1String("Move.wav")) names.append(name);
        }
        return names;
    }
    void Click(QPushButton* button) const {
        // A failed assertion leaves only this helper: nothing is clicked and the calling test
        // carries on.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

class ThreeClientsFixture : public ::testing::Test {
protected:
    // Lets a test shorten the server's timers.
    virtual void Configure(ServerOptions&) {}
    // The port the next client logs in to: this server's, or a cluster node's.
    virtual quint16 PortFor(size_t /*client*/) const { return m_server->Port(); }

    void SetUp() override {
        ASSERT_TRUE(m_data.isValid());
        {
            AccountStore store;
            QString error;
            ASSERT_TRUE(store.Open(m_data.path() + QStringLiteral("/vorel.db"), &error));
            ASSERT_TRUE(store.Add("Teacher", 4, "t"));
            ASSERT_TRUE(store.Add("Ann", 1, "a"));
            ASSERT_TRUE(store.Add("Bob", 1, "b"));
        }
        ServerOptions options;
        options.port = 0;
        options.dataDir = m_data.path();
        // Called after the defaults and before the server is built, so an override can still
        // change any option and have it take effect.
        Configure(options);
        m_server = std::make_unique<ClassroomServer>(options);
        QString error;
        ASSERT_TRUE(m_server->Start(&error)) << error.toStdString();
    }
    void TearDown() override {
        for (auto& c : m_clients) {
            c->app.runModal = nullptr;
            c->frame.reset();
            c->doc.reset();
        }
        m_server.reset();
    }

    // A client logged in through its login dialog, with its classroom open.
    E2eClient& LogIn(const QString& name, const QString& password,
                     const QString& localAddress = QString()) {
        E2eClient& c = StartLogIn(name, password, localAddress);
        E2eClient* raw = &c;
        // EXPECT, because ASSERT needs a function returning void; after a timeout the client is
        // returned all the same and the test continues.
        EXPECT_TRUE(QTest::qWaitFor(
            [raw] { return raw->doc->State().LoggedIn() && raw->Classroom(); }, 10000))
            << name.toStdString();
        return c;
    }
    // A client whose login has been sent: from `localAddress` (a loopback address) when given,
    // as a guest when `name` is empty.
    E2eClient& StartLogIn(const QString& name, const QString& password,
                          const QString& localAddress = QString()) {
        auto c = std::make_unique<E2eClient>();
        // The client joins the list only at the end, so the current size is its own index: 0 for
        // the first, 1 for the second.
        const QString server =
            QStringLiteral("127.0.0.1:") + QString::number(PortFor(m_clients.size()));
        c->app.platform = c->platform.Get();
        c->app.appFolder = c->folder.path() + QLatin1Char('/');
        c->app.credentialStoreAvailable = true;
        c->app.settings.server = server;
        // Captures by value, since the handler is stored in the client's state and stays there
        // after the arguments are gone.
        c->app.runModal = [=](QDialog& d) {
            auto* dlg = qobject_cast<CLoginDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            dlg->ServerBox()->setEditText(server);
            if (name.isEmpty()) {
                if (!dlg->GuestBox()->isChecked())
                    QTest::mouseClick(dlg->GuestBox(), Qt::LeftButton);
            } else {
                dlg->UserNameEdit()->setText(name);
                dlg->PasswordEdit()->setText(password);
            }
            dlg->LoginButton()->click();
            return dlg->result();
        };
        c->doc = std::make_unique<CLectornDoc>(c->app);
        // Set before the click below, which begins the login, so the address is in place by then.
        c->doc->Link().SetLocalAddress(localAddress);
        c->frame = std::make_unique<CMainFrame>(*c->doc, c->app);
        c->frame->show();
        QTest::mouseClick(c->frame->View().FindLobbyPage()->LoginButton(), Qt::LeftButton);
        m_clients.push_back(std::move(c));
        return *m_clients.back();
    }

    QTemporaryDir m_data;
    std::unique_ptr<ClassroomServer> m_server;
    // Held by pointer so that references handed out stay valid when the vector grows.
    std::vector<std::unique_ptr<E2eClient>> m_clients;
};
