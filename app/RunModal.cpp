/*
 * Runs a dialog through the app's runModal hook when one is set, otherwise through its own exec().
 */
#include "app/RunModal.h"

#include <QDialog>

#include "app/AppState.h"

int RunModal(AppState& app, QDialog& dialog) {
    if (app.runModal) return app.runModal(dialog);
    return dialog.exec();
}
