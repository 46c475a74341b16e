// Message boxes and file dialogs, behind one interface so tests can answer them.
#pragma once

#include <QString>

class QWidget;

enum class PromptIcon { None, Information, Warning, Question, Error };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

class Prompter {
public:
    virtual ~Prompter() = default;
    // Modal box; returns the button pressed (Cancel when the box is closed otherwise).
    virtual PromptAnswer ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                                     PromptIcon icon, PromptButtons buttons) = 0;
    // Empty result when the user cancels.
    virtual QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    virtual QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
};

// True when nothing lies at `path`, or the user answered Yes to replacing the file there. The
// one question before a file is replaced, for names the save dialog itself did not ask about.
bool ConfirmReplace(Prompter& prompter, QWidget* parent, const QString& path);
