// The login command of the lobby's login button (also run to reconnect after a broken link):
// the dialog, the checks on the server address and user name, connecting, the login message.
#pragma once

#include <QString>

#include "core/protocol/MessageCode.h"

class CLectornDoc;
class QAbstractButton;
class QWidget;

namespace LoginTexts {
inline const QString kAddressCaption = QStringLiteral("服务器地址与端口错误");
inline const QString kBadAddress = QStringLiteral("请输入正确的服务器地址及端口号！");
inline const QString kNoUserName = QStringLiteral("请输入用户名");
inline const QString kUnsendable =
    QStringLiteral("用户名或密码中有无法发送的字符，请修改后再登录。");

// Answers of the server to the login.
inline const QString kOnlineTitle = QStringLiteral("Vorel - %1 在线");
inline const QString kElsewhereBefore = QStringLiteral("帐号");
inline const QString kElsewhereAfter = QStringLiteral("从其它客户端上线，本连接将被断开。");
inline const QString kWrongPassword = QStringLiteral("抱歉，您输入的密码不正确。");
inline const QString kAddressBlocked = QStringLiteral("抱歉，您的IP地址被服务器禁止访问。");
inline const QString kAccountBlockedBefore = QStringLiteral("抱歉，您的帐号");
inline const QString kAccountBlockedAfter = QStringLiteral("被服务器禁止访问。");
inline const QString kNoGuestsInLesson =
    QStringLiteral("抱歉，上课期间过客无法登录。\n请您注册学员帐号或者在上课前登录服务器。");
inline const QString kNoSuchAccount =
    QStringLiteral("抱歉，您输入的帐号不存在。\n请输入正确帐号或者使用过客登录。");
inline const QString kServerStopping = QStringLiteral("抱歉，服务器停机。请稍后再连。");
inline const QString kUpdateQuestion = QStringLiteral(
    "客户端版本过期。\n服务器要求使用版本 %1 以上的客户端登录。\n是否开始自动升级？");
inline const QString kUpdaterMissing =
    QStringLiteral("找不到自动升级程序：\n%1\n客户端将保持离线。");
inline const QString kUpdaterFailed =
    QStringLiteral("无法启动自动升级程序：\n%1\n客户端将保持离线。");
inline const QString kUpdateIni = QStringLiteral("AutoUpdate.ini");
#ifdef Q_OS_WIN
inline const QString kUpdaterProgram = QStringLiteral("AutoUpdate.exe");
#else
inline const QString kUpdaterProgram = QStringLiteral("AutoUpdate");
#endif

// The text of a refused login ([400]..[404], [407]); empty for any other code.
QString RefusalText(MessageCode code, const QString& userName);
}  // namespace LoginTexts

// How the login dialog opens.
enum class LoginStart {
    Fresh,            // from the settings: the password only where it is saved
    AsTyped,          // again after a failure: everything as last typed, the password too
    PasswordRefused,  // again after a wrong password typed by hand: as typed, the password
                      // selected so that typing replaces it
    AfterAutomatic,   // after a wrong password on coming back by itself: server and name, the
                      // password field empty and in front
};

// `loginButton` is disabled at once and enabled again whenever the login stops before its
// message is sent; boxes are owned by `boxOwner`. A rejected address or name and a connection
// that failed show their box and bring the dialog back as typed; cancelling it ends the login.
void RunLoginCommand(CLectornDoc& doc, QWidget* boxOwner, QAbstractButton* loginButton,
                     LoginStart start = LoginStart::Fresh);
