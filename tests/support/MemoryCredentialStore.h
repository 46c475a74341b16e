// Test double of CredentialStore: passwords in memory; `available = false` stands for a machine
// where no credential store answers (every call then fails). The start-up query is answered at
// once, or, with `holdAnswers`, when the test calls AnswerHeld (a keyring that is slow to answer).
#pragma once

#include <QMap>
#include <QPointer>
#include <vector>

#include "platform/CredentialStore.h"

class MemoryCredentialStore : public CredentialStore {
public:
    void Query(const QString& account, QObject* context,
               std::function<void(const CredentialAnswer&)> done) override {
        m_held.push_back({account, context, std::move(done)});
        if (!holdAnswers) AnswerHeld();
    }
    // Answers the held queries from what the store holds now.
    void AnswerHeld() {
        auto held = std::move(m_held);
        m_held.clear();
        for (Held& h : held) {
            if (!h.context) continue;
            CredentialAnswer a;
            a.available = available;
            if (available && !h.account.isEmpty() && passwords.contains(h.account))
                a.password = passwords.value(h.account);
            h.done(a);
        }
    }
    bool WritePassword(const QString& account, const QString& password) override {
        if (!available) return false;
        passwords.insert(account, password);
        return true;
    }
    bool DeletePassword(const QString& account) override {
        if (!available) return false;
        passwords.remove(account);
        return true;
    }

    bool available = true;
    bool holdAnswers = false;
    QMap<QString, QString> passwords;  // account -> password

private:
    struct Held {
        QString account;
        QPointer<QObject> context;
        std::function<void(const CredentialAnswer&)> done;
    };
    std::vector<Held> m_held;
};
