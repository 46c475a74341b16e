// Entry point of the client.
#include <QApplication>

#include "app/AppState.h"
#include "app/CMainFrame.h"
#include "net/CLectornDoc.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    AppState state;
    CLectornDoc doc(state);
    CMainFrame frame(doc, state);
    frame.show();
    return qapp.exec();
}
