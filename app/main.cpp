// Entry point of the client.
#include <QApplication>

#include "app/CLectornApp.h"
#include "app/SingleInstance.h"
#include "platform/RealPlatform.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // Only the main window's closing ends the client; a closed message box never does.
    qapp.setQuitOnLastWindowClosed(false);
    const QStringList arguments = QCoreApplication::arguments();
    const QString socket = SingleInstance::DefaultSocketPath();
    // A client runs already: it shows the file, and this start ends before reading the settings.
    if (SingleInstance::HandOff(socket, CLectornApp::CourseRecordArgument(arguments))) return 0;

    RealPlatform platform;
    CLectornApp app(platform.Get());
    if (!app.Startup(arguments)) {
        app.Exit();
        return 1;
    }
    SingleInstance instance;
    instance.Listen(socket, [&app](const QString& file) { app.OpenHandedFile(file); });
    const int code = qapp.exec();
    app.Exit();
    return code;
}
