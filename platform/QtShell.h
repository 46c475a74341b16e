// Web addresses through QDesktopServices, programs through QProcess::startDetached.
#pragma once

#include "platform/Shell.h"

class QtShell : public Shell {
public:
    bool OpenUrl(const QString& url) override;
    bool StartProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override;
};
