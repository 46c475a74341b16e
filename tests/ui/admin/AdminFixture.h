// An administrator's client window with the room fixture's readers, and the shortcuts the
// administration tests share.
#pragma once

#include <QDir>
#include <QFile>

#include "app/CLectornView.h"
#include "app/CLobbyPage.h"
#include "tests/ui/rooms/RoomFixture.h"

class AdminFixture : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        if (HasFatalFailure()) return;
        LogInAs("boss", 5);
    }

    void Run(int command) { View().RunCommand(command); }
    std::vector<QString> Boxes() const {
        std::vector<QString> texts;
        for (const auto& r : m_platform.prompter.Messages()) texts.push_back(r.text);
        return texts;
    }
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The names in a folder, to see that nothing was left behind.
    static QStringList FilesIn(const QString& dir) {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};
