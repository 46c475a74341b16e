// Preferences and last login, section "Settings" of the per-user store; read at start, written at
// exit.
#pragma once

#include <QString>

// Where a first start looks for the server.
inline const QString kDefaultServerHost = QStringLiteral("localhost");
constexpr int kDefaultServerPort = 6666;
// Lines that a chat display keeps at least; older ones leave the display (never a record).
constexpr int kDefaultChatLines = 5000;

struct AppSettings {
    bool showNumber = true;
    bool showMoveInfo = true;
    bool showEnterExit = true;
    bool showForbidden = true;
    bool moveSound = true;
    bool infoSound = true;
    bool enterSound = true;
    bool savePassword = false;
    bool bitmapBoard = true;
    // Public and private chat lines start with the local time "hh:mm".
    bool chatTimes = false;
    QString password;  // in memory only; where it lasts is the credential store's business
    QString server =   // "host:port"
        kDefaultServerHost + QLatin1Char(':') + QString::number(kDefaultServerPort);
    QString userId;
    int speed = 1200;
    // Base address of the service's web pages ("http://host:port"); empty: the server's host.
    QString webSite;
    // Read only where someone has set it ("ChatLines"); never written.
    int chatLines = kDefaultChatLines;
};
