// Test double of Shell: records every address opened and program started; answers `result`.
#pragma once

#include <QStringList>
#include <vector>

#include "platform/Shell.h"

class FakeShell : public Shell {
public:
    struct Started {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    // The address is recorded whatever the result, so a test can make the call fail and still see
    // what was asked for.
    bool OpenUrl(const QString& url) override {
        urls.append(url);
        return openUrlResult;
    }
    bool StartProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override {
        // Recorded before the preset result is returned; nothing is really started, even when the
        // answer is true.
        started.push_back({program, arguments, workingFolder});
        return startProgramResult;
    }

    QStringList urls;
    std::vector<Started> started;
    bool openUrlResult = true;
    bool startProgramResult = true;
};
