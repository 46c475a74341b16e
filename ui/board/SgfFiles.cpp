// SGF open and save through the Prompter's dialogs and boxes.
#include "ui/board/SgfFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "core/board/SgfTree.h"

#include "platform/ApplicationName.h"
#include "platform/Prompter.h"
#include "platform/io/SaveFile.h"

namespace SgfFiles {

const QString kFilter = QStringLiteral("SGF文件 (*.sgf)");
const QString kStartName = QStringLiteral("*.sgf");

namespace {

const QString kReadFailedText = QStringLiteral("无法读取文件:\n%1");
const QString kRefusedText = QStringLiteral("无法打开这份棋谱：\n%1。");
const QString kWriteFailedText = QStringLiteral("无法保存棋谱文件:\n%1\n%2");
// %1: what was left out, %2: the moves that were taken.
const QString kLeftOutText = QStringLiteral("棋谱中的%1没有调入，棋盘上只有主线的 %2 手棋。");
const QString kCommentsText = QStringLiteral("注释");
const QString kPlayersText = QStringLiteral("对局者姓名");
const QString kVariationsText = QStringLiteral("变化");
const QString kLabelsText = QStringLiteral("标记");
const QString kListSeparator = QStringLiteral("、");

void Tell(Prompter& prompter, QWidget* parent, const QString& text) {
    prompter.ShowMessage(parent, text, kApplicationName, PromptIcon::Warning, PromptButtons::Ok);
}

QString WithExtension(const QString& path) {
    // The check is on ASCII only, so the UTF-8 form of any name does.
    return QString::fromUtf8(WithSgfExtension(path.toUtf8().toStdString()));
}

QString LeftOutText(const SgfTreeRead& read) {
    const GameTree& tree = read.tree;
    QStringList parts;
    if (tree.CommentCount() > 0) parts << kCommentsText;
    if (!tree.Info().black.empty() || !tree.Info().white.empty()) parts << kPlayersText;
    if (tree.VariationCount() > 0 || read.cutBranches > 0) parts << kVariationsText;
    if (tree.LabelCount() > 0) parts << kLabelsText;
    if (parts.isEmpty()) return {};
    return kLeftOutText.arg(parts.join(kListSeparator)).arg(tree.MainLine().size() - 1);
}

}  // namespace

std::optional<std::string> OpenGame(Prompter& prompter, QWidget* parent, const QString& folder,
                                    QString* leftOut) {
    if (leftOut) leftOut->clear();
    const QString path = prompter.GetOpenFileName(parent, QString(), folder + kStartName, kFilter);
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    QByteArray bytes;
    if (!QFileInfo(path).isDir() && file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        Tell(prompter, parent, kReadFailedText.arg(path));
        return std::nullopt;
    }
    const SgfTreeRead read = ReadSgfTree(std::string_view(bytes.constData(), bytes.size()));
    const SgfGame& game = read.game;
    if (!game.IsRead()) {
        Tell(prompter, parent, kRefusedText.arg(QString::fromStdString(SgfRefusalText(game))));
        return std::nullopt;
    }
    if (leftOut) *leftOut = LeftOutText(read);
    return game.loadString;
}

std::optional<QString> AskSavePath(Prompter& prompter, QWidget* parent, const QString& folder) {
    for (;;) {
        const QString chosen =
            prompter.GetSaveFileName(parent, QString(), folder + kStartName, kFilter);
        if (chosen.isEmpty()) return std::nullopt;
        const QString path = WithExtension(chosen);
        if (path == chosen || ConfirmReplace(prompter, parent, path)) return path;
        // No: back to the dialog, as the dialog's own question does.
    }
}

bool WriteGame(Prompter& prompter, QWidget* parent, const QString& path, const MoveList& list,
               const SgfDate& date) {
    const std::string bytes = WriteSgf(list, date);
    QSaveFile file(path);
    QString reason;
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size());
    if (!written || !CommitWhole(file, &reason)) {
        if (!written) {
            reason = file.errorString();
            file.cancelWriting();
        }
        Tell(prompter, parent, kWriteFailedText.arg(path, reason));
        return false;
    }
    return true;
}

}  // namespace SgfFiles
