// Programs start only by absolute path; addresses must parse.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStandardPaths>

#include "platform/QtShell.h"

namespace {

TEST(QtShell, StartsAProgramOnlyByAbsolutePath) {
    QtShell shell;
    const QString truePath = QStandardPaths::findExecutable("true");
    ASSERT_FALSE(truePath.isEmpty());
    EXPECT_TRUE(QFileInfo(truePath).isAbsolute());
    // The program exits at once, so really starting it leaves nothing running.
    EXPECT_TRUE(shell.StartProgram(truePath, {}, {}));
    // The lookup above has just found this name on PATH, so the refusal is not for want of a
    // program.
    EXPECT_FALSE(shell.StartProgram("true", {}, {}));
    EXPECT_FALSE(shell.StartProgram("./true", {}, {}));
}

TEST(QtShell, RefusesAddressesWithoutAScheme) {
    QtShell shell;
    EXPECT_FALSE(shell.OpenUrl(""));
    EXPECT_FALSE(shell.OpenUrl("no scheme here"));
}

}  // namespace
