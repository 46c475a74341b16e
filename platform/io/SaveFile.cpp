#include "platform/io/SaveFile.h"

#include <QSaveFile>

bool CommitWhole(QSaveFile& file, QString* reason) {
    if (!file.flush()) {
        if (reason) *reason = file.errorString();
        file.cancelWriting();
        file.commit();  // drops the temporary file; the target is left alone
        return false;
    }
    if (file.commit()) return true;
    if (reason) *reason = file.errorString();
    return false;
}
