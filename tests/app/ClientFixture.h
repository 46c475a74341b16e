// A whole client logged in through the real lobby and login dialog against the ScriptedServer;
// helpers that drive the real widgets.
#pragma once

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/CLobbyPage.h"
#include "link/CLoginDlg.h"
#include "platform/io/GbkCodec.h"
#include "tests/support/ClientWindowFixture.h"

class ClientFixture : public ClientWindowFixture {
protected:
    void SetUp() override {
        ClientWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_server.IsListening());
        m_app.credentialStoreAvailable = true;
        m_app.settings.server = ServerText();
    }

    CLobbyPage& Lobby() { return *View().FindLobbyPage(); }

    // A login dialog as it opened.
    struct SeenDialog {
        QString server, user, password, selected;
        bool guest = false, passwordEnabled = false;
    };
    static SeenDialog Seen(const CLoginDlg& dlg) {
        return {dlg.ServerBox()->currentText(), dlg.UserNameEdit()->text(),
                dlg.PasswordEdit()->text(), dlg.PasswordEdit()->selectedText(),
                dlg.GuestBox()->isChecked(), dlg.PasswordEdit()->isEnabled()};
    }

    // Answers the next login dialog with these values; `guestClick` clicks "过客登录" after
    // filling. A dialog that comes back after that one (a failure brings it back) is noted in
    // m_dialogsAgain and cancelled.
    void AnswerLoginDialog(const QString& user, const QString& password, bool guestClick = false,
                           bool accept = true) {
        m_dialogsAgain.clear();
        auto answered = std::make_shared<bool>(false);
        m_app.runModal = [=, this](QDialog& d) {
            auto* dlg = qobject_cast<CLoginDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            if (*answered) {
                m_dialogsAgain.push_back(Seen(*dlg));
                dlg->CancelButton()->click();
                return dlg->result();
            }
            *answered = true;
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->State().LoggedIn(); }));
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

    // Presses "离开教室" and waits for the logout to reach the server.
    void PressLeave() {
        const std::size_t before = m_server.Received().size();
        QTest::mouseClick(Lobby().LeaveButton(), Qt::LeftButton);
        ASSERT_TRUE(m_server.WaitForFrames(before + 1));
        ASSERT_EQ(LastText().rfind("[001]{", 0), 0u);
    }

    bool m_loginButtonWhileDialogOpen = true;
    std::vector<SeenDialog> m_dialogsAgain;
};
