// SGF open and save through the Prompter's dialogs and boxes.
#include "ui/board/SgfFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "platform/ApplicationName.h"
#include "platform/Prompter.h"
#include "platform/io/GbkCodec.h"
#include "platform/io/SaveFile.h"

namespace SgfFiles {

// Handles the user's side of opening and saving SGF files: it asks for a path, moves the bytes
// between disk and the SGF reader or writer, and reports failures in a warning box. OpenTree
// yields an SgfTreeRead, which WhatStaysBehind and WhatWasLeftOut turn into lines of text. Saving
// takes two calls: AskSavePath settles the name and the question about replacing, then WriteGame
// or WriteTree turns the game into text and passes it to WriteBytes. The writers do not ask before
// replacing, so that question has to come first.
const QString kFilter = QStringLiteral("SGF文件 (*.sgf)");
const QString kStartName = QStringLiteral("*.sgf");

namespace {

const QString kReadFailedText = QStringLiteral("无法读取文件:\n%1");
const QString kRefusedText = QStringLiteral("无法打开这份棋谱：\n%1。");
const QString kWriteFailedText = QStringLiteral("无法保存棋谱文件:\n%1\n%2");
const QString kVariations = QStringLiteral("变化 %1 个");
const QString kComments = QStringLiteral("注释 %1 条");
const QString kLabels = QStringLiteral("标记 %1 个");
const QString kListSeparator = QStringLiteral("、");
const QString kStaysBehind = QStringLiteral("%1只在本机的棋谱中");
const QString kLeftOut = QStringLiteral(
    "棋谱中有 %1 "
    "个变化含有棋盘上摆不出的内容（摆子、弃权或棋盘外的棋步），这些变化从那一步起没有读入");

void Tell(Prompter& prompter, QWidget* parent, const QString& text) {
    prompter.ShowMessage(parent, text, kApplicationName, PromptIcon::Warning, PromptButtons::Ok);
}

QString WithExtension(const QString& path) {
    // The check is on ASCII only, so the UTF-8 form of any name does.
    return QString::fromUtf8(WithSgfExtension(path.toUtf8().toStdString()));
}

}  // namespace

std::optional<SgfTreeRead> OpenTree(Prompter& prompter, QWidget* parent, const QString& folder,
                                    QString* chosen) {
    const QString path = prompter.GetOpenFileName(parent, QString(), folder + kStartName, kFilter);
    if (path.isEmpty()) return std::nullopt;
    // Set before the file is read, so a file that cannot be read or is refused leaves its path
    // here too; a cancel leaves the string alone.
    if (chosen) *chosen = path;
    QFile file(path);
    QByteArray bytes;
    if (!QFileInfo(path).isDir() && file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    // A directory is not opened and so ends up here as well. The error test catches a read that
    // breaks off midway, where readAll just returns the bytes it got.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        Tell(prompter, parent, kReadFailedText.arg(path));
        return std::nullopt;
    }
    SgfTreeRead read =
        ReadSgfTree(std::string_view(bytes.constData(), bytes.size()), GbkCodec::DecodeToUtf8);
    if (!read.game.IsRead()) {
        Tell(prompter, parent, kRefusedText.arg(QString::fromStdString(SgfRefusalText(read.game))));
        return std::nullopt;
    }
    return read;
}

QString WhatStaysBehind(const SgfTreeRead& read) {
    QStringList parts;
    // Cut branches count as variations here: 2 in the tree and 1 cut, with 12 comments and no
    // labels, give "变化 3 个、注释 12 条只在本机的棋谱中".
    const int variations = read.tree.VariationCount() + read.cutBranches;
    if (variations > 0) parts << kVariations.arg(variations);
    if (const int comments = read.tree.CommentCount(); comments > 0)
        parts << kComments.arg(comments);
    if (const int labels = read.tree.LabelCount(); labels > 0) parts << kLabels.arg(labels);
    return parts.isEmpty() ? QString() : kStaysBehind.arg(parts.join(kListSeparator));
}

QString WhatWasLeftOut(const SgfTreeRead& read) {
    return read.cutBranches > 0 ? kLeftOut.arg(read.cutBranches) : QString();
}

std::optional<QString> AskSavePath(Prompter& prompter, QWidget* parent, const QString& folder) {
    for (;;) {
        const QString chosen =
            prompter.GetSaveFileName(parent, QString(), folder + kStartName, kFilter);
        if (chosen.isEmpty()) return std::nullopt;
        const QString path = WithExtension(chosen);
        // An unchanged path is the name the dialog has already asked about. If "game" became
        // "game.sgf", nobody has asked about that file yet, so ConfirmReplace does.
        if (path == chosen || ConfirmReplace(prompter, parent, path)) return path;
        // No: back to the dialog, as the dialog's own question does.
    }
}

namespace {

bool WriteBytes(Prompter& prompter, QWidget* parent, const QString& path,
                const std::string& bytes) {
    QSaveFile file(path);
    QString reason;
    // QSaveFile writes to a temporary file, so the target stays untouched until the commit. A
    // short write counts as a failure.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size());
    if (!written || !CommitWhole(file, &reason)) {
        if (!written) {
            // The text is taken before cancelWriting, which sets an error of its own. After a
            // failed commit the reason is the one CommitWhole was given to fill.
            reason = file.errorString();
            file.cancelWriting();
        }
        Tell(prompter, parent, kWriteFailedText.arg(path, reason));
        return false;
    }
    return true;
}

}  // namespace

bool WriteGame(Prompter& prompter, QWidget* parent, const QString& path, const MoveList& list,
               const SgfDate& date) {
    return WriteBytes(prompter, parent, path, WriteSgf(list, date));
}

bool WriteTree(Prompter& prompter, QWidget* parent, const QString& path, const GameTree& tree,
               const SgfDate& date) {
    return WriteBytes(prompter, parent, path, WriteSgfTree(tree, date));
}

}  // namespace SgfFiles
