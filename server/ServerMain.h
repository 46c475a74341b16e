// The command line of vorel-server: running the server, and the `user` commands.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <string>

#include "server/RedisAddress.h"
#include "server/ServerOptions.h"

struct CommandLine {
    ServerOptions options;
    // The web pages: served only when --http is given.
    bool http = false;
    QHostAddress httpAddress;
    quint16 httpPort = 0;
    int formsPerHour = 5;
    // This server is one node of a cluster whose shared event log is in this Redis.
    RedisAddress redis;
    QStringList userCommand;  // empty to run the server; else "add NAME", "list", ...
    int level = 0;            // --level of `user add`
    QString error;            // set when the command line is not understood
};

CommandLine ParseCommandLine(const QStringList& arguments);
// What --help prints: every option and command.
const char* ServerUsage();

// Account names given on the command line, as GBK; nullopt with `error` set when refused.
std::optional<std::string> AccountName(const QString& text, QString* error);

// A password as the client will send it (GBK, 1 to 64 bytes, no '>'); nullopt with `error` set.
std::optional<std::string> AccountPassword(const QString& text, QString* error);

// Runs a `user` command; the password comes from `in` (the terminal or a pipe), never from argv.
int RunUserCommand(const CommandLine& cl, FILE* in, FILE* out, FILE* err);

int RunServerMain(QCoreApplication& app);
