// The uninstall helper's tests: a fresh temporary home, offscreen, fixed fonts, and an application
// object for its window.
#include "tests/support/home.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QString home = testsupport::MakeTestHome();
    if (home.isEmpty())
        return 2;
    if (!::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The window is drawn in a fixed set of fonts, chosen before the toolkit first looks for one,
    // so that its kept layout does not change with what else the machine has installed.
    ::setenv("FONTCONFIG_FILE", CORVANE_SOURCE_DIR "/tests/data/fonts.conf", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    testsupport::RemoveTestHome(home);
    return result;
}
