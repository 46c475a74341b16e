// vorel-server: runs the classroom server, or manages its accounts from the command line.
#include <QCoreApplication>

#include "server/ServerMain.h"

int main(int argc, char** argv) {
    // Qt's poll-based dispatcher; the GLib one spends most of a relay to a full classroom
    // walking thousands of socket sources.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorel-server"));
    return RunServerMain(app);
}
