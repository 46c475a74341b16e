// Salted PBKDF2-SHA256 password hashes.
#include "server/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {
// Make draws a random salt and stores it with the count and the derived hash; Matches derives
// again from the stored salt and count and compares the results.
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray Derive(const std::string& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256,
        QByteArray(password.data(), static_cast<qsizetype>(password.size())), salt, iterations,
        kHashBytes);
}
}  // namespace

PasswordHash PasswordHash::Make(const std::string& password, int iterations) {
    PasswordHash h;
    h.salt.resize(kSaltBytes);
    // The generator fills 32-bit words, 16 / 4 = 4 of them, so the salt's size must stay a
    // multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(h.salt.data()),
                                          kSaltBytes / 4);
    h.iterations = iterations;
    h.hash = Derive(password, h.salt, h.iterations);
    return h;
}

bool PasswordHash::Matches(const std::string& password) const {
    // A record never filled in matches no password, not even an empty one.
    if (iterations <= 0 || salt.isEmpty() || hash.isEmpty()) return false;
    const QByteArray candidate = Derive(password, salt, iterations);
    // Constant-time comparison: the loop never stops early.
    if (candidate.size() != hash.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < hash.size(); ++i) diff |= candidate[i] ^ hash[i];
    return diff == 0;
}
