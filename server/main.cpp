// vorel-server: runs the classroom server, or manages its accounts from the command line.
#include <QCoreApplication>

#include "server/ServerMain.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorel-server"));
    return RunServerMain(app);
}
