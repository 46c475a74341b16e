// Test double of Prompter: records every box and file dialog and returns queued answers.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Prompter.h"

class FakePrompter : public Prompter {
public:
    enum class Kind { Message, OpenFile, SaveFile };
    struct Record {
        Kind kind;
        QWidget* parent;
        QString text;  // message text; empty for file dialogs
        QString caption;
        PromptIcon icon;  // None for file dialogs
        PromptButtons buttons;
        QString dir;     // file dialogs only
        QString filter;  // file dialogs only
    };

    // Answers are used in order. Without a queued answer a box returns what closing it gives
    // (Ok for an OK-only box, No for Yes/No, Cancel otherwise) and a file dialog is cancelled.
    void QueueAnswer(PromptAnswer answer) { m_answers.push_back(answer); }
    void QueueFileName(const QString& path) { m_fileNames.push_back(path); }

    // Runs while a box or dialog "is open", before it returns: stands in for the nested loop.
    std::function<void(const Record&)> onPrompt;

    const std::vector<Record>& Records() const { return m_records; }
    std::vector<Record> Messages() const;  // boxes only, in order
    int Count() const { return static_cast<int>(m_records.size()); }
    void Clear() { m_records.clear(); }

    PromptAnswer ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                             PromptIcon icon, PromptButtons buttons) override;
    QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;

private:
    QString FileDialog(Kind kind, QWidget* parent, const QString& caption, const QString& dir,
                       const QString& filter);

    std::vector<Record> m_records;
    std::deque<PromptAnswer> m_answers;
    std::deque<QString> m_fileNames;
};
