// Preferences and last login, section "Settings" of the per-user store; read at start, written at exit.
#pragma once

#include <QString>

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
    QString password;  // in memory only; where it lasts is the credential store's business
    QString server;    // "host:port"
    QString userId;
    int speed = 1200;
};
