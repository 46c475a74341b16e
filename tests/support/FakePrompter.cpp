// Test double of Prompter.
#include "tests/support/FakePrompter.h"

// Returns copies, so the result stays valid when more prompts are recorded or Clear is called.
std::vector<FakePrompter::Record> FakePrompter::Messages() const {
    std::vector<Record> out;
    for (const Record& r : m_records)
        if (r.kind == Kind::Message) out.push_back(r);
    return out;
}

PromptAnswer FakePrompter::ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                                       PromptIcon icon, PromptButtons buttons) {
    m_records.push_back({Kind::Message, parent, text, caption, icon, buttons, {}, {}});
    // A copy, not a reference: onPrompt may open another prompt, and the growing vector could move
    // its records.
    const Record record = m_records.back();
    PromptAnswer answer;
    // A queued answer is returned as it is, even if the box has no such button.
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    } else if (buttons == PromptButtons::Ok) {
        answer = PromptAnswer::Ok;
    } else if (buttons == PromptButtons::YesNo) {
        answer = PromptAnswer::No;
    } else {
        answer = PromptAnswer::Cancel;
    }
    // The answer is already taken, so a prompt opened from the callback gets the next one. With
    // Yes and No queued, the outer box returns Yes and the inner one No.
    if (onPrompt) onPrompt(record);
    return answer;
}

QString FakePrompter::FileDialog(Kind kind, QWidget* parent, const QString& caption,
                                 const QString& dir, const QString& filter) {
    m_records.push_back(
        {kind, parent, {}, caption, PromptIcon::None, PromptButtons::OkCancel, dir, filter});
    const Record record = m_records.back();
    // Stays empty, meaning cancelled, unless a name is queued. File names have their own queue, so
    // box answers are not used up here.
    QString path;
    if (!m_fileNames.empty()) {
        path = m_fileNames.front();
        m_fileNames.pop_front();
    }
    if (onPrompt) onPrompt(record);
    return path;
}

QString FakePrompter::GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter) {
    return FileDialog(Kind::OpenFile, parent, caption, dir, filter);
}

QString FakePrompter::GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter) {
    return FileDialog(Kind::SaveFile, parent, caption, dir, filter);
}
