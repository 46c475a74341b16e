// The questions every page asks the same way.
#include "platform/Prompter.h"

#include <QFileInfo>

#include "platform/ApplicationName.h"

namespace {
const QString kReplaceText = QStringLiteral("%1 已经存在。\n要替换它吗？");
}  // namespace

bool ConfirmReplace(Prompter& prompter, QWidget* parent, const QString& path) {
    // A folder at the path also passes without a question, as only an existing file counts here.
    if (!QFileInfo(path).isFile()) return true;
    // No, or closing the box, gives false.
    return prompter.ShowMessage(parent, kReplaceText.arg(path), kApplicationName,
                                PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}
