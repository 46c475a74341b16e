// Entry point of the client.
#include <QApplication>
#include <QMainWindow>

#include "app/CLectornApp.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QMainWindow w;
    w.setWindowTitle(CLectornApp::kTitle);
    w.resize(1024, 768);
    w.show();
    return qapp.exec();
}
