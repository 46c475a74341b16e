// Entry point of the client.
#include <QApplication>

#include "app/CLectornApp.h"
#include "platform/RealPlatform.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // Only the main window's closing ends the client; a closed message box never does.
    qapp.setQuitOnLastWindowClosed(false);
    RealPlatform platform;
    CLectornApp app(platform.Get());
    if (!app.Startup(QCoreApplication::arguments())) {
        app.Exit();
        return 1;
    }
    const int code = qapp.exec();
    app.Exit();
    return code;
}
