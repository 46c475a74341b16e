// The SGF open and save commands of every room page: the file dialogs, the question before
// replacing a file, and the boxes that say why a file was not read or not written.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "core/board/Sgf.h"
#include "core/board/SgfTree.h"

class Prompter;
class QWidget;

namespace SgfFiles {

// "SGF文件 (*.sgf)|*.sgf||" in Qt's form, and the file name both dialogs start with.
extern const QString kFilter;
extern const QString kStartName;

// Asks for a file with the open dialog (starting in `folder`, which ends in a separator) and
// reads its tree (and so its main line). nullopt when cancelled, or when the file cannot be read
// or is refused: the user has been told why, and nothing else has happened.
// `chosen`, when given, gets the path of the file read.
std::optional<SgfTreeRead> OpenTree(Prompter& prompter, QWidget* parent, const QString& folder,
                                    QString* chosen = nullptr);

// What a load of the main line onto the shared board leaves in the file, as one line for the
// chat ("变化 3 个、注释 12 条只在本机的棋谱中"); empty when the main line is all there is.
QString WhatStaysBehind(const SgfTreeRead& read);
// What a load onto the analysis copy could not take; empty when it took everything.
QString WhatWasLeftOut(const SgfTreeRead& read);

// Asks for a name with the save dialog (starting in `folder`), adding ".sgf" and asking before
// it replaces a file under the name so made (the dialog itself asks about the name the user
// chose). nullopt when cancelled.
std::optional<QString> AskSavePath(Prompter& prompter, QWidget* parent, const QString& folder);

// Writes the first m_current moves of `list` to `path`, whole or not at all: a failed write
// leaves any earlier file as it was and tells the user. False when it failed.
bool WriteGame(Prompter& prompter, QWidget* parent, const QString& path, const MoveList& list,
               const SgfDate& date);
// Writes the whole tree in the same way; a plain line without a date of its own is dated `date`.
bool WriteTree(Prompter& prompter, QWidget* parent, const QString& path, const GameTree& tree,
               const SgfDate& date);

}  // namespace SgfFiles
