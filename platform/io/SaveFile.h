// Whole-file saving: Qt 6.4's QSaveFile::commit() reports success after a write that failed while
// flushing (a full disk, a size limit) and puts the cut-off file in place of the good one.
#pragma once

class QSaveFile;
class QString;

// Flushes, then commits; on a failed flush the earlier file stays, `reason` (when given) says
// why, and false is returned.
bool CommitWhole(QSaveFile& file, QString* reason = nullptr);
