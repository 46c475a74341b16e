// Message boxes and file dialogs of the running client: QMessageBox and QFileDialog.
#pragma once

#include "platform/Prompter.h"

class QtPrompter : public Prompter {
public:
    PromptAnswer ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                             PromptIcon icon, PromptButtons buttons) override;
    QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
};
