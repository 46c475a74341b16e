// A real server in this process on a free loopback port, with a fresh data folder and accounts
// made the way the command line makes them; timings shortened where a test waits for them.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ServerTestClient.h"
#include "server/AccountStore.h"
#include "server/ClassroomServer.h"

// Keeps what the server logs while it lives.
class LogCatcher {
public:
    LogCatcher() : m_previous(qInstallMessageHandler(&Keep)) { s_lines = &m_lines; }
    ~LogCatcher() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    long Count(const std::string& part) const {
        return std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) {
        if (s_lines) s_lines->push_back(text.toStdString());
    }
    static inline std::vector<std::string>* s_lines = nullptr;
    std::vector<std::string> m_lines;
    QtMessageHandler m_previous;
};

class ServerFixture : public ::testing::Test {
protected:
    static constexpr int kQuickHash = 16;

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_options.port = 0;
        m_options.dataDir = m_dir.path();
        m_options.refusedGraceMs = 200;
        m_options.shutdownGraceMs = 500;
        m_options.clockMs = [this] { return m_clockMs; };
        // Conversations send as fast as they can; the tests of the limits turn them back on.
        m_options.chatPerMinute = m_options.guestChatPerMinute = 0;
        m_options.boardPerMinute = m_options.guestBoardPerMinute = 0;
        m_options.loginDelayMs = 0;
        m_options.hashIterations = kQuickHash;
    }

    void UseDefaultBudgets() {
        const ServerOptions defaults;
        m_options.chatPerMinute = defaults.chatPerMinute;
        m_options.guestChatPerMinute = defaults.guestChatPerMinute;
        m_options.boardPerMinute = defaults.boardPerMinute;
        m_options.guestBoardPerMinute = defaults.guestBoardPerMinute;
    }

    // Accounts are added before the server starts, into the same database file.
    void AddAccount(const std::string& name, int level, const std::string& password,
                    bool blocked = false) {
        AccountStore store;
        QString error;
        ASSERT_TRUE(store.Open(m_dir.path() + QStringLiteral("/vorel.db"), &error));
        // The server checks a hash with the count it was made with: logins cost no time here.
        store.SetHashIterations(kQuickHash);
        ASSERT_TRUE(store.Add(name, level, password));
        if (blocked) {
            ASSERT_TRUE(store.SetBlocked(name, true));
        }
    }

    void StartServer() {
        m_server = std::make_unique<ClassroomServer>(m_options);
        QString error;
        ASSERT_TRUE(m_server->Start(&error)) << error.toStdString();
    }

    std::unique_ptr<ServerTestClient> Connect(const QString& from = QString()) {
        return std::make_unique<ServerTestClient>(m_server->Port(), from);
    }

    // Logged in and in the classroom, with the entry's answers taken.
    std::unique_ptr<ServerTestClient> InClassroom(const std::string& name,
                                                  const std::string& password = "pw") {
        auto c = Connect();
        EXPECT_TRUE(c->LogIn(name, password)) << name;
        c->Send("[209]0");
        EXPECT_TRUE(c->WaitForPrefix("[200]00").has_value()) << name;
        c->Sync(name);
        return c;
    }

    QTemporaryDir m_dir;
    ServerOptions m_options;
    qint64 m_clockMs = 1000000;  // the server's monotonic clock; tests step it
    std::unique_ptr<ClassroomServer> m_server;
};
