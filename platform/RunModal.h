// The one way our own modal dialogs are run, so that tests can fill and accept the real dialog.
#pragma once

struct AppState;
class QDialog;

// The dialog's result: QDialog::Accepted or QDialog::Rejected.
int RunModal(AppState& app, QDialog& dialog);
