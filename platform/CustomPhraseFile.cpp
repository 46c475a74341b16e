// The custom phrase file.
#include "platform/CustomPhraseFile.h"

#include <QFile>
#include <QSaveFile>

#include "platform/AppState.h"
#include "platform/io/SaveFile.h"

namespace {

// Loads and saves the custom phrases as raw bytes. Both directions take their path from here, so
// they meet in the same file, and ChatPhrases does the parsing and formatting.
QString UserChatPath(const AppState& app) {
    return app.DataPath(QString::fromLatin1(ChatPhrases::kFileName.data(),
                                            static_cast<int>(ChatPhrases::kFileName.size())));
}

}  // namespace

ChatPhrases::CustomPhrases LoadCustomPhrases(const AppState& app) {
    QFile file(UserChatPath(app));
    if (!file.open(QIODevice::ReadOnly)) return ChatPhrases::EmptyCustomPhrases();
    return ChatPhrases::ParseUserChatFile(file.readAll().toStdString());
}

void SaveCustomPhrases(const AppState& app, const ChatPhrases::CustomPhrases& phrases) {
    // QSaveFile writes to a temporary file, so returning without a commit leaves the old phrases
    // in place.
    QSaveFile file(UserChatPath(app));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray::fromStdString(ChatPhrases::UserChatFileBytes(phrases)));
    CommitWhole(file);
}
