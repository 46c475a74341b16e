// Opening web addresses and starting programs.
#pragma once

#include <QString>
#include <QStringList>

class Shell {
public:
    virtual ~Shell() = default;
    virtual bool OpenUrl(const QString& url) = 0;
    // program is an absolute path; nothing is looked up on the search path.
    virtual bool StartProgram(const QString& program, const QStringList& arguments,
                              const QString& workingFolder) = 0;
};
