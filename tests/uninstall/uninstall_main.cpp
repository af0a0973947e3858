// The uninstall helper's tests: a fresh temporary home, offscreen, and an application object for
// its window.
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
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    testsupport::RemoveTestHome(home);
    return result;
}
