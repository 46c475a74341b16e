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
    // A client runs already (or is starting): it shows the file, and this start ends before
    // reading the settings.
    SingleInstance instance;
    if (instance.ClaimOrHandOff(SingleInstance::DefaultSocketPath(),
                                CLectornApp::CourseRecordArgument(arguments)) ==
        SingleInstance::Claim::HandedOff)
        return 0;

    RealPlatform platform;
    CLectornApp app(platform.Get());
    if (!app.Startup(arguments)) {
        app.Exit();
        return 1;
    }
    instance.Serve([&app](const QString& file) { app.OpenHandedFile(file); });
    const int code = qapp.exec();
    app.Exit();
    return code;
}
