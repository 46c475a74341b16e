// Salted PBKDF2-SHA256 password hashes; the password bytes are the GBK bytes the client sends.
#pragma once

#include <QByteArray>
#include <string>

struct PasswordHash {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;

    static constexpr int kIterations = 60000;

    // A hash keeps its own count, so it is checked with the count it was made with.
    static PasswordHash Make(const std::string& password, int iterations = kIterations);
    bool Matches(const std::string& password) const;
};
