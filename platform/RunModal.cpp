/*
 * Runs a dialog through the app's hook when one is set, otherwise through exec().
 */
#include "platform/RunModal.h"

#include <QDialog>

#include "platform/AppState.h"

int RunModal(AppState& app, QDialog& dialog) {
    if (app.runModal) return app.runModal(dialog);
    return dialog.exec();
}
