// A whole client (document, main frame with view and lobby) against a ScriptedServer on
// 127.0.0.1, with the seams' doubles; helpers that drive the real widgets.
#pragma once

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "app/AppState.h"
#include "app/CLectornView.h"
#include "app/CLobbyPage.h"
#include "app/CMainFrame.h"
#include "app/CRoomTabCtrl.h"
#include "net/CLectornDoc.h"
#include "net/CLoginDlg.h"
#include "platform/GbkCodec.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestPlatform.h"

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_server.IsListening());
        m_app.platform = m_platform.Get();
        m_app.appFolder = m_folder.path() + QLatin1Char('/');
        m_app.credentialStoreAvailable = true;
        m_app.settings.server = ServerText();
        m_doc = std::make_unique<CLectornDoc>(m_app);
        m_frame = std::make_unique<CMainFrame>(*m_doc, m_app);
        m_frame->show();
    }
    void TearDown() override {
        m_app.runModal = nullptr;
        m_frame.reset();
        m_doc.reset();
    }

    QString ServerText() const {
        return ScriptedServer::Host() + QLatin1Char(':') + QString::number(m_server.Port());
    }
    CLectornView& View() { return m_frame->View(); }
    CRoomTabCtrl& Tabs() { return View().TabCtrl(); }
    CLobbyPage& Lobby() { return *View().FindLobbyPage(); }

    // Answers the login dialog with these values; `guestClick` clicks "过客登录" after filling.
    void AnswerLoginDialog(const QString& user, const QString& password, bool guestClick = false,
                           bool accept = true) {
        m_app.runModal = [=, this](QDialog& d) {
            auto* dlg = qobject_cast<CLoginDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            m_loginButtonWhileDialogOpen = Lobby().LoginButton()->isEnabled();
            dlg->ServerBox()->setEditText(ServerText());
            dlg->UserNameEdit()->setText(user);
            dlg->PasswordEdit()->setText(password);
            if (guestClick) QTest::mouseClick(dlg->GuestBox(), Qt::LeftButton);
            (accept ? dlg->LoginButton() : dlg->CancelButton())->click();
            return dlg->result();
        };
    }

    // Presses the lobby's login button and waits for the login message to reach the server.
    void PressLogin(const QString& user, const QString& password, bool guestClick = false) {
        AnswerLoginDialog(user, password, guestClick);
        const std::size_t before = m_server.Received().size();
        QTest::mouseClick(Lobby().LoginButton(), Qt::LeftButton);
        ASSERT_TRUE(m_server.WaitForFrames(before + 1));
    }

    // Logs in and waits for the server's confirmation to take effect.
    void LogIn(const QString& user, int level) {
        PressLogin(user, QStringLiteral("pw"));
        const std::size_t before = m_server.Received().size();
        m_server.SendFrame("[005]{" + *GbkCodec::Encode(user) + "}(x)<127.0.0.1>" +
                           std::to_string(level));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->m_loggedIn; }));
        // The classroom's "[209]0" follows the login at once.
        ASSERT_TRUE(m_server.WaitForFrames(before + 1));
    }

    // Sends `text`, which must not make the client send anything, and waits until the client
    // has handled it: its answer to a probe sent after it arrives, since frames are handled in
    // order.
    void SendAndSettle(const std::string& text) {
        m_server.SendFrame(text);
        const std::size_t before = m_server.Received().size();
        m_server.SendFrame("[003]");
        ASSERT_TRUE(m_server.WaitForFrames(before + 1));
    }

    std::string LastText() const {
        const auto texts = m_server.Texts();
        return texts.empty() ? std::string() : texts.back();
    }

    // Presses "离开教室" and waits for the logout to reach the server.
    void PressLeave() {
        const std::size_t before = m_server.Received().size();
        QTest::mouseClick(Lobby().LeaveButton(), Qt::LeftButton);
        ASSERT_TRUE(m_server.WaitForFrames(before + 1));
        ASSERT_EQ(LastText().rfind("[001]{", 0), 0u);
    }

    QTemporaryDir m_folder;
    TestPlatform m_platform;
    AppState m_app;
    ScriptedServer m_server;
    std::unique_ptr<CLectornDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    bool m_loginButtonWhileDialogOpen = true;
};
