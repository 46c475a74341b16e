#include "link/LoginCommand.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "link/CLectornDoc.h"
#include "link/CLoginDlg.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Prompter.h"
#include "platform/RunModal.h"
#include "platform/io/GbkCodec.h"

namespace {

void ShowBox(AppState& app, QWidget* owner, const QString& text, const QString& caption,
             PromptIcon icon) {
    if (app.platform.prompter)
        app.platform.prompter->ShowMessage(owner, text, caption, icon, PromptButtons::Ok);
}

bool StartsWithGuest(const QString& userId) {
    return userId.left(5).toLower() == QStringLiteral("guest");
}

}  // namespace

void RunLoginCommand(CLectornDoc& doc, QWidget* boxOwner, QAbstractButton* loginButton,
                     LoginStart start) {
    AppState& app = doc.App();
    AppSettings& s = app.settings;
    QPointer<QAbstractButton> button(loginButton);
    QPointer<QWidget> owner(boxOwner);
    auto enableButton = [button] {
        if (button) button->setEnabled(true);
    };
    if (button) button->setEnabled(false);

    for (;;) {
        CLoginDlg dlg(owner ? owner->window() : nullptr);
        dlg.m_server = s.server;
        dlg.m_userName = s.userId;
        const bool typed = start == LoginStart::AsTyped || start == LoginStart::PasswordRefused;
        dlg.m_password = typed || (start == LoginStart::Fresh && s.savePassword) ? s.password
                                                                                  : QString();
        dlg.m_savePassword = s.savePassword;
        dlg.m_guest = StartsWithGuest(s.userId);
        dlg.UpdateData(false);
        if (start == LoginStart::PasswordRefused || start == LoginStart::AfterAutomatic)
            dlg.FocusPassword();
        dlg.ShowRunOnlyNote(!app.credentialStoreAvailable && !app.credentialQueryPending);
        // The credential store may answer while the dialog is open.
        app.credentialsAnswered = [&dlg, &app] {
            dlg.ShowRunOnlyNote(!app.credentialStoreAvailable);
            dlg.OfferStoredPassword(app.settings.userId, app.settings.password);
        };
        const int result = RunModal(app, dlg);
        app.credentialsAnswered = nullptr;
        if (result != QDialog::Accepted) {
            enableButton();
            return;
        }

        // Kept even when rejected below, so the dialog offers it again next time.
        s.savePassword = dlg.m_savePassword;
        s.server = dlg.m_server;
        s.userId = dlg.m_userName;
        s.password = dlg.m_password;
        // Whatever goes wrong from here brings the dialog back as it was typed.
        start = LoginStart::AsTyped;

        const int colon = s.server.indexOf(QLatin1Char(':'));
        const int port = colon < 0 ? 0 : TextToInt(s.server.mid(colon + 1).toStdString());
        if (colon < 0 || port < 1 || port > 65535) {
            ShowBox(app, owner, LoginTexts::kBadAddress, LoginTexts::kAddressCaption,
                    PromptIcon::Error);
            continue;
        }
        const QString host = s.server.left(colon);
        if (s.userId.isEmpty()) {
            ShowBox(app, owner, LoginTexts::kNoUserName, LoginTexts::kAddressCaption,
                    PromptIcon::Error);
            continue;
        }
        // The server reads GBK; a character without a GBK form would change the name or
        // password.
        const auto user = GbkCodec::Encode(s.userId);
        const auto password = GbkCodec::Encode(s.password);
        if (!user || !password) {
            ShowBox(app, owner, LoginTexts::kUnsendable, kBoxCaption, PromptIcon::Warning);
            continue;
        }

        const std::string version = app.clientVersion.toStdString();
        doc.ConnectToServer(
            host, port,
            [&doc, owner, button, host, port, user = *user, password = *password,
             version](bool connected) {
                if (!connected) {
                    // After the link's own box: the dialog again, from the event loop rather
                    // than from inside the link's failure handling.
                    QTimer::singleShot(0, &doc, [&doc, owner, button] {
                        RunLoginCommand(doc, owner, button, LoginStart::AsTyped);
                    });
                    return;
                }
                // From here on UpdateButtons decides the login button.
                doc.State().SetUserName(user);
                // Kept for this run only, so a broken link can log in again without asking.
                doc.Keeper().RememberLogin({host, port, user, password, version});
                doc.SendText(ToServer::Login(user, password, version));
            });
        return;
    }
}
