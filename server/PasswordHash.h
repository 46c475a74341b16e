// Salted PBKDF2-SHA256 password hashes; the password bytes are the GBK bytes the client sends.
#pragma once

#include <QByteArray>
#include <string>

struct PasswordHash {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;

    static PasswordHash Make(const std::string& password);
    bool Matches(const std::string& password) const;
};
